/*
 * Writes whole files through a fresh sibling temporary file that is created exclusively, filled,
 * flushed, closed and renamed over the target, after which the directory is synced. Symbolic links
 * are resolved first by followLinks, so the real file is replaced and its temporary file lies in
 * the same directory, which keeps the rename within one directory. saveFile adds the per-run
 * policy on top: Keep writes nothing, and BackupFirst copies the old file to its ".bak" name, with
 * the same atomic write, before the first real write. The temporary name built by temporaryPrefix
 * and createTemporary is the pattern temporaryOwner parses, so removeStaleTemporaries can delete
 * only leftovers whose process has ended.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <system_error>

namespace kelvora {
namespace {

std::string describe(const char* step, const std::filesystem::path& path, int error) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(error);
}

WriteResult failure(std::string detail) { return WriteResult{false, std::move(detail)}; }

// The temporary files of a target are named ".<name>.<process id>.<n>.tmp".
std::string temporaryPrefix(const std::filesystem::path& target) {
    // For a target "notes.txt" this gives ".notes.txt."; the process id, a dot, the counter and
    // ".tmp" follow it.
    std::string prefix(1, '.');
    prefix.append(target.filename().string());
    prefix.push_back('.');
    return prefix;
}
constexpr std::string_view kTemporarySuffix = ".tmp";

// The process id in a temporary file's name, or 0 when the name is not one
// of ours: "<digits>.<digits>" between the prefix and the suffix.
pid_t temporaryOwner(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix)) return 0;
    // With prefix ".notes.txt." the name ".notes.txt.1234.7.tmp" leaves "1234.7", split below into
    // "1234" and "7".
    std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view pid = middle.substr(0, dot), counter = middle.substr(dot + 1);
    auto digits = [](std::string_view s) {
        // Each part must be one to ten decimal digits; the counter is only checked, and the
        // process id alone is returned.
        return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pid) || !digits(counter)) return 0;
    const unsigned long value = std::stoul(std::string(pid));
    // A value of 0 or one beyond the pid_t range is treated as not ours, like a name that fails
    // the pattern.
    return value > 0 && value <= static_cast<unsigned long>(std::numeric_limits<pid_t>::max()) ? static_cast<pid_t>(value)
                                                                                               : 0;
}

// Signal 0 only probes for the process; EPERM means it exists under another user, so its files
// stay. This process counts as running, so its own in-flight saves are never removed.
bool processRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// Creates a fresh temporary file beside the target. The name starts with a
// dot and carries the process id and a counter, so concurrent savers and a
// leftover from a crash never collide with it.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temp, int& error) {
    // One counter for the whole process, atomic so concurrent saves draw distinct numbers; O_EXCL
    // turns any clash into EEXIST and the next number is tried, at most 100 times.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = target.parent_path();
    std::string base = temporaryPrefix(target);
    base.append(std::to_string(::getpid())).append(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dir / (base + std::to_string(counter++) + ".tmp");
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    // errno of the last failed open, with temp still naming that last attempt for the message.
    error = errno;
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A short write leaves the rest in `bytes` for the next pass; an interrupted write is
        // retried.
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
    // An empty parent means a bare file name in the working directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path followLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        // A failing lstat, such as for a link's missing final target, ends the walk at that path,
        // which is how a dangling last link yields the file still to be created.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec) return current;
        // A relative link target is resolved against the directory of the link itself.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

WriteResult writeFileAtomically(const std::filesystem::path& link, std::string_view bytes) {
    if (link.filename().empty()) return failure("no file name in " + link.string());
    const std::filesystem::path path = followLinks(link);
    if (path.filename().empty()) return failure("no file name in " + path.string());

    struct stat old {};
    // Only an existing regular file lends its mode; 07777 keeps the permission, setuid, setgid and
    // sticky bits.
    const bool keepMode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::filesystem::path temp;
    int error = 0;
    int fd = createTemporary(path, temp, error);
    if (fd < 0) return failure(describe("cannot create", temp, error));

    // Any failure from here on: drop the temporary file, keep the old target.
    auto abandon = [&](const char* step, const std::filesystem::path& what) {
        // errno is taken before close and unlink can overwrite it; fd is -1 once closed, so it is
        // never closed twice.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return failure(describe(step, what, err));
    };

    if (keepMode) ::fchmod(fd, old.st_mode & 07777);
    if (!writeAll(fd, bytes)) return abandon("cannot write", temp);
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // empty file.
    if (::fsync(fd) != 0) return abandon("cannot flush", temp);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close", temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot replace", path);
    syncDirectory(path.parent_path());
    // A default WriteResult is success.
    return {};
}

ReadResult readFileHead(const std::filesystem::path& path, std::uintmax_t limit) {
    ReadResult result;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return result;
    // Set before the checks below, so that every early return reports Unreadable.
    result.status = ReadResult::Status::Unreadable;
    if (ec || status.type() != std::filesystem::file_type::regular) return result;

    // Non-blocking, so that a pipe put in the file's place cannot hold the
    // program up; it is refused below as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return result;
    struct stat st {};
    // Re-checking on the open descriptor covers the file being swapped between the status call and
    // the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return result;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    result.bytes.resize(static_cast<std::size_t>(std::min(size, limit)));
    std::size_t got = 0;
    bool failed = false;
    while (got < result.bytes.size()) {
        const ssize_t n = ::read(fd, result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed) return result;
    // A file that shrank while being read is taken as far as it reaches.
    result.bytes.resize(got);
    // Size 100, limit 50, 50 read: fileSize is 100; if the file shrank and only 30 came, fileSize
    // is 30.
    result.fileSize = got < std::min(size, limit) ? got : size;
    result.status = ReadResult::Status::Ok;
    return result;
}

std::filesystem::path backupPath(const std::filesystem::path& path) {
    std::filesystem::path backup = path;
    backup += ".bak";
    return backup;
}

WriteResult saveFile(const std::filesystem::path& path, std::string_view bytes, SavePolicy& policy) {
    if (policy == SavePolicy::Keep) {
        WriteResult kept;
        kept.skipped = true;
        return kept;
    }
    bool backedUp = false;
    if (policy == SavePolicy::BackupFirst) {
        // No limit, so the backup holds the whole file; an absent file gets no backup and is
        // simply written.
        const ReadResult original = readFileHead(path, std::numeric_limits<std::uintmax_t>::max());
        if (original.status == ReadResult::Status::Unreadable)
            return failure("cannot read " + path.string() + " for its backup");
        if (original.status == ReadResult::Status::Ok) {
            WriteResult backup = writeFileAtomically(backupPath(path), original.bytes);
            if (!backup) return backup;
            backedUp = true;
        }
    }
    WriteResult written = writeFileAtomically(path, bytes);
    // After a backup the policy becomes Replace even if the main write failed, so the backup is
    // not redone; a failed backup returns earlier and leaves BackupFirst.
    if (policy == SavePolicy::BackupFirst && (written || backedUp)) policy = SavePolicy::Replace;
    written.backedUp = backedUp;
    return written;
}

int removeStaleTemporaries(const std::filesystem::path& path) {
    const std::filesystem::path target = followLinks(path);
    if (target.filename().empty()) return 0;
    const std::string prefix = temporaryPrefix(target);
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const pid_t owner = temporaryOwner(name, prefix);
        if (owner == 0 || processRuns(owner)) continue;
        struct stat st {};
        // lstat keeps symbolic links and directories that match the name pattern from being
        // unlinked.
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace kelvora
