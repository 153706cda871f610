/*
 * Gives typed access to one shared, read-only JSON object. The typed getters look their key up
 * through a single helper, check which kind of token is stored and only then convert, so a missing
 * key and a value of another kind both end in the caller's default. A nested object comes back as
 * another instance of the same class, so look-ups can be chained without a null check in between.
 */
#include "backend/remote_config/RemoteConfigData.h"

#include "base/JsonDepth.h"

#include <limits>

namespace pitlune {

// Keeping objects only is what lets Member call find without a type check; null, an array or a
// number leaves m_data null.
RemoteConfigData::RemoteConfigData(std::shared_ptr<const Json> data) {
    if (data && data->is_object()) m_data = std::move(data);
}

RemoteConfigData RemoteConfigData::Parse(std::string_view text) {
    // Text nested deeper than the bound reads as no settings, like text that does not parse.
    auto parsed = base::JsonNestsDeeper(text) ? Json(Json::value_t::discarded) : Json::parse(text, nullptr, false);
    // A discarded value is not an object, so the constructor drops it and the result is invalid.
    return RemoteConfigData(std::make_shared<const Json>(std::move(parsed)));
}

const RemoteConfigData::Json* RemoteConfigData::Member(const std::string& key) const {
    if (!m_data) return nullptr;
    const auto it = m_data->find(key);
    // The pointer leads into the shared document and holds only while something owns that
    // document.
    return it == m_data->end() ? nullptr : &*it;
}

bool RemoteConfigData::GetBool(const std::string& key, bool defaultValue) const {
    const Json* value = Member(key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : defaultValue;
}

bool RemoteConfigData::HasBool(const std::string& key) const {
    const Json* value = Member(key);
    return value != nullptr && value->is_boolean();
}

int32_t RemoteConfigData::GetInt(const std::string& key, int32_t defaultValue) const {
    const Json* value = Member(key);
    if (value == nullptr || !value->is_number_integer()) return defaultValue;
    // The parser stores non-negative integers as unsigned, so 4294967296 is compared here, before
    // any signed conversion could wrap it, and gives the default.
    if (value->is_number_unsigned()) {
        const uint64_t number = value->get<uint64_t>();
        return number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(number)
                                                                                     : defaultValue;
    }
    const int64_t number = value->get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return defaultValue;
    return static_cast<int32_t>(number);
}

float RemoteConfigData::GetFloat(const std::string& key, float defaultValue) const {
    const Json* value = Member(key);
    return value != nullptr && value->is_number_float() ? static_cast<float>(value->get<double>()) : defaultValue;
}

std::string RemoteConfigData::GetString(const std::string& key, std::string defaultValue) const {
    const Json* value = Member(key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::move(defaultValue);
}

RemoteConfigData RemoteConfigData::GetObject(const std::string& key) const {
    const Json* value = Member(key);
    if (value == nullptr || !value->is_object()) return {};
    // The sub-object shares the document's lifetime without copying it.
    return RemoteConfigData(std::shared_ptr<const Json>(m_data, value));
}

bool RemoteConfigData::HasObject(const std::string& key) const {
    const Json* value = Member(key);
    return value != nullptr && value->is_object();
}

std::string RemoteConfigData::ToString() const { return m_data ? m_data->dump() : "{}"; }

}  // namespace pitlune
