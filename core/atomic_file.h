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
    explicit operator bool() const { return ok; }
};

// Replaces the file at `path` with `bytes`. A new file gets the usual mode
// (0666 less the umask); an existing one keeps its permission bits.
WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads at most `limit` bytes from the start of a file, and its size.
// Absent: no such file. Unreadable: it exists but is no regular file that
// can be opened and read.
struct ReadResult {
    enum class Status { Ok, Absent, Unreadable };
    Status status = Status::Absent;
    std::string bytes;
    std::uintmax_t fileSize = 0;  // the whole file's size, even past `limit`
};
ReadResult readFileHead(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace kelvora
