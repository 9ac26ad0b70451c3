#include "core/content_items.h"

#include "core/cp1251.h"

namespace kelvora {
namespace {

struct Row {
    const char* label;
    const char* library;
    const char* name;
    bool isMap;
};

const Row kRows[] = {
    {"Древний Восток времен Ветхого Завета", "Palestina.DLL", "three", true},
    {"Палестина времен Ветхого Завета", "Palestina.DLL", "one", true},
    {"Палестина времен Нового Завета", "Palestina.DLL", "two", true},
    {"Толкование на Евангелие от Матфея", "TolkovEv.DLL", "_readMatf", false},
    {"Толкование на Евангелие от Марка", "TolkovEv.DLL", "_readMark", false},
    {"Толкование на Евангелие от Луки", "TolkovEv.DLL", "_readLuka", false},
    {"Толкование на Евангелие от Иоанна", "TolkovEv.DLL", "_readIoann", false},
    {"Толкование на Апокалипсис Св.Ворсилия", "TolkovApok.DLL", "_readVors", false},
    {"Толкование на Апокалипсис о.Дартемия", "TolkovApok.DLL", "_readDart", false},
    {"Паримии", "TolkovPosl.DLL", "_readParem", false},
    {"Родословие Иисуса, последовательность евангельских событий и др.", "TolkovPosl.DLL", "_readPril", false},
    {"Дидахе (Учение двенадцати апостолов)", "Others.DLL", "_readDidahe", false},
    {"Хронология жизни апостола Павла", "Others.DLL", "_readHronPavel", false},
    {"Указатель Евангельских и Апостольских чтений на каждый день года", "Others.DLL", "_readChteniya", false},
    {"Толкование на Деяния святых апостолов", "TolkovPosl.DLL", "_readDeyan", false},
    {"Толкование на 1-е послание Иоанна", "TolkovPosl.DLL", "_read1ioan", false},
    {"Толкование на 2-е послание Иоанна", "TolkovPosl.DLL", "_read2ioan", false},
    {"Толкование на 3-е послание Иоанна", "TolkovPosl.DLL", "_read3ioan", false},
    {"Толкование на 1-е послание Петра", "TolkovPosl.DLL", "_read1petr", false},
    {"Толкование на 2-е послание Петра", "TolkovPosl.DLL", "_read2petr", false},
    {"Толкование на послание Иакова", "TolkovPosl.DLL", "_readiak", false},
    {"Толкование на послание Иуды", "TolkovPosl.DLL", "_readiud", false},
    {"Толкование на послание к Римлянам", "TolkovPavel.DLL", "_readrim", false},
    {"Толкование на 1-е послание к Коринфянам", "TolkovPavel.DLL", "_readkor", false},
    {"Толкование на 2-е послание к Коринфянам", "TolkovPavel.DLL", "_read2kor", false},
    {"Толкование на послание к Галатам", "TolkovPavel.DLL", "_readgalat", false},
    {"Толкование на послание к Ефесянам", "TolkovPavel.DLL", "_readEfes", false},
    {"Толкование на послание к Филиппийцам", "TolkovPavel.DLL", "_readfilip", false},
    {"Толкование на послание к Колоссянам", "TolkovPavel.DLL", "_readkoloss", false},
    {"Толкование на 1-е послание к Фессалоникийцам", "TolkovPavel.DLL", "_readFessalon", false},
    {"Толкование на 2-е послание к Фессалоникийцам", "TolkovPavel.DLL", "_read2Fessalon", false},
    {"Толкование на 1-е послание к Тимофею", "TolkovPavel.DLL", "_read1tim", false},
    {"Толкование на 2-е послание к Тимофею", "TolkovPavel.DLL", "_read2tim", false},
    {"Толкование на послание к Титу", "TolkovPavel.DLL", "_readtit", false},
    {"Толкование на послание к Евреям", "TolkovPavel.DLL", "_readEvr", false},
};

}  // namespace

const std::vector<ContentItem>& contentItems() {
    static const std::vector<ContentItem> items = [] {
        std::vector<ContentItem> v;
        for (const Row& r : kRows) v.push_back({cp1251::fromUtf8(r.label), r.library, r.name, r.isMap});
        return v;
    }();
    return items;
}

const ContentItem* findContentItem(std::string_view label) {
    for (const ContentItem& item : contentItems())
        if (item.label == label) return &item;
    return nullptr;
}

std::string cannotLoadMessage(std::string_view library) {
    std::string name(library);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DLL") == 0) name.replace(name.size() - 4, 4, ".dll");
    return cp1251::fromUtf8("Невозможно загрузить ") + name;
}

}  // namespace kelvora
