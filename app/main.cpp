// kelvora: the reader.
#include <QApplication>

#include "app/desktop_session.h"
#include "app/reader_app.h"
#include "core/atomic_file.h"

int main(int argc, char** argv) {
    // A save that meets the file-size limit fails and is reported; it does not end the program.
    kelvora::ignoreFileSizeLimitSignal();
    kelvora::DesktopSession::setIdentity();
    QApplication application(argc, argv);
    kelvora::DesktopSession session;
    if (!session.firstInFolder()) return session.leavingStatus();
    kelvora::ReaderApp reader;
    session.attach(reader);
    reader.start();
    return QApplication::exec();
}
