/*
 * Builds an event's JSON object and keeps a hash table beside it that maps keys to positions in
 * the entry list. A write makes sure the value is an object, hashes the key, probes for its slot,
 * then updates the entry and, for a new key, the slot. The table stores positions, so whatever
 * shifts entries or replaces the object has to rebuild it before the next probe.
 */
#include "analytics/AnalyticsPayload.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <utility>

namespace Quarn::Analytics {

double AnalyticsDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // A whole number a float holds exactly is its own shortest text (play time before the
    // first hour, counters): no text round trip.
    if (std::fabs(value) < 16777216.0f && value == std::trunc(value)) return static_cast<double>(value);
    // The float's shortest text read as a double: what a reader of the dashboards typed in.
    char text[32];
    // to_chars without a precision writes the shortest text that reads back as the same float.
    // 2.3f gives "2.3" and so the double 2.3, where a plain cast gives about 2.29999995.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double read = 0.0;
    std::from_chars(text, written.ptr, read);
    return read;
}

std::string AnalyticsText(const base::Guid& guid) {
    std::string text = guid.ToString('D');
    // Hex digits only: no locale look-up per character.
    for (char& c : text) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string AnalyticsText(base::DateTime when) { return when.ToUniversalTime().ToString("O"); }

AnalyticsPayload::AnalyticsPayload(EventParameters json) : m_json(std::move(json)) {
    if (m_json.is_null()) m_json = EventParameters::object();
    if (!m_json.is_object()) throw base::ArgumentException("An analytics payload must be an object.", "json");
    // The given object may already hold keys, which the still empty table could not find.
    Reindex();
}

AnalyticsPayload& AnalyticsPayload::Add(std::string_view key, const std::optional<std::string>& value) {
    Insert(key, value ? EventParameters(*value) : EventParameters(nullptr));
    return *this;
}

namespace {
using Entries = std::vector<std::pair<const std::string, EventParameters>>;

// Only for a payload whose value is an object (every caller has made sure): no type check.
Entries& EntriesOf(EventParameters& json) { return *json.get_ptr<EventParameters::object_t*>(); }
const Entries& EntriesOf(const EventParameters& json) { return *json.get_ptr<const EventParameters::object_t*>(); }
}  // namespace

// Json() on an expiring payload moves the object out and leaves null, while the table still holds
// the old positions. Reindex clears them, or a probe would read entries that are gone.
void AnalyticsPayload::EnsureObject() {
    if (m_json.is_object()) return;
    m_json = EventParameters::object();
    Reindex();
}

std::size_t AnalyticsPayload::Probe(std::string_view key, std::size_t hash) const {
    const Entries& entries = EntriesOf(m_json);
    const auto shortHash = static_cast<uint32_t>(hash);
    const Slot* table = Table();
    const std::size_t mask = TableSize() - 1;
    // Linear probing: the table size is a power of two, so the mask wraps from the last slot to
    // slot 0. The walk ends because at least half of the slots are empty.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& held = table[slot];
        if (held.index == 0) return slot;
        if (held.hash == shortHash && entries[held.index - 1].first == key) return slot;
    }
}

std::optional<std::size_t> AnalyticsPayload::Find(std::string_view key, std::size_t hash) const {
    if (!m_json.is_object()) return std::nullopt;
    const uint32_t held = Table()[Probe(key, hash)].index;
    return held == 0 ? std::nullopt : std::optional<std::size_t>(held - 1);
}

template <typename Key>
void AnalyticsPayload::Append(Key&& key, std::size_t hash, std::size_t slot, EventParameters&& value) {
    Entries& entries = EntriesOf(m_json);
    // Built in place: a key given as a view becomes its text once, not once and then moved.
    entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)), std::forward_as_tuple(std::move(value)));
    Indexed(hash, slot);
}

void AnalyticsPayload::Indexed(std::size_t hash, std::size_t slot) {
    const std::size_t size = EntriesOf(m_json).size();
    Table()[slot] = Slot{static_cast<uint32_t>(size), static_cast<uint32_t>(hash)};
    // With 128 slots, the 65th key makes 130 and moves the table to 256 slots.
    if (size * 2 > TableSize()) Reindex();  // at most half full
}

void AnalyticsPayload::ThrowPresent(std::string_view key) {
    throw base::ArgumentException("An item with the same key has already been added. Key: " + std::string(key), "key");
}

void AnalyticsPayload::Insert(std::string_view key, EventParameters&& value) {
    EnsureObject();
    const std::size_t hash = HashOf(key);
    const std::size_t slot = Probe(key, hash);
    // Checked before anything is appended, so after the throw the payload still holds what it did.
    if (Table()[slot].index != 0) ThrowPresent(key);
    Append(key, hash, slot, std::move(value));
}

void AnalyticsPayload::Insert(std::string&& key, EventParameters&& value) {
    EnsureObject();
    const std::size_t hash = HashOf(key);
    const std::size_t slot = Probe(key, hash);
    if (Table()[slot].index != 0) ThrowPresent(key);
    // The key is moved only here, after the hash, the probe and the error text have read it.
    Append(std::move(key), hash, slot, std::move(value));
}

void AnalyticsPayload::Put(std::string_view key, EventParameters&& value) {
    EnsureObject();
    const std::size_t hash = HashOf(key);
    const std::size_t slot = Probe(key, hash);
    if (const uint32_t held = Table()[slot].index; held != 0) {
        // The key keeps its place in the order, and its slot stays valid.
        EntriesOf(m_json)[held - 1].second = std::move(value);
        return;
    }
    Append(key, hash, slot, std::move(value));
}

void AnalyticsPayload::Remove(std::string_view key) {
    EnsureObject();
    m_json.erase(std::string(key));
    // erase closes the gap, so later entries move down one and their stored positions are wrong
    // until this rebuild.
    Reindex();
}

void AnalyticsPayload::Reindex() {
    const Entries& entries = EntriesOf(m_json);
    // The loop's extra two leave room for one more key: 63 entries need 128 slots and stay inline,
    // 64 need 130 and get 256.
    std::size_t size = k_inlineSlots;
    while (size < entries.size() * 2 + 2) size *= 2;
    if (size == k_inlineSlots) {
        // An empty heap vector is what makes Table() choose the inline slots.
        m_heapSlots.clear();
        m_inlineSlots.fill(Slot{});
    } else {
        m_heapSlots.assign(size, Slot{});
    }
    Slot* table = Table();
    const std::size_t mask = size - 1;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const std::size_t hash = HashOf(entries[at].first);
        std::size_t slot = hash & mask;
        while (table[slot].index != 0) slot = (slot + 1) & mask;
        table[slot] = Slot{static_cast<uint32_t>(at + 1), static_cast<uint32_t>(hash)};
    }
}

}  // namespace Quarn::Analytics
