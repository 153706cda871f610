/*
 * Drives the localisation classes through a headless engine and checks returned texts, chosen
 * languages and logged messages. Each test builds its own settings, tables or entries and then
 * calls the real stores; LocalisedString and LocalisationUtils get their texts through the
 * functions put into LocalisationServices. Those services and the logging hub are process-wide, so
 * the fixture resets both before and after every test. Engine log lines are collected for the
 * whole test, so a count of errors covers everything logged up to that point and depends on the
 * order of the calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/JsonWriter.h"
#include "engine/HeadlessHost.h"
#include "foundation/localisation/DynamicLocalisationManager.h"
#include "foundation/localisation/LocalisationRevision.h"
#include "foundation/localisation/LocalisationServices.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/localisation/LocalisedString.h"
#include "foundation/localisation/LocalizedAsset.h"
#include "engine/Texture2D.h"
#include "engine/Material.h"
#include "foundation/localisation/SheetLocalisationStore.h"
#include "foundation/localisation/SystemLanguage.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {
namespace {

// An engine whose log is captured, and a clean hub and services for each test.
class LocalisationTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so messages are being captured before the
    // hub is dropped and empty services are installed.
    LocalisationTest() {
        QZLogUtil::Destroy();
        LocalisationServices::Install({});
    }
    // Tests install functions that capture their own locals by reference, such as the store or the
    // celsius flag. Those locals are gone by now, so the services are replaced here before another
    // test can call into them.
    ~LocalisationTest() override {
        QZLogUtil::Destroy();
        LocalisationServices::Install({});
    }
    // Keeps the order of arrival, which lets tests check a message by its index.
    std::vector<std::string> Messages(kiln::LogType type) const {
        std::vector<std::string> out;
        for (const auto& [text, t] : m_log) {
            if (t == type) out.push_back(text);
        }
        return out;
    }
    // Fields not set here keep their defaults. The one sheet title is "Main", the name under which
    // the store tests add most of their tables.
    static LocalizationSettings Settings(std::vector<std::string> available) {
        LocalizationSettings settings;
        settings.sheetTitles = {"Main"};
        settings.m_availableLanguages = std::move(available);
        return settings;
    }

    // Does not call Initialise. TranslationTableLookups depends on that to see a table before and
    // after the call; the store tests hand the table over as it is.
    static TranslationTable Table(std::string language, std::vector<TranslationTable::Translation> entries) {
        TranslationTable table;
        table.m_language = std::move(language);
        table.m_translations = std::move(entries);
        return table;
    }

    // Member order matters: the handle is built last and destroyed first, so the subscription
    // begins when host and log exist and its handle goes before either of them.
    kiln::HeadlessHost m_host;
    std::vector<std::pair<std::string, kiln::LogType>> m_log;
    base::ScopedEventHandle m_handle{m_host.GetEngine().GetLog().MessageReceived.Subscribe(
        [this](const std::string& c, const std::string&, kiln::LogType t) { m_log.emplace_back(c, t); })};
};

TEST_F(LocalisationTest, LanguageStringsAndAvailability) {
    const LocalizationSettings settings = Settings({"EN", "ES-MX"});
    // ZH-TW and IW are not among the available languages yet are still converted: this conversion
    // knows every code, whereas GetLanguageEnumIfAvailable below is bound to the list.
    const std::pair<const char*, LanguageCode> conversions[] = {
        {"es-mx", LanguageCode::ES_MX}, {"ES_MX", LanguageCode::ES_MX}, {"zh-tw", LanguageCode::ZH_TW},
        {"en", LanguageCode::EN},       {"iw", LanguageCode::IW},       {"XX", LanguageCode::N},
    };
    for (const auto& [text, code] : conversions) EXPECT_EQ(settings.GetLanguageEnum(text), code) << text;
    // The whole list is compared, so this also proves that the five known texts logged no error.
    EXPECT_EQ(Messages(kiln::LogType::Error), std::vector<std::string>{"ERROR: There is no language: [XX]"});
    EXPECT_EQ(settings.ToLanguageString(LanguageCode::ZH_TW), "ZH-TW");
    // Only ES-MX is listed, with no plain ES. An empty country accepts it, a different country
    // (AR) gives N, and naming MX finds it even with the last argument false.
    EXPECT_EQ(settings.GetLanguageEnumIfAvailable("ES", "", true), LanguageCode::ES_MX);
    EXPECT_EQ(settings.GetLanguageEnumIfAvailable("ES", "AR", true), LanguageCode::N);
    EXPECT_EQ(settings.GetLanguageEnumIfAvailable("ES", "MX", false), LanguageCode::ES_MX);
    EXPECT_EQ(settings.GetLanguageEnumIfAvailable("es", "", true), LanguageCode::N);  // case-sensitive
}

TEST_F(LocalisationTest, DeviceLanguageChoice) {
    LocalizationSettings settings = Settings({"EN", "DE", "ES-MX"});
    using SystemLanguage::GetSystemLanguageCode;
    // A language passed in explicitly wins over the system language, here DE over Spanish.
    EXPECT_EQ(GetSystemLanguageCode(settings, LanguageCode::DE, "Spanish", {}), LanguageCode::DE);
    // Plain Spanish is not available, so its country variant ES-MX is taken.
    EXPECT_EQ(GetSystemLanguageCode(settings, LanguageCode::N, "Spanish", {}), LanguageCode::ES_MX);
    // German is available, but the last argument rules it out, so the choice falls to EN.
    EXPECT_EQ(GetSystemLanguageCode(settings, LanguageCode::N, "German", {LanguageCode::DE}), LanguageCode::EN);
    EXPECT_EQ(GetSystemLanguageCode(settings, LanguageCode::N, "Japanese", {}), LanguageCode::EN);
    EXPECT_EQ(GetSystemLanguageCode(settings, LanguageCode::N, "ChineseSimplified", {}), LanguageCode::EN);
    EXPECT_EQ(SystemLanguage::FromSystemLanguage("Basque"), LanguageCode::BA);
    EXPECT_EQ(SystemLanguage::FromSystemLanguage("SerboCroatian"), LanguageCode::SH);
    // With this off the system language is not consulted: Spanish would have matched ES-MX as
    // above, but the configured default DE is returned.
    settings.useSystemLanguagePerDefault = false;
    settings.defaultLangCode = "DE";
    EXPECT_EQ(GetSystemLanguageCode(settings, LanguageCode::N, "Spanish", {}), LanguageCode::DE);
}

TEST_F(LocalisationTest, BestAvailableLanguageWalksCountryGroupingsScriptAndDefault) {
    using SystemLanguage::GetBestAvailableLanguageCode;
    using SystemLanguage::LanguageGrouping;
    // The grouping writes its codes with underscores while the available list uses dashes, so the
    // ES_419 case also needs the two spellings to be matched.
    const std::vector<LanguageGrouping> latin{{"Latin America", {"ES_AR", "ES_419"}}};
    struct Case {
        std::vector<std::string> available;
        const char* language;
        const char* country;
        const char* script;
        bool grouped;
        LanguageCode expected;
    };
    // The rows follow the order of preference. In the third, ES is available too, yet ES-419 from
    // the grouping wins over the language alone. In the fifth, Hans points to CN, which is not
    // available, so TW stands in. The last has no language at all and gives N instead of the
    // default EN.
    const std::vector<Case> cases{
        {{"EN", "ES", "ES-MX"}, "es", "mx", "", false, LanguageCode::ES_MX},       // exact country
        {{"EN", "ES", "ES-MX"}, "es", "ar", "", false, LanguageCode::ES},          // language alone
        {{"EN", "ES", "ES-419"}, "es", "ar", "", true, LanguageCode::ES_419},      // grouping stand-in
        {{"EN", "ZH-TW"}, "zh", "", "Hant", false, LanguageCode::ZH_TW},           // script's country
        {{"EN", "ZH-TW"}, "zh", "", "Hans", false, LanguageCode::ZH_TW},           // any country
        {{"EN", "DE"}, "pt", "br", "", true, LanguageCode::EN},                    // the default
        {{"EN", "DE"}, "", "br", "", true, LanguageCode::N},
    };
    // Settings are rebuilt for each row because the available languages differ.
    for (const Case& c : cases) {
        const LocalizationSettings settings = Settings(c.available);
        EXPECT_EQ(GetBestAvailableLanguageCode(settings, c.language, c.country, c.script,
                                               c.grouped ? latin : std::vector<LanguageGrouping>{}),
                  c.expected)
            << c.language << "_" << c.country << " " << c.script;
    }
    // Underscore and dash count as the same separator. The next line expects a match although the
    // sixth characters differ, and a bare language does not match one with a country.
    EXPECT_TRUE(SystemLanguage::LanguageStringCompare("ES_MX", "ES-MX"));
    EXPECT_TRUE(SystemLanguage::LanguageStringCompare("ES_419", "ES-41x"));
    EXPECT_FALSE(SystemLanguage::LanguageStringCompare("ES", "ES-MX"));
    // The script is accepted in lower case here, and an empty script yields no country, not an
    // empty text.
    EXPECT_EQ(SystemLanguage::LanguageScriptToCountry("zh", "hans"), "CN");
    EXPECT_EQ(SystemLanguage::LanguageScriptToCountry("zh", ""), std::nullopt);
}

TEST_F(LocalisationTest, DeviceLocaleIsAskedWhenTheSystemLanguageIsRefused) {
    const LocalizationSettings settings = Settings({"EN", "DE", "PT-BR"});
    using SystemLanguage::DeviceLanguage;
    // Portuguese as the system language matches PT-BR at once; a disabled match falls to the
    // locale, then to the default.
    EXPECT_EQ(SystemLanguage::GetSystemLanguageCode(settings, LanguageCode::N, DeviceLanguage{"Portuguese", "", ""}, {}, {}),
              LanguageCode::PT_BR);
    // PT_BR is disabled, so the locale DE with country "at" is tried. There is no DE-AT, so the
    // language alone gives DE.
    EXPECT_EQ(SystemLanguage::GetSystemLanguageCode(settings, LanguageCode::N, DeviceLanguage{"Portuguese", "DE", "at"}, {},
                                                    {LanguageCode::PT_BR}),
              LanguageCode::DE);
    // The locale leads to PT_BR again, which is still disabled, so the default EN remains.
    EXPECT_EQ(SystemLanguage::GetSystemLanguageCode(settings, LanguageCode::N, DeviceLanguage{"Portuguese", "pt", "BR"}, {},
                                                    {LanguageCode::PT_BR}),
              LanguageCode::EN);
    // The string form is written like the entries of the available list, with a dash.
    EXPECT_EQ(SystemLanguage::GetSystemLanguageString(settings, LanguageCode::N, DeviceLanguage{"Portuguese", "", ""}, {}, {}),
              "PT-BR");
}

TEST_F(LocalisationTest, SheetStoreListsPerLanguageAndFallsBack) {
    SheetLocalisationStore store(Settings({"EN", "DE"}));
    store.AddTable("Main", Table("EN", {{"WEATHER_SUNNY", "Sunny"}, {"GENERAL_OK", "OK"}}));
    store.AddTable("Main", Table("DE", {{"WEATHER_SUNNY", "Sonnig"}}));
    store.AddTable("Other", Table("DE", {{"X", "Anders"}}));
    std::vector<LanguageCode> changes;
    // Subscribed before Start so that the language chosen by Start is recorded as a change too.
    base::ScopedEventHandle watch(store.LanguageChanged.Subscribe([&](LanguageCode c) { changes.push_back(c); }));

    // The first function supplies the device's language and the second the culture name. N means
    // the first has no answer, so "de" decides.
    store.Start({[] { return LanguageCode::N; }, [] { return std::string("de"); }});
    EXPECT_EQ(store.CurrentLanguage(), LanguageCode::DE);
    EXPECT_EQ(store.Localise("WEATHER_SUNNY"), "Sonnig");
    // Naming the sheet reaches a table whose title is not in the settings.
    EXPECT_EQ(store.Localise("Other", "X"), "Anders");
    // The key exists in the EN table, but look-ups stay within the current language DE and do not
    // borrow from the default.
    EXPECT_FALSE(store.HasKey("GENERAL_OK"));
    EXPECT_EQ(store.Localise("GENERAL_OK"), "GENERAL_OK");  // missing: the key, and an error
    // One error in total: the failed Localise logged it, while HasKey answered false silently.
    EXPECT_EQ(Messages(kiln::LogType::Error).size(), 1u);

    // A refused switch returns false and raises no event, which is why FR is absent from the
    // changes checked below.
    EXPECT_FALSE(store.SwitchLanguage("FR"));
    EXPECT_TRUE(store.SwitchLanguage("en"));
    EXPECT_EQ(store.Localise("GENERAL_OK"), "OK");
    EXPECT_EQ(changes, (std::vector<LanguageCode>{LanguageCode::DE, LanguageCode::EN}));

    // The invariant culture and an unavailable device language fall back to the default.
    SheetLocalisationStore fresh(Settings({"EN", "DE"}));
    fresh.Start({[] { return LanguageCode::JA; }, [] { return std::string("iv"); }});
    EXPECT_EQ(fresh.CurrentLanguage(), LanguageCode::EN);
}

TEST_F(LocalisationTest, SheetStoreLoadsImportedTables) {
    // The process id in the name keeps test runs in parallel processes from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune-tables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Main");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadTables reads the file.
    std::ofstream(folder / "Main" / "EN.json") << base::WriteJson(Table("EN", {{"GENERAL_OK", "OK"}}));
    SheetLocalisationStore store(Settings({"EN"}));
    store.LoadTables(folder.string());
    // Both functions are left empty, and Start must still settle on EN.
    store.Start({});
    EXPECT_EQ(store.Localise("GENERAL_OK"), "OK");
    // Valid JSON with a number where the list of translations belongs. It is written only now, so
    // the first load sees just the good file.
    std::ofstream(folder / "Main" / "Bad.json") << "{\"m_translations\":7}";
    EXPECT_THROW(store.LoadTables(folder.string()), base::FormatException);
    std::filesystem::remove_all(folder);
}

TEST_F(LocalisationTest, TranslationTableLookups) {
    // K appears twice on purpose: after Initialise the later entry answers the look-up, yet both
    // stay in the lists below.
    TranslationTable table = Table("EN", {{"K", "first"}, {"J", "j"}, {"K", "second"}});
    EXPECT_EQ(table.Get("K"), "UNTRANSLATED");  // before Initialise
    table.Initialise();
    EXPECT_EQ(table.Get("K"), "second");
    // Setting an existing key changes its entry in place, while an unknown key is appended. J
    // therefore stays second and N comes last.
    table.Set("J", "changed");
    table.Set("N", "new");
    EXPECT_EQ(table.Keys(), (std::vector<std::string>{"K", "J", "K", "N"}));
    EXPECT_EQ(table.Translations(), (std::vector<std::string>{"first", "changed", "second", "new"}));
    EXPECT_TRUE(table.HasKey("N"));
    // Keys are case-sensitive.
    EXPECT_FALSE(table.HasKey("k"));
}

TEST_F(LocalisationTest, DynamicStoreReplacesAndOverridesByKey) {
    DynamicLocalisationManager manager;
    LocalisationEntryDTO first;
    first.key = "WEATHER_SUNNY";
    first.EN = "Sunny";
    first.DE = "Sonnig";
    // Copies the key and the German text, so the two entries clash on the key and differ only in
    // English.
    LocalisationEntryDTO second = first;
    second.EN = "Bright";
    LocalisationEntryDTO only;
    only.key = "SERVER_ONLY";
    only.EN = "From the server";
    manager.SetDataFromContentLatest(std::vector{first, second, only});

    std::string text;
    EXPECT_TRUE(manager.TryLocalise(LanguageCode::EN, LocalisationKeys::WEATHER_SUNNY, text));
    // The later of two entries with the same key wins.
    EXPECT_EQ(text, "Bright");
    EXPECT_TRUE(manager.TryLocalise(LanguageCode::EN, std::string("WEATHER_SUNNY"), text));
    // String keys must match in case. A predefined key and its exact name, as in the two calls
    // before, reach the same entry.
    EXPECT_FALSE(manager.TryLocalise(LanguageCode::EN, std::string("weather_sunny"), text));
    EXPECT_TRUE(manager.TryLocalise(LanguageCode::FR, std::string("WEATHER_SUNNY"), text));  // left out: empty
    EXPECT_EQ(text, "");
    EXPECT_TRUE(manager.LocalisationExists(LanguageCode::EN, std::string("SERVER_ONLY")));
    EXPECT_FALSE(manager.LocalisationExists(LanguageCode::NL, std::string("MISSING")));
    // TR has a table although no entry supplied a Turkish text; AF has none, and asking for it
    // returns null.
    ASSERT_NE(manager.TryObtainAllLocalisation(LanguageCode::TR), nullptr);
    EXPECT_EQ(manager.TryObtainAllLocalisation(LanguageCode::AF), nullptr);

    // New content replaces the old as a whole instead of merging, so a key missing from it must
    // vanish in every language.
    manager.SetDataFromContentLatest(std::vector{only});
    for (const LanguageCode language : DynamicLocalisationManager::Languages()) {
        EXPECT_FALSE(manager.LocalisationExists(language, LocalisationKeys::WEATHER_SUNNY));
    }
    // No content at all removes the tables themselves: even EN returns null, not an empty table.
    manager.SetDataFromContentLatest(std::nullopt);
    EXPECT_EQ(manager.TryObtainAllLocalisation(LanguageCode::EN), nullptr);
}

// Labels that keep their key's text look it up again when the revision has moved: every
// change of what a key localises to moves it, and a refused or repeated switch does not.
TEST_F(LocalisationTest, EveryChangeOfTheTextsMovesTheRevision) {
    SheetLocalisationStore store(Settings({"EN", "DE"}));
    DynamicLocalisationManager dynamic;
    LocalisationEntryDTO entry;
    entry.key = "WEATHER_SUNNY";
    entry.EN = "Sunny";
    // The rows run in order on the same objects and build on each other: "same language" is a
    // repeat only because "switch" has just selected DE, and the content must be set before it can
    // be taken away.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool moves;
    } cases[] = {
        {"sheet table", [&] { store.AddTable("Main", Table("EN", {{"GENERAL_OK", "OK"}})); }, true},
        {"start", [&] { store.Start({}); }, true},
        {"switch", [&] { store.SwitchLanguage(LanguageCode::DE); }, true},
        {"same language", [&] { store.SwitchLanguage(LanguageCode::DE); }, false},
        {"unavailable language", [&] { store.SwitchLanguage(LanguageCode::FR); }, false},
        {"dynamic content", [&] { dynamic.SetDataFromContentLatest(std::vector{entry}); }, true},
        {"dynamic content gone", [&] { dynamic.SetDataFromContentLatest(std::nullopt); }, true},
        {"dynamic entry", [&] { dynamic.AddEntryForLanguage(LanguageCode::EN, "K", "k"); }, true},
        {"services", [&] { LocalisationServices::Install({}); }, true},
        {"sheet look-up", [&] { LocalisedString::SetLocalisationSystem(nullptr, nullptr); }, true},
        {"a look-up", [&] { store.Localise("GENERAL_OK"); }, false},
    };
    for (const auto& c : cases) {
        // Read afresh for every row and compared for inequality only, so a step may move the
        // revision more than once.
        const uint64_t before = LocalisationRevision::Current();
        c.apply();
        EXPECT_EQ(LocalisationRevision::Current() != before, c.moves) << c.change;
    }
}

TEST_F(LocalisationTest, InvalidHandlesAreNeverLookedUp) {
    DynamicLocalisationManager manager;
    // An entry is stored under the very name of the None key. If the handle were looked up by name
    // it would be found, so a false result below shows that it is refused first.
    manager.AddEntryForLanguage(LanguageCode::EN, "None", "never");
    // Starts with a value to prove that a refused look-up clears the output.
    std::string text = "stale";
    EXPECT_FALSE(manager.LocalisationExists(LanguageCode::EN, LocalisationKeys::None));
    EXPECT_FALSE(manager.LocalisationExists(LanguageCode::EN, std::string("  \t")));
    // Asking whether an invalid handle exists is silent; the TryLocalise calls that follow log one
    // error each.
    EXPECT_TRUE(Messages(kiln::LogType::Error).empty());
    EXPECT_FALSE(manager.TryLocalise(LanguageCode::EN, LocalisationKeys::None, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(manager.TryLocalise(LanguageCode::EN, std::string(" "), text));
    const auto errors = Messages(kiln::LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Attempting to localise a handle that is not valid: EN."), std::string::npos);
}

TEST_F(LocalisationTest, HandlesAreEqualByHolderIdentity) {
    const LocalisationHandle predefined(LocalisationKeys::WEATHER_SUNNY);
    // A copy shares the holder and so compares equal. Building a second handle from the same key
    // makes a new holder, which does not.
    const LocalisationHandle copy = predefined;
    const LocalisationHandle apart(LocalisationKeys::WEATHER_SUNNY);
    const LocalisationHandle dynamic(std::string("WEATHER_SUNNY"));
    const LocalisationHandle dynamicApart(std::string("WEATHER_SUNNY"));
    EXPECT_TRUE(copy == predefined);
    EXPECT_FALSE(apart == predefined);
    EXPECT_FALSE(dynamic == dynamicApart);
    EXPECT_EQ(predefined.ToLookupKey(), dynamic.ToLookupKey());
    // Handles that are not equal may still share a hash, so equal hashes must not be read as equal
    // handles.
    EXPECT_EQ(predefined.GetHashCode(), apart.GetHashCode());
    EXPECT_TRUE(dynamic.IsDynamic());
    EXPECT_EQ(dynamic.PredefinedKey(), LocalisationKeys::None);
    // A stored key is read back by its name, whatever number it was saved with.
    const LocalisationKeysClass stored(static_cast<LocalisationKeys>(9999), "WEATHER_CLOUDY");
    // The number 9999 is ignored and the name decides.
    EXPECT_EQ(stored.Value(), LocalisationKeys::WEATHER_CLOUDY);
}

TEST_F(LocalisationTest, LocalisedStringFormatsOrFallsBack) {
    // The services are filled by position: the second function says whether a key exists and the
    // third returns its text. The empty ones are not needed here.
    LocalisationServices::Install({{},
                                   [](std::string_view key) { return key == "RACE_POSITION" || key == "RACE_LAPS_LEFT"; },
                                   [](std::string_view key) {
                                       return key == "RACE_POSITION" ? std::string("P{0}") : std::string("{0} of {1}");
                                   },
                                   {},
                                   {}});
    // A LocalisedString built from plain text needs no key, but its placeholders are still filled.
    EXPECT_EQ(LocalisedString("plain {0}").GetValue(std::vector<std::string>{"x"}), "plain x");
    EXPECT_EQ(LocalisedString(LocalisationKeys::RACE_POSITION).GetValue(std::vector<std::string>{"3"}), "P3");
    // Too few parameters: logged, and the unformatted text comes back.
    EXPECT_EQ(LocalisedString(LocalisationKeys::RACE_LAPS_LEFT).GetValue(std::vector<std::string>{"3"}), "{0} of {1}");
    EXPECT_EQ(LocalisedString(LocalisationKeys::RACE_POSITION).Value(), "P{0}");
    // GetValue returned normally despite the mismatch, so the problem shows only as a logged
    // exception, which names the key and the number of parameters given, here 1.
    const auto exceptions = Messages(kiln::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].find("Mismatch between localisation string for RACE_LAPS_LEFT and number of supplied params 1"),
              std::string::npos);
    EXPECT_NE(exceptions[1].find("supplied params "), std::string::npos);
    // None and Custom have no key text; a missing key warns and stands in for the text.
    EXPECT_EQ(LocalisedString(LocalisationKeys::Custom, "literal").Value(), "");
    // The existence function knows only the two RACE keys. The result is the key's name, and
    // "fallback" appears just in the warning.
    EXPECT_EQ(LocalisedString(LocalisationKeys::GENERAL_OK, "fallback").Value(), "GENERAL_OK");
    const auto warnings = Messages(kiln::LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "[LocalisedString] - MISSING localised key GENERAL_OK - fallback");
}

TEST_F(LocalisationTest, UnitsAndWeather) {
    bool celsius = true;
    // The first function wraps the key's name in angle brackets, so the weather checks reveal
    // which key was asked for.
    LocalisationServices::Install({[](LocalisationKeys key) { return "<" + std::string(ToString(key)) + ">"; },
                                   {},
                                   {},
                                   [&] { return celsius; },
                                   {}});
    LocalisationUtils::SetRegion("GB");
    // 5412 metres divided by 1000 gives 5.412.
    EXPECT_EQ(LocalisationUtils::GetLocalisedDistanceText(5412.0f), "5.412km");
    EXPECT_EQ(LocalisationUtils::GetLocalisedTemperatureTextWithSymbol(23), "23\u00B0C");
    LocalisationUtils::SetRegion("US");
    // The same distance in miles: 5412 / 1609.344 is about 3.3629, shown with three decimals and
    // the suffix "m".
    EXPECT_EQ(LocalisationUtils::GetLocalisedDistanceText(5412.0f), "3.363m");
    // Back to GB before the flag changes, which shows that the temperature unit follows the
    // celsius function and not the region.
    LocalisationUtils::SetRegion("GB");
    // The installed function captures this local by reference, so the change takes effect without
    // a new Install.
    celsius = false;
    // 23 degrees is 23 * 9 / 5 + 32 = 73.4, which becomes 73; the other three convert exactly.
    const std::pair<int32_t, int32_t> temperatures[] = {{23, 73}, {-10, 14}, {25, 77}, {0, 32}};
    for (const auto& [c, f] : temperatures) EXPECT_EQ(LocalisationUtils::LocaliseTemperature(c), f) << c;
    EXPECT_EQ(LocalisationUtils::TemperatureSymbol(), "\u00B0F");
    EXPECT_EQ(LocalisationUtils::LocaliseWeather(WeatherType::HeavyRain), "<WEATHER_HEAVY_RAIN>");
    // None and the number 42 give empty text. The installed function would have returned brackets,
    // so its result is not used for them.
    EXPECT_EQ(LocalisationUtils::LocaliseWeather(WeatherType::None), "");
    EXPECT_EQ(LocalisationUtils::LocaliseWeather(static_cast<WeatherType>(42)), "");
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// A texture subtype: refused by name, as only the exact texture type is localised.
class AtlasPage final : public kiln::Texture2D {
public:
    AtlasPage() : kiln::Texture2D(2, 2, "page") {}
};

TEST_F(LocalisationTest, LocalizedAssetSwapsAMaterialsTextureForTheCurrentLanguage) {
    SheetLocalisationStore store(Settings({"EN", "DE"}));
    auto german = std::make_shared<kiln::Texture2D>(4, 4, "Banner");
    // Added for DE alone, under the name the English texture also carries, since assets are found
    // by name.
    store.AddAsset("DE", "Banner", german);
    store.Start({[] { return LanguageCode::EN; }, [] { return std::string("en"); }});
    LocalisationServices services;
    // Holds the store by reference; the fixture's destructor replaces the services before they
    // could be called after the store is gone.
    services.localisedAsset = [&store](std::string_view name) { return store.GetAsset(name); };
    LocalisationServices::Install(services);

    auto material = std::make_shared<kiln::Material>();
    auto english = std::make_shared<kiln::Texture2D>(4, 4, "Banner");
    material->mainTexture = english;
    LocalizedAsset::LocalizeAsset({material, nullptr});
    EXPECT_EQ(material->mainTexture, english);  // no English asset: unchanged, no error

    ASSERT_TRUE(store.SwitchLanguage("DE"));
    kiln::GameObject& sign = m_host.GetEngine().CreateGameObject("Sign");
    // Inactive while the component is added, so that it does not wake before its target is set.
    sign.SetActive(false);
    sign.AddComponent<LocalizedAsset>().localizeTarget = {material, nullptr};
    sign.SetActive(true);  // localises once when it wakes
    // Compares pointers: the material now holds the very texture that was added to the store.
    EXPECT_EQ(material->mainTexture, german);
    EXPECT_TRUE(Messages(kiln::LogType::Error).empty());

    // With no material there is nothing to put the German texture on, and this is not an error:
    // the three errors below come from the three calls after it.
    LocalizedAsset::LocalizeAsset({nullptr, std::make_shared<kiln::Texture2D>(1, 1, "Banner")});  // looked up only
    LocalizedAsset::LocalizeAsset({});
    LocalizedAsset::LocalizeAsset({nullptr, std::make_shared<AtlasPage>()});
    LocalizedAsset::LocalizeAsset({nullptr, std::make_shared<kiln::TextAsset>("x")});
    const std::vector<std::string> errors = Messages(kiln::LogType::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "LocalizedAsset target is null");
    EXPECT_NE(errors[1].find("Could not localize this object type: "), std::string::npos);
    // Type names are searched for within the message, so the test does not depend on how they are
    // qualified.
    EXPECT_NE(errors[1].find("AtlasPage"), std::string::npos);
    EXPECT_NE(errors[2].find("TextAsset"), std::string::npos);
}

}  // namespace
}  // namespace pitlune
