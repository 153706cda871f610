/*
 * Pins down the moment at which a cached result stops counting. The caller passes the time to each
 * store and look-up, so no test has to sleep; moments are written as seconds after one fixed
 * stored time. A look-up is not a pure read, since a miss resets the out argument and drops a
 * stale entry, and the order of look-ups therefore matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Guid.h"
#include "foundation/ExpiringCache.h"

namespace pitlune {
namespace {

const base::DateTime kStored(2026, 3, 1, 12, 0, 0);

base::DateTime At(double secondsAfterStored) { return kStored + base::TimeSpan::FromSeconds(secondsAfterStored); }

TEST(ExpiringCache, FreshUntilExactlyTheExpiryMoment) {
    struct Case {
        const char* name;
        int expirySeconds;
        double lookUpAt;
        bool found;
    };
    // An entry is found while the look-up time lies before the stored time plus the expiry: 29.9 <
    // 30 hits and 30.0 misses. Expiries of zero or less follow the same rule without clamping, so
    // with -5 a look-up at -6.0 hits and one at 0.0 misses.
    const std::vector<Case> cases = {
        {"just before expiry", 30, 29.9, true},
        {"exactly at expiry", 30, 30.0, false},
        {"after expiry", 30, 31.0, false},
        {"at the stored time", 30, 0.0, true},
        {"before the stored time", 30, -100.0, true},
        {"zero expiry at the stored time", 0, 0.0, false},
        {"zero expiry earlier", 0, -0.001, true},
        {"negative expiry at the stored time", -5, 0.0, false},
        {"negative expiry far earlier", -5, -6.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpiringCache<std::string, std::shared_ptr<std::vector<int>>> cache(c.expirySeconds);
        auto members = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
        cache.CacheResult(kStored, "club", members);
        // Starts as a non-null pointer, so a miss has to reset it visibly.
        std::shared_ptr<std::vector<int>> out = std::make_shared<std::vector<int>>();
        EXPECT_EQ(cache.TryGetValue(At(c.lookUpAt), "club", out), c.found);
        EXPECT_EQ(out, c.found ? members : nullptr);
    }
}

TEST(ExpiringCache, StaleResultIsDroppedAtTheLookUp) {
    ExpiringCache<base::Guid, int> cache(30);
    const base::Guid club = base::Guid::NewGuid();
    int out = -1;
    EXPECT_FALSE(cache.TryGetValue(kStored, club, out));
    EXPECT_EQ(out, 0);

    cache.CacheResult(kStored, club, 7);
    EXPECT_TRUE(cache.TryGetValue(At(10), club, out));
    EXPECT_TRUE(cache.TryGetValue(At(29), club, out));  // hits do not lengthen the life
    EXPECT_EQ(out, 7);
    EXPECT_FALSE(cache.TryGetValue(At(30), club, out));
    EXPECT_FALSE(cache.TryGetValue(At(1), club, out));  // gone, also for an earlier time

    // Stored at 40 with 30 seconds to live: 69 still hits, 70 does not.
    cache.CacheResult(At(40), club, 8);  // storing again restarts the life
    EXPECT_TRUE(cache.TryGetValue(At(69), club, out));
    EXPECT_EQ(out, 8);
    EXPECT_FALSE(cache.TryGetValue(At(70), club, out));
}

TEST(ExpiringCache, TimesNearTheEndOfTheCalendarDoNotFail) {
    ExpiringCache<int, int> cache(30);
    // The latest possible time leaves no room for adding 30 seconds, yet the look-up must find the
    // entry and not throw.
    cache.CacheResult(base::DateTime::MaxValue, 1, 5);
    int out = 0;
    EXPECT_TRUE(cache.TryGetValue(base::DateTime::MaxValue, 1, out));
    EXPECT_EQ(out, 5);
}

}  // namespace
}  // namespace pitlune
