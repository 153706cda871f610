/*
 * Pins down how a Save is written as JSON, read back and changed by its own methods. The layout
 * tests push an object through SaveManager::SerializeSave and ParseSave and compare exact text,
 * key positions and defaults. The later tests call Save's operations and watch their side effects
 * through callbacks handed to Save::SetServices. Those services are set on the class, not on one
 * object, so a test that installs callbacks puts an empty set back before it ends.
 */
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/persistence/tests/PersistenceTestSupport.h"
#include "base/JsonDocument.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using pitlune::testing::ReadText;
using pitlune::testing::WriteText;

// Returns the root's member names in document order. The names are copied into strings because the
// parsed document is gone once the function returns.
std::vector<std::string> TopLevelKeys(const std::string& json) {
    const auto document = base::JsonDocument::Parse(json, "save");
    std::vector<std::string> keys;
    for (base::JsonValue member : document.Root()) keys.emplace_back(member.Key());
    return keys;
}

// Gives values to fields of many different kinds, so that a round trip passes through JSON text,
// dates, guids, maps, optionals and enums. The expected strings in FilledSaveRoundTrips depend on
// these exact values.
Save FilledSave() {
    Save save;
    save.m_currentFTUEStep = "FTUE_END";
    save.m_quarnId = "6f1d2c3b-0000-4000-8000-00000000abcd";
    save.m_winStreak = -3;
    // A tick is 100 ns, so 1234500 ticks are 0.12345 s. The written date ends in .12345Z, without
    // trailing zeros.
    save.m_installDate = base::DateTime(2024, 5, 6, 7, 8, 9, base::DateTimeKind::Utc).AddTicks(1234500);
    save.m_easyRacesConfig = base::JsonText::FromTrustedText(R"({"Races":[1,2],"Name":"x"})");
    save.m_loadoutsByFeatureRace["fr-1"] = base::JsonText::FromTrustedText(R"({"slots":[]})");
    save.m_lastViewedStoreCards = {"card-a", "card-b"};
    save.m_cachedFeatureRelatedLoadingTipEnableStates = std::map<std::string, bool>{{"LoadingTip_Clubs", true}};
    save.m_raceWeekendData = {base::JsonText::FromTrustedText(R"({"RaceWeekendID":"rw-1"})")};
    save.m_emoteTrackers = {EmoteTracker(EmoteCode::MessageThanks)};
    save.m_emoteTrackers[0].Count = 4;
    // Parsed from upper-case digits on purpose: the guid is written in lower case, as the expected
    // keys show.
    const auto guid = base::Guid::Parse("0A0B0C0D-1111-2222-3333-444455556666");
    save.m_clearedMessages[guid] = base::DateTime(2024, 1, 2, base::DateTimeKind::Utc);
    // An entry without a date is still an entry: it is written as null under its key and not
    // dropped.
    save.m_viewedInboxMessagesDictionary[guid] = std::nullopt;
    save.m_seenClubInvites = {guid};
    save.m_sentChatMessageCounts[base::DateTime(2024, 1, 2, base::DateTimeKind::Utc)] = 12;
    save.m_lastSeenChatMessageId = guid;
    // The order here is not the numeric one. The list is written as [3,1], so sorting it would
    // break the expected text.
    save.m_tutorialsSeen = {TutorialKey::DrsTutorial, TutorialKey::AutomaticPitStopTutorial};
    save.m_webStoreLastFreeGiftClaimTime = base::DateTime(2025, 2, 3, 4, 5, 6, base::DateTimeKind::Local);
    save.m_RaceWeekendCrateMetas["crate-1"] = base::JsonText::FromTrustedText(R"({"Division":3})");
    save._deviceId = "vendor";
    return save;
}

TEST(Save, NewSaveLayoutKeyOrderAndDefaults) {
    const Save save;
    const std::string json = SaveManager::SerializeSave(save);
    const auto keys = TopLevelKeys(json);
    // 103 leading fields, then the four underscore fields, then four values computed by methods:
    // 111 keys. It is an assertion that stops the test because fixed positions are indexed next.
    ASSERT_EQ(keys.size(), 103u + 4u + 4u);
    EXPECT_EQ(keys.front(), "m_kdpFinishedFTUESent");
    EXPECT_EQ(keys[57], "m_emoteTrackers");
    EXPECT_EQ(keys[58], "m_googlePlayLoginAttempted");  // the three private fields are not written
    EXPECT_EQ(keys[102], "m_RaceWeekendCrateMetas");
    // The end of the object is compared as one string, which fixes the order of the last eight
    // keys as well as their values.
    const std::string tail =
        R"("_version":0,"_force":false,"_resolved":false,"_deviceId":"","IsSprintRaceInfoCached":false,)"
        R"("HasCachedDevadCode":false,"AreTermsAccepted":true,"AreClubsRulesAccepted":false})";
    EXPECT_EQ(json.substr(json.size() - tail.size()), tail);
    // Unset values do not all look alike: some JSON fields start as null, while m_remoteConfigSave
    // starts as an empty object. Dates carry a Z only when their kind is UTC, so the minimum and
    // maximum dates have none.
    for (const char* part : {R"("m_firstTimeSetup":true)", R"("m_installDate":"0001-01-01T00:00:00")",
                             R"("m_numLoadoutSlotsUnlocked":1)", R"("m_easyRacesConfig":null)",
                             R"("m_remoteConfigSave":{})", R"("m_cachedFeatureRelatedLoadingTipEnableStates":null)",
                             R"("m_seasonChangeReminderDate":"9999-12-31T23:59:59.9999999")",
                             R"("m_clubsRulesAcceptedForVersion":-1,"m_assetTradingEnabledForSeason":-1)",
                             R"("m_lastSeenChatMessageId":"00000000-0000-0000-0000-000000000000")",
                             R"("m_webStoreLastFreeGiftClaimTime":"1970-01-01T00:00:00Z")"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part;
    }
}

TEST(Save, FilledSaveRoundTrips) {
    const Save save = FilledSave();
    const std::string json = SaveManager::SerializeSave(save);
    for (const char* part : {R"("m_installDate":"2024-05-06T07:08:09.12345Z")",
                             R"("m_clearedMessages":{"0a0b0c0d-1111-2222-3333-444455556666":"2024-01-02T00:00:00Z"})",
                             R"("m_viewedInboxMessagesDictionary":{"0a0b0c0d-1111-2222-3333-444455556666":null})",
                             R"("m_sentChatMessageCounts":{"2024-01-02T00:00:00Z":12})",
                             R"("m_emoteTrackers":[{"EmoteCode":32,"Count":4}])", R"("m_tutorialsSeen":[3,1])",
                             R"("m_easyRacesConfig":{"Races":[1,2],"Name":"x"})"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part;
    }
    const auto back = SaveManager::ParseSave(json, "save");
    // Writing the parsed copy again compares everything that is written at once. The checks below
    // go back to the source object, since a value lost in the first write would be missing from
    // both texts.
    EXPECT_EQ(SaveManager::SerializeSave(*back), json);
    EXPECT_EQ(back->m_installDate, save.m_installDate);
    // The kind is checked by itself because a local time must not come back as UTC or unspecified.
    EXPECT_EQ(back->m_webStoreLastFreeGiftClaimTime.Kind(), base::DateTimeKind::Local);
    EXPECT_EQ(back->m_clearedMessages, save.m_clearedMessages);
    EXPECT_EQ(back->m_tutorialsSeen, save.m_tutorialsSeen);
    EXPECT_EQ(back->_deviceId, "vendor");
}

TEST(Save, ReadingKeepsDefaultsSkipsExtrasAndReadOnlyValues) {
    // Only two of these members may have an effect. The unknown one holds nested data, so the
    // reader has to skip a whole subtree and still find m_winStreak after it.
    const auto save = SaveManager::ParseSave(
        R"({"m_racesFinished":7,"unknown":{"deep":[1]},"AreClubsRulesAccepted":true,"HasCachedDevadCode":true,)"
        R"("m_winStreak":2})",
        "save");
    EXPECT_EQ(save->m_racesFinished, 7);
    EXPECT_EQ(save->m_winStreak, 2);
    EXPECT_EQ(save->m_numLoadoutSlotsUnlocked, 1);
    EXPECT_EQ(save->m_clubsRulesAcceptedForVersion, -1);
    // Both values were true in the input, yet they are computed from other state, so reading must
    // not take them over.
    EXPECT_FALSE(save->AreClubsRulesAccepted());
    EXPECT_FALSE(save->HasCachedDevadCode());
    EXPECT_EQ(save->m_seasonChangeReminderDate, base::DateTime::MaxValue);
}

TEST(Save, Operations) {
    Save save;
    EXPECT_EQ(save.GetMostUsedEmote(), "No Emote Used");
    save.AddEmoteToTracker(EmoteCode::EmojiCry);
    save.AddEmoteToTracker(EmoteCode::MessageGoGoGo);
    EXPECT_EQ(save.GetMostUsedEmote(), "EmojiCry");  // a tie: the first added
    save.AddEmoteToTracker(EmoteCode::MessageGoGoGo);
    EXPECT_EQ(save.GetMostUsedEmote(), "MessageGoGoGo");
    // 77 has no name in the enum, so the result is its number as text. Its count of 9 beats the 2
    // of MessageGoGoGo.
    save.m_emoteTrackers.push_back(EmoteTracker(static_cast<EmoteCode>(77)));
    save.m_emoteTrackers.back().Count = 9;
    EXPECT_EQ(save.GetMostUsedEmote(), "77");

    for (const auto& [version, expected] : std::vector<std::pair<std::string, std::string>>{
             {"2", "2"}, {"2.5", "2.5"}, {"2.5.1.7", "2.5"}, {"1.2.3", "1.2"}, {"", ""}}) {
        EXPECT_EQ(Save::GetMajorAndMinorOnlyAppVersion(version), expected) << version;
    }

    save.m_quarnId = "not a guid";
    EXPECT_THROW(save.GetQuarnIdGuid(), base::FormatException);

    int saves = 0;
    Save::Services counting;
    counting.save = [&] { ++saves; };
    Save::SetServices(counting);
    // Marking the same id twice leaves one entry but still saves each time; with the removal below
    // that makes three saves.
    save.SetWhatsNewPopupAsSeen("wn-1", true);
    save.SetWhatsNewPopupAsSeen("wn-1", true);
    EXPECT_EQ(save.m_whatsNewPopupSeenIds.size(), 1u);
    EXPECT_TRUE(save.HasSeenWhatsNewPopup("wn-1"));
    save.SetWhatsNewPopupAsSeen("wn-1", false);
    EXPECT_FALSE(save.HasSeenWhatsNewPopup("wn-1"));
    EXPECT_EQ(saves, 3);

    // Four records: an empty id, a usable id, a null record and one without the id member.
    // PostLoad keeps only the second.
    save.m_raceWeekendData = {base::JsonText::FromTrustedText(R"({"RaceWeekendID":""})"),
                              base::JsonText::FromTrustedText(R"({"RaceWeekendID":"rw"})"), base::JsonText(),
                              base::JsonText::FromTrustedText(R"({"Other":1})")};
    save.m_raceWeekendRewards = {base::JsonText::FromTrustedText(R"({"x":1})"), base::JsonText()};
    std::vector<bool> logEntries;
    Save::Services logging = counting;
    logging.setLogEntriesEnabled = [&](bool enabled) { logEntries.push_back(enabled); };
    Save::SetServices(logging);
    // Each PostLoad reports the flag once. Only a JSON true switches it on: the string "yes" and a
    // missing member both report false.
    save.m_remoteConfigSave = base::JsonText::FromTrustedText(R"({"NameChangeFee":40,"LogEntriesEnabled":true})");
    save.PostLoad();
    EXPECT_EQ(logEntries, std::vector<bool>{true});
    save.m_remoteConfigSave = base::JsonText::FromTrustedText(R"({"LogEntriesEnabled":"yes"})");
    save.PostLoad();
    save.m_remoteConfigSave = base::JsonText::FromTrustedText("{}");
    save.PostLoad();
    EXPECT_EQ(logEntries, (std::vector<bool>{true, false, false}));
    Save::SetServices(counting);
    ASSERT_EQ(save.m_raceWeekendData.size(), 1u);
    EXPECT_EQ(save.m_raceWeekendData[0].Text(), R"({"RaceWeekendID":"rw"})");
    EXPECT_EQ(save.m_raceWeekendRewards.size(), 2u);  // results stay
    save.ClearNullRaceWeekendRewards();
    EXPECT_EQ(save.m_raceWeekendRewards.size(), 1u);

    // Race-weekend results by id, on records kept as JSON.
    using base::JsonText;
    save.m_raceWeekendData.clear();
    save.m_raceWeekendRewards.clear();
    save.AddNewRaceWeekendResultsToCache(JsonText::FromTrustedText(R"({"RaceWeekendID":"a"})"),
                                         JsonText::FromTrustedText(R"({"RaceWeekendID":"a","LeaderboardRequestFails":false,"Success":true})"));
    save.AddNewRaceWeekendResultsToCache(JsonText::FromTrustedText(R"({"RaceWeekendID":"b"})"),
                                         JsonText::FromTrustedText(R"({"RaceWeekendID":"b"})"));
    // Record a already has the flag, which is changed in place so the members keep their order.
    // Record b lacks it and gets it appended at the end.
    save.MarkRaceWeekendResultsAsFailingLeaderboard("a");
    save.MarkRaceWeekendResultsAsFailingLeaderboard("b");
    EXPECT_EQ(save.m_raceWeekendRewards[0].Text(), R"({"RaceWeekendID":"a","LeaderboardRequestFails":true,"Success":true})");
    EXPECT_EQ(save.m_raceWeekendRewards[1].Text(), R"({"RaceWeekendID":"b","LeaderboardRequestFails":true})");
    // Despite its name this changes the save: the entries for a leave both lists, and those for b
    // stay.
    save.HasSeenRaceWeekendResults("a");
    ASSERT_EQ(save.m_raceWeekendData.size(), 1u);
    EXPECT_EQ(save.m_raceWeekendRewards.size(), 1u);
    EXPECT_EQ(save.m_raceWeekendData[0].Text(), R"({"RaceWeekendID":"b"})");
    // Six more than before, which matches one save for each call of ClearNullRaceWeekendRewards,
    // the two adds, the two marks and HasSeenRaceWeekendResults.
    EXPECT_EQ(saves, 9);

    EXPECT_EQ(save.GetTotalNewCards(), 0);
    Save::Services badges;
    badges.badgeCountByGroup = [](std::string_view group) { return group == "DRIVERS" ? 3 : 1; };
    Save::SetServices(badges);
    EXPECT_EQ(save.GetTotalNewCards(), 9);
    // The installed callbacks refer to locals of this test, so they must not stay set after it
    // returns.
    Save::SetServices({});
}

TEST(Save, ProfilesFromTheServer) {
    kiln::testing::TestWorld world;
    int saves = 0, clears = 0, announced = 0;
    std::string logUser;
    Save::Services services;
    services.clearData = [&] { ++clears; };
    services.setLogUserId = [&](std::string_view id) { logUser = id; };
    services.newSeriesReached = [&] { ++announced; };
    services.save = [&] { ++saves; };
    Save::SetServices(services);
    Save save;
    // The save has no account id yet. The first profile therefore sets the last seen series
    // straight to 3, and going from 2 to 3 announces nothing.
    save.m_lastUnlockedSeries = 2;
    save.UpdateProfileFromServer("player-1", 3);
    EXPECT_EQ(save.GetCurrentSeries(), 3);
    EXPECT_EQ(save.GetLastSeenHighestSeries(), 3);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(logUser, "player-1");
    EXPECT_EQ(save.GetQuarnId(), "player-1");

    // For a known account a higher series is announced once, and the last seen value stays at 3
    // until SetSeenNewSeries moves it to 4.
    save.UpdateProfileFromServer("player-1", 4);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(save.GetLastSeenHighestSeries(), 3);
    save.SetSeenNewSeries();
    EXPECT_EQ(save.GetLastSeenHighestSeries(), 4);

    // An empty id keeps the account; the series still applies.
    save.UpdateProfileFromServer("", 5);
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(save.GetQuarnId(), "player-1");
    EXPECT_EQ(save.GetCurrentSeries(), 5);
    // The empty id is the only thing so far that logged a warning in this world.
    EXPECT_EQ(world.CountMessages(kiln::LogType::Warning), 1u);

    // Another account: the data is cleared and nothing of the profile applied.
    save.UpdateProfileFromServer("player-2", 9);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(save.GetQuarnId(), "player-1");
    EXPECT_EQ(save.GetCurrentSeries(), 5);
    Save::SetServices({});
}

}  // namespace
}  // namespace pitlune
