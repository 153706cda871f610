#pragma once
// A list of shared records that announces every change of its membership (add, remove,
// replace, move, reset). Changes inside the records are not announced here: each record
// raises its own event. The sprint race records subscribe to their collections through it.

#include "base/Event.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace pitlune {

template <typename T>
class ObservableCollection {
public:
    using Item = std::shared_ptr<T>;

    ObservableCollection() = default;
    explicit ObservableCollection(std::vector<Item> items) : m_items(std::move(items)) {}
    ObservableCollection(const ObservableCollection&) = delete;
    ObservableCollection& operator=(const ObservableCollection&) = delete;

    // Raised after each change with the collection that changed.
    base::Event<const ObservableCollection&> CollectionChanged;

    const std::vector<Item>& Items() const { return m_items; }
    std::size_t Count() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    const Item& operator[](std::size_t i) const { return m_items.at(i); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    void Add(Item item) {
        m_items.push_back(std::move(item));
        CollectionChanged.Invoke(*this);
    }
    void Insert(std::size_t index, Item item) {
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
        CollectionChanged.Invoke(*this);
    }
    void RemoveAt(std::size_t index) {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        CollectionChanged.Invoke(*this);
    }
    void Replace(std::size_t index, Item item) {
        m_items.at(index) = std::move(item);
        CollectionChanged.Invoke(*this);
    }
    void Move(std::size_t from, std::size_t to) {
        Item item = m_items.at(from);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(from));
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
        CollectionChanged.Invoke(*this);
    }
    void Clear() {
        m_items.clear();
        CollectionChanged.Invoke(*this);
    }

private:
    std::vector<Item> m_items;
};

template <typename T>
using ObservableCollectionPtr = std::shared_ptr<ObservableCollection<T>>;

}  // namespace pitlune
