#pragma once
// Read-only utilities over TreeNode trees: an indented listing, and a comparison of two
// trees by the paths of their nodes (for trees of names: the paths removed and added).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/TreeNode.h"
#include "foundation/ValueText.h"

namespace pitlune::TreeNodeExtensions {

inline constexpr char PathSeparator = '/';

// Appends the listing of the subtree: one line per node, depth first, each node before its
// children, two more spaces of indent per level.
template <typename T>
void CollectTreeToString(const std::shared_ptr<TreeNode<T>>& node, const std::string& indent, std::string& sb) {
    if (!node) {
        return;
    }
    sb += indent;
    sb += ValueText(node->Data());
    sb += '\n';
    const std::string childIndent = indent + "  ";
    for (const auto& child : node->Children()) {
        CollectTreeToString(child, childIndent, sb);
    }
}

// Calls the printer once with the whole listing (an empty text for a null root).
template <typename T>
void Print(const std::shared_ptr<TreeNode<T>>& root, const std::function<void(const std::string&)>& printer) {
    std::string sb;
    CollectTreeToString(root, std::string(), sb);
    printer(sb);
}

namespace detail {

// Paths in the order of their first insertion; a later node with the same path replaces
// the item but keeps the place.
template <typename T>
class PathMap {
public:
    void Set(const std::string& path, const T& item) {
        auto [it, inserted] = m_index.try_emplace(path, m_entries.size());
        if (inserted) {
            m_entries.emplace_back(path, item);
        } else {
            m_entries[it->second].second = item;
        }
    }
    bool Holds(const std::string& path, const T& item) const {
        auto it = m_index.find(path);
        return it != m_index.end() && m_entries[it->second].second == item;
    }
    const std::vector<std::pair<std::string, T>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<std::string, T>> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

template <typename T>
void ToPaths(const std::shared_ptr<TreeNode<T>>& node, const std::string& currentPath, PathMap<T>& paths) {
    if (!node) {
        return;
    }
    std::string path = currentPath.empty() ? ValueText(node->Data())
                                           : currentPath + PathSeparator + ValueText(node->Data());
    paths.Set(path, node->Data());
    for (const auto& child : node->Children()) {
        ToPaths(child, path, paths);
    }
}

template <typename T>
std::vector<std::string> Missing(const PathMap<T>& from, const PathMap<T>* in) {
    std::vector<std::string> paths;
    for (const auto& [path, item] : from.Entries()) {
        if (!in || !in->Holds(path, item)) {
            paths.push_back(path);
        }
    }
    return paths;
}

}  // namespace detail

// The paths whose entries only the first tree has, and those only the second tree has,
// each in depth-first order. An entry occurs in the other tree when it has the same path
// with an equal item.
template <typename T>
std::pair<std::vector<std::string>, std::vector<std::string>> Diff(const std::shared_ptr<TreeNode<T>>& root1,
                                                                   const std::shared_ptr<TreeNode<T>>& root2) {
    detail::PathMap<T> paths1;
    detail::PathMap<T> paths2;
    detail::ToPaths(root1, std::string(), paths1);
    detail::ToPaths(root2, std::string(), paths2);
    return {detail::Missing(paths1, root2 ? &paths2 : nullptr), detail::Missing(paths2, root1 ? &paths1 : nullptr)};
}

}  // namespace pitlune::TreeNodeExtensions
