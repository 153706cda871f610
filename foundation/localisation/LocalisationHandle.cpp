/*
 * Resolves stored keys by name, and gives predefined and dynamic keys one validity test and one
 * look-up text.
 */
#include "foundation/localisation/LocalisationHandle.h"

#include <functional>

namespace pitlune {

// Runs the name look-up once. A known name wins over the stored number; an unknown one leaves the
// number in use.
LocalisationKeys LocalisationKeysClass::Value() const {
    if (!m_resolved) {
        m_resolved = true;
        if (const auto byName = LocalisationKeyFromName(m_name)) m_value = *byName;
    }
    return m_value;
}

LocalisationHandle::LocalisationHandle(LocalisationKeys key)
    : _isPredefined(true), _predefinedKey(std::make_shared<LocalisationKeysClass>(key)) {}

// A dynamic handle still gets a holder, set to None, because PredefinedKey dereferences it without
// a check.
LocalisationHandle::LocalisationHandle(std::string dynamicKey)
    : _isPredefined(false),
      _predefinedKey(std::make_shared<LocalisationKeysClass>(LocalisationKeys::None)),
      _dynamicKey(std::move(dynamicKey)) {}

bool LocalisationHandle::IsValid() const {
    if (_isPredefined) {
        return PredefinedKey() != LocalisationKeys::None;
    }
    for (const char c : _dynamicKey) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return true;
    }
    return false;
}

std::string LocalisationHandle::ToLookupKey() const {
    return _isPredefined ? std::string(pitlune::ToString(PredefinedKey())) : _dynamicKey;
}

// Handles built apart for one key hash alike yet compare unequal.
std::size_t LocalisationHandle::GetHashCode() const {
    return std::hash<int32_t>{}(static_cast<int32_t>(PredefinedKey())) * 31u ^ std::hash<std::string>{}(_dynamicKey);
}

}  // namespace pitlune
