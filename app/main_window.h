#pragma once
// The main window "MainForm": the layout (toolbar, book tree and parallel
// panel, text view and bookmark strip, status bar), locating the caret, the
// jumps that show a place and record it, and back/forward. Its features are
// parts that own their widgets, state and files:
//   BookmarkBar    bookmark strip, BibleBookmarks.dat
//   ViewSettings   size box, colours, Settings.dat
//   ParallelPanel  the list of parallel passages
//   TrayPresence   notification-area icon, hotkeys, the minimise command
//   ContentOpener  commentaries, maps and the help file
//   ContextMenu    the text view's menu and the clipboard
// The commands are the actions of ReaderActions.
#include <QMainWindow>
#include <array>
#include <optional>

#include "app/reader_state.h"

class QLabel;

namespace kelvora {

class BookTree;
class BookmarkBar;
class ContentOpener;
class ContextMenu;
class ParallelPanel;
class ReaderActions;
class TextView;
class TrayPresence;
class ViewSettings;
struct ParallelJump;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ReaderState& state);
    ~MainWindow() override;

    ReaderActions* actions() const { return actions_; }
    TextView* view() const { return view_; }
    BookTree* tree() const { return tree_; }
    BookmarkBar* bookmarkBar() const { return bookmarks_; }
    ViewSettings* viewSettings() const { return settings_; }
    ParallelPanel* parallelPanel() const { return parallel_; }
    TrayPresence* tray() const { return tray_; }
    ContentOpener* contentOpener() const { return content_; }
    ContextMenu* contextMenu() const { return contextMenu_; }
    QLabel* statusPanel(int i) const { return statusPanels_[static_cast<size_t>(i)]; }

    // Reads the caret place from the view and shows it: status bar, caption,
    // tree highlight, and the parallel list while its panel is on.
    void locateReference();
    void showRange(TextPosition from, TextPosition to);
    // Records the view's selection start as a place to come back to.
    void recordPlace();
    // Finds the chapter key from startPos and the verse key within that
    // chapter, shows the place, locates and records it. A chapter key that
    // is not found leaves everything as it was.
    void goToChapterVerse(const std::string& chapterKey, const std::string& verseKey, TextPosition startPos);
    // Shows a found occurrence underlined in red (the one shown before gets
    // its normal look back), locates and records it.
    void showOccurrence(TextPosition position, TextPosition length);

    // True once what follows the first paint of the text (index, hotkeys) is in place.
    bool startedAfterFirstPaint() const { return startedAfterFirstPaint_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPanes();
    void buildStatusBar();
    void connectCommands();
    void startUp();
    // What the first screen does not need: the parallel index (read from now
    // on at its first use) and the hotkeys.
    void startAfterFirstPaint();
    void setStatusPanel(int i, const std::string& text);
    void showPassage(const std::optional<ParallelJump>& jump);
    void openSelectedNode();
    void stepHistory(std::optional<TextPosition> place);
    void stepChapter(bool forward);

    ReaderState& state_;
    bool startedAfterFirstPaint_ = false;
    // The caret and text the status bar and tree were last located for: a
    // key's release locates again only when its press moved the caret.
    TextPosition locatedCaret_ = -1;
    const ScriptureText* locatedText_ = nullptr;

    ReaderActions* actions_ = nullptr;
    TextView* view_ = nullptr;
    BookTree* tree_ = nullptr;
    std::array<QLabel*, 4> statusPanels_{};
    BookmarkBar* bookmarks_ = nullptr;
    ViewSettings* settings_ = nullptr;
    ParallelPanel* parallel_ = nullptr;
    TrayPresence* tray_ = nullptr;
    ContentOpener* content_ = nullptr;
    ContextMenu* contextMenu_ = nullptr;
};

}  // namespace kelvora
