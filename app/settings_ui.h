#pragma once
// Colour values of the settings file in the windows, and the plain message
// box the reader's failures are reported with.
#include <QColor>
#include <QString>
#include <optional>

#include "core/settings_file.h"

class QWidget;

namespace kelvora {

// The desktop's colour for a system colour index, from the application
// palette: the light 3D colour (22) is QPalette::Midlight, the window
// colour (5) QPalette::Base, and so on. Nothing for indexes the palette
// has no role for (the classic colour table is used for them).
std::optional<Rgb> desktopSystemColor(int index);

// The colour a colour value stands for on this desktop.
QColor colorFromValue(ColorValue value);
// The colour value of a chosen colour: always an explicit 0x00BBGGRR.
ColorValue valueFromColor(const QColor& color);

// A plain message box with an OK button, titled with the program's name;
// returns when the user has closed it.
void showPlainMessage(QWidget* parent, const QString& text);

}  // namespace kelvora
