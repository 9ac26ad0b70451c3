/*
 * Tests how the choices file is read, edited and written back. loadChoices parses an INI-style
 * text into a ChoicesLoad that records where the choices came from. withIniValue and iniValue
 * rewrite or read one key and keep the rest of the text. saveChoices writes back under a
 * SavePolicy taken from the load. Each test works inside a fresh TempDir, so no case sees
 * another's file. The calls run in this order: load, take savePolicy, change the choices, then
 * save.
 */
#include "core/choices_file.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kelvora {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

}  // namespace

// Every case writes a file, so the source is always File. Any text without a recognised false
// value under [Keys] leaves systemWideKeys at its default of true. The false spellings shown are
// false, 0 and Off. The section and key match in any letter case, with blanks around them and CRLF
// ends allowed.
TEST(ChoicesFile, ReadsTheChoiceLeniently) {
    struct Case {
        const char* text;
        bool systemWide;
    };
    const Case cases[] = {
        {"[Keys]\nSystemWide=false\n", false},
        {"[Keys]\r\nSystemWide=false\r\n", false},
        {"  [ keys ]\n  systemwide = Off  \n", false},
        {"[Keys]\nSystemWide=0", false},
        {"[Keys]\nSystemWide=true\n", true},
        {"[Keys]\nSystemWide=maybe\n", true},             // garbled value: the default
        {"[Keys]\n; SystemWide=false\n", true},           // a comment
        {"[Other]\nSystemWide=false\n[Keys]\n", true},    // another section's key
        {"SystemWide=false\n", true},                     // outside any section
        {"[Keys]\nSystemWide=false\nSystemWide=true\n", false},  // the first one wins
        {"\xff\xfe garbage \x01\n[Keys\nSystemWide", true},
        {"", true},
    };
    for (const Case& c : cases) {
        // A new directory per case, so a file written by an earlier case cannot be read here.
        TempDir dir;
        writeAll(dir / kChoicesFile, c.text);
        const ChoicesLoad load = loadChoices(dir / kChoicesFile);
        EXPECT_EQ(load.source, ChoicesLoad::Source::File) << c.text;
        EXPECT_EQ(load.choices.systemWideKeys, c.systemWide) << c.text;
    }
}

// withIniValue edits text only. It replaces the first matching key of the named section, or adds
// the key after that section's last key line, or appends a new section when none exists. Comments,
// blank lines, other sections and the CRLF style are kept. The second check reads each result back
// through iniValue.
TEST(ChoicesFile, SettingAValueKeepsEveryOtherLine) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"", "[Keys]\nSystemWide=false\n"},
        {"[Keys]\nSystemWide=true\n", "[Keys]\nSystemWide=false\n"},
        {"[Keys]\r\nSystemWide = yes\r\n", "[Keys]\r\nSystemWide=false\r\n"},
        {"# mine\n[View]\nZoom=2", "# mine\n[View]\nZoom=2\n[Keys]\nSystemWide=false\n"},
        {"[Keys]\nOther=1\n\n[View]\nZoom=2\n", "[Keys]\nOther=1\nSystemWide=false\n\n[View]\nZoom=2\n"},
        {"[Keys]\n; SystemWide=true\n", "[Keys]\n; SystemWide=true\nSystemWide=false\n"},
        {"[View]\nSystemWide=true\n[Keys]\nSystemWide=maybe\n", "[View]\nSystemWide=true\n[Keys]\nSystemWide=false\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withIniValue(c.before, "Keys", "SystemWide", "false"), c.after) << c.before;
        EXPECT_EQ(iniValue(c.after, "Keys", "SystemWide"), "false") << c.after;
    }
}

// With no file yet, the load reports Absent and keeps the default true, and the first save creates
// a file holding just the [Keys] section.
TEST(ChoicesFile, SaveAndLoadAgain) {
    TempDir dir;
    const auto file = dir / kChoicesFile;
    ChoicesLoad load = loadChoices(file);
    EXPECT_EQ(load.source, ChoicesLoad::Source::Absent);
    EXPECT_TRUE(load.choices.systemWideKeys);

    // saveChoices takes both the load and the policy derived from it, so the policy is fetched
    // once and reused for both saves below.
    SavePolicy policy = load.savePolicy();
    load.choices.systemWideKeys = false;
    ASSERT_TRUE(saveChoices(file, load, policy));
    EXPECT_EQ(readAll(file), "[Keys]\nSystemWide=false\n");
    EXPECT_FALSE(loadChoices(file).choices.systemWideKeys);

    // What the reader does not know survives its saves.
    writeAll(file, "[Keys]\nSystemWide=false\n[Later]\nWhat=kept\n");
    // The reload sees the hand-written [Later] section, and the save that follows rewrites only
    // the SystemWide value.
    load = loadChoices(file);
    load.choices.systemWideKeys = true;
    ASSERT_TRUE(saveChoices(file, load, policy));
    EXPECT_EQ(readAll(file), "[Keys]\nSystemWide=true\n[Later]\nWhat=kept\n");
    EXPECT_EQ(dir.entries().size(), 1u);  // no temporary file left beside it
}

// A path that is a directory, or a regular file larger than the reader ever writes, loads as
// Unreadable with the defaults. Saving then reports ok with skipped set and leaves the path as it
// was.
TEST(ChoicesFile, AFileThatCannotBeOursIsLeftAlone) {
    TempDir dir;
    const auto file = dir / kChoicesFile;
    const std::function<void()> makers[] = {
        [&] { std::filesystem::create_directory(file); },             // not a regular file
        [&] { writeAll(file, std::string(70 * 1024, '#')); },         // larger than the reader ever writes
    };
    for (const auto& make : makers) {
        // remove_all clears what the previous maker left, whether a directory or a file, before
        // the next one is made.
        std::filesystem::remove_all(file);
        make();
        // A directory has no text to read, so before is empty and the content check below runs
        // only for the file case.
        const auto before = std::filesystem::is_directory(file) ? std::string() : readAll(file);
        ChoicesLoad load = loadChoices(file);
        EXPECT_EQ(load.source, ChoicesLoad::Source::Unreadable);
        EXPECT_TRUE(load.choices.systemWideKeys);
        SavePolicy policy = load.savePolicy();
        load.choices.systemWideKeys = false;
        const WriteResult written = saveChoices(file, load, policy);
        EXPECT_TRUE(written.ok && written.skipped);
        if (!std::filesystem::is_directory(file)) {
            EXPECT_EQ(readAll(file), before);
        }
    }
}

}  // namespace kelvora
