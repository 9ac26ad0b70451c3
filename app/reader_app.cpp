#include "app/reader_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "app/main_window.h"
#include "app/splash_screen.h"
#include "app/text_view.h"
#include "app/tool_windows.h"

// The pictures are compiled into the app library; make sure they are linked in.
static void initImages() { Q_INIT_RESOURCE(images); }

namespace kelvora {

ReaderApp::ReaderApp() { initImages(); }

ReaderApp::~ReaderApp() {
    delete state_.confirm;
    delete state_.tolkovForm;
    delete state_.gotoForm;
    delete state_.listForm;
    delete state_.findForm;
    delete state_.mainForm;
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
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QString::fromUtf8("Кельвора 1.4.1"));

    state_.mainForm = new MainWindow(state_, splash);
    // The tool windows follow the first paint of the text, in their order.
    QObject::connect(state_.mainForm->view(), &TextView::firstPainted, state_.mainForm, [this] {
        state_.findForm = new FindDialog(state_);
        state_.listForm = new FoundList(state_);
        state_.gotoForm = new GotoDialog(state_);
        state_.tolkovForm = new CommentaryWindow(state_);
        state_.confirm = new NotFoundPrompt(state_);
    });

    state_.mainForm->showMaximisedOnScreen();
    // Keep the splash above the main window until its time is up, also
    // where no window manager honours "stay on top".
    QPointer<SplashScreen> keep(splash);
    if (keep) keep->raise();
}

}  // namespace kelvora
