// kelvora: the reader.
#include <QApplication>

#include "app/reader_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    kelvora::ReaderApp reader;
    reader.start();
    return QApplication::exec();
}
