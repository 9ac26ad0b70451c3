#include "app/content/rtf_reader.h"

#include <QByteArrayView>
#include <QColor>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLength>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cp1251.h"

namespace kelvora::content {
namespace {

// Groups nested deeper than this share the state of the deepest one kept.
constexpr int kMaxGroupDepth = 512;
// These bounds keep the tables and values finite for any input: colours past 1024 entries are
// dropped, no font entries are made past 4096, a control word is looked up by at most its first 32
// letters, and font names keep at most 64 bytes.
constexpr std::size_t kMaxColours = 1024;
constexpr std::size_t kMaxFonts = 4096;
constexpr std::size_t kMaxWordLength = 32;
constexpr int kMaxTwips = 31680;  // 22 inches
constexpr int kMaxUnicodeSkip = 64;
// The code page in force until \ansicpg or a font changes it; bytes in it are decoded through
// cp1251::toUnicode without any QStringDecoder.
constexpr int kDefaultCodePage = 1251;
constexpr std::size_t kMaxFontName = 64;

// Text writes into the document, Skip drops everything, and the two tables feed fonts_ and
// colours_ instead of the text.
enum class Destination : unsigned char { Text, Skip, FontTable, ColourTable };

// Character properties that make a run of text.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    signed char vertical = 0;  // 1 superscript, -1 subscript
    // Half-points: \fs24 becomes 12 points in format().
    int fontSize = 0;          // half-points; 0 = the document's default
    // -1 selects no colour: colour(-1) is empty, so format() sets no foreground or background.
    int colour = -1;           // index into the colour table
    int background = -1;
    signed char caps = 0;  // 1 all capitals, 2 small capitals
    bool hidden = false;   // \v: not shown
    bool deleted = false;  // a tracked deletion: not shown
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    // The value indexes kAlign in blockFormat().
    int alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0;  // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool operator==(const ParaState&) const = default;
};

// A copy is pushed at each '{' and restored at the matching '}', so everything held here ends with
// its group.
struct GroupState {
    CharState ch;
    ParaState para;
    Destination dest = Destination::Text;
    int font = -1;
    int uc = 1;  // fallback characters after \uN
    // It is set only by \* in a text group and cleared by the next control word, so only a
    // \footnote that follows \* directly can bring the group back to text.
    bool starred = false;  // \* has just turned this text group into an optional destination
};

enum class Word {
    // destinations
    FontTable, ColourTable, SkipDestination, Bin,
    // character formatting
    Bold, Italic, Underline, UnderlineNone, Strike, Super, Sub, NoSuperSub, FontSize, Colour, Background, Highlight,
    Font, Plain, Hidden, Deleted, Caps, SmallCaps,
    // paragraphs and breaks
    Par, Break, Line, SoftBreak, Tab, Cell, Pard, AlignLeft, AlignCentre, AlignRight, AlignJustify, LeftIndent, RightIndent,
    FirstIndent, SpaceBefore, SpaceAfter,
    // code pages and Unicode
    Unicode, UnicodeSkip, AnsiCodePage, Mac, Pc, Pca, DefaultFont, FontCharset, FontCodePage,
    // colour table
    Red, Green, Blue,
    // footnotes
    Footnote, FootnoteMark,
    // special characters
    Special,
};

// ch is read only for Word::Special, and is 0 for every other word.
struct WordInfo {
    Word word;
    char16_t ch = 0;  // for Special
};

// The table is built once, on the first call; its keys view string literals, which live for the
// whole run.
const std::unordered_map<std::string_view, WordInfo>& words() {
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        for (const char* name : {
                 "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
                 "footerl", "footerr", "footerf", "annotation", "atnid", "atnauthor", "atnref",
                 "atndate", "fldinst", "xe", "tc", "txe", "rxe", "themedata", "colorschememapping", "datastore",
                 "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator", "filetbl", "revtbl",
                 "pgdsctbl", "xmlnstbl", "mmathPr", "author", "operator", "title", "subject", "keywords", "comment",
                 "doccomm", "company", "category", "manager", "hlinkbase", "buptim", "creatim", "printim", "revtim",
                 "nonshppict", "objdata", "shpinst", "pntxta", "pntxtb", "template", "userprops", "docvar",
                 "bkmkstart", "bkmkend", "private", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
                 "protusertbl", "blipuid", "picprop", "nonesttables", "objclass", "objname", "objalias",
                 "objsect", "objitem", "objtopic", "objtime"}) {
            // Each of these words turns its group into a skipped destination, so nothing inside
            // that group reaches the document.
            t.emplace(name, WordInfo{Word::SkipDestination});
        }
        for (const char* name : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                                 "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave",
                                 "ulw", "ulwave"}) {
            // Every underline style is read as a plain underline.
            t.emplace(name, WordInfo{Word::Underline});
        }
        const std::pair<const char*, Word> plain[] = {
            {"fonttbl", Word::FontTable}, {"colortbl", Word::ColourTable}, {"bin", Word::Bin},
            {"b", Word::Bold}, {"i", Word::Italic}, {"ulnone", Word::UnderlineNone}, {"strike", Word::Strike},
            {"striked", Word::Strike}, {"super", Word::Super}, {"sub", Word::Sub},
            {"nosupersub", Word::NoSuperSub}, {"fs", Word::FontSize}, {"cf", Word::Colour},
            {"cb", Word::Background}, {"highlight", Word::Highlight}, {"f", Word::Font}, {"plain", Word::Plain},
            {"v", Word::Hidden}, {"deleted", Word::Deleted}, {"caps", Word::Caps}, {"scaps", Word::SmallCaps},
            {"par", Word::Par}, {"page", Word::Break}, {"sect", Word::Break}, {"row", Word::Break},
            {"nestrow", Word::Break}, {"column", Word::Break}, {"line", Word::Line},
            {"softline", Word::SoftBreak}, {"softcol", Word::SoftBreak}, {"softpage", Word::SoftBreak},
            {"tab", Word::Tab}, {"cell", Word::Cell},
            {"nestcell", Word::Cell}, {"pard", Word::Pard}, {"ql", Word::AlignLeft}, {"qc", Word::AlignCentre},
            {"qr", Word::AlignRight}, {"qj", Word::AlignJustify}, {"qd", Word::AlignJustify},
            {"li", Word::LeftIndent}, {"lin", Word::LeftIndent}, {"ri", Word::RightIndent},
            {"rin", Word::RightIndent}, {"fi", Word::FirstIndent}, {"sb", Word::SpaceBefore},
            {"sa", Word::SpaceAfter}, {"u", Word::Unicode}, {"uc", Word::UnicodeSkip},
            {"ansicpg", Word::AnsiCodePage}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
            {"deff", Word::DefaultFont}, {"fcharset", Word::FontCharset}, {"cpg", Word::FontCodePage},
            {"red", Word::Red}, {"green", Word::Green}, {"blue", Word::Blue},
            {"footnote", Word::Footnote}, {"chftn", Word::FootnoteMark},
        };
        // These words carry no data beyond their Word.
        for (const auto& [name, word] : plain) t.emplace(name, WordInfo{word});
        const std::pair<const char*, char16_t> specials[] = {
            {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002}, {"qmspace", 0x2005},
        };
        // Special words carry the single character that they insert into the text.
        for (const auto& [name, ch] : specials) t.emplace(name, WordInfo{Word::Special, ch});
        return t;
    }();
    return table;
}

// The code page of a font's character set; 0 means the document's code page.
int charsetCodePage(int charset) {
    // A result of 0, stored in a font entry, makes codePage() fall back to the document's code
    // page.
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 89: return 10007;  // Mac Cyrillic
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;  // default, symbol and unknown character sets
    }
}

// Fonts that draw their own pictures at the byte values instead of letters.
enum class SymbolFont : unsigned char { None, Symbol, Wingdings };

// The Unicode characters of the bytes 0x20..0xFF in the Symbol font; 0 where
// the font has no character.
constexpr char32_t kSymbolFont[224] = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
    0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C,
    0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B,
    0x007C, 0x007D, 0x223C, 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
    0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286,
    0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
    0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
    0x23A9, 0x23AA, 0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6,
    0x23AB, 0x23AC, 0x23AD, 0,
};

// The same for the Wingdings font.
constexpr char32_t kWingdingsFont[224] = {
    // 0x20
    0x0020, 0x1F589, 0x2702, 0x2701, 0x1F453, 0x1F56D, 0x1F56E, 0x1F56F, 0x1F57F, 0x2706, 0x1F582, 0x1F583, 0x1F4EA,
    0x1F4EB, 0x1F4EC, 0x1F4ED, 0x1F4C1, 0x1F4C2, 0x1F4C4, 0x1F5CF, 0x1F5D0, 0x1F5C4, 0x231B, 0x1F5AE, 0x1F5B0,
    0x1F5B2, 0x1F5B3, 0x1F5B4, 0x1F5AB, 0x1F5AC, 0x2707, 0x270D,
    // 0x40
    0x1F58E, 0x270C, 0x1F44C, 0x1F44D, 0x1F44E, 0x261C, 0x261E, 0x261D, 0x261F, 0x1F590, 0x263A, 0x1F610, 0x2639,
    0x1F4A3, 0x2620, 0x1F3F3, 0x1F3F1, 0x2708, 0x263C, 0x1F4A7, 0x2744, 0x1F546, 0x271E, 0x1F548, 0x2720, 0x2721,
    0x262A, 0x262F, 0x0950, 0x2638, 0x2648, 0x2649,
    // 0x60
    0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651, 0x2652, 0x2653, 0x1F670, 0x1F675, 0x25CF,
    0x1F53E, 0x25A0, 0x25A1, 0x1F790, 0x2751, 0x2752, 0x2B27, 0x29EB, 0x25C6, 0x2756, 0x2B25, 0x2327, 0x2BB9,
    0x2318, 0x1F3F5, 0x1F3F6, 0x1F676, 0x1F677, 0,
    // 0x80
    0x24EA, 0x2460, 0x2461, 0x2462, 0x2463, 0x2464, 0x2465, 0x2466, 0x2467, 0x2468, 0x2469, 0x24FF, 0x2776, 0x2777,
    0x2778, 0x2779, 0x277A, 0x277B, 0x277C, 0x277D, 0x277E, 0x277F, 0x1F662, 0x1F660, 0x1F661, 0x1F663, 0x1F65E,
    0x1F65C, 0x1F65D, 0x1F65F, 0x00B7, 0x2022,
    // 0xA0
    0x25AA, 0x26AA, 0x1F786, 0x1F788, 0x25C9, 0x25CE, 0x1F53F, 0x25AA, 0x25FB, 0x1F7C2, 0x2726, 0x2605, 0x2736,
    0x2734, 0x2739, 0x2735, 0x2BD0, 0x2316, 0x27E1, 0x2311, 0x2BD1, 0x272A, 0x2730, 0x1F550, 0x1F551, 0x1F552,
    0x1F553, 0x1F554, 0x1F555, 0x1F556, 0x1F557, 0x1F558,
    // 0xC0
    0x1F559, 0x1F55A, 0x1F55B, 0x2BB0, 0x2BB1, 0x2BB2, 0x2BB3, 0x2BB4, 0x2BB5, 0x2BB6, 0x2BB7, 0x1F66A, 0x1F66B,
    0x1F655, 0x1F654, 0x1F657, 0x1F656, 0x1F650, 0x1F651, 0x1F652, 0x1F653, 0x232B, 0x2326, 0x2B98, 0x2B9A, 0x2B99,
    0x2B9B, 0x2B88, 0x2B8A, 0x2B89, 0x2B8B, 0x1F868,
    // 0xE0
    0x1F86A, 0x1F869, 0x1F86B, 0x1F86C, 0x1F86D, 0x1F86F, 0x1F86E, 0x1F878, 0x1F87A, 0x1F879, 0x1F87B, 0x1F87C,
    0x1F87D, 0x1F87F, 0x1F87E, 0x21E6, 0x21E8, 0x21E7, 0x21E9, 0x2B04, 0x21F3, 0x2B00, 0x2B01, 0x2B03, 0x2B02,
    0x1F8AC, 0x1F8AD, 0x1F5F6, 0x2714, 0x1F5F7, 0x1F5F9, 0,
};

// The symbol font of a font table entry, by its name.
SymbolFont symbolFontNamed(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // The whole trimmed name must match, ignoring ASCII case: "SYMBOL" gives Symbol, but "Symbol
    // MT" gives None.
    const auto is = [name](std::string_view other) {
        return std::equal(name.begin(), name.end(), other.begin(), other.end(),
                          [](char a, char b) { return (a | 0x20) == (b | 0x20); });
    };
    if (is("symbol")) return SymbolFont::Symbol;
    if (is("wingdings")) return SymbolFont::Wingdings;
    return SymbolFont::None;
}

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// -1 marks a byte that is not a hex digit; symbol() then stops reading the \' value.
int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Used once per document: run() reads from `start` to the end of the outer group, or to the end of
// the input, writing through a cursor that starts at the document's beginning.
class RtfParser {
public:
    RtfParser(std::string_view in, std::size_t start, QTextDocument& document)
        : in_(in), pos_(start), cursor_(&document) {}

    void run() {
        // A single edit block covers the whole read, and finish() closes it on both ways out of
        // run().
        cursor_.beginEditBlock();
        while (pos_ < in_.size()) {
            const auto c = static_cast<unsigned char>(in_[pos_++]);
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                // Bytes after the outer group's closing brace are never read.
                if (closeGroup()) {
                    finish();
                    return;
                }
                break;
            case '\\':
                control();
                break;
            // Raw line breaks in RTF are not text; a break escaped with a backslash is handled in
            // symbol().
            case '\r':
            case '\n':
                break;
            default:
                textByte(c);
                break;
            }
        }
        // Input that ends before its outer group closes is still finished, and its footnotes are
        // still appended.
        finish();
    }

private:
    // ---- groups ----

    void openGroup() {
        // Waiting bytes are decoded and put now, while cur_ still holds the hidden and character
        // state they were read under.
        flushBytes();
        skipChars_ = 0;
        // Groups past the depth limit only count up overflow_, so that their closing braces are
        // matched without popping anything.
        if (static_cast<int>(stack_.size()) >= kMaxGroupDepth) {
            ++overflow_;
            return;
        }
        // Clearing starred before the copy is pushed makes both the saved state and the new group
        // start unstarred; the new group inherits its destination.
        cur_.starred = false;
        stack_.push_back(cur_);
    }

    // True when the outer group has closed.
    bool closeGroup() {
        flushBytes();
        skipChars_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return false;
        }
        // The outer group ends the document, read with the state inside it.
        if (stack_.size() <= 1) return true;
        // The footnote ends as its own group closes: in "{\rtf1 a{\footnote b}}" the stack holds 2
        // at \footnote and 2 again at the inner '}'.
        if (footnoteDepth_ == stack_.size()) endFootnote();
        // Each font entry sits in its own group inside the table, so closing it stops later bytes
        // from adding to that entry's name.
        if (cur_.dest == Destination::FontTable) tableFont_ = -1;
        cur_ = stack_.back();
        stack_.pop_back();
        // The restored state may differ in its character properties or its font, so the next
        // character compares states and the code page is worked out again.
        charDirty_ = true;
        codePageDirty_ = true;
        return false;
    }

    // ---- control words and symbols ----

    void control() {
        // A backslash that is the last byte of the input is dropped.
        if (pos_ >= in_.size()) return;
        const auto c = static_cast<unsigned char>(in_[pos_]);
        if (!isLetter(c)) {
            ++pos_;
            symbol(c);
            return;
        }
        const std::size_t nameStart = pos_;
        while (pos_ < in_.size() && isLetter(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        // Unknown words of any length are consumed whole, even though only their first 32 letters
        // are looked up.
        const std::string_view name = in_.substr(nameStart, std::min(pos_ - nameStart, kMaxWordLength));
        bool hasParam = false;
        bool negative = false;
        std::int64_t value = 0;
        // A minus sign counts only before a digit; otherwise it stays in the input and is read as
        // text.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParam = true;
            // Digits stop adding once the value passes 1e11, so a long run of digits cannot
            // overflow; the clamp below then limits the result to the int range.
            if (value < 100000000000LL) value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        // One space after a word belongs to the word and is consumed; any further spaces are text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        value = std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
        word(name, hasParam, static_cast<int>(value));
    }

    void symbol(unsigned char c) {
        if (c == '\'') {
            // \' takes up to two hex digits: "\'e9" gives 0xE9, "\'9x" gives 9 and leaves the x as
            // text, and "\'x" gives nothing.
            int byte = -1;
            if (pos_ < in_.size()) {
                const int hi = hexValue(static_cast<unsigned char>(in_[pos_]));
                if (hi >= 0) {
                    ++pos_;
                    byte = hi;
                    if (pos_ < in_.size()) {
                        const int lo = hexValue(static_cast<unsigned char>(in_[pos_]));
                        if (lo >= 0) {
                            ++pos_;
                            byte = hi * 16 + lo;
                        }
                    }
                }
            }
            if (byte < 0) return;
            if (skipChars_ > 0) {
                --skipChars_;
                return;
            }
            if (cur_.dest != Destination::Text) return;
            // Control bytes other than a tab never reach the text.
            if (byte == '\t') {
                appendChar(u'\t');
            } else if (byte >= 0x20) {
                appendByte(static_cast<unsigned char>(byte));
            }
            return;
        }
        // Escaped braces and backslashes go through textByte, so they count as fallback characters
        // and can be part of font names.
        if (c == '\\' || c == '{' || c == '}') {
            textByte(c);
            return;
        }
        flushBytes();
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        switch (c) {
        case '*':
            // Remembers whether this group was text before \* made it skipped, for
            // startFootnote().
            cur_.starred = cur_.dest == Destination::Text;
            cur_.dest = Destination::Skip;
            break;
        case '~':
            appendText(0x00A0);
            break;
        case '_':
            appendText(0x2011);
            break;
        case '\r':
        case '\n':
            if (cur_.dest == Destination::Text) endParagraph();
            break;
        default:  // \- optional hyphen, \| \: and the unknown ones
            break;
        }
    }

    void word(std::string_view name, bool hasParam, int param) {
        flushBytes();
        const auto& table = words();
        const auto it = table.find(name);
        // \binN skips N raw bytes before anything else, even inside fallbacks and skipped groups,
        // because those bytes may hold braces or backslashes; a count larger than the rest of the
        // input stops at its end.
        if (it != table.end() && it->second.word == Word::Bin) {
            // Binary data: skipped wherever it stands.
            if (hasParam && param > 0) {
                pos_ += std::min<std::size_t>(static_cast<std::size_t>(param), in_.size() - pos_);
            }
            return;
        }
        // A whole control word counts as one fallback character.
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (it == table.end()) {
            cur_.starred = false;
            return;
        }
        // \b and \b2 switch on, and \b0 switches off.
        const bool on = !hasParam || param != 0;
        CharState& ch = cur_.ch;
        ParaState& para = cur_.para;
        switch (it->second.word) {
        case Word::FontTable:
            cur_.dest = Destination::FontTable;
            break;
        case Word::ColourTable:
            cur_.dest = Destination::ColourTable;
            // A new colour table replaces the old one, and the cached format is rebuilt, because
            // it holds resolved colours.
            colours_.clear();
            resetColour();
            formatValid_ = false;
            break;
        case Word::SkipDestination:
            cur_.dest = Destination::Skip;
            break;
        case Word::Bin:
            break;
        case Word::Bold:
            setChar(ch.bold, on);
            break;
        case Word::Italic:
            setChar(ch.italic, on);
            break;
        case Word::Underline:
            setChar(ch.underline, on);
            break;
        case Word::UnderlineNone:
            setChar(ch.underline, false);
            break;
        case Word::Strike:
            setChar(ch.strike, on);
            break;
        case Word::Super:
            ch.vertical = 1;
            charDirty_ = true;
            break;
        case Word::Sub:
            ch.vertical = -1;
            charDirty_ = true;
            break;
        case Word::NoSuperSub:
            ch.vertical = 0;
            charDirty_ = true;
            break;
        case Word::FontSize:
            // \fs with no number means 24 half-points (12 points); the clamp keeps sizes from 1 to
            // 400 points.
            ch.fontSize = hasParam ? std::clamp(param, 2, 800) : 24;
            charDirty_ = true;
            break;
        case Word::Colour:
            ch.colour = hasParam ? param : 0;
            charDirty_ = true;
            break;
        case Word::Background:
        case Word::Highlight:
            ch.background = hasParam ? param : 0;
            charDirty_ = true;
            break;
        case Word::Font:
            // \f with no number changes nothing.
            if (!hasParam) break;
            // Inside the font table, \fN starts defining font N; elsewhere it selects font N for
            // the text.
            if (cur_.dest == Destination::FontTable) {
                tableFont_ = param;
            } else {
                cur_.font = param;
                codePageDirty_ = true;
            }
            break;
        case Word::Hidden:
            setChar(ch.hidden, on);
            break;
        case Word::Deleted:
            setChar(ch.deleted, on);
            break;
        case Word::Caps:
        case Word::SmallCaps:
            ch.caps = on ? (it->second.word == Word::Caps ? 1 : 2) : 0;
            charDirty_ = true;
            break;
        case Word::Plain:
            // \plain resets the character properties and returns to the \deff font, but leaves the
            // paragraph properties alone.
            ch = CharState{};
            cur_.font = defaultFont_;
            charDirty_ = true;
            codePageDirty_ = true;
            break;
        case Word::Par:
            // A hidden paragraph mark joins its paragraph to the next one.
            if (cur_.dest == Destination::Text && !isHidden()) endParagraph();
            break;
        case Word::Break:
            if (cur_.dest == Destination::Text) endParagraph();
            break;
        case Word::Line:
            appendText(QChar::LineSeparator);
            break;
        case Word::SoftBreak:
            // A break the writer's own layout made: the words on either side stay apart.
            appendText(u' ');
            break;
        case Word::Tab:
        case Word::Cell:
            appendText(u'\t');
            break;
        case Word::Pard:
            // \pard resets only the paragraph properties, which are applied when the paragraph
            // ends.
            para = ParaState{};
            break;
        case Word::AlignLeft:
            para.alignment = 0;
            break;
        case Word::AlignCentre:
            para.alignment = 1;
            break;
        case Word::AlignRight:
            para.alignment = 2;
            break;
        case Word::AlignJustify:
            para.alignment = 3;
            break;
        case Word::LeftIndent:
            // Negative left and right indents are kept here but drawn as 0 by blockFormat(); a
            // negative first indent makes a hanging line.
            para.leftIndent = std::clamp(param, -kMaxTwips, kMaxTwips);
            break;
        case Word::RightIndent:
            para.rightIndent = std::clamp(param, -kMaxTwips, kMaxTwips);
            break;
        case Word::FirstIndent:
            para.firstIndent = std::clamp(param, -kMaxTwips, kMaxTwips);
            break;
        case Word::SpaceBefore:
            para.spaceBefore = std::clamp(param, 0, kMaxTwips);
            break;
        case Word::SpaceAfter:
            para.spaceAfter = std::clamp(param, 0, kMaxTwips);
            break;
        case Word::Unicode:
            if (!hasParam) break;
            if (cur_.dest == Destination::Text) unicode(param);
            skipChars_ = cur_.uc;
            break;
        case Word::UnicodeSkip:
            if (hasParam) cur_.uc = std::clamp(param, 0, kMaxUnicodeSkip);
            break;
        case Word::AnsiCodePage:
            // A zero or negative \ansicpg is ignored.
            if (hasParam && param > 0) {
                ansiCodePage_ = param;
                codePageDirty_ = true;
            }
            break;
        case Word::Mac:
            ansiCodePage_ = 10000;
            codePageDirty_ = true;
            break;
        case Word::Pc:
            ansiCodePage_ = 437;
            codePageDirty_ = true;
            break;
        case Word::Pca:
            ansiCodePage_ = 850;
            codePageDirty_ = true;
            break;
        case Word::DefaultFont:
            if (hasParam) {
                // \deff both sets the font that \plain returns to and selects it now.
                defaultFont_ = param;
                cur_.font = param;
                codePageDirty_ = true;
            }
            break;
        case Word::FontCharset:
            // A character set with no known code page stores 0, so the font falls back to the
            // document's code page.
            if (hasParam) setFontCodePage(charsetCodePage(param));
            break;
        case Word::FontCodePage:
            if (hasParam && param > 0) setFontCodePage(param);
            break;
        case Word::Red:
            // Colour parts count only inside the colour table and are ignored anywhere else.
            colourPart(red_, hasParam, param);
            break;
        case Word::Green:
            colourPart(green_, hasParam, param);
            break;
        case Word::Blue:
            colourPart(blue_, hasParam, param);
            break;
        case Word::Footnote:
            startFootnote();
            break;
        case Word::FootnoteMark:
            // The automatic number: the next footnote's in the text, its own inside a footnote.
            if (cur_.dest == Destination::Text) {
                // After two footnotes, \chftn in the text writes 3; inside the third footnote the
                // count is already 3, so it writes 3 there too.
                for (const QChar c : QString::number(footnoteCount_ + (footnoteDepth_ > 0 ? 0 : 1)))
                    appendChar(c.unicode());
            }
            break;
        case Word::Special:
            appendText(it->second.ch);
            break;
        }
        // Every word that gets this far clears starred; \bin, fallback skipping and unknown words
        // return earlier.
        cur_.starred = false;
    }

    // \uN: negative values are the UTF-16 units above 0x7FFF; values above
    // 0xFFFF are whole characters; the private-use range a symbol font's
    // characters are written in maps through that font.
    void unicode(int value) {
        if (value < 0) value += 65536;
        if (value < 0 || value > 0x10FFFF) return;
        // Called for its side effect of refreshing symbolFont_ for the current font.
        codePage();
        // 0xF020..0xF0FF map to the bytes 0x20..0xFF of the symbol font's table.
        if (symbolFont_ != SymbolFont::None && value >= 0xF020 && value <= 0xF0FF) {
            appendSymbol(static_cast<unsigned char>(value - 0xF000));
        } else if (value == u'\t' || value >= 0x20) {
            appendCodePoint(static_cast<char32_t>(value));
        }
    }

    bool isHidden() const { return cur_.ch.hidden || cur_.ch.deleted; }

    // ---- footnotes ----

    // The footnotes are gathered in a document of their own, and follow the
    // text at its end under a short rule, each with its reference mark.
    void startFootnote() {
        // Only one footnote is read at a time; \footnote is accepted in text, or in a group that
        // \* has just turned into a skipped one, and is ignored anywhere else.
        if (footnoteDepth_ > 0 || (cur_.dest != Destination::Text && !cur_.starred)) return;
        // Undoes the skip that \* set, so the footnote's text is read.
        cur_.dest = Destination::Text;
        // Text read so far goes to the main document before the cursors trade places.
        flushRun();
        if (!footnotes_) {
            footnotes_ = std::make_unique<QTextDocument>();
            otherCursor_ = QTextCursor(footnotes_.get());
        } else {
            // Each footnote after the first starts its own paragraph in the footnote document.
            otherCursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        std::swap(cursor_, otherCursor_);
        // The stack depth marks the group whose closing brace ends the footnote (see closeGroup).
        footnoteDepth_ = stack_.size();
        ++footnoteCount_;
        // Forces the next character to compare its state, so the footnote's first run gets its own
        // format.
        charDirty_ = true;
    }

    void endFootnote() {
        flushBytes();
        flushRun();
        // The footnote's last paragraph gets its paragraph format before the cursor goes back to
        // the text.
        applyBlockFormat();
        std::swap(cursor_, otherCursor_);
        footnoteDepth_ = 0;
        charDirty_ = true;
    }

    void appendFootnotes() {
        if (!footnotes_) return;
        QTextBlockFormat rule;
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                         QTextLength(QTextLength::PercentageLength, 30));
        cursor_.insertBlock(rule, QTextCharFormat());
        cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
        // The footnote document goes in as one fragment, after an empty paragraph below the rule.
        cursor_.insertFragment(QTextDocumentFragment(footnotes_.get()));
    }

    void setChar(bool& field, bool value) {
        field = value;
        charDirty_ = true;
    }

    // ---- font and colour tables ----

    struct FontEntry {
        int codePage = 0;  // 0: the document's
        std::string name;
        bool nameDone = false;
    };

    FontEntry* tableEntry() {
        if (cur_.dest != Destination::FontTable || tableFont_ < 0) return nullptr;
        // Once 4096 fonts exist no new numbers are added, but the existing entries can still be
        // changed.
        if (fonts_.size() >= kMaxFonts && !fonts_.contains(tableFont_)) return nullptr;
        // operator[] makes the entry on the first byte or word that refers to it.
        return &fonts_[tableFont_];
    }

    void setFontCodePage(int codePage) {
        if (FontEntry* font = tableEntry()) {
            font->codePage = codePage;
            codePageDirty_ = true;
        }
    }

    void fontNameByte(unsigned char c) {
        FontEntry* font = tableEntry();
        if (!font || font->nameDone) return;
        // The ';' ends the name, and later bytes of the entry are ignored; the code page is marked
        // stale because the name decides whether the font is a symbol font.
        if (c == ';') {
            font->nameDone = true;
            codePageDirty_ = true;
        } else if (font->name.size() < kMaxFontName) {
            font->name.push_back(static_cast<char>(c));
        }
    }

    void colourPart(int& part, bool hasParam, int param) {
        if (cur_.dest != Destination::ColourTable) return;
        // \red255 gives 255, \red300 gives 255, and \red alone gives 0.
        part = hasParam ? std::clamp(param, 0, 255) : 0;
        colourSet_ = true;
    }

    void resetColour() {
        red_ = green_ = blue_ = 0;
        colourSet_ = false;
    }

    void endColour() {
        if (colours_.size() < kMaxColours) {
            // An entry with no parts is empty, meaning no colour:
            // "{\colortbl;\red255\green0\blue0;}" gives [empty, red], so \cf1 is red and \cf0 sets
            // no foreground.
            colours_.push_back(colourSet_ ? std::optional<QColor>(QColor(red_, green_, blue_)) : std::nullopt);
        }
        resetColour();
        // A cached format may refer to an index whose colour has just arrived, so it is rebuilt.
        formatValid_ = false;
    }

    std::optional<QColor> colour(int index) const {
        // Indexes outside the table, including -1, give no colour.
        if (index < 0 || static_cast<std::size_t>(index) >= colours_.size()) return std::nullopt;
        return colours_[static_cast<std::size_t>(index)];
    }

    // ---- text ----

    void textByte(unsigned char c) {
        // A literal byte counts as one fallback character.
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (cur_.dest == Destination::Text) {
            if (c == '\t') {
                appendChar(u'\t');
            } else if (c >= 0x20) {
                appendByte(c);
            }
        } else if (cur_.dest == Destination::ColourTable && c == ';') {
            endColour();
        } else if (cur_.dest == Destination::FontTable) {
            fontNameByte(c);
        }
    }

    // A character from a control word: only in the text, and only once the \u fallback is done.
    void appendText(char16_t ch) {
        if (cur_.dest == Destination::Text) appendChar(ch);
    }

    int codePage() {
        // Worked out lazily, only after a font, table or \ansicpg change: the document's page,
        // overridden by the current font's non-zero page, with the symbol font decided by that
        // font's name.
        if (codePageDirty_) {
            codePage_ = ansiCodePage_;
            symbolFont_ = SymbolFont::None;
            if (cur_.font >= 0) {
                const auto it = fonts_.find(cur_.font);
                if (it != fonts_.end()) {
                    if (it->second.codePage != 0) codePage_ = it->second.codePage;
                    symbolFont_ = symbolFontNamed(it->second.name);
                }
            }
            codePageDirty_ = false;
        }
        return codePage_;
    }

    void appendSymbol(unsigned char c) {
        const char32_t* table = symbolFont_ == SymbolFont::Symbol ? kSymbolFont : kWingdingsFont;
        if (c < 0x20) return;
        // The table starts at 0x20, so byte 0x20 is index 0 and 0xFF is index 223; entries of 0
        // become U+FFFD.
        const char32_t u = table[c - 0x20];
        appendCodePoint(u != 0 ? u : char32_t{0xFFFD});
    }

    void appendCodePoint(char32_t u) {
        // A character above 0xFFFF is written as two UTF-16 units, which put() marks for the
        // surrogate check.
        if (u > 0xFFFF) {
            appendChar(QChar::highSurrogate(u));
            appendChar(QChar::lowSurrogate(u));
        } else {
            appendChar(static_cast<char16_t>(u));
        }
    }

    void appendByte(unsigned char c) {
        const int cp = codePage();
        // Symbol font bytes bypass code page decoding and go through the font's own table.
        if (symbolFont_ != SymbolFont::None) {
            appendSymbol(c);
            return;
        }
        // Bytes in the same code page gather so that multibyte sequences decode together: in code
        // page 936, "\'b0\'a1" is decoded as one pair; a change of code page decodes what has
        // gathered first.
        if (!pendingBytes_.empty()) {
            if (cp == pendingCodePage_) {
                pendingBytes_.push_back(static_cast<char>(c));
                return;
            }
            flushBytes();
        }
        // ASCII is put directly, and Windows-1251 goes through its own table; only other pages
        // wait for a decoder.
        if (c < 0x80) {
            appendChar(c);
        } else if (cp == kDefaultCodePage) {
            appendChar(static_cast<char16_t>(cp1251::toUnicode(c)));
        } else {
            pendingBytes_.push_back(static_cast<char>(c));
            pendingCodePage_ = cp;
        }
    }

    // One decoder per code page is cached, invalid ones included, so that an unknown page is
    // looked up only once; nullptr means this system cannot decode that page.
    QStringDecoder* decoder(int cp) {
        auto it = decoders_.find(cp);
        if (it == decoders_.end()) {
            QStringDecoder d;
            // 65001 is decoded as UTF-8.
            if (cp == 65001) {
                d = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            } else {
                const std::string n = std::to_string(cp);
                // The names are tried in order, and the first valid one wins: 1253 tries
                // "windows-1253", "cp1253" and "ibm-1253", while 10000 tries "macintosh" first.
                const std::string names[] = {cp == 10000 ? "macintosh" : "windows-" + n,
                                             cp == 10007 ? "x-mac-cyrillic" : "cp" + n, "ibm-" + n};
                for (const auto& name : names) {
                    d = QStringDecoder(name.c_str(), QStringDecoder::Flag::Stateless);
                    if (d.isValid()) break;
                }
            }
            it = decoders_.emplace(cp, std::move(d)).first;
        }
        return it->second.isValid() ? &it->second : nullptr;
    }

    // Decodes the bytes gathered in a code page other than Windows-1251; a code
    // page this system cannot decode is read as Windows-1251.
    void flushBytes() {
        if (pendingBytes_.empty()) return;
        if (QStringDecoder* d = decoder(pendingCodePage_)) {
            const QString s = d->decode(QByteArrayView(pendingBytes_.data(), qsizetype(pendingBytes_.size())));
            // Resetting after each batch keeps an incomplete sequence at the end of one batch from
            // joining the next.
            d->resetState();
            pendingBytes_.clear();
            for (const QChar ch : s) {
                // As with single bytes, control characters other than a tab are dropped.
                if (ch.unicode() >= 0x20 || ch.unicode() == u'\t') put(ch.unicode());
            }
        } else {
            for (const char b : pendingBytes_) put(static_cast<char16_t>(cp1251::toUnicode(b)));
            pendingBytes_.clear();
        }
    }

    // Every character goes after the bytes still waiting to be decoded.
    void appendChar(char16_t ch) {
        flushBytes();
        put(ch);
    }

    void put(char16_t ch) {
        // Hidden and deleted text is dropped only here, so its bytes and fallbacks are still
        // consumed as usual.
        if (isHidden()) return;
        // The states are compared only after a change, and a run breaks only when they really
        // differ: "\b0\b" in the middle of a word keeps a single run.
        if (charDirty_) {
            if (!(cur_.ch == runState_)) {
                flushRun();
                runState_ = cur_.ch;
            }
            charDirty_ = false;
        }
        if (QChar::isSurrogate(ch)) runHasSurrogates_ = true;
        run_.append(QChar(ch));
    }

    void flushRun() {
        // An empty run inserts nothing, so back-to-back state changes make no empty fragments.
        if (run_.isEmpty()) return;
        if (runHasSurrogates_) {
            // A surrogate without its partner would be a broken character: show a replacement instead.
            for (qsizetype i = 0; i < run_.size(); ++i) {
                const QChar c = run_[i];
                if (c.isHighSurrogate() && i + 1 < run_.size() && run_[i + 1].isLowSurrogate()) {
                    ++i;
                } else if (c.isSurrogate()) {
                    run_[i] = QChar::ReplacementCharacter;
                }
            }
            runHasSurrogates_ = false;
        }
        // The run is inserted with the state it was gathered under, not the current one.
        cursor_.insertText(run_, format(runState_));
        run_.truncate(0);
    }

    const QTextCharFormat& format(const CharState& s) {
        // One format is cached and reused while the state is unchanged and no colour table entry
        // has been added since.
        if (formatValid_ && s == formatState_) return format_;
        QTextCharFormat f;
        if (s.bold) f.setFontWeight(QFont::Bold);
        if (s.italic) f.setFontItalic(true);
        if (s.underline) f.setFontUnderline(true);
        if (s.strike) f.setFontStrikeOut(true);
        if (s.vertical > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (s.vertical < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // e.g. 24 half-points gives 12.0 points; 0 keeps the document's size.
        if (s.fontSize > 0) f.setFontPointSize(s.fontSize / 2.0);
        if (s.caps != 0) f.setFontCapitalization(s.caps == 1 ? QFont::AllUppercase : QFont::SmallCaps);
        if (const auto c = colour(s.colour)) f.setForeground(*c);
        if (const auto c = colour(s.background)) f.setBackground(*c);
        format_ = f;
        formatState_ = s;
        formatValid_ = true;
        return format_;
    }

    static QTextBlockFormat blockFormat(const ParaState& p) {
        QTextBlockFormat f;
        static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                   Qt::AlignJustify};
        // Alignment 0 keeps the document's default, and 1..3 select from kAlign.
        if (p.alignment != 0) f.setAlignment(kAlign[p.alignment]);
        // Twips to pixels at 96 dots per inch.
        if (p.leftIndent != 0) f.setLeftMargin(std::max(0, p.leftIndent) / 15.0);
        if (p.rightIndent != 0) f.setRightMargin(std::max(0, p.rightIndent) / 15.0);
        if (p.firstIndent != 0) f.setTextIndent(p.firstIndent / 15.0);
        if (p.spaceBefore != 0) f.setTopMargin(p.spaceBefore / 15.0);
        if (p.spaceAfter != 0) f.setBottomMargin(p.spaceAfter / 15.0);
        return f;
    }

    void applyBlockFormat() {
        // A paragraph with all default properties keeps the block format it already has.
        if (!(cur_.para == ParaState{})) cursor_.setBlockFormat(blockFormat(cur_.para));
    }

    void endParagraph() {
        flushBytes();
        flushRun();
        applyBlockFormat();
        // The new block starts with default paragraph formatting, but with the current character
        // format, so an empty paragraph still takes the current font size.
        cursor_.insertBlock(QTextBlockFormat(), format(cur_.ch));
    }

    // Any open footnote is closed first, so that the footnotes are appended to the main document.
    void finish() {
        flushBytes();
        flushRun();
        applyBlockFormat();
        if (footnoteDepth_ > 0) {
            std::swap(cursor_, otherCursor_);
            footnoteDepth_ = 0;
        }
        appendFootnotes();
        cursor_.endEditBlock();
    }

    std::string_view in_;
    std::size_t pos_;
    QTextCursor cursor_;

    GroupState cur_;
    std::vector<GroupState> stack_;
    // The count of braces opened beyond kMaxGroupDepth that have not been closed yet.
    int overflow_ = 0;
    int skipChars_ = 0;

    int ansiCodePage_ = kDefaultCodePage;
    int defaultFont_ = -1;
    int codePage_ = kDefaultCodePage;
    // Starts stale, so the first decoded byte works out the code page and the symbol font.
    bool codePageDirty_ = true;
    std::map<int, FontEntry> fonts_;
    // The font number being defined inside the font table; -1 outside an entry.
    int tableFont_ = -1;
    SymbolFont symbolFont_ = SymbolFont::None;

    // While a footnote is read, cursor_ writes into footnotes_ and otherCursor_ keeps the text's place.
    std::unique_ptr<QTextDocument> footnotes_;
    QTextCursor otherCursor_;
    std::size_t footnoteDepth_ = 0;  // the stack depth of the footnote's group; 0 outside footnotes
    int footnoteCount_ = 0;

    std::vector<std::optional<QColor>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;

    QString run_;
    CharState runState_;
    // Starts false because runState_ and cur_.ch are both default, so the first text joins a run
    // in the default state.
    bool charDirty_ = false;
    bool runHasSurrogates_ = false;
    std::string pendingBytes_;
    // Meaningful only while pendingBytes_ is not empty.
    int pendingCodePage_ = 0;
    std::map<int, QStringDecoder> decoders_;

    QTextCharFormat format_;
    CharState formatState_;
    bool formatValid_ = false;
};

std::size_t rtfStart(std::string_view bytes) {
    // A byte-order mark some editors write before UTF-8 text.
    std::size_t i = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    // e.g. "\r\n{\rtf1" gives 2; bytes with no "{\rtf" after the mark and white space give npos.
    return bytes.substr(i).starts_with("{\\rtf") ? i : std::string_view::npos;
}

}  // namespace

bool looksLikeRtf(std::string_view bytes) { return rtfStart(bytes) != std::string_view::npos; }

// The document is cleared and filled only when the bytes are RTF; otherwise it is left untouched
// and the result is false.
bool readRtf(std::string_view bytes, QTextDocument& document) {
    const std::size_t start = rtfStart(bytes);
    if (start == std::string_view::npos) return false;
    const bool undo = document.isUndoRedoEnabled();
    // Turning undo off keeps the load from becoming an undo step; the document's previous setting
    // is restored afterwards.
    document.setUndoRedoEnabled(false);
    document.clear();
    // The parser starts at the '{', so its first byte opens the outer group.
    RtfParser(bytes, start, document).run();
    document.setUndoRedoEnabled(undo);
    return true;
}

QString plainTextFromCp1251(std::string_view bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // CR and CR LF both become one '\n': "a\r\nb" gives "a\nb"; zero bytes are dropped.
        if (c == '\r') {
            out.append(u'\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c != 0) {
            out.append(QChar(static_cast<char16_t>(cp1251::toUnicode(c))));
        }
    }
    return out;
}

void readPlainText(std::string_view bytes, QTextDocument& document) {
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.setPlainText(plainTextFromCp1251(bytes));
    document.setUndoRedoEnabled(undo);
}

ContentFormat readContent(std::string_view bytes, QTextDocument& document) {
    // RTF is tried first, and any bytes it does not recognise are read as Windows-1251 plain text.
    if (readRtf(bytes, document)) return ContentFormat::RichText;
    readPlainText(bytes, document);
    return ContentFormat::PlainText;
}

}  // namespace kelvora::content
