// The league, social, account, card, trade and race-weekend events against the recording
// providers: names, key order after the standard payload, typed values, and the cases the
// dashboards depend on (first unlocks, empty leaderboards, the follow-up race-weekend event).
#include "analytics/tests/FeatureFixture.h"

namespace Quarn::Analytics {
namespace {

using namespace test;
using LeagueCardEventsTest = FeatureFixture;

// A league that passes every condition for an update, so a test can spoil one field at a time.
LeagueFacts ReadyLeague() {
    LeagueFacts facts;
    facts.divisionReady = true;
    facts.registered = true;
    // Day and month differ, so a swapped date format would show: 5 March is expected as
    // 05/03/2024.
    facts.start = base::DateTime(2024, 3, 5, 0, 0, 0, base::DateTimeKind::Utc);
    facts.division = 3;
    facts.rank = 7;
    // This is 8589934592, more than 32 bits can hold, so the points must stay 64-bit all the way
    // into the payload.
    facts.points = int64_t{1} << 33;
    facts.racesThisLeague = 12;
    facts.bucketPlayers = 50;
    facts.bucketId = "b-9";
    facts.leagueId = "wl-2";
    return facts;
}

// A weekend still being played, with no leaderboard held. Tests copy it and change the one field
// they are about.
RaceWeekendFacts Weekend() {
    RaceWeekendFacts facts;
    facts.start = base::DateTime(2026, 12, 27, 9, 0, 0, base::DateTimeKind::Utc);
    facts.name = "Winter GP";
    facts.id = "rw-1";
    facts.round = "OpeningRound";
    facts.difficulty = "Difficulty2";
    facts.bucketId = "rb-4";
    facts.racesThisEvent = 6;
    facts.eventType = "GrandPrix";
    return facts;
}

TEST_F(LeagueCardEventsTest, ALeagueUpdateNeedsTheDivisionDataAndARegisteredPlayer) {
    struct Case {
        std::optional<LeagueFacts> league;
        bool sent;
    };
    LeagueFacts notReady = ReadyLeague();
    notReady.divisionReady = false;
    LeagueFacts notRegistered = ReadyLeague();
    notRegistered.registered = false;
    // Each refused row fails for one reason: no league at all, no division data, or no
    // registration. The last row meets all conditions.
    const Case cases[] = {{std::nullopt, false}, {notReady, false}, {notRegistered, false}, {ReadyLeague(), true}};
    for (const Case& c : cases) {
        league = c.league;
        // Events from earlier rows stay in the list, so each row checks growth instead of a total.
        const size_t before = Named("League.Updated").size();
        collector->LeagueDataUpdated();
        EXPECT_EQ(Named("League.Updated").size(), before + (c.sent ? 1 : 0));
    }
    // Works because just one of the four rows sends the event.
    const EventParameters updated = Only("League.Updated");
    EXPECT_EQ(OwnKeys(updated),
              (Strings{"LeagueStart", "Tier", "Rank", "Points", "RacesThisLeague", "BucketPlayers", "BucketID", "WeeklyLeagueID"}));
    EXPECT_EQ(updated["LeagueStart"], "05/03/2024");  // day first
    // The division counts from zero and the reported tier from one, so division 3 becomes tier 4.
    EXPECT_EQ(updated["Tier"], 4);
    EXPECT_EQ(updated["Points"].get<int64_t>(), int64_t{1} << 33);

    // A missing start drops the key altogether instead of sending an empty or default date.
    league->start.reset();
    collector->LeagueDataUpdated();
    EXPECT_FALSE(Named("League.Updated").back().contains("LeagueStart"));
}

TEST_F(LeagueCardEventsTest, AnEndedLeagueReportsTheDivisionItEndedInAndHowItEnded) {
    league = ReadyLeague();  // the division after the change: 3
    struct Case {
        int32_t change;
        int32_t tier;
        const char* endState;
    };
    // The league already holds the new division, so the change is taken back to find the old one:
    // 3 + 1 - change. A promotion gives tier 3, a demotion tier 5, no change tier 4.
    const Case cases[] = {{1, 3, "Promoted"}, {-1, 5, "Demoted"}, {0, 4, "No Change"}};
    for (const Case& c : cases) {
        // The prize's rank of 0 is reported as 1, as ranks count from zero here too. The two ids
        // describe the league that ended, while the league reader may already describe the next
        // one.
        collector->LeagueEnded(LeaguePrizeFacts{c.change, 0, 900, 48, "crate-7"}, "b-old", "wl-old");
        const EventParameters& ended = Events().back().second;
        EXPECT_EQ(ended["Tier"], c.tier) << c.change;
        EXPECT_EQ(ended["EndState"], c.endState) << c.change;
    }
    const EventParameters& ended = Events().back().second;
    // Unlike an update, an ended league has no LeagueStart, and its end state and crate follow the
    // shared keys.
    EXPECT_EQ(OwnKeys(ended), (Strings{"Tier", "Rank", "Points", "RacesThisLeague", "BucketPlayers", "BucketID", "WeeklyLeagueID",
                                       "EndState", "CrateID"}));
    EXPECT_EQ(ended["Rank"], 1);
    // Comes from the argument; the league reader would have given b-9.
    EXPECT_EQ(ended["BucketID"], "b-old");
    EXPECT_EQ(ended["CrateID"], "crate-7");
}

TEST_F(LeagueCardEventsTest, SocialAndAccountEventsCarryTheirKeysAfterTheStandardPayload) {
    struct Case {
        std::function<void()> call;
        const char* name;
        // The event's own keys in order; an empty list means that nothing follows the standard
        // payload.
        Strings keys;
    };
    const Case cases[] = {
        {[&] { collector->LogInToFacebook(); }, "LogIn.FaceBook", {}},
        {[&] { collector->LogInToGPGS(); }, "LogIn.GPGS", {}},
        {[&] { collector->SocialButtonPressed("Discord"); }, "Social.Button", {"Destination"}},
        {[&] { collector->SocialFeedOpened("news"); }, "Social.ViewFeed", {"SocialThread"}},
        {[&] { collector->SocialNotificationsOpened(3); }, "Social.ViewNotifications", {"NotificationCount"}},
        {[&] { collector->SocialInvitesSent("profile", 4); }, "Social.InviteComplete", {"InviteCount"}},
        {[&] { collector->InviteFriend("profile", "sent"); }, "InviteFriend", {"NumInvitesSent", "Context", "Result"}},
        {[&] { collector->AddedFriend(); }, "AddedFriend", {"NumberOfFriends"}},
        {[&] { collector->AccountRecovered("local-1", "social-2"); }, "Account.Recovered", {"LocalQuarnId", "RecoveredQuarnId"}},
        {[&] { collector->OnAccountDeleted("u-1"); }, "Account.Deleted", {"QuarnId"}},
    };
    for (const Case& c : cases) {
        c.call();
        // Stops the test on a wrong name, since the key checks below would then look at some other
        // event.
        ASSERT_EQ(Events().back().first, c.name);
        EXPECT_EQ(OwnKeys(Events().back().second), c.keys) << c.name;
        // OwnKeys leaves the standard keys out, so this one is looked up directly to show that the
        // standard payload is there.
        EXPECT_TRUE(Events().back().second.contains("NumSessions")) << c.name;
    }
    // The friend counters are the stats store's, raised and saved before each event.
    collector->InviteFriend("profile", "sent");
    // One invitation went out in the table and one just above. The four invites of
    // SocialInvitesSent do not count towards this number.
    EXPECT_EQ(Named("InviteFriend").back()["NumInvitesSent"], 2);
    // Read back from the collector, so the counter is kept as a stat and not just written into the
    // event.
    EXPECT_EQ(collector->GetIntStat("NumFriends", 0), 1);
}

// Five gets cover a first unlock, a repeat, a boost, an unknown id and a card of an unlisted type.
// Every one of them is sent, even where the card cannot be described.
TEST_F(LeagueCardEventsTest, ACardGetDescribesTheCardAndItsFirstUnlockOnce) {
    // The name has a space, an apostrophe and a hyphen, all of which the payload drops: MaxONeil2.
    cards["d-1"] = CardFacts{AnalyticsCardType::Driver, "Max O'Neil-2", "Epic", "MON"};
    // The second number equals the 3 cards about to be awarded, which makes this a first unlock.
    // The record thus has to include the award already when the event is raised.
    records["d-1"] = CardRecordFacts{1, 3};
    // Known by its boost name alone, with no card entry, so its type is Boost and its rarity None.
    boostNames["b-1"] = "Fast Start!";
    cards["x-1"] = CardFacts{AnalyticsCardType::Other, "Odd", "Rare", ""};

    collector->AwardCard("d-1", 3, "RewardedAds");
    // Now 6 against an award of 3: the player had cards before, so the same call no longer counts
    // as a first unlock.
    records["d-1"] = CardRecordFacts{1, 6};
    collector->AwardCard("d-1", 3, "RewardedAds");
    collector->AwardCard("b-1", 2, "None", "Offer", "offer-5");
    collector->AwardCard("missing", 1, "Webstore");
    collector->AwardCard("x-1", 1, "Webstore");

    const auto gets = Named("Card.Get");
    // Checked first and fatally, because the expected rows are matched to the gets by index.
    ASSERT_EQ(gets.size(), 5u);
    EXPECT_EQ(OwnKeys(gets[0]), (Strings{"CardID", "Card", "Number", "Source", "CrateSource", "CrateSourceInfo", "Rarity", "Type", "FirstUnlock"}));
    struct Expected {
        const char *card, *rarity, *type, *crateSource;
        bool firstUnlock;
    };
    const Expected expected[] = {{"MaxONeil2", "Epic", "Driver", "None", true},  {"MaxONeil2", "Epic", "Driver", "None", false},
                                 {"FastStart", "None", "Boost", "Offer", false}, {"None", "None", "None", "None", false},
                                 {"Odd", "Rare", "None", "None", false}};
    for (std::size_t i = 0; i < gets.size(); ++i) {
        EXPECT_EQ(gets[i]["Card"], expected[i].card) << i;
        EXPECT_EQ(gets[i]["Rarity"], expected[i].rarity) << i;
        EXPECT_EQ(gets[i]["Type"], expected[i].type) << i;
        EXPECT_EQ(gets[i]["CrateSource"], expected[i].crateSource) << i;
        EXPECT_EQ(gets[i]["FirstUnlock"], expected[i].firstUnlock) << i;
    }
    // The amount must be a JSON integer, not a string that merely looks like one.
    EXPECT_TRUE(gets[0]["Number"].is_number_integer());
    // One line only: the boost b-1 has no card entry either, but finding its boost name is enough.
    EXPECT_EQ(LinesWith("Unable to find a card with GUID: missing").size(), 1u);
    // Two gets end with the type None but just one logs this, so an unknown card and an unknown
    // type are reported separately.
    EXPECT_EQ(LinesWith("Unknown card type. Using None").size(), 1u);
}

TEST_F(LeagueCardEventsTest, AnUpgradeOfACardThePlayerDoesNotOwnIsSentWithoutItsLevel) {
    // The level is the first number of the record and is reported as it stands, 4. The second
    // upgrade's card c-2 has no record on purpose.
    records["c-1"] = CardRecordFacts{4, 1};
    collector->UpgradePurchased("Rear Wing+", "Rare", "CarPart", "c-1", 15, 2500, 0);
    collector->UpgradePurchased("Rear Wing+", "Rare", "CarPart", "c-2", 15, 2500, 0);
    const auto upgrades = Named("Upgrade.Purchased");
    ASSERT_EQ(upgrades.size(), 2u);
    EXPECT_EQ(OwnKeys(upgrades[0]), (Strings{"Card", "Type", "Rarity", "CollectionPointsAwarded", "SoftCurrencyAmount",
                                             "LegacyPointsAmount", "Level"}));
    EXPECT_EQ(upgrades[0]["Card"], "RearWing");
    EXPECT_EQ(upgrades[0]["Level"], 4);
    // The key is absent, not zero, so a missing record cannot be mistaken for a level. The event
    // itself is still sent.
    EXPECT_FALSE(upgrades[1].contains("Level"));
    EXPECT_EQ(LinesWith("GUID 'c-2', does not exist in the current save upgrade levels dictionary.").size(), 1u);
}

TEST_F(LeagueCardEventsTest, ATradeReportsTheReceivedCardThenTheTradeWithItsOfferedOptions) {
    // Only the received card is a boost with a localisation key, so the traded-in card must not
    // cause a Boost.Gained.
    cards["old"] = CardFacts{AnalyticsCardType::CarPart, "Old Wing", "Legendary", ""};
    cards["new"] = CardFacts{AnalyticsCardType::Boost, "Nitro", "Common", ""};
    boostKeys["new"] = "boost_nitro";
    // The short overload reports the card received, the long one the trade itself. The collector
    // does not reorder them, so the caller's order decides what the log shows.
    collector->TradeCard("new", 4, true);
    collector->TradeCard("old", 1, "new", 4, {{"Nitro"}, {"Shield"}}, "SoftCurrency", 5000, 1, 0);
    EXPECT_EQ(EventNames(), (Strings{"Card.Get", "Boost.Gained", "MaxedAsset.Trade"}));
    EXPECT_EQ(Only("Card.Get")["CrateSource"], "Trade");
    // Boost.Gained carries the localisation key, while the card's display name is Nitro.
    EXPECT_EQ(Only("Boost.Gained")["Name"], "boost_nitro");
    EXPECT_EQ(Only("Boost.Gained")["Source"], "Trade");
    const EventParameters trade = Only("MaxedAsset.Trade");
    // Options are numbered from 1, one key for each offered entry: two entries give Option1 and
    // Option2.
    EXPECT_EQ(OwnKeys(trade), (Strings{"TradeIn", "TradedAmount", "TradedRarity", "Option1", "Option2", "ConvertedTo", "ConvertedAmount",
                                       "ConvertedRarity", "CurrencyUsed", "CurrencyAmount", "TradesLimit", "TradesRemaining"}));
    EXPECT_EQ(trade["TradeIn"], "OldWing");
    // No rarity is passed to the call, so this value has to come from the card table by id.
    EXPECT_EQ(trade["ConvertedRarity"], "Common");
}

TEST_F(LeagueCardEventsTest, TheRaceWeekendPayloadReadsTheBucketsLeaderboardWhenHeld) {
    struct Case {
        std::optional<RaceWeekendLeaderboardFacts> board;
        bool bucketPlayers;
        int32_t rank;
        int64_t points;
    };
    // Zero and minus one mean different things. Without a leaderboard, rank and points are 0 and
    // BucketPlayers is absent. With one that lacks a place for the player, the -1 values are
    // passed on unchanged.
    const Case cases[] = {
        {std::nullopt, false, 0, 0},
        {RaceWeekendLeaderboardFacts{20, -1, -1}, true, -1, -1},
        {RaceWeekendLeaderboardFacts{20, 4, 1200}, true, 4, 1200},
    };
    for (const Case& c : cases) {
        RaceWeekendFacts weekend = Weekend();
        weekend.leaderboard = c.board;
        AnalyticsPayload payload;
        collector->AddRaceWeekendPayload(payload, weekend);
        const EventParameters& json = payload.Json();
        EXPECT_EQ(json.contains("BucketPlayers"), c.bucketPlayers);
        EXPECT_EQ(json["Rank"], c.rank);
        EXPECT_EQ(json["Points"].get<int64_t>(), c.points);
        // Written as a UTC round-trip time with seven decimals, unlike the league's start, which
        // is a day-first date.
        EXPECT_EQ(json["RaceWeekendStart"], "2026-12-27T09:00:00.0000000Z");
    }
    RaceWeekendFacts finished = Weekend();
    // A weekend without a current round still sends the Round key, with the fixed word Finished.
    finished.round.reset();
    AnalyticsPayload payload;
    collector->AddRaceWeekendPayload(payload, finished);
    EXPECT_EQ(Keys(payload.Json()),
              (Strings{"RaceWeekendStart", "RaceWeekendName", "RaceWeekendId", "Round", "Difficulty", "BucketID", "RacesThisEvent", "Rank", "Points"}));
    EXPECT_EQ(payload.Json()["Round"], "Finished");
    AnalyticsPayload none;
    // No weekend means no keys at all, so the payload can be added without asking first.
    collector->AddRaceWeekendPayload(none, std::nullopt);
    EXPECT_TRUE(none.Empty());
}

TEST_F(LeagueCardEventsTest, TheLoadoutChallengeListsAStatBonusInPlaceOfItsRewards) {
    // The name's spaces, comma and dot are dropped. This matters because the asset text joins its
    // parts with underscores, and the reward lists use commas.
    const LoadoutRequirementFacts wing{"c-9", "Epic", "Front Wing, Mk.2", 5, true};
    const LoadoutRequirementFacts driver{"d-3", "Rare", "", 2, false};
    struct Case {
        std::vector<std::pair<int32_t, float>> statBonus;
        std::vector<std::pair<std::string, int64_t>> rewards;
        std::optional<std::string> types, amounts;
    };
    // The first row has both a bonus and a reward, and just the bonus is reported. Stats are named
    // by index (0 is SPD, 3 is PIT, 9 is DRS) in the order given, and amounts are rounded to one
    // decimal: 2.24 becomes 2.2. With neither, both keys are left out.
    const Case cases[] = {
        {{{0, 10.0f}}, {{"SoftCurrency", 500}}, "StatBoost_SPD", "10.0"},
        {{{9, 2.24f}, {3, 7.5f}}, {}, "StatBoost_DRS,StatBoost_PIT", "2.2,7.5"},
        {{}, {{"SoftCurrency", 500}, {"RacePoints", 20}}, "SoftCurrency,RacePoints", "500,20"},
        {{}, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        AnalyticsPayload payload;
        collector->AddDefaultLoadoutChallengePayload(payload, LoadoutChallengeFacts{{wing, driver}, true, c.statBonus, c.rewards});
        const EventParameters& json = payload.Json();
        EXPECT_EQ(json.contains("LoadoutChallengeBonusRewardType"), c.types.has_value());
        if (c.types) {
            EXPECT_EQ(json["LoadoutChallengeBonusRewardType"], *c.types);
            EXPECT_EQ(json["LoadoutChallengeBonusRewardAmount"], *c.amounts);
        }
        // Id, rarity, stripped name and number, joined by underscores.
        EXPECT_EQ(json["LoadoutChallengeAsset1"], "c-9_Epic_FrontWingMk2_5");
        // The conditions met are the texts True and False, whereas the win condition below is a
        // JSON boolean.
        EXPECT_EQ(json["LoadoutChallengeConditionMet1"], "True");
        // An empty name keeps its place, hence the two underscores in a row, and the parts can
        // still be told apart by position.
        EXPECT_EQ(json["LoadoutChallengeAsset2"], "d-3_Rare__2");
        EXPECT_EQ(json["LoadoutChallengeConditionMet2"], "False");
        // Counts the requirements given, whether met or not.
        EXPECT_EQ(json["LoadoutChallengeTotalConditionsRequired"], 2);
        EXPECT_EQ(json["LoadoutChallengeWinCondition"], true);
    }
    AnalyticsPayload none;
    collector->AddDefaultLoadoutChallengePayload(none, std::nullopt);
    EXPECT_TRUE(none.Empty());
}

TEST_F(LeagueCardEventsTest, TheFollowUpRaceWeekendEventResendsTheCachedPayloadUnderItsSessionKeys) {
    // Set before the race, because the race event reads the challenge when it is raised and its
    // keys close that event.
    challenge = LoadoutChallengeFacts{{{"c-9", "Epic", "Wing", 5, true}}, false, {}, {}};
    collector->LogInToGPGS();  // an event before, so the race's order is not 0
    const std::optional<EventParameters> cached = collector->FinishedRaceWeekendRace(Weekend(), 30, 200, true);
    // The cached payload is dereferenced below, so the test cannot go on without it.
    ASSERT_TRUE(cached.has_value());
    collector->LogInToGPGS();  // an event between the two
    // The cached payload is handed back in by the caller, so the caller has to keep it between the
    // two events.
    collector->FinishedRaceWeekendRaceWithLoadoutChallenge(1, true, 30, 15, 30, 22, *cached);

    const EventParameters updated = Only("WKND.Updated");
    const EventParameters followUp = Only("WKND.UpdatedWithLoadoutChallengeInfo");
    Strings own = OwnKeys(updated);
    // Skips the weekend's nine keys (there is no BucketPlayers without a leaderboard) and takes
    // the seven after them: the three race markers, then the race's own values.
    EXPECT_EQ(Strings(own.begin() + 9, own.begin() + 16),
              (Strings{"RaceMarker", "RaceStartMarker", "DrsMarker", "pointsEarned", "raceFee", "RaceWon", "RaceWeekendType"}));
    EXPECT_EQ(own.back(), "LoadoutChallengeWinCondition");
    // The order counts from zero: the login before took 0, the race takes 1.
    EXPECT_EQ(updated["event_order"], 1);
    EXPECT_EQ(followUp["session_id"], updated["session_id"]);
    // The login in between used up the next order, so equal values show that the follow-up reuses
    // the race's number instead of taking a new one.
    EXPECT_EQ(followUp["event_order"], updated["event_order"]);
    Strings keys = Keys(followUp);
    // In the race event pointsEarned comes before raceFee; here it stands among the last six. The
    // old entry is therefore removed and added anew, not overwritten in place.
    EXPECT_EQ(Strings(keys.end() - 6, keys.end()), (Strings{"LoadoutChallengeConditionsMet", "LoadoutChallengeBonusMet", "pointsEarned",
                                                           "pointsEarnedLoadoutChallenge", "PlayerScore", "RivalScore"}));
    // The race's 30 points plus the challenge's 15.
    EXPECT_EQ(followUp["pointsEarned"], 45);
    // Carried over from the cached payload, like the other race values.
    EXPECT_EQ(followUp["RaceWon"], true);
}

TEST_F(LeagueCardEventsTest, ARaceWeekendIsReportedCompletedOnceEvenAcrossARestart) {
    collector->CompletedRaceWeekendEvent(Weekend());
    // The same id again, so nothing is sent. The call after it has no weekend and sends nothing
    // either.
    collector->CompletedRaceWeekendEvent(Weekend());
    collector->CompletedRaceWeekendEvent(std::nullopt);
    // A second collector with default settings stands in for a restart. It can know the id only
    // from the saved stats, not from the first collector's memory.
    GameAnalyticsCollector restarted(CollectorSettings{});
    EXPECT_EQ(restarted.GetStringStat("LastCompletedRaceWeekend", ""), "rw-1");
    RaceWeekendFacts next = Weekend();
    next.id = "rw-2";
    collector->CompletedRaceWeekendEvent(next);
    const auto completed = Named("WKND.GPCompleted");
    // Five calls would be wrong to count here: one event for rw-1 and one for rw-2 is what remains
    // of the four completions asked for.
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[1]["RaceWeekendId"], "rw-2");
}

TEST_F(LeagueCardEventsTest, AStageChangeNamesHowTheRoundEndedAndTheTieBreaks) {
    struct Case {
        RaceWeekendStage state;
        const char* lastEntered;
        const char *endState, *previousRound;
    };
    // The new stage picks the outcome. Moving into the opening or all-out round means promoted.
    // Finished depends on the round last entered: AllOutRound gives Finished, anything earlier
    // shown here gives Eliminated. Returning to qualifying means the player did not qualify, and
    // an unlisted stage is Invalid. The last two name no previous round.
    const Case cases[] = {
        {RaceWeekendStage::InOpening, "QualifyingRound2", "Promoted", "QualifyingRound2"},
        {RaceWeekendStage::InAllOut, "OpeningRound", "Promoted", "OpeningRound"},
        {RaceWeekendStage::Finished, "AllOutRound", "Finished", "AllOutRound"},
        {RaceWeekendStage::Finished, "OpeningRound", "Eliminated", "AllOutRound"},
        {RaceWeekendStage::InQualifying, "QualifyingRound1", "DidNotQualify", ""},
        {RaceWeekendStage::Other, "QualifyingRound1", "Invalid", ""},
    };
    for (const Case& c : cases) {
        collector->ChangedRaceWeekendStage(Weekend(), c.lastEntered, "QualifyingRound2", c.state, std::nullopt);
        EXPECT_EQ(Events().back().second["EndState"], c.endState) << c.endState;
        EXPECT_EQ(Events().back().second["PreviousRound"], c.previousRound) << c.endState;
        // Without tie-break facts the keys are left out, not sent as zeros.
        EXPECT_FALSE(Events().back().second.contains("TieBreak1AllRoundsScore"));
    }
    // The current round has three lap times and the previous round none, to cover both the choice
    // of the fastest and the empty list.
    collector->ChangedRaceWeekendStage(Weekend(), "OpeningRound", "", RaceWeekendStage::InAllOut,
                                       TieBreakFacts{5000, 3, 9, {81234, 80500, 82000}, {}});
    const EventParameters& stage = Events().back().second;
    EXPECT_EQ(stage["TieBreak1AllRoundsScore"].get<int64_t>(), 5000);
    // The smallest of the three, 80500, divided by 1000. It is neither the first nor the last in
    // the list, so picking by position would fail.
    EXPECT_EQ(stage["TieBreak4CurrentRoundFastestLap"].get<double>(), 80.5);
    // No laps give 0.0 while the key stays, so a reader has to treat zero as no time.
    EXPECT_EQ(stage["TieBreak5PreviousRoundFastestLap"].get<double>(), 0.0);
    Strings own = OwnKeys(stage);
    // The tie-break keys come last, after the event's own three.
    EXPECT_EQ(Strings(own.end() - 8, own.end()), (Strings{"EndState", "RaceWeekendType", "PreviousRound", "TieBreak1AllRoundsScore",
                                                          "TieBreak2CurrentRoundRaces", "TieBreak3AllRoundsRaces",
                                                          "TieBreak4CurrentRoundFastestLap", "TieBreak5PreviousRoundFastestLap"}));
}

TEST_F(LeagueCardEventsTest, PrizesAndMedalsFollowTheRaceWeekendPayload) {
    // Rewards become numbered pairs of keys starting at 1, so two rewards give reward1 to
    // reward2Amount.
    collector->RaceWeekendPrizeAwarded(Weekend(), {{"Coins", 500}, {"MaxONeil", 2}});
    const EventParameters prize = Only("WKND.Prize.Awarded");
    Strings own = OwnKeys(prize);
    // The club payload comes ahead of the weekend's keys in this event.
    EXPECT_EQ(own.front(), "ClubMarker");
    EXPECT_EQ(Strings(own.end() - 5, own.end()), (Strings{"reward1", "reward1Amount", "reward2", "reward2Amount", "RaceWeekendType"}));
    EXPECT_EQ(prize["reward2"], "MaxONeil");

    // A missing medal is logged and no event is sent, even though the weekend is given.
    collector->ReceivedMedal(std::nullopt, Weekend(), "AllOutRound", "RaceWeekendsResults");
    EXPECT_TRUE(Named("Medal.Get").empty());
    EXPECT_EQ(LinesWith("database medal item was null").size(), 1u);
    collector->ReceivedMedal(MedalFacts{"rw-1", 2, 3, "Snow", 12}, Weekend(), "AllOutRound", "RaceWeekendsResults");
    // Only one Medal.Get may exist by now, which also confirms that the call without a medal sent
    // none.
    own = OwnKeys(Only("Medal.Get"));
    // The medal's values sit between the weekend's keys and RaceWeekendType, which closes the
    // event as it does for prizes.
    EXPECT_EQ(Strings(own.end() - 8, own.end()), (Strings{"MedalEvent", "MedalDifficulty", "MedalRank", "MedalTheme", "MedalSeason",
                                                          "MedalSource", "MedalLastRound", "RaceWeekendType"}));
}

}  // namespace
}  // namespace Quarn::Analytics
