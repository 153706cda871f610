#pragma once
// One result per key with the time it was stored, handed back only while it is younger than
// a fixed expiry. The cache reads no clock: every call passes the current time, so the
// caller chooses the clock (the club manager passes the server time). A result found too
// old is dropped at that look-up; stale results never looked up again stay.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "base/DateTime.h"
#include "base/TimeSpan.h"

namespace pitlune {

template <typename TKey, typename TValue, typename Hash = std::hash<TKey>, typename KeyEqual = std::equal_to<TKey>>
class ExpiringCache {
public:
    explicit ExpiringCache(int32_t expiryTimeInSeconds)
        : m_cacheExpiryTime(base::TimeSpan::FromTicks(int64_t{expiryTimeInSeconds} * base::TimeSpan::TicksPerSecond)) {}
    virtual ~ExpiringCache() = default;

    // The result for the key while its stored time plus the expiry is later than currentTime
    // (a current time before the stored time counts as fresh); a hit does not lengthen its
    // life. At the expiry moment or later the result is removed and the default value given.
    bool TryGetValue(base::DateTime currentTime, const TKey& key, TValue& members) {
        auto found = m_cachedResults.find(key);
        if (found == m_cachedResults.end()) {
            members = TValue{};
            return false;
        }
        // Compared as a difference of ticks, which cannot leave the range of dates the way
        // stored time plus expiry can near the end of the calendar.
        const int64_t age = currentTime.Ticks() - found->second.m_cacheTime.Ticks();
        if (age < m_cacheExpiryTime.Ticks()) {
            members = found->second.m_value;
            return true;
        }
        m_cachedResults.erase(found);
        members = TValue{};
        return false;
    }

    // Stores the values as of currentTime, replacing any earlier result for the key.
    void CacheResult(base::DateTime currentTime, const TKey& key, TValue values) {
        m_cachedResults.insert_or_assign(key, CachedResult{currentTime, std::move(values)});
    }

private:
    struct CachedResult {
        base::DateTime m_cacheTime;
        TValue m_value;
    };

    std::unordered_map<TKey, CachedResult, Hash, KeyEqual> m_cachedResults;
    base::TimeSpan m_cacheExpiryTime;
};

}  // namespace pitlune
