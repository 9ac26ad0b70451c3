#pragma once
// The tree's labels that open commentaries, supplements and maps from content
// libraries (the content nodes of the tree table), in tree order.
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

struct ContentItem {
    std::string label;    // exact tree label, Windows-1251
    std::string library;  // file name passed to the loader, e.g. "TolkovEv.DLL"
    std::string name;     // export name, or the map name for a map
    bool isMap = false;
};

// The library that shows the maps.
inline constexpr std::string_view kMapLibrary = "Palestina.DLL";

const std::vector<ContentItem>& contentItems();

// The item whose label equals the text exactly, or nullptr.
const ContentItem* findContentItem(std::string_view label);

// "Невозможно загрузить TolkovEv.dll" for "TolkovEv.DLL" (Windows-1251).
std::string cannotLoadMessage(std::string_view library);

}  // namespace kelvora
