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

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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

    template <typename T>
    AnalyticsPayload& Add(std::string_view key, const T& value) {
        Insert(key, EventParameters(Convert(value)));
        return *this;
    }
    // A text the caller no longer needs moves in.
    AnalyticsPayload& Add(std::string_view key, std::string&& value) {
        Insert(key, EventParameters(std::move(value)));
        return *this;
    }
    // A null text goes in as JSON null.
    AnalyticsPayload& Add(std::string_view key, const std::optional<std::string>& value);
    // Replaces or appends (the few events whose Part says so).
    template <typename T>
    AnalyticsPayload& Set(std::string_view key, const T& value) {
        m_json[std::string(key)] = Convert(value);
        return *this;
    }
    // Removes a key; appending it again puts it last.
    void Remove(std::string_view key) { m_json.erase(std::string(key)); }
    bool Contains(std::string_view key) const { return m_json.contains(std::string(key)); }
    bool Empty() const { return m_json.empty(); }

    const EventParameters& Json() const& { return m_json; }
    EventParameters Json() && { return std::move(m_json); }

private:
    // One scan of the keys: the insert itself finds a present key.
    void Insert(std::string_view key, EventParameters value);

    static double Convert(float value) { return AnalyticsDouble(value); }
    static std::string Convert(const base::Guid& value) { return AnalyticsText(value); }
    static std::string Convert(base::DateTime value) { return AnalyticsText(value); }
    static std::string Convert(const char* value) { return value; }
    template <typename T>
    static EventParameters Convert(const T& value) {
        static_assert(!std::is_enum_v<T>, "add an enumeration as its member name");
        return EventParameters(value);
    }

    EventParameters m_json;
};

}  // namespace Quarn::Analytics
