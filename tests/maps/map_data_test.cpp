// The generated map data: every map reads, lies within its view, and writes only names the Synodal text has.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include "core/cp1251.h"
#include "map_data.h"

namespace kelvora::maps {
namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

MapData loadMap(const char* name) {
    MapData map;
    QString error;
    EXPECT_TRUE(parseMap(readFile(QStringLiteral(KELVORA_MAPS_DIR "/%1.map").arg(QLatin1String(name))), map, &error))
        << name << ": " << error.toStdString();
    return map;
}

// The program's own text, blanks and line breaks folded into single spaces.
const QString& synodalText() {
    static const QString text = [] {
        const QByteArray bytes = readFile(QStringLiteral(KELVORA_BIBLE_TXT));
        QString t = QString::fromStdString(cp1251::toUtf8(std::string_view(bytes.constData(), bytes.size())));
        return t.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }();
    return text;
}

bool occursAsWords(const QString& phrase) {
    const QRegularExpression re(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(phrase) +
                                QStringLiteral("(?!\\w)"), QRegularExpression::UseUnicodePropertiesOption);
    return re.match(synodalText()).hasMatch();
}

// Another case of the same name: the same number of words, each agreeing with the attested word in all but at
// most its last three letters.
bool sameNameInAnotherCase(const QString& label, const QString& attested) {
    const QStringList words = label.toLower().split(QLatin1Char(' '));
    const QStringList forms = attested.toLower().split(QLatin1Char(' '));
    if (words.size() != forms.size()) return false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        qsizetype common = 0;
        while (common < std::min(words[i].size(), forms[i].size()) && words[i][common] == forms[i][common]) ++common;
        if (common < std::max(words[i].size() - 3, (words[i].size() + 1) / 2)) return false;
    }
    return true;
}

struct MapCase {
    const char* name;
    const char* title;
    std::vector<const char*> mustShow;  // names an atlas page of this kind cannot leave out
};

const MapCase kMaps[] = {
    {"one", "Палестина времен Ветхого Завета",
     {"Иерусалим", "Самария", "Иордан", "море Соленое", "Вифлеем", "Хеврон", "Сихем", "Дан", "Вирсавия"}},
    {"two", "Палестина времен Нового Завета",
     {"Галилея", "Самария", "Иудея", "Заиорданская сторона", "Десятиградие", "Идумея", "Назарет", "Капернаум",
      "Вифлеем", "Иерусалим", "море Галилейское", "Иордан"}},
    {"three", "Древний Восток времен Ветхого Завета",
     {"Египет", "Персия", "Вавилон", "Ниневия", "Евфрат", "Тигр", "Нил", "Иерусалим", "Сузы"}},
};

TEST(MapData, EachMapReadsAndLiesWithinItsView) {
    for (const MapCase& c : kMaps) {
        SCOPED_TRACE(c.name);
        const MapData map = loadMap(c.name);
        EXPECT_EQ(map.title, QString::fromUtf8(c.title));
        EXPECT_FALSE(map.land.isEmpty());
        EXPECT_FALSE(map.lakes.isEmpty());
        EXPECT_FALSE(map.rivers.isEmpty());
        QStringList names;
        for (const MapLabel& label : map.labels) {
            names.append(label.text);
            // The view's rectangle runs from its southern edge (top) to its northern edge (bottom).
            EXPECT_TRUE(map.view.contains(label.lonLat)) << label.text.toStdString();
        }
        for (const char* name : c.mustShow) EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
        // Some land and some water within the view: the coastline was cut to the right place.
        bool landInView = false;
        for (const QPolygonF& ring : map.land) landInView |= ring.boundingRect().intersects(map.view);
        EXPECT_TRUE(landInView);
    }
}

TEST(MapData, EveryNameIsSpelledAsTheSynodalTextHasIt) {
    for (const MapCase& c : kMaps) {
        for (const MapLabel& label : loadMap(c.name).labels) {
            SCOPED_TRACE(std::string(c.name) + ": " + label.text.toStdString());
            if (label.attested.isEmpty()) {
                EXPECT_TRUE(occursAsWords(label.text));
            } else {
                EXPECT_TRUE(occursAsWords(label.attested)) << label.attested.toStdString();
                EXPECT_TRUE(sameNameInAnotherCase(label.text, label.attested)) << label.attested.toStdString();
            }
        }
    }
}

TEST(MapData, TheNameCheckRefusesWhatTheTextDoesNotHave) {
    // The check itself: a misspelling, a name absent from the text, a part of a longer word, and endings that
    // stray too far are refused.
    EXPECT_TRUE(occursAsWords(QStringLiteral("Капернаум")));
    EXPECT_FALSE(occursAsWords(QStringLiteral("Капернаут")));
    EXPECT_FALSE(occursAsWords(QStringLiteral("Перея")));
    EXPECT_FALSE(occursAsWords(QStringLiteral("Иерусали")));
    EXPECT_TRUE(sameNameInAnotherCase(QStringLiteral("море Галилейское"), QStringLiteral("моря Галилейского")));
    EXPECT_FALSE(sameNameInAnotherCase(QStringLiteral("Гадара"), QStringLiteral("Гергесинскую")));
    EXPECT_FALSE(sameNameInAnotherCase(QStringLiteral("море Галилейское"), QStringLiteral("Галилейского")));
}

TEST(MapData, BrokenFilesAreRefusedWithTheirLine) {
    struct Bad {
        const char* bytes;
        int line;
    };
    const Bad cases[] = {
        {"", 1},
        {"kelvora-map\t2\n", 1},
        {"kelvora-map\t1\ntitle\tx\n", 2},                                      // no view
        {"kelvora-map\t1\nview\t10\t10\t5\t20\n", 2},                           // west beyond east
        {"kelvora-map\t1\nview\t0\t0\t10\t10\nland\t1 2 3\n", 3},               // odd number of coordinates
        {"kelvora-map\t1\nview\t0\t0\t10\t10\nland\t1 2 3 4\n", 3},             // a ring of two points
        {"kelvora-map\t1\nview\t0\t0\t10\t10\nriver\t1 x\n", 3},
        {"kelvora-map\t1\nview\t0\t0\t10\t10\nlabel\tvillage\t1\t1\tA\t\n", 3}, // unknown kind
        {"kelvora-map\t1\nview\t0\t0\t10\t10\nlabel\ttown\t1\t1\t \t\n", 3},    // empty name
        {"kelvora-map\t1\nview\t0\t0\t10\t10\n\nland\t0 0 1 0 0 1\n", 3},       // a blank line inside
        {"kelvora-map\t1\nview\t0\t0\t10\t10\nroad\t0 0 1 1\n", 3},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.bytes);
        MapData map;
        QString error;
        EXPECT_FALSE(parseMap(QByteArray(bad.bytes), map, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1:").arg(bad.line))) << error.toStdString();
    }
    MapData map;
    ASSERT_TRUE(parseMap("kelvora-map\t1\nview\t0\t0\t10\t10\nland\t0 0 5 0 0 5\nlabel\ttown\t1\t2\tАй\t\n", map));
    ASSERT_EQ(map.land.size(), 1);
    EXPECT_EQ(map.land[0], QPolygonF({QPointF(0, 0), QPointF(5e-4, 0), QPointF(5e-4, 5e-4)}));
    EXPECT_EQ(map.labels[0].lonLat, QPointF(1e-4, 2e-4));
}

}  // namespace
}  // namespace kelvora::maps
