#pragma once
// Multi-pattern search over a text given as a sequence of words (Aho-Corasick).
//
// CharTrie keys its edges with UTF-16 code units and carries its search state across word
// boundaries, so a pattern may be spread over consecutive words; StringTrie keys its edges
// with whole words and matches whole words only. Both report pairs of a word index and a
// stored value: which words hold a match, not where or how often.
//
// Fill a trie with Add, then Build, then search it any number of times. Searching nodes
// that were added after the last Build treats their missing failure links as links to the
// root.

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Node.h"

namespace Quarn::Core::SearchAlgorithms {

class ITrie {
public:
    virtual ~ITrie() = default;
    virtual void Build() = 0;
};

template <typename TValue>
using TrieMatch = std::pair<int32_t, TValue>;

template <typename T, typename TValue>
class Trie : public virtual ITrie {
public:
    using NodeT = Node<T, TValue>;

    Trie() : root(std::make_unique<NodeT>(NodeType::Root)) {}

    // The child of parentNode (the root when none) for the element, created when missing.
    NodeT* Add(const T& entity, NodeT* parentNode = nullptr) {
        NodeT* parent = parentNode ? parentNode : root.get();
        if (NodeT* child = (*parent)[entity]) {
            return child;
        }
        return parent->SetChild(entity, std::make_unique<NodeT>(entity, parent, root.get(), NodeType::Child));
    }

    // Adds the path of the word below parentNode (the root when none) and stores the value at
    // its end, once.
    template <typename Sequence>
    NodeT* Add(const Sequence& word, const TValue& value, NodeT* parentNode = nullptr) {
        NodeT* node = parentNode ? parentNode : root.get();
        for (const auto& element : word) {
            node = Add(static_cast<const T&>(element), node);
        }
        std::vector<TValue>& values = node->Values();
        bool present = false;
        for (const TValue& stored : values) {
            if (stored == value) {
                present = true;
                break;
            }
        }
        if (!present) {
            values.push_back(value);
        }
        return node;
    }

    // Computes every failure link, breadth first from the root.
    void Build() override {
        std::deque<NodeT*> queue{root.get()};
        while (!queue.empty()) {
            NodeT* node = queue.front();
            queue.pop_front();
            for (NodeT& child : *node) {
                queue.push_back(&child);
            }
            if (node->IsStop()) {
                node->Fail(node);
                continue;
            }
            NodeT* fail = node->Parent();
            do {
                fail = FailOf(fail);
            } while ((*fail)[node->Word()] == nullptr && !fail->IsStop());
            NodeT* candidate = (*fail)[node->Word()];
            if (candidate == nullptr) {
                candidate = fail;
            }
            node->Fail(candidate == node ? node->Root() : candidate);
        }
    }

    NodeT& Root() { return *root; }
    const NodeT& Root() const { return *root; }

protected:
    virtual bool ReturnEntireBranchResults() const { return false; }

    // The failure link, or the root for a node that no Build has reached yet.
    NodeT* FailOf(NodeT* node) const {
        NodeT* fail = node->Fail();
        return fail ? fail : root.get();
    }

    std::unique_ptr<NodeT> root;
};

template <typename TValue>
class CharTrie : public Trie<char16_t, TValue> {
public:
    using NodeT = typename Trie<char16_t, TValue>::NodeT;

    // The matches in the words, searching from parentNode (the root when none). Pending word
    // indexes (the words the match under way has touched) are each reported once.
    std::vector<TrieMatch<TValue>> Find(const std::vector<std::u16string>& text, NodeT* parentNode = nullptr) const {
        NodeT* rootNode = this->root.get();
        NodeT* current = parentNode ? parentNode : rootNode;
        std::vector<TrieMatch<TValue>> matches;
        std::vector<int32_t> pending;
        int32_t wordIndex = 0;
        for (const std::u16string& word : text) {
            pending.push_back(wordIndex);
            for (char16_t c : word) {
                if ((*current)[c] == nullptr || current->IsStop()) {
                    if (pending.size() > 1) {
                        pending.erase(pending.begin(), pending.end() - 1);
                    }
                }
                while ((*current)[c] == nullptr && !current->IsStop()) {
                    current = this->FailOf(current);
                }
                NodeT* next = (*current)[c];
                current = next ? next : rootNode;
                for (NodeT* m = current; !m->IsStop(); m = this->FailOf(m)) {
                    for (const TValue& value : m->Values()) {
                        for (int32_t index : pending) {
                            matches.emplace_back(index, value);
                        }
                        pending.clear();
                    }
                }
            }
            ++wordIndex;
        }
        return matches;
    }
};

template <typename TValue>
class StringTrie : public Trie<std::u16string, TValue> {
public:
    using NodeT = typename Trie<std::u16string, TValue>::NodeT;

    // The matches in the words, searching from parentNode (the root when none). No word index
    // is reported twice; a match of several words reports the earlier words too, earliest first.
    std::vector<TrieMatch<TValue>> Find(const std::vector<std::u16string>& text, NodeT* parentNode = nullptr) const {
        NodeT* start = parentNode ? parentNode : this->root.get();
        NodeT* current = start;
        std::vector<TrieMatch<TValue>> matches;
        std::set<int32_t> reported;
        int32_t wordIndex = 0;
        for (const std::u16string& word : text) {
            while ((*current)[word] == nullptr && !current->IsStop()) {
                current = this->FailOf(current);
            }
            NodeT* next = (*current)[word];
            current = next ? next : start;
            for (NodeT* m = current; !m->IsStop(); m = this->FailOf(m)) {
                for (const TValue& value : m->Values()) {
                    std::vector<int32_t> stack;
                    if (reported.insert(wordIndex).second) {
                        stack.push_back(wordIndex);
                    }
                    if (this->ReturnEntireBranchResults()) {
                        int32_t j = wordIndex - 1;
                        for (NodeT* p = m->Parent(); p != nullptr && !p->IsStop(); p = p->Parent(), --j) {
                            if (reported.insert(j).second) {
                                stack.push_back(j);
                            }
                        }
                    }
                    while (!stack.empty()) {
                        matches.emplace_back(stack.back(), value);
                        stack.pop_back();
                    }
                }
            }
            ++wordIndex;
        }
        return matches;
    }

protected:
    bool ReturnEntireBranchResults() const override { return true; }
};

}  // namespace Quarn::Core::SearchAlgorithms
