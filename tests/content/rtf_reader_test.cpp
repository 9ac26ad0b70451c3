// The commentary reader: small RTF documents and what the QTextDocument holds after reading them.
#include <QColor>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/content/rtf_reader.h"

// Failures show texts as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using kelvora::content::ContentFormat;
using kelvora::content::looksLikeRtf;
using kelvora::content::plainTextFromCp1251;
using kelvora::content::readContent;
using kelvora::content::readRtf;

namespace {

// Blocks joined by '\n'; line separators, tabs and no-break spaces stay as they are.
QString blockText(const QTextDocument& doc) {
    // Each QTextBlock separator counts as one document position, the same as the '\n' used here.
    // An index into this string is therefore also a document position: in "a\nb", 'b' is at 2 in
    // both.
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) blocks << b.text();
    return blocks.join(u'\n');
}

// This uses EXPECT rather than ASSERT, because ASSERT macros only work in functions returning
// void. A failed read is recorded, and the text is still returned so the caller's comparison
// reports too.
QString readAsRtf(std::string_view rtf, QTextDocument& doc) {
    EXPECT_TRUE(readRtf(rtf, doc)) << rtf;
    return blockText(doc);
}

// Character format of the character at a document position.
QTextCharFormat formatAt(QTextDocument& doc, int position) {
    // QTextCursor::charFormat gives the format of the character just before the cursor. Placing
    // the cursor at position + 1 therefore gives the character at position.
    QTextCursor c(&doc);
    c.setPosition(position + 1);
    return c.charFormat();
}

// The flags form a bitmask combined with |. checkLook tests each flag in both directions, so any
// flag left out must be absent from the format.
enum Prop : unsigned {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    Strike = 8,
    Super = 16,
    Sub = 32,
    Caps = 64,
    SmallCaps = 128,
};

// One expectation about the formatting of a run of text.
struct Look {
    const char* text;     // UTF-8; every character of its first occurrence is checked
    unsigned props = 0;   // exactly these of the Prop flags
    QRgb colour = 0;      // 0: no colour of its own
    double points = 0;    // 0: the document's default size
};

struct Case {
    const char* name;
    std::string rtf;
    const char* text;  // UTF-8, blocks joined by '\n'
    std::vector<Look> looks = {};
};

// Finds the first occurrence of look.text in the whole document text and checks every character of
// it. A failed ASSERT returns only from this call, so the remaining looks of the case are still
// checked.
void checkLook(QTextDocument& doc, const Look& look, const char* name) {
    const QString text = blockText(doc);
    const QString want = QString::fromUtf8(look.text);
    const qsizetype at = text.indexOf(want);
    ASSERT_GE(at, 0) << name << ": no " << look.text;
    for (qsizetype i = at; i < at + want.size(); ++i) {
        const QTextCharFormat f = formatAt(doc, int(i));
        SCOPED_TRACE(std::string(name) + ": " + look.text + " at " + std::to_string(i));
        // Bold is judged as a weight of at least Bold, so heavier weights also count.
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, (look.props & Bold) != 0);
        EXPECT_EQ(f.fontItalic(), (look.props & Italic) != 0);
        EXPECT_EQ(f.fontUnderline(), (look.props & Underline) != 0);
        EXPECT_EQ(f.fontStrikeOut(), (look.props & Strike) != 0);
        EXPECT_EQ(f.verticalAlignment() == QTextCharFormat::AlignSuperScript, (look.props & Super) != 0);
        EXPECT_EQ(f.verticalAlignment() == QTextCharFormat::AlignSubScript, (look.props & Sub) != 0);
        EXPECT_EQ(f.fontCapitalization() == QFont::AllUppercase, (look.props & Caps) != 0);
        EXPECT_EQ(f.fontCapitalization() == QFont::SmallCaps, (look.props & SmallCaps) != 0);
        // A colour of 0 requires the format to have no ForegroundBrush property at all. For
        // example, after \cf0 the colour must be removed, not set to black.
        if (look.colour) {
            EXPECT_EQ(f.foreground().color().rgb(), look.colour);
        } else {
            EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
        }
        // Sizes are in points, while \fs counts half-points: \fs40 gives 20. The oversized \fs in
        // the table is expected to give 400. A size of 0 requires that no size property is set.
        if (look.points > 0) {
            EXPECT_DOUBLE_EQ(f.fontPointSize(), look.points);
        } else {
            EXPECT_FALSE(f.hasProperty(QTextFormat::FontPointSize));
        }
    }
}

const std::vector<Case>& cases() {
    // Built once, on the first call, and kept for the life of the program. Raw strings keep RTF
    // backslashes literal. Cases that need CR, LF, tab or raw 8-bit bytes use ordinary literals
    // instead, because raw strings do not interpret escapes.
    static const std::vector<Case> table = {
        {"character formatting and toggles",
         R"({\rtf1 n\b b\b0 n\i i\i0 n\ul u\ul0 n\ul w\ulnone n\strike s\strike0 n\super p\nosupersub n\sub d\sub0 x})",
         "nbninunwnsnpndx",
         {{"b", Bold}, {"i", Italic}, {"u", Underline}, {"w", Underline}, {"s", Strike}, {"p", Super},
          {"d", Sub}, {"n", 0}}},
        {"toggles with explicit 1 and plain",
         R"({\rtf1 \b1\i1 bi\plain n})", "bin", {{"bi", Bold | Italic}, {"n", 0}}},
        {"nested groups restore the outer state",
         R"({\rtf1 a{\b b{\i c}d}e})", "abcde",
         {{"a", 0}, {"b", Bold}, {"c", Bold | Italic}, {"d", Bold}, {"e", 0}}},
        {"paragraphs, line breaks, tabs",
         "{\\rtf1 one\\par two\\line three\\tab four\\\r\nfive\\\nsix}",
         "one\ntwo\u2028three\tfour\nfive\nsix"},
        {"line breaks in the source are not text", "{\\rtf1 a\r\nb\rc\nd}", "abcd"},
        {"table cells and rows", R"({\rtf1\trowd a\cell b\cell\row c})", "a\tb\t\nc"},
        {"hex escapes in the default code page 1251", R"({\rtf1 \'cf\'f0\'e8\'e2\'e5\'f2, \'b8\'a8!})",
         "Привет, ёЁ!"},
        {"raw 8-bit bytes in the document's code page", "{\\rtf1 \xcc\xe8\xf0}", "Мир"},
        {"ansicpg 1252", R"({\rtf1\ansi\ansicpg1252 caf\'e9})", "café"},
        {"font character set before the document's code page",
         R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\froman\fcharset204 Times;}})"
         R"(\f0 caf\'e9 \f1\'e4\'e0 {\f0\'e9}\'e4\plain\'e9})",
         "café да éдé"},
        {"a code page that cannot be decoded reads as 1251", R"({\rtf1\ansicpg99999 \'e0})", "а"},
        {"double-byte code page", R"({\rtf1\ansi\ansicpg932 \'82\'a0\'82\'a2x})", "あいx"},
        {"unicode escapes with their fallback",
         R"({\rtf1 \u1055?\u1088?\u1080\'e8 {\uc2\u1074 ab}{\uc0\u1077 x}\u-10179?\u-8704?})",
         "При в\u0435x\U0001F600"},
        {"unicode fallback ends with the group", R"({\rtf1 {\uc3\u1042}xyz})", "Вxyz"},
        {"unicode fallback counts a control word as one character", R"({\rtf1 \u1044\'c4\b b})", "Дb",
         {{"b", Bold}}},
        {"a lone surrogate is replaced", R"({\rtf1 a\u-10179?b})", "a\uFFFDb"},
        {"control characters from escapes are dropped", R"({\rtf1 a\'00\'07\u0 \u7 b\'09c})", "ab\tc"},
        {"escaped braces and backslash", R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {"special characters",
         R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~\_\-x})",
         "—–•‘’“”\u00A0\u2011x"},
        {"skipped destinations",
         R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}})"
         R"({\info{\title T}{\author A}}{\*\generator G;}{\header H}{\footer F}{\*\unknowndest U})"
         R"({\pict\wmetafile8 0102abcd}{\object{\*\objdata 00}}body})",
         "body"},
        {"field results stay, instructions go",
         R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} here})", "see link here"},
        {"binary data is skipped, braces in it included", "{\\rtf1 a{\\pict\\bin4 }}}}}b}", "ab"},
        {"binary data longer than the input", R"({\rtf1 a\bin2147483647 x})", "a"},
        {"colour table and font size",
         R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf1 r\cf2 b\cf0 n\fs40 big\cf7 x})",
         "rbnbigx",
         {{"r", 0, qRgb(255, 0, 0)}, {"b", 0, qRgb(0, 0, 255)}, {"n", 0}, {"big", 0, 0, 20}, {"x", 0, 0, 20}}},
        {"unknown and overlong control words, huge numbers",
         R"({\rtf1 \foo a\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop b\fs99999999999999999999 c\li-99999999999 d})",
         "abcd", {{"c", 0, 0, 400}}},
        {"text after the outer group is ignored", R"({\rtf1 a}b{c})", "a"},
        {"truncated inside a group", R"({\rtf1 abc{\b de)", "abcde", {{"de", Bold}}},
        {"truncated inside a hex escape", R"({\rtf1 ab\'e)", "ab"},
        {"truncated after a backslash", R"({\rtf1 ab\)", "ab"},
        {"truncated inside a unicode fallback", R"({\rtf1 a\uc5\u1040 x)", "aА"},
        {"truncated inside the font table", R"({\rtf1{\fonttbl{\f0\fcharset204 Ari)", ""},
        {"unbalanced closing braces end the document", R"({\rtf1 a}}}b)", "a"},
        {"leading blanks before the header", "\r\n {\\rtf1 x}", "x"},
        {"a UTF-8 byte-order mark before the header", "\xEF\xBB\xBF{\\rtf1 x}", "x"},
        // What ordinary word processors write.
        {"footnotes follow the text with their marks",
         R"({\rtf1 Word{\super\chftn}{\footnote\pard\plain{\super\chftn} First note.} and more{\super\chftn})"
         R"({\*\footnote\pard{\super\chftn} Second\par note.}.\par End})",
         "Word1 and more2.\nEnd\n\n1 First note.\n2 Second\nnote.",
         {{"Word", 0}, {"1", Super}, {"2", Super}, {"First", 0}}},
        {"a footnote left open by a truncated document", R"({\rtf1 a{\footnote\chftn  note)", "a\n\n1 note"},
        {"hidden text and tracked deletions are not shown",
         R"({\rtf1\ansicpg1252 a\'e9{\v \'e8 hidden\line more\tab\par}b\v c\v0 d{\deleted gone\par}e\plain\par f})",
         "aébde\nf"},
        {"bytes waiting for their code page come before tabs and other characters",
         "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9\tx caf\\'e9\\tab y caf\\'e9\\'09w \\'e9\\u233?z\\'e9\\~}",
         "café\tx café\ty café\tw éézé\u00A0"},
        {"symbol fonts give the characters they draw",
         R"({\rtf1{\fonttbl{\f0\fcharset204 Times New Roman;}{\f1\froman\fcharset2 Symbol;})"
         R"({\f2\fnil\fcharset2{\*\panose 05000000000000000000}Wingdings;}}\f0 x{\f1 ab\'b3\'b7})"
         R"({\f2\'a7\'fc\'4a!}{\f1\u61617\'b1}\'e0})",
         "xαβ≥•▪✔☺\U0001F589±а"},
        {"the fallback text of nested tables is skipped",
         R"({\rtf1\trowd a\cell\itap2 n1\nestcell n2\nestcell{\*\nesttableprops\trowd\nestrow})"
         R"({\nonesttables n1 n2\par}\itap1 b\cell\row})",
         "a\tn1\tn2\tb\t\n"},
        {"an object shows its result",
         R"({\rtf1 a{\object\objemb{\*\objclass Equation}{\objname E}{\*\objdata 0102}{\result {\pict 0a0b}x+y}}b})",
         "ax+yb"},
        {"capitals and small capitals", R"({\rtf1 a{\caps bc}{\scaps de}\caps f\caps0 g{\scaps\plain h}})", "abcdefgh",
         {{"a", 0}, {"bc", Caps}, {"de", SmallCaps}, {"f", Caps}, {"g", 0}, {"h", 0}}},
        {"column and soft breaks keep words apart", R"({\rtf1 one\column two\softline three\softpage four})",
         "one\ntwo three four"},
        {"Mac Cyrillic font", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Times;}{\f1\fcharset89 Times CY;}})"
         R"(\f1 \'8c\'e8\'f0 \f0 caf\'e9})", "Мир café"},
        {"characters beyond 16 bits", R"({\rtf1 {\uc0\u128512}{\uc1\u128512?}\uc0\u-10179\u-8704 x})",
         "\U0001F600\U0001F600\U0001F600x"},
    };
    // A reference to the static table is returned, so it is never copied.
    return table;
}

}  // namespace

// Each case reads into a new document. Its looks are checked against that same document after the
// text comparison, and the loop goes on past failures.
TEST(RtfReader, DocumentsTable) {
    for (const Case& c : cases()) {
        QTextDocument doc;
        EXPECT_EQ(readAsRtf(c.rtf, doc), QString::fromUtf8(c.text)) << c.name;
        for (const Look& look : c.looks) checkLook(doc, look, c.name);
    }
}

// The notes sit under a short rule after the text, in paragraphs of their own.
TEST(RtfReader, FootnotesUnderARule) {
    QTextDocument doc;
    // Expected blocks: block 0 holds the text, block 1 is the empty rule block, and block 2 holds
    // the note.
    readAsRtf(R"({\rtf1 text{\super\chftn}{\footnote{\super\chftn} note}})", doc);
    QTextBlock rule = doc.begin().next();
    ASSERT_TRUE(rule.isValid());
    EXPECT_TRUE(rule.text().isEmpty());
    EXPECT_TRUE(rule.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
    EXPECT_EQ(rule.next().text(), "1 note");
    // Only the rule block carries the ruler property; the text block above it does not.
    EXPECT_FALSE(doc.begin().blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
}

TEST(RtfReader, ParagraphFormatting) {
    QTextDocument doc;
    // Lengths are in twips, 15 to a pixel at 96 dpi: \li1440 gives 96, \fi-720 gives -48, and
    // \sa300 gives 20. \pard resets the alignment set by \qc, so the second block is back to left
    // alignment.
    readAsRtf(R"({\rtf1\qc centre\par\pard\li1440\fi-720\sa300 indented\par\pard\qr right\par\qj just})", doc);
    std::vector<QTextBlockFormat> blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) blocks.push_back(b.blockFormat());
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(blocks[1].leftMargin(), 96);  // one inch
    EXPECT_DOUBLE_EQ(blocks[1].textIndent(), -48);
    EXPECT_DOUBLE_EQ(blocks[1].bottomMargin(), 20);
    EXPECT_EQ(blocks[1].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(blocks[2].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(blocks[3].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

// Far deeper nesting than any document needs: no crash, and the text is all there.
TEST(RtfReader, DeepNesting) {
    // The depths fall on both sides of 512 and include one far beyond. The text must be the same
    // at every depth, with only x bold.
    for (const int depth : {511, 512, 513, 100000}) {
        const std::string rtf =
            "{\\rtf1 a" + std::string(depth, '{') + "\\b x" + std::string(depth, '}') + "y}" + "tail";
        QTextDocument doc;
        EXPECT_EQ(readAsRtf(rtf, doc), "axy") << depth;
        EXPECT_TRUE(formatAt(doc, 1).fontWeight() >= QFont::Bold) << depth;
        EXPECT_FALSE(formatAt(doc, 2).fontWeight() >= QFont::Bold) << depth;
    }
    // Unclosed: the reader stops at the end of the input.
    QTextDocument doc;
    // None of the 200000 groups is closed, yet the text inside them is kept.
    EXPECT_EQ(readAsRtf("{\\rtf1 " + std::string(200000, '{') + "z", doc), "z");
}

// Every prefix of a document is read without a fault, as RTF once the header is complete.
TEST(RtfReader, EveryTruncationOfADocument) {
    const std::string rtf =
        R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fnil\fcharset204 Times;}}{\colortbl ;\red255\green0\blue0;})"
        R"({\*\generator Writer 1.0;}\pard\qc\b\fs32 \'d2\'ee\'eb\'ea\'ee\'e2\'e0\'ed\'e8\'e5\b0\par)"
        R"(\pard\li720 {\i \u1040?\u-10179?\u-8704?}{\pict\bin3 {{{}\cf1 red\cf0\line next\tab end\par})";
    QTextDocument full;
    readAsRtf(rtf, full);
    EXPECT_EQ(blockText(full), QString::fromUtf8("Толкование\nА\U0001F600red\u2028next\tend\n"));
    // n runs from 0 to the full size inclusive. The first five bytes are "{\rtf", the shortest
    // header accepted, so exactly the prefixes with n >= 5 read as rich text.
    for (std::size_t n = 0; n <= rtf.size(); ++n) {
        QTextDocument doc;
        const std::string_view prefix(rtf.data(), n);
        const ContentFormat format = readContent(prefix, doc);
        EXPECT_EQ(format == ContentFormat::RichText, n >= 5) << n;
    }
}

TEST(RtfReader, RecognisesRtfOnlyByItsHeader) {
    // A UTF-8 byte-order mark is accepted only as the very first bytes, before any blanks. A
    // partial mark, a mark after a blank, an upper-case header or leading text all fail.
    const std::pair<std::string_view, bool> cases[] = {
        {"{\\rtf1 x}", true}, {"{\\rtf", true}, {" \t\r\n{\\rtf1", true}, {"{\\rt", false},
        {"", false}, {"x{\\rtf1}", false}, {"{\\RTF1 x}", false}, {"\xEF\xBB\xBF{\\rtf1 x}", true},
        {"\xEF\xBB\xBF \r\n{\\rtf1 x}", true}, {"\xEF\xBB{\\rtf1 x}", false}, {" \xEF\xBB\xBF{\\rtf1 x}", false},
    };
    for (const auto& [bytes, rtf] : cases) EXPECT_EQ(looksLikeRtf(bytes), rtf) << bytes;

    // Not RTF: the document is not touched.
    QTextDocument doc;
    // readRtf on input that is not RTF returns false and leaves the document's earlier text in
    // place.
    doc.setPlainText("before");
    EXPECT_FALSE(readRtf("plain", doc));
    EXPECT_EQ(doc.toPlainText(), "before");
}

TEST(RtfReader, PlainWindows1251Fallback) {
    QTextDocument doc;
    doc.setHtml("<b>old</b>");
    // The NUL is added as a std::string, since inside a literal it would end the char array at the
    // +. "{\rt" is shorter than the header, so the whole input must be read as plain text.
    const std::string text =
        "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0\rCR\nLF\r\n\r\n" + std::string(1, '\0') + "z\t{\\rt";
    // CR LF, a lone CR and a lone LF each give one block break, the NUL is dropped, and the tab
    // stays.
    EXPECT_EQ(readContent(text, doc), ContentFormat::PlainText);
    EXPECT_EQ(blockText(doc), QString::fromUtf8("Привет\nмир\nCR\nLF\n\nz\t{\\rt"));
    // The bold set by the earlier HTML does not survive into the plain text.
    EXPECT_FALSE(formatAt(doc, 0).fontWeight() >= QFont::Bold);
    // A byte that has no character in the code page becomes U+FFFD.
    EXPECT_EQ(plainTextFromCp1251("\x98\xB9"), QString::fromUtf8("\uFFFD№"));
}

// A second read replaces both the text and the formatting of the first. Afterwards the undo
// history is empty, while undo itself stays enabled.
TEST(RtfReader, ReplacesThePreviousContent) {
    QTextDocument doc;
    readAsRtf(R"({\rtf1 {\b first}\par second})", doc);
    readAsRtf(R"({\rtf1 third})", doc);
    EXPECT_EQ(blockText(doc), "third");
    EXPECT_FALSE(formatAt(doc, 0).fontWeight() >= QFont::Bold);
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_TRUE(doc.isUndoRedoEnabled());
}

// Inputs the fuzzer found troublesome, and its seed documents: each is read and laid out.
TEST(RtfReader, FuzzRegressionsAndSeeds) {
    // KELVORA_FUZZ_DIR is a string literal pasted in front of each suffix. Files whose names start
    // with a dot are skipped.
    for (const char* dir : {KELVORA_FUZZ_DIR "/regressions", KELVORA_FUZZ_DIR "/seeds"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename().string().starts_with('.')) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            QTextDocument doc;
            readContent(bytes, doc);
            // Setting a width forces a layout, so the height check covers layout as well as
            // reading.
            doc.setTextWidth(400);
            EXPECT_GT(doc.size().height(), 0) << entry.path();
        }
    }
}

// QT_QPA_PLATFORM must be set before QGuiApplication is constructed, since the platform is chosen
// then. The application takes argc by reference and may remove Qt's own options before Google Test
// parses the rest.
int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
