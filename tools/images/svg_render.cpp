// Renders an SVG file to a raster image with Qt's own SVG renderer, the one the program draws its icons with.
//   svg_render IN.svg OUT.(png|jpg) WIDTHxHEIGHT [BACKGROUND]
// The picture is scaled to the size; BACKGROUND (e.g. "#c0c0c0") fills it first, transparent otherwise.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: svg_render IN.svg OUT.png WIDTHxHEIGHT [BACKGROUND]\n");
        return 2;
    }
    const QStringList size = QString::fromLocal8Bit(argv[3]).split(QLatin1Char('x'));
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid() || width <= 0 || height <= 0) {
        std::fprintf(stderr, "svg_render: cannot render %s at %s\n", argv[1], argv[3]);
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(argc > 4 ? QColor(QString::fromLocal8Bit(argv[4])) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const QString out = QString::fromLocal8Bit(argv[2]);
    const bool jpeg = out.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
    if (!(jpeg ? image.convertToFormat(QImage::Format_RGB32).save(out, "JPEG", 92) : image.save(out))) {
        std::fprintf(stderr, "svg_render: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
