#pragma once
// The tree labels that open content: commentaries and supplements (a library
// and the export that yields the text) and maps (the map library and the map
// name passed to its "_ShowMap"). A label matches only when it equals the
// tree node's text exactly, character for character.
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::content {

struct ContentItem {
    std::string label;         // Windows-1251, as the book tree shows it
    std::string_view library;  // file name passed to the loader, e.g. "TolkovEv.DLL"
    std::string_view name;     // export, e.g. "_readMatf"; for a map the map name, e.g. "one"
    bool map = false;
};

inline constexpr std::string_view kMapLibrary = "Palestina.DLL";

// All items in table order.
const std::vector<ContentItem>& contentItems();

// The first item whose label equals the Windows-1251 text exactly, or null.
const ContentItem* findContentItem(std::string_view label);

}  // namespace kelvora::content
