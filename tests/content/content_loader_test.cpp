// Loading the content libraries: the stand-ins of plugins/testlibs lie beside
// this test program, TolkovPavel.DLL does not (a copy of a library under that
// name sits in planted/ and is only ever put into other directories).
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/content_loader.h"

namespace fs = std::filesystem;
using kelvora::content::ContentLibraries;
using kelvora::content::ContentStatus;
using kelvora::content::MapStatus;
using kelvora::content::programDirectory;

namespace {

// Each ScratchDir is a fresh, uniquely named directory under the system temporary directory.
// mkdtemp replaces the trailing XXXXXX in place through pattern.data() and creates the directory
// with mode 0700, so it starts closed to group and others; a failure throws rather than leaving an
// empty path.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "kelvora-content-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // Tests change the directory's mode (to 0777, group-writable, sticky), so owner_all is set
    // first to make sure the owner can delete its entries. Both calls report through ec, so the
    // destructor never throws, even if a test already removed the directory.
    ~ScratchDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Changes the working directory for the life of the object.
class WorkingDir {
public:
    // The current directory is saved in the initializer list before it is changed. The destructor
    // puts it back even when a failing ASSERT leaves the enclosing block early. The working
    // directory is process-wide, so every load inside that block sees it.
    explicit WorkingDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDir() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

// Resolves a name against programDirectory(), the directory a default-constructed ContentLibraries
// searches, as the first test checks.
fs::path besideTest(const std::string& name) { return programDirectory() / name; }

// An existing file of that name is overwritten. The new path is returned so callers can change its
// permissions in the same expression.
fs::path copyInto(const fs::path& dir, const fs::path& from, const std::string& name) {
    fs::copy_file(from, dir / name, fs::copy_options::overwrite_existing);
    return dir / name;
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, because
// the stream just fails.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The test binary's own name is looked for in programDirectory(), so a programDirectory() that
// fell back to the working directory would fail here unless both happen to match.
TEST(ContentLoader, ProgramDirectoryIsWhereThisTestLies) {
    EXPECT_TRUE(fs::exists(besideTest("content_loader_tests")));
    EXPECT_EQ(ContentLibraries().directory(), programDirectory());
}

TEST(ContentLoader, ReadsTextsFromLibrariesBesideTheProgram) {
    const ContentLibraries libraries;
    struct Case {
        const char* library;
        const char* item;
        std::string bytes;
    };
    // Each expected string is compared byte for byte, including trailing CR LF, so readText must
    // hand back the stream's bytes with no decoding, trimming or added terminator. The empty
    // expectation shows that an item whose stream is empty still reports Ok.
    const Case cases[] = {
        {"TolkovEv.DLL", "_readMark",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 \\'cc\\'e0\\'f0\\'ea\\par}\r\n"},
        {"Others.DLL", "_readDidahe", "\xC4\xE8\xE4\xE0\xF5\xE5\r\n\xD3\xF7\xE5\xED\xE8\xE5"},
        {"Others.DLL", "_readHronPavel", ""},
        {"TolkovApok.DLL", "_readVors", "{\\rtf1 Vors}"},
    };
    for (const auto& c : cases) {
        const auto text = libraries.readText(c.library, c.item);
        EXPECT_EQ(text.status, ContentStatus::Ok) << c.item << ": " << text.detail;
        EXPECT_EQ(text.bytes, c.bytes) << c.item;
    }
    // Only the two ends of this text are checked: its header and its closing paragraph mark.
    const auto matf = libraries.readText("TolkovEv.DLL", "_readMatf");
    ASSERT_TRUE(matf.ok()) << matf.detail;
    EXPECT_TRUE(matf.bytes.starts_with("{\\rtf1\\ansi\\ansicpg1251"));
    EXPECT_TRUE(matf.bytes.ends_with("\\par}"));

    // Longer than one read of the loader.
    const auto longText = libraries.readText("Others.DLL", "_readChteniya");
    // The size is asserted before substr(299990), because substr past the end would throw
    // out_of_range. The last ten bytes show that the reads are joined in order with nothing lost
    // between them.
    ASSERT_TRUE(longText.ok()) << longText.detail;
    ASSERT_EQ(longText.bytes.size(), 300000u);
    EXPECT_EQ(longText.bytes.substr(299990), "0123456789");
}

TEST(ContentLoader, ContentLibraryIsUnloadedAfterReading) {
    const ContentLibraries libraries;
    ASSERT_TRUE(libraries.readText("TolkovEv.DLL", "_readMatf").ok());
    // With RTLD_NOLOAD, dlopen returns a handle only for a library that is already loaded, and
    // never loads it. A null result therefore shows that readText closed its own handle before
    // returning.
    EXPECT_EQ(::dlopen(besideTest("TolkovEv.DLL").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    // Read again: the library is loaded anew and the stream starts at the beginning again.
    const auto again = libraries.readText("TolkovEv.DLL", "_readMatf");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.bytes.starts_with("{\\rtf1"));
}

TEST(ContentLoader, MissingLibraryExportOrStream) {
    const ContentLibraries libraries;
    struct Case {
        const char* library;
        const char* item;
        ContentStatus status;
    };
    // The library name is compared exactly, both in case and as a bare file name. The stream cases
    // cover a stream that is absent, one that breaks, one that never ends, one that claims too
    // much, and one that is malformed.
    const Case cases[] = {
        {"TolkovPavel.DLL", "_readrim", ContentStatus::LibraryNotLoaded},   // not beside the program
        {"TolkovApok.DLL", "_readDart", ContentStatus::ExportMissing},      // present but not exported
        {"TolkovEv.DLL", "_readmatf", ContentStatus::ExportMissing},        // names match exactly
        {"TolkovEv.dll", "_readMatf", ContentStatus::LibraryNotLoaded},     // file names too
        {"TolkovPosl.DLL", "_readParem", ContentStatus::NoStream},          // returns no stream
        {"TolkovPosl.DLL", "_readPril", ContentStatus::StreamFailed},       // read fails after the first bytes
        {"TolkovPosl.DLL", "_readDeyan", ContentStatus::StreamFailed},      // no read function
        {"TolkovPosl.DLL", "_read1ioan", ContentStatus::StreamFailed},      // never ends
        {"TolkovPosl.DLL", "_read2ioan", ContentStatus::StreamFailed},      // reports more than asked for
        {"TolkovPosl.DLL", "_read3ioan", ContentStatus::StreamFailed},      // structure too small
        {"../TolkovEv.DLL", "_readMatf", ContentStatus::LibraryNotLoaded},  // not a bare name
        {"", "_readMatf", ContentStatus::LibraryNotLoaded},
    };
    for (const auto& c : cases) {
        const auto text = libraries.readText(c.library, c.item);
        EXPECT_EQ(text.status, c.status) << c.library << " " << c.item << ": " << text.detail;
        // The _readPril case delivers some bytes before failing, yet bytes must still be empty. On
        // any failure, partial text is dropped and detail carries a message.
        EXPECT_TRUE(text.bytes.empty()) << c.item;
        EXPECT_FALSE(text.detail.empty()) << c.item;
    }
    // A library that is not a shared library at all: a text file under the library's name.
    ScratchDir dir;
    // The temporary ofstream is flushed and closed at the end of this statement, before the load.
    // The file opens with the Windows executable signature but is not something dlopen can load.
    std::ofstream(dir.path() / "Others.DLL") << "MZ not a library";
    // Passing a directory makes ContentLibraries search there instead of the program directory.
    const auto text = ContentLibraries(dir.path()).readText("Others.DLL", "_readDidahe");
    EXPECT_EQ(text.status, ContentStatus::LibraryNotLoaded);
}

// A library in the working directory but not beside the program never runs.
TEST(ContentLoader, LibraryInTheWorkingDirectoryIsNotLoaded) {
    ScratchDir dir;
    // Later, in this test, the planted library is loaded on purpose and the marker appears. So
    // while the planted library is in the working directory only, a missing marker proves its code
    // never ran.
    const fs::path marker = dir.path() / "planted-ran";
    ::setenv("KELVORA_TEST_PLANT_MARKER", marker.c_str(), 1);
    // The program directory has no library of this name, so any success in the block below could
    // only come from the working directory.
    copyInto(dir.path(), besideTest("planted/TolkovPavel.DLL"), "TolkovPavel.DLL");
    {
        // The scope ends before the deliberate load further down, so that load runs with the
        // original working directory restored.
        WorkingDir cwd(dir.path());
        const auto text = ContentLibraries().readText("TolkovPavel.DLL", "_readrim");
        EXPECT_EQ(text.status, ContentStatus::LibraryNotLoaded) << text.detail;
        EXPECT_FALSE(fs::exists(marker));
        std::string detail;
        // showMap reports failures through an optional detail pointer. The map path follows the
        // same rule of searching only the chosen directory.
        EXPECT_EQ(ContentLibraries().showMap("TolkovPavel.DLL", "one", 1, &detail), MapStatus::LibraryNotLoaded);
        EXPECT_FALSE(fs::exists(marker));
    }
    // The marker works: loaded on purpose from that directory, the library runs.
    const auto text = ContentLibraries(dir.path()).readText("TolkovPavel.DLL", "_readrim");
    EXPECT_EQ(text.status, ContentStatus::Ok) << text.detail;
    EXPECT_EQ(text.bytes, "{\\rtf1 planted}");
    EXPECT_TRUE(fs::exists(marker));
    ::unsetenv("KELVORA_TEST_PLANT_MARKER");
}

// Where anyone may put or change a file, nothing is loaded.
TEST(ContentLoader, RefusesLibrariesOpenToOtherUsers) {
    const fs::path original = besideTest("TolkovEv.DLL");
    {
        ScratchDir dir;
        copyInto(dir.path(), original, "TolkovEv.DLL");
        // The copy loads while the scratch directory is still 0700. Each refusal that follows is
        // therefore caused only by the mode change after it.
        ASSERT_TRUE(ContentLibraries(dir.path()).readText("TolkovEv.DLL", "_readMatf").ok());
        // perms::all with the default replace option sets the directory's mode to exactly 0777.
        fs::permissions(dir.path(), fs::perms::all);  // rwxrwxrwx
        const auto text = ContentLibraries(dir.path()).readText("TolkovEv.DLL", "_readMatf");
        EXPECT_EQ(text.status, ContentStatus::LibraryNotLoaded) << text.detail;
        // The sticky bit only limits who may delete or rename entries. Others may still add files,
        // so the loader still refuses.
        fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);  // like /tmp
        EXPECT_EQ(ContentLibraries(dir.path()).readText("TolkovEv.DLL", "_readMatf").status,
                  ContentStatus::LibraryNotLoaded);
    }
    {
        ScratchDir dir;
        const fs::path copy = copyInto(dir.path(), original, "TolkovEv.DLL");
        // perm_options::add keeps the copied mode and sets only the write bit for others.
        fs::permissions(copy, fs::perms::others_write, fs::perm_options::add);
        const auto text = ContentLibraries(dir.path()).readText("TolkovEv.DLL", "_readMatf");
        EXPECT_EQ(text.status, ContentStatus::LibraryNotLoaded) << text.detail;
    }
    {
        // A directory in place of the library.
        ScratchDir dir;
        fs::create_directory(dir.path() / "TolkovEv.DLL");
        EXPECT_EQ(ContentLibraries(dir.path()).readText("TolkovEv.DLL", "_readMatf").status,
                  ContentStatus::LibraryNotLoaded);
    }
    // Neither an empty directory nor a relative one is searched, so the outcome cannot depend on
    // the working directory.
    EXPECT_EQ(ContentLibraries(fs::path{}).readText("TolkovEv.DLL", "_readMatf").status,
              ContentStatus::LibraryNotLoaded);
    EXPECT_EQ(ContentLibraries(fs::path("relative")).readText("TolkovEv.DLL", "_readMatf").status,
              ContentStatus::LibraryNotLoaded);
}

// A library reached through a symbolic link is judged where it really lies;
// a library or folder that its group may change is refused like one open to all.
TEST(ContentLoader, JudgesTheFileThatIsReallyLoaded) {
    // Each case arranges two fresh directories. program is the one searched, and elsewhere is
    // where a symbolic link may point, so each case exercises permissions on the link's real
    // target and its folder.
    const fs::path good = besideTest("Others.DLL");
    struct Case {
        const char* what;
        // Cases that touch only the program directory leave the second parameter unnamed.
        std::function<void(const fs::path& program, const fs::path& elsewhere)> arrange;
        ContentStatus status;
    };
    const Case cases[] = {
        {"link into a folder open to all",
         [&](const fs::path& program, const fs::path& elsewhere) {
             // The folder becomes 0777 before the copy. The library file itself keeps its copied
             // mode, so only the folder can cause the refusal.
             fs::permissions(elsewhere, fs::perms::all);
             copyInto(elsewhere, good, "lib.so");
             fs::create_symlink(elsewhere / "lib.so", program / "Others.DLL");
         },
         ContentStatus::LibraryNotLoaded},
        {"link into a folder open to its group",
         [&](const fs::path& program, const fs::path& elsewhere) {
             fs::permissions(elsewhere, fs::perms::group_write, fs::perm_options::add);
             copyInto(elsewhere, good, "lib.so");
             fs::create_symlink(elsewhere / "lib.so", program / "Others.DLL");
         },
         ContentStatus::LibraryNotLoaded},
        {"link to a group-writable file",
         [&](const fs::path& program, const fs::path& elsewhere) {
             fs::permissions(copyInto(elsewhere, good, "lib.so"), fs::perms::group_write, fs::perm_options::add);
             fs::create_symlink(elsewhere / "lib.so", program / "Others.DLL");
         },
         ContentStatus::LibraryNotLoaded},
        {"group-writable file",
         [&](const fs::path& program, const fs::path&) {
             fs::permissions(copyInto(program, good, "Others.DLL"), fs::perms::group_write, fs::perm_options::add);
         },
         ContentStatus::LibraryNotLoaded},
        {"group-writable program folder",
         [&](const fs::path& program, const fs::path&) {
             copyInto(program, good, "Others.DLL");
             fs::permissions(program, fs::perms::group_write, fs::perm_options::add);
         },
         ContentStatus::LibraryNotLoaded},
        {"link to a closed folder",
         [&](const fs::path& program, const fs::path& elsewhere) {
             // elsewhere keeps the 0700 mode it got from mkdtemp, so this link's target sits in a
             // folder only its owner can change.
             copyInto(elsewhere, good, "lib.so");
             fs::create_symlink(elsewhere / "lib.so", program / "Others.DLL");
         },
         ContentStatus::Ok},
        {"relative link beside it",
         [&](const fs::path& program, const fs::path&) {
             copyInto(program, good, "real.so");
             // A relative link target is resolved from the link's own directory, so real.so is
             // found beside the link whatever the working directory is.
             fs::create_symlink("real.so", program / "Others.DLL");
         },
         ContentStatus::Ok},
    };
    for (const Case& c : cases) {
        // Both directories are created and removed within each iteration, so no case sees links or
        // modes left by another.
        ScratchDir program, elsewhere;
        c.arrange(program.path(), elsewhere.path());
        const auto text = ContentLibraries(program.path()).readText("Others.DLL", "_readDidahe");
        EXPECT_EQ(text.status, c.status) << c.what << ": " << text.detail;
    }
}

// While another process swaps the library's name between a sound library and
// one that others may change, the loader only ever runs what it checked.
TEST(ContentLoader, SwappingTheFileDuringTheLoadNeverRunsTheOtherOne) {
    ScratchDir program;
    const fs::path marker = program.path() / "planted-ran";
    ::setenv("KELVORA_TEST_PLANT_MARKER", marker.c_str(), 1);
    copyInto(program.path(), besideTest("TolkovEv.DLL"), "sound.so");
    const fs::path planted = copyInto(program.path(), besideTest("planted/TolkovPavel.DLL"), "planted.so");
    // The planted copy becomes 0777, writable by everyone, so a loader that checks it must refuse
    // it. sound.so keeps the mode it was copied with.
    fs::permissions(planted, fs::perms::all);
    // The stand-in of the planted library answers _readrim; the sound one does not.
    const fs::path name = program.path() / "TolkovPavel.DLL";
    // A relative link, so the swapper below can point the same name at either file by creating
    // another link and renaming it over this one.
    fs::create_symlink("sound.so", name);
    // The child never leaves this loop and never reaches the test framework again. It is ended
    // with SIGKILL and reaped with waitpid once the parent's attempts are over.
    const pid_t swapper = ::fork();
    if (swapper == 0) {
        for (unsigned i = 0;; ++i) {
            const fs::path next = program.path() / "next";
            ::unlink(next.c_str());
            // Each new link is made under a separate name and then renamed over the old one.
            // rename replaces the name atomically, so the loader always finds the name, pointing
            // at one file or the other. Even values of i give sound.so, odd values planted.so.
            if (::symlink(i % 2 ? "planted.so" : "sound.so", next.c_str()) == 0) ::rename(next.c_str(), name.c_str());
        }
    }
    const ContentLibraries libraries(program.path());
    int refused = 0;
    // The loop stops early if the marker appears, and then the final check fails.
    for (int attempt = 0; attempt < 400 && !fs::exists(marker); ++attempt) {
        const auto text = libraries.readText("TolkovPavel.DLL", "_readrim");
        // LibraryNotLoaded means the check caught planted.so. ExportMissing means sound.so was
        // checked and loaded. Any other status, including Ok, which only the planted code could
        // give, fails the check in the else branch.
        if (text.status == ContentStatus::LibraryNotLoaded) ++refused;
        else EXPECT_EQ(text.status, ContentStatus::ExportMissing) << text.detail;
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    ::unsetenv("KELVORA_TEST_PLANT_MARKER");
    EXPECT_FALSE(fs::exists(marker));
    // Without this count, the test would also pass if the swapper never changed the target during
    // a load.
    EXPECT_GT(refused, 0);  // the swap did reach the loader
}

TEST(ContentLoader, MapCallPassesNameAndOwnerAndKeepsTheLibraryLoaded) {
    ScratchDir dir;
    // Each showMap call appends a line with the map name and owner to the file named by
    // KELVORA_TEST_MAP_LOG, as the expected log below shows.
    const fs::path log = dir.path() / "maps.log";
    ::setenv("KELVORA_TEST_MAP_LOG", log.c_str(), 1);
    const ContentLibraries libraries;
    const std::uintptr_t owner = 0x4a00007;
    EXPECT_EQ(libraries.showMap("Palestina.DLL", "one", owner), MapStatus::Shown);
    EXPECT_EQ(libraries.showMap("Palestina.DLL", "three", 0), MapStatus::Shown);
    ::unsetenv("KELVORA_TEST_MAP_LOG");
    // One line per call, in call order, with the owner in decimal: 0x4a00007 = 4·16^6 + 10·16^5 +
    // 7 = 77594631.
    EXPECT_EQ(readFile(log), "one 77594631\nthree 0\n");

    // Still loaded: the same library answers with what the last call left.
    void* handle = ::dlopen(besideTest("Palestina.DLL").c_str(), RTLD_NOW | RTLD_NOLOAD);
    // Unlike readText, showMap left this library loaded, so RTLD_NOLOAD finds it. The reference
    // taken here is dropped again by dlclose.
    ASSERT_NE(handle, nullptr);
    // These exports report state kept inside the loaded library. A count of 2 shows that both
    // calls above reached the same loaded instance.
    const auto calls = reinterpret_cast<int (*)()>(::dlsym(handle, "kelvora_test_map_calls"));
    const auto lastMap = reinterpret_cast<const char* (*)()>(::dlsym(handle, "kelvora_test_last_map"));
    const auto lastOwner = reinterpret_cast<std::uintptr_t (*)()>(::dlsym(handle, "kelvora_test_last_owner"));
    ASSERT_TRUE(calls && lastMap && lastOwner);
    EXPECT_EQ(calls(), 2);
    EXPECT_STREQ(lastMap(), "three");
    EXPECT_EQ(lastOwner(), 0u);
    ::dlclose(handle);  // only the reference taken here

    // Further requests reuse the loaded library: no descriptor is left open per request.
    const auto openDescriptors = [] {
        // Lists /proc/self/fd. The iterator's own descriptor is counted in both measurements, so
        // it cancels out.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = openDescriptors();
    // Fresh ContentLibraries objects are used here, and after two more calls the count of open
    // descriptors must be unchanged.
    EXPECT_EQ(ContentLibraries().showMap("Palestina.DLL", "two", 0), MapStatus::Shown);
    EXPECT_EQ(ContentLibraries().showMap("Palestina.DLL", "one", 0), MapStatus::Shown);
    EXPECT_EQ(openDescriptors(), before);

    // Libraries loaded while the map library stays loaded are themselves.
    const auto text = libraries.readText("TolkovEv.DLL", "_readMatf");
    EXPECT_TRUE(text.ok()) << text.detail;
    ScratchDir other;
    copyInto(other.path(), besideTest("Others.DLL"), "Palestina.DLL");
    // A library of the same bare name in another directory is opened as that file, a copy of
    // Others.DLL without the map export, rather than the already loaded map library being
    // returned.
    EXPECT_EQ(ContentLibraries(other.path()).showMap("Palestina.DLL", "two", 1), MapStatus::ExportMissing);
}

TEST(ContentLoader, MapLibraryMissingOrWithoutShowMap) {
    std::string detail;
    // A directory that does not exist fails with LibraryNotLoaded and still fills in the detail
    // text.
    EXPECT_EQ(ContentLibraries(fs::path("/nonexistent")).showMap("Palestina.DLL", "two", 1, &detail),
              MapStatus::LibraryNotLoaded);
    EXPECT_FALSE(detail.empty());
    ScratchDir dir;
    copyInto(dir.path(), besideTest("Others.DLL"), "Palestina.DLL");
    // A library that loads but lacks the map export gives ExportMissing, not LibraryNotLoaded.
    EXPECT_EQ(ContentLibraries(dir.path()).showMap("Palestina.DLL", "two", 1), MapStatus::ExportMissing);
}
