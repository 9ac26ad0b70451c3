#pragma once
// One reader per data folder. The first reader started in a folder holds a
// lock file and listens on a local socket named from the folder; a later
// start in the same folder asks it to come up and leaves, instead of grabbing
// the same hotkeys and overwriting the same files.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace kelvora {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,      // this reader owns the folder
        HandedOver, // a reader already runs there and was asked to come up
        NoAnswer,   // a reader holds the folder but does not answer
    };

    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    Role role() const { return role_; }

    // The name of the folder's socket and lock file (same for every spelling of the folder).
    static QString nameFor(const QString& folder);

signals:
    // Another start in this folder asked this reader to come up.
    void comeUpRequested();

private:
    bool askRunningReader() const;
    void listen();

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    Role role_ = Role::First;
};

}  // namespace kelvora
