// The generated documents of the content libraries (resources/content/*.rtf) as the reader meets them: each reads
// as rich text to its very end, and every reference in it ("Мф. 5:3", "Мф. 5:3–12", "Мф. 5:3–6:2", "Мф. 5–7")
// leads with the go-to keys to that place of the program's text.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "app/content/rtf_reader.h"
#include "core/catalogue.h"
#include "core/cp1251.h"
#include "core/goto_keys.h"
#include "core/scripture_text.h"

using namespace kelvora;

namespace {

// Lists the full paths of the *.rtf files in the content directory in name order; a missing
// directory gives an empty list, which the first test turns into a failure.
QStringList documentPaths() {
    QDir dir(KELVORA_CONTENT_DIR);
    QStringList out;
    for (const QString& name : dir.entryList({"*.rtf"}, QDir::Files, QDir::Name)) out << dir.filePath(name);
    return out;
}

// An unreadable file gives an empty array rather than an error, so it fails later as a document
// with no last paragraph.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fromCp1251(std::string_view bytes) { return QString::fromStdString(cp1251::toUtf8(bytes)); }

// The text of the last paragraph written in the file, decoded independently of the reader. The generators write
// one paragraph a line ("\pard<format words> <text>\par").
QString lastParagraphText(const QByteArray& rtf) {
    const QList<QByteArray> lines = rtf.split('\n');
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->startsWith("\\pard") || !line->endsWith("\\par")) continue;
        // The body is what follows the first space, less the trailing "\par": "\pard\qc Hello\par"
        // gives "Hello". With no space, indexOf yields -1 and the body starts at the line's
        // beginning.
        const QByteArray body = line->mid(line->indexOf(' ') + 1).chopped(4);
        QString out;
        for (qsizetype i = 0; i < body.size();) {
            const char c = body[i];
            // Group braces carry no text and are dropped.
            if (c == '{' || c == '}') {
                ++i;
            } else if (c != '\\') {
                out += QChar(c);
                ++i;
            } else if (i + 1 < body.size() && QByteArray("\\{}").contains(body[i + 1])) {
                out += QChar(body[i + 1]);
                i += 2;
            } else if (body.mid(i, 2) == "\\'") {
                const std::string byte(1, char(body.mid(i + 2, 2).toInt(nullptr, 16)));
                out += fromCp1251(byte);
                i += 4;
            } else {
                qsizetype j = i + 1;
                while (j < body.size() && std::isalpha(static_cast<unsigned char>(body[j]))) ++j;
                const QByteArray word = body.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < body.size() && body[k] == '-') ++k;
                while (k < body.size() && std::isdigit(static_cast<unsigned char>(body[k]))) ++k;
                const int number = body.mid(j, k - j).toInt();
                if (k < body.size() && body[k] == ' ') ++k;
                if (word == "u") {
                    out += QChar(char16_t(number));
                    if (k < body.size() && body[k] == '?') ++k;
                } else if (word == "bullet") {
                    out += QChar(0x2022);
                } else if (word == "line") {
                    out += QChar(QChar::LineSeparator);
                } else if (word == "tab") {
                    out += QChar('\t');
                }
                // Control words other than these four add no text.
                i = k;
            }
        }
        // Only the last line shaped like a whole paragraph counts; a file with none gives an empty
        // string.
        return out;
    }
    return {};
}

// Trailing blocks holding only whitespace are skipped, so an empty final paragraph does not hide
// the real last text.
QString lastNonEmptyBlock(const QTextDocument& doc) {
    for (QTextBlock b = doc.lastBlock(); b.isValid(); b = b.previous())
        if (!b.text().trimmed().isEmpty()) return b.text();
    return {};
}

TEST(ContentDocuments, EveryDocumentReadsAsRichTextToItsEnd) {
    const QStringList paths = documentPaths();
    ASSERT_FALSE(paths.isEmpty()) << "no documents in " << KELVORA_CONTENT_DIR;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = readFile(path);
        QTextDocument doc;
        ASSERT_EQ(content::readContent(std::string_view(bytes.constData(), size_t(bytes.size())), doc),
                  content::ContentFormat::RichText);
        const QString text = doc.toPlainText();
        // Any RTF escape or group left in the plain text means the reader passed markup through as
        // text.
        EXPECT_FALSE(text.contains("\\'") || text.contains("\\u") || text.contains("{\\") || text.contains("\\par"))
            << "RTF shows through";
        const QString last = lastParagraphText(bytes);
        ASSERT_FALSE(last.isEmpty());
        // Matching the reader's last block against the separately decoded last paragraph shows the
        // reader got to the end of the file.
        EXPECT_EQ(lastNonEmptyBlock(doc).toStdString(), last.toStdString());
    }
}

struct Ref {
    BookNumber book;
    int chapter, verse, endChapter, endVerse;  // verse 0: the whole chapter
};

// Finds the places of the program's text the go-to keys lead to; empty when the key is not found in the book.
std::string checkPlace(const ScriptureText& text, const BookCatalogue& catalogue, BookNumber book, int chapter,
                       int verse) {
    // A whole-chapter reference (verse 0) looks up verse 1, so it still checks that the chapter
    // has a first verse; the search starts at the book's own start offset.
    const auto target = goToChapterVerse(text, chapterKey(chapter), verseKey(verse ? verse : 1),
                                         catalogue.book(book).startOffset);
    if (!target) return "no chapter key";
    if (catalogue.bookAt(target->chapterPosition) != book) return "chapter key lands in another book";
    const std::string_view line = text.line(text.lineOf(target->chapterPosition));
    // The chapter line must be exactly the heading prefix plus the number, with book 22 using a
    // different prefix from the other books.
    const std::string expected = (book == 22 ? "\xcf\xf1." : "\xc3\xeb.") + std::to_string(chapter);
    if (line != expected) return "chapter key lands on '" + cp1251::toUtf8(line) + "'";
    if (!target->verseFound) return "no such verse";
    return {};
}

TEST(ContentDocuments, EveryReferenceLeadsToItsPlace) {
    const ScriptureText& text = ScriptureText::embedded();
    const BookCatalogue& catalogue = BookCatalogue::instance();
    QStringList names;
    for (const Book& b : catalogue.books())
        names << QRegularExpression::escape(QString::fromStdString(cp1251::toUtf8(b.abbreviation)));
    // Longer abbreviations come first in the alternation, so where one abbreviation begins another
    // the longer one wins.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // The lookbehind stops matches inside a word or right after a dot. Groups: 1 book, 2 chapter,
    // 3 verse, 4 number after the en dash, 5 verse after a second colon.
    const QRegularExpression refs(QString("(?<![\\w.])(%1) (\\d+)(?::(\\d+))?(?:\u2013(\\d+)(?::(\\d+))?)?")
                                      .arg(names.join('|')),
                                  QRegularExpression::UseUnicodePropertiesOption);
    ASSERT_TRUE(refs.isValid());

    for (const QString& path : documentPaths()) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = readFile(path);
        QTextDocument doc;
        content::readContent(std::string_view(bytes.constData(), size_t(bytes.size())), doc);
        const QString plain = doc.toPlainText();
        for (auto it = refs.globalMatch(plain); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A missing verse group converts to 0, the whole-chapter form.
            Ref r{catalogue.findByAbbreviation(cp1251::fromUtf8(m.captured(1).toStdString())), m.captured(2).toInt(),
                  m.captured(3).toInt(), 0, 0};
            // "Мф. 5:3" ends where it starts; "Мф. 5:3–6:2" ends at 6:2; "Мф. 5–7" ends at chapter
            // 7 with verse 0; "Мф. 5:3–12" ends at 5:12.
            if (m.captured(4).isEmpty()) {
                r.endChapter = r.chapter, r.endVerse = r.verse;
            } else if (!m.captured(5).isEmpty()) {
                r.endChapter = m.captured(4).toInt(), r.endVerse = m.captured(5).toInt();
            } else if (r.verse == 0) {
                r.endChapter = m.captured(4).toInt(), r.endVerse = 0;
            } else {
                r.endChapter = r.chapter, r.endVerse = m.captured(4).toInt();
            }
            const std::string start = checkPlace(text, catalogue, r.book, r.chapter, r.verse);
            const std::string end = checkPlace(text, catalogue, r.book, r.endChapter, r.endVerse);
            EXPECT_TRUE(start.empty() && end.empty())
                << m.captured(0).toStdString() << ": " << (start.empty() ? "end: " + end : start);
            // A range ending on a whole chapter is exempt, since its verse 0 would compare below
            // any start verse.
            EXPECT_TRUE(std::pair(r.chapter, r.verse) <= std::pair(r.endChapter, r.endVerse) || r.endVerse == 0)
                << m.captured(0).toStdString() << " ends before it starts";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The offscreen platform must be set before the QGuiApplication is built, so that the
    // documents can be laid out without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
