/*
 * Turns a flat table of content labels into ContentItem records, built once on first use, and
 * finds an item by its exact tree label. Labels are converted from UTF-8 to Windows-1251 so that
 * they compare equal to the tree's text. The library and name fields stay views of the table's
 * string literals. An item counts as a map exactly when its library equals kMapLibrary.
 */
#include "platform/content_items.h"

#include "core/cp1251.h"

namespace kelvora::content {
namespace {

// Unlike the tree's rows, these hold no depth or kind: whether an item is a map follows from its
// library alone.
struct Row {
    const char* label;  // UTF-8
    const char* library;
    const char* name;
};

// Three map rows come first, then 32 commentary and supplement rows. A label can be found here
// only if it is spelled exactly as the tree shows it.
constexpr Row kRows[] = {
    {"Древний Восток времен Ветхого Завета", "Palestina.DLL", "three"},
    {"Палестина времен Ветхого Завета", "Palestina.DLL", "one"},
    {"Палестина времен Нового Завета", "Palestina.DLL", "two"},
    {"Толкование на Евангелие от Матфея", "TolkovEv.DLL", "_readMatf"},
    {"Толкование на Евангелие от Марка", "TolkovEv.DLL", "_readMark"},
    {"Толкование на Евангелие от Луки", "TolkovEv.DLL", "_readLuka"},
    {"Толкование на Евангелие от Иоанна", "TolkovEv.DLL", "_readIoann"},
    {"Толкование на Апокалипсис Св.Ворсилия", "TolkovApok.DLL", "_readVors"},
    {"Толкование на Апокалипсис о.Дартемия", "TolkovApok.DLL", "_readDart"},
    {"Паримии", "TolkovPosl.DLL", "_readParem"},
    {"Родословие Иисуса, последовательность евангельских событий и др.", "TolkovPosl.DLL", "_readPril"},
    {"Дидахе (Учение двенадцати апостолов)", "Others.DLL", "_readDidahe"},
    {"Хронология жизни апостола Павла", "Others.DLL", "_readHronPavel"},
    {"Указатель Евангельских и Апостольских чтений на каждый день года", "Others.DLL", "_readChteniya"},
    {"Толкование на Деяния святых апостолов", "TolkovPosl.DLL", "_readDeyan"},
    {"Толкование на 1-е послание Иоанна", "TolkovPosl.DLL", "_read1ioan"},
    {"Толкование на 2-е послание Иоанна", "TolkovPosl.DLL", "_read2ioan"},
    {"Толкование на 3-е послание Иоанна", "TolkovPosl.DLL", "_read3ioan"},
    {"Толкование на 1-е послание Петра", "TolkovPosl.DLL", "_read1petr"},
    {"Толкование на 2-е послание Петра", "TolkovPosl.DLL", "_read2petr"},
    {"Толкование на послание Иакова", "TolkovPosl.DLL", "_readiak"},
    {"Толкование на послание Иуды", "TolkovPosl.DLL", "_readiud"},
    {"Толкование на послание к Римлянам", "TolkovPavel.DLL", "_readrim"},
    {"Толкование на 1-е послание к Коринфянам", "TolkovPavel.DLL", "_readkor"},
    {"Толкование на 2-е послание к Коринфянам", "TolkovPavel.DLL", "_read2kor"},
    {"Толкование на послание к Галатам", "TolkovPavel.DLL", "_readgalat"},
    {"Толкование на послание к Ефесянам", "TolkovPavel.DLL", "_readEfes"},
    {"Толкование на послание к Филиппийцам", "TolkovPavel.DLL", "_readfilip"},
    {"Толкование на послание к Колоссянам", "TolkovPavel.DLL", "_readkoloss"},
    {"Толкование на 1-е послание к Фессалоникийцам", "TolkovPavel.DLL", "_readFessalon"},
    {"Толкование на 2-е послание к Фессалоникийцам", "TolkovPavel.DLL", "_read2Fessalon"},
    {"Толкование на 1-е послание к Тимофею", "TolkovPavel.DLL", "_read1tim"},
    {"Толкование на 2-е послание к Тимофею", "TolkovPavel.DLL", "_read2tim"},
    {"Толкование на послание к Титу", "TolkovPavel.DLL", "_readtit"},
    {"Толкование на послание к Евреям", "TolkovPavel.DLL", "_readEvr"},
};

}  // namespace

const std::vector<ContentItem>& contentItems() {
    static const std::vector<ContentItem> items = [] {
        std::vector<ContentItem> v;
        for (const Row& r : kRows) {
            // The views into r.library and r.name stay valid for the run because they point at
            // string literals. Only rows whose library text is Palestina.DLL get the map flag.
            v.push_back({cp1251::fromUtf8(r.label), r.library, r.name, std::string_view(r.library) == kMapLibrary});
        }
        return v;
    }();
    return items;
}

// Linear scan in table order, comparing bytes. With no duplicate labels in the table, the first
// match is the only one. A label in another encoding or with extra blanks gives null.
const ContentItem* findContentItem(std::string_view label) {
    for (const ContentItem& item : contentItems()) {
        if (item.label == label) return &item;
    }
    return nullptr;
}

}  // namespace kelvora::content
