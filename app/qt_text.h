#pragma once
// Windows-1251 text (the scripture text and everything the core hands out)
// to and from Qt strings.
#include <QString>
#include <string>
#include <string_view>

namespace kelvora {

QString qs(std::string_view cp1251Text);  // plain conversion
std::string cp(const QString& text);      // to Windows-1251, '?' for what it lacks, line breaks as CR LF

}  // namespace kelvora
