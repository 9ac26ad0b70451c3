#pragma once
// SIGTERM, SIGINT and SIGHUP as a Qt signal, so that the program can end in
// order (write its files, release its hotkeys) from its event loop. The
// handler only writes the signal's number into a pipe; a socket notifier reads
// it in the event loop. Where there are no POSIX signals this does nothing.
#include <QObject>

class QSocketNotifier;

namespace kelvora {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time. The destructor restores
    // the default handling.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kelvora
