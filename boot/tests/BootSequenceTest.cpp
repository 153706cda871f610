// The boot on a virtual clock with fakes: the steps in order, the progress, the consent delay,
// the waits and their limits, the analytics sync's content refresh, the season check, the
// terms, the region sunset and the first screen.

#include "boot/tests/BootTestKit.h"

#include "app/game/GameEventCodes.h"
#include "app/game/QZRemoteConfig.h"
#include "backend/rest/KeyValueStore.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "base/JsonWriter.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Slider.h"
#include "ui/core/GestureController.h"

#include <optional>

namespace pitlune::boottest {
namespace {

// Stands in for the player's answer by writing the accepted version straight into the save, which
// is what the boot's terms wait looks at. With no current save it does nothing, so call it once
// the save exists.
void AcceptTerms() {
    if (Save* save = SaveManager::Current()) save->m_termsAndConditionsAcceptedForVersion = Save::k_currentTermsVersion;
}

// A full run with content already cached. The terms are accepted while step 15 is waiting for
// them, since that wait has no limit and the run would otherwise stay there.
TEST(BootSequence, RunsTheTwentyStepsInOrderToTheHomeScreen) {
    BootWorld w;
    w.content->cached = true;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(15, BootStepPhase::Start));
    AcceptTerms();
    ASSERT_TRUE(w.RunUntilLoaded());
    // The game counts as loaded before the last step has ended, so a few more frames are allowed
    // for step 19.
    ASSERT_TRUE(w.RunUntilStep(19, BootStepPhase::End, 10));

    std::vector<int32_t> started;
    for (const BootStepEvent& e : w.steps) {
        // A skipped step reports its Start too, which is why all twenty numbers appear although
        // four of them are skipped below.
        if (e.phase == BootStepPhase::Start) started.push_back(e.step);
        EXPECT_NE(e.phase, BootStepPhase::Fail) << e.step << " " << e.reason;
    }
    ASSERT_EQ(started.size(), 20u);
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(started[static_cast<size_t>(i)], i);
    // Skipped for want of their managers: the asset catalogue, the palette, the race-weekend
    // bundles and the web store.
    for (int32_t step : {5, 6, 12, 14}) EXPECT_TRUE(w.Has(step, BootStepPhase::Skip)) << step;
    EXPECT_EQ(w.Find(5, BootStepPhase::Skip)->reason, "no asset catalogue in this build");

    // The progress does not count boot steps: nine of its own make the full bar, against twenty
    // steps run.
    EXPECT_EQ(GameBoot::Progress().CurrentStep(), 9);
    EXPECT_EQ(w.Stack().front(), "HomeScreen");
    EXPECT_EQ(w.Boot()->BootSequenceStarts(), 1);
    EXPECT_TRUE(w.Boot()->SequenceFinished());
    // One sync means the backend accepted the first, quiet one. The resend is for a 406 answer.
    EXPECT_EQ(w.sentSyncs.size(), 1u);
    EXPECT_TRUE(w.sentSyncs[0].quiet);
    // Compares the dumped text, so the order of the keys counts as much as their values.
    EXPECT_EQ(w.sentSyncs[0].payload.dump(),
              R"({"daysActiveToDate":4,"daysPlayingToDate":0,"totalRaces":0,"racesFinished":0,"totalAdsWatched":0})");
    EXPECT_EQ(CountOf("Content.RetrieveLatestContent"), 0) << "cached content is not fetched";
    EXPECT_TRUE(EventRouter::Global().PersistentPayload(BootCodes::BOOT_GameStarted).has_value());
}

// The points-to-coins popup of a completed campaign loads and opens over the home screen by name
// and closes again: without its template the completion waited for a closing that never came.
TEST(BootSequence, ThePointsToCoinsPopupOpensOverHomeAndCloses) {
    BootWorld w;
    w.content->cached = true;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(15, BootStepPhase::Start));
    AcceptTerms();
    ASSERT_TRUE(w.RunUntilLoaded());
    ASSERT_TRUE(w.RunUntilStep(19, BootStepPhase::End, 10));
    // Asks by name whether the popup is open, which can be true before its instance exists. The
    // next helper asks the instance itself.
    auto open = [&w] { return w.Screens()->IsPopupOpen(PopupNames::ObjectivesToCoinsPopup); };
    // A close request finds nothing to close while the popup still loads: wait for its instance.
    auto shown = [&w] {
        const QuarnScreenBase* popup = w.Screens()->GetPopup(PopupNames::ObjectivesToCoinsPopup);
        return popup != nullptr && popup->IsOpen();
    };
    QuarnScreenManager::OpenPopup(PopupNames::ObjectivesToCoinsPopup);
    // Loading the template takes frames, so the test waits up to 120 of them instead of checking
    // at once.
    ASSERT_TRUE(w.world.RunUntil(shown, 120));
    EXPECT_EQ(w.Stack().front(), "HomeScreen");
    QuarnScreenManager::ClosePopup(PopupNames::ObjectivesToCoinsPopup);
    // Closing takes time as well. The wait ends as soon as the manager no longer counts the popup
    // as open.
    EXPECT_TRUE(w.world.RunUntil([&] { return !open(); }, 120));
}

TEST(BootSequence, AdvancesTheProgressNineTimes) {
    BootWorld w;
    std::vector<float> reported;
    // Subscribed before Wake so that the first advance is caught as well.
    base::ScopedEventHandle handle = GameBoot::Progress().OnValueChanged.Subscribe([&](float v) { reported.push_back(v); });
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(15, BootStepPhase::Start));
    AcceptTerms();
    ASSERT_TRUE(w.RunUntilLoaded());
    // An extra advance would not go unnoticed: the progress stays at its last step but still
    // notifies, which would make a tenth entry.
    ASSERT_EQ(reported.size(), 9u);
    EXPECT_FLOAT_EQ(reported.front(), 1.0f / 9.0f);
    EXPECT_FLOAT_EQ(reported.back(), 1.0f);
    // The boot screen's bar followed it.
    kiln::GameObject* bar = w.Screens()->GetScreen(ScreenNames::BootScreen)->GetGameObject().FindChild("Canvas/Progress");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetComponent<kiln::Slider>()->GetValue(), 1.0f);
}

// The login step hands the backend the game's send gate: requests wait during a live race.
TEST(BootSequence, LoggingInHandsTheBackendTheGamesSendGate) {
    // A race whose mode the test can change while the game holds it, to show that the gate looks
    // at the mode each time it is asked.
    struct LiveRace : IClientRace {
        RaceMode mode = RaceMode::Race;
        void FixedUpdate() override {}
        RaceMode GetRaceMode() const override { return mode; }
    };
    QuarnBackend facade;  // outlives the game, which listens to its events
    BootWorld w;
    RestClientSettings settings;
    auto store = std::make_shared<InMemoryKeyValueStore>();
    // Every store name gets the same in-memory store, so nothing reaches the disk.
    settings.openStore = [store](const std::string&) -> std::shared_ptr<IKeyValueStore> { return store; };
    settings.standardOffsetMinutes = [] { return 0; };
    // Nothing is queued, so nothing is sent to this address.
    facade.Init(std::make_shared<QuarnBackend_RESTAPI>(QuarnBackendTypes::HostType::Prod, "http://127.0.0.1:9/",
                                                       std::vector<std::shared_ptr<IOfflineRequestCache>>{}, settings));
    Game::Setup().backend = [&facade] { return &facade; };
    // The starting point: the facade would send before the login step has given it a gate, so the
    // refusal further down comes from the gate.
    ASSERT_TRUE(facade.CanSendRequests());
    w.Wake();
    // The start of step 5 means that the login step is behind and the gate is in place.
    ASSERT_TRUE(w.RunUntilStep(5, BootStepPhase::Start));

    auto race = std::make_shared<LiveRace>();
    Game::SetRace(race);
    EXPECT_FALSE(facade.CanSendRequests());
    // Changing the mode is enough to open the gate again, with no event and no new SetRace call.
    race->mode = RaceMode::Finished;
    EXPECT_TRUE(facade.CanSendRequests());
    // The race is set through a static call, so it is taken out again before the test ends.
    Game::SetRace(nullptr);
}

// The two seconds run from the moment the consent flow completed, not from the boot's own start.
// Both times are read from the virtual clock.
TEST(BootSequence, StartsNoSoonerThanTwoSecondsAfterTheConsentFlow) {
    BootWorld w;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::Start));
    const double consentDone = w.social.consent.manager.completedAt;
    // A completion time still at zero would make the difference below meaningless, so the test
    // stops here in that case.
    ASSERT_GT(consentDone, 0.0);
    // The small allowance covers rounding in the summed frame times. The upper bound of 2.2 leaves
    // the boot a few frames to notice that the delay is over.
    EXPECT_GE(w.Find(0, BootStepPhase::Start)->seconds - consentDone, 2.0 - 1e-9);
    EXPECT_LT(w.Find(0, BootStepPhase::Start)->seconds - consentDone, 2.2);
}

// The offline notice comes after about three seconds without a connection: two seconds stay below
// that, four go past it. Step 3 goes on waiting either way and ends when the network is back.
TEST(BootSequence, OfflineForTwoSecondsShowsNoNoticeForFourOneThatClosesOnReturn) {
    for (double offlineSeconds : {2.0, 4.0}) {
        BootWorld w;
        UIPopupSettings notice;
        notice.Title = LocalisedString(std::string("Offline"));
        BootSetup::Get().designers.offlinePopup = notice;
        int shown = 0;
        int hidden = 0;
        // Adds one just for the offline title, so other notices that pass through the hook are not
        // counted.
        Game::Setup().showYesNoPopup = [&](const UIPopupSettings& s, auto, auto, auto) { shown += s.Title.Value() == "Offline"; };
        // Offline before Wake, so step 3 finds no connection when it starts.
        w.world.GetEngine().GetApplication().SetInternetReachability(kiln::NetworkReachability::NotReachable);
        w.Wake();
        ASSERT_TRUE(w.RunUntilStep(3, BootStepPhase::Start));
        // The virtual clock runs at 30 frames a second, so 2.0 makes 60 frames and 4.0 makes 120.
        w.world.RunFrames(static_cast<int>(offlineSeconds * 30));
        EXPECT_FALSE(w.Has(3, BootStepPhase::End));
        w.world.GetEngine().GetApplication().SetInternetReachability(kiln::NetworkReachability::ReachableViaLocalAreaNetwork);
        ASSERT_TRUE(w.RunUntilStep(3, BootStepPhase::End, 10));
        (void)hidden;
        EXPECT_EQ(shown, offlineSeconds > 3.0 ? 1 : 0) << offlineSeconds;
        if (offlineSeconds > 3.0) {
            EXPECT_FALSE(w.Screens()->IsPopupOpen(PopupNames::YesNoPopup));
        }
    }
}

// A 406 makes the boot fetch the content again and resend the same payload, this time not quietly.
// A second 406 goes to the error handling, and there is no third try.
TEST(BootSequence, ResendsTheAnalyticsSyncLoudlyAfterA406AndRoutesASecond406) {
    BootWorld w;
    w.content->cached = true;
    // The answers are used up in order, one for each sync sent.
    w.syncAnswers = {406, 406};
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(8, BootStepPhase::Start));
    w.world.RunFrames(5);
    ASSERT_EQ(w.sentSyncs.size(), 2u);
    EXPECT_TRUE(w.sentSyncs[0].quiet);
    EXPECT_FALSE(w.sentSyncs[1].quiet) << "the resend is not quiet";
    EXPECT_EQ(w.sentSyncs[1].payload, w.sentSyncs[0].payload);
    // With cached content the boot fetches nothing by itself, so this one fetch is the refresh
    // after the first 406.
    EXPECT_EQ(CountOf("Content.RetrieveLatestContent"), 1);
    ASSERT_EQ(w.failures.size(), 1u);
    EXPECT_EQ(w.FailureStatus(0), 406);
    EXPECT_TRUE(w.Logged("Failed to sync analytics: 406 - status 406"));
    // A routed failure does not end the step at once. It stays open until its time limit.
    EXPECT_FALSE(w.Has(8, BootStepPhase::End));
}

TEST(BootSequence, AFailedContentRefetchAfterA406GoesToTheErrorHandling) {
    BootWorld w;
    w.content->cached = true;
    // The first fetch is told to fail, which here is the refetch, as cached content needs none
    // earlier.
    w.content->fetches = {false};
    w.syncAnswers = {406};
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(8, BootStepPhase::Start));
    w.world.RunFrames(5);
    ASSERT_EQ(w.failures.size(), 1u) << "the failed refetch is routed, not dropped";
    EXPECT_EQ(w.FailureStatus(0), 503);
    // Without fresh content there is no point in resending, so the first sync remains the only
    // one.
    EXPECT_EQ(w.sentSyncs.size(), 1u);
    // The step ends with the routed failure at its limit, without routing a second one.
    BootSetup::Get().settings.stepTimeoutSeconds = 120.0;
    // 120 seconds at 30 frames each are 3600 frames. The other 60 leave two seconds to spare.
    ASSERT_TRUE(w.RunUntilStep(8, BootStepPhase::Fail, 120 * 30 + 60));
    EXPECT_EQ(w.failures.size(), 1u);
    EXPECT_EQ(w.Boot()->StoppedAtStep(), 8);
}

// A sync that never answers ends at its limit with a status-zero failure of the boot's own. A
// failure routed meanwhile stops the step only when the central error handling showed it: one
// it only logs (a cancelled request, 499) changes nothing; a shown one (503) is the step's
// failure, and no second one is routed.
TEST(BootSequence, ASyncThatNeverAnswersEndsAtItsLimitWithAStatusZeroFailure) {
    // The empty case has no failure routed from elsewhere, 499 is the one that is merely logged,
    // and 503 is the one that is shown.
    for (const std::optional<int32_t> routed : {std::optional<int32_t>(), std::optional<int32_t>(499), std::optional<int32_t>(503)}) {
        // In a failure message -1 marks the case with nothing routed.
        SCOPED_TRACE(routed.value_or(-1));
        BootWorld w;
        w.content->cached = true;
        w.sync->answers = false;
        BootSetup::Get().settings.stepTimeoutSeconds = 2.0;
        w.Wake();
        ASSERT_TRUE(w.RunUntilStep(10, BootStepPhase::Start));
        const double started = w.Find(10, BootStepPhase::Start)->seconds;
        // Routed after step 10 has started, so that it falls within the step's wait.
        if (routed) {
            EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed,
                                             std::vector<EventParameter>{*routed, std::string("elsewhere"), std::string("api/x")});
        }
        ASSERT_TRUE(w.RunUntilStep(10, BootStepPhase::Fail, 200));
        // The limit holds in all three cases: even a shown failure does not end the step sooner.
        // The tolerance is three frames of the clock.
        EXPECT_NEAR(w.Find(10, BootStepPhase::Fail)->seconds - started, 2.0, 0.1);
        EXPECT_EQ(w.Boot()->StoppedAtStep(), 10);
        // An empty optional never equals 503, so the case with nothing routed takes the other
        // branch.
        if (routed == 503) {
            EXPECT_EQ(w.failures.size(), 1u);
        } else {
            // The optional is tested for having a value: 499 makes two failures, the routed one
            // and the boot's own, and the empty case makes one. The boot's own comes last, hence
            // size() - 1 below.
            ASSERT_EQ(w.failures.size(), routed ? 2u : 1u);
            EXPECT_EQ(w.FailureStatus(w.failures.size() - 1), 0);
            EXPECT_EQ(w.FailureMessage(w.failures.size() - 1), "no response from the backend within 2 s");
            EXPECT_TRUE(w.Logged("Boot step 10 (sync): no response from the backend within 2 s"));
        }
        // One more second shows that the stopped boot stays stopped.
        w.world.RunFrames(30);
        EXPECT_FALSE(w.Has(11, BootStepPhase::Start));
        EXPECT_FALSE(Game::IsLoaded);
    }
}

// Silence counts as yes: a region that does not answer gets both the age gate and the consent
// platform, so a player is asked once too often sooner than not at all.
TEST(BootSequence, ARegionQuestionWithoutAnswerKeepsItsFlagTrueAtItsLimit) {
    BootWorld w;
    // The region never replies, so each question ends at the one-second limit set below.
    w.social.consent.region->answer = false;
    BootSetup::Get().settings.stepTimeoutSeconds = 1.0;
    std::vector<std::string> answers;
    base::ScopedEventHandle handle = BootSetup::Get().ConsentAnswer.Subscribe(
        [&](const std::string& what, const std::string& answer) { answers.push_back(what + "=" + answer); });
    w.Wake();
    // 300 frames are ten seconds, enough for both one-second limits, even one after the other, and
    // the two-second delay before step 0.
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::Start, 300));
    EXPECT_NE(std::find(answers.begin(), answers.end(), "age gate required=true (no answer)"), answers.end());
    EXPECT_NE(std::find(answers.begin(), answers.end(), "consent platform required=true (no answer)"), answers.end());
    auto& config = w.social.consent.manager.configuration;
    EXPECT_EQ(std::static_pointer_cast<NamedCmp>(config.CmpProvider)->name, "Usercentrics");
    EXPECT_EQ(std::static_pointer_cast<NamedGate>(config.AgeGate)->name, "Game");
    EXPECT_TRUE(w.failures.empty()) << "a consent question routes no failure";
}

// The season data goes up to 3 and the player is in 4, so this build can't serve the player. Step
// 13 fails with the season popup, and neither the store nor any later step starts.
TEST(BootSequence, APlayerOfANewerSeasonStopsAtStepThirteen) {
    BootWorld w;
    w.content->cached = true;
    w.season->highest = 3;
    w.Wake();
    // Set once the boot is awake but long before step 13 compares the two.
    Game::BackendSessionState()->UserSeason = 4;
    ASSERT_TRUE(w.RunUntilStep(13, BootStepPhase::Fail));
    // A second more gives the popup time to open, and a boot that wrongly went on time to show
    // itself.
    w.world.RunFrames(30);
    EXPECT_EQ(w.Boot()->StoppedAtStep(), 13);
    EXPECT_TRUE(w.Screens()->IsPopupOpen(PopupNames::SeasonChangeServerDown));
    EXPECT_FALSE(w.Has(14, BootStepPhase::Start));
    EXPECT_FALSE(Game::IsLoaded);
    EXPECT_EQ(CountOf("Store.InitialiseStore"), 0);
}

// Acceptance is kept as a version number, so an older acceptance counts as none and the popup
// opens again.
TEST(BootSequence, WaitsForTheTermsUntilTheSaveHasThem) {
    BootWorld w;
    w.content->cached = true;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End));
    // One below the current version is the closest value that must still be refused.
    w.CurrentSave().m_termsAndConditionsAcceptedForVersion = Save::k_currentTermsVersion - 1;
    ASSERT_TRUE(w.RunUntilStep(15, BootStepPhase::Start));
    // Four seconds pass without an answer, and the step must still be waiting at the end of them.
    w.world.RunFrames(120);
    EXPECT_TRUE(w.Boot()->TermsPopupOpened());
    EXPECT_TRUE(w.Screens()->IsPopupOpen(PopupNames::TermsAndConditionsPopup));
    EXPECT_FALSE(w.Has(15, BootStepPhase::End)) << "the player's answer has no limit";
    // The answer goes through the save and not through the popup, which shows that the wait
    // watches the save.
    AcceptTerms();
    ASSERT_TRUE(w.RunUntilLoaded(60));
}

// Ten days before the sunset the boot shows its warning and holds at step 17, so the game is not
// loaded. Twenty days before it, the step ends and the boot goes on.
TEST(BootSequence, WarnsOfARegionSunsetTenDaysAwayNotTwenty) {
    for (int days : {10, 20}) {
        BootWorld w;
        w.content->cached = true;
        w.Wake();
        // Step 15 waits for the terms, which gives the test a quiet moment to write the
        // configuration before step 17 reads it. Accepting the terms afterwards lets the boot move
        // on.
        ASSERT_TRUE(w.RunUntilStep(15, BootStepPhase::Start));
        QZRemoteConfig::GameRemoteConfigSave config;
        config.IsRegionSunset = true;
        // Counted from the server's time, so the test does not depend on the device's date.
        config.RegionSunsetDate = Game::ServerTime().AddDays(days);
        // The configuration is stored as JSON text, the form the save keeps it in, so the boot has
        // to parse it as it would a real one.
        w.CurrentSave().m_remoteConfigSave = base::JsonText::FromTrustedText(base::WriteJson(config));
        AcceptTerms();
        ASSERT_TRUE(w.RunUntilStep(17, BootStepPhase::Start, 120));
        w.world.RunFrames(60);
        EXPECT_EQ(w.Has(17, BootStepPhase::End), days == 20) << days;
        EXPECT_EQ(Game::IsLoaded, days == 20) << days;
    }
}

// The unanswered sync holds the first sequence at step 10, so it is certainly still running when
// the flow is started again.
TEST(BootSequence, StartingTheBootFlowAgainStopsTheRunningSequence) {
    BootWorld w;
    w.sync->answers = false;
    w.content->cached = true;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(10, BootStepPhase::Start));
    w.Boot()->StartBootFlow();
    // The second sequence reaches step 0 within three frames, a tenth of a second, so the delay
    // after the consent flow is not served a second time.
    w.world.RunFrames(3);
    EXPECT_EQ(w.Boot()->BootSequenceStarts(), 2);
    // One sequence only: the first one's sync wait is gone, the second one runs from step 0.
    const auto zeros = std::count_if(w.steps.begin(), w.steps.end(),
                                     [](const BootStepEvent& e) { return e.step == 0 && e.phase == BootStepPhase::Start; });
    // One start of step 0 for each sequence. A third would mean that the restart had begun more
    // than one.
    EXPECT_EQ(zeros, 2);
}

}  // namespace
}  // namespace pitlune::boottest
