// The first-run, tutorial, club, chat, advert, rating, popup, debrief, campaign and flag
// events: extra step keys that may not replace a present key, the tutorial tables, the
// once-only club invitation, the player's own chat messages, and the debrief lists.
#include "analytics/tests/FeatureFixture.h"

namespace Quarn::Analytics {
namespace {

using namespace test;
using OnboardingEngagementEventsTest = FeatureFixture;

TEST_F(OnboardingEngagementEventsTest, StepEventsAddTheirExtraKeysButNeverReplaceOne) {
    // Handed over by pointer; the two other step calls below leave it out and send only their own
    // keys. Extra keys follow the event's own ones, in the order given here.
    const GameAnalyticsCollector::ExtraPayload extra{{"Page", 3}, {"Variant", "B"}};
    collector->FTUEStep(2, "FirstRace", &extra);
    collector->SeasonChangeFTUEStep(6, "CoinsToCCPoints");
    collector->CollectionMilestonesFTUEStep(4, "CollectionMilestonesUnlocked", true);
    EXPECT_EQ(OwnKeys(Only("FTUE.Step")), (Strings{"Step", "EventName", "Page", "Variant"}));
    EXPECT_EQ(Only("FTUE.Step")["Page"], 3);
    EXPECT_EQ(OwnKeys(Only("SeasonChangeFTUE.Step")), (Strings{"Step", "EventName"}));
    // The last argument of CollectionMilestonesFTUEStep decides this text: true gives "Veteran".
    EXPECT_EQ(Only("Collection.FTUE.Step")["FTUEFlowType"], "Veteran");

    // "Step" is one of the event's own keys, while "UserId" is not among the keys OwnKeys lists
    // for it. A clash with either drops the whole event instead of overwriting the value or
    // sending the event without the extra.
    for (const char* taken : {"Step", "UserId"}) {
        const GameAnalyticsCollector::ExtraPayload clash{{taken, "x"}};
        collector->FTUEStep(3, "Clash", &clash);
    }
    // Still the one event from the first call; the two clashes show up only in the dropped count.
    EXPECT_EQ(Named("FTUE.Step").size(), 1u);
    EXPECT_EQ(collector->DroppedEvents(), 2);
}

TEST_F(OnboardingEngagementEventsTest, SkippingTheFirstRunSendsABareEventAndResetsTheRaceCounts) {
    // Both counts start above zero, so the zeros read at the end prove a reset and not just an
    // untouched default.
    collector->SetIntStat(GameAnalyticsCollector::k_totalRacesWon, 4, true);
    collector->SetIntStat(GameAnalyticsCollector::k_totalRacesComplete, 6, true);
    collector->SkipFTUE();
    ASSERT_EQ(EventNames(), Strings{"FTUE.Skip"});
    EXPECT_TRUE(Keys(Events().back().second).empty()) << "the session's fields only";
    EXPECT_TRUE(Events().back().second.contains("session_id"));
    // Skipping must also activate the easy races, exactly once.
    EXPECT_EQ(easyRacesActivated, 1);
    EXPECT_EQ(collector->GetRacesWon(), 0);
    EXPECT_EQ(collector->TotalRacesCompleted(), 0);
}

TEST_F(OnboardingEngagementEventsTest, TutorialStepsNameTheirValuesAndANumberOutsideTheTablesGoesAsNull) {
    struct Case {
        TutorialName name;
        TutorialScreen screen;
        TutorialAction action;
        // An empty optional means that the event must carry null for that key.
        std::optional<std::string> nameText, screenText, actionText;
    };
    // The last row casts numbers that have no text, 7 for the name and 0 for the action, around a
    // known screen. It shows that each value is looked up alone: one missing text does not blank
    // the others or stop the event.
    const Case cases[] = {
        {TutorialName::AutoPitStop, TutorialScreen::PitNowButton, TutorialAction::TutorialStartAnalytics, "auto_pitting", "pit_now_button",
         "tutorial_start"},
        {TutorialName::Drs, TutorialScreen::DrsComponentUnlocked, TutorialAction::TutorialPopupClicked, "DRS", "DRS_component_unlocked",
         "tutorial_popup_clicked"},
        {TutorialName::AutoPitStop, TutorialScreen::Pitting, TutorialAction::PitStopNoClickedAnalytics, "auto_pitting", "pitting",
         "popup_no_clicked"},
        {static_cast<TutorialName>(7), TutorialScreen::Pitting, static_cast<TutorialAction>(0), std::nullopt, "pitting", std::nullopt},
    };
    for (const Case& c : cases) {
        collector->TutorialStep(c.name, c.screen, c.action);
        // Refers to the event just sent, so it has to be taken after the call and read before the
        // next one.
        const EventParameters& step = Events().back().second;
        const auto text = [&](const char* key) { return step[key].is_null() ? std::nullopt : std::optional<std::string>(step[key]); };
        EXPECT_EQ(text("Tutorial.Name"), c.nameText);
        EXPECT_EQ(text("Tutorial.Screen"), c.screenText);
        EXPECT_EQ(text("Tutorial.Action"), c.actionText);
        // The step is the action's number, so an action without a text can still be told apart.
        EXPECT_EQ(step["Step"], static_cast<int32_t>(c.action));
    }
    // The last event had two nulls, and the list shows that their keys are still present.
    EXPECT_EQ(OwnKeys(Events().back().second), (Strings{"RaceMarker", "Tutorial.Name", "Tutorial.Screen", "Tutorial.Action", "Step"}));
    // Four steps were sent but only two lines carry this tag, so the line does not go with every
    // step.
    EXPECT_EQ(LinesWith("|TutorialAnalytics|").size(), 2u);
}

TEST_F(OnboardingEngagementEventsTest, ClubEventsCarryTheClubPayloadAndAnInvitationIsReportedOnce) {
    const ClubInviteFacts invite{"msg-1", "p-9", "Leader", "club-2", "Apex"};
    collector->ReceivedClubInvite(invite);
    // The same invitation again must add no second event. Opening its message below is a separate
    // event and is still reported.
    collector->ReceivedClubInvite(invite);
    collector->SeenClubInviteMessage(invite, ClubSummaryFacts{base::Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"), "Apex", 17, "Gold"});
    collector->PromoteClubMember("p-3", "CoLeader");
    collector->DemoteClubMember("p-3", "Member");
    EXPECT_EQ(Named("Club.InviteReceived").size(), 1u);
    EXPECT_EQ(OwnKeys(Only("Club.InviteReceived")),
              (Strings{"ClubMarker", "InviterUserID", "InviterClubRank", "InviterClubID", "InviterClubName"}));
    // The member count 17 goes out as text, not as a number.
    EXPECT_EQ(Only("Club.InviteOpened")["InviterClubMembers"], "17");
    // Promotion and demotion share one event name and are told apart by ChangeType, in the order
    // of the calls.
    const auto changes = Named("Club.RankChange");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["ChangeType"], "Promoted");
    EXPECT_EQ(changes[1]["ChangeType"], "Demoted");

    collector->SentClubJoinRequest(ClubSummaryFacts{base::Guid::Parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"), "Apex", 17, "Gold"});
    // The GUID was parsed from upper case and is written in lower case, so a comparison with the
    // original text would fail.
    EXPECT_EQ(Only("Club.SendJoinRequest")["RequestedClubID"], "6f9619ff-8b86-d011-b42d-00c04fc964ff");
}

TEST_F(OnboardingEngagementEventsTest, ReputationGainsNameTheRaceWeekendOnlyWhenGiven) {
    RaceWeekendFacts weekend;
    weekend.name = "Winter GP";
    weekend.eventType = "GrandPrix";
    weekend.difficulty = "Difficulty3";
    // The three calls cover a source without a weekend, a weekend without a source, and both
    // together with the last flag set.
    collector->GainedClubRep(40, "Duels", 20, std::string("Series_3"), std::nullopt, false);
    collector->GainedClubRep(60, "GPReward", 0, std::nullopt, weekend, false);
    collector->GainedClubRep(10, "LoadoutChallenge", 0, std::string("lc"), weekend, true);
    const auto gains = Named("Clubs.Reputation.Gained");
    ASSERT_EQ(gains.size(), 3u);
    const Strings common{"ClubMarker", "ReputationAwarded", "RewardType", "PowerUpReputationAwarded"};
    // Works on a copy of the common keys, so each use starts from the same four.
    auto with = [&](Strings extra) {
        Strings keys = common;
        keys.insert(keys.end(), extra.begin(), extra.end());
        return keys;
    };
    EXPECT_EQ(OwnKeys(gains[0]), with({"RewardSource"}));
    EXPECT_EQ(OwnKeys(gains[1]), with({"GpName", "RaceWeekendType"}));
    // The difficulty comes from the flag and not from the weekend: the second call passes the same
    // weekend with false and has no GpDifficulty key.
    EXPECT_EQ(OwnKeys(gains[2]), with({"RewardSource", "GpName", "RaceWeekendType", "GpDifficulty"}));
    EXPECT_TRUE(gains[0]["ReputationAwarded"].is_number_integer());
}

TEST_F(OnboardingEngagementEventsTest, OnlyThePlayersOwnChatMessagesAndABanAreReported) {
    // The fixture's player is "p-self", so this message sends nothing and does not raise the
    // count, which ends at 1.
    collector->ChatMessageSent("p-other", "Text");
    collector->ChatMessageSent("p-self", "Emote");
    // Only a ban that is on is reported; the false status leaves no event.
    collector->OnPlayerChatBanStatus(false);
    collector->OnPlayerChatBanStatus(true);
    collector->OpenedClubChat();
    EXPECT_EQ(EventNames(), (Strings{"Clubs.Chat.Message", "Clubs.Chat.Banned", "Clubs.ChatOpen"}));
    EXPECT_EQ(Only("Clubs.Chat.Message")["MessageType"], "Emote");
    EXPECT_EQ(chatMessages, 1);
    EXPECT_EQ(Only("Clubs.ChatOpen")["TotalChatMessages"], 1);
}

TEST_F(OnboardingEngagementEventsTest, WatchedAdvertsAndTheRatingPopupRaiseTheirCounters) {
    // An empty reward leaves out Reward, Quantity and RewardNumber altogether, where a table value
    // without a text would go as null.
    collector->WTEVideoWatched("", 1, 0);
    // The quantity, 4294967296, does not fit in 32 bits, so it must stay 64-bit all the way. The
    // index 2 is counted from zero and goes out as RewardNumber 3.
    collector->WTEVideoWatched("softCurrency", int64_t{1} << 32, 2);
    collector->CrateTimerVideoWatched();
    const auto watched = Named("Video.Watched");
    ASSERT_EQ(watched.size(), 3u);
    EXPECT_EQ(OwnKeys(watched[0]), Strings{"VideoType"});
    EXPECT_EQ(OwnKeys(watched[1]), (Strings{"Reward", "Quantity", "RewardNumber", "VideoType"}));
    EXPECT_EQ(watched[1]["RewardNumber"], 3);
    EXPECT_EQ(watched[1]["Quantity"].get<int64_t>(), int64_t{1} << 32);
    EXPECT_EQ(OwnKeys(watched[2]), (Strings{"VideoType", "Reward", "Quantity"}));
    EXPECT_EQ(watched[2]["VideoType"], "CrateTimerReduction");
    // The crate timer's video counts too, so all three calls are in the total.
    EXPECT_EQ(collector->NumW2ESeen(), 3);

    collector->ShowRatingPopup("RaceWon");
    collector->ShowRatingPopup("RaceWon");
    collector->CloseRatingPopup("RaceWon", "Rate");
    // The count includes the showing being reported, so the second event says 2.
    EXPECT_EQ(Named("RatingPopUp.Shown").back()["TimesSeen"], 2);
    EXPECT_EQ(OwnKeys(Only("RatingPopUp.Action")), (Strings{"TriggerType", "TimesSeen", "Action"}));

    collector->AdRevenuePaid(0.0123, "net", "rewarded", "GB");
    EXPECT_EQ(Only("Ad.Revenue")["Revenue"], "0.0123");
}

TEST_F(OnboardingEngagementEventsTest, TheDebriefListsTheFiveBestCarsByLapAndByPitTime) {
    // No cars have been set yet, so both lists are left out and only the marker remains.
    collector->LogRaceDebrief();
    EXPECT_EQ(OwnKeys(Events().back().second), Strings{"RaceMarker"});

    // The ties are on purpose. RBR and FER share the lap 81.2, and RBR and MER share the pit time
    // 2.5; in both lists the car that comes first here stays first. Each car adds team, driver and
    // a time with three decimals.
    raceCars = std::vector<DebriefCarFacts>{{"RBR", "VER", 81.2f, 2.5f}, {"MER", "HAM", 80.95f, 2.5f}, {"FER", "LEC", 81.2f, 2.1f}};
    collector->LogRaceDebrief();
    const EventParameters& three = Events().back().second;
    EXPECT_EQ(three["BestLapTimes"], "MER,HAM,80.950,RBR,VER,81.200,FER,LEC,81.200");
    EXPECT_EQ(three["BestPitTimes"], "FER,LEC,2.100,RBR,VER,2.500,MER,HAM,2.500");

    // Adds four equal cars to the three, seven in all. The list stops at five cars of three values
    // each, so 15 values and 14 commas.
    raceCars->resize(7, DebriefCarFacts{"WIL", "ALB", 90.0f, 3.0f});
    collector->LogRaceDebrief();
    const std::string laps = Events().back().second["BestLapTimes"];
    EXPECT_EQ(std::count(laps.begin(), laps.end(), ','), 14);
}

TEST_F(OnboardingEngagementEventsTest, EventsWithoutTheStandardPayloadCarryOnlyTheirOwnKeys) {
    collector->HallOfFameViewed("2026", "Trophies");
    collector->LogFeatureFlagChanged("NewStore", true, "t-1", "RemoteConfig");
    collector->CustomEvent("Custom.Thing");
    // Keys is used instead of OwnKeys, so a standard payload would show up here as further keys.
    EXPECT_EQ(Keys(Only("HOF.Viewed")), (Strings{"SeasonViewed", "TabViewed"}));
    // The tab was given as "Trophies" and still goes out as "Unknown".
    EXPECT_EQ(Only("HOF.Viewed")["TabViewed"], "Unknown");
    EXPECT_EQ(Keys(Only("Featureflags.Fetched")), (Strings{"FeatureFlagsProvider", "FlagID", "TestID", "FlagActive"}));
    EXPECT_TRUE(Keys(Only("Custom.Thing")).empty()) << "the session's fields only";

    collector->CampaignCTAPressed("Sale", "Buy now", base::DateTime::FromUnixTimeMilliseconds(1'767'000'000'000));
    EXPECT_EQ(OwnKeys(Only("QuarnCampaign.CTA")), (Strings{"Title", "CTAText", "TimeActivated"}));
    // 1,767,000,000 seconds are 20,451 days and 33,600 seconds, which is 09:20 on 29 December
    // 2025. The text has seven fraction digits and ends in Z.
    EXPECT_EQ(Only("QuarnCampaign.CTA")["TimeActivated"], "2025-12-29T09:20:00.0000000Z");
}

}  // namespace
}  // namespace Quarn::Analytics
