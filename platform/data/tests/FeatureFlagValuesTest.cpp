// What each flag provider delivers from what it receives, by table: the server's record, the
// vendor's remote configuration and the marketing SDK's flag list.
#include "platform/data/FeatureFlagValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

using Key = FeatureFlagKey;

const std::vector<Key> k_allKeys = {Key::ClubsEnabled,          Key::ClubTournamentsEnabled, Key::PitPassEnabled,
                                    Key::AccountDeletionEnabled, Key::CollectionMilestonesEnabled, Key::WebStoreEnabled};

// A delivery as "Key=value/testId" lines, in key order.
std::vector<std::string> Lines(const FeatureFlagsData& data) {
    std::vector<std::string> lines;
    for (const auto& [key, value] : data) {
        lines.push_back(std::string(base::WireEnumName(key)) + "=" + (value.IsEnabled ? "true" : "false") + "/" + value.TestID);
    }
    return lines;
}

TEST(FeatureFlagValuesTest, TheServerRecordsTextsAndFlags) {
    struct Case {
        const char* what;
        base::WireText clubs;
        std::optional<bool> pitPass;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"TRUE in capitals", std::string("TRUE"), std::nullopt, {"ClubsEnabled=true/"}},
        {"blanks around false", std::string("  False\t"), std::nullopt, {"ClubsEnabled=false/"}},
        {"an object with a test", std::string(R"({"IsEnabled":true,"TestID":"clubs-b"})"), std::nullopt, {"ClubsEnabled=true/clubs-b"}},
        {"an object without members", std::string("{}"), std::nullopt, {"ClubsEnabled=false/"}},
        {"mistyped members", std::string(R"({"IsEnabled":"yes","TestID":7})"), std::nullopt, {"ClubsEnabled=false/"}},
        {"text that is neither", std::string("enabled"), true, {"PitPassEnabled=true/"}},
        {"a JSON list", std::string("[true]"), false, {"PitPassEnabled=false/"}},
        {"empty text and no flag", std::string(""), std::nullopt, {}},
        {"absent text", std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        RemoteConfigDTO record;
        record.ClubsEnabled = c.clubs;
        record.PitPassEnabled = c.pitPass;
        EXPECT_EQ(Lines(FeatureFlagsFromServerRecord(record, k_allKeys)), c.expected) << c.what;
    }
    // Only the keys asked for are read; a key with no field in the record gives nothing.
    RemoteConfigDTO record;
    record.ClubsEnabled = "true";
    record.ClubTournamentsEnabled = "false";
    record.AccountDeletionEnabled = true;
    record.CollectionMilestonesEnabled = false;
    EXPECT_EQ(Lines(FeatureFlagsFromServerRecord(record, {Key::ClubTournamentsEnabled, Key::AccountDeletionEnabled,
                                                          Key::CollectionMilestonesEnabled, Key::WebStoreEnabled})),
              (std::vector<std::string>{"ClubTournamentsEnabled=false/", "CollectionMilestonesEnabled=false/",
                                        "AccountDeletionEnabled=true/"}));
}

TEST(FeatureFlagValuesTest, TheVendorsObjectByExactMemberName) {
    const nlohmann::json config = {
        {"ClubsEnabled", true},
        {"PitPassEnabled", {{"IsEnabled", true}, {"TestID", "pp-2"}}},
        {"WebStoreEnabled", 1},                // a number: left out
        {"AccountDeletionEnabled", "true"},    // text: left out
        {"clubtournamentsenabled", false},     // another case: not the key
        {"CollectionMilestonesEnabled", nullptr},
    };
    EXPECT_EQ(Lines(FeatureFlagsFromRemoteConfig(config, k_allKeys)),
              (std::vector<std::string>{"PitPassEnabled=true/pp-2", "ClubsEnabled=true/"}));
    EXPECT_TRUE(FeatureFlagsFromRemoteConfig(nlohmann::json::array({true}), k_allKeys).empty());
    EXPECT_TRUE(FeatureFlagsFromRemoteConfig(config, {Key::SpinnersEnabled}).empty());
}

TEST(FeatureFlagValuesTest, TheSdkListByIdWithItsIsEnabledProperty) {
    std::vector<std::string> errors;
    const auto log = [&errors](const std::string& line) { errors.push_back(line); };
    const std::vector<SdkFeatureFlag> flags = {
        {"ClubsEnabled", true, {{"isEnabled", false}}},                          // enabled flag, property false: false
        {"24", true, {{"isEnabled", true}, {"testID", "web-a"}}},                  // by number
        {"PitPassEnabled", false, {{"isEnabled", true}}},                        // the flag itself is off
        {"NotAFlag", true, {{"isEnabled", true}}},                               // no such key: skipped
        {"999", true, {{"isEnabled", true}}},                                    // no such number: skipped
        {"SpinnersEnabled", true, {{"isEnabled", true}}},                        // not asked for: skipped
        {"AccountDeletionEnabled", true, nlohmann::json::object()},              // no property: logged, skipped
        {"CollectionMilestonesEnabled", true, {{"isEnabled", "true"}}},          // not a boolean: logged, skipped
        {"ClubTournamentsEnabled", true, {{"isEnabled", true}}},
        {"ClubTournamentsEnabled", true, {{"isEnabled", false}, {"testID", "t2"}}},  // a later one replaces
    };
    EXPECT_EQ(Lines(FeatureFlagsFromSdkList(flags, k_allKeys, log)),
              (std::vector<std::string>{"PitPassEnabled=false/", "ClubsEnabled=false/", "ClubTournamentsEnabled=false/t2",
                                        "WebStoreEnabled=true/web-a"}));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Failed to find property isEnabled among feature flag key AccountDeletionEnabled properties. Ignoring.",
                          "Failed to find property isEnabled among feature flag key CollectionMilestonesEnabled properties. Ignoring."}));
}

}  // namespace
}  // namespace pitlune
