// The progression, crate and season-score events: reward descriptions, the pit pass's view
// limit, sprint rivals, objectives, the crate counts and numbered items, the once-only free
// crate, race-weekend crates and the card fan-out on the game clock.
#include "analytics/tests/FeatureFixture.h"

#include "wire/core/messages/AnalyticsLabels.h"

namespace Quarn::Analytics {
namespace {

using namespace test;
using RewardType = pitlune::RewardData::Type;
using ProgressionCrateEventsTest = FeatureFixture;

// Shortens the tables below: currencies and power-ups need no id, and the amount is 1 unless a
// test cares about it.
pitlune::RewardData Reward(RewardType type, std::string id = {}, int64_t amount = 1) { return pitlune::RewardData(type, std::move(id), amount); }

TEST_F(ProgressionCrateEventsTest, ARewardIsDescribedByItsTypeAndItem) {
    // These maps are the content the collector looks ids up in. A driver is described by the short
    // code "MON" and the rarity, not by the full name; a car part has no code and uses its name.
    cards["d-1"] = CardFacts{AnalyticsCardType::Driver, "Max O'Neil", "Epic", "MON"};
    cards["c-1"] = CardFacts{AnalyticsCardType::CarPart, "Wing", "Rare", ""};
    boostNames["b-1"] = "Nitro";
    // The two numbers are the series and the lowest series, and the flag marks an asset bundle. A
    // plain crate shows only the first number, "Series 3"; a bundle shows the range from the
    // lowest, "Series 2 - 5".
    crates["cr-1"] = CrateFacts{"Gold", "Gold", "cr-1", 3, 1, false};
    crates["cr-2"] = CrateFacts{"Gold", "Gold", "cr-2", 5, 2, true};
    liveries["l-1"] = "Midnight";
    struct Case {
        pitlune::RewardData reward;
        // Empty when the reward has no description, which is not always an error.
        std::optional<std::string> text;
    };
    // Three rows have no text, for different reasons: "gone" is a driver absent from the cards,
    // Medal is a type without a description, and the dummy stands for no reward.
    const Case cases[] = {
        {Reward(RewardType::SoftCurrency), "Coins"},
        {Reward(RewardType::HardCurrency), "Cash"},
        {Reward(RewardType::LegacyPoints), "LegacyPoints"},
        {Reward(RewardType::Boost, "b-1"), "Boost_Nitro"},
        {Reward(RewardType::Driver, "d-1"), "Driver_MON_Epic"},
        {Reward(RewardType::CarPart, "c-1"), "Component_Wing_Rare"},
        {Reward(RewardType::Crate, "cr-1"), "Series 3 Gold Crate"},
        {Reward(RewardType::Crate, "cr-2"), "Series 2 - 5 Gold Asset Bundle"},
        {Reward(RewardType::Livery, "l-1"), "Midnight"},
        {Reward(RewardType::DoubleTrophiesPowerUp), "PowerUpTrophies"},
        {Reward(RewardType::CrateTimeReductionPowerUp), "PowerUpTimeCrateReduction"},
        {Reward(RewardType::Driver, "gone"), std::nullopt},
        {Reward(RewardType::Medal), std::nullopt},
        {*pitlune::RewardData::kDummyRewardData(), std::nullopt},  // no reward: no info, and no error
    };
    for (const Case& c : cases) EXPECT_EQ(collector->BuildRewardInfo(c.reward), c.text) << static_cast<int>(c.reward.RewardType);
    // Only Medal may log this message. The count is taken before the next call, which describes a
    // Medal again.
    EXPECT_EQ(LinesWith("Trying to get reward info for unsupported reward type!").size(), 1u);

    collector->CollectionMilestoneClaimed(2, Reward(RewardType::Medal, "", 1));
    // A reward without a description does not stop the event: Reward goes as null and RewardType
    // still names the type.
    EXPECT_TRUE(Only("Collection.Milestone.Claimed")["Reward"].is_null());
    EXPECT_EQ(Only("Collection.Milestone.Claimed")["RewardType"], "Medal");
}

TEST_F(ProgressionCrateEventsTest, PitPassMilestonesReportTheirTrackAndACurrencyPrizeFirst) {
    // Claiming a currency prize sends Currency.Gained before the claim itself. Reaching a
    // milestone, as in the next call, sends one event even with a currency reward, since nothing
    // has been claimed yet.
    collector->MilestoneRewardClaimed(4, true, 2, true, 120, Reward(RewardType::HardCurrency, "", 50), false);
    collector->MilestoneReached(5, "Free", 2, false, 140, Reward(RewardType::SoftCurrency, "", 900), true);
    EXPECT_EQ(EventNames(), (Strings{"Currency.Gained", "PitPass.MilestoneReward.Claimed", "PitPass.Milestone.Reached"}));
    const EventParameters gained = Only("Currency.Gained");
    EXPECT_EQ(gained["CurrencyType"], "Cash");
    EXPECT_EQ(gained["RewardType"], "Milestone Premium");
    // The source is built from the milestone's number, here 4.
    EXPECT_EQ(gained["RewardSource"], "Milestone 4");
    const EventParameters claimed = Only("PitPass.MilestoneReward.Claimed");
    EXPECT_EQ(OwnKeys(claimed), (Strings{"MilestoneNumber", "Track", "Exhibition", "RewardType", "Reward", "PremiumBought", "Amount",
                                         "TrophyCost", "Skipped"}));
    EXPECT_EQ(claimed["Track"], "Premium");
    EXPECT_EQ(claimed["Reward"], "Cash");
    EXPECT_EQ(Only("PitPass.Milestone.Reached")["Skipped"], true);
}

TEST_F(ProgressionCrateEventsTest, ThePitPassScreenIsReportedForItsFirstThreeOpeningsOnly) {
    // The limit stops the events but not the counting: five openings give three events and a
    // stored count of 5.
    for (int i = 0; i < 5; ++i) collector->PitPassScreenViewed();
    EXPECT_EQ(Named("PitPass.Viewed").size(), 3u);
    // A second collector stands for a restart. It reads 5 from the shared stats store, not the
    // default 0 passed here, so the limit holds across sessions.
    GameAnalyticsCollector restarted(CollectorSettings{});
    EXPECT_EQ(restarted.GetIntStat("PitPassScreenViews", 0), 5);
}

TEST_F(ProgressionCrateEventsTest, ASprintBucketEndListsUpToFourRivalsByPoints) {
    // The player's id, points and place. The id is what keeps the player out of the rivals in the
    // list.
    const SprintPrizeFacts prize{"p-self", 420, 2};
    const std::vector<SprintParticipantFacts> two{{"p-self", 420}, {"p-r1", 500}};
    collector->SprintEventBucketEnd(&two, prize);
    const EventParameters& end = Events().back().second;
    EXPECT_EQ(OwnKeys(end).front(), "SprintMarker");
    EXPECT_EQ(end["PlayerFinalRacePoints"].get<int64_t>(), 420);
    EXPECT_EQ(end["Rival1FinalRacePoints"].get<int64_t>(), 500);
    // The list is sorted by points first: 500 beats the player's 420, so the rival is in place 1
    // although listed second.
    EXPECT_EQ(end["Rival1FinalPosition"], 1);
    // Missing rivals keep their keys and get -1, which no real place can be.
    for (const char* rival : {"Rival2", "Rival3", "Rival4"}) {
        EXPECT_EQ(end[std::string(rival) + "FinalRacePoints"], -1) << rival;
        EXPECT_EQ(end[std::string(rival) + "FinalPosition"], -1) << rival;
    }
    // Equal points keep the list's order; the player's place still counts in the positions.
    const std::vector<SprintParticipantFacts> six{{"p-a", 100}, {"p-self", 300}, {"p-b", 100}, {"p-c", 200}, {"p-d", 50}, {"p-e", 20}};
    collector->SprintEventBucketEnd(&six, prize);
    const EventParameters& ordered = Events().back().second;
    // Sorted, the six are p-self 300, p-c 200, p-a 100, p-b 100, p-d 50 and p-e 20. The player
    // takes place 1, so the rivals start at 2, and p-e is left out as the fifth rival.
    const std::pair<int64_t, int32_t> expected[] = {{200, 2}, {100, 3}, {100, 4}, {50, 5}};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(ordered["Rival" + std::to_string(n) + "FinalRacePoints"].get<int64_t>(), expected[n - 1].first) << n;
        EXPECT_EQ(ordered["Rival" + std::to_string(n) + "FinalPosition"], expected[n - 1].second) << n;
    }
    // A null list is allowed and reads as a bucket without rivals.
    collector->SprintEventBucketEnd(nullptr, prize);
    EXPECT_EQ(Events().back().second["Rival1FinalPosition"], -1);
}

TEST_F(ProgressionCrateEventsTest, ObjectiveEventsCarryTheCampaignAndTheirClaimMethod) {
    const ObjectiveFacts objective{"6F9619FF-8B86-D011-B42D-00C04FC964FF", "Daily", "obj_title", "obj_desc", 40, 5, 3, 1};
    collector->LogObjectiveCompleted(objective, "ad_watched");
    collector->LogObjectivesCurrencyClaimed(objective, "progress_completed");
    collector->LogObjectivesPointsToCoins(base::Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"), 30, 300);
    const EventParameters completed = Only("Objectives.Completed");
    EXPECT_EQ(OwnKeys(completed), (Strings{"ObjectivesEventID", "ObjectiveID", "ObjectiveType", "ObjectiveTitle", "ObjectiveDescription",
                                           "Amount", "Trophies", "Target", "ClaimMethod"}));
    EXPECT_EQ(completed["ClaimMethod"], "ad_watched");
    // This event passes the id on as the text it was given, in upper case. The claim event below
    // writes it as a GUID, in lower case, so the same objective appears in two spellings.
    EXPECT_EQ(completed["ObjectiveID"], "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(Only("Objectives.CurrencyClaimed")["ObjectiveID"], "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_EQ(OwnKeys(Only("Objectives.PointsConverted")),
              (Strings{"ObjectivesEventID", "ObjectivesCurrencyAmount", "ClaimedSoftCurrencyAmount"}));

    // An id that is no GUID cannot go out as one: that event alone is dropped.
    ObjectiveFacts unreadable = objective;
    unreadable.id = "not-a-guid";
    collector->LogObjectivesNarrativePopupOpened(unreadable);
    // Sent after the dropped event to show that the failure does not hold back later ones.
    collector->LogObjectivesStoreButton();
    EXPECT_TRUE(Named("Objectives.NarrativePopup").empty());
    EXPECT_EQ(Named("Objectives.StoreButton").size(), 1u);
    EXPECT_EQ(collector->DroppedEvents(), 1);
}

TEST_F(ProgressionCrateEventsTest, ClubTournamentKeysComeBeforeTheStandardPayload) {
    ClubTournamentFacts tournament;
    tournament.name = "Winter Cup";
    tournament.start = base::DateTime(2026, 12, 1, 0, 0, 0, base::DateTimeKind::Utc);
    tournament.minClubReputation = 100;
    collector->ClubTournamentRaceComplete(tournament, 35);
    const Strings keys = Keys(Only("ClubTournament.RaceComplete"));
    EXPECT_EQ(keys.front(), "ClubTournamentName");
    // Index 9 is the first key after the tournament's own, so nine of those come first. Adding a
    // tournament key moves this index.
    EXPECT_EQ(keys[9], "NumSessions");
    // The markers and the event's own values close the list, in this order.
    EXPECT_EQ(Strings(keys.end() - 5, keys.end()),
              (Strings{"RaceMarker", "ClubMarker", "EarnedReputationPoints", "MinReputationClubPoint", "MinReputationPlayerPoint"}));
}

TEST_F(ProgressionCrateEventsTest, PowerUpAndCreatorCodeEventsKeepTheirTypes) {
    // The missing source goes out as the text "N/A", not as null, while the durations stay
    // numbers.
    collector->LogPowerUpGet("PowerUpCoins", 30.5, true, 45.5, 15.0, std::nullopt, "Offer");
    const EventParameters get = Only("Client.PowerUp.Get");
    EXPECT_EQ(get["PowerUpDuration"].get<double>(), 30.5);
    EXPECT_EQ(get["Source"], "N/A");
    EXPECT_EQ(get["SourceInfo"], "Offer");
    collector->CreatorSupportCodeEntered("FAST", false);
    // The flag is sent as text with a capital letter, not as a JSON boolean.
    EXPECT_EQ(Only("CreatorSupport.CodeEntered")["ValidCreatorCode"], "False");
}

TEST_F(ProgressionCrateEventsTest, AnAvailableFreeCrateIsReportedOnceAcrossRefreshesAndARestart) {
    // Ten refreshes with the crate ready count as one readiness and give one event.
    for (int i = 0; i < 10; ++i) collector->CheckFreeCrateGet(true);
    ASSERT_EQ(Named("Crate.Get").size(), 1u);
    EXPECT_EQ(OwnKeys(Only("Crate.Get")), (Strings{"CrateType", "GUID", "Series", "MinSeries", "AssetBundle"}));
    {
        // A new process over the same stats store still knows it was reported.
        GameAnalyticsCollector restarted(CollectorSettings{});
        // The mark is kept as a stat with the value 1; the 0 passed here would come back if it had
        // not been stored.
        EXPECT_EQ(restarted.GetIntStat("ReportedFreeCrateGet", 0), 1);
    }
    collector->CheckFreeCrateGet(true);
    // A race crate that is not ready sends nothing, so the count below stays at 1.
    collector->CheckRaceCrateGet(false);
    EXPECT_EQ(Named("Crate.Get").size(), 1u);
    collector->CheckFreeCrateGet(false);  // claimed
    // The false before this ended the readiness and cleared the mark, so a ready crate is reported
    // again. The race crate has a mark of its own and adds the third event.
    collector->CheckFreeCrateGet(true);
    collector->CheckRaceCrateGet(true);
    const auto gets = Named("Crate.Get");
    ASSERT_EQ(gets.size(), 3u);
    EXPECT_EQ(gets[2]["GUID"], "race-crate");
}

// The store and home ask at every refresh: a crate the content lacks is warned about once while
// it stays ready, reported as soon as it is known, and warned about again in a later readiness.
TEST_F(ProgressionCrateEventsTest, AReadyFreeCrateMissingFromTheContentIsWarnedOnceAndReportedOnceKnown) {
    const std::string warning = "no crate of the player's series to report";
    // The crate is ready but the content does not know it, so there is nothing to fill the event
    // with.
    freeCrate.reset();
    for (int i = 0; i < 5; ++i) collector->CheckFreeCrateGet(true);
    EXPECT_TRUE(Named("Crate.Get").empty());
    EXPECT_EQ(LinesWith(warning).size(), 1u);
    // The mark must stay at 0 while the crate is missing; setting it here would suppress the
    // report once the crate is known.
    EXPECT_EQ(collector->GetIntStat("ReportedFreeCrateGet", 0), 0);
    // The content now has the crate, and the next check reports it without needing a new
    // readiness. The check after that adds nothing.
    freeCrate = FreeCrate();
    collector->CheckFreeCrateGet(true);
    collector->CheckFreeCrateGet(true);
    EXPECT_EQ(Named("Crate.Get").size(), 1u);
    collector->CheckFreeCrateGet(false);  // claimed
    // The claim just before ended the readiness, which also allows the warning to come again. The
    // next two checks together add one line, making two.
    freeCrate.reset();
    collector->CheckFreeCrateGet(true);
    collector->CheckFreeCrateGet(true);
    EXPECT_EQ(LinesWith(warning).size(), 2u);
    // The second readiness never had a known crate, so the one event is still the earlier one.
    EXPECT_EQ(Named("Crate.Get").size(), 1u);
}

TEST_F(ProgressionCrateEventsTest, AnOpenedCrateCountsItsCardsAndNumbersItsItemsFromOne) {
    cards["r-1"] = CardFacts{AnalyticsCardType::Driver, "A", "Rare", "AAA"};
    cards["r-2"] = CardFacts{AnalyticsCardType::CarPart, "B", "Rare", ""};
    const CrateFacts crate{"Silver", "Silver", "cr-9", 4, 2, false};
    // Six rewards of different kinds. The two Rare cards are counted by rarity, the currency and
    // the boost become numbered items, and the livery gets no item number. The driver "unknown" is
    // not in the cards, so its 5 adds to none of the counts.
    collector->CrateClaimed(crate,
                            {Reward(RewardType::SoftCurrency, "", 100), Reward(RewardType::Boost, "b-1", 2), Reward(RewardType::Driver, "r-1", 1),
                             Reward(RewardType::CarPart, "r-2", 1), Reward(RewardType::Driver, "unknown", 5), Reward(RewardType::Livery, "l", 1)},
                            "Spinner", "Spinner", false, "");
    const EventParameters claimed = Only("Crate.Claimed");
    EXPECT_EQ(OwnKeys(claimed), (Strings{"CrateType", "Series", "MinSeries", "CrateSource", "CrateSourceInfo", "NumberCommons", "NumberRare",
                                         "NumberEpics", "NumberLegendaries", "AssetBundle", "GUID", "Item1Name", "Item1Amount", "Item2Name",
                                         "Item2Amount", "FrameRate", "FrameRateAverage", "FrameRateMin", "FrameRateMax"}));
    EXPECT_EQ(claimed["Item1Name"], "SoftCurrency");
    EXPECT_EQ(claimed["Item1Amount"].get<int64_t>(), 100);
    // An item is named by its reward type, not by the boost's own name or id.
    EXPECT_EQ(claimed["Item2Name"], "Boost");
    EXPECT_EQ(claimed["NumberRare"].get<int64_t>(), 2);

    collector->CrateClaimed(crate, {Reward(RewardType::Boost, "b-1", 3)}, "Spinner", "Spinner", false, "");
    // The numbering starts from one again for each crate and does not go on from the crate before.
    EXPECT_EQ(Events().back().second["Item1Name"], "Boost");
    EXPECT_FALSE(Events().back().second.contains("Item2Name"));
}

TEST_F(ProgressionCrateEventsTest, ARaceWeekendSlotCrateReportsItsRaceSourceWhileItsCardsKeepTheOpeners) {
    cards["d-1"] = CardFacts{AnalyticsCardType::Driver, "A", "Epic", "AAA"};
    // The index counts from zero, so this is the second slot: the event calls it Slot2 and gives
    // its position as "2". The rarity there joins the crate's rarity and its series, "Gold_3".
    slots[1] = CrateSlotFacts{"Gold", 3, "Unlocked"};
    CrateRecordFacts record;
    record.slotIndex = 1;
    record.inUnlockQueue = true;
    record.queuedStart = now;
    // The 0.7 is there to show the rounding: 90.7 seconds left count as 90, so TimeOpening is 3600
    // - 90 = 3510.
    record.expiry = now + base::TimeSpan::FromSeconds(90.7);
    record.timeOpeningFull = 3600;
    record.savedOpenTime = 120;
    // This flag on the record, and not an argument of the call, is what turns the source into
    // "GPRace".
    record.raceWeekendCrate = true;
    record.raceWeekendDivision = "Gold";
    crateRecords["rec-1"] = record;
    const CrateFacts crate{"Gold", "Gold", "cr-1", 3, 3, false};
    // The record's id links the crate to the slot and times set above. "LeagueResults" is the
    // opener's source, which Crate.Claimed replaces and the card events keep.
    collector->CrateClaimed(crate, {Reward(RewardType::Driver, "d-1", 2)}, "LeagueResults", "LeagueResults", true, "rec-1");

    const EventParameters claimed = Only("Crate.Claimed");
    EXPECT_EQ(claimed["CrateSource"], "GPRace");
    EXPECT_EQ(claimed["CrateSourceInfo"], pitlune::AnalyticsSourceInfo::GPRaceCrate("Gold", "Gold"));
    EXPECT_EQ(claimed["TimeOpening"], 3600 - 90);
    EXPECT_EQ(claimed["PowerUpOpenTimeSaved"], 120);
    EXPECT_EQ(claimed["Slot1Status"], "Empty");
    // An empty slot has a status but no rarity key at all, not even a null one.
    EXPECT_FALSE(claimed.contains("Slot1Rarity"));
    EXPECT_EQ(claimed["Slot2Rarity"], "Gold_3");
    EXPECT_EQ(claimed["CrateSlotPosition"], "2");
    EXPECT_EQ(OwnKeys(claimed)[3], "CrateSource");  // replaced in place
    EXPECT_EQ(unmarked, Strings{"rec-1"});

    // The card fan-out waits its half second, then keeps the opener's sources.
    EXPECT_TRUE(Named("Card.Get").empty());
    // The fixture holds delayed calls back as pairs of delay and call, so nothing is sent until
    // RunDelayed.
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_FLOAT_EQ(delayed[0].first, 0.5f);
    RunDelayed();
    const EventParameters card = Only("Card.Get");
    EXPECT_EQ(card["Source"], "Series3.GoldCrate");
    EXPECT_EQ(card["CrateSource"], "LeagueResults");
}

class CrateFanOutClockTest : public FeatureFixture {
protected:
    // Lets delayed calls go to the world's clock instead of the fixture's list. The base
    // constructor has already run by now, so the flag can only affect what reads it later.
    CrateFanOutClockTest() { delayCalls = false; }
};

TEST_F(CrateFanOutClockTest, TheCardFanOutRunsHalfASecondLaterOnTheGameClock) {
    boostKeys["b-1"] = "boost_nitro";
    const CrateFacts pack{"Gold", "Gold", "cr-1", 5, 2, true};
    // The boost gives two events, a card and a boost gain, in that order; the currency gives
    // neither.
    collector->FireCrateCardEvents(pack, {Reward(RewardType::Boost, "b-1", 2), Reward(RewardType::SoftCurrency, "", 50)}, "Webstore",
                                   "WebstoreCrate");
    // The delay is 0.5 s, so 12 frames must not be enough; the 6 that follow make 18 frames, or
    // 0.6 s.
    world.RunFrames(12);  // 0.4 s at 30 frames a second
    EXPECT_TRUE(Named("Card.Get").empty());
    world.RunFrames(6);
    EXPECT_EQ(EventNames(), (Strings{"Card.Get", "Boost.Gained"}));
    EXPECT_EQ(Only("Card.Get")["Source"], "Series2-5.GoldAssetBundle");
    EXPECT_EQ(Only("Boost.Gained")["Source"], "Crate");
    // The boost event has the fixed source "Crate" and keeps the opener's detail here, while the
    // card event names the crate itself as its source.
    EXPECT_EQ(Only("Boost.Gained")["SourceInfo"], "WebstoreCrate");
}

TEST_F(ProgressionCrateEventsTest, SeasonScoresAndErrorEventsFormatTheirValues) {
    // Each share becomes text with two decimals. The values test the rounding: 12.345 goes up to
    // "12.35", one third becomes "0.33" and 99.999 becomes "100.00". The milestone counts from
    // zero, so 2 is sent as 3.
    collector->LogSeasonScorePreview({12.345f, 100.0f, 0.0f, 5.5f, 1.0f / 3.0f, 99.999f, 50.0f}, 2);
    const EventParameters preview = Only("SeasonScore.Preview");
    EXPECT_EQ(preview["SeasonPercentage"], "12.35");
    EXPECT_EQ(preview["DriversPercentage"], "100.00");
    EXPECT_EQ(preview["ComponentUpgradePercentage"], "0.33");
    EXPECT_EQ(preview["WeeklyLeaguePercentage"], "100.00");
    EXPECT_EQ(preview["Milestone"], 3);

    // A cancelled request, 499, shows no event; the one event below is from 451, with the code as
    // text.
    collector->LogHttpErrorPopup(499, "cancelled");
    collector->LogHttpErrorPopup(451, "unavailable");
    EXPECT_EQ(OwnKeys(Only("Error.PopUp")), (Strings{"ErrorCode", "ErrorMessage"}));
    EXPECT_EQ(Only("Error.PopUp")["ErrorCode"], "451");

    // Zero crates is a valid count: the event still goes out, along with a log line naming the
    // number.
    collector->LogRaceRewardError(RaceResult::PlayerWon, 0);
    EXPECT_EQ(OwnKeys(Only("Rewards.Fail")), (Strings{"RaceMarker", "RaceResult", "NumberCrates"}));
    EXPECT_EQ(LinesWith("Race reward error crates: 0").size(), 1u);
    collector->LogFriendLeaderboard(8, 3);
    EXPECT_EQ(Only("FriendLeaderboard")["NumFriends"], "8");
}

}  // namespace
}  // namespace Quarn::Analytics
