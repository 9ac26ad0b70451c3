#pragma once
// The program's own help: a Russian page compiled into the program, shown in
// a window of its own, with the version, the working folder and the credits
// of the data that ships with it, including the content libraries that lie
// beside the program.
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>

class QTextBrowser;

namespace kelvora {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);
    QTextBrowser* browser() const { return browser_; }

    // The page with its blanks filled in: the version, the working folder and
    // the credits of the content libraries present in libraryDirectory.
    // Empty when the page is not compiled into the program.
    static QString page(const std::filesystem::path& libraryDirectory);

    // Shows the help window of this owner (made on first use) and brings it
    // up; false when there is no page to show.
    static bool showFor(QWidget* owner);

private:
    QTextBrowser* browser_;
};

// Opens a document with the desktop's program for it (xdg-open), without
// waiting; calls failed() when no program could open it.
void openWithDesktop(const QString& absolutePath, QObject* context, std::function<void()> failed);

}  // namespace kelvora
