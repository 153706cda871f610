#pragma once
// A text designers fill in (popup titles, contents and buttons): literal, or named by a key
// of the localisation sheets, then formatted with numbered parameters.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/localisation/LocalisationHandle.h"

namespace pitlune {

class LocalisedString {
public:
    using LocalizationSystem = std::function<std::string(std::string_view)>;
    using LocalizationSystemKeyCheck = std::function<bool(std::string_view)>;

    LocalisedString() = default;
    LocalisedString(std::string text) : m_text(std::move(text)) {}  // NOLINT: a literal converts implicitly
    LocalisedString(LocalisationKeys key, std::string text = {})
        : m_text(std::move(text)), m_isLocalised(true), m_localisationKey(key) {}

    std::string Value() const { return GetValue(std::nullopt); }
    operator std::string() const { return Value(); }  // NOLINT
    // The sheet text of the key (or the literal), formatted with the parameters. A missing key
    // warns and stands in for its text; a text that does not fit its parameters is logged and
    // returned unformatted.
    std::string GetValue(const std::optional<std::vector<std::string>>& parameters) const;

    static void SetLocalisationSystem(LocalizationSystem system, LocalizationSystemKeyCheck keyCheck);
    static std::string localise(std::string_view key);
    static bool doesLocaliseKeyExist(std::string_view key);

private:
    std::string m_text;
    bool m_isLocalised = false;
    LocalisationKeysClass m_localisationKey;
    static inline LocalizationSystem m_localisationSystem;
    static inline LocalizationSystemKeyCheck m_localisationSystemKeyCheck;
};

}  // namespace pitlune
