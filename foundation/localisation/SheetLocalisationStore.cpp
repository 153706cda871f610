/*
 * Keeps texts and assets in maps keyed by language string plus sheet or asset name, and answers
 * from the entries of the current language. Tables and assets can be added at any time, but until
 * Start or SwitchLanguage has set a language the current one is N, and GetAsset returns null.
 * Changes of table or language advance LocalisationRevision, and a change of language also raises
 * LanguageChanged.
 */
#include "foundation/localisation/SheetLocalisationStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "engine/Log.h"
#include "foundation/localisation/LocalisationRevision.h"

namespace pitlune {

SheetLocalisationStore::SheetLocalisationStore(LocalizationSettings settings) : m_settings(std::move(settings)) {}

void SheetLocalisationStore::AddTable(std::string_view sheet, const TranslationTable& table) {
    // The language comes from the table itself, not from a file name. Clearing first means keys
    // absent from the new table disappear, and of duplicate keys the last one wins.
    Texts& texts = m_tables[{table.m_language, std::string(sheet)}];
    texts.clear();
    for (const TranslationTable::Translation& entry : table.m_translations) texts[entry.key] = entry.translation;
    LocalisationRevision::Advance();
}

void SheetLocalisationStore::LoadTables(const std::string& folder) {
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (!file.is_regular_file() || file.path().extension() != ".json") continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The directory directly holding the file names the sheet, so "Main/EN.json" fills sheet
        // "Main" at any depth below the folder. Tables added before a file that throws stay in the
        // store.
        AddTable(file.path().parent_path().filename().string(),
                 base::ReadJson<TranslationTable>(text.str(), file.path().string()));
    }
}

void SheetLocalisationStore::Start(const LanguageChooser& chooser) {
    // Resetting to N makes the switch at the end count as a change, so listeners are notified even
    // when the same language is chosen again.
    m_current = LanguageCode::N;
    LocalisationRevision::Advance();
    const LanguageCode fallback = m_settings.GetLanguageEnum(m_settings.defaultLangCode);
    LanguageCode chosen = fallback;
    if (m_settings.useSystemLanguagePerDefault) {
        chosen = chooser.systemLanguageCode ? chooser.systemLanguageCode() : LanguageCode::N;
        kiln::Debug::Log("QuarnCore system language: " + m_settings.ToLanguageString(chosen));
        // The culture is asked only when the device gave no language. Its name is upper-cased
        // because code names are, and a name without a code, such as "iv", becomes N and then the
        // fallback.
        if (chosen == LanguageCode::N && chooser.cultureTwoLetterName) {
            std::string culture = chooser.cultureTwoLetterName();
            for (char& c : culture) {
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            chosen = LanguageCodeFromName(culture).value_or(LanguageCode::N);
        }
        if (!m_settings.IsAvailable(chosen)) {
            chosen = fallback;
        }
    }
    // If the fallback is not available either, the switch is refused and the current language
    // stays N.
    SwitchLanguage(chosen);
}

bool SheetLocalisationStore::SwitchLanguage(LanguageCode code) {
    if (code == LanguageCode::N || !m_settings.IsAvailable(code)) {
        return false;
    }
    // Choosing the current language again succeeds without an event. For a real change, the
    // language and revision are updated before the event, so a listener that calls Localise
    // already gets the new texts.
    if (code != m_current) {
        m_current = code;
        LocalisationRevision::Advance();
        LanguageChanged.Invoke(code);
    }
    return true;
}

void SheetLocalisationStore::AddAsset(std::string_view languageString, std::string name,
                                      std::shared_ptr<kiln::Asset> asset) {
    m_assets[{std::string(languageString), std::move(name)}] = std::move(asset);
}

std::shared_ptr<kiln::Asset> SheetLocalisationStore::GetAsset(std::string_view name) const {
    if (m_current == LanguageCode::N) return nullptr;
    // The key is built with the settings' separator, so AddAsset must have been given the same
    // spelling, for example "ES-MX" when the separator is '-'.
    const auto found = m_assets.find(std::pair<std::string, std::string>(m_settings.ToLanguageString(m_current), name));
    return found == m_assets.end() ? nullptr : found->second;
}

bool SheetLocalisationStore::SwitchLanguage(std::string_view languageString) {
    return SwitchLanguage(m_settings.GetLanguageEnum(languageString));
}

// The view points into m_settings, or is empty when there are no sheet titles.
std::string_view SheetLocalisationStore::DefaultSheet() const {
    return m_settings.sheetTitles.empty() ? std::string_view() : std::string_view(m_settings.sheetTitles.front());
}

// The pointer refers to the map's own entry. Adding other tables leaves it valid, but AddTable for
// the same language and sheet refills the texts behind it.
const SheetLocalisationStore::Texts* SheetLocalisationStore::Sheet(std::string_view sheet) const {
    const auto found = m_tables.find(std::make_pair(m_settings.ToLanguageString(m_current), std::string(sheet)));
    return found == m_tables.end() ? nullptr : &found->second;
}

std::string SheetLocalisationStore::Localise(std::string_view key) const { return Localise(DefaultSheet(), key); }

std::string SheetLocalisationStore::Localise(std::string_view sheet, std::string_view key) const {
    const Texts* texts = Sheet(sheet);
    if (texts == nullptr) {
        kiln::Debug::LogError("Localisation sheet '" + std::string(sheet) + "' has no table for " +
                              m_settings.ToLanguageString(m_current));
        return std::string(key);
    }
    const auto found = texts->find(std::string(key));
    if (found == texts->end()) {
        kiln::Debug::LogError("Localisation key '" + std::string(key) + "' is missing from sheet '" +
                              std::string(sheet) + "'");
        return std::string(key);
    }
    return found->second;
}

bool SheetLocalisationStore::HasKey(std::string_view key) const { return HasKey(DefaultSheet(), key); }

// Unlike Localise, this logs nothing when the sheet or key is missing, so it suits a check made
// before asking for the text.
bool SheetLocalisationStore::HasKey(std::string_view sheet, std::string_view key) const {
    const Texts* texts = Sheet(sheet);
    return texts != nullptr && texts->contains(std::string(key));
}

}  // namespace pitlune
