#pragma once
// Whole-file replacement that never leaves a half-written file behind: the
// bytes go to a temporary file beside the target, are flushed to the disk,
// and the temporary file is then renamed over the target. A failure at any
// step removes the temporary file and leaves the old target untouched.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvora {

struct WriteResult {
    bool ok = true;
    std::string detail;  // what failed, for diagnostics; empty on success
    bool skipped = false;   // nothing written: the file is kept as it is for this run
    bool backedUp = false;  // the previous file was first kept as its backup
    explicit operator bool() const { return ok; }
};

// Replaces the file at `path` with `bytes`. A new file gets the usual mode
// (0666 less the umask); an existing one keeps its permission bits. A
// symbolic link is followed: the file it leads to is replaced (the
// temporary file lies beside that file), and the link stays a link.
WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The file a path stands for once its symbolic links are followed, also when
// the last link leads to a file that does not exist yet. Gives up after 40
// links (a loop) and then answers the path itself.
std::filesystem::path followLinks(const std::filesystem::path& path);

// What loading a file decided for the saves of the run.
enum class SavePolicy {
    Replace,      // write it as usual
    BackupFirst,  // it holds more than can be kept: copy it to "<name>.bak" before the first write
    Keep,         // it exists but could not be read: never overwrite it in this run
};

// Writes `bytes` as `policy` says. After a backup the policy becomes Replace,
// so the backup is made once; a failed backup writes nothing.
WriteResult saveFile(const std::filesystem::path& path, std::string_view bytes, SavePolicy& policy);

// The name of the backup of `path`: "<name>.bak" beside it.
std::filesystem::path backupPath(const std::filesystem::path& path);

// Removes the temporary files that interrupted saves of `path` left beside
// the file (".<name>.<process id>.<n>.tmp") whose process no longer runs.
// Answers how many were removed.
int removeStaleTemporaries(const std::filesystem::path& path);

// A write beyond the file-size limit of the process fails with EFBIG
// instead of ending the program with SIGXFSZ, so a save that hits the
// limit reports its failure like any other. Called once at start.
void ignoreFileSizeLimitSignal();

// Reads at most `limit` bytes from the start of a file, and its size.
// Absent: no such file. Unreadable: it exists but is no regular file that
// can be opened and read, or reading it stopped short of `limit` bytes or
// its end.
struct ReadResult {
    enum class Status { Ok, Absent, Unreadable };
    Status status = Status::Absent;
    std::string bytes;
    std::uintmax_t fileSize = 0;  // the whole file's size, even past `limit`
};
ReadResult readFileHead(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace kelvora
