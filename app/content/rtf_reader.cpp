#include "app/content/rtf_reader.h"

#include <QByteArrayView>
#include <QColor>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cp1251.h"

namespace kelvora::content {
namespace {

// Groups nested deeper than this share the state of the deepest one kept.
constexpr int kMaxGroupDepth = 512;
constexpr std::size_t kMaxColours = 1024;
constexpr std::size_t kMaxFonts = 4096;
constexpr std::size_t kMaxWordLength = 32;
constexpr int kMaxTwips = 31680;  // 22 inches
constexpr int kMaxUnicodeSkip = 64;
constexpr int kDefaultCodePage = 1251;

enum class Destination : unsigned char { Text, Skip, FontTable, ColourTable };

// Character properties that make a run of text.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    signed char vertical = 0;  // 1 superscript, -1 subscript
    int fontSize = 0;          // half-points; 0 = the document's default
    int colour = -1;           // index into the colour table
    int background = -1;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    int alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0;  // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool operator==(const ParaState&) const = default;
};

struct GroupState {
    CharState ch;
    ParaState para;
    Destination dest = Destination::Text;
    int font = -1;
    int uc = 1;  // fallback characters after \uN
};

enum class Word {
    // destinations
    FontTable, ColourTable, SkipDestination, Bin,
    // character formatting
    Bold, Italic, Underline, UnderlineNone, Strike, Super, Sub, NoSuperSub, FontSize, Colour, Background, Highlight,
    Font, Plain,
    // paragraphs and breaks
    Par, Line, Tab, Cell, Pard, AlignLeft, AlignCentre, AlignRight, AlignJustify, LeftIndent, RightIndent,
    FirstIndent, SpaceBefore, SpaceAfter,
    // code pages and Unicode
    Unicode, UnicodeSkip, AnsiCodePage, Mac, Pc, Pca, DefaultFont, FontCharset, FontCodePage,
    // colour table
    Red, Green, Blue,
    // special characters
    Special,
};

struct WordInfo {
    Word word;
    char16_t ch = 0;  // for Special
};

const std::unordered_map<std::string_view, WordInfo>& words() {
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        for (const char* name : {
                 "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
                 "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "atnref",
                 "atndate", "fldinst", "xe", "tc", "txe", "rxe", "themedata", "colorschememapping", "datastore",
                 "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator", "filetbl", "revtbl",
                 "pgdsctbl", "xmlnstbl", "mmathPr", "author", "operator", "title", "subject", "keywords", "comment",
                 "doccomm", "company", "category", "manager", "hlinkbase", "buptim", "creatim", "printim", "revtim",
                 "nonshppict", "objdata", "shpinst", "pntxta", "pntxtb", "template", "userprops", "docvar",
                 "bkmkstart", "bkmkend", "private", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
                 "protusertbl", "blipuid", "picprop"}) {
            t.emplace(name, WordInfo{Word::SkipDestination});
        }
        for (const char* name : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                                 "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave",
                                 "ulw", "ulwave"}) {
            t.emplace(name, WordInfo{Word::Underline});
        }
        const std::pair<const char*, Word> plain[] = {
            {"fonttbl", Word::FontTable}, {"colortbl", Word::ColourTable}, {"bin", Word::Bin},
            {"b", Word::Bold}, {"i", Word::Italic}, {"ulnone", Word::UnderlineNone}, {"strike", Word::Strike},
            {"striked", Word::Strike}, {"super", Word::Super}, {"sub", Word::Sub},
            {"nosupersub", Word::NoSuperSub}, {"fs", Word::FontSize}, {"cf", Word::Colour},
            {"cb", Word::Background}, {"highlight", Word::Highlight}, {"f", Word::Font}, {"plain", Word::Plain},
            {"par", Word::Par}, {"page", Word::Par}, {"sect", Word::Par}, {"row", Word::Par},
            {"nestrow", Word::Par}, {"line", Word::Line}, {"tab", Word::Tab}, {"cell", Word::Cell},
            {"nestcell", Word::Cell}, {"pard", Word::Pard}, {"ql", Word::AlignLeft}, {"qc", Word::AlignCentre},
            {"qr", Word::AlignRight}, {"qj", Word::AlignJustify}, {"qd", Word::AlignJustify},
            {"li", Word::LeftIndent}, {"lin", Word::LeftIndent}, {"ri", Word::RightIndent},
            {"rin", Word::RightIndent}, {"fi", Word::FirstIndent}, {"sb", Word::SpaceBefore},
            {"sa", Word::SpaceAfter}, {"u", Word::Unicode}, {"uc", Word::UnicodeSkip},
            {"ansicpg", Word::AnsiCodePage}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
            {"deff", Word::DefaultFont}, {"fcharset", Word::FontCharset}, {"cpg", Word::FontCodePage},
            {"red", Word::Red}, {"green", Word::Green}, {"blue", Word::Blue},
        };
        for (const auto& [name, word] : plain) t.emplace(name, WordInfo{word});
        const std::pair<const char*, char16_t> specials[] = {
            {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002}, {"qmspace", 0x2005},
        };
        for (const auto& [name, ch] : specials) t.emplace(name, WordInfo{Word::Special, ch});
        return t;
    }();
    return table;
}

// The code page of a font's character set; 0 means the document's code page.
int charsetCodePage(int charset) {
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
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

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class RtfParser {
public:
    RtfParser(std::string_view in, std::size_t start, QTextDocument& document)
        : in_(in), pos_(start), cursor_(&document) {}

    void run() {
        cursor_.beginEditBlock();
        while (pos_ < in_.size()) {
            const auto c = static_cast<unsigned char>(in_[pos_++]);
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                if (closeGroup()) {
                    finish();
                    return;
                }
                break;
            case '\\':
                control();
                break;
            case '\r':
            case '\n':
                break;
            default:
                textByte(c);
                break;
            }
        }
        finish();
    }

private:
    // ---- groups ----

    void openGroup() {
        flushBytes();
        skipChars_ = 0;
        if (static_cast<int>(stack_.size()) >= kMaxGroupDepth) {
            ++overflow_;
            return;
        }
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
        if (cur_.dest == Destination::FontTable) tableFont_ = -1;
        cur_ = stack_.back();
        stack_.pop_back();
        charDirty_ = true;
        codePageDirty_ = true;
        return false;
    }

    // ---- control words and symbols ----

    void control() {
        if (pos_ >= in_.size()) return;
        const auto c = static_cast<unsigned char>(in_[pos_]);
        if (!isLetter(c)) {
            ++pos_;
            symbol(c);
            return;
        }
        const std::size_t nameStart = pos_;
        while (pos_ < in_.size() && isLetter(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        const std::string_view name = in_.substr(nameStart, std::min(pos_ - nameStart, kMaxWordLength));
        bool hasParam = false;
        bool negative = false;
        std::int64_t value = 0;
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && isDigit(static_cast<unsigned char>(in_[pos_]))) {
            hasParam = true;
            if (value < 100000000000LL) value = value * 10 + (in_[pos_] - '0');
            ++pos_;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        value = std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
        word(name, hasParam, static_cast<int>(value));
    }

    void symbol(unsigned char c) {
        if (c == '\'') {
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
            if (byte == '\t') {
                appendChar(u'\t');
            } else if (byte >= 0x20) {
                appendByte(static_cast<unsigned char>(byte));
            }
            return;
        }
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
        if (it != table.end() && it->second.word == Word::Bin) {
            // Binary data: skipped wherever it stands.
            if (hasParam && param > 0) {
                pos_ += std::min<std::size_t>(static_cast<std::size_t>(param), in_.size() - pos_);
            }
            return;
        }
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        if (it == table.end()) return;
        const bool on = !hasParam || param != 0;
        CharState& ch = cur_.ch;
        ParaState& para = cur_.para;
        switch (it->second.word) {
        case Word::FontTable:
            cur_.dest = Destination::FontTable;
            break;
        case Word::ColourTable:
            cur_.dest = Destination::ColourTable;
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
            if (!hasParam) break;
            if (cur_.dest == Destination::FontTable) {
                tableFont_ = param;
            } else {
                cur_.font = param;
                codePageDirty_ = true;
            }
            break;
        case Word::Plain:
            ch = CharState{};
            cur_.font = defaultFont_;
            charDirty_ = true;
            codePageDirty_ = true;
            break;
        case Word::Par:
            if (cur_.dest == Destination::Text) endParagraph();
            break;
        case Word::Line:
            appendText(QChar::LineSeparator);
            break;
        case Word::Tab:
        case Word::Cell:
            appendText(u'\t');
            break;
        case Word::Pard:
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
            if (cur_.dest == Destination::Text) {
                const auto unit = static_cast<char16_t>(param < 0 ? param + 65536 : param);
                if (unit == u'\t' || unit >= 0x20) appendChar(unit);
            }
            skipChars_ = cur_.uc;
            break;
        case Word::UnicodeSkip:
            if (hasParam) cur_.uc = std::clamp(param, 0, kMaxUnicodeSkip);
            break;
        case Word::AnsiCodePage:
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
                defaultFont_ = param;
                cur_.font = param;
                codePageDirty_ = true;
            }
            break;
        case Word::FontCharset:
            if (hasParam) setFontCodePage(charsetCodePage(param));
            break;
        case Word::FontCodePage:
            if (hasParam && param > 0) setFontCodePage(param);
            break;
        case Word::Red:
            colourPart(red_, hasParam, param);
            break;
        case Word::Green:
            colourPart(green_, hasParam, param);
            break;
        case Word::Blue:
            colourPart(blue_, hasParam, param);
            break;
        case Word::Special:
            appendText(it->second.ch);
            break;
        }
    }

    void setChar(bool& field, bool value) {
        field = value;
        charDirty_ = true;
    }

    // ---- font and colour tables ----

    void setFontCodePage(int codePage) {
        if (cur_.dest != Destination::FontTable || tableFont_ < 0) return;
        if (fontCodePages_.size() >= kMaxFonts && !fontCodePages_.contains(tableFont_)) return;
        fontCodePages_[tableFont_] = codePage;
        codePageDirty_ = true;
    }

    void colourPart(int& part, bool hasParam, int param) {
        if (cur_.dest != Destination::ColourTable) return;
        part = hasParam ? std::clamp(param, 0, 255) : 0;
        colourSet_ = true;
    }

    void resetColour() {
        red_ = green_ = blue_ = 0;
        colourSet_ = false;
    }

    void endColour() {
        if (colours_.size() < kMaxColours) {
            colours_.push_back(colourSet_ ? std::optional<QColor>(QColor(red_, green_, blue_)) : std::nullopt);
        }
        resetColour();
        formatValid_ = false;
    }

    std::optional<QColor> colour(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= colours_.size()) return std::nullopt;
        return colours_[static_cast<std::size_t>(index)];
    }

    // ---- text ----

    void textByte(unsigned char c) {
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
        }
    }

    // A character from a control word: only in the text, and only once the \u fallback is done.
    void appendText(char16_t ch) {
        if (cur_.dest == Destination::Text) appendChar(ch);
    }

    int codePage() {
        if (codePageDirty_) {
            codePage_ = ansiCodePage_;
            if (cur_.font >= 0) {
                const auto it = fontCodePages_.find(cur_.font);
                if (it != fontCodePages_.end() && it->second != 0) codePage_ = it->second;
            }
            codePageDirty_ = false;
        }
        return codePage_;
    }

    void appendByte(unsigned char c) {
        const int cp = codePage();
        if (!pendingBytes_.empty()) {
            if (cp == pendingCodePage_) {
                pendingBytes_.push_back(static_cast<char>(c));
                return;
            }
            flushBytes();
        }
        if (c < 0x80) {
            appendChar(c);
        } else if (cp == kDefaultCodePage) {
            appendChar(static_cast<char16_t>(cp1251::toUnicode(c)));
        } else {
            pendingBytes_.push_back(static_cast<char>(c));
            pendingCodePage_ = cp;
        }
    }

    QStringDecoder* decoder(int cp) {
        auto it = decoders_.find(cp);
        if (it == decoders_.end()) {
            QStringDecoder d;
            if (cp == 65001) {
                d = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            } else {
                const std::string n = std::to_string(cp);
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
            d->resetState();
            for (const QChar ch : s) {
                if (ch.unicode() >= 0x20 || ch.unicode() == u'\t') appendChar(ch.unicode());
            }
        } else {
            for (const char b : pendingBytes_) appendChar(static_cast<char16_t>(cp1251::toUnicode(b)));
        }
        pendingBytes_.clear();
    }

    void appendChar(char16_t ch) {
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
        cursor_.insertText(run_, format(runState_));
        run_.truncate(0);
    }

    const QTextCharFormat& format(const CharState& s) {
        if (formatValid_ && s == formatState_) return format_;
        QTextCharFormat f;
        if (s.bold) f.setFontWeight(QFont::Bold);
        if (s.italic) f.setFontItalic(true);
        if (s.underline) f.setFontUnderline(true);
        if (s.strike) f.setFontStrikeOut(true);
        if (s.vertical > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (s.vertical < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (s.fontSize > 0) f.setFontPointSize(s.fontSize / 2.0);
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
        if (!(cur_.para == ParaState{})) cursor_.setBlockFormat(blockFormat(cur_.para));
    }

    void endParagraph() {
        flushBytes();
        flushRun();
        applyBlockFormat();
        cursor_.insertBlock(QTextBlockFormat(), format(cur_.ch));
    }

    void finish() {
        flushBytes();
        flushRun();
        applyBlockFormat();
        cursor_.endEditBlock();
    }

    std::string_view in_;
    std::size_t pos_;
    QTextCursor cursor_;

    GroupState cur_;
    std::vector<GroupState> stack_;
    int overflow_ = 0;
    int skipChars_ = 0;

    int ansiCodePage_ = kDefaultCodePage;
    int defaultFont_ = -1;
    int codePage_ = kDefaultCodePage;
    bool codePageDirty_ = true;
    std::map<int, int> fontCodePages_;
    int tableFont_ = -1;

    std::vector<std::optional<QColor>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;

    QString run_;
    CharState runState_;
    bool charDirty_ = false;
    bool runHasSurrogates_ = false;
    std::string pendingBytes_;
    int pendingCodePage_ = 0;
    std::map<int, QStringDecoder> decoders_;

    QTextCharFormat format_;
    CharState formatState_;
    bool formatValid_ = false;
};

std::size_t rtfStart(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    return bytes.substr(i).starts_with("{\\rtf") ? i : std::string_view::npos;
}

}  // namespace

bool looksLikeRtf(std::string_view bytes) { return rtfStart(bytes) != std::string_view::npos; }

bool readRtf(std::string_view bytes, QTextDocument& document) {
    const std::size_t start = rtfStart(bytes);
    if (start == std::string_view::npos) return false;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    RtfParser(bytes, start, document).run();
    document.setUndoRedoEnabled(undo);
    return true;
}

QString plainTextFromCp1251(std::string_view bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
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
    if (readRtf(bytes, document)) return ContentFormat::RichText;
    readPlainText(bytes, document);
    return ContentFormat::PlainText;
}

}  // namespace kelvora::content
