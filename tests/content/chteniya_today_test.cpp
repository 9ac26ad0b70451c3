// The readings of the day in the index of readings: calendars, the Julian Pascha and the lectionary entries of
// known days.
#include "content/chteniya_today.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/cp1251.h"

namespace {

using kelvora::chteniya::Date;

// UTF-8 text as the generated RTF writes it: Windows-1251 bytes as \'hh.
std::string rtf(std::string_view utf8) {
    std::string out;
    for (unsigned char c : kelvora::cp1251::fromUtf8(utf8)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            out += hex;
        }
    }
    return out;
}

TEST(ChteniyaToday, JulianPaschaMatchesPublishedDates) {
    struct Case {
        int year;
        Date gregorian;
    };
    const Case cases[] = {
        {2000, {2000, 4, 30}}, {2010, {2010, 4, 4}},  {2021, {2021, 5, 2}},  {2023, {2023, 4, 16}},
        {2024, {2024, 5, 5}},  {2025, {2025, 4, 20}}, {2026, {2026, 4, 12}}, {2027, {2027, 5, 2}},
    };
    for (const Case& c : cases) {
        long jdn = kelvora::chteniya::paschaJdn(c.year);
        EXPECT_EQ(kelvora::chteniya::gregorianFromJdn(jdn), c.gregorian) << c.year;
        EXPECT_EQ(kelvora::chteniya::weekday(jdn), 0) << c.year;
    }
}

TEST(ChteniyaToday, ConvertsBetweenCivilAndChurchCalendars) {
    struct Case {
        Date gregorian, julian;
    };
    const Case cases[] = {
        {{2026, 1, 14}, {2026, 1, 1}},   // the church new year's day of the civil calendar
        {{2026, 1, 7}, {2025, 12, 25}},  // the Nativity, across the year's end
        {{1900, 3, 13}, {1900, 2, 29}},  // a leap day only the Julian calendar has
        {{2100, 3, 14}, {2100, 2, 29}},  // where the difference grows to 14 days
    };
    for (const Case& c : cases) {
        long jdn = kelvora::chteniya::jdnFromGregorian(c.gregorian);
        EXPECT_EQ(kelvora::chteniya::julianFromJdn(jdn), c.julian);
        EXPECT_EQ(kelvora::chteniya::jdnFromJulian(c.julian), jdn);
        EXPECT_EQ(kelvora::chteniya::gregorianFromJdn(jdn), c.gregorian);
    }
}

TEST(ChteniyaToday, LocatesTheDayOfTheMoveableCycle) {
    struct Case {
        Date civil;
        int paschaYear, apostleDay, gospelDay;
    };
    const Case cases[] = {
        {{2025, 4, 20}, 2025, 0, 0},      // Pascha
        {{2026, 5, 31}, 2026, 49, 49},    // Pentecost
        {{2026, 10, 4}, 2026, 175, 168},  // the Sunday after the Elevation: Luke not begun, 17th week again
        {{2026, 10, 5}, 2026, 176, 169},  // the Monday after it: Luke from its first day
        {{2025, 9, 29}, 2025, 162, 169},  // a late Pascha: Luke begins ahead of the Apostle
        {{2025, 9, 27}, 2025, 160, 160},  // the Elevation
        {{2027, 2, 14}, 2027, -77, -77},  // the Sunday of Zacchaeus begins the next paschal year
        {{2027, 2, 13}, 2026, -78, -78},  // the day before: counted back from it
        {{2026, 2, 1}, 2026, -70, -70},   // the Publican and the Pharisee
        {{2026, 1, 24}, 2025, -78, -78},  // early in the civil year, still the paschal year before
    };
    for (const Case& c : cases) {
        auto day = kelvora::chteniya::locate(c.civil);
        EXPECT_EQ(day.paschaYear, c.paschaYear) << c.civil.year << "-" << c.civil.month << "-" << c.civil.day;
        EXPECT_EQ(day.apostleDay, c.apostleDay) << c.civil.year << "-" << c.civil.month << "-" << c.civil.day;
        EXPECT_EQ(day.gospelDay, c.gospelDay) << c.civil.year << "-" << c.civil.month << "-" << c.civil.day;
    }
}

TEST(ChteniyaToday, ReadingsOfKnownDaysComeFromTheLectionary) {
    struct Case {
        Date civil;
        std::vector<std::string_view> expected;
    };
    const Case cases[] = {
        {{2025, 4, 20}, {"Светлое Христово Воскресение. Пасха", "Деян. 1:1–8 (зач. 1)", "Ин. 1:1–17 (зач. 1)",
                         "20 апреля 2025 г. по гражданскому", "7 апреля 2025 г."}},
        {{2026, 1, 7}, {"25 декабря (ст. ст.): ", "Рождество Господа Бога и Спаса нашего Иисуса Христа",
                        "Гал. 4:4–7 (зач. 209)", "Мф. 2:1–12 (зач. 3)"}},
        {{2025, 9, 27}, {"Воздвижение Честного и Животворящего Креста Господня", "1 Кор. 1:18–24 (зач. 125)",
                         "Ин. 19:6–11, 13–20, 25–28, 30–35 (зач. 60)"}},
        {{2026, 10, 5}, {"Понедельник 19-й седмицы по Пятидесятнице", "Флп. 1:1–7 (зач. 235)",
                         "Лк. 3:19–22 (зач. 10)", "Понедельник 18-й седмицы по Пятидесятнице"}},
        {{2026, 3, 3}, {"Вторник 2-й седмицы Великого поста",
                        "Апостол и Евангелие в этот день на литургии не читаются."}},
    };
    for (const Case& c : cases) {
        std::string doc = kelvora::chteniya::document(c.civil);
        size_t end = doc.find(rtf("Подвижной круг: от Недели о мытаре"));
        ASSERT_NE(end, std::string::npos);
        std::string today = doc.substr(0, end);
        EXPECT_NE(today.find(rtf("Чтения на сегодня")), std::string::npos);
        EXPECT_EQ(doc.find(kelvora::chteniya::kTodayMarker), std::string::npos);
        for (std::string_view text : c.expected)
            EXPECT_NE(today.find(rtf(text)), std::string::npos) << text << " on " << c.civil.month << "-" << c.civil.day;
    }
}

}  // namespace
