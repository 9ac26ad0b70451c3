#pragma once
// The book tree "T" of books, commentaries, supplements and maps, built from
// the core's tree table. Nodes are addressed by absolute index: their place
// in a pre-order walk over all 117 nodes, the index of the tree table.
#include <QTreeWidget>
#include <string>
#include <vector>

namespace kelvora {

class BookTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kNodeCount = 117;

    explicit BookTree(QWidget* parent = nullptr);

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    QTreeWidgetItem* node(int index) const { return nodes_[static_cast<size_t>(index)]; }
    int absoluteIndex(const QTreeWidgetItem* item) const;
    const std::string& label(int index) const;  // Windows-1251
    // First node whose label equals the text exactly, or -1.
    int findLabel(const std::string& cp1251Label) const;
    // Image (and selected image) number of a node: 0 closed book, 1 open book, 2 map.
    void setNodeImage(int index, int image);
    int nodeImage(int index) const;
    int selectedIndex() const;
    void selectNode(int index);

signals:
    // A double click or Enter on a node.
    void nodeOpened();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets the column to the width of the widest label shown.
    void fitColumn();

    std::vector<QTreeWidgetItem*> nodes_;
};

}  // namespace kelvora
