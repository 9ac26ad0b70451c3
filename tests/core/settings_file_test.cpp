/*
 * Tests the 16-byte settings record: how it is laid out on disk, how loading reports where the
 * record came from, and how a caret past the text is pulled back in. They also check how
 * settingsForSave merges the view's state into the held record, and that a failed or refused save
 * leaves the old file alone. Colour values are checked as explicit RGB or as system-colour indices
 * resolved through a palette. Each file test works in its own TempDir, and the dir.entries()
 * checks catch any stray files a save leaves behind.
 */
#include "core/settings_file.h"

#include <sys/stat.h>

#include <functional>

#include "core/bookmarks.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kelvora {
namespace {

using test::readAll;
using test::TempDir;

// Text length handed to loadSettings, larger than the fixture's caret of 1,000,000, so that caret
// loads without being clamped.
constexpr TextPosition kTextLength = 4'182'056;

// Each int is cut to a char, so byte values above 0x7F such as 0xAB can be written as plain
// numbers.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Background system colour 22, size 14, panel on, filler AB CD, font colour
// 0x12345678, caret 1,000,000.
const std::string kFixture = bytes({0x16, 0x00, 0x00, 0x80, 14, 1, 0xAB, 0xCD,  //
                                    0x78, 0x56, 0x34, 0x12, 0x40, 0x42, 0x0F, 0x00});

}  // namespace

// Trace of the layout: backColor 0x80000016 goes out little-endian as 16 00 00 80 in bytes 0-3,
// size in byte 4, panel in byte 5, filler in bytes 6-7, textColor as 78 56 34 12, and caret
// 1,000,000 = 0x000F4240 as 40 42 0F 00 in bytes 12-15.
TEST(SettingsFile, ByteLayout) {
    SettingsRecord r;
    r.backColor = 0x80000016;
    r.textSize = 14;
    r.parallelPanel = 1;
    r.filler = {0xAB, 0xCD};
    r.textColor = 0x12345678;
    r.caretPosition = 1'000'000;

    TempDir dir;
    auto file = dir / "Settings.dat";
    ASSERT_TRUE(saveSettings(file, r));
    EXPECT_EQ(readAll(file), kFixture);

    SettingsLoad load = loadSettings(file, kTextLength);
    EXPECT_EQ(load.source, SettingsLoad::Source::File);
    EXPECT_EQ(load.record, r);
    EXPECT_TRUE(load.record.parallelPanelOn());

    // A negative caret is stored as a signed little-endian number.
    r.caretPosition = -2;
    auto b = r.toBytes();
    // -2 is 0xFFFFFFFE in two's complement, so bytes 12-15 are FE FF FF FF, and reading them back
    // must sign-extend to -2.
    EXPECT_EQ((std::vector<int>(b.begin() + 12, b.end())), (std::vector<int>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(SettingsRecord::fromBytes(b).caretPosition, -2);
}

// With no file the load reports Absent and returns the designed record: system colour 22, size 9,
// panel off, text colour 0 and caret 0.
TEST(SettingsFile, FirstRunWritesTheDesignedLook) {
    TempDir dir;
    auto file = dir / "Settings.dat";
    SettingsLoad load = loadSettings(file, kTextLength);
    EXPECT_EQ(load.source, SettingsLoad::Source::Absent);
    EXPECT_EQ(load.record.backColor, 0x80000016u);
    EXPECT_EQ(load.record.textSize, 9);
    EXPECT_FALSE(load.record.parallelPanelOn());
    EXPECT_EQ(load.record.textColor, 0u);
    EXPECT_EQ(load.record.caretPosition, 0);

    // Closed at once: the view still shows the designed look.
    SettingsRecord out = settingsForSave(load.record, kDesignedBackColor, 9, false, 5);
    ASSERT_TRUE(saveSettings(file, out));
    // Only the caret differs from the designed record, so byte 12 holds 5 and every other byte
    // keeps the designed value.
    EXPECT_EQ(readAll(file), bytes({0x16, 0, 0, 0x80, 9, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}));
}

TEST(SettingsFile, SaveTakesTheViewAndKeepsFontColourAndFiller) {
    SettingsRecord held = SettingsRecord::fromBytes([] {
        std::array<std::uint8_t, 16> a{};
        for (size_t i = 0; i < 16; ++i) a[i] = static_cast<std::uint8_t>(kFixture[i]);
        return a;
    }());
    // 256 + 12 = 268 does not fit in the size byte, so only its low 8 bits are stored, giving 12;
    // text colour and filler are taken from the held record, not the view.
    SettingsRecord out = settingsForSave(held, 0x00FF8000, 256 + 12, false, 77);
    EXPECT_EQ(out.backColor, 0x00FF8000u);
    EXPECT_EQ(out.textSize, 12);  // low 8 bits
    EXPECT_EQ(out.parallelPanel, 0);
    EXPECT_EQ(out.caretPosition, 77);
    EXPECT_EQ(out.textColor, 0x12345678u);
    EXPECT_EQ(out.filler, (std::array<std::uint8_t, 2>{0xAB, 0xCD}));
    EXPECT_EQ(settingsForSave(held, 0, 9, true, 0).parallelPanel, 1);
}

TEST(SettingsFile, ShortAndForeignFiles) {
    TempDir dir;
    auto file = dir / "Settings.dat";
    // Shorter than a record (an interrupted save): as if there were no file.
    for (size_t n : {0, 1, 8, 15}) {
        // Lengths 0, 1, 8 and 15 each fall short of 16, so every one must give TooShort with the
        // designed record.
        test::writeAll(file, kFixture.substr(0, n));
        SettingsLoad load = loadSettings(file, kTextLength);
        EXPECT_EQ(load.source, SettingsLoad::Source::TooShort) << n;
        EXPECT_EQ(load.record, SettingsRecord::designed()) << n;
    }
    // Longer: the first 16 bytes count.
    test::writeAll(file, kFixture + "trailing bytes");
    EXPECT_EQ(loadSettings(file, kTextLength).record.caretPosition, 1'000'000);

    // Only 1 means the panel is on.
    for (auto [panel, on] : {std::pair{0, false}, {1, true}, {2, false}, {255, false}}) {
        std::string b = kFixture;
        // Byte 5 is the panel byte; the file is rewritten with each value so that only this byte
        // changes.
        b[5] = static_cast<char>(panel);
        test::writeAll(file, b);
        EXPECT_EQ(loadSettings(file, kTextLength).record.parallelPanelOn(), on) << panel;
    }

    // A directory of that name cannot be read.
    std::filesystem::remove(file);
    // A directory of the same name makes reading fail, so the load gives Unreadable and falls back
    // to the designed record.
    std::filesystem::create_directory(file);
    EXPECT_EQ(loadSettings(file, kTextLength).source, SettingsLoad::Source::Unreadable);
    EXPECT_EQ(loadSettings(file, kTextLength).record, SettingsRecord::designed());
}

TEST(SettingsFile, CaretOutsideTheTextIsBroughtIn) {
    TempDir dir;
    auto file = dir / "Settings.dat";
    struct Case {
        TextPosition stored, loaded;
        bool clamped;
    };
    // With a text length of 1000 the caret is kept within 0..1000, so 1000 itself stays;
    // caretClamped is set only when the value had to move, as for 1001 giving 1000 and -5 or
    // INT32_MIN giving 0.
    for (Case c : {Case{0, 0, false}, {123, 123, false}, {1000, 1000, false}, {1001, 1000, true}, {-5, 0, true},
                   {INT32_MAX, 1000, true}, {INT32_MIN, 0, true}}) {
        SettingsRecord r = SettingsRecord::designed();
        r.caretPosition = c.stored;
        ASSERT_TRUE(saveSettings(file, r));
        SettingsLoad load = loadSettings(file, 1000);
        EXPECT_EQ(load.record.caretPosition, c.loaded) << c.stored;
        EXPECT_EQ(load.caretClamped, c.clamped) << c.stored;
    }
}

TEST(SettingsFile, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    auto file = dir / "Settings.dat";
    test::writeAll(file, kFixture);
    WriteResult r;
    {
        // The limit is lifted when the block ends, so only this save runs under it.
        test::FileSizeLimit limit(8);  // the write stops after 8 of 16 bytes
        r = saveSettings(file, SettingsRecord::designed());
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(readAll(file), kFixture);
    // Only the original name remains, so the broken save left no partial or temporary file beside
    // it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Settings.dat"});

    test::writeAll(dir / "plain", "");
    // "plain" is a regular file, so no file can be made beneath it and the save must report
    // failure.
    EXPECT_FALSE(saveSettings(dir / "plain" / "Settings.dat", SettingsRecord::designed()));
}

TEST(ColourValue, ExplicitAndSystemColours) {
    // Explicit colours keep red in the lowest byte, then green and blue, so 0x00302010 decodes to
    // 10, 20, 30.
    EXPECT_EQ(colorToRgb(0x00000000), (Rgb{0, 0, 0}));
    EXPECT_EQ(colorToRgb(0x00302010), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(colorToRgb(0x02302010), (Rgb{0x10, 0x20, 0x30}));  // high byte is no part of the colour
    EXPECT_EQ(explicitColor({0x10, 0x20, 0x30}), 0x00302010u);

    EXPECT_TRUE(isSystemColor(kDesignedBackColor));
    EXPECT_EQ(systemColorIndex(kDesignedBackColor), 22);
    EXPECT_EQ(systemColor(22), kDesignedBackColor);
    EXPECT_FALSE(isSystemColor(0x00FFFFFF));

    // The desktop's palette decides; the classic scheme stands in for what it lacks.
    SystemPalette desktop = [](int n) -> std::optional<Rgb> {
        if (n == 22) return Rgb{1, 2, 3};
        return std::nullopt;
    };
    // Index 22 comes from the desktop palette; index 5, which the palette lacks, falls back to the
    // classic white; with no palette the classic value is used, and index 200 decodes to black.
    EXPECT_EQ(colorToRgb(kDesignedBackColor, desktop), (Rgb{1, 2, 3}));
    EXPECT_EQ(colorToRgb(systemColor(5), desktop), (Rgb{255, 255, 255}));
    EXPECT_EQ(colorToRgb(kDesignedBackColor), classicSystemColor(22));
    EXPECT_EQ(colorToRgb(systemColor(200)), (Rgb{0, 0, 0}));
}

// Another user's file that this user cannot read: what the run keeps in
// memory is not what the file holds, so the file is never overwritten.
TEST(StoredFiles, AnUnreadableFileIsNeverOverwritten) {
    // Each stored file is filled with 520 bytes of 0x01 and set to mode 0, then loaded and saved
    // as another user. The load must choose Keep, and the save must report ok with skipped, so the
    // bytes and the directory listing stay as they were. Restoring mode 0600 lets the owner read
    // the file back afterwards.
    struct Case {
        const char* name;
        std::function<SavePolicy(const std::filesystem::path&)> load;
        std::function<WriteResult(const std::filesystem::path&, SavePolicy&)> save;
    };
    const Case cases[] = {
        {"Settings.dat", [](const auto& f) { return loadSettings(f, 1000).savePolicy(); },
         [](const auto& f, SavePolicy& p) { return saveSettings(f, SettingsRecord::designed(), p); }},
        {"BibleBookmarks.dat", [](const auto& f) { return loadBookmarks(f, 1000).savePolicy(); },
         [](const auto& f, SavePolicy& p) { return saveBookmarks(f, BookmarkTable{}, p); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto file = dir / c.name;
        test::writeAll(file, std::string(520, '\x01'));
        ::chmod(file.c_str(), 0);
        EXPECT_TRUE(test::asAnotherUser(dir.path(), [&] {
            SavePolicy policy = c.load(file);
            WriteResult r = c.save(file, policy);
            return policy == SavePolicy::Keep && r.ok && r.skipped;
        })) << c.name;
        ::chmod(file.c_str(), 0600);
        EXPECT_EQ(readAll(file), std::string(520, '\x01')) << c.name;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{c.name});
    }
}

// In each replaced case the two colours decode to the same RGB. With this palette systemColor(5)
// gives 1, 2, 3, which matches text 0x00030201, and classic index 6 decodes to black. When a pair
// is replaced, both colours become the designed ones and the caret stays at 77.
TEST(SettingsFile, InvisibleTextGetsTheDesignedColours) {
    const auto palette = [](int index) -> std::optional<Rgb> {
        if (index == 5) return Rgb{1, 2, 3};
        return std::nullopt;
    };
    struct Case {
        ColorValue back, text;
        bool replaced;
    };
    const Case cases[] = {
        {0, 0, true},                            // a zeroed record: black on black
        {0x00FFFFFF, 0x00FFFFFF, true},          // white on white
        {0x12FFFFFF, 0x00FFFFFF, true},          // the high byte of an explicit colour means nothing
        {systemColor(5), 0x00030201, true},      // a system colour that the desktop draws the same
        {systemColor(6), 0x00000000, true},      // classic window frame: black
        {kDesignedBackColor, 0x00000000, false},
        {0x00000000, 0x00FFFFFF, false},         // white on black is readable
        {systemColor(5), 0x00FFFFFF, false},
    };
    for (const Case& c : cases) {
        SettingsRecord r = SettingsRecord::designed();
        r.backColor = c.back;
        r.textColor = c.text;
        r.caretPosition = 77;
        EXPECT_EQ(useDesignedColorsIfInvisible(r, palette), c.replaced) << std::hex << c.back << " " << c.text;
        EXPECT_EQ(r.backColor, c.replaced ? kDesignedBackColor : c.back);
        EXPECT_EQ(r.textColor, c.replaced ? kDesignedTextColor : c.text);
        EXPECT_EQ(r.caretPosition, 77);
    }
}

}  // namespace kelvora
