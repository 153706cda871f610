/*
 * GetValue picks a format text, either the string's own or the default sheet's text for its key,
 * and fills in the parameters. The localise and key-check helpers below work through a separate
 * pair of functions, set by SetLocalisationSystem, and do not touch the installed services.
 */
#include "foundation/localisation/LocalisedString.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "engine/Log.h"
#include "foundation/localisation/LocalisationRevision.h"
#include "foundation/localisation/LocalisationServices.h"

namespace pitlune {

std::string LocalisedString::GetValue(const std::optional<std::vector<std::string>>& parameters) const {
    std::string format = m_text;
    std::string keyText;
    if (m_isLocalised) {
        const LocalisationKeys key = m_localisationKey.Value();
        // None and Custom name no sheet text, so the key text stays empty for them.
        if (key != LocalisationKeys::None && key != LocalisationKeys::Custom) {
            keyText = std::string(ToString(key));
        }
        const LocalisationServices& services = LocalisationServices::Current();
        if (services.sheetHasKey && services.sheetText && services.sheetHasKey(keyText)) {
            format = services.sheetText(keyText);
        } else {
            kiln::Debug::LogWarning("[LocalisedString] - MISSING localised key " + keyText + " - " + m_text);
            // The key's name is shown in place of a missing text; the string's own text goes only
            // to the log.
            format = keyText;
        }
    }
    std::vector<base::format_detail::Arg> args;
    if (parameters) {
        for (const std::string& parameter : *parameters) args.push_back(base::format_detail::MakeArg(parameter));
    }
    try {
        // Runs even without parameters, so a plain text passes through the formatter too.
        return base::format_detail::FormatComposite(format, args);
    } catch (const base::FormatException&) {
        const std::string count = parameters ? std::to_string(parameters->size()) : std::string();
        kiln::Debug::LogException(base::FormatException("Mismatch between localisation string for " +
                                                        std::string(ToString(m_localisationKey.Value())) +
                                                        " and number of supplied params " + count));
        // A format error is logged and the text returned with its placeholders unfilled, so the
        // caller gets a readable string instead of an exception.
        return format;
    }
}

void LocalisedString::SetLocalisationSystem(LocalizationSystem system, LocalizationSystemKeyCheck keyCheck) {
    m_localisationSystem = std::move(system);
    m_localisationSystemKeyCheck = std::move(keyCheck);
    // Labels that kept a text from the old system look it up again.
    LocalisationRevision::Advance();
}

// Without a system the key stands in for its text, while the key check below answers false.
std::string LocalisedString::localise(std::string_view key) {
    return m_localisationSystem ? m_localisationSystem(key) : std::string(key);
}

bool LocalisedString::doesLocaliseKeyExist(std::string_view key) {
    return m_localisationSystemKeyCheck ? m_localisationSystemKeyCheck(key) : false;
}

}  // namespace pitlune
