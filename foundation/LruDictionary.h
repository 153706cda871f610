#pragma once
// A dictionary of fixed capacity that drops its least recently used entry when a new key
// arrives while it is full, and announces the dropped entry before it leaves.
//
// Only three things make an entry the newest: Item (the failing read), an insertion and an
// update through Add or SetItem. TryGetValue, ContainsKey, Contains, Keys, Values, CopyTo,
// enumeration and the oldest and newest accessors leave the order alone. (LRUCache, behind
// ICache, is the other cache of this kind and counts its other reads as uses too.)
//
// Enumerating the pairs or the keys while the dictionary changes ends the enumeration with
// an InvalidOperationException at its next step, so no iterator ever touches a dropped node.

#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <type_traits>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "base/Event.h"

namespace pitlune {

namespace lru_detail {

// An iterator that fails once its container has changed since the iterator was made, so it
// never touches a node that is gone. Project picks what it shows of each underlying item.
template <typename Underlying, typename Project>
class CheckedIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using reference = decltype(Project{}(*std::declval<Underlying>()));
    using value_type = std::remove_cvref_t<reference>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;

    CheckedIterator() = default;
    CheckedIterator(const uint64_t* version, Underlying it) : m_version(version), m_it(it), m_seen(*version) {}

    reference operator*() const {
        Check();
        return Project{}(*m_it);
    }
    pointer operator->() const { return &**this; }
    CheckedIterator& operator++() {
        Check();
        ++m_it;
        return *this;
    }
    CheckedIterator operator++(int) {
        CheckedIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CheckedIterator& a, const CheckedIterator& b) {
        a.Check();
        return a.m_it == b.m_it;
    }

private:
    void Check() const {
        if (m_version && *m_version != m_seen) {
            throw base::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
        }
    }

    const uint64_t* m_version = nullptr;
    Underlying m_it{};
    uint64_t m_seen = 0;
};

struct Itself {
    template <typename T>
    const T& operator()(const T& item) const {
        return item;
    }
};

struct KeyOf {
    template <typename Entry>
    const auto& operator()(const Entry& entry) const {
        return entry.first;
    }
};

}  // namespace lru_detail

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>, typename KeyEqual = std::equal_to<TKey>>
class LruDictionary {
public:
    using Pair = std::pair<TKey, TValue>;
    using EvictedHandler = std::function<void(TKey, TValue)>;

private:
    using List = std::list<Pair>;
    using Index = std::unordered_map<TKey, typename List::iterator, Hash, KeyEqual>;

public:
    // Iterates the pairs from the newest to the oldest.
    using Iterator = lru_detail::CheckedIterator<typename List::const_iterator, lru_detail::Itself>;

    // The keys as a live, read-only view in the key index's order (not recency order).
    class KeyCollection {
    public:
        using KeyIterator = lru_detail::CheckedIterator<typename Index::const_iterator, lru_detail::KeyOf>;

        KeyIterator begin() const { return KeyIterator(&m_owner->m_keyVersion, m_owner->m_dict.begin()); }
        KeyIterator end() const { return KeyIterator(&m_owner->m_keyVersion, m_owner->m_dict.end()); }
        int32_t Count() const { return m_owner->Count(); }
        bool Contains(const TKey& key) const { return m_owner->ContainsKey(key); }

    private:
        friend class LruDictionary;
        explicit KeyCollection(const LruDictionary* owner) : m_owner(owner) {}
        const LruDictionary* m_owner;
    };

    // A negative capacity is refused, as the key index refuses to be sized with it. A capacity
    // of 0 is accepted, but such a dictionary can hold nothing (see Add).
    explicit LruDictionary(int32_t capacity) : m_capacity(capacity) {
        if (capacity < 0) {
            throw base::ArgumentOutOfRangeException("capacity", "Non-negative number required.");
        }
        m_dict.reserve(static_cast<std::size_t>(capacity));
    }
    LruDictionary(const LruDictionary&) = delete;
    LruDictionary& operator=(const LruDictionary&) = delete;
    virtual ~LruDictionary() = default;

    // The failing read: the value of the key, which becomes the newest entry.
    virtual TValue Item(const TKey& key) {
        auto found = m_dict.find(key);
        if (found == m_dict.end()) {
            throw base::KeyNotFoundException();
        }
        MoveToFront(found->second);
        return found->second->second;
    }

    // The indexer write: exactly Add(key, value).
    virtual void SetItem(const TKey& key, TValue value) { Add(key, std::move(value)); }

    virtual KeyCollection Keys() const { return KeyCollection(this); }

    // A detached copy of the values, in the key index's order.
    virtual std::vector<TValue> Values() const {
        std::vector<TValue> values;
        values.reserve(m_dict.size());
        for (const auto& entry : m_dict) {
            values.push_back(entry.second->second);
        }
        return values;
    }

    virtual bool ContainsKey(const TKey& key) const { return m_dict.find(key) != m_dict.end(); }

    // Inserts a new key, or updates an existing one; either way the entry becomes the newest.
    // A full dictionary first calls the Evicted handlers with the oldest entry, while it still
    // holds it, and then reuses that entry's node for the new one. A handler that throws leaves
    // the dictionary as it was. A handler that changes this dictionary makes the insertion fail
    // with InvalidOperationException, since the entry it was about to drop may be gone.
    virtual void Add(const TKey& key, TValue value) {
        auto found = m_dict.find(key);
        if (found != m_dict.end()) {
            MoveToFront(found->second);
            found->second->second = std::move(value);
            return;
        }
        DoAdd(key, std::move(value));
    }

    virtual bool Remove(const TKey& key) {
        auto found = m_dict.find(key);
        if (found == m_dict.end()) {
            return false;
        }
        m_list.erase(found->second);
        m_dict.erase(found);
        Changed(true);
        return true;
    }

    // Does not refresh the entry.
    virtual bool TryGetValue(const TKey& key, TValue& value) const {
        auto found = m_dict.find(key);
        if (found == m_dict.end()) {
            value = TValue{};
            return false;
        }
        value = found->second->second;
        return true;
    }

    virtual int32_t Count() const { return static_cast<int32_t>(m_dict.size()); }
    virtual bool IsReadOnly() const { return false; }
    virtual void Add(const Pair& pair) { Add(pair.first, pair.second); }

    // Raises no Evicted.
    virtual void Clear() {
        m_list.clear();
        m_dict.clear();
        Changed(true);
    }

    // True when the key is present and its stored value equals the pair's value.
    virtual bool Contains(const Pair& pair) const {
        auto found = m_dict.find(pair.first);
        return found != m_dict.end() && found->second->second == pair.second;
    }

    // Copies the pairs, newest first, into the array from arrayIndex on.
    virtual void CopyTo(std::span<Pair> array, int32_t arrayIndex) const {
        if (arrayIndex < 0) {
            throw base::ArgumentOutOfRangeException("index", "Non-negative number required.");
        }
        if (static_cast<std::size_t>(arrayIndex) > array.size()) {
            throw base::ArgumentOutOfRangeException("index", "Must be less than or equal to the size of the collection.");
        }
        if (array.size() - static_cast<std::size_t>(arrayIndex) < m_list.size()) {
            throw base::ArgumentException("Insufficient space in the target location to copy the information.");
        }
        std::size_t at = static_cast<std::size_t>(arrayIndex);
        for (const Pair& pair : m_list) {
            array[at++] = pair;
        }
    }

    // Removes the entry only when its stored value equals the pair's value. Raises no Evicted.
    virtual bool Remove(const Pair& pair) {
        auto found = m_dict.find(pair.first);
        if (found == m_dict.end() || !(found->second->second == pair.second)) {
            return false;
        }
        m_list.erase(found->second);
        m_dict.erase(found);
        Changed(true);
        return true;
    }

    Iterator begin() const { return Iterator(&m_listVersion, m_list.cbegin()); }
    Iterator end() const { return Iterator(&m_listVersion, m_list.cend()); }

    // Subscribing and unsubscribing are safe from any thread, also during an eviction; an
    // eviction calls the handlers as the list stood when it began.
    [[nodiscard("keep the handle to unsubscribe")]] base::EventHandle SubscribeEvicted(EvictedHandler handler) {
        return m_evicted.Subscribe(std::move(handler));
    }
    void UnsubscribeEvicted(base::EventHandle& handle) { handle.Unsubscribe(); }

    // The ends of the recency list; an empty dictionary has neither and fails.
    const TKey& OldestKey() const { return Back().first; }
    const TValue& OldestValue() const { return Back().second; }
    const TKey& NewestKey() const { return Front().first; }
    const TValue& NewestValue() const { return Front().second; }

    int32_t Capacity() const { return m_capacity; }

private:
    const Pair& Front() const {
        if (m_list.empty()) {
            throw base::InvalidOperationException("The cache is empty.");
        }
        return m_list.front();
    }
    const Pair& Back() const {
        if (m_list.empty()) {
            throw base::InvalidOperationException("The cache is empty.");
        }
        return m_list.back();
    }

    void Changed(bool keysChanged) {
        ++m_listVersion;
        if (keysChanged) {
            ++m_keyVersion;
        }
    }

    // Relinks the same node as the first one; nothing is allocated.
    void MoveToFront(typename List::iterator node) {
        m_list.splice(m_list.begin(), m_list, node);
        Changed(false);
    }

    void DoAdd(const TKey& key, TValue value) {
        if (static_cast<int32_t>(m_dict.size()) < m_capacity) {
            m_list.emplace_front(key, std::move(value));
            m_dict.emplace(key, m_list.begin());
            Changed(true);
            return;
        }
        if (m_list.empty()) {
            throw base::InvalidOperationException("A cache of capacity 0 can hold no entry.");
        }
        if (m_evicted.HasHandlers()) {
            uint64_t before = m_listVersion;
            const Pair& oldest = m_list.back();
            m_evicted.Invoke(oldest.first, oldest.second);
            if (m_listVersion != before) {
                throw base::InvalidOperationException("The cache was changed by an eviction handler.");
            }
        }
        auto node = std::prev(m_list.end());
        m_dict.erase(node->first);
        node->first = key;
        node->second = std::move(value);
        MoveToFront(node);
        m_dict.emplace(key, node);
        Changed(true);
    }

    List m_list;
    Index m_dict;
    int32_t m_capacity;
    base::Event<TKey, TValue> m_evicted;
    uint64_t m_listVersion = 0;
    uint64_t m_keyVersion = 0;
};

}  // namespace pitlune
