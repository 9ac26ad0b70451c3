#pragma once
// Windows-1251: the code page of the scripture text and of every stored file.
// The reader keeps all text in this encoding and converts only at the edges
// (widgets, the clipboard, the command line).
#include <string>
#include <string_view>

namespace kelvora::cp1251 {

// Unicode code point of a Windows-1251 byte (0x98, unassigned, gives U+FFFD).
char32_t toUnicode(unsigned char byte);

// Windows-1251 byte for a code point, or 0 when the code page has none.
unsigned char fromUnicode(char32_t cp);

std::string toUtf8(std::string_view text);

// Characters the code page lacks become '?'. Malformed UTF-8 bytes too.
std::string fromUtf8(std::string_view utf8);

// Letter case mapping of the code page, byte for byte: Latin a-z, Cyrillic
// а-я, ё and the other lower-case Cyrillic letters become capitals; every
// other byte stays, so lengths and positions never change.
unsigned char upper(unsigned char byte);
std::string upper(std::string_view text);
void upperInPlace(std::string& text);

// Blanks and control characters (codes up to 32) removed at both ends.
std::string_view trim(std::string_view text);

}  // namespace kelvora::cp1251
