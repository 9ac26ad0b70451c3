#include "app/view_settings.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "app/look.h"
#include "app/reader_actions.h"
#include "app/settings_ui.h"
#include "app/text_view.h"

namespace kelvora {
namespace {

const char* const kSettingsFile = "Settings.dat";
const char* const kFormatting = "Идет форматирование текста";
const char* const kCannotWriteSettings = "Не удается записать информацию о настройках";

// The size box takes no typing: typed characters are swallowed, so the size
// changes only by choosing from the list (the arrow keys still walk it). A
// click on its edit field opens the list, as a press on the arrow does.
class SizeBoxInput : public QObject {
public:
    explicit SizeBoxInput(QComboBox* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The list opens on the release: opened on the press, it would take
        // the release for a choice of the item that lies under the pointer.
        const bool press = event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick;
        if ((press || event->type() == QEvent::MouseButtonRelease) && watched == box_->lineEdit() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (!press) box_->showPopup();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            if (!typed.isEmpty() && typed.at(0).isPrint() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* box_;
};

}  // namespace

ViewSettings::ViewSettings(ReaderState& state, const ReaderActions& actions, TextView* view, QWidget* tree,
                           QWidget* parallelList, QWidget* parent)
    : QObject(parent), state_(state), actions_(actions), view_(view), tree_(tree), parallelList_(parallelList) {
    sizeBox_ = new QComboBox(parent);
    sizeBox_->setObjectName("FontSize");
    sizeBox_->setToolTip(QString::fromUtf8("Размер шрифта"));
    for (int size = kSmallestTextSize; size <= kLargestTextSize; ++size) sizeBox_->addItem(QString::number(size));
    sizeBox_->setCurrentText(QString::number(kDesignedTextSize));
    sizeBox_->setFocusPolicy(Qt::ClickFocus);
    // Its edit field shows the size but takes no typing.
    sizeBox_->setEditable(true);
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    sizeBox_->lineEdit()->setReadOnly(true);
    auto* input = new SizeBoxInput(sizeBox_);
    sizeBox_->installEventFilter(input);
    sizeBox_->lineEdit()->installEventFilter(input);
    connect(sizeBox_, &QComboBox::activated, this, [this] {
        // Choosing the size already shown leaves the text as it is.
        if (chosenSize() != appliedTextSize_) applyChosenSize();
    });

    // Both colour commands share one colour dialog, made on first use: start-up does not need it.
    dialogParent_ = parent;
    connect(actions.backgroundColour, &QAction::triggered, this, &ViewSettings::chooseBackColour);
    connect(actions.fontColour, &QAction::triggered, this, &ViewSettings::chooseFontColour);
}

int ViewSettings::chosenSize() const {
    bool ok = false;
    const int size = sizeBox_->currentText().trimmed().toInt(&ok);
    return ok && size > 0 && size <= 255 ? size : 0;  // 0: no usable size
}

void ViewSettings::applyBackColor(ColorValue value) {
    backColor_ = value;
    const QColor color = colorFromValue(value);
    for (QWidget* w : {static_cast<QWidget*>(view_), parallelList_, tree_}) look::setRoleColor(w, QPalette::Base, color);
}

void ViewSettings::putCaretAtStart() {
    // The caret goes to the start of the text; the view stays where the
    // reader was, so that the place being read remains in sight.
    const int topLine = view_->firstVisibleLine();
    view_->select(0, 0);
    scrollLineToTop(topLine);
}

void ViewSettings::scrollLineToTop(int line) {
    view_->scrollLineToTop(line);
}

void ViewSettings::applyChosenSize() {
    const int size = chosenSize();
    if (size == 0) return;  // no size to apply
    const bool viewHadFocus = view_->hasFocus();
    const int topLine = view_->firstVisibleLine();
    view_->hide();
    emit notice(QString::fromUtf8(kFormatting));
    QFont font = view_->font();
    font.setPointSize(size);
    view_->setFont(font);
    appliedTextSize_ = size;
    view_->show();
    if (viewHadFocus) view_->setFocus();
    // The line that was at the top stays there in the new size.
    scrollLineToTop(topLine);
    putCaretAtStart();
    view_->repaint();
    emit notice(QString());
}

bool ViewSettings::runColourDialog(const QColor& current) {
    if (!colourDialog_) {
        colourDialog_ = new QColorDialog(dialogParent_);
        colourDialog_->setObjectName("cd");
        colourDialog_->setWindowTitle(QString::fromUtf8("Цвет"));
        colourDialog_->setOption(QColorDialog::DontUseNativeDialog);
    }
    colourDialog_->setCurrentColor(current);
    return colourDialog_->exec() == QDialog::Accepted;
}

void ViewSettings::chooseBackColour() {
    if (!runColourDialog(colorFromValue(backColor_))) return;
    applyBackColor(valueFromColor(colourDialog_->selectedColor()));
}

void ViewSettings::chooseFontColour() {
    view_->setFocus();
    if (!runColourDialog(colorFromValue(state_.textColor))) return;
    tree_->setFocus();
    const QColor color = colourDialog_->selectedColor();
    // The whole text takes the colour, words coloured by a search included;
    // the view's own colour makes it the default for any text put in later.
    look::setRoleColor(view_, QPalette::Text, color);
    QTextCharFormat format;
    format.setForeground(color);
    view_->formatRange(0, view_->text().size(), format);
    putCaretAtStart();
    look::setRoleColor(tree_, QPalette::Text, color);
    look::setRoleColor(parallelList_, QPalette::Text, color);
    state_.textColor = valueFromColor(color);
}

TextPosition ViewSettings::load(TextPosition textLength) {
    SettingsLoad loaded = loadSettings(kSettingsFile, textLength);
    // Text in the colour of its background cannot be read: a damaged file.
    useDesignedColorsIfInvisible(loaded.record, desktopSystemColor);
    savePolicy_ = loaded.savePolicy();
    settings_ = loaded.record;
    state_.textColor = settings_.textColor;
    if (loaded.source == SettingsLoad::Source::File) {
        applyBackColor(settings_.backColor);
        // A size of 0 can only come from a damaged file: the designed size serves.
        const int size = settings_.textSize != 0 ? settings_.textSize : kDesignedTextSize;
        const int index = sizeBox_->findText(QString::number(size));
        if (index >= 0) sizeBox_->setCurrentIndex(index);
        else sizeBox_->setEditText(QString::number(size));
        const QColor textColor = colorFromValue(settings_.textColor);
        look::setRoleColor(parallelList_, QPalette::Text, textColor);
        look::setRoleColor(tree_, QPalette::Text, textColor);
        actions_.parallelPanel->setChecked(settings_.parallelPanelOn());
        look::setRoleColor(view_, QPalette::Text, textColor);
        applyChosenSize();
    }
    return settings_.caretPosition;
}

bool ViewSettings::save(TextPosition caret) {
    SettingsRecord held = settings_;
    held.textColor = state_.textColor;
    const int size = chosenSize() != 0 ? chosenSize() : appliedTextSize_;
    settings_ = settingsForSave(held, backColor_, size, actions_.parallelPanel->isChecked(), caret);
    if (saveSettings(kSettingsFile, settings_, savePolicy_)) return true;
    showPlainMessage(view_->window(), QString::fromUtf8(kCannotWriteSettings));
    return false;
}

}  // namespace kelvora
