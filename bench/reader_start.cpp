// The reader as the start-up runner starts it: the program's own start-up
// (as main.cpp runs it) up to the first paint of the text view, then the
// interactions timed until the view has painted again. See start_child.h.
#include <QComboBox>
#include <QScreen>

#include "app/main_window.h"
#include "app/reader_app.h"
#include "app/text_view.h"
#include "app/view_settings.h"
#include "start_child.h"

using namespace kelvora;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ReaderApp reader;
    reader.start();
    MainWindow* main = reader.mainWindow();
    TextView* view = main->view();
    QComboBox* box = main->viewSettings()->sizeBox();
    const QRect full = QApplication::primaryScreen()->availableGeometry();
    const std::vector<startchild::Interaction> interactions = {
        {"font", nullptr,
         [&](int i) {
             box->setCurrentIndex(box->findText(QString::number(i % 2 ? 9 : 14)));
             main->viewSettings()->applyChosenSize();
         }},
        {"end", [&](int) { view->select(0, 0); }, [&](int) { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); }},
        {"pagedown", [&](int i) { if (i == 0) view->select(0, 0); }, [&](int) { QTest::keyClick(view, Qt::Key_PageDown); }},
        {"resize", [&](int i) { if (i == 0) main->setWindowState(Qt::WindowNoState); },
         [&](int i) { main->setGeometry(i % 2 ? full : full.adjusted(0, 0, -300, -200)); }},
    };
    return startchild::run(argc, argv, view->viewport(), interactions);
}
