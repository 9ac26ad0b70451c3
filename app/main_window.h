#pragma once
// The main window: toolbar, book tree, the text view, the bookmark strip and
// the status bar; start-up, locating the caret, the minimise command, the
// notification-area icon, hotkeys and closing.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "app/reader_state.h"
#include "core/bookmarks.h"
#include "core/settings_file.h"

class QColorDialog;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabBar;
class QTimer;
class QToolButton;
class QAction;

namespace kelvora {

class BookTree;
class BookmarkStrip;
class ContextMenu;
class GlobalHotkeys;
class SplashScreen;
class TextView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ReaderState& state, SplashScreen* splash);
    ~MainWindow() override;

    ReaderState& state() { return state_; }
    TextView* view() const { return r_; }
    BookTree* tree() const { return t_; }
    QListWidget* parallelList() const { return prl_; }
    QTabBar* bookmarkStrip() const { return zakl_; }
    QToolButton* toolButton(const char* name) const;
    QComboBox* fontSizeBox() const { return fontSize_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    QMenu* trayMenu() const { return popupMenu3_; }
    ContextMenu* contextMenu() const { return popupMenu1_; }  // the text view's menu
    QLabel* statusPanel(int i) const { return panels_[static_cast<size_t>(i)]; }
    bool splashAlive() const { return splash_ != nullptr; }
    // Bookmarks (main_window_settings.cpp): the caption the context menu's
    // HideZakl item shows now ("Скрыть закладки" while the strip is shown,
    // else "Показать закладки"), and the bookmarks in tab order.
    QString hideZaklCaption() const;
    const BookmarkTable& bookmarks() const { return bookmarks_; }

    // Reads the caret place from the view and shows it: status bar, caption,
    // tree highlight, and the parallel list while its panel is on.
    void locateReference();
    void showRange(TextPosition from, TextPosition to);
    // Records the view's selection start as a place to come back to.
    void recordPlace();
    // Hides the program with its tool windows, or brings it back.
    void minimiseCommand();
    // Handles a system-wide hotkey by its modifiers and key.
    void hotkey(Qt::KeyboardModifiers modifiers, int key);
    // Sets the whole window to the screen's available area (no window
    // manager under a bare X server maximises it for us).
    void showMaximisedOnScreen();

public slots:
    void undoClick();
    void redoClick();
    void tDblClick();
    void readMat();

    // Search (main_window_search.cpp)
    void toolButton1Click();
    void findClick();
    void findWordClick();  // the find dialog with the word under the caret

    // Go to verse and chapter steps (main_window_goto.cpp)
    void toolButton11Click();  // shows the go-to dialog; also Ctrl+G and the context menu
    void toolButton2Click();   // "предыдущая глава"
    void toolButton4Click();   // "следующая глава"
    // Finds the chapter key from startPos and the verse key within that
    // chapter, shows the place, locates and records it. A chapter key that
    // is not found leaves everything as it was.
    void goToChapterVerse(const std::string& chapterKey, const std::string& verseKey, TextPosition startPos);

    // Settings and bookmarks (main_window_settings.cpp)
    void toolButton6Click();  // the same as the context menu's HideZakl
    void zakladkaClick();     // sets a bookmark at ClickPosition
    void hideZaklClick();     // shows or hides the bookmark strip
    void fontSizeChange();    // applies the size box's size to the whole text
    void n3Click();           // "Цвет фона"
    void n10Click();          // "Цвет шрифта"
    void zaklChange();        // the user chose another bookmark tab
    void delZaklClick();      // deletes the bookmark of the selected tab

    // Context menu and clipboard (main_window_menu.cpp)
    void toolButton8Click();
    void copyVerseHotkey();  // Ctrl+Alt+C
    void popupMenu1Popup();  // prepares the text view's menu for the caret
    void copyClick();        // the view's selection to the clipboard
    void n11Click();         // the prepared verse with its reference to the clipboard

    // Parallel passages (main_window_parallel.cpp)
    // Makes the panel follow ParalBut's checked state: shown (with the view's
    // background) while checked, hidden otherwise; then locates, which fills
    // the list while the panel is on. A click on ParalBut checks or unchecks
    // it first; code that switches the panel sets the checked state and calls
    // this.
    void paralButClick();
    // Shows the passage of the selected item of Prl and records the place.
    void prlClick();

    // Content libraries and help (main_window_content.cpp)
    void toolButton3Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    void buildPanes();
    void buildStatusBar();
    void buildTray();
    void formCreate();
    void startAfterFirstPaint();
    void formShow();
    void tmTimer();
    void registerHotkeys();
    void rMouseDown();
    void popupMenu3Popup();
    // Settings and bookmarks (main_window_settings.cpp)
    void loadSettingsAndBookmarks();
    void saveBookmarksAndSettings();
    void buildSettingsControls();
    void applyBackColor(ColorValue value);
    void putCaretAtStart();
    void scrollLineToTop(int line);
    bool runColorDialog(const QColor& current);
    void zaklMouseDown(Qt::MouseButton button);
    void jumpToBookmark();
    BookmarkStrip* strip() const;
    BookmarkTable bookmarks_;
    SettingsRecord settings_;                  // as read, and as last written
    SavePolicy settingsSavePolicy_ = SavePolicy::Replace;   // what loading decided for the saves
    SavePolicy bookmarksSavePolicy_ = SavePolicy::Replace;
    ColorValue backColor_ = kDesignedBackColor;  // the colour value the views' background shows
    int appliedTextSize_ = kDesignedTextSize;
    TextPosition startCaret_ = 0;              // the caret of the last run, shown at start-up
    QColorDialog* cd_ = nullptr;
    QMenu* popupMenu2_ = nullptr;
    // Context menu (main_window_menu.cpp)
    void buildContextMenu();
    void showContextMenu(const QPoint& globalPos);
    // Parallel passages (main_window_parallel.cpp)
    void loadParallelIndex();
    void parallelLookup();  // while the panel is on, after each locate that reached a verse
    // Shows the passage of item index (-1: the first) without relocating.
    void parallelJump(int index);
    bool fillingParallelList_ = false;
    // Content libraries (main_window_content.cpp): true when the label opens content.
    bool openContentLabel(const std::string& label);
    // Reads a commentary or supplement from its library into the commentary
    // window; a library that cannot be loaded shows its message.
    void openContentItem(const std::string& library, const std::string& exportName);
    // Lets the map library show a map, owned by this window.
    void showMapItem(const std::string& mapName);
    // Opens Kelvora.hlp of the working directory with the desktop's program for it,
    // or shows the built-in help where there is no such file or nothing opens it.
    void openHelpFile();

    ReaderState& state_;
    QPointer<QWidget> splash_;
    int splashTicks_ = 0;
    QTimer* tm_ = nullptr;

    TextView* r_ = nullptr;
    BookTree* t_ = nullptr;
    QListWidget* prl_ = nullptr;
    QTabBar* zakl_ = nullptr;
    QSplitter* splitter1_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* popupMenu3_ = nullptr;
    QAction* n1_ = nullptr;
    ContextMenu* popupMenu1_ = nullptr;
    bool minimising_ = false;
    std::unique_ptr<GlobalHotkeys> hotkeys_;
};

}  // namespace kelvora
