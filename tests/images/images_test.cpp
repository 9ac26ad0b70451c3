// The program's pictures in resources/images.qrc: every name the program asks for is there, draws at toolbar and
// tree sizes, and no two images of one image list look alike; the splash picture is the 141 x 200 JPEG.

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

QImage render(const QString& path, int size)
{
    return QIcon(path).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Share of the picture's pixels that are not transparent.
double coverage(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 0;
    return double(opaque) / (image.width() * image.height());
}

} // namespace

class ImagesTest : public QObject {
    Q_OBJECT

private slots:
    void imageListsDrawDistinctPictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count");
        QTest::newRow("toolbar") << QStringLiteral("toolbar") << 13;
        QTest::newRow("tree and tray menu") << QStringLiteral("tree") << 6;
    }

    void imageListsDrawDistinctPictures()
    {
        QFETCH(QString, kind);
        QFETCH(int, count);
        for (int size : {16, 24}) {
            QList<QImage> seen;
            for (int i = 0; i < count; ++i) {
                const QString path = QStringLiteral(":/images/%1-%2.svg").arg(kind).arg(i);
                QVERIFY2(QFile::exists(path), qPrintable(path));
                const QImage image = render(path, size);
                QCOMPARE(image.size(), QSize(size, size));
                QVERIFY2(coverage(image) > 0.15, qPrintable(path)); // drawn, and not a speck
                for (int j = 0; j < seen.size(); ++j)
                    QVERIFY2(seen[j] != image, qPrintable(QStringLiteral("%1 looks like %2-%3").arg(path, kind).arg(j)));
                seen << image;
            }
        }
    }

    void programIcon()
    {
        for (int size : {16, 22, 48})
            QVERIFY(coverage(render(QStringLiteral(":/images/app.svg"), size)) > 0.3);
    }

    void splashPictureIsA141By200Jpeg()
    {
        QImageReader reader(QStringLiteral(":/images/splash.jpg"));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(141, 200));
    }
};

QTEST_MAIN(ImagesTest)
#include "images_test.moc"
