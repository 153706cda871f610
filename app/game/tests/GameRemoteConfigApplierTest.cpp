/*
 * Feeds parsed JSON to GameRemoteConfigApplier and checks which targets it calls, in what order
 * and with what values. The fixture's Recording() builds targets out of lambdas that write into
 * the fixture's own fields, so a test constructs an applier from them, delivers a RemoteConfigData
 * and then reads those fields. The lambdas hold a pointer to the fixture, so an applier built from
 * them must not outlive it. The last test needs no applier object: it calls the static web store
 * merge with a settings record declared here.
 */
#include "app/content/AddressablesRuntimeUtilities.h"
#include "app/game/GameRemoteConfigApplier.h"
#include "backend/persistence/Save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pitlune {
namespace webstore_test {

// A stand-in for the web store's settings: a value with a nested group that reads in place.
struct StoreNetwork {
    bool FetchUnclaimedPurchasesInBoot = true;
    int32_t Retries = 3;
    // The member names listed here are also the JSON keys, so renaming a member breaks the JSON
    // text in the merge test.
    BASE_RECORD(StoreNetwork, FetchUnclaimedPurchasesInBoot, Retries)
    BASE_RECORD_READS_IN_PLACE(StoreNetwork)
};
struct StoreSettings {
    bool Enabled = true;
    std::string Url = "https://shop.example";
    StoreNetwork NetworkSettings;
    BASE_RECORD(StoreSettings, Enabled, Url, NetworkSettings)
};

}  // namespace webstore_test

namespace {

using webstore_test::StoreSettings;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Every target records its key in the order it is reached.
class GameRemoteConfigApplierTest : public ::testing::Test {
protected:
    GameRemoteConfigApplier::Targets Recording() {
        GameRemoteConfigApplier::Targets t;
        // Makes a target that ignores its data and records a fixed key. The inner lambda copies
        // the text because the parameter is gone once note returns.
        const auto note = [this](std::string what) {
            return [this, what](const RemoteConfigData&) { reached.push_back(what); };
        };
        t.applyLogSettings = [this](std::optional<std::string> id, const RemoteConfigLogSettings& s) {
            reached.push_back("LogSettings");
            playerId = id;
            verbose = s.VerboseLoggingEnabled;
        };
        t.setAddressablesRuntimeLogSettings = [this](const AddressablesRuntimeLogSettings& s) {
            reached.push_back("AddressablesRuntimeLogSettings");
            logConnectionErrors = s.LogConnectionError;
        };
        // The prefix tells a preference write from the manager call for the same key:
        // AddressablesRuntimeLogSettings appears once with it and once without.
        t.setEnginePreference = [this](const std::string& key, const std::string& value) {
            reached.push_back("pref " + key);
            prefs[key] = value;
        };
        t.setABTestsFromRemoteConfigData = note("ABTests");
        t.setAutomaticPitStopConfig = note("AutomaticPitStopSettings");
        t.setRaceWeekendConfigValues = note("RaceWeekend");
        // Hands out the fixture's own save, so flags set by a test beforehand are seen by the
        // applier and its changes can be read back directly.
        t.currentSave = [this] { return &save; };
        // Stores nothing; the position of "write" in the recorded order shows when the applier
        // asked for a save.
        t.writeSave = [this] {
            reached.push_back("write");
            ++writes;
        };
        t.resetFrameRate = [this] { reached.push_back("ResetFrameRate"); };
        // Reads the field at call time, so a test may still change the country after the targets
        // are built.
        t.systemCountry = [this] { return country; };
        t.setRecommendedTeamScoreConfig = note("RecommendedTeamScoreSettings");
        t.applyLoadingTipSettings = note("LoadingTipSettings");
        t.setWhatsNewPopupConfig = note("WhatsNewPopupSettings");
        t.createWhatsNewDynamicConfig = note("WhatsNewDynamicPopupSettings");
        t.supportSdkAvailable = [] { return true; };
        t.setSupportLanguage = [this](const std::string& language) { reached.push_back("support " + language); };
        // The configuration below spells this culture "FR-fr", so a language match depends on
        // ignoring letter case.
        t.uiCultureName = [] { return std::string("fr-FR"); };
        t.setGrandSlamRemoteConfigValues = note("GrandSlam");
        t.setBotLiveryIdOverrides = note("BotLiveryOverrideSettings");
        t.setLiverySettingsOverrides = note("LiverySettingsOverrides");
        t.setWebStoreSettings = note("WebStoreSettings");
        t.log = [this](const std::string& m) { logs.push_back(m); };
        t.logError = [this](const std::string& m) { errors.push_back(m); };
        return t;
    }

    // There is no key here for the ABTests, RaceWeekend and GrandSlam targets; they are reached
    // all the same because they take the whole data.
    static RemoteConfigData Everything() {
        return RemoteConfigData::Parse(R"({
            "LogSettings": {"VerboseLoggingEnabled": true},
            "AddressablesRuntimeLogSettings": {"LogConnectionError": false},
            "AutomaticPitStopSettings": {}, "DefaultTo60FPS": true, "CountryCodesUsingMPH": "US,GB",
            "RecommendedTeamScoreSettings": {}, "BootScreenConfigName": "Winter",
            "LoadingTipSettings": {"Tips": 3}, "WhatsNewPopupSettings": {}, "WhatsNewDynamicPopupSettings": {},
            "HelpshiftSettings": {"LanguageSettings": [{"LanguageCode": "FR-fr", "HelpshiftLanguage": "fr"}]},
            "BotLiveryOverrideSettings": {}, "LiverySettingsOverrides": {}, "WebStoreSettings": {}})");
    }

    Save save;
    // GB is in the "US,GB" list of Everything(), so by default the speedometer switches to miles
    // per hour.
    std::optional<std::string> country = std::string("GB");
    std::vector<std::string> reached;
    std::map<std::string, std::string> prefs;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
    std::optional<std::string> playerId;
    // This flag and the next start as the opposite of what Everything() sends, so a target that is
    // not called cannot pass for one that is.
    bool verbose = false;
    bool logConnectionErrors = true;
    int writes = 0;
};

TEST_F(GameRemoteConfigApplierTest, KeysReachTheirManagersInTableOrder) {
    save.m_quarnId = "player-1";
    GameRemoteConfigApplier applier(Recording());
    applier.OnRemoteConfigReady(Everything());
    // The three writes have different causes: the first belongs to the 60 FPS flag and precedes
    // the frame rate reset, the second follows the speedometer unit, and the third saves the
    // loading tips just before they are applied.
    EXPECT_THAT(reached, ElementsAreArray({"LogSettings", "AddressablesRuntimeLogSettings",
                                           "pref AddressablesRuntimeLogSettings", "ABTests", "AutomaticPitStopSettings",
                                           "RaceWeekend", "write", "ResetFrameRate", "write",
                                           "RecommendedTeamScoreSettings", "pref BootScreenConfigName", "write",
                                           "LoadingTipSettings", "WhatsNewPopupSettings", "WhatsNewDynamicPopupSettings",
                                           "support fr", "GrandSlam", "BotLiveryOverrideSettings",
                                           "LiverySettingsOverrides", "WebStoreSettings"}));
    EXPECT_EQ(playerId, "player-1");
    EXPECT_TRUE(verbose);
    EXPECT_FALSE(logConnectionErrors);
    EXPECT_TRUE(save.m_use60FPS);
    EXPECT_TRUE(save.m_useSpeedometerMph);
    EXPECT_EQ(prefs["BootScreenConfigName"], "Winter");
    // The preference holds the settings as JSON text, so it is parsed back instead of being
    // compared letter by letter.
    EXPECT_EQ(AddressablesRuntimeLogSettings::FromJson(prefs["AddressablesRuntimeLogSettings"]).LogConnectionError, false);
    // Reading the last entry also requires that no later key logs anything after the language
    // lookup.
    EXPECT_THAT(logs.back(), HasSubstr("Found custom Helpshift Language code fr for UI language code fr-FR"));
    EXPECT_TRUE(errors.empty());

    // The same loading tips again are not saved or applied again.
    reached.clear();
    applier.OnRemoteConfigReady(Everything());
    EXPECT_EQ(std::count(reached.begin(), reached.end(), "LoadingTipSettings"), 0);
}

TEST_F(GameRemoteConfigApplierTest, InvalidDataDoesNothingAndAbsentObjectsLeaveTheirSettingsAlone) {
    GameRemoteConfigApplier applier(Recording());
    // Default-constructed data counts as invalid and stops even the targets that need no key of
    // their own.
    applier.OnRemoteConfigReady(RemoteConfigData());
    EXPECT_TRUE(reached.empty());

    // The number 3 is no object, so AutomaticPitStopSettings is treated like an absent key and is
    // missing from the expected list.
    applier.OnRemoteConfigReady(RemoteConfigData::Parse(R"({"AutomaticPitStopSettings": 3})"));
    // Whole-data targets, the defaulted keys and the 60 FPS default (false) still run.
    EXPECT_THAT(reached, ElementsAreArray({"LogSettings", "AddressablesRuntimeLogSettings",
                                           "pref AddressablesRuntimeLogSettings", "ABTests", "RaceWeekend", "write",
                                           "ResetFrameRate", "GrandSlam", "WebStoreSettings"}));
    // The country is still GB, but without a country list in the data the unit is not touched.
    EXPECT_FALSE(save.m_useSpeedometerMph);
}

TEST_F(GameRemoteConfigApplierTest, ThePlayersOwnChoicesStand) {
    // Everything() asks for 60 FPS and lists GB, so both settings would change if these two flags
    // did not hold them back.
    save.m_userSetFPS = true;
    save.m_userSetSpeedometerUnits = true;
    GameRemoteConfigApplier applier(Recording());
    applier.OnRemoteConfigReady(Everything());
    EXPECT_FALSE(save.m_use60FPS);
    EXPECT_FALSE(save.m_useSpeedometerMph);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), "ResetFrameRate"), 0);
}

// Off the phone there is no device country: the speedometer stays as it is and every later key
// is still applied; so are the keys after one whose manager fails.
TEST_F(GameRemoteConfigApplierTest, NoCountryAndAFailingKeyStopNothingElse) {
    // An absent country and an empty one must behave the same.
    for (std::optional<std::string> none : {std::optional<std::string>(), std::optional<std::string>("")}) {
        country = none;
        // The order is cleared for each round but errors is not, which is why two entries are
        // expected after the loop.
        reached.clear();
        GameRemoteConfigApplier::Targets targets = Recording();
        // Replaces the recording lambda, so this key leaves an error and no entry in the recorded
        // order.
        targets.setRecommendedTeamScoreConfig = [](const RemoteConfigData&) { throw std::runtime_error("bad table"); };
        GameRemoteConfigApplier applier(std::move(targets));
        applier.OnRemoteConfigReady(Everything());
        EXPECT_FALSE(save.m_useSpeedometerMph);
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // recorded.
        ASSERT_FALSE(reached.empty());
        EXPECT_EQ(reached.back(), "WebStoreSettings");
        EXPECT_EQ(std::count(reached.begin(), reached.end(), "pref BootScreenConfigName"), 1);
    }
    // One failure in each of the two rounds; the size is asserted before the entries are indexed.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("RecommendedTeamScoreSettings"));
    EXPECT_THAT(errors[0], HasSubstr("bad table"));
}

TEST_F(GameRemoteConfigApplierTest, HelpshiftWithoutAMatchLeavesTheLanguageAlone) {
    GameRemoteConfigApplier applier(Recording());
    // The only entry is for de-DE while the culture is fr-FR, so no language is found.
    applier.OnRemoteConfigReady(RemoteConfigData::Parse(
        R"({"HelpshiftSettings": {"LanguageSettings": [{"LanguageCode": "de-DE", "HelpshiftLanguage": "de"}]}})"));
    // Compares the prefix because the recorded entry also carries the language, as in "support
    // fr".
    EXPECT_EQ(std::count_if(reached.begin(), reached.end(), [](const std::string& r) { return r.starts_with("support"); }),
              0);
    EXPECT_THAT(logs.back(), HasSubstr("Unable to find custom Helpshift Language for UI language code fr-FR"));
}

TEST(GameRemoteConfigWebStoreTest, APartialObjectChangesOnlyTheMembersItNames) {
    // The defaults differ from the record's initial values (7 retries against 3), so a merge that
    // starts from a fresh record would be noticed.
    StoreSettings defaults;
    defaults.Url = "https://designers.example";
    defaults.NetworkSettings.Retries = 7;
    // The nested object names one of its two members: that one turns false, while Retries stays 7
    // and the outer Url is kept.
    const StoreSettings merged = GameRemoteConfigApplier::WebStoreSettingsFrom(
        RemoteConfigData::Parse(R"({"WebStoreSettings": {"NetworkSettings": {"FetchUnclaimedPurchasesInBoot": false}}})"),
        defaults);
    EXPECT_TRUE(merged.Enabled);
    EXPECT_EQ(merged.Url, "https://designers.example");
    EXPECT_FALSE(merged.NetworkSettings.FetchUnclaimedPurchasesInBoot);
    EXPECT_EQ(merged.NetworkSettings.Retries, 7);

    // The number 5 is no object, so the defaults come back unchanged.
    const StoreSettings untouched =
        GameRemoteConfigApplier::WebStoreSettingsFrom(RemoteConfigData::Parse(R"({"WebStoreSettings": 5})"), defaults);
    EXPECT_EQ(untouched.Url, "https://designers.example");
    EXPECT_EQ(untouched.NetworkSettings.Retries, 7);
}

}  // namespace
}  // namespace pitlune
