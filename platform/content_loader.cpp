#include "platform/content_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>

#include "plugins/kelvora_content.h"

namespace kelvora::content {
namespace {

// The library's file name must be a bare name: anything else could leave the program's directory.
bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool trustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// A file or folder that only root or this user can change.
bool closedToOthers(const struct stat& st) { return trustedOwner(st.st_uid) && !(st.st_mode & (S_IWGRP | S_IWOTH)); }

// Checks the folder that really holds the library and every folder above it.
// The holding folder must be closed to others; a folder above it may also be
// open to all with the sticky bit (as /tmp is), since then nobody else can
// rename or remove what lies in it.
bool safeFolders(const std::filesystem::path& realFolder, std::string& why) {
    bool holding = true;
    for (std::filesystem::path folder = realFolder;; folder = folder.parent_path()) {
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            why = "no folder " + folder.string();
            return false;
        }
        const bool sticky = (st.st_mode & S_ISVTX) && trustedOwner(st.st_uid);
        if (!closedToOthers(st) && (holding || !sticky)) {
            why = "the folder " + folder.string() + " is open to other users";
            return false;
        }
        holding = false;
        if (folder == folder.root_path() || folder.parent_path() == folder) return true;
    }
}

// Opens the library file once; a symbolic link is followed to its file.
// Answers the descriptor (or -1) and the real path of what was opened, as
// the kernel names it, so that the folders checked are the ones that really
// hold that file.
int openLibraryFile(const std::filesystem::path& file, std::filesystem::path& realPath, std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = "cannot open " + file.string() + ": " + std::strerror(errno);
        return -1;
    }
    std::error_code ec;
    realPath = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (ec || !realPath.is_absolute()) {
        why = "cannot tell where " + file.string() + " lies";
        ::close(fd);
        return -1;
    }
    return fd;
}

// A library loaded through its descriptor: the loader knows it by the name
// "/proc/self/fd/N" and answers a later load of the same name with it. So
// the descriptor stays open, and its number taken, for as long as the
// library may be loaded.
struct OpenedLibrary {
    void* handle = nullptr;
    int fd = -1;
    std::string name;  // "/proc/self/fd/N"
};

// Closes the descriptor once the library has really gone; a library that
// the loader keeps in memory keeps its descriptor (and name) for the run.
void release(const OpenedLibrary& library) {
    if (library.fd < 0) return;
    if (void* still = ::dlopen(library.name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        ::dlclose(still);
        return;
    }
    ::close(library.fd);
}

// Loads a library from the directory by its exact file name, or says why not.
// The file is checked through the descriptor that is then loaded, so that
// nothing can be put in its place between the check and the load.
OpenedLibrary openLibrary(const std::filesystem::path& directory, std::string_view libraryFile, std::string& why) {
    OpenedLibrary library;
    if (!isBareName(libraryFile)) {
        why = "not a bare file name";
        return library;
    }
    if (directory.empty() || !directory.is_absolute()) {
        why = "the program's directory is unknown";
        return library;
    }
    const std::filesystem::path file = directory / std::string(libraryFile);
    std::filesystem::path realPath;
    const int fd = openLibraryFile(file, realPath, why);
    if (fd < 0) return library;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = realPath.string() + " is not a regular file";
    } else if (!closedToOthers(st)) {
        why = realPath.string() + " is open to other users";
    } else if (safeFolders(realPath.parent_path(), why)) {
        library.name = "/proc/self/fd/" + std::to_string(fd);
        library.handle = ::dlopen(library.name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library.handle) {
            library.fd = fd;
            return library;
        }
        const char* error = ::dlerror();
        why = error ? error : "cannot be loaded";
    }
    ::close(fd);
    return library;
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
    const OpenedLibrary library = openLibrary(directory_, libraryFile, result.detail);
    void* handle = library.handle;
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
    release(library);
    return result;
}

MapStatus ContentLibraries::showMap(std::string_view libraryFile, std::string_view mapName,
                                    std::uintptr_t ownerWindow, std::string* detail) const {
    std::string why;
    // Never closed: whatever the map library shows stays its own for the rest of
    // the run. Loaded once per file, so later requests reuse it (and its open
    // descriptor) rather than opening it again.
    static std::map<std::filesystem::path, void*> loadedMaps;
    const std::filesystem::path key = directory_ / std::string(libraryFile);
    void*& handle = loadedMaps[key];
    if (!handle) handle = openLibrary(directory_, libraryFile, why).handle;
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
