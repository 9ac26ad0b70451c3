#include "platform/content_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cerrno>
#include <cstring>

#include "plugins/kelvora_content.h"

namespace kelvora::content {
namespace {

// The library's file name must be a bare name: anything else could leave the program's directory.
bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool trustedOwner(uid_t owner) {
    if (owner == 0 || owner == geteuid()) return true;
    struct stat program {};
    return ::stat("/proc/self/exe", &program) == 0 && owner == program.st_uid;
}

// Checks that the library may be loaded from where it lies; on refusal says why.
bool safeLocation(const std::filesystem::path& directory, const std::filesystem::path& file, std::string& why) {
    struct stat st {};
    if (directory.empty() || !directory.is_absolute()) {
        why = "the program's directory is unknown";
        return false;
    }
    if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "no directory " + directory.string();
        return false;
    }
    if ((st.st_mode & S_IWOTH) || !trustedOwner(st.st_uid)) {
        why = "the directory " + directory.string() + " is open to other users";
        return false;
    }
    if (::stat(file.c_str(), &st) != 0) {
        why = "no file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = file.string() + " is not a regular file";
        return false;
    }
    if ((st.st_mode & S_IWOTH) || !trustedOwner(st.st_uid)) {
        why = file.string() + " is open to other users";
        return false;
    }
    return true;
}

// Loads a library from the directory by its exact file name, or says why not.
void* openLibrary(const std::filesystem::path& directory, std::string_view libraryFile, std::string& why) {
    if (!isBareName(libraryFile)) {
        why = "not a bare file name";
        return nullptr;
    }
    const std::filesystem::path file = directory / std::string(libraryFile);
    if (!safeLocation(directory, file, why)) return nullptr;
    // An absolute path: the dynamic loader does not search for it anywhere else.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        why = error ? error : "cannot be loaded";
    }
    return handle;
}

void* findExport(void* handle, std::string_view name) {
    ::dlerror();
    return ::dlsym(handle, std::string(name).c_str());
}

// Copies the stream's bytes from its current position to its end.
ContentText readStream(const KelvoraContentStream* stream) {
    ContentText result;
    if (!stream) {
        result.status = ContentStatus::NoStream;
        result.detail = "the export returned no stream";
        return result;
    }
    constexpr std::size_t kReadEnd = offsetof(KelvoraContentStream, read) + sizeof(stream->read);
    if (stream->struct_size < kReadEnd || !stream->read) {
        result.status = ContentStatus::StreamFailed;
        result.detail = "the stream has no read function";
        return result;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    std::string& bytes = result.bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        if (have >= kMaxContentBytes) {
            // One byte more than the limit shows whether the stream goes on.
            char probe = 0;
            const std::int64_t n = stream->read(stream->context, &probe, 1);
            if (n == 0) break;
            result.status = ContentStatus::StreamFailed;
            result.detail = n < 0 ? "reading the stream failed" : "the stream is too long";
            result.bytes.clear();
            return result;
        }
        const std::size_t want = std::min(kChunk, kMaxContentBytes - have);
        bytes.resize(have + want);
        const std::int64_t n = stream->read(stream->context, bytes.data() + have, want);
        if (n < 0 || static_cast<std::uint64_t>(n) > want) {
            result.status = ContentStatus::StreamFailed;
            result.detail = n < 0 ? "reading the stream failed" : "the stream reported more than it was asked for";
            result.bytes.clear();
            return result;
        }
        bytes.resize(have + static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    bytes.shrink_to_fit();
    return result;
}

}  // namespace

std::filesystem::path programDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) return {};
    return program.parent_path();
}

ContentLibraries::ContentLibraries() : directory_(programDirectory()) {}

ContentLibraries::ContentLibraries(std::filesystem::path directory) : directory_(std::move(directory)) {}

ContentText ContentLibraries::readText(std::string_view libraryFile, std::string_view exportName) const {
    ContentText result;
    void* handle = openLibrary(directory_, libraryFile, result.detail);
    if (!handle) {
        result.status = ContentStatus::LibraryNotLoaded;
        return result;
    }
    if (void* symbol = findExport(handle, exportName)) {
        const auto read = reinterpret_cast<KelvoraContentExport>(symbol);
        result = readStream(read());
    } else {
        result.status = ContentStatus::ExportMissing;
        result.detail = "no export " + std::string(exportName);
    }
    // The stream belongs to the library: it is not touched after this.
    ::dlclose(handle);
    return result;
}

MapStatus ContentLibraries::showMap(std::string_view libraryFile, std::string_view mapName,
                                    std::uintptr_t ownerWindow, std::string* detail) const {
    std::string why;
    // Never closed: whatever the map library shows stays its own for the rest of the run.
    void* handle = openLibrary(directory_, libraryFile, why);
    if (!handle) {
        if (detail) *detail = why;
        return MapStatus::LibraryNotLoaded;
    }
    void* symbol = findExport(handle, KELVORA_SHOW_MAP_EXPORT);
    if (!symbol) {
        if (detail) *detail = "no export " KELVORA_SHOW_MAP_EXPORT;
        return MapStatus::ExportMissing;
    }
    const std::string name(mapName);
    reinterpret_cast<KelvoraShowMapExport>(symbol)(name.c_str(), ownerWindow);
    return MapStatus::Shown;
}

}  // namespace kelvora::content
