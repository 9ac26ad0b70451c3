/*
 * Drives the atomic write, the backup save, the head read and the stale-temporary cleanup against
 * real files in a TempDir, then checks the contents left behind and that no temporary survives.
 * Failures are forced through the environment: a file-size limit, a directory or regular file
 * where a path is expected, or a non-empty directory blocking the backup. Process-wide changes,
 * such as the working directory and resource limits, are undone or made in a child process.
 */
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "temp_dir.h"

namespace kelvora {
namespace {

using test::readAll;
using test::TempDir;

// Wraps one name in a vector, so comparing it with TempDir::entries proves the directory holds
// that name alone.
std::vector<std::string> only(std::string name) { return {std::move(name)}; }

}  // namespace

TEST(AtomicFile, ReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    auto file = dir / "data.dat";
    // Each write is shorter than the one before, so an exact read-back shows that no trailing
    // bytes of an older version remain; the empty write must still leave a zero-length file.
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
    // Restored before the ASSERT, since a failing ASSERT returns at once and would leave the
    // process's working directory pointing into the temporary directory.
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
    // The 07777 mask drops the file-type bits of st_mode and keeps only the permission and special
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicFile, FailureKeepsTheOldFileAndRemovesTheTemporary) {
    {  // The data stops halfway: no file may grow past 4 bytes.
        TempDir dir;
        auto file = dir / "data.dat";
        test::writeAll(file, "old contents");
        WriteResult r;
        {
            // Scoped so the limit is lifted again before the checks below.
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
        // The final replace fails because a non-empty directory holds the name; its inner file and
        // the entries check show that nothing changed.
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
    // 4 of the 10 bytes come back while fileSize still reports all 10; asking for 100 simply
    // returns everything.
    ReadResult head = readFileHead(file, 4);
    EXPECT_EQ(head.status, ReadResult::Status::Ok);
    EXPECT_EQ(head.bytes, "0123");
    EXPECT_EQ(head.fileSize, 10u);
    EXPECT_EQ(readFileHead(file, 100).bytes, "0123456789");

    EXPECT_EQ(readFileHead(dir / "missing", 4).status, ReadResult::Status::Absent);
    EXPECT_EQ(readFileHead(dir.path(), 4).status, ReadResult::Status::Unreadable);
}

TEST(AtomicFile, FollowsSymbolicLinksToTheirFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    test::writeAll(dir / "real" / "data.dat", "old");
    struct Case {
        const char* what;
        std::filesystem::path link;  // what the link holds
    };
    const Case cases[] = {
        {"relative link", "real/data.dat"},
        {"absolute link", dir / "real" / "data.dat"},
        {"link to a link", "second"},
    };
    std::filesystem::create_symlink("real/data.dat", dir / "second");
    for (const Case& c : cases) {
        // Relative targets resolve against dir, the link's own directory; the third case goes
        // through the link named second.
        std::filesystem::remove(dir / "data.dat");
        std::filesystem::create_symlink(c.link, dir / "data.dat");
        ASSERT_TRUE(writeFileAtomically(dir / "data.dat", c.what)) << c.what;
        // The write must reach the file at the end of the link chain and leave the link itself a
        // link.
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "data.dat")) << c.what;
        EXPECT_EQ(readAll(dir / "real" / "data.dat"), c.what);
        EXPECT_EQ(readAll(dir / "data.dat"), c.what);
    }
    std::vector<std::string> inReal;
    for (const auto& e : std::filesystem::directory_iterator(dir / "real")) inReal.push_back(e.path().filename().string());
    EXPECT_EQ(inReal, only("data.dat"));

    // A link whose file does not exist yet: the file is created where it leads.
    std::filesystem::create_symlink("real/new.dat", dir / "dangling");
    ASSERT_TRUE(writeFileAtomically(dir / "dangling", "created"));
    EXPECT_EQ(readAll(dir / "real" / "new.dat"), "created");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
}

TEST(AtomicFile, BackupBeforeTheFirstWriteOnly) {
    TempDir dir;
    auto file = dir / "data.dat";
    test::writeAll(file, "everything the file held");
    SavePolicy policy = SavePolicy::BackupFirst;
    // The policy is taken by reference: a save with BackupFirst copies the old contents to the
    // name plus .bak and turns the policy into Replace, so later saves keep that backup.
    WriteResult first = saveFile(file, "what was kept", policy);
    ASSERT_TRUE(first) << first.detail;
    EXPECT_TRUE(first.backedUp);
    EXPECT_EQ(policy, SavePolicy::Replace);
    EXPECT_EQ(readAll(dir / "data.dat.bak"), "everything the file held");
    EXPECT_EQ(readAll(file), "what was kept");
    WriteResult second = saveFile(file, "later", policy);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second.backedUp);
    EXPECT_EQ(readAll(dir / "data.dat.bak"), "everything the file held");

    // A backup that cannot be made leaves the file as it was.
    TempDir other;
    auto kept = other / "data.dat";
    test::writeAll(kept, "original");
    std::filesystem::create_directory(other / "data.dat.bak");
    test::writeAll(other / "data.dat.bak" / "x", "");
    SavePolicy backup = SavePolicy::BackupFirst;
    EXPECT_FALSE(saveFile(kept, "less", backup));
    EXPECT_EQ(readAll(kept), "original");
}

TEST(AtomicFile, StaleTemporariesOfGoneProcessesAreRemoved) {
    TempDir dir;
    // A process id that runs no process: a child that has ended and been reaped.
    pid_t gone = ::fork();
    // The child leaves through _exit and is reaped, so its id names no running process.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string g = std::to_string(gone), self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // Stale temporaries have the shape dot, target name, process id, numeric counter, .tmp; only
    // names of exactly that shape whose id belongs to no running process count, so exactly 2 of
    // these are removed.
    const Case cases[] = {
        {".Settings.dat." + g + ".0.tmp", true},
        {".Settings.dat." + g + ".17.tmp", true},
        {".Settings.dat." + self + ".3.tmp", false},  // this process is still saving
        {".Settings.dat.1.0.tmp", false},              // process 1 runs
        {".Settings.dat." + g + ".x.tmp", false},      // not our naming
        {".Settings.dat." + g + ".tmp", false},
        {"Settings.dat." + g + ".0.tmp", false},
        {".BibleBookmarks.dat." + g + ".0.tmp", false},  // another file's
        {"Settings.dat", false},
    };
    for (const Case& c : cases) test::writeAll(dir / c.name, "partial");
    EXPECT_EQ(removeStaleTemporaries(dir / "Settings.dat"), 2);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed) << c.name;

    // Beside the target of a link, where its saves put them.
    TempDir linked;
    std::filesystem::create_symlink(dir / "Settings.dat", linked / "Settings.dat");
    test::writeAll(dir / (".Settings.dat." + g + ".5.tmp"), "partial");
    // Through a link, temporaries are sought beside the link's target, where one stale file was
    // placed.
    EXPECT_EQ(removeStaleTemporaries(linked / "Settings.dat"), 1);
}

TEST(AtomicFile, AFileSizeLimitMakesTheWriteFailInsteadOfEndingTheProgram) {
    TempDir dir;
    auto file = dir / "data.dat";
    test::writeAll(file, "old");
    EXPECT_TRUE(test::inChildProcess([&] {
        ::signal(SIGXFSZ, SIG_DFL);
        // SIGXFSZ is first reset to its default action, which ends the process, so the 100-byte
        // write against a 4-byte limit fails with an error only if this call takes effect; doing
        // it in the child leaves the test process untouched.
        ignoreFileSizeLimitSignal();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return !writeFileAtomically(file, std::string(100, 'x'));
    }));
    EXPECT_EQ(readAll(file), "old");
}

}  // namespace kelvora
