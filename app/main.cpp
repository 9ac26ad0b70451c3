// kelvora: the reader.
#include <QApplication>

#include "app/reader_app.h"
#include "core/atomic_file.h"

int main(int argc, char** argv) {
    // A save that meets the file-size limit fails and is reported; it does not end the program.
    kelvora::ignoreFileSizeLimitSignal();
    QApplication application(argc, argv);
    kelvora::ReaderApp reader;
    reader.start();
    return QApplication::exec();
}
