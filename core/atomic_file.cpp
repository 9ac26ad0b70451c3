#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace kelvora {
namespace {

std::string describe(const char* step, const std::filesystem::path& path, int error) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(error);
}

WriteResult failure(std::string detail) { return WriteResult{false, std::move(detail)}; }

// Creates a fresh temporary file beside the target. The name starts with a
// dot and carries the process id and a counter, so concurrent savers and a
// leftover from a crash never collide with it.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temp, int& error) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = target.parent_path();
    std::string base(".");
    base.append(target.filename().string()).append(".").append(std::to_string(::getpid())).append(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dir / (base + std::to_string(counter++) + ".tmp");
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    error = errno;
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes the rename itself durable. A directory that cannot be opened or
// synced does not undo a save that has already replaced the file.
void syncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (path.filename().empty()) return failure("no file name in " + path.string());

    struct stat old {};
    const bool keepMode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::filesystem::path temp;
    int error = 0;
    int fd = createTemporary(path, temp, error);
    if (fd < 0) return failure(describe("cannot create", temp, error));

    // Any failure from here on: drop the temporary file, keep the old target.
    auto abandon = [&](const char* step, const std::filesystem::path& what) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return failure(describe(step, what, err));
    };

    if (keepMode) ::fchmod(fd, old.st_mode & 07777);
    if (!writeAll(fd, bytes)) return abandon("cannot write", temp);
    if (::fsync(fd) != 0) return abandon("cannot flush", temp);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close", temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace", path);
    syncDirectory(path.parent_path());
    return {};
}

ReadResult readFileHead(const std::filesystem::path& path, std::uintmax_t limit) {
    ReadResult result;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return result;
    result.status = ReadResult::Status::Unreadable;
    if (ec || status.type() != std::filesystem::file_type::regular) return result;

    std::ifstream in(path, std::ios::binary);
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!in || ec) return result;
    result.fileSize = size;
    result.bytes.resize(static_cast<size_t>(std::min(size, limit)));
    in.read(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
    result.bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return result;
    result.status = ReadResult::Status::Ok;
    return result;
}

}  // namespace kelvora
