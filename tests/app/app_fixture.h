#pragma once
// Starts the reader in a fresh temporary working directory, as a user would
// start it, and offers small helpers to look at its windows.
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/book_tree.h"
#include "app/bookmark_bar.h"
#include "app/bookmark_strip.h"
#include "app/commentary_window.h"
#include "app/content_opener.h"
#include "app/context_menu.h"
#include "app/find_dialog.h"
#include "app/found_list.h"
#include "app/goto_dialog.h"
#include "app/main_window.h"
#include "app/not_found_prompt.h"
#include "app/parallel_panel.h"
#include "app/reader_actions.h"
#include "app/reader_app.h"
#include "app/text_view.h"
#include "app/tray_presence.h"
#include "app/view_settings.h"
#include "core/cp1251.h"

namespace kelvora::test {

inline QString u8(const char* s) { return QString::fromUtf8(s); }

// Properties of an X window as the X server holds them (xprop's report).
inline QString xprop(WId window, const QStringList& properties) {
    QProcess p;
    p.start("xprop", QStringList{"-id", QString::number(window)} + properties);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReaderFixture {
public:
    // Files (name, bytes) to place in the working directory before start.
    // `prepare`, when given, arranges the directory further (by its path).
    explicit ReaderFixture(const std::vector<std::pair<QString, QByteArray>>& files = {},
                           const std::function<void(const QString&)>& prepare = {}) {
        QDir::setCurrent(dir_.path());
        for (const auto& [name, bytes] : files) {
            QFile f(dir_.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        if (prepare) prepare(dir_.path());
        app_ = std::make_unique<ReaderApp>();
        app_->start();
        // A window that is never exposed, or a start that never ends, fails the
        // test's own checks that follow.
        (void)QTest::qWaitForWindowExposed(main());
        // The hotkeys and the parallel index come after the first paint of the text.
        (void)QTest::qWaitFor([this] { return main()->startedAfterFirstPaint(); }, 10000);
        QTest::qWait(50);
    }

    ReaderApp& app() const { return *app_; }
    MainWindow* main() const { return app_->mainWindow(); }
    ReaderState& state() { return app_->state(); }
    TextView* view() const { return main()->view(); }
    BookTree* tree() const { return main()->tree(); }
    QString panel(int i) const { return main()->statusPanel(i)->text(); }
    QString dirPath() const { return dir_.path(); }
    QStringList panels() const { return {panel(0), panel(1), panel(2), panel(3)}; }

    // Double-clicks the tree node with this label (UTF-8).
    void openNode(const char* label) {
        int index = tree()->findLabel(cp1251::fromUtf8(label));
        QVERIFY(index >= 0);
        QTreeWidgetItem* item = tree()->node(index);
        tree()->scrollToItem(item);
        tree()->setCurrentItem(item);
        // The tree lays out what scrolling expanded.
        QTRY_VERIFY(tree()->viewport()->rect().contains(tree()->visualItemRect(item).topLeft() + QPoint(12, 8)));
        // Long labels run past the narrow pane: click near the label's start.
        QPoint at = tree()->visualItemRect(item).topLeft() + QPoint(12, 8);
        // A real double click: press, release, then the second press as a double click.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Closes the main window the way the user does, so that files are written.
    void close() {
        if (app_ && main()) main()->close();
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<ReaderApp> app_;
};

}  // namespace kelvora::test
