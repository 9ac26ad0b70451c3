#include "app/settings_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>

namespace kelvora {
namespace {

// Windows system colour index -> the palette role that plays its part.
std::optional<QPalette::ColorRole> roleOfSystemColor(int index) {
    switch (index) {
    case 0: return QPalette::Button;            // scroll bar
    case 4: return QPalette::Window;            // menu
    case 5: return QPalette::Base;              // window
    case 6: return QPalette::Shadow;            // window frame
    case 7: return QPalette::WindowText;        // menu text
    case 8: return QPalette::Text;              // window text
    case 9: return QPalette::HighlightedText;   // caption text
    case 10:
    case 11: return QPalette::Window;           // borders
    case 12: return QPalette::Dark;             // application workspace
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;           // 3D dark shadow
    case 22: return QPalette::Midlight;         // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;             // hot-tracked item
    case 29: return QPalette::Highlight;        // menu highlight
    case 30: return QPalette::Window;           // menu bar
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<Rgb> desktopSystemColor(int index) {
    std::optional<QPalette::ColorRole> role = roleOfSystemColor(index);
    if (!role) return std::nullopt;
    const QColor c = QApplication::palette().color(QPalette::Active, *role);
    return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

QColor colorFromValue(ColorValue value) {
    const Rgb rgb = colorToRgb(value, desktopSystemColor);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

ColorValue valueFromColor(const QColor& color) {
    const QColor c = color.toRgb();
    return explicitColor(Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                             static_cast<std::uint8_t>(c.blue())});
}

void showPlainMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace kelvora
