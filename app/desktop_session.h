#pragma once
// The reader as a program of the desktop: its application id, one reader per
// data folder, and an orderly end on SIGTERM, SIGINT, SIGHUP and at the end
// of the desktop session.
#include <QObject>
#include <memory>

namespace kelvora {

class ReaderApp;
class SingleInstance;
class TerminationSignals;

// The id of the menu entry, the AppStream metainfo and the icons.
inline constexpr char kApplicationId[] = "org.kelvora.Kelvora";

class DesktopSession : public QObject {
    Q_OBJECT
public:
    // Before the first window: the desktop file name and the window class
    // under which task bars group the reader's windows.
    static void setIdentity();

    // Takes the working directory for this reader, or hands over to the reader
    // that already runs there.
    DesktopSession();
    ~DesktopSession() override;

    // False when this start must leave: another reader runs in this folder.
    bool firstInFolder() const;
    // The exit status of a start that leaves: 0 when the running reader came up.
    int leavingStatus() const;

    // Ends the reader on signals and at session end; brings it up when
    // another start in its folder asks.
    void attach(ReaderApp& reader);

    // Closes the reader as Ctrl+Alt+X does: both files written, hotkeys released.
    void endInOrder();

private:
    ReaderApp* reader_ = nullptr;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<TerminationSignals> signals_;
};

}  // namespace kelvora
