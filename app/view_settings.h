#pragma once
// The view settings: the font size box "FontSize" of the toolbar, the
// background and font colour commands with their colour dialog, and the
// settings file Settings.dat in the working directory.
#include <QObject>

#include "app/reader_state.h"
#include "core/settings_file.h"

class QColorDialog;
class QComboBox;

namespace kelvora {

class ReaderActions;
class TextView;

class ViewSettings : public QObject {
    Q_OBJECT
public:
    // `view` takes size and colours; `tree` and `parallelList` take the colours.
    ViewSettings(ReaderState& state, const ReaderActions& actions, TextView* view, QWidget* tree,
                 QWidget* parallelList, QWidget* parent);

    QComboBox* sizeBox() const { return sizeBox_; }
    // The colour value the views' background shows.
    ColorValue backColor() const { return backColor_; }

    // Reads the file and applies it; returns the caret position of the last
    // run (0 without a file). Without a full record everything keeps its
    // designed look.
    TextPosition load(TextPosition textLength);
    // True when the file exists but could not be read: it is left alone for the run.
    bool keptUnread() const { return savePolicy_ == SavePolicy::Keep; }
    // Writes the file whole; false (after its message) when it cannot be written.
    bool save(TextPosition caret);

    // Applies the size box's size to the whole text, keeping the reader's
    // page in sight.
    void applyChosenSize();

signals:
    // A notice for the status bar while the text is formatted; empty: none.
    void notice(const QString& text);

private:
    void chooseBackColour();
    void chooseFontColour();
    void applyBackColor(ColorValue value);
    void putCaretAtStart();
    void scrollLineToTop(int line);
    int chosenSize() const;
    bool runColourDialog(const QColor& current);

    ReaderState& state_;
    const ReaderActions& actions_;
    TextView* view_;
    QWidget* tree_;
    QWidget* parallelList_;
    QComboBox* sizeBox_ = nullptr;
    QColorDialog* colourDialog_ = nullptr;  // made on first use
    QWidget* dialogParent_ = nullptr;
    SettingsRecord settings_;                    // as read, and as last written
    SavePolicy savePolicy_ = SavePolicy::Replace;  // what loading decided for the save
    ColorValue backColor_ = kDesignedBackColor;
    int appliedTextSize_ = kDesignedTextSize;
};

}  // namespace kelvora
