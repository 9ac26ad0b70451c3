// kelvora: the reader.
#include <QApplication>

#include "app/desktop_session.h"
#include "app/reader_app.h"

int main(int argc, char** argv) {
    kelvora::DesktopSession::setIdentity();
    QApplication application(argc, argv);
    kelvora::DesktopSession session;
    if (!session.firstInFolder()) return session.leavingStatus();
    kelvora::ReaderApp reader;
    session.attach(reader);
    reader.start();
    return QApplication::exec();
}
