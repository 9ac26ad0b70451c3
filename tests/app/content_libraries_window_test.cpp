// The content libraries the reader ships (plugins/content), opened from the book tree of the real program: every
// text export of the table plugins/content/documents.tsv shows its text in the commentary window, under its label.
// This program lies in a directory of its own with copies of the real libraries beside it.
#include <QFile>
#include <QTextDocument>
#include <QTextEdit>

#include "app/content/rtf_reader.h"
#include "app/tool_windows.h"
#include "app_fixture.h"
#include "core/content_items.h"
#include "message_boxes.h"

using namespace kelvora;

namespace {

struct Row {
    QString library, exportName, document;
};

QList<Row> tableRows() {
    QFile file(KELVORA_CONTENT_TABLE);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<Row> rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 3) rows.append({QString(f[0]), QString(f[1]), QString::fromUtf8(f[2])});
    }
    return rows;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class ContentLibrariesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyExportShowsItsText();
};

void ContentLibrariesWindowTest::everyExportShowsItsText() {
    const QList<Row> rows = tableRows();
    QVERIFY2(!rows.isEmpty(), KELVORA_CONTENT_TABLE);
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    CommentaryWindow* w = f.state().tolkovForm;
    for (const Row& row : rows) {
        const QByteArray what = (row.library + " " + row.exportName).toUtf8();
        const ContentItem* item = nullptr;
        for (const ContentItem& i : contentItems())
            if (QString::fromStdString(i.library) == row.library && QString::fromStdString(i.name) == row.exportName)
                item = &i;
        QVERIFY2(item && !item->isMap, what.constData());
        const std::string label = cp1251::toUtf8(item->label);
        f.openNode(label.c_str());
        QTRY_COMPARE(w->windowTitle(), QString::fromStdString(label));
        QVERIFY2(w->isVisible(), what.constData());
        QCOMPARE(boxes.take(), QStringList());

        const QString shown = w->view()->toPlainText();
        if (row.document == "-") {
            // The notice: the item's title, then why there is no text.
            QVERIFY2(shown.startsWith(QString::fromStdString(label) + "\n"), what.constData());
            QVERIFY2(shown.contains(QString::fromUtf8("не входит в настоящее издание")), what.constData());
        } else if (row.document.startsWith("source:")) {
            QVERIFY2(shown.trimmed().size() > 20 && !shown.startsWith("{\\rtf"), what.constData());
        } else {
            // The whole document, read as rich text.
            const QByteArray bytes = readFile(QString(KELVORA_CONTENT_DIR "/") + row.document);
            QVERIFY2(!bytes.isEmpty(), what.constData());
            QTextDocument expected;
            QCOMPARE(content::readContent(std::string_view(bytes.constData(), size_t(bytes.size())), expected),
                     content::ContentFormat::RichText);
            QVERIFY2(shown == expected.toPlainText(), what.constData());
        }
    }
}

QTEST_MAIN(ContentLibrariesWindowTest)
#include "content_libraries_window_test.moc"
