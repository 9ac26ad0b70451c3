#pragma once
// Whole numbers typed by a user or a script: decimal digits only (no sign,
// no blanks, no other characters), within a range.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora {

// The number the text spells, or nothing when the text is empty, holds
// anything but the digits 0-9, or lies outside min..max.
constexpr std::optional<std::int64_t> parseDecimal(std::string_view text, std::int64_t min, std::int64_t max) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value > (max - digit) / 10) return std::nullopt;  // would pass max (and never overflows)
        value = value * 10 + digit;
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace kelvora
