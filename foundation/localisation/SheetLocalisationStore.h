#pragma once
// The client's built-in texts: translation tables per language and sheet, looked up by key
// in the current language, with a notification when the language changes. The first sheet
// title of the settings is the default sheet. Main thread only.
//
//     SheetLocalisationStore store(settings);
//     store.AddTable("Main", table);          // or LoadTables(folder)
//     store.Start(chooser);                   // picks the language (device, culture or default)
//     store.Localise("WEATHER_SUNNY");        // "Sunny"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Event.h"
#include "engine/Resources.h"
#include "foundation/localisation/LanguageCode.h"
#include "foundation/localisation/LocalizationSettings.h"
#include "foundation/localisation/TranslationTable.h"

namespace pitlune {

class SheetLocalisationStore {
public:
    // What the platform core answers at start: the device's language choice (N when it has
    // none) and the two-letter name of the process's culture ("iv" for the invariant one).
    struct LanguageChooser {
        std::function<LanguageCode()> systemLanguageCode;
        std::function<std::string()> cultureTwoLetterName;
    };

    explicit SheetLocalisationStore(LocalizationSettings settings);

    const LocalizationSettings& Settings() const { return m_settings; }
    const std::vector<std::string>& AvailableLanguages() const { return m_settings.m_availableLanguages; }

    // Adds or replaces a language's table of one sheet.
    void AddTable(std::string_view sheet, const TranslationTable& table);
    // Reads the tables "<folder>/<sheet>/<language>.json"; throws base::FormatException naming
    // a file that does not read.
    void LoadTables(const std::string& folder);

    // Chooses the start language and switches to it.
    void Start(const LanguageChooser& chooser);

    LanguageCode CurrentLanguage() const { return m_current; }
    // Switches when the language is available; false (nothing changes) otherwise.
    bool SwitchLanguage(LanguageCode code);
    bool SwitchLanguage(std::string_view languageString);
    base::Event<LanguageCode> LanguageChanged;

    // The text of the key in the default or a named sheet; the key itself, with an engine
    // error, when the sheet or key is missing.
    std::string Localise(std::string_view key) const;
    std::string Localise(std::string_view sheet, std::string_view key) const;
    bool HasKey(std::string_view key) const;
    bool HasKey(std::string_view sheet, std::string_view key) const;

    // Adds or replaces the asset of a name for one language (given as its language string).
    void AddAsset(std::string_view languageString, std::string name, std::shared_ptr<kiln::Asset> asset);
    // The asset of the name for the current language; null when there is none.
    std::shared_ptr<kiln::Asset> GetAsset(std::string_view name) const;

private:
    using Texts = std::unordered_map<std::string, std::string>;
    const Texts* Sheet(std::string_view sheet) const;
    std::string_view DefaultSheet() const;

    LocalizationSettings m_settings;
    LanguageCode m_current = LanguageCode::N;
    // (language string, sheet) to texts.
    std::map<std::pair<std::string, std::string>, Texts, std::less<>> m_tables;
    // (language string, asset name) to the asset.
    std::map<std::pair<std::string, std::string>, std::shared_ptr<kiln::Asset>, std::less<>> m_assets;
};

}  // namespace pitlune
