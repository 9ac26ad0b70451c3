#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace kelvora {

QString SingleInstance::nameFor(const QString& folder) {
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("kelvora-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), name_(nameFor(folder)) {
    lock_ = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(name_ + QStringLiteral(".lock")));
    // The lock lasts as long as its reader runs; only a dead reader's lock is stale.
    lock_->setStaleLockTime(0);
    // The first reader may be between taking the lock and listening: ask again
    // for a while before giving up on it.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lock_->tryLock(0)) {
            listen();
            return;
        }
        if (askRunningReader()) {
            role_ = Role::HandedOver;
            return;
        }
        if (waited.elapsed() > 5000) {
            role_ = Role::NoAnswer;
            return;
        }
        QThread::msleep(50);
    }
}

bool SingleInstance::askRunningReader() const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(1000)) return false;
    socket.write("show\n");
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::listen() {
    // A socket left behind by a reader that died is ours to replace: we hold the lock.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name_)) return;  // the reader runs on, only without being found again
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
            emit comeUpRequested();
        }
    });
}

}  // namespace kelvora
