/*
 * Gathers the tree table's commentary and map nodes, once, into content items in table order,
 * finds one by its exact label, and builds the message for a library that fails to load.
 */
#include "core/content_items.h"

#include "core/cp1251.h"
#include "core/tree_table.h"

namespace kelvora {

const std::vector<ContentItem>& contentItems() {
    static const std::vector<ContentItem> items = [] {
        std::vector<ContentItem> v;
        for (const TreeNode& n : treeTable())
            if (n.kind == TreeNodeKind::Commentary || n.kind == TreeNodeKind::Map)
                v.push_back({n.label, n.library, n.name, n.kind == TreeNodeKind::Map});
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
    // Only an upper-case ".DLL" after a non-empty stem is lowered; "a.Dll" stays as it is.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DLL") == 0) name.replace(name.size() - 4, 4, ".dll");
    return cp1251::fromUtf8("Невозможно загрузить ") + name;
}

}  // namespace kelvora
