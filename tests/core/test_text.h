#pragma once
// Helpers shared by the core tests: UTF-8 literals to Windows-1251 and
// positions of places in the embedded text found by its line grammar.
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "core/cp1251.h"
#include "core/scripture_text.h"

namespace kelvora::test {

inline std::string w(std::string_view utf8) { return cp1251::fromUtf8(utf8); }
inline std::string u(std::string_view cp) { return cp1251::toUtf8(cp); }

inline const ScriptureText& text() { return ScriptureText::embedded(); }
inline const BookCatalogue& catalogue() { return BookCatalogue::instance(); }

// Position of the chapter line of chapter c of book b, by walking its lines.
inline TextPosition chapterLine(BookNumber b, int c) {
    const ScriptureText& t = text();
    std::string mark = w(b == 22 ? "Пс." : "Гл.");
    mark += std::to_string(c);
    for (int n = t.lineOf(catalogue().book(b).startOffset) + 1; n < t.lineCount(); ++n) {
        std::string_view line = t.line(n);
        if (line.substr(0, mark.size()) == mark && cp1251::trim(line.substr(mark.size())).empty())
            return t.lineStart(n);
    }
    return -1;
}

// Position of the first TAB of verse v of chapter c of book b.
inline TextPosition verseLine(BookNumber b, int c, int v) {
    const ScriptureText& t = text();
    std::string head(1, '\t');
    head += std::to_string(v);
    head += '\t';
    for (int n = t.lineOf(chapterLine(b, c)) + 1; n < t.lineCount(); ++n) {
        std::string_view line = t.line(n);
        if (line.substr(0, head.size()) == head) return t.lineStart(n);
    }
    return -1;
}

}  // namespace kelvora::test
