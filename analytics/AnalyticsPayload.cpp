#include "analytics/AnalyticsPayload.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace Quarn::Analytics {

double AnalyticsDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // The float's shortest text read as a double: what a reader of the dashboards typed in.
    const std::string text = base::ShortestText(value);
    return std::strtod(text.c_str(), nullptr);
}

std::string AnalyticsText(const base::Guid& guid) {
    std::string text = guid.ToString('D');
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string AnalyticsText(base::DateTime when) { return when.ToUniversalTime().ToString("O"); }

AnalyticsPayload::AnalyticsPayload(EventParameters json) : m_json(std::move(json)) {
    if (m_json.is_null()) m_json = EventParameters::object();
    if (!m_json.is_object()) throw base::ArgumentException("An analytics payload must be an object.", "json");
    Reindex();
}

AnalyticsPayload& AnalyticsPayload::Add(std::string_view key, const std::optional<std::string>& value) {
    Insert(key, value ? EventParameters(*value) : EventParameters(nullptr));
    return *this;
}

namespace {
using Entries = std::vector<std::pair<const std::string, EventParameters>>;

Entries& EntriesOf(EventParameters& json) { return json.get_ref<EventParameters::object_t&>(); }
const Entries& EntriesOf(const EventParameters& json) { return json.get_ref<const EventParameters::object_t&>(); }
}  // namespace

std::optional<std::size_t> AnalyticsPayload::Find(std::string_view key, std::size_t hash) const {
    if (m_slots.empty()) return std::nullopt;
    const Entries& entries = EntriesOf(m_json);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = m_slots[slot];
        if (held == 0) return std::nullopt;
        const std::size_t at = held - 1;
        if (m_keyHashes[at] == hash && entries[at].first == key) return at;
    }
}

void AnalyticsPayload::Index(std::size_t at) {
    if ((m_keyHashes.size()) * 2 > m_slots.size()) {
        Reindex();  // grows the table, indexing every key
        return;
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = m_keyHashes[at] & mask;
    while (m_slots[slot] != 0) slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<uint32_t>(at + 1);
}

void AnalyticsPayload::Insert(std::string_view key, EventParameters value) {
    const std::size_t hash = std::hash<std::string_view>{}(key);
    if (Find(key, hash)) {
        throw base::ArgumentException("An item with the same key has already been added. Key: " + std::string(key), "key");
    }
    EntriesOf(m_json).emplace_back(std::string(key), std::move(value));
    m_keyHashes.push_back(hash);
    Index(m_keyHashes.size() - 1);
}

void AnalyticsPayload::Put(std::string_view key, EventParameters value) {
    const std::size_t hash = std::hash<std::string_view>{}(key);
    if (const auto at = Find(key, hash)) {
        EntriesOf(m_json)[*at].second = std::move(value);
        return;
    }
    EntriesOf(m_json).emplace_back(std::string(key), std::move(value));
    m_keyHashes.push_back(hash);
    Index(m_keyHashes.size() - 1);
}

void AnalyticsPayload::Remove(std::string_view key) {
    m_json.erase(std::string(key));
    Reindex();
}

void AnalyticsPayload::Reindex() {
    m_keyHashes.clear();
    for (const auto& entry : EntriesOf(m_json)) m_keyHashes.push_back(std::hash<std::string_view>{}(entry.first));
    std::size_t size = 128;
    while (size < m_keyHashes.size() * 2 + 2) size *= 2;
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t at = 0; at < m_keyHashes.size(); ++at) {
        std::size_t slot = m_keyHashes[at] & mask;
        while (m_slots[slot] != 0) slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<uint32_t>(at + 1);
    }
}

}  // namespace Quarn::Analytics
