#include "app/reader_app.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <QTranslator>

#include "app/commentary_window.h"
#include "app/content_opener.h"
#include "app/find_dialog.h"
#include "app/found_list.h"
#include "app/goto_dialog.h"
#include "app/images.h"
#include "app/look.h"
#include "app/main_window.h"
#include "app/not_found_prompt.h"
#include "app/qt_text.h"
#include "app/reader_actions.h"
#include "app/splash_screen.h"
#include "app/text_view.h"
#include "app/tray_presence.h"
#include "kelvora_version.h"

// The pictures are compiled into the app library; make sure they are linked in.
static void initImages() { Q_INIT_RESOURCE(images); }

namespace kelvora {

ReaderApp::ReaderApp() { initImages(); }

// The windows go in the reverse order of their making, the main window last.
ReaderApp::~ReaderApp() {
    prompt_.reset();
    commentary_.reset();
    goTo_.reset();
    list_.reset();
    find_.reset();
    main_.reset();
}

void ReaderApp::start() {
    // Qt's own dialogs and buttons (the colour dialog, "OK") speak Russian too.
    static QTranslator* translator = nullptr;
    if (!translator) {
        translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
    }
    auto* splash = new SplashScreen;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash_ = splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();  // the splash on screen before the long start

    // Every window of the reader carries its icon, dialogs too.
    QApplication::setWindowIcon(images::appIcon());
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QString::fromUtf8(kProgramTitle));

    main_ = std::make_unique<MainWindow>(state_);
    // The tool windows belong to the main window: the window manager keeps
    // them above it and out of the task bar.
    find_ = std::make_unique<FindDialog>(state_, main_.get());
    list_ = std::make_unique<FoundList>(main_.get());
    goTo_ = std::make_unique<GotoDialog>(state_, main_.get());
    commentary_ = std::make_unique<CommentaryWindow>(state_, main_.get());
    prompt_ = std::make_unique<NotFoundPrompt>(main_.get());
    for (QWidget* tool : std::initializer_list<QWidget*>{find_.get(), list_.get(), goTo_.get(), commentary_.get(),
                                                        prompt_.get()})
        look::keepOutOfTaskBar(tool);
    connectWindows();

    look::showMaximisedOnScreen(main_.get());
    // Keep the splash above the main window until its time is up, also
    // where no window manager honours "stay on top".
    if (splash_) splash_->raise();
}

void ReaderApp::connectWindows() {
    MainWindow* main = main_.get();
    const ReaderActions& actions = *main->actions();
    main->tray()->setToolWindows({list_.get(), find_.get(), goTo_.get(), commentary_.get()});

    // Showing a dialog never refills it: it keeps the reader's last choice.
    connect(actions.find, &QAction::triggered, this, [this] { look::present(find_.get()); });
    connect(actions.findWord, &QAction::triggered, this, [this] {
        find_->setSearchText(qs(state_.wordAtCaret));
        look::present(find_.get());
    });
    connect(actions.goTo, &QAction::triggered, this, [this] { look::present(goTo_.get()); });
    commentary_->viewMenu()->addAction(actions.find);

    // The find dialog: the letter case as the search target allows, and the search.
    connect(find_.get(), &FindDialog::opened, this, [this] {
        if (!main_->isVisible()) return;
        find_->setLetterCaseFixed(commentary_->isVisible());
    });
    connect(find_.get(), &FindDialog::searchRequested, this, &ReaderApp::search);
    connect(prompt_.get(), &NotFoundPrompt::declined, find_.get(), &QWidget::close);
    commentarySearch_ = [this](const QString& text, TextPosition start) { return commentary_->findText(text, start); };

    // The found-words list opens at the bottom-left corner of the main window,
    // just above its status bar, and shows the occurrences chosen in it. Its
    // frame is known only once the window manager has framed it: a list shown
    // for the first time is placed again when it becomes active.
    connect(list_.get(), &FoundList::opened, this, [this] {
        listFramePending_ = list_->frameGeometry() == list_->geometry();
        placeFoundList();
    });
    connect(list_.get(), &FoundList::occurrenceChosen, main, &MainWindow::showOccurrence);

    connect(goTo_.get(), &GotoDialog::goToRequested, main, &MainWindow::goToChapterVerse);
    // Once the go-to or the find dialog closes, the reader goes on reading:
    // the text takes the keys (not the found list, which some window
    // managers would activate next).
    const auto textTakesKeys = [this] {
        main_->activateWindow();
        main_->view()->setFocus(Qt::OtherFocusReason);
    };
    const auto backToText = [this, textTakesKeys] {
        if (!main_->isVisible()) return;
        textKeepsKeys_.start();
        textTakesKeys();
    };
    // When the found list becomes active: a list shown for the first time is
    // placed again by its frame, and a window manager that hands it the focus
    // once a dialog has gone (its own choice, after ours) is overruled for a
    // moment.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this, textTakesKeys](QWindow* window) {
        if (!window || window != list_->windowHandle()) return;
        if (listFramePending_) {
            listFramePending_ = false;
            placeFoundList();
        }
        if (textKeepsKeys_.isValid() && !textKeepsKeys_.hasExpired(kTextKeepsKeysMs) && main_->isVisible())
            textTakesKeys();
    });
    connect(goTo_.get(), &GotoDialog::closed, this, backToText);
    connect(find_.get(), &QDialog::finished, this, backToText);

    connect(main->contentOpener(), &ContentOpener::commentaryRead, this, [this](const std::string& bytes) {
        commentary_->showText(bytes, main_->view()->palette().color(QPalette::Base));
    });
}

void ReaderApp::placeFoundList() {
    // The frame around the list as the window manager draws it. A window
    // shown anew is unframed until the window manager frames it: the frame
    // it had before stands in for it.
    QMargins margins(list_->geometry().left() - list_->frameGeometry().left(),
                     list_->geometry().top() - list_->frameGeometry().top(),
                     list_->frameGeometry().right() - list_->geometry().right(),
                     list_->frameGeometry().bottom() - list_->geometry().bottom());
    const bool framed = !margins.isNull();
    if (framed) listFrame_ = margins;
    QRect frame = list_->geometry().marginsAdded(listFrame_);
    const QWidget* bar = main_->statusBar();
    const QScreen* screen = main_->screen();
    if (main_->isMaximized() && screen) {
        // Where the window manager puts a maximised window: the list may come
        // back with it before the window manager has done so.
        const QRect area = screen->availableGeometry();
        frame.moveLeft(area.left());
        frame.moveBottom(area.bottom() - bar->height());
    } else {
        frame.moveLeft(main_->frameGeometry().left());
        frame.moveBottom(bar->mapToGlobal(QPoint(0, 0)).y() - 1);
    }
    // Never under a panel: the book and chapter of the status bar stay in sight.
    QPoint at = look::insideAvailableArea(frame, main_.get());
    // An unframed window is placed by its client area.
    if (!framed) at += QPoint(listFrame_.left(), listFrame_.top());
    list_->move(at);
}

bool ReaderApp::commentaryIsTarget() const {
    return commentarySearch_ && main_->isVisible() && commentary_->searchable();
}

void ReaderApp::search(const QString& text) {
    if (!commentaryIsTarget()) {
        list_->search(text, find_->matchCase(), find_->interval());
        return;
    }
    if (!commentarySearch_(text, state_.clickPosition)) {
        prompt_->ask(text);
        return;
    }
    find_->showFindNext();
    // The find dialog stays in sight above the commentary for "Найти далее".
    if (find_->isVisible()) find_->raise();
}

}  // namespace kelvora
