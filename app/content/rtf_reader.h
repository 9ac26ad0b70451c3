#pragma once
// Turns the bytes of a commentary or supplement into a QTextDocument: rich
// text (RTF) when the bytes start as RTF, plain Windows-1251 text otherwise.
//
// The RTF reader understands what the commentaries and ordinary word
// processors' documents use: groups, paragraphs, line, column and soft breaks,
// tabs, bold, italic, underline, strike-out, super- and subscript, capitals
// and small capitals, font size, colours from the colour table, paragraph
// alignment and indents, \'hh bytes in the document's or the font's code page
// (1251 unless the document says otherwise; Symbol and Wingdings map to the
// Unicode characters they draw), \uN with its \ucN fallback, and the usual
// special characters. Footnotes follow the text at its end, each with its
// reference mark. Hidden text and tracked deletions are not shown; an
// object shows its \result. Destinations it has no use for (font table apart
// from the code pages and symbol fonts, style sheet, document information,
// pictures, object data, headers and footers, the fallback text of nested
// tables, everything under \* it does not know) are skipped.
//
// Malformed input never crashes or hangs it: the parse is a single forward
// pass without recursion, the group depth that keeps its own state is bounded,
// a truncated document shows what was read, and anything after the closing
// brace of the outer group is ignored.
#include <QString>
#include <string_view>

class QTextDocument;

namespace kelvora::content {

enum class ContentFormat { RichText, PlainText };

// True when the bytes start as RTF ("{\rtf", a UTF-8 byte-order mark, blanks and
// line breaks before it allowed).
bool looksLikeRtf(std::string_view bytes);

// Replaces the document's content with the RTF document. Returns false, leaving
// the document untouched, when the bytes are not RTF.
bool readRtf(std::string_view bytes, QTextDocument& document);

// Windows-1251 text to a QString; CR LF, a lone CR and a lone LF all become
// one '\n'; NUL characters are dropped.
QString plainTextFromCp1251(std::string_view bytes);

// Replaces the document's content with the bytes read as plain Windows-1251 text.
void readPlainText(std::string_view bytes, QTextDocument& document);

// Reads the bytes as RTF; when they are not RTF, reads them again from the
// start as plain Windows-1251 text. Returns which of the two it was.
ContentFormat readContent(std::string_view bytes, QTextDocument& document);

}  // namespace kelvora::content
