#pragma once
// Typed reads out of a JSON object decoded into a dictionary, each with a fallback: the
// profile built from JSON text reads its values this way. A value of another kind is
// converted as the backend's loosely typed values need ("12" gives 12, 3.0 gives 3,
// a number gives its text); a conversion that fails logs "'<key>' could not be converted
// into <kind>." and gives the default, and so does a number too large for the type.
// Also DTOUtils: lists of wire records turned into client models.

#include "base/DateTime.h"
#include "base/JsonWire.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZClient {

class ResponseHelper {
public:
    using Dictionary = nlohmann::ordered_json;
    using ErrorLog = std::function<void(std::string_view)>;

    // Decodes the text; without a JSON object (malformed text, an array, a number) the
    // helper has no data and every getter gives its default. Errors go to `log` (the
    // engine log by default).
    explicit ResponseHelper(std::string_view data, ErrorLog log = {});
    explicit ResponseHelper(const char* data, ErrorLog log = {}) : ResponseHelper(std::string_view(data), std::move(log)) {}
    explicit ResponseHelper(const std::string& data, ErrorLog log = {})
        : ResponseHelper(std::string_view(data), std::move(log)) {}
    // Wraps an object (anything else counts as no data).
    explicit ResponseHelper(Dictionary data, ErrorLog log = {});

    const std::shared_ptr<const Dictionary>& Data() const { return m_data; }

    ResponseHelper GetResponseHelper(const std::string& key) const;
    // A copy of the object under the key; an empty object when there is none.
    Dictionary GetDictionary(const std::string& key) const;
    bool ContainsKey(const std::string& key) const;
    bool ValueNotNullAndExists(const std::string& key) const;

    std::string GetString(const std::string& key, std::string def) const;
    int64_t GetLong(const std::string& key, int64_t def) const;
    int32_t GetInt(const std::string& key, int32_t def) const;
    float GetFloat(const std::string& key, float def) const;
    bool GetBool(const std::string& key, bool def) const;
    uint8_t GetByte(const std::string& key, uint8_t def) const;
    // Found or default, the value comes back in UTC (a value without kind counts as local).
    base::DateTime GetDateTime(const std::string& key, base::DateTime def) const;

    // The list under the key with each item converted; an item that fails is logged and
    // left out. No list (or not a list): an empty one.
    template <typename T>
    std::vector<T> GetList(const std::string& key) const;

private:
    const Dictionary* Find(const std::string& key) const;
    template <typename T>
    T Typed(const std::string& key, T def, std::string_view kind) const;
    void LogError(std::string_view message) const;

    std::shared_ptr<const Dictionary> m_data;
    ErrorLog m_log;
};

namespace response_detail {
// The conversions; each returns false when the value cannot be converted.
bool Convert(const nlohmann::ordered_json& value, std::string& out);
bool Convert(const nlohmann::ordered_json& value, int64_t& out);
bool Convert(const nlohmann::ordered_json& value, int32_t& out);
bool Convert(const nlohmann::ordered_json& value, uint8_t& out);
bool Convert(const nlohmann::ordered_json& value, float& out);
bool Convert(const nlohmann::ordered_json& value, bool& out);
bool Convert(const nlohmann::ordered_json& value, base::DateTime& out);
std::string_view TypeName(const std::string*);
std::string_view TypeName(const int64_t*);
std::string_view TypeName(const int32_t*);
std::string_view TypeName(const uint8_t*);
std::string_view TypeName(const float*);
std::string_view TypeName(const bool*);
std::string_view TypeName(const base::DateTime*);
}  // namespace response_detail

template <typename T>
std::vector<T> ResponseHelper::GetList(const std::string& key) const {
    std::vector<T> items;
    const Dictionary* value = Find(key);
    if (value == nullptr || value->is_null()) return items;
    if (!value->is_array()) {
        LogError("'" + key + "' could not be converted into a List of type '" +
                 std::string(response_detail::TypeName(static_cast<const T*>(nullptr))) + "'.");
        return items;
    }
    for (const auto& item : *value) {
        T converted{};
        if (response_detail::Convert(item, converted)) {
            items.push_back(std::move(converted));
        } else {
            LogError("ResponseHelper GetList<" + std::string(response_detail::TypeName(static_cast<const T*>(nullptr))) +
                     "> deserialization failed: the item " + item.dump() + " does not convert");
        }
    }
    return items;
}

// A client model filled from one wire record (null included).
template <typename TDto>
class IModel {
public:
    virtual ~IModel() = default;
    virtual void SetData(const std::shared_ptr<TDto>& dto) = 0;
};

struct DTOUtils {
    // One model per record, in order; a null record still gives a model filled from null.
    template <typename TModel, typename TDto>
    static std::vector<std::shared_ptr<TModel>> CreateArrayOfModelsFromDTOs(
        const std::optional<std::vector<std::shared_ptr<TDto>>>& dtos) {
        std::vector<std::shared_ptr<TModel>> models;
        if (!dtos) return models;
        models.reserve(dtos->size());
        for (const auto& dto : *dtos) {
            auto model = std::make_shared<TModel>();
            model->SetData(dto);
            models.push_back(std::move(model));
        }
        return models;
    }

    // The same, but a null record gives a null entry.
    template <typename TModel, typename TDto>
    static std::vector<std::shared_ptr<TModel>> CreateArrayOfModelFromDTOsWithNulls(
        const std::optional<std::vector<std::shared_ptr<TDto>>>& dtos) {
        std::vector<std::shared_ptr<TModel>> models;
        if (!dtos) return models;
        models.reserve(dtos->size());
        for (const auto& dto : *dtos) {
            if (!dto) {
                models.push_back(nullptr);
                continue;
            }
            auto model = std::make_shared<TModel>();
            model->SetData(dto);
            models.push_back(std::move(model));
        }
        return models;
    }
};

}  // namespace QZClient
