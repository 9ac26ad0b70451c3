/*
 * Converts between Windows-1251 bytes and Qt strings one character at a time, through the cp1251
 * tables.
 */
#include "app/qt_text.h"

#include <array>

#include "core/cp1251.h"

namespace kelvora {

QString qs(std::string_view s) {
    // Each byte becomes exactly one UTF-16 unit, so the output is sized to the input up front.
    QString out(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (size_t i = 0; i < s.size(); ++i) d[i] = static_cast<char16_t>(cp1251::toUnicode(static_cast<unsigned char>(s[i])));
    return out;
}

std::string cp(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        // Paragraph and line separators, like '\n', are written as CR LF.
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
            out += "\r\n";
            continue;
        }
        if (u == '\n') {
            out += "\r\n";
            continue;
        }
        unsigned char b = cp1251::fromUnicode(u);
        // A zero from the table for a nonzero character means the code page lacks it, and it
        // becomes '?'; a real U+0000 stays zero.
        out.push_back(b == 0 && u != 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

}  // namespace kelvora
