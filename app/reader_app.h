#pragma once
// The running reader and the one place its windows are connected: it
// creates the splash and the six windows in order, owns the run-wide state,
// and turns what each window asks for into calls on the others. No window
// knows another; each can be created and tested alone.
#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/reader_state.h"

namespace kelvora {

class CommentaryWindow;
class FindDialog;
class FoundList;
class GotoDialog;
class MainWindow;
class NotFoundPrompt;

class ReaderApp : public QObject {
    Q_OBJECT
public:
    ReaderApp();
    ~ReaderApp() override;

    // Start-up up to the message loop: splash, title, windows, main window shown.
    void start();

    ReaderState& state() { return state_; }
    MainWindow* mainWindow() const { return main_.get(); }
    FindDialog* findDialog() const { return find_.get(); }
    FoundList* foundList() const { return list_.get(); }
    GotoDialog* gotoDialog() const { return goTo_.get(); }
    CommentaryWindow* commentaryWindow() const { return commentary_.get(); }
    NotFoundPrompt* notFoundPrompt() const { return prompt_.get(); }
    bool splashAlive() const { return splash_ != nullptr; }

    // The search of the commentary text (see CommentaryWindow::findText);
    // tests put a stand-in here.
    using CommentarySearch = std::function<bool(const QString& text, TextPosition startWithoutSelection)>;
    void setCommentarySearch(CommentarySearch search) { commentarySearch_ = std::move(search); }

private:
    void connectWindows();
    // "Найти": the commentary while its window is the search target, else the scripture.
    void search(const QString& text);
    bool commentaryIsTarget() const;
    // The found list at the main window's bottom-left corner, above its status
    // bar, inside the screen's available area.
    void placeFoundList();

    ReaderState state_;
    QPointer<QWidget> splash_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<FindDialog> find_;
    std::unique_ptr<FoundList> list_;
    std::unique_ptr<GotoDialog> goTo_;
    std::unique_ptr<CommentaryWindow> commentary_;
    std::unique_ptr<NotFoundPrompt> prompt_;
    CommentarySearch commentarySearch_;
    bool listFramePending_ = false;
    QMargins listFrame_;  // the found list's frame when last seen framed
    // Since a dialog gave the keys back to the text: how long the text keeps them.
    QElapsedTimer textKeepsKeys_;
    static constexpr int kTextKeepsKeysMs = 1000;
};

}  // namespace kelvora
