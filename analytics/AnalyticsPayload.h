#pragma once
// The payload of one analytics event: keys in insertion order, each added once. A key that is
// already present fails with an ArgumentException naming it, so two builders that both think
// they own a key are found instead of one silently overwriting the other; the collector's
// guard then drops that one event (GameAnalyticsCollector::SendGuarded).
//
// Values keep their types. A float goes in as the double of its shortest text (0.1f is sent as
// 0.1, not 0.100000001), GUIDs as lower-case canonical text, date-times as UTC round-trip "O"
// text; enumerations are added as their member names by the caller.

#include "analytics/IAnalyticsProvider.h"

#include "base/DateTime.h"
#include "base/Guid.h"

#include <array>
#include <concepts>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Quarn::Analytics {

// The double a provider should see for a float value.
double AnalyticsDouble(float value);
std::string AnalyticsText(const base::Guid& guid);
std::string AnalyticsText(base::DateTime when);

class AnalyticsPayload {
public:
    // Room for the standard payload's keys and an event's own, so building does not regrow.
    AnalyticsPayload() : m_json(EventParameters::object()) { m_json.get_ref<EventParameters::object_t&>().reserve(64); }
    explicit AnalyticsPayload(EventParameters json);

    // Made in the caller, so that a literal key's length and hash are worked out when compiling.
    template <typename T>
    [[gnu::always_inline]] AnalyticsPayload& Add(std::string_view key, const T& value) {
        Emplace(key, HashOf(key), Convert(value));
        return *this;
    }
    // A text the caller no longer needs moves in.
    [[gnu::always_inline]] AnalyticsPayload& Add(std::string_view key, std::string&& value) {
        Emplace(key, HashOf(key), std::move(value));
        return *this;
    }
    // A key made for this payload (a numbered key) moves in instead of being copied; only a
    // text the caller hands over matches, so a literal key still takes the form above.
    template <typename Key, typename T>
        requires std::same_as<Key, std::string>
    AnalyticsPayload& Add(Key&& key, T&& value) {
        using Value = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<Value, std::string> && !std::is_lvalue_reference_v<T>) {
            const std::size_t hash = HashOf(key);
            Emplace(std::move(key), hash, std::move(value));
        } else if constexpr (std::is_same_v<Value, std::optional<std::string>>) {
            Insert(std::move(key), value ? EventParameters(*value) : EventParameters(nullptr));
        } else {
            const std::size_t hash = HashOf(key);
            Emplace(std::move(key), hash, Convert(value));
        }
        return *this;
    }
    // A null text goes in as JSON null.
    AnalyticsPayload& Add(std::string_view key, const std::optional<std::string>& value);
    // Replaces or appends (for the few events that send a key again with a new value).
    template <typename T>
    AnalyticsPayload& Set(std::string_view key, const T& value) {
        Put(key, EventParameters(Convert(value)));
        return *this;
    }
    // Removes a key; appending it again puts it last.
    void Remove(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key, HashOf(key)).has_value(); }
    bool Empty() const { return m_json.empty(); }

    const EventParameters& Json() const& { return m_json; }
    EventParameters Json() && { return std::move(m_json); }

private:
    // The keys are found through a small hash table (a payload holds some sixty keys, and a
    // scan of them all per insert was most of a standard payload's cost); only a matching
    // hash compares the texts.
    // The value is taken by reference: a payload of sixty keys moved each value three times,
    // and each moved-from value was destroyed on its own.
    void Insert(std::string_view key, EventParameters&& value);
    void Insert(std::string&& key, EventParameters&& value);
    // Adds a key with its value made in place in the payload from what the caller gave (a
    // number, a text): a standard payload of fifty keys made, moved and destroyed a JSON value
    // of its own for each key first, a tenth of its cost.
    template <typename Key, typename Value>
    void Emplace(Key&& key, std::size_t hash, Value&& value) {
        if (!m_json.is_object()) EnsureObject();
        Slot* table = Table();
        // An empty home slot: the key is not there (no key is ever taken out of the table
        // without rebuilding it). Otherwise the probe finds it or the free slot after it.
        std::size_t slot = hash & (TableSize() - 1);
        if (table[slot].index != 0) {
            slot = Probe(key, hash);
            if (table[slot].index != 0) ThrowPresent(key);
        }
        auto& entries = *m_json.get_ptr<EventParameters::object_t*>();
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)),
                             std::forward_as_tuple(std::forward<Value>(value)));
        table[slot] = Slot{static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(hash)};
        if (entries.size() * 2 > TableSize()) Reindex();  // at most half full
    }
    [[noreturn]] static void ThrowPresent(std::string_view key);
    // Records the last appended key in its slot (regrowing the table past half full).
    void Indexed(std::size_t hash, std::size_t slot);
    // The key's length and its first and last eight bytes, mixed: constant time for any key
    // (hashing every byte of every key was a fifth of a standard payload's cost). Keys that
    // differ only in their middle share a hash and are told apart by their texts.
    [[gnu::always_inline]] static std::size_t HashOf(std::string_view key) {
        const std::size_t size = key.size();
        uint64_t head = 0;
        uint64_t tail = 0;
        if (size >= 8) {
            std::memcpy(&head, key.data(), 8);
            std::memcpy(&tail, key.data() + size - 8, 8);
        } else if (size > 0) {
            std::memcpy(&head, key.data(), size);
        }
        uint64_t hash = (head ^ ((tail << 31) | (tail >> 33)) ^ size) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
        hash *= 0xC4CEB9FE1A85EC53ull;
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }
    void Put(std::string_view key, EventParameters&& value);
    // The slot that holds the key, or the empty slot where it goes.
    std::size_t Probe(std::string_view key, std::size_t hash) const;
    // The index of the key, or none.
    std::optional<std::size_t> Find(std::string_view key, std::size_t hash) const;
    // Appends a key known to be absent into its empty slot.
    template <typename Key>
    void Append(Key&& key, std::size_t hash, std::size_t slot, EventParameters&& value);
    void Reindex();

    static double Convert(float value) { return AnalyticsDouble(value); }
    static std::string Convert(const base::Guid& value) { return AnalyticsText(value); }
    static std::string Convert(base::DateTime value) { return AnalyticsText(value); }
    static std::string Convert(const char* value) { return value; }
    // Anything else goes into the JSON value as it is.
    template <typename T>
    static const T& Convert(const T& value) {
        static_assert(!std::is_enum_v<T>, "add an enumeration as its member name");
        return value;
    }

    EventParameters m_json;
    // Open addressing over the keys: each slot holds a key's index + 1 (0 when empty) and
    // its hash, so a probe compares hashes without leaving the table; at most half full. The
    // table lives in the payload while the keys fit (every event's do), so building one costs
    // no allocation of its own; a payload of more keys moves it to the heap.
    struct Slot {
        uint32_t index = 0;
        uint32_t hash = 0;
    };
    static constexpr std::size_t k_inlineSlots = 128;
    Slot* Table() { return m_heapSlots.empty() ? m_inlineSlots.data() : m_heapSlots.data(); }
    const Slot* Table() const { return m_heapSlots.empty() ? m_inlineSlots.data() : m_heapSlots.data(); }
    std::size_t TableSize() const { return m_heapSlots.empty() ? k_inlineSlots : m_heapSlots.size(); }
    // A payload whose object was moved out starts again empty.
    void EnsureObject();
    std::array<Slot, k_inlineSlots> m_inlineSlots{};
    std::vector<Slot> m_heapSlots;
};

}  // namespace Quarn::Analytics
