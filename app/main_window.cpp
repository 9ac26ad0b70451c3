#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/book_tree.h"
#include "app/bookmark_bar.h"
#include "app/bookmark_strip.h"
#include "app/content_opener.h"
#include "app/context_menu.h"
#include "app/images.h"
#include "app/look.h"
#include "app/parallel_panel.h"
#include "app/reader_actions.h"
#include "app/settings_ui.h"
#include "app/text_view.h"
#include "app/tray_presence.h"
#include "app/view_settings.h"
#include "core/atomic_file.h"
#include "core/choices_file.h"
#include "core/goto_keys.h"
#include "core/tree_table.h"

namespace kelvora {

MainWindow::MainWindow(ReaderState& state) : state_(state) {
    setObjectName("MainForm");
    setWindowTitle(QString::fromUtf8("Священные книги Ветхого и Нового Завета"));
    setWindowIcon(images::appIcon());
    resize(652, 492);
    look::setRoleColor(this, QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setAutoFillBackground(true);

    actions_ = new ReaderActions(this);
    buildPanes();
    buildStatusBar();
    addToolBar(Qt::TopToolBarArea, actions_->makeToolBar(this, settings_->sizeBox()));
    tray_ = new TrayPresence(this, *actions_);
    content_ = new ContentOpener(*actions_, this);
    contextMenu_ = new ContextMenu(state_, *actions_, view_, *bookmarks_, this);
    connectCommands();
    startUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPanes() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("Splitter1");
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);

    auto* left = new QWidget(splitter);
    left->setObjectName("Panel2");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    tree_ = new BookTree(left);
    leftLayout->addWidget(tree_, 1);

    auto* right = new QWidget(splitter);
    right->setObjectName("Panel1");
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    view_ = new TextView(right);
    rightLayout->addWidget(view_, 1);

    parallel_ = new ParallelPanel(state_, *actions_, view_, left);
    leftLayout->addWidget(parallel_->list());
    bookmarks_ = new BookmarkBar(state_, *actions_, right);
    rightLayout->addWidget(bookmarks_->strip());
    settings_ = new ViewSettings(state_, *actions_, view_, tree_, parallel_->list(), this);

    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({155, 497});
    setCentralWidget(splitter);

    // The reading views share the light 3D colour of the desktop and a bold 12-pixel font.
    for (QWidget* w : {static_cast<QWidget*>(view_), static_cast<QWidget*>(tree_),
                       static_cast<QWidget*>(parallel_->list())}) {
        look::setRoleColor(w, QPalette::Base, look::lightBackground());
        w->setFont(look::readingFont());
    }
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("SB");
    bar->setSizeGripEnabled(true);
    const int widths[4] = {100, 63, 65, 200};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("SB%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i < 3) label->setFixedWidth(widths[i]);
        else label->setMinimumWidth(widths[i]);
        bar->addWidget(label, i == 3 ? 1 : 0);
        statusPanels_[static_cast<size_t>(i)] = label;
    }
}

void MainWindow::connectCommands() {
    const ReaderActions& a = *actions_;
    connect(a.back, &QAction::triggered, this, [this] { stepHistory(state_.history.stepBack()); });
    connect(a.forward, &QAction::triggered, this, [this] { stepHistory(state_.history.stepForward()); });
    connect(a.previousChapter, &QAction::triggered, this, [this] { stepChapter(false); });
    connect(a.nextChapter, &QAction::triggered, this, [this] { stepChapter(true); });
    // Queued: the window closes after the menu or button that asked for it.
    connect(a.quit, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);

    connect(tree_, &BookTree::nodeOpened, this, &MainWindow::openSelectedNode);
    connect(view_, &TextView::mousePressed, this, [this] {
        locateReference();
        state_.clickPosition = view_->selectionStart();
    });
    connect(view_, &TextView::keyDown, this, &MainWindow::locateReference);
    connect(view_, &TextView::keyUp, this, [this] {
        if (view_->selectionStart() != locatedCaret_ || state_.text != locatedText_) locateReference();
    });
    connect(bookmarks_, &BookmarkBar::jumpRequested, this, [this](TextPosition from, TextPosition to) {
        view_->setFocus();
        showRange(from, to);
        locateReference();
    });
    connect(parallel_, &ParallelPanel::switched, this, [this] {
        // Before start-up has loaded the text there is nothing to locate: the
        // list is first filled when the window is shown and locates.
        if (state_.text) locateReference();
    });
    connect(parallel_, &ParallelPanel::passageChosen, this, &MainWindow::showPassage);
    connect(settings_, &ViewSettings::notice, this, [this](const QString& text) {
        statusPanels_[3]->setText(text);
        statusPanels_[3]->repaint();  // seen before the long formatting that follows
        state_.shownPlace.panels[3] = cp(text);
        locatedCaret_ = -1;  // the next key locates again and clears it, as before
    });
}

void MainWindow::startUp() {
    state_.history.reset(0);
    state_.highlightedBookNode = 0;
    // The files are read while the view is still empty. Saves that were cut
    // off (the program was killed) leave their temporary files.
    for (const char* file : {"Settings.dat", "BibleBookmarks.dat", kChoicesFile}) removeStaleTemporaries(file);
    const TextPosition textLength = ScriptureText::embedded().size();
    const TextPosition caret = settings_->load(textLength);
    bookmarks_->load(textLength);
    tray_->loadChoices();
    // A file that exists but could not be read is left alone for the run; the
    // reader hears of it once, when the window is up.
    QStringList unreadable;
    const QString cannotRead = QString::fromUtf8("Не удается прочитать файл %1. Программа не будет его перезаписывать.");
    if (settings_->keptUnread()) unreadable << cannotRead.arg("Settings.dat");
    if (bookmarks_->keptUnread()) unreadable << cannotRead.arg("BibleBookmarks.dat");
    if (tray_->choicesKeptUnread()) unreadable << cannotRead.arg(kChoicesFile);
    if (!unreadable.isEmpty())
        QTimer::singleShot(0, this, [this, text = unreadable.join('\n')] { showPlainMessage(this, text); });
    state_.text = &ScriptureText::embedded();
    view_->loadText(*state_.text);
    QFont panelFont = statusBar()->font();
    panelFont.setPointSize(10);
    panelFont.setBold(true);
    for (QLabel* label : statusPanels_) label->setFont(panelFont);
    // What the first screen does not need comes after its first paint.
    connect(view_, &TextView::firstPainted, this, &MainWindow::startAfterFirstPaint);
    view_->showRange(caret, caret);
    state_.history.reset(caret);
}

void MainWindow::startAfterFirstPaint() {
    parallel_->allowIndex();
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    tray_->registerHotkeys({
        {ctrl | Qt::Key_O, actions_->minimise, true, {}},
        {ctrlAlt | Qt::Key_X, actions_->quit, false, {}},
        {ctrl | Qt::Key_F, actions_->find, false, {}},
        {ctrl | Qt::Key_G, actions_->goTo, false, {}},
        {ctrlAlt | Qt::Key_C, actions_->copyVerse, false, [this] { contextMenu_->prepareForCaret(); }},
    });
    if (actions_->parallelPanel->isChecked()) locateReference();  // the panel's list, now with its index
    startedAfterFirstPaint_ = true;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    view_->setFocus();
    locateReference();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Each file is written whole; a failure with one does not stop the other.
    bookmarks_->save();
    settings_->save(view_->selectionStart());
    event->accept();
    QApplication::quit();
}

void MainWindow::setStatusPanel(int i, const std::string& text) {
    // This runs on every key and click: touch a label only when its text changes.
    std::string& shown = state_.shownPlace.panels[static_cast<size_t>(i)];
    if (shown == text) return;
    shown = text;
    statusPanels_[static_cast<size_t>(i)]->setText(qs(text));
}

void MainWindow::locateReference() {
    // Before start-up has loaded the text the view is empty: book 1 is located.
    static const ScriptureText noText{std::string()};
    locatedCaret_ = view_->selectionStart();
    locatedText_ = state_.text;
    const Location loc = kelvora::locateReference(state_.text ? *state_.text : noText, state_.catalogue,
                                                  locatedCaret_, state_.locator);
    for (int i = 0; i < 3; ++i) setStatusPanel(i, loc.panels[static_cast<size_t>(i)]);
    if (!loc.onTitleLine) setStatusPanel(3, std::string());

    const Book& book = state_.catalogue.book(loc.book);
    const int node = tree_->findLabel(book.fullName);
    if (state_.highlightedBookNode != 0 && state_.highlightedBookNode != node)
        tree_->setNodeImage(state_.highlightedBookNode, 0);
    if (node >= 0) {
        if (tree_->currentItem() != tree_->node(node)) tree_->selectNode(node);
        if (tree_->nodeImage(node) != 1) tree_->setNodeImage(node, 1);
        state_.highlightedBookNode = node;
    }
    const QString caption = qs(book.fullName);
    if (windowTitle() != caption) setWindowTitle(caption);
    if (!loc.onTitleLine && parallel_->on()) parallel_->lookUp();
}

void MainWindow::showRange(TextPosition from, TextPosition to) { view_->showRange(from, to); }

void MainWindow::recordPlace() { state_.history.record(view_->selectionStart()); }

void MainWindow::stepHistory(std::optional<TextPosition> place) {
    if (!place) return;
    showRange(*place, *place);
    locateReference();
}

void MainWindow::openSelectedNode() {
    // The first node, the Old Testament's heading, opens nothing at all.
    const int index = tree_->selectedIndex();
    if (index <= 0) return;
    state_.selectedNodeText = tree_->label(index).substr(0, 255);
    const TreeNode& node = treeTable()[static_cast<size_t>(index)];
    if (node.kind == TreeNodeKind::Commentary || node.kind == TreeNodeKind::Map) {
        content_->open(node);
        return;
    }
    // A book opens at its title line; a group leaves the view where it is,
    // and the place is recorded all the same.
    if (node.kind == TreeNodeKind::Book) {
        const TextPosition start = state_.catalogue.book(node.book).startOffset;
        showRange(start, start);
        view_->setFocus();
        locateReference();
    }
    recordPlace();
}

void MainWindow::goToChapterVerse(const std::string& chapterKey, const std::string& verseKey,
                                  TextPosition startPos) {
    if (!state_.text) return;
    std::optional<GoToTarget> target = kelvora::goToChapterVerse(*state_.text, chapterKey, verseKey, startPos);
    if (!target) return;
    // The chapter first, then the verse (or the chapter line when the chapter
    // lacks the verse), so the view comes to rest with the verse at the top.
    showRange(target->chapterPosition, target->chapterPosition);
    showRange(target->versePosition, target->versePosition);
    locateReference();
    recordPlace();
}

void MainWindow::stepChapter(bool forward) {
    const auto jump = forward ? nextChapter(state_.locator.current, state_.catalogue)
                              : previousChapter(state_.locator.current, state_.catalogue);
    if (jump) goToChapterVerse(jump->chapterKey, jump->verseKey, jump->startPos);
}

void MainWindow::showOccurrence(TextPosition position, TextPosition length) {
    // The occurrence shown before returns to the normal look of the text.
    if (state_.highlightPosition != 0 || state_.highlightLength != 0) {
        QTextCharFormat normal;
        normal.setFontWeight(QFont::Bold);
        normal.setFontUnderline(false);
        normal.setForeground(colorFromValue(state_.textColor));
        view_->formatRange(state_.highlightPosition, state_.highlightLength, normal);
    }
    showRange(position, position + length);
    QTextCharFormat found;
    found.setFontWeight(QFont::Bold);
    found.setFontUnderline(true);
    found.setForeground(QColor(255, 0, 0));
    view_->formatRange(position, length, found);
    view_->setFocus();
    state_.highlightPosition = position;
    state_.highlightLength = length;
    locateReference();
    recordPlace();
}

void MainWindow::showPassage(const std::optional<ParallelJump>& jump) {
    if (jump) {
        // The caret ends at the TAB that opens the verse line. Showing the
        // chapter line first would change nothing: each show starts from the
        // end of the text.
        showRange(jump->place.verseFind, jump->place.verseFind);
        for (int i = 0; i < 4; ++i) setStatusPanel(i, jump->panels[static_cast<size_t>(i)]);
        setWindowTitle(qs(jump->caption));
        locatedCaret_ = -1;  // the panels show the jump, not the caret's place
        // No locate: the current reference, the tree and the list stay as they were.
    }
    recordPlace();
}

}  // namespace kelvora
