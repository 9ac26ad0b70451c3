#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_dir.h"

namespace kelvora {
namespace {

using test::readAll;
using test::TempDir;

std::vector<std::string> only(std::string name) { return {std::move(name)}; }

}  // namespace

TEST(AtomicFile, ReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    auto file = dir / "data.dat";
    ASSERT_TRUE(writeFileAtomically(file, "first version, longer"));
    EXPECT_EQ(readAll(file), "first version, longer");
    ASSERT_TRUE(writeFileAtomically(file, "second"));
    EXPECT_EQ(readAll(file), "second");
    ASSERT_TRUE(writeFileAtomically(file, ""));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(dir.entries(), only("data.dat"));
}

TEST(AtomicFile, BareNameGoesToTheWorkingDirectory) {
    TempDir dir;
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    WriteResult r = writeFileAtomically("Settings.dat", "abc");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(r) << r.detail;
    EXPECT_EQ(readAll(dir / "Settings.dat"), "abc");
    EXPECT_EQ(dir.entries(), only("Settings.dat"));
}

TEST(AtomicFile, KeepsThePermissionsOfTheOldFile) {
    TempDir dir;
    auto file = dir / "data.dat";
    test::writeAll(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(file, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicFile, FailureKeepsTheOldFileAndRemovesTheTemporary) {
    {  // The data stops halfway: no file may grow past 4 bytes.
        TempDir dir;
        auto file = dir / "data.dat";
        test::writeAll(file, "old contents");
        WriteResult r;
        {
            test::FileSizeLimit limit(4);
            r = writeFileAtomically(file, "a new text that does not fit");
        }
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.detail.empty());
        EXPECT_EQ(readAll(file), "old contents");
        EXPECT_EQ(dir.entries(), only("data.dat"));
    }
    {  // The last step fails: a directory stands where the file should go.
        TempDir dir;
        auto target = dir / "data.dat";
        std::filesystem::create_directory(target);
        test::writeAll(target / "inside", "kept");
        EXPECT_FALSE(writeFileAtomically(target, "bytes"));
        EXPECT_EQ(readAll(target / "inside"), "kept");
        EXPECT_EQ(dir.entries(), only("data.dat"));
    }
    {  // No place for the file at all: its directory is a regular file.
        TempDir dir;
        test::writeAll(dir / "plain", "x");
        WriteResult r = writeFileAtomically(dir / "plain" / "data.dat", "bytes");
        EXPECT_FALSE(r);
        EXPECT_EQ(readAll(dir / "plain"), "x");
    }
}

TEST(AtomicFile, ReadsTheHeadAndTheSize) {
    TempDir dir;
    auto file = dir / "data.dat";
    test::writeAll(file, "0123456789");
    ReadResult head = readFileHead(file, 4);
    EXPECT_EQ(head.status, ReadResult::Status::Ok);
    EXPECT_EQ(head.bytes, "0123");
    EXPECT_EQ(head.fileSize, 10u);
    EXPECT_EQ(readFileHead(file, 100).bytes, "0123456789");

    EXPECT_EQ(readFileHead(dir / "missing", 4).status, ReadResult::Status::Absent);
    EXPECT_EQ(readFileHead(dir.path(), 4).status, ReadResult::Status::Unreadable);
}

}  // namespace kelvora
