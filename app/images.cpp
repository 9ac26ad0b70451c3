/*
 * Looks up icons by kind and index as resource files, preferring SVG to PNG, and caches each one
 * in a function-static hash under kind plus number. A missing picture is replaced by a generated,
 * numbered, coloured square.
 */
#include "app/images.h"

#include <QFile>
#include <QHash>
#include <QPainter>

namespace kelvora::images {
namespace {

QIcon load(const QString& kind, int index) {
    static QHash<QString, QIcon> cache;
    const QString key = kind + QString::number(index);
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    QIcon icon;
    for (const char* ext : {".svg", ".png"}) {
        QString path = QStringLiteral(":/images/%1-%2%3").arg(kind).arg(index).arg(QLatin1String(ext));
        if (QFile::exists(path)) {
            icon = QIcon(path);
            break;
        }
    }
    if (icon.isNull()) {
        // A plain numbered square keeps a missing picture visible and distinct.
        QPixmap pm(16, 16);
        // The hue steps 47 degrees per index: index 3 gives 141, index 4 gives 188, so
        // neighbouring numbers get distinct colours.
        pm.fill(QColor::fromHsv((index * 47) % 360, 120, 200));
        QPainter p(&pm);
        p.drawText(pm.rect(), Qt::AlignCenter, QString::number(index));
        icon = QIcon(pm);
    }
    cache.insert(key, icon);
    return icon;
}

}  // namespace

QIcon toolbarImage(int index) { return load(QStringLiteral("toolbar"), index); }
QIcon treeImage(int index) { return load(QStringLiteral("tree"), index); }

QIcon appIcon() {
    if (QFile::exists(QStringLiteral(":/images/app.svg"))) return QIcon(QStringLiteral(":/images/app.svg"));
    if (QFile::exists(QStringLiteral(":/images/app.png"))) return QIcon(QStringLiteral(":/images/app.png"));
    // With neither app file present, the first tree image serves as the icon, which may itself be
    // the generated square.
    return treeImage(1);
}

QPixmap splashPicture() { return QPixmap(QStringLiteral(":/images/splash.jpg")); }

}  // namespace kelvora::images
