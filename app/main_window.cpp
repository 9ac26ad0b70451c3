#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/book_tree.h"
#include "app/bookmark_strip.h"
#include "app/images.h"
#include "app/splash_screen.h"
#include "app/text_view.h"
#include "app/tool_windows.h"
#include "core/cp1251.h"
#include "platform/global_hotkeys.h"

namespace kelvora {
namespace {

const char* const kInitialCaption = "Священные книги Ветхого и Нового Завета";

// Windows that hide and return with the main window, in the order the
// minimise command visits them.
std::array<QWidget*, 4> toolWindows(const ReaderState& s) {
    return {static_cast<QWidget*>(s.listForm), static_cast<QWidget*>(s.findForm),
            static_cast<QWidget*>(s.gotoForm), static_cast<QWidget*>(s.tolkovForm)};
}

}  // namespace

MainWindow::MainWindow(ReaderState& state, SplashScreen* splash) : state_(state), splash_(splash) {
    setObjectName("MainForm");
    setWindowTitle(QString::fromUtf8(kInitialCaption));
    setWindowIcon(images::appIcon());
    resize(652, 492);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);

    buildToolbar();
    buildPanes();
    buildStatusBar();
    buildContextMenu();
    formCreate();
}

MainWindow::~MainWindow() {
    // The hotkeys are released with the window.
    hotkeys_.reset();
}

QToolButton* MainWindow::toolButton(const char* name) const { return findChild<QToolButton*>(name); }

void MainWindow::buildToolbar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setFixedHeight(27);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, bar);

    auto button = [&](const char* name, const char* hint, int image, void (MainWindow::*slot)()) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(images::toolbarImage(image));
        b->setAutoRaise(true);
        b->setFixedWidth(39);
        b->setFocusPolicy(Qt::NoFocus);
        if (slot) connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("Undo", "Назад", 11, &MainWindow::undoClick);
    button("Redo", "Вперед", 12, &MainWindow::redoClick);
    bar->addSeparator();
    button("ToolButton1", "Найти текст", 0, &MainWindow::toolButton1Click);
    button("ToolButton11", "Перейти к стиху", 6, &MainWindow::toolButton11Click);
    button("ToolButton2", "предыдущая глава", 9, &MainWindow::toolButton2Click);
    button("ToolButton4", "следующая глава", 10, &MainWindow::toolButton4Click);
    bar->addSeparator();
    button("ToolButton6", "Закладки", 1, &MainWindow::toolButton6Click);
    button("ToolButton8", "Копировать выделенный\nфрагмент в буфер", 2, &MainWindow::toolButton8Click);

    fontSize_ = new QComboBox(bar);
    fontSize_->setObjectName("FontSize");
    fontSize_->setToolTip(QString::fromUtf8("Размер шрифта"));
    for (int size = 8; size <= 26; ++size) fontSize_->addItem(QString::number(size));
    fontSize_->setCurrentText(QStringLiteral("9"));
    fontSize_->setFocusPolicy(Qt::ClickFocus);
    bar->addWidget(fontSize_);

    QToolButton* settings = button("ToolButton13", "Настройки", 5, nullptr);
    settings->setPopupMode(QToolButton::InstantPopup);
    auto* popupMenu4 = new QMenu(settings);
    popupMenu4->setObjectName("PopupMenu4");
    settings->setMenu(popupMenu4);
    settings->setFixedWidth(39 + 10);

    QToolButton* paral = button("ParalBut", "Параллельные места", 7, &MainWindow::paralButClick);
    paral->setCheckable(true);
    bar->addSeparator();
    button("ToolButton3", "О программе", 3, &MainWindow::toolButton3Click);
    bar->addSeparator();
    button("ToolButton5", "Выход из программы", 4, nullptr);
    connect(toolButton("ToolButton5"), &QToolButton::clicked, this, &QWidget::close);
}

void MainWindow::buildPanes() {
    splitter1_ = new QSplitter(Qt::Horizontal, this);
    splitter1_->setObjectName("Splitter1");
    splitter1_->setHandleWidth(3);
    splitter1_->setChildrenCollapsible(false);

    auto* panel2 = new QWidget(splitter1_);
    panel2->setObjectName("Panel2");
    auto* left = new QVBoxLayout(panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    t_ = new BookTree(panel2);
    left->addWidget(t_, 1);
    prl_ = new QListWidget(panel2);
    prl_->setObjectName("Prl");
    prl_->setFixedHeight(165);
    prl_->hide();
    left->addWidget(prl_);

    auto* panel1 = new QWidget(splitter1_);
    panel1->setObjectName("Panel1");
    auto* right = new QVBoxLayout(panel1);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    r_ = new TextView(panel1);
    right->addWidget(r_, 1);
    zakl_ = new BookmarkStrip(panel1);
    zakl_->setObjectName("Zakl");
    zakl_->setFixedHeight(24);
    zakl_->setShape(QTabBar::RoundedSouth);
    zakl_->setDrawBase(false);
    zakl_->setExpanding(false);
    zakl_->hide();
    right->addWidget(zakl_);

    splitter1_->addWidget(panel2);
    splitter1_->addWidget(panel1);
    splitter1_->setStretchFactor(0, 0);
    splitter1_->setStretchFactor(1, 1);
    splitter1_->setSizes({155, 497});
    setCentralWidget(splitter1_);

    // The views share the light 3D colour of the desktop and a bold 12-pixel font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    font.setBold(true);
    for (QWidget* w : {static_cast<QWidget*>(r_), static_cast<QWidget*>(t_), static_cast<QWidget*>(prl_)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Midlight));
        w->setPalette(pal);
        w->setFont(font);
    }

    connect(t_, &BookTree::nodeOpened, this, &MainWindow::tDblClick);
    connect(r_, &TextView::mousePressed, this, [this] { rMouseDown(); });
    connect(r_, &TextView::keyDown, this, [this] { locateReference(); });
    connect(r_, &TextView::keyUp, this, [this] { locateReference(); });
}

void MainWindow::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName("SB");
    sb->setSizeGripEnabled(true);
    const int widths[4] = {100, 63, 65, 200};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(sb);
        label->setObjectName(QStringLiteral("SB%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (i < 3) label->setFixedWidth(widths[i]); else label->setMinimumWidth(widths[i]);
        sb->addWidget(label, i == 3 ? 1 : 0);
        panels_[static_cast<size_t>(i)] = label;
    }
}

void MainWindow::buildTray() {
    popupMenu3_ = new QMenu(this);
    popupMenu3_->setObjectName("PopupMenu3");
    n1_ = popupMenu3_->addAction(images::treeImage(5), QString::fromUtf8("Свернуть"));
    n1_->setObjectName("N1");
    n1_->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    n1_->setShortcutVisibleInContextMenu(true);
    connect(n1_, &QAction::triggered, this, &MainWindow::minimiseCommand, Qt::QueuedConnection);
    QAction* n4 = popupMenu3_->addAction(images::treeImage(4), QString::fromUtf8("О программе"));
    n4->setObjectName("N4");
    connect(n4, &QAction::triggered, this, &MainWindow::toolButton3Click);
    QAction* n5 = popupMenu3_->addSeparator();
    n5->setObjectName("N5");
    QAction* n2 = popupMenu3_->addAction(images::treeImage(3), QString::fromUtf8("Выйти"));
    n2->setObjectName("N2");
    n2->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+X")));
    n2->setShortcutVisibleInContextMenu(true);
    connect(n2, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);
    connect(popupMenu3_, &QMenu::aboutToShow, this, &MainWindow::popupMenu3Popup);

    tray_ = new QSystemTrayIcon(images::appIcon(), this);
    tray_->setObjectName("RxTrayIcon1");
    tray_->setToolTip(QString::fromUtf8("Кельвора 1.4"));
    tray_->setContextMenu(popupMenu3_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) minimiseCommand();
    });
    tray_->show();
}

void MainWindow::popupMenu3Popup() {
    n1_->setText(QString::fromUtf8(isVisible() ? "Свернуть" : "Развернуть"));
}

void MainWindow::formCreate() {
    splashTicks_ = 0;
    state_.history.reset(0);
    QApplication::processEvents();  // let the splash paint
    state_.toolWindowMemory = {};
    state_.highlightedBookNode = 0;
    zakl_->hide();
    loadSettingsAndBookmarks();
    state_.text = &ScriptureText::embedded();
    r_->loadText(*state_.text);
    QFont sbFont = statusBar()->font();
    sbFont.setPointSize(10);
    sbFont.setBold(true);
    for (QLabel* label : panels_) label->setFont(sbFont);
    // What the first screen does not need comes after its first paint.
    connect(r_, &TextView::firstPainted, this, &MainWindow::startAfterFirstPaint);
    const TextPosition caret = startCaret_;  // the caret of the last run, from the settings file
    r_->showRange(caret, caret);
    state_.history.reset(caret);

    tm_ = new QTimer(this);
    tm_->setObjectName("Tm");
    tm_->setInterval(1000);
    connect(tm_, &QTimer::timeout, this, &MainWindow::tmTimer);
    tm_->start();
}

void MainWindow::startAfterFirstPaint() {
    buildTray();
    loadParallelIndex();
    registerHotkeys();
    if (toolButton("ParalBut")->isChecked()) locateReference();  // the panel's list, now with its index
}

void MainWindow::tmTimer() {
    if (++splashTicks_ > 2) {
        if (splash_) {
            splash_->hide();
            splash_->deleteLater();
            splash_ = nullptr;
        }
        tm_->stop();
        tm_->deleteLater();
        tm_ = nullptr;
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    formShow();
}

void MainWindow::formShow() {
    r_->setFocus();
    locateReference();
}

void MainWindow::showMaximisedOnScreen() {
    if (QScreen* screen = QApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    showMaximized();
}

void MainWindow::locateReference() {
    // Before start-up has loaded the text the view is empty: book 1 is located.
    const ScriptureText& text = r_->text();
    Location loc = kelvora::locateReference(text, state_.catalogue, r_->selectionStart(), state_.locator);
    // This runs on every key and click: touch a widget only when what it
    // shows changes.
    auto show = [](QLabel* label, const QString& text) {
        if (label->text() != text) label->setText(text);
    };
    for (size_t i = 0; i < 3; ++i) show(panels_[i], qs(loc.panels[i]));
    if (!loc.onTitleLine) show(panels_[3], QString());

    const Book& book = state_.catalogue.book(loc.book);
    const int node = t_->findLabel(book.fullName);
    if (state_.highlightedBookNode != 0 && state_.highlightedBookNode != node)
        t_->setNodeImage(state_.highlightedBookNode, 0);
    if (node >= 0) {
        if (t_->currentItem() != t_->node(node)) t_->selectNode(node);
        if (t_->nodeImage(node) != 1) t_->setNodeImage(node, 1);
        state_.highlightedBookNode = node;
    }
    const QString caption = qs(book.fullName);
    if (windowTitle() != caption) setWindowTitle(caption);
    if (!loc.onTitleLine && toolButton("ParalBut")->isChecked()) parallelLookup();
}

void MainWindow::showRange(TextPosition from, TextPosition to) { r_->showRange(from, to); }

void MainWindow::recordPlace() { state_.history.record(r_->selectionStart()); }

void MainWindow::rMouseDown() {
    locateReference();
    state_.clickPosition = r_->selectionStart();
}

void MainWindow::tDblClick() {
    int index = t_->selectedIndex();
    if (index <= 0) return;
    state_.selectedNodeText = t_->label(index).substr(0, 255);
    try {
        if (openContentLabel(state_.selectedNodeText)) return;
        BookNumber b = state_.catalogue.findByFullName(state_.selectedNodeText);
        state_.targetPosition = b ? state_.catalogue.book(b).startOffset : 0;
        readMat();
        recordPlace();
    } catch (...) {
        // A failure while opening an item leaves everything as it was.
    }
}

void MainWindow::readMat() {
    static const std::string groups[] = {
        cp1251::fromUtf8("Новый Завет Господа Нашего Иисуса Христа"), cp1251::fromUtf8("Дополнения"),
        cp1251::fromUtf8("Соборные послания апостолов"), cp1251::fromUtf8("Послания апостола Павла")};
    for (const std::string& g : groups)
        if (state_.selectedNodeText == g) return;
    showRange(state_.targetPosition, state_.targetPosition);
    r_->setFocus();
    locateReference();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::undoClick() {
    if (auto p = state_.history.stepBack()) {
        showRange(*p, *p);
        locateReference();
    }
}

void MainWindow::redoClick() {
    if (auto p = state_.history.stepForward()) {
        showRange(*p, *p);
        locateReference();
    }
}

void MainWindow::registerHotkeys() {
    // Registered for the whole desktop, in this order; a combination another
    // program holds simply never arrives.
    hotkeys_ = GlobalHotkeys::create();
    const QKeyCombination combinations[] = {
        Qt::ControlModifier | Qt::Key_O,
        Qt::ControlModifier | Qt::AltModifier | Qt::Key_X,
        Qt::ControlModifier | Qt::Key_F,
        Qt::ControlModifier | Qt::Key_G,
        Qt::ControlModifier | Qt::AltModifier | Qt::Key_C,
    };
    for (int id = 0; id < 5; ++id) hotkeys_->registerHotkey(id, combinations[id]);
    connect(hotkeys_.get(), &GlobalHotkeys::activated, this,
            [this](int, QKeyCombination c) { hotkey(c.keyboardModifiers(), c.key()); });
}

void MainWindow::hotkey(Qt::KeyboardModifiers modifiers, int key) {
    const bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
    if (ctrl && !alt && key == Qt::Key_O) {
        minimiseCommand();
        return;
    }
    if (!isVisible()) return;  // the others need the visible window
    if (ctrl && alt && key == Qt::Key_X) close();
    else if (ctrl && !alt && key == Qt::Key_F) findClick();
    else if (ctrl && !alt && key == Qt::Key_G) toolButton11Click();
    else if (ctrl && alt && key == Qt::Key_C) copyVerseHotkey();
}

void MainWindow::minimiseCommand() {
    const auto windows = toolWindows(state_);
    if (isVisible()) {
        for (size_t i = 0; i < windows.size(); ++i) {
            state_.toolWindowMemory[i] = windows[i] && windows[i]->isVisible();
            if (state_.toolWindowMemory[i]) windows[i]->hide();
        }
        hide();
        return;
    }
    showMaximisedOnScreen();
    raise();
    activateWindow();
    if (state_.toolWindowMemory[0] && windows[0]) windows[0]->show();
    for (QWidget* w : windows)
        if (w && w->isVisible()) w->raise();
    for (size_t i = 1; i < windows.size(); ++i)
        if (state_.toolWindowMemory[i] && windows[i]) windows[i]->show();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The window's own minimise button gives the minimise command: the
    // program goes to the notification area instead of the taskbar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !minimising_) {
        minimising_ = true;
        QTimer::singleShot(0, this, [this] {
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            if (isVisible()) minimiseCommand();
            minimising_ = false;
        });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    saveBookmarksAndSettings();
    event->accept();
    QApplication::quit();
}

}  // namespace kelvora
