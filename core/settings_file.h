#pragma once
// The view settings kept between runs in Settings.dat: one 16-byte record,
// little-endian, no header.
//
//   offset 0  4  BackColor      colour value: background of text, tree, parallel list
//   offset 4  1  TextSize       font size in points
//   offset 5  1  ParallelPanel  1 = parallel-passage panel on; anything else = off
//   offset 6  2  filler         kept as read and written back unchanged
//   offset 8  4  TextColor      colour value: font colour of text, tree, parallel list
//   offset 12 4  CaretPosition  signed TextPosition of the caret at close
//
// Colour values: 0x00BBGGRR is an explicit colour (red in the low byte),
// 0x80000000 + n names system colour n of the desktop palette.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/atomic_file.h"
#include "core/scripture_text.h"
#include "core/stored_position.h"

namespace kelvora {

using ColorValue = std::uint32_t;

inline constexpr ColorValue kSystemColorFlag = 0x80000000u;
inline constexpr int kSystemColor3DLight = 22;
// The designed background: system colour 22, the light 3D colour.
inline constexpr ColorValue kDesignedBackColor = kSystemColorFlag + kSystemColor3DLight;
inline constexpr int kDesignedTextSize = 9;
// The designed font colour: black.
inline constexpr ColorValue kDesignedTextColor = 0;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr bool isSystemColor(ColorValue value) { return (value & kSystemColorFlag) != 0; }
constexpr int systemColorIndex(ColorValue value) { return static_cast<int>(value & 0xFFu); }
constexpr ColorValue systemColor(int index) { return kSystemColorFlag + static_cast<ColorValue>(index); }
constexpr ColorValue explicitColor(Rgb c) {
    return static_cast<ColorValue>(c.red) | static_cast<ColorValue>(c.green) << 8 |
           static_cast<ColorValue>(c.blue) << 16;
}

// The desktop's colour for system colour n, or nothing to fall back on the
// classic table below.
using SystemPalette = std::function<std::optional<Rgb>(int index)>;

// The classic desktop scheme for system colours 0..30; black for others.
Rgb classicSystemColor(int index);

// The colour a value stands for: explicit colours by their bytes (the high
// byte ignored), system colours from `palette`, else from the classic table.
Rgb colorToRgb(ColorValue value, const SystemPalette& palette = {});

struct SettingsRecord {
    static constexpr std::size_t kSize = 16;

    ColorValue backColor = 0;
    std::uint8_t textSize = 0;
    std::uint8_t parallelPanel = 0;
    std::array<std::uint8_t, 2> filler{};
    ColorValue textColor = 0;
    TextPosition caretPosition = 0;

    bool operator==(const SettingsRecord&) const = default;

    // The look of a first run: designed background and size, black text,
    // panel off, caret at the start.
    static SettingsRecord designed();

    bool parallelPanelOn() const { return parallelPanel == 1; }

    std::array<std::uint8_t, kSize> toBytes() const;
    static SettingsRecord fromBytes(const std::array<std::uint8_t, kSize>& bytes);
};

// The record to write at close: the view's state goes in, the font colour
// and the filler stay as the held record has them. The size keeps its low
// 8 bits.
SettingsRecord settingsForSave(const SettingsRecord& held, ColorValue backColor, int textSize, bool parallelPanelOn,
                               TextPosition caret);

struct SettingsLoad {
    enum class Source {
        File,        // read from the file
        Absent,      // no file: first run
        TooShort,    // fewer than 16 bytes (an interrupted save): ignored
        Unreadable,  // not a readable regular file: ignored
    };
    Source source = Source::Absent;
    SettingsRecord record = SettingsRecord::designed();
    bool caretClamped = false;  // the stored caret lay outside the text

    // An unreadable file is never overwritten in this run.
    SavePolicy savePolicy() const { return source == Source::Unreadable ? SavePolicy::Keep : SavePolicy::Replace; }
};

// When the font colour and the background stand for the same colour (so the
// text could not be seen: a damaged file), both become the designed colours.
// Answers whether they did.
bool useDesignedColorsIfInvisible(SettingsRecord& record, const SystemPalette& palette = {});

// Reads the settings. Anything but a full record gives the designed record.
// A caret outside 0..textLength is brought into it.
SettingsLoad loadSettings(const std::filesystem::path& path, TextPosition textLength);

// Writes the record safely: on failure the previous file stays as it was.
WriteResult saveSettings(const std::filesystem::path& path, const SettingsRecord& record);
// The same as the load's policy says (see saveFile).
WriteResult saveSettings(const std::filesystem::path& path, const SettingsRecord& record, SavePolicy& policy);

}  // namespace kelvora
