#pragma once
// The book tree as one table: every node in pre-order (the order the tree
// shows them and addresses them by absolute index), with what opening it
// does. The tree is built from it and a double click is dispatched by it.
#include <string>
#include <vector>

#include "core/catalogue.h"

namespace kelvora {

enum class TreeNodeKind {
    Group,       // a heading: opens nothing
    Book,        // opens the book at its title line
    Commentary,  // a commentary or supplement read from a content library
    Map,         // a map shown by the map library
};

struct TreeNode {
    int depth = 0;  // 0 for the three top nodes
    TreeNodeKind kind = TreeNodeKind::Group;
    BookNumber book = 0;  // for a book
    std::string label;    // Windows-1251: a book's full name from the catalogue, or the node's own label
    std::string library;  // for a commentary or a map: the library's file name, e.g. "TolkovEv.DLL"
    std::string name;     // the export name, or the map name for a map
};

// The 117 nodes.
const std::vector<TreeNode>& treeTable();

}  // namespace kelvora
