/*
 * Builds the book tree's node list once from a compact row table. A row is a heading, a content
 * node naming a library and an export or map name, or a book row that may stand for a run of
 * consecutive books. Book nodes take their labels from the catalogue; the others convert their
 * UTF-8 labels to Windows-1251. Depth alone encodes nesting: in this pre-order list a node's
 * parent is the nearest earlier node one level shallower. Reordering or re-indenting rows
 * therefore changes the tree and every absolute index after the change.
 */
#include "core/tree_table.h"

#include <algorithm>

#include "core/cp1251.h"

namespace kelvora {
namespace {

using K = TreeNodeKind;

// One source row. Depth and kind are read for every row, book only for book rows, and label,
// library and name only for the others.
struct Row {
    int depth;
    K kind;
    int book;           // a book's number (the first of a run)
    const char* label;  // a label's text (UTF-8); nullptr for a book
    const char* library;
    const char* name;
    // Zero means a single book. A row with book 1 and throughBook 50 expands to 50 Book nodes,
    // books 1 through 50, all at the row's depth.
    int throughBook = 0;  // the last book of a run of books with nothing under them
};

// Library file names shared by the commentary and map rows below. The nodes carry them exactly as
// spelled here.
const char* const kEv = "TolkovEv.DLL";
const char* const kApok = "TolkovApok.DLL";
const char* const kPavel = "TolkovPavel.DLL";
const char* const kPosl = "TolkovPosl.DLL";
const char* const kOthers = "Others.DLL";
const char* const kMaps = "Palestina.DLL";

// Expanded, these rows give the 117 nodes: 3 top headings, 2 nested headings, 77 books, 32
// commentary and supplement nodes, and 3 maps. Book 75 has no commentary under it and book 77 has
// two.
const Row kRows[] = {
    {0, K::Group, 0, "Ветхий Завет", nullptr, nullptr},
    {1, K::Book, 1, nullptr, nullptr, nullptr, 50},
    {0, K::Group, 0, "Новый Завет Господа Нашего Иисуса Христа", nullptr, nullptr},
    {1, K::Book, 51, nullptr, nullptr, nullptr},
    {2, K::Commentary, 0, "Толкование на Евангелие от Матфея", kEv, "_readMatf"},
    {1, K::Book, 52, nullptr, nullptr, nullptr},
    {2, K::Commentary, 0, "Толкование на Евангелие от Марка", kEv, "_readMark"},
    {1, K::Book, 53, nullptr, nullptr, nullptr},
    {2, K::Commentary, 0, "Толкование на Евангелие от Луки", kEv, "_readLuka"},
    {1, K::Book, 54, nullptr, nullptr, nullptr},
    {2, K::Commentary, 0, "Толкование на Евангелие от Иоанна", kEv, "_readIoann"},
    {1, K::Book, 55, nullptr, nullptr, nullptr},
    {2, K::Commentary, 0, "Толкование на Деяния святых апостолов", kPosl, "_readDeyan"},
    {1, K::Group, 0, "Соборные послания апостолов", nullptr, nullptr},
    {2, K::Book, 56, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание Иакова", kPosl, "_readiak"},
    {2, K::Book, 57, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 1-е послание Петра", kPosl, "_read1petr"},
    {2, K::Book, 58, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 2-е послание Петра", kPosl, "_read2petr"},
    {2, K::Book, 59, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 1-е послание Иоанна", kPosl, "_read1ioan"},
    {2, K::Book, 60, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 2-е послание Иоанна", kPosl, "_read2ioan"},
    {2, K::Book, 61, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 3-е послание Иоанна", kPosl, "_read3ioan"},
    {2, K::Book, 62, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание Иуды", kPosl, "_readiud"},
    {1, K::Group, 0, "Послания апостола Павла", nullptr, nullptr},
    {2, K::Book, 63, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание к Римлянам", kPavel, "_readrim"},
    {2, K::Book, 64, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 1-е послание к Коринфянам", kPavel, "_readkor"},
    {2, K::Book, 65, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 2-е послание к Коринфянам", kPavel, "_read2kor"},
    {2, K::Book, 66, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание к Галатам", kPavel, "_readgalat"},
    {2, K::Book, 67, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание к Ефесянам", kPavel, "_readEfes"},
    {2, K::Book, 68, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание к Филиппийцам", kPavel, "_readfilip"},
    {2, K::Book, 69, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание к Колоссянам", kPavel, "_readkoloss"},
    {2, K::Book, 70, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 1-е послание к Фессалоникийцам", kPavel, "_readFessalon"},
    {2, K::Book, 71, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 2-е послание к Фессалоникийцам", kPavel, "_read2Fessalon"},
    {2, K::Book, 72, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 1-е послание к Тимофею", kPavel, "_read1tim"},
    {2, K::Book, 73, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на 2-е послание к Тимофею", kPavel, "_read2tim"},
    {2, K::Book, 74, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание к Титу", kPavel, "_readtit"},
    {2, K::Book, 75, nullptr, nullptr, nullptr},
    {2, K::Book, 76, nullptr, nullptr, nullptr},
    {3, K::Commentary, 0, "Толкование на послание к Евреям", kPavel, "_readEvr"},
    {1, K::Book, 77, nullptr, nullptr, nullptr},
    {2, K::Commentary, 0, "Толкование на Апокалипсис Св.Ворсилия", kApok, "_readVors"},
    {2, K::Commentary, 0, "Толкование на Апокалипсис о.Дартемия", kApok, "_readDart"},
    {0, K::Group, 0, "Дополнения", nullptr, nullptr},
    {1, K::Map, 0, "Древний Восток времен Ветхого Завета", kMaps, "three"},
    {1, K::Map, 0, "Палестина времен Ветхого Завета", kMaps, "one"},
    {1, K::Map, 0, "Палестина времен Нового Завета", kMaps, "two"},
    {1, K::Commentary, 0, "Родословие Иисуса, последовательность евангельских событий и др.", kPosl, "_readPril"},
    {1, K::Commentary, 0, "Дидахе (Учение двенадцати апостолов)", kOthers, "_readDidahe"},
    {1, K::Commentary, 0, "Паримии", kPosl, "_readParem"},
    {1, K::Commentary, 0, "Указатель Евангельских и Апостольских чтений на каждый день года", kOthers,
     "_readChteniya"},
    {1, K::Commentary, 0, "Хронология жизни апостола Павла", kOthers, "_readHronPavel"},
};

}  // namespace

// Built on the first call and kept for the run, so the catalogue is consulted only during that
// first call.
const std::vector<TreeNode>& treeTable() {
    // As a function-local static, the lambda runs once even if the first calls come from several
    // threads at the same time.
    static const std::vector<TreeNode> nodes = [] {
        const BookCatalogue& catalogue = BookCatalogue::instance();
        std::vector<TreeNode> v;
        for (const Row& r : kRows) {
            if (r.kind == K::Book) {
                // std::max keeps a single-book row (throughBook 0) to one pass: for book 51,
                // max(51, 0) is 51.
                for (int b = r.book; b <= std::max(r.book, r.throughBook); ++b)
                    v.push_back({r.depth, K::Book, b, catalogue.book(b).fullName, {}, {}});
                continue;
            }
            // A null library or name, as on heading rows, becomes an empty string, so callers can
            // test for emptiness instead of null.
            v.push_back({r.depth, r.kind, 0, cp1251::fromUtf8(r.label), r.library ? r.library : "",
                         r.name ? r.name : ""});
        }
        return v;
    }();
    return nodes;
}

}  // namespace kelvora
