#pragma once
// One node of the multi-pattern search tries: the key element on the edge from its parent,
// the values stored for the pattern that ends here, its children and the failure link that
// Trie::Build computes. The node searches nothing itself.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ValueText.h"

namespace Quarn::Core::SearchAlgorithms {

enum class NodeType : int32_t {
    Child = 0,
    // A node at which failure searches stop, as they stop at the root; it fails to itself.
    SubRoot = 1,
    Root = 2,
};

template <typename T, typename TValue>
class Node {
public:
    using ChildMap = std::unordered_map<T, std::unique_ptr<Node>>;

    explicit Node(NodeType nodeType = NodeType::Child) : nodeType(nodeType) {}
    Node(T word, Node* parent, NodeType nodeType = NodeType::Child)
        : nodeType(nodeType), word(std::move(word)), parent(parent) {}
    Node(T word, Node* parent, Node* root, NodeType nodeType = NodeType::Child)
        : nodeType(nodeType), word(std::move(word)), parent(parent), root(root) {}

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    bool IsRoot() const { return nodeType == NodeType::Root; }
    bool IsSubRoot() const { return nodeType == NodeType::SubRoot; }
    // A root or a sub-root: where failure walks and output walks stop.
    bool IsStop() const { return IsRoot() || IsSubRoot(); }

    const T& Word() const { return word; }
    Node* Parent() const { return parent; }
    Node* Root() const { return root; }

    Node* Fail() const { return m_fail; }
    void Fail(Node* fail) { m_fail = fail; }

    // The child for the key element, or none.
    Node* operator[](const T& c) const {
        auto found = children.find(c);
        return found == children.end() ? nullptr : found->second.get();
    }
    // Puts the node into the child map under the key element, replacing any child stored there.
    Node* SetChild(const T& c, std::unique_ptr<Node> value) {
        Node* raw = value.get();
        children[c] = std::move(value);
        return raw;
    }

    // The node's own value list; callers add to it and clear it in place.
    std::vector<TValue>& Values() { return values; }
    const std::vector<TValue>& Values() const { return values; }

    // The children, in the child map's own order.
    class ChildIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;

        ChildIterator() = default;
        explicit ChildIterator(typename ChildMap::const_iterator it) : m_it(it) {}
        Node& operator*() const { return *m_it->second; }
        Node* operator->() const { return m_it->second.get(); }
        ChildIterator& operator++() {
            ++m_it;
            return *this;
        }
        ChildIterator operator++(int) {
            ChildIterator before = *this;
            ++m_it;
            return before;
        }
        friend bool operator==(const ChildIterator& a, const ChildIterator& b) { return a.m_it == b.m_it; }

    private:
        typename ChildMap::const_iterator m_it;
    };
    ChildIterator begin() const { return ChildIterator(children.cbegin()); }
    ChildIterator end() const { return ChildIterator(children.cend()); }

    // The text form of the key element; a root's is that of the default element.
    std::string ToString() const { return pitlune::ValueText(word); }

private:
    NodeType nodeType;
    T word{};
    Node* parent = nullptr;
    Node* root = nullptr;
    ChildMap children;
    std::vector<TValue> values;
    Node* m_fail = nullptr;
};

}  // namespace Quarn::Core::SearchAlgorithms
