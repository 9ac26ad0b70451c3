#include "app/book_tree.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "app/images.h"
#include "app/text_view.h"
#include "core/catalogue.h"
#include "core/cp1251.h"

namespace kelvora {
namespace {

constexpr int kImageRole = Qt::UserRole + 1;

// A node of the fixed tree: a book (by number) or a label, with children.
struct Node {
    int book = 0;
    const char* label = nullptr;
    std::vector<Node> children;
};

Node book(int b, const char* commentary = nullptr) {
    Node n{b, nullptr, {}};
    if (commentary) n.children.push_back(Node{0, commentary, {}});
    return n;
}

std::vector<Node> treeNodes() {
    Node oldTestament{0, "Ветхий Завет", {}};
    for (int b = 1; b <= 50; ++b) oldTestament.children.push_back(book(b));
    Node catholic{0, "Соборные послания апостолов", {
        book(56, "Толкование на послание Иакова"),
        book(57, "Толкование на 1-е послание Петра"),
        book(58, "Толкование на 2-е послание Петра"),
        book(59, "Толкование на 1-е послание Иоанна"),
        book(60, "Толкование на 2-е послание Иоанна"),
        book(61, "Толкование на 3-е послание Иоанна"),
        book(62, "Толкование на послание Иуды"),
    }};
    Node pauline{0, "Послания апостола Павла", {
        book(63, "Толкование на послание к Римлянам"),
        book(64, "Толкование на 1-е послание к Коринфянам"),
        book(65, "Толкование на 2-е послание к Коринфянам"),
        book(66, "Толкование на послание к Галатам"),
        book(67, "Толкование на послание к Ефесянам"),
        book(68, "Толкование на послание к Филиппийцам"),
        book(69, "Толкование на послание к Колоссянам"),
        book(70, "Толкование на 1-е послание к Фессалоникийцам"),
        book(71, "Толкование на 2-е послание к Фессалоникийцам"),
        book(72, "Толкование на 1-е послание к Тимофею"),
        book(73, "Толкование на 2-е послание к Тимофею"),
        book(74, "Толкование на послание к Титу"),
        book(75),
        book(76, "Толкование на послание к Евреям"),
    }};
    Node revelation = book(77, "Толкование на Апокалипсис Св.Ворсилия");
    revelation.children.push_back(Node{0, "Толкование на Апокалипсис о.Дартемия", {}});
    Node newTestament{0, "Новый Завет Господа Нашего Иисуса Христа", {
        book(51, "Толкование на Евангелие от Матфея"),
        book(52, "Толкование на Евангелие от Марка"),
        book(53, "Толкование на Евангелие от Луки"),
        book(54, "Толкование на Евангелие от Иоанна"),
        book(55, "Толкование на Деяния святых апостолов"),
        catholic, pauline, revelation,
    }};
    Node supplements{0, "Дополнения", {
        {0, "Древний Восток времен Ветхого Завета", {}},
        {0, "Палестина времен Ветхого Завета", {}},
        {0, "Палестина времен Нового Завета", {}},
        {0, "Родословие Иисуса, последовательность евангельских событий и др.", {}},
        {0, "Дидахе (Учение двенадцати апостолов)", {}},
        {0, "Паримии", {}},
        {0, "Указатель Евангельских и Апостольских чтений на каждый день года", {}},
        {0, "Хронология жизни апостола Павла", {}},
    }};
    return {oldTestament, newTestament, supplements};
}

}  // namespace

BookTree::BookTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("T");
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setTextElideMode(Qt::ElideNone);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const BookCatalogue& cat = BookCatalogue::instance();
    const std::string mapLabels[] = {cp1251::fromUtf8("Древний Восток времен Ветхого Завета"),
                                     cp1251::fromUtf8("Палестина времен Ветхого Завета"),
                                     cp1251::fromUtf8("Палестина времен Нового Завета")};
    std::function<void(const Node&, QTreeWidgetItem*)> add = [&](const Node& n, QTreeWidgetItem* parentItem) {
        std::string label = n.book ? cat.book(n.book).fullName : cp1251::fromUtf8(n.label);
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, qs(label));
        nodes_.push_back(item);
        labels_.push_back(label);
        bool isMap = std::find(std::begin(mapLabels), std::end(mapLabels), label) != std::end(mapLabels);
        setNodeImage(nodeCount() - 1, isMap ? 2 : 0);
        for (const Node& child : n.children) add(child, item);
    };
    for (const Node& top : treeNodes()) add(top, nullptr);

    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit nodeOpened(); });
    // An expanded node shows the open book; a collapsed one the closed book.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        setNodeImage(absoluteIndex(item), 1);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        setNodeImage(absoluteIndex(item), 0);
    });
}

int BookTree::absoluteIndex(const QTreeWidgetItem* item) const {
    for (int i = 0; i < nodeCount(); ++i)
        if (nodes_[static_cast<size_t>(i)] == item) return i;
    return -1;
}

int BookTree::findLabel(const std::string& cp1251Label) const {
    for (int i = 0; i < nodeCount(); ++i)
        if (labels_[static_cast<size_t>(i)] == cp1251Label) return i;
    return -1;
}

void BookTree::setNodeImage(int index, int image) {
    if (index < 0 || index >= nodeCount()) return;
    QTreeWidgetItem* item = node(index);
    item->setData(0, kImageRole, image);
    item->setIcon(0, images::treeImage(image));
}

int BookTree::nodeImage(int index) const { return node(index)->data(0, kImageRole).toInt(); }

int BookTree::selectedIndex() const {
    QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : absoluteIndex(sel.first());
}

void BookTree::selectNode(int index) {
    if (index < 0 || index >= nodeCount()) return;
    setCurrentItem(node(index));
    scrollToItem(node(index));
}

void BookTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit nodeOpened();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace kelvora
