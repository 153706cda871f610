#include "analytics/AnalyticsPayload.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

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
}

AnalyticsPayload& AnalyticsPayload::Add(std::string_view key, const std::optional<std::string>& value) {
    Insert(key, value ? EventParameters(*value) : EventParameters(nullptr));
    return *this;
}

void AnalyticsPayload::Insert(std::string_view key, EventParameters value) {
    auto& object = m_json.get_ref<EventParameters::object_t&>();
    if (!object.emplace(std::string(key), std::move(value)).second) {
        throw base::ArgumentException("An item with the same key has already been added. Key: " + std::string(key), "key");
    }
}

}  // namespace Quarn::Analytics
