// The feature races' events reach the game's collector with the standard payload and the race's
// information in its order (one block of goal keys per challenge, none and an error line for a
// missing list), and the four notices show the palette's settings with their own yes action.

#include "features/race_events/module/FeatureRaceAnalyticsCollector.h"

#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/platform_services/module/tests/PlatformCollectorFixture.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "engine/ui/Sprite.h"
#include "foundation/logging/testing/LogTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::test {
namespace {

// Target stays 0 for goals measured by Amount alone. The reward-claimed and server-completed flags
// keep their defaults, so a test that needs one sets it on the returned value.
ClientRaceChallenge Challenge(RaceChallengeType type, int32_t amount, int32_t progress, int32_t target = 0) {
    ClientRaceChallenge challenge;
    challenge.Type = type;
    challenge.Amount = amount;
    challenge.Progress = progress;
    challenge.Target = target;
    return challenge;
}

// The id and the name reappear as literals in the payload checks, and the id also in the expected
// error line, so a change here has to be made there too.
std::shared_ptr<FeatureRace> Race(bool singleDriver) {
    auto race = std::make_shared<FeatureRace>();
    race->Id = "fr-17";
    race->InternalName = "Monsoon Sprint";
    race->IsSingleDriverRace = singleDriver;
    return race;
}

// The challenges are written through the tier's own pointer, which relies on a default-made tier
// already owning a list. A tier without a list is made by setting that pointer to null afterwards.
FeatureRaceDifficulty Tier(FeatureRaceDifficultyType type, std::vector<ClientRaceChallenge> challenges) {
    FeatureRaceDifficulty tier;
    tier.Type = type;
    *tier.RaceChallenges = std::move(challenges);
    return tier;
}

// These are compared as a whole sequence with the payload's own keys, so a key that is added,
// dropped or moved fails the tests, as well as one that is renamed.
const Strings kRaceKeys{"QZMID", "QZMRaceName", "DriversUsed", "Difficulty", "EntranceDifficulty"};

// Goals are numbered from 1 and each brings five keys. A count of 2 gives ten, from Goal1Name to
// Goal2RewardClaimed, and a count of 0 gives an empty list.
Strings GoalKeys(int count) {
    Strings keys;
    for (int n = 1; n <= count; ++n)
        for (const char* suffix : {"Name", "Target", "Progress", "Complete", "RewardClaimed"})
            keys.push_back("Goal" + std::to_string(n) + suffix);
    return keys;
}

// The first list is taken by value, so appending to it leaves the shared kRaceKeys as it was.
Strings Joined(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FeatureRaceAnalyticsTest : public PlatformCollectorFixture {
protected:
    // The logger and the collector lookup are process-wide, so what an earlier test left is
    // destroyed first. The logging is then rebuilt around this fixture's recorder before any event
    // can log.
    FeatureRaceAnalyticsTest() {
        QZLogUtil::Destroy();
        // The factory holds this fixture's address, so it must not outlive the fixture. The
        // destructor destroys the logging for that reason.
        QZLogUtil::Get().SetHandlerFactory([this](LoggerType) { return recorder; });
        QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
        FeatureRaceAnalyticsCollector::SetCollector(Lookup());
    }
    // This runs before the recorder and the base fixture are gone, so neither the static lookup
    // nor the log factory is left pointing at a dead test.
    ~FeatureRaceAnalyticsTest() override {
        FeatureRaceAnalyticsCollector::SetCollector({});
        QZLogUtil::Destroy();
    }

    // A recorded call reads as level, section and message joined by bars. The search that may
    // match only at position 0 is a starts-with test, so other levels and other sections are
    // passed over, and the remainder after the prefix is the bare message.
    Strings Errors() const {
        Strings errors;
        const std::string prefix = std::string("LogError|") + FeatureRaceAnalyticsCollector::k_logSectionName + "|";
        for (const std::string& call : recorder->Calls())
            if (call.rfind(prefix, 0) == 0) errors.push_back(call.substr(prefix.size()));
        return errors;
    }

    // The initialiser runs before the constructor's body, so the recorder exists by the time the
    // log factory can ask for it. It is shared because the factory hands it out as well.
    std::shared_ptr<RecordingHandler> recorder = std::make_shared<RecordingHandler>();
};

// The finish event describes the list that was raced, which is passed beside the tier and need not
// match the tier's own challenges.
TEST_F(FeatureRaceAnalyticsTest, ARacedSingleDriverContenderTierReportsItsRaceAndEachGoalInOrder) {
    const auto race = Race(true);
    std::vector<ClientRaceChallenge> raced{Challenge(RaceChallengeType::PerformXOvertakes, 5, 3),
                                           Challenge(RaceChallengeType::FinishInTopXPlace, 1, 1, 4)};
    // The flag is set on the second goal alone, so a claim reported against the wrong goal fails
    // the loop below.
    raced[1].IsRewardClaimed = true;
    // The tier's own list is empty here, so the ten goal keys checked below can come only from the
    // raced list.
    const FeatureRaceDifficulty tier = Tier(FeatureRaceDifficultyType::Contender, {});
    FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(*race, tier, &raced);

    ASSERT_EQ(EventNames(), (Strings{"QZMRace.Attempt"}));
    const EventParameters payload = Named("QZMRace.Attempt").at(0);
    EXPECT_EQ(OwnKeys(payload), Joined(kRaceKeys, GoalKeys(2)));
    EXPECT_EQ(payload["QZMID"], "fr-17");
    EXPECT_EQ(payload["QZMRaceName"], "Monsoon Sprint");
    EXPECT_EQ(payload["DriversUsed"], 1);
    EXPECT_EQ(payload["Difficulty"], "Contender");
    // The entrance value is a number fixed per tier. This test and the table in the next one pin 0
    // for Open and Junior, 3 for Challenger, 6 for Contender and 9 for Champion.
    EXPECT_EQ(payload["EntranceDifficulty"], 6);
    struct Goal {
        int32_t target, progress;
        bool complete, claimed;
    };
    // The reported target is the challenge's Target field, not its Amount: the overtakes goal has
    // Amount 5 but reports 0. Completion does follow the Amount: 3 of 5 is incomplete, while 1 of
    // 1 is complete although its target is 4.
    const std::vector<Goal> goals{{0, 3, false, false}, {4, 1, true, true}};
    for (size_t i = 0; i < goals.size(); ++i) {
        const std::string goal = "Goal" + std::to_string(i + 1);
        // The expected name is built by the same text function, so this pins which text is sent
        // and with which progress, not its wording. The check after it rules out two empty texts
        // agreeing.
        EXPECT_EQ(payload[goal + "Name"], FeatureRaceChallengeText(raced[i], raced[i].Progress)) << goal;
        EXPECT_FALSE(payload[goal + "Name"].get<std::string>().empty()) << goal;
        EXPECT_EQ(payload[goal + "Target"], goals[i].target) << goal;
        EXPECT_EQ(payload[goal + "Progress"], goals[i].progress) << goal;
        EXPECT_EQ(payload[goal + "Complete"], goals[i].complete) << goal;
        EXPECT_EQ(payload[goal + "RewardClaimed"], goals[i].claimed) << goal;
    }
    EXPECT_TRUE(Errors().empty());
}

// The tier's name and entrance series, the drivers used and a goal's completion by tier and race.
TEST_F(FeatureRaceAnalyticsTest, TierRaceAndCompletionFacts) {
    // The server's verdict is a field of its own because Challenge() does not set it, and the loop
    // copies it onto the challenge.
    struct Case {
        FeatureRaceDifficultyType type;
        bool singleDriver;
        ClientRaceChallenge challenge;
        bool serverCompleted;
        std::string name;
        int32_t entrance, drivers;
        bool complete;
    };
    // A goal counts as complete when its progress reaches the amount or when the server says so.
    // The Challenger row stands at 2 of 4 and is complete through the server flag alone, while the
    // Champion row gets there by 4 of 4 without it. Two drivers are reported unless the race is
    // for a single driver.
    const std::vector<Case> cases{
        {FeatureRaceDifficultyType::Open, false, Challenge(RaceChallengeType::WinRace, 1, 0), false, "Open", 0, 2, false},
        {FeatureRaceDifficultyType::Junior, false, Challenge(RaceChallengeType::WinRace, 1, 1), false, "Junior", 0, 2, true},
        {FeatureRaceDifficultyType::Challenger, true, Challenge(RaceChallengeType::PerformXDefenses, 4, 2), true, "Challenger", 3, 1, true},
        {FeatureRaceDifficultyType::Champion, false, Challenge(RaceChallengeType::PerformXDefenses, 4, 4), false, "Champion", 9, 2, true},
    };
    for (const Case& c : cases) {
        // The cases are const, so the server flag goes on a copy.
        ClientRaceChallenge challenge = c.challenge;
        challenge.IsServerCompleted = c.serverCompleted;
        const std::vector<ClientRaceChallenge> list{challenge};
        Quarn::Analytics::AnalyticsPayload payload;
        // The race information is added to a bare payload without sending an event, so this table
        // does not depend on the collector.
        FeatureRaceAnalyticsCollector::AddRaceInfoPayload(payload, *Race(c.singleDriver), Tier(c.type, {}), &list);
        const EventParameters& json = payload.Json();
        EXPECT_EQ(json["Difficulty"], c.name);
        EXPECT_EQ(json["EntranceDifficulty"], c.entrance) << c.name;
        EXPECT_EQ(json["DriversUsed"], c.drivers) << c.name;
        EXPECT_EQ(json["Goal1Complete"], c.complete) << c.name;
        EXPECT_EQ(json["Goal1Progress"], c.challenge.Progress) << c.name;
    }
}

// A null list does not stop the event: it still goes out with the five race keys, and one error
// line names the race by its id.
TEST_F(FeatureRaceAnalyticsTest, AMissingChallengeListLogsAndLeavesTheGoalsOut) {
    const auto race = Race(false);
    FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(*race, Tier(FeatureRaceDifficultyType::Champion, {}), nullptr);
    const EventParameters payload = Named("QZMRace.Attempt").at(0);
    EXPECT_EQ(OwnKeys(payload), kRaceKeys);
    EXPECT_EQ(Errors(), (Strings{"Race challenge array passed to race info payload was null! QZMoments Id: [fr-17]"}));

    // An empty list is a list: no goal keys and no error.
    const std::vector<ClientRaceChallenge> none;
    FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(*race, Tier(FeatureRaceDifficultyType::Champion, {}), &none);
    EXPECT_EQ(OwnKeys(Named("QZMRace.Attempt").at(1)), kRaceKeys);
    // The recorder is not cleared between the two calls, so a total still at 1 means that the
    // empty list added no error.
    EXPECT_EQ(Errors().size(), 1u);
}

// Unlike the finish event, the start event takes its goals from the tier itself, so the three
// challenges given here become Goal1 to Goal3.
TEST_F(FeatureRaceAnalyticsTest, TheModeViewedAndARaceStartAndNothingWithoutACollector) {
    const auto race = Race(false);
    FeatureRaceDifficulty tier = Tier(FeatureRaceDifficultyType::Junior, {Challenge(RaceChallengeType::WinRace, 1, 0),
                                                                          Challenge(RaceChallengeType::AchieveFastestLap, 1, 0),
                                                                          Challenge(RaceChallengeType::FinishOnThePodium, 1, 0)});
    FeatureRaceAnalyticsCollector::FeatureRaceModeViewed();
    FeatureRaceAnalyticsCollector::OnFeatureRaceMatchStart(*race, tier);
    EXPECT_EQ(EventNames(), (Strings{"QZMoments.Viewed", "QZMRace.Start"}));
    EXPECT_TRUE(OwnKeys(Named("QZMoments.Viewed").at(0)).empty()) << "the standard payload alone";
    EXPECT_EQ(OwnKeys(Named("QZMRace.Start").at(0)), Joined(kRaceKeys, GoalKeys(3))) << "the tier's own challenges";

    // This drops the list itself rather than emptying it, which leads to the same error and the
    // same short payload as a null list at the finish.
    tier.RaceChallenges = nullptr;
    FeatureRaceAnalyticsCollector::OnFeatureRaceMatchStart(*race, tier);
    EXPECT_EQ(OwnKeys(Named("QZMRace.Start").at(1)), kRaceKeys);
    EXPECT_EQ(Errors().size(), 1u);

    // The lookup is still callable but yields null, as when the game has no collector yet.
    FeatureRaceAnalyticsCollector::SetCollector([] { return nullptr; });
    FeatureRaceAnalyticsCollector::FeatureRaceModeViewed();
    FeatureRaceAnalyticsCollector::OnFeatureRaceMatchStart(*race, tier);
    FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(*race, tier, nullptr);
    // The three are the events sent earlier, one view and two starts. The three calls made without
    // a collector added none.
    EXPECT_EQ(EventNames().size(), 3u);
}

// The game's yes/no popup as a test sees it.
class RecordedPopups final : public IGamePopups {
public:
    // The actions are kept beside the settings so that a test can press a button later, or see
    // that an action was left empty.
    struct Shown {
        UIPopupSettings settings;
        Action onYes, onNo, onClose;
    };
    // Recording without running anything lets a test tell an action that waits for the button from
    // one that runs at once.
    void ShowYesNo(const UIPopupSettings& settings, Action onYes, Action onNo, Action onClose) override {
        shown.push_back({settings, std::move(onYes), std::move(onNo), std::move(onClose)});
    }
    // The remaining calls do nothing, so a notice sent through any of them leaves the record empty
    // and fails the size checks.
    void HideYesNo() override {}
    void ShowNewContent(const UIPopupSettings&, Action) override {}
    bool IsPopupOpen(PopupNames) const override { return false; }
    void OpenPopup(PopupNames, std::shared_ptr<QuarnPopupData>) override {}
    void TryClosePopup(PopupNames) override {}
    void GoToScreen(ScreenNames) override {}
    std::vector<Shown> shown;
};

class FeatureRacePopupsTest : public ::testing::Test {
protected:
    // Each of the four settings gets its own title, so the title alone shows which one a notice
    // used.
    FeatureRacePopupsTest() {
        auto palette = std::make_shared<FeatureRacePalette>();
        palette->m_featureRaceGetRewardErrorPopup.Title = LocalisedString("reward");
        palette->m_featureRaceExpiredAfterRaceErrorPopup.Title = LocalisedString("after race");
        palette->m_featureRaceExpiredNotificationPopup.Title = LocalisedString("notification");
        palette->m_featureRaceDataNeedsUpdateGenericErrorPopup.Title = LocalisedString("out of sync");
        FeatureRacePalette::SetCurrent(palette);
        // The first service finds the popups and the second is the restart action. Both capture
        // this fixture, so they must be withdrawn before it goes.
        FeatureRacePopupFactory::SetServices({[this] { return &popups; }, [this] { ++restarts; }});
    }
    // The palette and the services are static and would otherwise carry over into the next test,
    // the services with a dangling capture.
    ~FeatureRacePopupsTest() override {
        FeatureRacePopupFactory::SetServices({});
        FeatureRacePalette::SetCurrent(nullptr);
    }

    RecordedPopups popups;
    int restarts = 0;
};

TEST_F(FeatureRacePopupsTest, EachNoticeShowsItsSettingsAndItsYesAction) {
    int callbacks = 0;
    // The restarts flag names which of two actions the yes button runs: the restart service, or
    // the callback handed in by the caller.
    struct Case {
        std::function<bool()> show;
        std::string title;
        bool restarts;
    };
    // The expired notification is the one notice that takes a race name and a callback. The other
    // three fall back on the restart service.
    const std::vector<Case> cases{
        {[] { return FeatureRacePopupFactory::ShowFeatureRaceGetRewardErrorPopup(); }, "reward", true},
        {[] { return FeatureRacePopupFactory::ShowFeatureRaceExpiredAfterRaceErrorPopup(); }, "after race", true},
        {[&] { return FeatureRacePopupFactory::ShowFeatureRaceExpiredNotificationPopup("Monsoon Sprint", [&] { ++callbacks; }); },
         "notification", false},
        {[] { return FeatureRacePopupFactory::ShowFeatureRaceDataNeedsUpdateGenericError(); }, "out of sync", true},
    };
    for (const Case& c : cases) {
        // All cases share the counters and the record, so they are cleared for each case to let
        // every check count from zero.
        restarts = 0;
        callbacks = 0;
        popups.shown.clear();
        EXPECT_TRUE(c.show()) << c.title;
        ASSERT_EQ(popups.shown.size(), 1u) << c.title;
        const RecordedPopups::Shown& shown = popups.shown[0];
        EXPECT_EQ(shown.settings.Title.Value(), c.title);
        EXPECT_FALSE(shown.onNo) << c.title;
        EXPECT_FALSE(shown.onClose) << c.title;
        ASSERT_TRUE(shown.onYes) << c.title;
        EXPECT_EQ(restarts + callbacks, 0) << c.title << ": nothing runs before the button";
        shown.onYes();
        // Exactly one counter moves per press: "reward" gives 1 restart and 0 callbacks,
        // "notification" gives 0 and 1.
        EXPECT_EQ(restarts, c.restarts ? 1 : 0) << c.title;
        EXPECT_EQ(callbacks, c.restarts ? 0 : 1) << c.title;
    }

    // Without the game's popups nothing shows and nothing runs.
    FeatureRacePopupFactory::SetServices({[] { return nullptr; }, [this] { ++restarts; }});
    popups.shown.clear();
    restarts = callbacks = 0;
    // The return value tells the caller whether a notice was shown, so it turns false here for the
    // same four calls that returned true above.
    for (const Case& c : cases) EXPECT_FALSE(c.show()) << c.title;
    EXPECT_TRUE(popups.shown.empty());
    EXPECT_EQ(restarts + callbacks, 0);
}

// With no current palette the notices come from built-in settings, whose texts are looked up by
// keys made from one stem per notice.
TEST_F(FeatureRacePopupsTest, WithoutTheDesignersPaletteTheBuiltInNoticesShowTheirTexts) {
    FeatureRacePalette::SetCurrent(nullptr);
    FeatureRacePalette::Services texts;
    // The brackets show that a text went through the look-up and under which key: the out-of-sync
    // title comes back as <FEATURE_RACE_OUT_OF_SYNC_TITLE>.
    texts.localise = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    FeatureRacePalette::SetServices(texts);
    struct Case {
        // A plain function pointer is enough because nothing here is captured, and the lambda
        // without captures converts to one.
        bool (*show)();
        std::string stem;
    };
    const std::vector<Case> cases{
        {&FeatureRacePopupFactory::ShowFeatureRaceGetRewardErrorPopup, "FEATURE_RACE_GET_REWARD_ERROR"},
        {&FeatureRacePopupFactory::ShowFeatureRaceExpiredAfterRaceErrorPopup, "FEATURE_RACE_EXPIRED_AFTER_RACE_ERROR"},
        {[] { return FeatureRacePopupFactory::ShowFeatureRaceExpiredNotificationPopup("Monsoon Sprint", [] {}); },
         "FEATURE_RACE_EXPIRED_NOTIFICATION"},
        {&FeatureRacePopupFactory::ShowFeatureRaceDataNeedsUpdateGenericError, "FEATURE_RACE_OUT_OF_SYNC"},
    };
    for (const Case& c : cases) {
        popups.shown.clear();
        EXPECT_TRUE(c.show()) << c.stem;
        ASSERT_EQ(popups.shown.size(), 1u) << c.stem;
        const UIPopupSettings& settings = popups.shown[0].settings;
        EXPECT_EQ(settings.Title.Value(), "<" + c.stem + "_TITLE>");
        EXPECT_EQ(settings.Content.Value(), "<" + c.stem + "_BODY>");
        EXPECT_EQ(settings.YesButtonText.Value(), "<GENERAL_BUTTON_OK>") << c.stem;
        // With neither a no nor a close button, OK is the one way on from a built-in notice.
        EXPECT_FALSE(settings.ShowNoButton) << c.stem;
        EXPECT_FALSE(settings.ShowCloseButton) << c.stem;
    }
    // The fixture's destructor resets the current palette and the popup services but not the
    // palette's own services, so this test clears them itself.
    FeatureRacePalette::SetServices({});
}

// The game's palette services with no game behind them: the texts are the game's look-up and
// no speaker's image is found, so the palette's fallback icon shows.
TEST_F(FeatureRacePopupsTest, TheGamesPaletteServicesFindNothingWithoutAGame) {
    UseGameFeatureRacePalette();
    // Clearing the current palette makes the next line return the built-in one, whose texts use
    // the services just installed.
    FeatureRacePalette::SetCurrent(nullptr);
    const auto builtIn = FeatureRacePalette::Current();
    // Both sides use the game's look-up, so the check holds whatever that returns when no game is
    // running.
    EXPECT_EQ(builtIn->FeatureRaceGetRewardErrorPopup().Title.Value(), Game::Localise("FEATURE_RACE_GET_REWARD_ERROR_TITLE"));
    FeatureRacePalette palette;
    // The pointer is compared below, not the picture, so an empty sprite will do, and a null
    // result could not pass for the fallback.
    palette.m_narrativeCharacterNotFoundIconSmall = std::make_shared<kiln::Sprite>();
    EXPECT_EQ(palette.GetCharacterIconSmall("R. Okafor", FeatureRaceCharacterType::Driver), palette.m_narrativeCharacterNotFoundIconSmall);
    EXPECT_EQ(palette.GetCharacterIconSmall("Volt", FeatureRaceCharacterType::TeamPrincipal), palette.m_narrativeCharacterNotFoundIconSmall);
    FeatureRacePalette::SetServices({});
}

}  // namespace
}  // namespace pitlune::test
