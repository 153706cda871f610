#pragma once
// How features name a text: a predefined key, or a key string the server defines. Copies of a
// handle share one key holder, and two handles are equal only when they share it (and their
// dynamic keys match): handles built apart for the same key are not equal.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/localisation/LocalisationKeys.h"

namespace pitlune {

// A designer-serialisable holder of one key, stored by value and by name; the name is read
// back on first access, so a stored key keeps its meaning when the numbering changes.
class LocalisationKeysClass {
public:
    LocalisationKeysClass() = default;
    explicit LocalisationKeysClass(LocalisationKeys key) : m_value(key), m_name(ToString(key)) {}
    // As an asset stores it.
    LocalisationKeysClass(LocalisationKeys value, std::string name) : m_value(value), m_name(std::move(name)) {}

    LocalisationKeys Value() const;
    const std::string& Name() const { return m_name; }

private:
    mutable LocalisationKeys m_value = LocalisationKeys::None;
    std::string m_name = "None";
    mutable bool m_resolved = false;
};

class LocalisationHandle {
public:
    explicit LocalisationHandle(LocalisationKeys key);
    explicit LocalisationHandle(std::string dynamicKey);

    // A predefined key other than None, or a dynamic key that is not blank.
    bool IsValid() const;
    bool IsPredefined() const { return _isPredefined; }
    bool IsDynamic() const { return !_isPredefined; }
    LocalisationKeys PredefinedKey() const { return _predefinedKey->Value(); }
    const std::string& DynamicKey() const { return _dynamicKey; }
    // The text a store looks up: the key's name, or the dynamic key.
    std::string ToLookupKey() const;
    std::string ToString() const { return ToLookupKey(); }
    std::size_t GetHashCode() const;

    friend bool operator==(const LocalisationHandle& a, const LocalisationHandle& b) {
        return a._predefinedKey == b._predefinedKey && a._dynamicKey == b._dynamicKey;
    }

private:
    bool _isPredefined;
    std::shared_ptr<LocalisationKeysClass> _predefinedKey;
    std::string _dynamicKey;
};

}  // namespace pitlune
