#pragma once
// Keeps a linked list in ascending order on insertion (club chat keeps its message lists
// ordered with it).

#include <compare>
#include <iterator>
#include <list>
#include <utility>

namespace pitlune::LinkedListExtensions {

// Inserts the value into a list kept in ascending order of the comparer, which answers like
// a three-way comparison (below, equal to or above 0). An equal value goes before the first
// of its equals, except when the first node of the list is one of them: then it goes right
// after the first node. Returns the new node.
template <typename T, typename Comparer = std::compare_three_way>
typename std::list<T>::iterator InsertInOrder(std::list<T>& list, T value, Comparer&& comparer = {}) {
    if (list.empty() || comparer(list.front(), value) > 0) {
        return list.insert(list.begin(), std::move(value));
    }
    auto node = list.begin();
    for (auto next = std::next(node); next != list.end() && comparer(*next, value) < 0; ++next) {
        node = next;
    }
    return list.insert(std::next(node), std::move(value));
}

}  // namespace pitlune::LinkedListExtensions
