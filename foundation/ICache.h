#pragma once
// The small cache interface that features hold their record caches through.

namespace pitlune {

template <typename TKey, typename TValue>
class ICache {
public:
    virtual ~ICache() = default;

    // The value of the key; fails with KeyNotFoundException when the key is absent.
    virtual TValue Get(const TKey& key) = 0;
    // Whether the key is present; its value, or the type's default value when absent.
    virtual bool TryGet(const TKey& key, TValue& value) = 0;
    virtual void Put(const TKey& key, TValue value) = 0;
    virtual bool Contains(const TKey& key) const = 0;
    virtual void Clear() = 0;
};

}  // namespace pitlune
