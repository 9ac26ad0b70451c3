// The readings of a given day for the index of readings: the date in the civil (Gregorian) and the church
// (Julian) calendar, Pascha by the Julian computus, the day of the moveable cycle whose Apostle and whose Gospel
// are read, and the feast of the fixed calendar. The names and readings come as ready RTF from the generated
// tables (tools/content/make_chteniya.py); this file only computes which entries apply and puts the document
// together. Plain C++, header only: the library and its test include it.
#ifndef KELVORA_CHTENIYA_TODAY_H
#define KELVORA_CHTENIYA_TODAY_H

#include <string>
#include <string_view>

namespace kelvora::chteniya {

#include "../../resources/content/chteniya_today.inc"

struct Date {
    int year;
    int month;
    int day;
    bool operator==(const Date&) const = default;
};

// Julian day numbers (days since 1 January 4713 BC, Julian calendar): both calendars map to one count.
inline long jdnFromGregorian(Date d) {
    long a = (14 - d.month) / 12, y = d.year + 4800 - a, m = d.month + 12 * a - 3;
    return d.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

inline long jdnFromJulian(Date d) {
    long a = (14 - d.month) / 12, y = d.year + 4800 - a, m = d.month + 12 * a - 3;
    return d.day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

inline Date julianFromJdn(long jdn) {
    long c = jdn + 32082, d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
    return {static_cast<int>(d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
            static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

inline Date gregorianFromJdn(long jdn) {
    long a = jdn + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
    long d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
    return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
            static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

// 0 = Sunday ... 6 = Saturday.
inline int weekday(long jdn) { return static_cast<int>((jdn + 1) % 7); }

// Pascha of the given year by the Julian (Alexandrian) computus, as a date of the Julian calendar.
inline Date julianPascha(int year) {
    int a = year % 4, b = year % 7, c = year % 19;
    int d = (19 * c + 15) % 30;
    int e = (2 * a + 4 * b - d + 34) % 7;
    int month = (d + e + 114) / 31, day = (d + e + 114) % 31 + 1;
    return {year, month, day};
}

inline long paschaJdn(int year) { return jdnFromJulian(julianPascha(year)); }

constexpr int kLukeStartDay = 169;   // Monday of the 18th week after Pentecost: the first reading of Luke
constexpr int kLastOrdinaryDay = 272; // Saturday of the 32nd week after Pentecost

// Which entries of the tables a civil date reads.
struct Day {
    Date civil;
    Date julian;
    int weekday = 0;       // 0 = Sunday
    int paschaYear = 0;    // the year whose Pascha the moveable cycle counts from
    int apostleDay = 0;    // day of the moveable cycle whose Apostle is read (days from Pascha)
    int gospelDay = 0;     // and whose Gospel is read (differs after the Elevation)
    int fixedKey = 0;      // church month * 100 + day
};

inline Day locate(Date civil) {
    Day out;
    out.civil = civil;
    long j = jdnFromGregorian(civil);
    out.julian = julianFromJdn(j);
    out.weekday = weekday(j);
    out.fixedKey = out.julian.month * 100 + out.julian.day;

    // The paschal year runs from one Sunday of Zacchaeus (77 days before Pascha) to the next.
    int year = out.julian.year;
    if (j - paschaJdn(year) < -77) --year;
    long pascha = paschaJdn(year), next = paschaJdn(year + 1);
    out.paschaYear = year;
    int day = static_cast<int>(j - pascha);
    int toNext = static_cast<int>(j - next);  // negative: days before the next Pascha

    // Apostle: the weeks after Pentecost run on to the 32nd; in a longer year the weeks before the next Sunday
    // of Zacchaeus are counted back from it.
    out.apostleDay = day <= kLastOrdinaryDay ? day : toNext;

    // Gospel: Luke begins on the Monday after the Sunday after the Elevation (14 September, church calendar);
    // from then on the Gospel runs on from that Monday, ahead of the Apostle or behind it.
    long elevation = jdnFromJulian({year, 9, 14});
    long sundayAfter = elevation + (7 - weekday(elevation));
    long lukeStart = sundayAfter + 1;
    int gospel = day;
    if (j >= lukeStart) {
        gospel = kLukeStartDay + static_cast<int>(j - lukeStart);
    } else if (day >= kLukeStartDay && day <= kLastOrdinaryDay) {
        // Luke's weeks reached before Luke begins: the 17th week's Gospels are read again.
        gospel = day - 7 * ((day - kLukeStartDay) / 7 + 1);
    }
    if (gospel > kLastOrdinaryDay) {
        if (toNext >= kFirstDay) {
            gospel = toNext;
        } else {
            // Between the end of Luke's weeks and the weeks counted back from the next Zacchaeus: the last
            // week's Gospels are read again.
            gospel -= 7 * ((gospel - kLastOrdinaryDay + 6) / 7);
        }
    }
    out.gospelDay = gospel;
    return out;
}

// The entry of a day of the moveable cycle: 0 its name, 1 the Apostle and other readings, 2 the Gospel readings.
inline const char* moveable(int day, int what) {
    return day >= kFirstDay && day <= kLastDay ? kMoveable[day - kFirstDay][what] : nullptr;
}

inline const FixedDay* fixedDay(int key) {
    for (const FixedDay& f : kFixed)
        if (f.key == key) return &f;
    return nullptr;
}

// "@1", "@2", ... in a template replaced by the arguments.
inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '@' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            static_cast<size_t>(pattern[i + 1] - '1') < args.size()) {
            out += *(args.begin() + (pattern[i + 1] - '1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

inline std::string dayMonth(Date d) { return std::to_string(d.day) + " " + kMonthsGenitive[d.month - 1]; }

inline std::string fullDate(Date d) { return dayMonth(d) + " " + std::to_string(d.year) + kYearSuffix; }

// The RTF paragraphs of the readings of the day.
inline std::string todayRtf(const Day& day) {
    std::string out = kHeading;
    out += fill(kDateLine, {kWeekdays[day.weekday], fullDate(day.civil), fullDate(day.julian)});
    long pascha = paschaJdn(day.civil.year);
    out += fill(kPaschaLine, {std::to_string(day.civil.year), dayMonth(gregorianFromJdn(pascha)),
                              dayMonth(julianFromJdn(pascha))});

    // The day of the moveable cycle is named after its Apostle; the Gospel may come from another day.
    if (const char* name = moveable(day.apostleDay, 0)) out += fill(kDayName, {name});
    std::string readings;
    if (const char* apostle = moveable(day.apostleDay, 1)) readings += apostle;
    if (const char* gospel = moveable(day.gospelDay, 2)) {
        readings += gospel;
        if (day.gospelDay != day.apostleDay && *gospel) readings += fill(kGospelShift, {moveable(day.gospelDay, 0)});
    }
    out += readings.empty() ? std::string(kNoReadings) : readings;

    if (const FixedDay* feast = fixedDay(day.fixedKey)) {
        out += fill(kFeastName, {dayMonth(day.julian), feast->name});
        out += feast->readings;
    }
    out += kClosing;
    return out;
}

// The whole document with the readings of the given civil date in place of the marker.
inline std::string document(Date civil) {
    std::string doc = kStaticDocument;
    size_t at = doc.find(kTodayMarker);
    std::string today = todayRtf(locate(civil));
    if (at != std::string::npos) doc.replace(at, sizeof(kTodayMarker) - 1, today);
    return doc;
}

}  // namespace kelvora::chteniya

#endif  // KELVORA_CHTENIYA_TODAY_H
