#pragma once
// Server-side tuning values: one fetched JSON object of remote-configuration values with
// typed getters that fall back to the caller's default. Token kinds stay apart: 3 is an
// Integer, 3.0 a Float, "true" a String; a getter of another kind (or a JSON null, or an
// Integer beyond 32 bits) gives the default. Immutable and cheap to copy.

#include "base/Exceptions.h"
#include "base/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace pitlune {

class RemoteConfigData {
public:
    using Json = nlohmann::ordered_json;

    RemoteConfigData() = default;
    // Any value other than an object gives the empty, invalid data.
    explicit RemoteConfigData(std::shared_ptr<const Json> data);
    static RemoteConfigData Parse(std::string_view text);

    bool IsValid() const { return m_data != nullptr; }

    bool GetBool(const std::string& key, bool defaultValue) const;
    bool HasBool(const std::string& key) const;
    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    std::string GetString(const std::string& key, std::string defaultValue) const;
    RemoteConfigData GetObject(const std::string& key) const;
    bool HasObject(const std::string& key) const;

    // A fresh T read from the object under the key with the design-data reader (members it
    // does not name keep a fresh T's values); the default when there is no such object or
    // it does not read as a T.
    template <typename T>
    T GetObject(const std::string& key, T defaultValue) const {
        const RemoteConfigData sub = GetObject(key);
        if (!sub.IsValid()) return defaultValue;
        try {
            return base::ReadJson<T>(sub.ToString(), key);
        } catch (const base::FormatException&) {
            return defaultValue;
        }
    }

    // A copy of `baseRecord` with the members the object under the key names overwritten;
    // `baseRecord` itself when there is no such object or it does not read as a T.
    template <typename T>
    T OverrideObject(const std::string& key, const T& baseRecord) const {
        const RemoteConfigData sub = GetObject(key);
        if (!sub.IsValid()) return baseRecord;
        T copy = baseRecord;
        try {
            base::ReadJsonInto(copy, sub.ToString(), key);
        } catch (const base::FormatException&) {
            return baseRecord;
        }
        return copy;
    }

    // The object's JSON text; "{}" for empty data.
    std::string ToString() const;

private:
    const Json* Member(const std::string& key) const;

    std::shared_ptr<const Json> m_data;
};

// Sent with each fetch as a targeting attribute.
struct RemoteConfigUserAttributes {
    int32_t MaxSeriesZeroIndexed = 0;
};

struct RemoteConfigEnvironment {
    std::string m_devEnvironmentId;
    std::string m_prodEnvironmentId;
    // Every fetch uses the production environment.
    const std::string& EnvironmentId() const { return m_prodEnvironmentId; }
};

}  // namespace pitlune
