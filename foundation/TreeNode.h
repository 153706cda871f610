#pragma once
// A minimal general tree: each node carries one data item and an ordered list of children.
// There is no parent link and no cycle check; the children list is open to anyone who
// holds the node.

#include <memory>
#include <utility>
#include <vector>

namespace pitlune {

template <typename T>
class TreeNode {
public:
    explicit TreeNode(T data) : m_data(std::move(data)) {}

    const T& Data() const { return m_data; }
    std::vector<std::shared_ptr<TreeNode<T>>>& Children() { return m_children; }
    const std::vector<std::shared_ptr<TreeNode<T>>>& Children() const { return m_children; }

private:
    T m_data;
    std::vector<std::shared_ptr<TreeNode<T>>> m_children;
};

}  // namespace pitlune
