// View settings (font size, background and font colours) and bookmarks, and
// their files Settings.dat and BibleBookmarks.dat in the working directory.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "app/book_tree.h"
#include "app/bookmark_strip.h"
#include "app/main_window.h"
#include "app/settings_ui.h"
#include "app/text_view.h"

namespace kelvora {
namespace {

const char* const kSettingsFile = "Settings.dat";
const char* const kBookmarksFile = "BibleBookmarks.dat";

const char* const kFormatting = "Идет форматирование текста";
const char* const kHideBookmarks = "Скрыть закладки";
const char* const kShowBookmarks = "Показать закладки";
const char* const kSelectBookmarkFirst = "Необходимо прежде выбрать закладку";
const char* const kTooManyBookmarks = "Нельзя установить больше 150 закладок. Удалите ненужную закладку.";
const char* const kCannotWriteBookmarks = "Не удается записать информацию о закладках";
const char* const kCannotWriteSettings = "Не удается записать информацию о настройках";
const char* const kCannotReadFile = "Не удается прочитать файл %1. Программа не будет его перезаписывать.";
const char* const kBookmarksBackedUp =
    "В файле %1 было больше, чем программа может сохранить. Прежний файл сохранен как %2.";

// The size box takes no typing: typed characters are swallowed, so the size
// changes only by choosing from the list (the arrow keys still walk it). A
// click on its edit field opens the list, as a press on the arrow does.
class FontSizeKeyPress : public QObject {
public:
    explicit FontSizeKeyPress(QComboBox* box) : QObject(box), box_(box) {}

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

void setRoleColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
}

// The size in the size box, or 0 when its text is no usable size.
int sizeBoxValue(const QComboBox* box) {
    bool ok = false;
    const int size = box->currentText().trimmed().toInt(&ok);
    return ok && size > 0 && size <= 255 ? size : 0;
}

}  // namespace

BookmarkStrip* MainWindow::strip() const { return static_cast<BookmarkStrip*>(zakl_); }

QString MainWindow::hideZaklCaption() const {
    return QString::fromUtf8(zakl_->isHidden() ? kShowBookmarks : kHideBookmarks);
}

void MainWindow::buildSettingsControls() {
    // The size box: its edit field shows the size but takes no typing.
    fontSize_->setEditable(true);
    fontSize_->setInsertPolicy(QComboBox::NoInsert);
    fontSize_->lineEdit()->setReadOnly(true);
    auto* keyFilter = new FontSizeKeyPress(fontSize_);
    fontSize_->installEventFilter(keyFilter);
    fontSize_->lineEdit()->installEventFilter(keyFilter);
    connect(fontSize_, &QComboBox::activated, this, [this] {
        // Choosing the size already shown leaves the text as it is.
        if (sizeBoxValue(fontSize_) != appliedTextSize_) fontSizeChange();
    });

    // "Настройки": only its menu acts; both items share one colour dialog.
    QMenu* popupMenu4 = toolButton("ToolButton13")->menu();
    QAction* n3 = popupMenu4->addAction(QString::fromUtf8("Цвет фона"));
    n3->setObjectName("N3");
    connect(n3, &QAction::triggered, this, &MainWindow::n3Click);
    QAction* n10 = popupMenu4->addAction(QString::fromUtf8("Цвет шрифта"));
    n10->setObjectName("N10");
    connect(n10, &QAction::triggered, this, &MainWindow::n10Click);

    // The bookmark strip and its menu.
    popupMenu2_ = new QMenu(zakl_);
    popupMenu2_->setObjectName("PopupMenu2");
    QAction* delZakl = popupMenu2_->addAction(QString::fromUtf8("Удалить закладку"));
    delZakl->setObjectName("DelZakl");
    connect(delZakl, &QAction::triggered, this, &MainWindow::delZaklClick);
    zakl_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(zakl_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popupMenu2_->popup(zakl_->mapToGlobal(pos)); });
    connect(strip(), &BookmarkStrip::userChangedTab, this, &MainWindow::zaklChange);
    connect(strip(), &BookmarkStrip::mousePressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) { zaklMouseDown(button); });
}

// ---- Settings -------------------------------------------------------------

void MainWindow::applyBackColor(ColorValue value) {
    backColor_ = value;
    const QColor color = colorFromValue(value);
    for (QWidget* w : {static_cast<QWidget*>(r_), static_cast<QWidget*>(prl_), static_cast<QWidget*>(t_)})
        setRoleColor(w, QPalette::Base, color);
}

void MainWindow::putCaretAtStart() {
    // The caret goes to the start of the text; the view stays where the
    // reader was, so that the place being read remains in sight.
    const int topLine = r_->firstVisibleLine();
    r_->select(0, 0);
    scrollLineToTop(topLine);
}

void MainWindow::scrollLineToTop(int line) {
    r_->scrollLineToTop(line);
}

void MainWindow::fontSizeChange() {
    const int size = sizeBoxValue(fontSize_);
    if (size == 0) return;  // no size to apply
    const bool viewHadFocus = r_->hasFocus();
    const int topLine = r_->firstVisibleLine();
    r_->hide();
    panels_[3]->setText(QString::fromUtf8(kFormatting));
    panels_[3]->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QFont font = r_->font();
    font.setPointSize(size);
    r_->setFont(font);
    appliedTextSize_ = size;
    r_->show();
    if (viewHadFocus) r_->setFocus();
    // The line that was at the top stays there in the new size.
    scrollLineToTop(topLine);
    putCaretAtStart();
    r_->repaint();
    panels_[3]->clear();
}

bool MainWindow::runColorDialog(const QColor& current) {
    if (!cd_) {  // made on first use: start-up does not need it
        cd_ = new QColorDialog(this);
        cd_->setObjectName("cd");
        cd_->setWindowTitle(QString::fromUtf8("Цвет"));
        cd_->setOption(QColorDialog::DontUseNativeDialog);
    }
    cd_->setCurrentColor(current);
    return cd_->exec() == QDialog::Accepted;
}

void MainWindow::n3Click() {
    if (!runColorDialog(colorFromValue(backColor_))) return;
    applyBackColor(valueFromColor(cd_->selectedColor()));
}

void MainWindow::n10Click() {
    r_->setFocus();
    if (!runColorDialog(colorFromValue(state_.textColor))) return;
    t_->setFocus();
    const QColor color = cd_->selectedColor();
    // The whole text takes the colour, words coloured by a search included;
    // the view's own colour makes it the default for any text put in later.
    setRoleColor(r_, QPalette::Text, color);
    QTextCharFormat format;
    format.setForeground(color);
    r_->formatRange(0, r_->text().size(), format);
    putCaretAtStart();
    setRoleColor(t_, QPalette::Text, color);
    setRoleColor(prl_, QPalette::Text, color);
    state_.textColor = valueFromColor(color);
}

// ---- Bookmarks ------------------------------------------------------------

void MainWindow::toolButton6Click() { hideZaklClick(); }

void MainWindow::hideZaklClick() { zakl_->setVisible(zakl_->isHidden()); }

void MainWindow::zakladkaClick() {
    zakl_->show();
    if (bookmarks_.full()) {
        showPlainMessage(this, QString::fromUtf8(kTooManyBookmarks));
        return;
    }
    const std::string caption = bookmarkCaption(state_.locator.current, panels_[1]->text().isEmpty());
    bookmarks_.add(state_.clickPosition, caption);
    strip()->appendTab(qs(caption));
    strip()->selectTab(bookmarks_.count() - 1);
}

void MainWindow::zaklChange() {
    if (zakl_->count() >= 2) jumpToBookmark();
}

void MainWindow::zaklMouseDown(Qt::MouseButton button) {
    if (button != Qt::RightButton && zakl_->count() == 1) jumpToBookmark();
}

void MainWindow::jumpToBookmark() {
    const int tab = strip()->selectedTab();
    if (tab < 0 || tab >= bookmarks_.count()) return;
    r_->setFocus();
    const TextPosition p = bookmarks_.at(tab).position;
    const TextPosition length = state_.text ? state_.text->size() : 0;
    showRange(p, p < length ? p + 1 : p);
    locateReference();
}

void MainWindow::delZaklClick() {
    const int tab = strip()->selectedTab();
    if (tab < 0) {
        showPlainMessage(this, QString::fromUtf8(kSelectBookmarkFirst));
        return;
    }
    bookmarks_.remove(tab);
    strip()->deleteTab(tab);
}

// ---- The two files ----------------------------------------------------------

void MainWindow::loadSettingsAndBookmarks() {
    buildSettingsControls();
    const TextPosition textLength = ScriptureText::embedded().size();
    // Saves that were cut off (the program was killed) leave their temporary files.
    for (const char* file : {kSettingsFile, kBookmarksFile}) removeStaleTemporaries(file);

    // Settings. Without a full record everything keeps its designed look.
    SettingsLoad settings = loadSettings(kSettingsFile, textLength);
    // Text in the colour of its background cannot be read: a damaged file.
    useDesignedColorsIfInvisible(settings.record, desktopSystemColor);
    settingsSavePolicy_ = settings.savePolicy();
    settings_ = settings.record;
    state_.textColor = settings_.textColor;
    startCaret_ = settings_.caretPosition;
    if (settings.source == SettingsLoad::Source::File) {
        applyBackColor(settings_.backColor);
        // A size of 0 can only come from a damaged file: the designed size serves.
        const int size = settings_.textSize != 0 ? settings_.textSize : kDesignedTextSize;
        const int index = fontSize_->findText(QString::number(size));
        if (index >= 0) fontSize_->setCurrentIndex(index);
        else fontSize_->setEditText(QString::number(size));
        const QColor textColor = colorFromValue(settings_.textColor);
        setRoleColor(prl_, QPalette::Text, textColor);
        setRoleColor(t_, QPalette::Text, textColor);
        if (settings_.parallelPanelOn()) {
            toolButton("ParalBut")->setChecked(true);
            paralButClick();
        } else if (state_.text) {
            locateReference();
        }
        setRoleColor(r_, QPalette::Text, textColor);
        fontSizeChange();
    }

    // Bookmarks: one tab per record, none selected; the strip stays hidden.
    BookmarkLoad bookmarks = loadBookmarks(kBookmarksFile, textLength);
    bookmarksSavePolicy_ = bookmarks.savePolicy();
    bookmarks_ = std::move(bookmarks.table);
    strip()->clearTabs();
    for (const BookmarkRecord& b : bookmarks_.records()) strip()->appendTab(qs(b.caption));
    strip()->selectTab(-1);

    // A file that exists but could not be read is left alone for the run; the
    // reader hears of it once, when the window is up.
    QStringList unreadable;
    if (settingsSavePolicy_ == SavePolicy::Keep) unreadable << QString::fromUtf8(kCannotReadFile).arg(kSettingsFile);
    if (bookmarksSavePolicy_ == SavePolicy::Keep) unreadable << QString::fromUtf8(kCannotReadFile).arg(kBookmarksFile);
    if (!unreadable.isEmpty())
        QTimer::singleShot(0, this, [this, text = unreadable.join('\n')] { showPlainMessage(this, text); });
}

void MainWindow::saveBookmarksAndSettings() {
    // Each file is written whole; a failure with one does not stop the other.
    const WriteResult bookmarks = saveBookmarks(kBookmarksFile, bookmarks_, bookmarksSavePolicy_);
    if (!bookmarks) showPlainMessage(this, QString::fromUtf8(kCannotWriteBookmarks));
    else if (bookmarks.backedUp)
        showPlainMessage(this, QString::fromUtf8(kBookmarksBackedUp)
                                   .arg(kBookmarksFile, QString::fromStdString(backupPath(kBookmarksFile).string())));

    SettingsRecord held = settings_;
    held.textColor = state_.textColor;
    const int size = sizeBoxValue(fontSize_) != 0 ? sizeBoxValue(fontSize_) : appliedTextSize_;
    settings_ = settingsForSave(held, backColor_, size, toolButton("ParalBut")->isChecked(), r_->selectionStart());
    if (!saveSettings(kSettingsFile, settings_, settingsSavePolicy_)) showPlainMessage(this, QString::fromUtf8(kCannotWriteSettings));
}

}  // namespace kelvora
