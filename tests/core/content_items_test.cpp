/*
 * Checks the fixed tables behind the content tree. findContentItem maps a label, converted with
 * test::w, to the library and entry that serve it. cannotLoadMessage gives each library's failure
 * text. treeTable lists the books in catalogue order with content nodes nested beneath them. The
 * table sizes are asserted first, so a table that grows or shrinks fails at once.
 */
#include "core/content_items.h"
#include "core/tree_table.h"

#include <gtest/gtest.h>

#include "test_text.h"

namespace kelvora {
namespace {

using test::w;

// The lookup is byte-exact. A leading or trailing blank, a lowercase first letter, a book name, or
// a label absent from the table all find nothing.
TEST(ContentItems, LabelsMatchExactly) {
    ASSERT_EQ(contentItems().size(), 35u);
    struct Case {
        const char* label;
        const char* library;  // null: no content item
        const char* name = nullptr;
        bool map = false;
    };
    const Case cases[] = {
        {"Палестина времен Ветхого Завета", "Palestina.DLL", "one", true},
        {"Палестина времен Нового Завета", "Palestina.DLL", "two", true},
        {"Древний Восток времен Ветхого Завета", "Palestina.DLL", "three", true},
        {"Толкование на Евангелие от Марка", "TolkovEv.DLL", "_readMark"},
        {"Толкование на Апокалипсис о.Дартемия", "TolkovApok.DLL", "_readDart"},
        {"Родословие Иисуса, последовательность евангельских событий и др.", "TolkovPosl.DLL", "_readPril"},
        {"Указатель Евангельских и Апостольских чтений на каждый день года", "Others.DLL", "_readChteniya"},
        {"Толкование на 2-е послание к Фессалоникийцам", "TolkovPavel.DLL", "_read2Fessalon"},
        {"Толкование на послание к Евреям", "TolkovPavel.DLL", "_readEvr"},
        {"Толкование на Евангелие от Марка ", nullptr},  // an extra blank
        {" Толкование на Евангелие от Марка", nullptr},
        {"толкование на Евангелие от Марка", nullptr},  // another letter case
        {"Толкование на послание к Филимону", nullptr},  // Philemon has no commentary
        {"Бытие", nullptr},
        {"Дополнения", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const ContentItem* item = findContentItem(w(c.label));
        if (!c.library) {
            EXPECT_EQ(item, nullptr) << c.label;
            continue;
        }
        // ASSERT ends the whole test, not just this case, before a null item could be dereferenced
        // below.
        ASSERT_NE(item, nullptr) << c.label;
        EXPECT_EQ(item->library, c.library) << c.label;
        EXPECT_EQ(item->name, c.name) << c.label;
        EXPECT_EQ(item->isMap, c.map) << c.label;
    }
    // The map library holds the maps and nothing else.
    for (const ContentItem& item : contentItems())
        EXPECT_EQ(item.isMap, item.library == "Palestina.DLL") << test::u(item.label);
}

// Each message spells the extension in lowercase, although the library names are passed with .DLL.
TEST(ContentItems, EachLibraryHasItsMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"TolkovEv.DLL", "Невозможно загрузить TolkovEv.dll"},
        {"TolkovApok.DLL", "Невозможно загрузить TolkovApok.dll"},
        {"TolkovPavel.DLL", "Невозможно загрузить TolkovPavel.dll"},
        {"TolkovPosl.DLL", "Невозможно загрузить TolkovPosl.dll"},
        {"Others.DLL", "Невозможно загрузить Others.dll"},
        {"Palestina.DLL", "Невозможно загрузить Palestina.dll"},
    };
    for (const auto& [file, message] : cases) EXPECT_EQ(cannotLoadMessage(file), w(message)) << file;
}

}  // namespace
}  // namespace kelvora

namespace kelvora {

// The tree table: every book once, in catalogue order, and each content
// node one level below a book or a heading.
TEST(TreeTable, BooksInOrderAndContentUnderItsParent) {
    // Group nodes are headings with no library. Any other non-book node must name a library and an
    // entry in it, and cannot be the first node.
    const std::vector<TreeNode>& nodes = treeTable();
    ASSERT_EQ(nodes.size(), 117u);
    BookNumber expected = 1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode& n = nodes[i];
        if (n.kind == TreeNodeKind::Book) {
            EXPECT_EQ(n.book, expected++);
            EXPECT_EQ(n.label, BookCatalogue::instance().book(n.book).fullName);
        } else if (n.kind != TreeNodeKind::Group) {
            ASSERT_GT(i, 0u);
            EXPECT_FALSE(n.library.empty()) << i;
            EXPECT_FALSE(n.name.empty()) << i;
        }
        // Depth rises by at most one per step, so each node sits directly under the nearest
        // shallower node before it.
        if (i > 0) EXPECT_LE(n.depth, nodes[i - 1].depth + 1) << i;
    }
    // expected ends one past the last book, which proves that books 1 through kBookCount each
    // appear exactly once and in order.
    EXPECT_EQ(expected, kBookCount + 1);
    EXPECT_EQ(nodes[109].kind, TreeNodeKind::Map);
}

}  // namespace kelvora
