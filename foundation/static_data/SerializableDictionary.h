#pragma once
// A map that configuration assets store as two parallel arrays, "keys" and "values", as the
// designers' editor writes them; looked up by key at run time.
//
//     SerializableIntsMapClass coinsToPoints;
//     coinsToPoints.Set(1000, 5);
//     coinsToPoints.Find(1000);   // points at 5

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/Record.h"

namespace pitlune {

template <typename K, typename V>
struct SerializableDictionary {
    std::vector<K> keys;
    std::vector<V> values;
    BASE_RECORD(SerializableDictionary, keys, values)

    // The pairs the two arrays make; a key without a value (arrays of unequal length, as a
    // hand-edited asset may hold) has no entry.
    std::size_t Count() const { return std::min(keys.size(), values.size()); }

    // The value of the first entry with the key; null when there is none.
    const V* Find(const K& key) const {
        for (std::size_t i = 0; i < Count(); ++i) {
            if (keys[i] == key) return &values[i];
        }
        return nullptr;
    }

    // Replaces the first entry's value, or adds an entry at the end.
    void Set(const K& key, V value) {
        keys.resize(Count());
        values.resize(Count());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                values[i] = std::move(value);
                return;
            }
        }
        keys.push_back(key);
        values.push_back(std::move(value));
    }

    // Every key with the value of its first entry.
    std::map<K, V> ToMap() const {
        std::map<K, V> map;
        for (std::size_t i = 0; i < Count(); ++i) map.try_emplace(keys[i], values[i]);
        return map;
    }
};

// The season configuration's coins-to-points map.
using SerializableIntsMapClass = SerializableDictionary<int64_t, int64_t>;
// The season configuration's coins-to-points map with the numbers as text.
using SerializableStringsMapClass = SerializableDictionary<std::string, std::string>;
// Designer names to sprites, the sprites named by their asset names.
using SerializableStringToSpriteMapClass = SerializableDictionary<std::string, std::string>;

}  // namespace pitlune
