/*
 * Builds the start-up splash: a frameless, always-on-top window with a picture above a sunken
 * caption panel, centred on the primary screen. A one-second timer counts ticks and, on the third,
 * stops, hides the window and schedules its deletion, so it goes away about three seconds after
 * construction.
 */
#include "app/splash_screen.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/images.h"
#include "app/look.h"

namespace kelvora {

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("SplashScreen");
    // The fixed size is the picture plus the panel inside the layout's 2-pixel margins: 172 + 2 +
    // 2 = 176 wide and 245 + 27 + 2 + 2 = 276 high.
    setFixedSize(176, 276);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    auto* picture = new QLabel(this);
    picture->setObjectName("Image1");
    picture->setFixedSize(172, 245);
    picture->setScaledContents(true);
    picture->setPixmap(images::splashPicture());
    layout->addWidget(picture);

    auto* panel = new QLabel(QString::fromUtf8("И Слово стало плотию"), this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(27);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    QFont font = look::sansFont(15, true);
    // Narrowed a little so the whole caption fits the 176-pixel window.
    const QString caption = panel->text();
    // Each pass sets the stretch four points lower while the caption is still wider than 166
    // pixels: 96, 92 and so on. The last width it can set is 68 %, reached when the loop still
    // sees 72.
    for (int stretch = 100; stretch > 70 && QFontMetrics(font).horizontalAdvance(caption) > 166; stretch -= 4)
        font.setStretch(stretch - 4);
    panel->setFont(font);
    panel->setStyleSheet(QStringLiteral("color: blue;"));
    layout->addWidget(panel);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    auto* timer = new QTimer(this);
    timer->setObjectName("Tm");
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // Ticks 1 and 2 return here; tick 3 falls through, so the timer fires three times in all.
        if (++ticks_ <= 2) return;
        timer->stop();
        hide();
        deleteLater();
    });
    timer->start();
}

}  // namespace kelvora
