/*
 * Tests parseDecimal, which accepts only a plain run of ASCII digits whose value lies within [min,
 * max] and returns nullopt for anything else.
 */
#include "core/decimal_number.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {

TEST(DecimalNumber, DigitsOnlyWithinTheRange) {
    struct Case {
        std::string text;
        std::int64_t min, max;
        std::optional<std::int64_t> value;
    };
    // Leading zeros pass. Signs, blanks, a hex prefix and non-digit bytes fail. A digit run too
    // long for 64 bits fails rather than wrapping, while INT64_MAX itself still parses.
    const Case cases[] = {
        {"5", 1, 10, 5},
        {"1", 1, 10, 1},
        {"10", 1, 10, 10},
        {"007", 1, 10, 7},
        {"0", 0, 4182056, 0},
        {"4182056", 0, 4182056, 4182056},
        {"4182057", 0, 4182056, std::nullopt},
        {"0", 1, 10, std::nullopt},
        {"11", 1, 10, std::nullopt},
        {"", 0, 10, std::nullopt},
        {" 5", 0, 10, std::nullopt},
        {"5 ", 0, 10, std::nullopt},
        {"+5", 0, 10, std::nullopt},
        {"-5", -10, 10, std::nullopt},
        {"-0", 0, 10, std::nullopt},
        {"5x", 0, 10, std::nullopt},
        {"x", 0, 10, std::nullopt},
        {"1.5", 0, 10, std::nullopt},
        {"0x10", 0, 100, std::nullopt},
        {"\xD9", 0, 10, std::nullopt},
        {"99999999999999999999999999", 0, 999, std::nullopt},
        {"9223372036854775807", 0, INT64_MAX, INT64_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text, c.min, c.max), c.value) << '"' << c.text << '"';
}

}  // namespace kelvora
