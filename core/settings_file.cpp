/*
 * Converts the 16-byte Settings.dat record to a SettingsRecord and back, turns colour values into
 * RGB, and decides which record to load at start and which to write at close. loadSettings reads
 * the head of the file and falls back to the designed record for anything short of a full record.
 * It also clamps the caret to the text. useDesignedColorsIfInvisible can then repair colours that
 * resolve to the same RGB. At close, settingsForSave merges the view's state into the held record,
 * and saveSettings writes its bytes through saveFile under the load's SavePolicy.
 */
#include "core/settings_file.h"

namespace kelvora {
namespace {

// Assembles four bytes from offset `at` as a little-endian value: bytes 01 02 03 04 give
// 0x04030201. The caller keeps at+3 within the 16-byte record.
std::uint32_t getU32(const std::array<std::uint8_t, SettingsRecord::kSize>& b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Inverse of getU32: byte at+i receives bits 8i..8i+7, so the low byte is written first.
void putU32(std::array<std::uint8_t, SettingsRecord::kSize>& b, size_t at, std::uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The classic desktop scheme, indexed by system colour number.
constexpr Rgb kClassicScheme[] = {
    {212, 208, 200},  //  0 scroll bar
    {58, 110, 165},   //  1 desktop
    {10, 36, 106},    //  2 active caption
    {128, 128, 128},  //  3 inactive caption
    {212, 208, 200},  //  4 menu
    {255, 255, 255},  //  5 window
    {0, 0, 0},        //  6 window frame
    {0, 0, 0},        //  7 menu text
    {0, 0, 0},        //  8 window text
    {255, 255, 255},  //  9 caption text
    {212, 208, 200},  // 10 active border
    {212, 208, 200},  // 11 inactive border
    {128, 128, 128},  // 12 application workspace
    {10, 36, 106},    // 13 highlight
    {255, 255, 255},  // 14 highlighted text
    {212, 208, 200},  // 15 button face
    {128, 128, 128},  // 16 button shadow
    {128, 128, 128},  // 17 grey text
    {0, 0, 0},        // 18 button text
    {212, 208, 200},  // 19 inactive caption text
    {255, 255, 255},  // 20 button highlight
    {64, 64, 64},     // 21 3D dark shadow
    {212, 208, 200},  // 22 3D light
    {0, 0, 0},        // 23 tooltip text
    {255, 255, 225},  // 24 tooltip background
    {181, 181, 181},  // 25 alternate button face
    {0, 0, 128},      // 26 hot-tracked item
    {166, 202, 240},  // 27 active caption gradient
    {192, 192, 192},  // 28 inactive caption gradient
    {10, 36, 106},    // 29 menu highlight
    {212, 208, 200},  // 30 menu bar
};

}  // namespace

// An index outside 0..30 gives the default Rgb, black, instead of reading past the table.
Rgb classicSystemColor(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kClassicScheme))) return {};
    return kClassicScheme[index];
}

// Only the low byte of a system value is taken as its index, so the palette and the table see
// 0..255 whatever bits lie between the flag and that byte.
Rgb colorToRgb(ColorValue value, const SystemPalette& palette) {
    if (isSystemColor(value)) {
        int index = systemColorIndex(value);
        // An empty palette, or one that answers nothing for this index, falls through to the
        // classic table.
        if (palette)
            if (std::optional<Rgb> c = palette(index)) return *c;
        return classicSystemColor(index);
    }
    // Explicit value 0x00C8D0D4 gives red 212, green 208, blue 200; the casts drop the high byte.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

// Only background and size are set. Every other field keeps its zero default: black text, panel
// off, zero filler and the caret at position 0.
SettingsRecord SettingsRecord::designed() {
    SettingsRecord r;
    r.backColor = kDesignedBackColor;
    r.textSize = kDesignedTextSize;
    return r;
}

// Offsets follow the layout in the header; the filler bytes go out exactly as held.
std::array<std::uint8_t, SettingsRecord::kSize> SettingsRecord::toBytes() const {
    std::array<std::uint8_t, kSize> b{};
    putU32(b, 0, backColor);
    b[4] = textSize;
    b[5] = parallelPanel;
    b[6] = filler[0];
    b[7] = filler[1];
    putU32(b, 8, textColor);
    putU32(b, 12, static_cast<std::uint32_t>(caretPosition));
    return b;
}

SettingsRecord SettingsRecord::fromBytes(const std::array<std::uint8_t, kSize>& b) {
    SettingsRecord r;
    r.backColor = getU32(b, 0);
    r.textSize = b[4];
    r.parallelPanel = b[5];
    r.filler = {b[6], b[7]};
    r.textColor = getU32(b, 8);
    // No range check here; loadSettings clamps the caret against the current text.
    r.caretPosition = static_cast<TextPosition>(getU32(b, 12));
    return r;
}

SettingsRecord settingsForSave(const SettingsRecord& held, ColorValue backColor, int textSize, bool parallelPanelOn,
                               TextPosition caret) {
    // Starting from the held record keeps textColor and the filler as they were read.
    SettingsRecord r = held;
    r.backColor = backColor;
    // Only the low 8 bits survive: a size of 300 is stored as 44.
    r.textSize = static_cast<std::uint8_t>(textSize & 0xFF);
    r.parallelPanel = parallelPanelOn ? 1 : 0;
    r.caretPosition = caret;
    return r;
}

SettingsLoad loadSettings(const std::filesystem::path& path, TextPosition textLength) {
    SettingsLoad load;
    // At most the record's 16 bytes are asked for; anything after them in the file plays no part.
    ReadResult file = readFileHead(path, SettingsRecord::kSize);
    switch (file.status) {
    // Absent and Unreadable both return the default SettingsLoad, whose record is the designed
    // one.
    case ReadResult::Status::Absent:
        load.source = SettingsLoad::Source::Absent;
        return load;
    case ReadResult::Status::Unreadable:
        load.source = SettingsLoad::Source::Unreadable;
        return load;
    case ReadResult::Status::Ok:
        break;
    }
    // A short file also keeps the designed record rather than decoding partial fields.
    if (file.bytes.size() < SettingsRecord::kSize) {
        load.source = SettingsLoad::Source::TooShort;
        return load;
    }
    std::array<std::uint8_t, SettingsRecord::kSize> bytes;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(file.bytes[i]);
    load.source = SettingsLoad::Source::File;
    load.record = SettingsRecord::fromBytes(bytes);
    // A stored caret of 5000 with textLength 4000 becomes 4000, and a negative one becomes 0;
    // either case sets caretClamped.
    TextPosition caret = clampToText(load.record.caretPosition, textLength);
    load.caretClamped = caret != load.record.caretPosition;
    load.record.caretPosition = caret;
    return load;
}

bool useDesignedColorsIfInvisible(SettingsRecord& record, const SystemPalette& palette) {
    // Colours are compared as resolved RGB, not as raw values. With the classic table, background
    // system colour 22 and text 0x00C8D0D4 both resolve to 212, 208, 200, so both are reset.
    if (colorToRgb(record.textColor, palette) != colorToRgb(record.backColor, palette)) return false;
    record.backColor = kDesignedBackColor;
    record.textColor = kDesignedTextColor;
    return true;
}

WriteResult saveSettings(const std::filesystem::path& path, const SettingsRecord& record) {
    // A local Replace policy is used, so whatever saveFile leaves in it is never seen by the
    // caller.
    SavePolicy replace = SavePolicy::Replace;
    return saveSettings(path, record, replace);
}

WriteResult saveSettings(const std::filesystem::path& path, const SettingsRecord& record, SavePolicy& policy) {
    auto bytes = record.toBytes();
    // The 16 bytes are viewed as chars for saveFile, and the policy is passed on by reference.
    return saveFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), policy);
}

}  // namespace kelvora
