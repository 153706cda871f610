#pragma once
// A cache of fixed capacity behind ICache that drops its least recently used entry when a
// new key arrives while it is full. Get, TryGet and Put count as uses; Contains does not.
// Unlike LruDictionary it checks its capacity, raises no event, and gives every new key a
// node of its own.

#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

#include "base/Exceptions.h"
#include "foundation/ICache.h"
#include "foundation/ValueText.h"

namespace pitlune {

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>, typename KeyEqual = std::equal_to<TKey>>
class LRUCache final : public ICache<TKey, TValue> {
public:
    explicit LRUCache(int32_t capacity) : _capacity(capacity) {
        if (capacity < 1) {
            throw base::ArgumentOutOfRangeException("capacity", "Capacity must be greater than zero.");
        }
        _cacheMap.reserve(static_cast<std::size_t>(capacity));
    }

    TValue Get(const TKey& key) override {
        auto found = _cacheMap.find(key);
        if (found == _cacheMap.end()) {
            throw base::KeyNotFoundException("The key '" + ValueText(key) + "' was not found in the cache.");
        }
        MoveToFront(found->second);
        return found->second->second;
    }

    bool TryGet(const TKey& key, TValue& value) override {
        auto found = _cacheMap.find(key);
        if (found == _cacheMap.end()) {
            value = TValue{};
            return false;
        }
        MoveToFront(found->second);
        value = found->second->second;
        return true;
    }

    void Put(const TKey& key, TValue value) override {
        auto found = _cacheMap.find(key);
        if (found != _cacheMap.end()) {
            found->second->second = std::move(value);
            MoveToFront(found->second);
            return;
        }
        if (static_cast<int32_t>(_cacheMap.size()) >= _capacity) {
            _cacheMap.erase(_cacheList.back().first);
            _cacheList.pop_back();
        }
        _cacheList.emplace_front(key, std::move(value));
        _cacheMap[key] = _cacheList.begin();
    }

    bool Contains(const TKey& key) const override { return _cacheMap.find(key) != _cacheMap.end(); }

    void Clear() override {
        _cacheMap.clear();
        _cacheList.clear();
    }

private:
    using List = std::list<std::pair<TKey, TValue>>;

    void MoveToFront(typename List::iterator node) { _cacheList.splice(_cacheList.begin(), _cacheList, node); }

    int32_t _capacity;
    std::unordered_map<TKey, typename List::iterator, Hash, KeyEqual> _cacheMap;
    List _cacheList;
};

}  // namespace pitlune
