#pragma once
// Commentaries, supplements and maps from the content libraries beside the
// program, and the help file: what the tree's content items and the
// command "О программе" open.
#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace kelvora {

class ReaderActions;
struct TreeNode;

class ContentOpener : public QObject {
    Q_OBJECT
public:
    // `owner` owns the message boxes and the maps' windows.
    ContentOpener(const ReaderActions& actions, QWidget* owner);

    // Opens a commentary or map node of the book tree.
    void open(const TreeNode& node);
    // Opens Kelvora.hlp of the working directory with the desktop's program for
    // it, or shows the built-in help where there is no such file or nothing opens it.
    void openHelpFile();

    // Opens a document with the desktop's program for it and says whether it
    // could; empty: the desktop's opener. Tests put a stand-in here.
    std::function<bool(const QString& absolutePath)> openDocument;

signals:
    // A commentary or supplement was read whole from its library: rich text
    // (RTF) or else plain Windows-1251 text, for the commentary window.
    void commentaryRead(const std::string& bytes);

private:
    void readCommentary(const std::string& library, const std::string& exportName);
    void showMap(const std::string& mapName);

    QWidget* owner_;
};

}  // namespace kelvora
