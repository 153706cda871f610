// The two least-recently-used caches side by side, then what each has of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "foundation/LRUCache.h"
#include "foundation/LruDictionary.h"

namespace pitlune {
namespace {

using Dictionary = LruDictionary<std::string, int>;
using Cache = LRUCache<std::string, int>;

// FailingRead is the read that throws when the key is missing, Item or Get; TryRead reports a miss
// through its return value.
enum class Op { Put, FailingRead, TryRead, Contains };

struct Step {
    Op op;
    std::string key;
};

// The same steps run on both types. The two key sets differ where the types disagree on which
// operations refresh an entry.
struct SideBySideCase {
    const char* name;
    int capacity;
    std::vector<Step> steps;
    std::set<std::string> dictionaryKeys;
    std::set<std::string> cacheKeys;
};

// Enumerating does not refresh entries, so collecting the keys leaves the recency order alone.
std::set<std::string> KeysOf(const LruDictionary<std::string, int>& dict) {
    std::set<std::string> keys;
    for (const auto& pair : dict) {
        keys.insert(pair.first);
    }
    return keys;
}

TEST(LruCachesSideBySide, SameOperationsDropTheEntriesEachTypesRulesName) {
    // In the first case the read of A makes B the oldest, so putting D drops B from both. In the
    // second, TryGetValue leaves A oldest in the dictionary and D drops A, whereas TryGet
    // refreshes A in the cache and B goes.
    const std::vector<SideBySideCase> cases = {
        {"failing read refreshes in both", 3,
         {{Op::Put, "A"}, {Op::Put, "B"}, {Op::Put, "C"}, {Op::FailingRead, "A"}, {Op::Put, "D"}},
         {"A", "C", "D"}, {"A", "C", "D"}},
        {"try read refreshes only in the cache", 3,
         {{Op::Put, "A"}, {Op::Put, "B"}, {Op::Put, "C"}, {Op::TryRead, "A"}, {Op::Put, "D"}},
         {"B", "C", "D"}, {"A", "C", "D"}},
        {"contains refreshes in neither", 2,
         {{Op::Put, "A"}, {Op::Put, "B"}, {Op::Contains, "A"}, {Op::Put, "C"}},
         {"B", "C"}, {"B", "C"}},
        {"update of a full cache drops nothing and refreshes", 2,
         {{Op::Put, "A"}, {Op::Put, "B"}, {Op::Put, "A"}, {Op::Put, "C"}},
         {"A", "C"}, {"A", "C"}},
        {"capacity one keeps only the last key", 1,
         {{Op::Put, "A"}, {Op::Put, "B"}, {Op::Put, "C"}},
         {"C"}, {"C"}},
        {"a missed try read changes nothing", 2,
         {{Op::Put, "A"}, {Op::Put, "B"}, {Op::TryRead, "X"}, {Op::Put, "C"}},
         {"B", "C"}, {"B", "C"}},
    };
    for (const SideBySideCase& c : cases) {
        SCOPED_TRACE(c.name);
        LruDictionary<std::string, int> dict(c.capacity);
        LRUCache<std::string, int> cache(c.capacity);
        // Each put stores a new number, so equal reads show that both types hold the value of the
        // same put.
        int next = 0;
        for (const Step& step : c.steps) {
            int value = 0;
            switch (step.op) {
                case Op::Put:
                    dict.Add(step.key, next);
                    cache.Put(step.key, next);
                    ++next;
                    break;
                case Op::FailingRead:
                    EXPECT_EQ(dict.Item(step.key), cache.Get(step.key));
                    break;
                case Op::TryRead:
                    EXPECT_EQ(dict.TryGetValue(step.key, value), cache.TryGet(step.key, value));
                    break;
                case Op::Contains:
                    EXPECT_EQ(dict.ContainsKey(step.key), cache.Contains(step.key));
                    break;
            }
        }
        EXPECT_EQ(KeysOf(dict), c.dictionaryKeys);
        // The cache is asked key by key. Contains does not refresh, so the order of these
        // questions has no effect; X is a key that no case puts.
        for (std::string key : {"A", "B", "C", "D", "X"}) {
            EXPECT_EQ(cache.Contains(key), c.cacheKeys.count(key) == 1) << key;
        }
    }
}

TEST(LruCachesSideBySide, CapacityAndMissingKeysAreTreatedDifferently) {
    // A dictionary may have room for nothing, and it is Add that then throws. The cache already
    // refuses a capacity below one in its constructor.
    EXPECT_NO_THROW(Dictionary(0));
    for (int capacity : {0, -1, -100}) {
        try {
            LRUCache<std::string, int> cache(capacity);
            FAIL() << "capacity " << capacity << " accepted";
        } catch (const base::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "capacity");
            EXPECT_STREQ(e.what(), "Capacity must be greater than zero. (Parameter 'capacity')");
        }
    }
    EXPECT_NO_THROW(Cache(1));

    LruDictionary<std::string, int> dict(2);
    LRUCache<std::string, int> cache(2);
    try {
        dict.Item("nope");
        FAIL();
    } catch (const base::KeyNotFoundException& e) {
        EXPECT_STREQ(e.what(), "The given key was not present in the dictionary.");
    }
    try {
        cache.Get("nope");
        FAIL();
    } catch (const base::KeyNotFoundException& e) {
        EXPECT_STREQ(e.what(), "The key 'nope' was not found in the cache.");
    }
    // Starts at 7 so that the reset to 0 on a miss can be seen.
    int value = 7;
    EXPECT_FALSE(cache.TryGet("nope", value));
    EXPECT_EQ(value, 0);
}

TEST(LruCachesSideBySide, MissingKeyMessageUsesTheKeysOwnText) {
    LRUCache<base::Guid, int> crates(4);
    // Parsed from capitals but expected in lower case below: the message carries the key's own
    // text form, not the text it was read from.
    const base::Guid missing = base::Guid::Parse("A0B1C2D3-E4F5-A6B7-C8D9-EAF1A2B3C4D5");
    try {
        crates.Get(missing);
        FAIL();
    } catch (const base::KeyNotFoundException& e) {
        EXPECT_STREQ(e.what(), "The key 'a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5' was not found in the cache.");
    }

    // A key type with ToString and no std::hash, so the cache gets its hash as a template argument
    // and has to build the message from ToString.
    struct Id {
        int n;
        std::string ToString() const { return "id-" + std::to_string(n); }
        bool operator==(const Id&) const = default;
    };
    struct IdHash {
        std::size_t operator()(const Id& id) const { return std::hash<int>()(id.n); }
    };
    LRUCache<Id, int, IdHash> cache(4);
    cache.Put(Id{1}, 1);
    // The inner handler checks the message and throws again, so EXPECT_THROW still sees the
    // exception and its type.
    EXPECT_THROW(
        {
            try {
                cache.Get(Id{2});
            } catch (const base::KeyNotFoundException& e) {
                EXPECT_STREQ(e.what(), "The key 'id-2' was not found in the cache.");
                throw;
            }
        },
        base::KeyNotFoundException);
    EXPECT_EQ(cache.Get(Id{1}), 1);

    // Four puts into a cleared cache of four must stay together. Leftover bookkeeping from before
    // Clear would show up as an early eviction.
    cache.Clear();
    EXPECT_FALSE(cache.Contains(Id{1}));
    for (int i = 0; i < 4; ++i) {
        cache.Put(Id{i}, i);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(cache.Contains(Id{i})) << i;
    }
}

// Gives the newest entry first, the order in which the dictionary enumerates.
std::vector<std::string> RecencyOrder(const LruDictionary<std::string, int>& dict) {
    std::vector<std::string> keys;
    for (const auto& pair : dict) {
        keys.push_back(pair.first);
    }
    return keys;
}

TEST(LruDictionary, EvictionIsAnnouncedWhileTheOldestEntryIsStillHeld) {
    LruDictionary<std::string, int> dict(3);
    std::vector<std::pair<std::string, int>> evicted;
    // Runs inside Add, before the oldest entry is removed and the new one inserted, so the
    // dictionary is still full and the key can still be found.
    base::EventHandle handle = dict.SubscribeEvicted([&](std::string key, int value) {
        EXPECT_EQ(dict.Count(), dict.Capacity());
        EXPECT_TRUE(dict.ContainsKey(key));
        EXPECT_EQ(dict.OldestKey(), key);
        evicted.emplace_back(key, value);
    });
    dict.Add("A", 1);
    dict.Add("B", 2);
    dict.Add("C", 3);
    dict.SetItem("C", 30);  // an update of a full dictionary announces nothing
    EXPECT_TRUE(evicted.empty());
    // The order before this is C, B, A, so A is dropped and D goes to the front.
    dict.Add("D", 4);
    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_EQ(evicted[0], std::make_pair(std::string("A"), 1));
    EXPECT_EQ(RecencyOrder(dict), (std::vector<std::string>{"D", "C", "B"}));
    EXPECT_EQ(dict.OldestKey(), "B");
    EXPECT_EQ(dict.OldestValue(), 2);
    EXPECT_EQ(dict.NewestKey(), "D");
    EXPECT_EQ(dict.NewestValue(), 4);

    // Clearing is not an eviction: the entries go without a call to the handler.
    dict.Clear();
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_EQ(evicted.size(), 1u);

    // Four adds into three places evict one entry, which would be recorded if the handler were
    // still subscribed.
    dict.UnsubscribeEvicted(handle);
    for (const char* key : {"a", "b", "c", "d"}) {
        dict.Add(key, 0);
    }
    EXPECT_EQ(evicted.size(), 1u);
}

TEST(LruDictionary, FailingHandlerLeavesTheDictionaryAsItWas) {
    LruDictionary<std::string, int> dict(2);
    dict.Add("A", 1);
    dict.Add("B", 2);
    base::EventHandle handle = dict.SubscribeEvicted([](std::string, int) { throw std::runtime_error("no"); });
    // The handler runs before anything is changed, so its exception passes out of Add with both
    // old entries in their old order and C not added.
    EXPECT_THROW(dict.Add("C", 3), std::runtime_error);
    EXPECT_EQ(RecencyOrder(dict), (std::vector<std::string>{"B", "A"}));
    // The handle can end its own subscription. Left in place, this handler would throw again in
    // the next Add.
    handle.Unsubscribe();

    // This handler removes the very entry that is about to be evicted. Add notices that the
    // dictionary has changed under it and throws before inserting C.
    base::EventHandle changer = dict.SubscribeEvicted([&](std::string key, int) { dict.Remove(key); });
    EXPECT_THROW(dict.Add("C", 3), base::InvalidOperationException);
    EXPECT_FALSE(dict.ContainsKey("C"));
    changer.Unsubscribe();
}

TEST(LruDictionary, ReadsThatRefreshAndReadsThatDoNot) {
    LruDictionary<std::string, int> dict(3);
    dict.Add("A", 1);
    dict.Add("B", 2);
    dict.Add("C", 3);
    EXPECT_EQ(RecencyOrder(dict), (std::vector<std::string>{"C", "B", "A"}));
    int value = 0;
    EXPECT_TRUE(dict.TryGetValue("A", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(dict.Contains({"A", 1}));
    EXPECT_FALSE(dict.Contains({"A", 2}));
    // Five slots and a start index of 1: the three entries fill slots 1 to 3, newest first.
    std::vector<std::pair<std::string, int>> copy(5);
    dict.CopyTo(copy, 1);
    EXPECT_EQ(copy[1].first, "C");
    EXPECT_EQ(copy[3].first, "A");
    // A was read by TryGetValue, matched by Contains and copied, and it is still the oldest.
    EXPECT_EQ(RecencyOrder(dict), (std::vector<std::string>{"C", "B", "A"}));

    // Item does refresh: A moves from last to first.
    EXPECT_EQ(dict.Item("A"), 1);
    EXPECT_EQ(RecencyOrder(dict), (std::vector<std::string>{"A", "C", "B"}));

    EXPECT_FALSE(dict.TryGetValue("Z", value));
    EXPECT_EQ(value, 0);
    // A failed Item throws without touching the order.
    EXPECT_THROW(dict.Item("Z"), base::KeyNotFoundException);
    EXPECT_EQ(RecencyOrder(dict), (std::vector<std::string>{"A", "C", "B"}));
}

TEST(LruDictionary, RemovalAndCopyChecks) {
    LruDictionary<std::string, std::shared_ptr<int>> dict(3);
    auto one = std::make_shared<int>(1);
    dict.Add({"A", one});
    dict.Add("N", nullptr);
    // Removing a pair needs the value to match as well as the key. A shared_ptr compares by
    // address, so an equal number in another object does not match.
    EXPECT_FALSE(dict.Remove({"A", std::make_shared<int>(1)}));  // another object
    EXPECT_TRUE(dict.ContainsKey("A"));
    EXPECT_TRUE(dict.Remove({"A", one}));
    // A null value is an ordinary entry, and its key counts as present.
    EXPECT_TRUE(dict.Contains({"N", nullptr}));
    EXPECT_FALSE(dict.Remove("A"));
    EXPECT_TRUE(dict.Remove("N"));
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_FALSE(dict.IsReadOnly());

    LruDictionary<std::string, int> ints(3);
    ints.Add("A", 1);
    ints.Add("B", 2);
    std::vector<std::pair<std::string, int>> two(2);
    // Index -1 and index 3 lie outside a target of two slots. Index 1 lies inside but leaves one
    // slot for two entries, which is reported with the more general exception.
    EXPECT_THROW(ints.CopyTo(two, -1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(ints.CopyTo(two, 3), base::ArgumentOutOfRangeException);
    EXPECT_THROW(ints.CopyTo(two, 1), base::ArgumentException);
    EXPECT_NO_THROW(ints.CopyTo(two, 0));

    LruDictionary<std::string, int> empty(2);
    // With no entries there is no oldest or newest, so these reads throw instead of returning a
    // default.
    EXPECT_THROW(empty.OldestKey(), base::InvalidOperationException);
    EXPECT_THROW(empty.NewestValue(), base::InvalidOperationException);
    LruDictionary<std::string, int> none(0);
    EXPECT_THROW(none.Add("A", 1), base::InvalidOperationException);
    EXPECT_THROW(Dictionary(-1), base::ArgumentOutOfRangeException);
}

TEST(LruDictionary, KeysAreALiveViewAndValuesADetachedCopy) {
    LruDictionary<std::string, int> dict(3);
    dict.Add("A", 1);
    // Both are taken while A is the sole entry. After B is added, the keys show two entries and
    // the values still one.
    auto keys = dict.Keys();
    auto values = dict.Values();
    dict.Add("B", 2);
    EXPECT_EQ(keys.Count(), 2);
    EXPECT_TRUE(keys.Contains("B"));
    std::vector<std::string> listed(keys.begin(), keys.end());
    // Sorted first, because the key view does not promise an order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(values, std::vector<int>{1});

    // Refreshing reorders the recency list but not the key index.
    int reads = 0;
    // Item reorders the recency list on each pass, but this loop walks the key index and goes on.
    // A loop over the dictionary itself would be ended by the same call, as the next test shows.
    for (const std::string& key : dict.Keys()) {
        dict.Item(key);
        ++reads;
    }
    EXPECT_EQ(reads, 2);
}

TEST(LruDictionary, ChangingItDuringAnEnumerationEndsTheEnumeration) {
    struct Change {
        const char* name;
        std::function<void(LruDictionary<std::string, int>&)> change;
    };
    const std::vector<Change> changes = {
        {"refreshing read", [](auto& d) { d.Item("A"); }},
        {"update", [](auto& d) { d.Add("B", 20); }},
        {"insertion", [](auto& d) { d.Add("Z", 0); }},
        {"removal", [](auto& d) { d.Remove("C"); }},
        {"clear", [](auto& d) { d.Clear(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Room for four with three entries, so the inserted Z evicts nothing and the insertion by
        // itself has to count as a change.
        LruDictionary<std::string, int> dict(4);
        dict.Add("A", 1);
        dict.Add("B", 2);
        dict.Add("C", 3);
        // The iterator stands at C, the newest entry. Its next step must throw even where the
        // change concerned another entry.
        auto it = dict.begin();
        c.change(dict);
        EXPECT_THROW(++it, base::InvalidOperationException);
    }

    LruDictionary<std::string, int> dict(4);
    dict.Add("A", 1);
    dict.Add("B", 2);
    // A removal changes the key index too, so here the key iterator ends, unlike after a
    // refreshing read.
    auto keyIt = dict.Keys().begin();
    dict.Remove("A");
    EXPECT_THROW(++keyIt, base::InvalidOperationException);

    // Reads that leave the order alone do not disturb it.
    std::vector<std::string> seen;
    // B is the one entry left after the removal above. Moving on from it would throw if either
    // read inside the loop had counted as a change.
    for (const auto& pair : dict) {
        int value = 0;
        dict.TryGetValue(pair.first, value);
        dict.ContainsKey(pair.first);
        seen.push_back(pair.first);
    }
    EXPECT_EQ(seen, std::vector<std::string>{"B"});
}

}  // namespace
}  // namespace pitlune
