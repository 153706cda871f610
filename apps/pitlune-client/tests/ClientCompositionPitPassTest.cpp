// The pit pass and the collection milestones in the booted program: their rows, screens,
// popups and the home screen's button.

#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "pitlune_config/DebugTools.h"

// The pit pass row in the booted game against the fixture's pit pass routes (its game side on):
// the manager's own sync finds the running pass; a claimed crate of amount 2 opens the crate
// popup with two crates; a skip and the claim of coins and a driver put the driver's new record
// in the card collection and request the reward popup with the driver alone, two seconds after
// the award; the redeem sets the profile's premium flag; the premium livery raises the game's
// new-livery event.
#include "app/QZEventCode.h"
#include "backend/sync/UserData.h"
#include "features/crates/UIOpenCratePopup.h"
#include "apps/pitlune-client/PitPassScreensWiring.h"
#include "features/game_rows/PitPassRow.h"
#include "features/progression/pit_pass/PitPassClaimPresentation.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixturePitPassRoutes.h"

namespace pitlune::client {
namespace {

// The play callback runs inside the booted program and fills seen; the checks come after
// RunComposedClient has returned. A plain `return ClientPlay{}` part-way means a step did not
// happen: the fields after it keep their starting values and the checks on them fail. A new step
// should follow the same pattern and not assert inside the callback.
TEST(ClientCompositionTest, ThePitPassRowsClaimsOpenCratesFillTheCollectionAndSetThePremiumFlag) {
    // Declared before the platform and the parties, so it is destroyed after them: the client's
    // base URL points at this fixture for the whole run.
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    // The sample content leaves the pit pass off by default; this content turns it on.
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    // The flag is found by its analytics name, and its default by searching backwards from there.
    // This relies on the sample writing a flag's default before its analytics name and on the flag
    // being off: rfind takes the nearest `"defaultValue":false` at or before the name, so with
    // matches at offsets 40 and 100 and the name at 130 it picks 100.
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    ASSERT_NE(name, std::string::npos);
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    ASSERT_NE(flag, std::string::npos);
    // The replacement is one character shorter than what it replaces (19 against 20), so the text
    // behind it moves up by one. The offset in name no longer fits the content after this and must
    // not be used again.
    content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    // Scripted before the client is run, so that the boot itself reads the changed content and
    // starts with the pit pass on.
    fixture->Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // The starting values are picked to fail the checks: -1 for copies and delay, true for
    // premiumBefore (expected false), false for what should happen. A value that was not recorded
    // can therefore not pass as a result. Keep this when adding a field.
    struct Seen {
        bool synced = false;
        size_t cratesShown = 0;
        int32_t copiesBefore = -1, copiesAfter = -1;
        std::vector<RewardData::Type> popupRewards;
        double popupDelay = -1;
        std::vector<std::string> popupItems;  // the reward popup's slots as shown
        bool popupClosed = false;
        bool premiumBefore = true, premiumAfter = false;
        int newLiveries = 0;
        bool failed = false;
    } seen;
    testing::FixtureBackend& server = *fixture;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        // The casts need the working managers. If the game returns another implementation, or
        // none, the pointer is null and the play ends with code 1 and a message, which the exit
        // code check reports, rather than with a null dereference further down.
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        SessionState* session = Game::BackendSessionState();
        if (pass == nullptr || cards == nullptr || session == nullptr || !session->PlayerUserData || !SaveManager::HasInstance()) {
            return ClientPlay{1, "no pit pass, cards or session"};
        }
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        // Time is read from the engine and not from the machine's clock, so the popup delay is
        // measured on the same clock that drives the frames, in the clock mode set above.
        const auto now = [&host] { return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
        std::optional<double> awardedAt;
        // The handlers capture this callback's locals by reference. The subscriptions are declared
        // after awardedAt and now, so they are destroyed first and cannot be left holding
        // references to variables that are gone. Each award overwrites awardedAt: the delay taken
        // later runs from the latest award, milestone 2's, and not from the crate's before it.
        RouterSubscription awards(EventRouter::Global(), EventRouter::Handler0([&] { awardedAt = now(); }),
                                  std::vector<EventValue>{PitPassEventCodes::PitPass_PrizeAwarded});
        // Subscribed from the start of the play, so the count also covers the free claims. The
        // check for exactly 1 at the end thus shows that those raised no livery event and the
        // premium claim raised a single one.
        RouterSubscription liveries(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.newLiveries; }),
                                    std::vector<EventValue>{QZEventCode::NewLiveryAvailable});
        // An open popup event carries an array: the popup's name first, its data second. The
        // pointer form of any_cast gives null for another type instead of throwing, so popups
        // opened without data or with another payload are passed over here and do not end the run.
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            if (parts == nullptr || parts->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&(*parts)[0]);
            if (name == nullptr) return;
            if (*name == PopupNames::OpenCratePopup) {
                // The popup's data holds one reward per crate, so a claimed crate of amount 2
                // gives a size of 2, the number checked at the end.
                if (const auto crate = PayloadRecord<UIOpenCratePopup::Data>((*parts)[1])) seen.cratesShown = crate->Rewards().size();
            }
            // The first reward popup: the driver's, after the coins and the driver.
            if (*name == PopupNames::PitPassRewardClaimedPopup && seen.popupRewards.empty()) {
                if (const auto shown = PayloadRecord<rows::PitPassRewardPopupData>((*parts)[1])) {
                    for (const RewardData& reward : shown->Rewards()) seen.popupRewards.push_back(reward.RewardType);
                }
                // Without an award before the popup the delay stays at -1, which fails the lower
                // bound. Since popupRewards is filled just above, a later reward popup cannot
                // enter this block again and overwrite the delay.
                if (awardedAt) seen.popupDelay = now() - *awardedAt;
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});

        pass->PitPassSync();
        // PitPassSync starts a request, and its result shows up in Current() after frames have
        // run. The wait returns whether the condition came true. The pass id is compared too, so
        // that a different pass does not count as the fixture's.
        seen.synced = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId;
        });
        if (!seen.synced) return ClientPlay{};
        seen.premiumBefore = session->PlayerUserData->HasCurrentPremiumPitPass;

        // Claims a prize and runs frames until the expected effect is seen or the failure callback
        // fires. Both end the wait, so the wait alone would report true after a refusal; the extra
        // test of seen.failed turns that into false. The flag is not reset, so after one failure a
        // later claim counts as failed too.
        const auto claim = [&](int32_t milestone, bool premium, const std::function<bool()>& until) {
            pass->ClaimPrize(pass->Current(), milestone, premium, [&] { seen.failed = true; });
            return ObjectiveFramesUntil(host, [&] { return until() || seen.failed; }) && !seen.failed;
        };
        if (!claim(1, false, [&] { return seen.cratesShown > 0; })) return ClientPlay{};

        // Read before milestone 2 is touched. The checks compare it with the value after the
        // claim, which shows that the award changed the record and that the expected number was
        // not there from the start.
        seen.copiesBefore = cards->GetCardRecordAmount(testing::kFixturePitPassDriver);
        int32_t trophies = 0;
        // The price comes from the pass itself and not from a fixed number, so a change of the
        // fixture's milestones does not break the test. The call also takes a trophies argument,
        // whose value is not used here.
        const int32_t cost = pass->Current()->GetCostToSkipMilestone(2, trophies);
        // The server must hold the price before the skip is sent, as it is the side that charges
        // it. The balance is set for each known player, which spares the test from working out
        // which id the client signed in with; the extra 100 leaves a remainder after the charge.
        for (const std::string& id : server.PlayerIds()) server.SetProfileValue(id, "hardCurrency", cost + 100);
        bool skipped = false;
        // The skip is what makes milestone 2 reachable, so its success callback has to arrive
        // before the claim is sent. Waiting on the failure flag as well ends the wait at once when
        // the skip is refused.
        pass->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return skipped || seen.failed; }) || seen.failed) return ClientPlay{};
        // The condition is the reward popup and not the award event. The popup follows the award
        // by the delay, so this wait spans about two seconds of engine time, and the card
        // collection read next is already filled.
        if (!claim(2, false, [&] { return !seen.popupRewards.empty(); })) return ClientPlay{};
        seen.copiesAfter = cards->GetCardRecordAmount(testing::kFixturePitPassDriver);
        // The popup the award opened shows its reward; a tap closes it.
        if (ObjectiveFramesUntil(host, [] { return UIGamePitPassRewardClaimedPopup::Shown() != nullptr; })) {
            // The slots are copied before the tap, because the tap closes the popup and Shown()
            // then returns null. The wait after it confirms the close.
            seen.popupItems = UIGamePitPassRewardClaimedPopup::Shown()->ShownItems();
            UIGamePitPassRewardClaimedPopup::Shown()->OnTap();
            seen.popupClosed = ObjectiveFramesUntil(host, [] { return UIGamePitPassRewardClaimedPopup::Shown() == nullptr; });
        }

        bool redeemed = false;
        Payload product = Payload::object();
        product["productId"] = testing::kFixturePitPassProduct;
        // Both callbacks end the wait. The failure's code and text are dropped, since the test
        // needs just the fact that the redeem failed.
        pass->RedeemPitPassPurchase(product, [&] { redeemed = true; }, [&](int32_t, const std::string&) { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return redeemed || seen.failed; }) || seen.failed) return ClientPlay{};
        seen.premiumAfter = session->PlayerUserData->HasCurrentPremiumPitPass;

        // The premium side of the same milestone, which the redeem has to unlock first. The result
        // is not looked at here because the play ends anyway: a refusal shows in seen.failed and a
        // missing event in the livery count.
        claim(2, true, [&] { return seen.newLiveries > 0; });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    // Runs the client from boot to exit, with the play callback called on the way. The callback's
    // references to seen and the fixture are valid because this call returns before either goes
    // out of scope.
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    // Cleaned up before the first ASSERT. A failing ASSERT leaves the function at once, so cleanup
    // placed after it would be skipped and the folder would stay behind.
    std::filesystem::remove_all(data);
    // ASSERT is used where going on would tell nothing: after a failed run or a missing sync the
    // later values are just the starting ones. The rest are EXPECTs, so one run reports as many
    // differences as it can.
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the manager's own pit pass sync never brought the fixture's pass";
    EXPECT_FALSE(seen.failed);
    EXPECT_EQ(seen.cratesShown, 2u);
    EXPECT_NE(seen.copiesBefore, seen.copiesAfter);
    EXPECT_EQ(seen.copiesAfter, testing::kFixturePitPassCardCopiesHeld + 1);
    EXPECT_EQ(seen.popupRewards, std::vector<RewardData::Type>{RewardData::Type::Driver});
    // The driver (type 3) in the first slot, the other three hidden.
    EXPECT_EQ(seen.popupItems, (std::vector<std::string>{"3 x1", "", "", ""}));
    EXPECT_TRUE(seen.popupClosed);
    // The bounds allow for the popup opening on a frame and not at the exact moment. With the two
    // second delay the accepted range is 1.95 to 2.2 seconds, which at 30 frames a second is a
    // little over one frame early and six frames late.
    EXPECT_GE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime - 0.05);
    EXPECT_LE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime + 0.2);
    EXPECT_FALSE(seen.premiumBefore);
    EXPECT_TRUE(seen.premiumAfter);
    EXPECT_EQ(seen.newLiveries, 1);
}

}  // namespace
}  // namespace pitlune::client

// The exhibition welcome in the booted program: once the player is started on the fixture's pass
// (a new pass's cache asks for the welcome), the next arrival home opens the welcome popup for
// that pass and the cache stops asking; a later arrival opens nothing more.
#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"

namespace pitlune::client {
namespace {

// The two arrivals do the same thing and differ just in what the pass's cache holds. The first
// finds the request for a welcome and clears it; the second finds it cleared. The cache is read
// before and after the first arrival, so a failure shows whether the request was missing or was
// not cleared.
TEST(ClientCompositionTest, TheHomeArrivalWelcomesThePlayerToANewPitPassOnce) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-welcome-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // askedAfter starts as true and the second count as -1, so a play that ends early cannot look
    // like a welcome that was shown and then dropped.
    struct Seen {
        bool synced = false, askedBefore = false, askedAfter = true;
        int welcomes = 0, welcomesAfterSecondArrival = -1;
        std::string welcomedPass, activePass, chains;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            if (parts == nullptr || parts->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&(*parts)[0]);
            if (name == nullptr || *name != PopupNames::ExhibitionWelcomePopup) return;
            // Counted before the data is looked at. A welcome opened with other data still counts
            // as one, while welcomedPass stays empty and the comparison with the active pass's id
            // fails.
            ++seen.welcomes;
            // any_cast matches the exact stored type, so the sender has to put in a shared_ptr to
            // ExhibitionWelcomePopupData; a shared_ptr to a base type would give null here. The
            // inner pointer and its pass are tested before use, as a matching type can still hold
            // null.
            if (const auto* welcome = std::any_cast<std::shared_ptr<QZ::PitPass::ExhibitionWelcomePopupData>>(&(*parts)[1])) {
                if (*welcome && (*welcome)->Pass()) seen.welcomedPass = (*welcome)->Pass()->Event()->PassId();
            }
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});
        pass->PitPassSync();
        // The active pass is what the welcome is for, so the wait is on that and no home arrival
        // is made before it is there.
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.activePass = pass->GetActivePitPass()->Event()->PassId();
        // Has to be read before the first arrival, which clears the request. A missing cache
        // counts as not asking, so the later check for true also covers the cache being there.
        seen.askedBefore = pass->InfoCache() != nullptr && pass->InfoCache()->m_shouldShowExhibitionWelcome;
        // One arrival goes to another screen first, so that home is entered anew and not just
        // kept. It gives a third of a second on the spinner, then two seconds at home for a
        // welcome to open. The popup is closed and given ten more frames (at 30 a second), so that
        // the next arrival does not start with it still open.
        const auto arriveHome = [&] {
            QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
            boot_rig::RunFor(host, 10.0 / 30.0);
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            boot_rig::RunFor(host, 2.0);
            QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup);
            boot_rig::RunFor(host, 10.0 / 30.0);
        };
        arriveHome();
        seen.askedAfter = pass->InfoCache() != nullptr && pass->InfoCache()->m_shouldShowExhibitionWelcome;
        arriveHome();
        seen.welcomesAfterSecondArrival = seen.welcomes;
        // The log is kept for the failure messages of the two counts, where a bare number would
        // not tell what led up to the popup.
        seen.chains = ChainsLog();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    EXPECT_TRUE(seen.askedBefore) << "a new pass's cache asks for the welcome";
    EXPECT_EQ(seen.welcomes, 1) << seen.chains;
    // Compares the two ids recorded during the play, so the test does not depend on which pass the
    // fixture serves.
    EXPECT_EQ(seen.welcomedPass, seen.activePass);
    EXPECT_FALSE(seen.askedAfter);
    EXPECT_EQ(seen.welcomesAfterSecondArrival, 1) << seen.chains;
}

}  // namespace
}  // namespace pitlune::client

// The home screen's pit pass button in the booted program: home shows the fixture's pass (25
// trophies seen, milestones 0 and 1 reached, the welcome's new-pass state); a race's new player
// data of 45 trophies reaches milestone 2 while home is shown: the button's trophy bar fills from
// the 25 seen to the milestone, celebrates it (the celebration ends with its animation, rewards
// waiting) and ends showing the claim, with the fill's end saved as seen; the tap opens the
// pass's milestone screen.
#include "engine/ui/Slider.h"
#include "features/home/screen/GameHomePitPass.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "ui/widgets/QuarnText.h"

#include <set>

namespace pitlune::client {
namespace {

// The start and the end of the fill are both controlled here: the cache holds 25 trophies as seen,
// and the new player data says 45. The frames in between are sampled one by one, because the end
// state alone would not show that the bar filled and celebrated on the way.
TEST(ClientCompositionTest, TheHomeScreensPitPassButtonFillsCelebratesAndShowsTheClaim) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-button-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    using State = QZ::PitPass::PitPassMainMenuButton::ButtonState;
    struct Seen {
        bool synced = false, widgets = false, ready = false, milestoneScreen = false, tappedPass = false;
        // A state is added when it differs from the last one, so the list is the path the button
        // took and not one entry per frame. A state that comes and goes within a single frame does
        // not appear in it.
        std::vector<State> states;  // each change of the button's state
        float highestBarShare = 0.0f;
        bool barFellBack = false;   // a fill that moved back within one milestone
        std::set<std::string> completedLabels;
        std::string exhibitionNumber;
        int32_t passNumber = -1;
        int statesBefore = -1;
        int barsFull = 0;
        std::string expectedNumber;
        int32_t cacheTrophies = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        // The sync is made while the spinner is shown, so that home is entered with the pass
        // already active and its button starts from the seen trophies.
        QuarnScreenManager::GoToScreen(ScreenNames::SpinnerScreen);
        boot_rig::RunFor(host, 10.0 / 30.0);
        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        // The event's index counts from 0 and the shown number from 1, so index 0 is shown as
        // exhibition 1.
        seen.passNumber = pass->GetActivePitPass()->Event()->Index + 1;
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        QuarnScreenManager* screens = QuarnScreenManager::Installed();
        UIHomeScreen* home = nullptr;
        // The condition looks the screen up again each frame and stores it in home, since the
        // screen may not exist yet or may be of another type. After the wait home holds the last
        // result, which is why it is tested for null before it is used.
        ObjectiveFramesUntil(host, [&] {
            home = screens != nullptr ? dynamic_cast<UIHomeScreen*>(screens->GetScreen(ScreenNames::HomeScreen)) : nullptr;
            return home != nullptr && home->IsShown();
        });
        if (home == nullptr) return ClientPlay{};
        // The arrival home also asks for the new pass's welcome. The popup is closed so that it
        // does not cover the button during the fill.
        QuarnScreenManager::ClosePopup(PopupNames::ExhibitionWelcomePopup);
        const HomePitPassButtonWidgets widgets = FindPitPassButtonWidgets(home->m_pitPassButtonRoot);
        // The trophy bar, the completed milestone's label and the button are used without a
        // further check below, so the test stops here if one is missing. The milestone label and
        // the exhibition number are optional and are tested at each use.
        seen.widgets = widgets.trophyBar != nullptr && widgets.completedMilestone != nullptr && home->PitPassButton() != nullptr;
        if (!seen.widgets) return ClientPlay{};
        boot_rig::RunFor(host, 1.0);
        // The state is kept as a number so that -1 can stand for no live button. It is read after
        // a second of frames and before the new player data, so it is the state the fill starts
        // from.
        seen.statesBefore = LiveGameHomePitPassButton() != nullptr ? static_cast<int>(LiveGameHomePitPassButton()->State()) : -1;
        // The race's player data, as its round-up's pit pass part applies it.
        QZ::PitPass::PitPassPlayerDataDTO raced;
        // The data has to name the pass that is active. The claimed levels are zero for the four
        // milestones, so the milestone that is reached leaves a reward waiting, and the bank keeps
        // its starting amount so that just the trophies change.
        raced.passId = pass->GetActivePitPass()->PlayerData()->PassId;
        raced.currentPoints = 45;
        raced.prizeLevelsClaimed = std::vector<int32_t>{0, 0, 0, 0};
        raced.bonusBankHardCurrencyAmount = testing::kFixturePitPassStartBank;
        // Given straight to the manager while home is shown, which is the case under test: the
        // button has to notice new data in place and not on its next arrival.
        pass->UpdatePitPassPlayerData(*pass->GetActivePitPass(), raced, false);
        // Subscribed before another frame runs, so a bar filled during the frames below is
        // counted. Events from before the new data are not in the count.
        RouterSubscription full(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.barsFull; }),
                                std::vector<EventValue>{PitPassEventCodes::PitPass_MilestoneTrophyBarFull});
        float lastShare = 0.0f;
        // Starts from the label as it is now and a share of 0, so the first sampled frame has a
        // matching label to compare with and cannot be taken for a fall.
        std::string lastLabel = widgets.milestoneLabel != nullptr ? widgets.milestoneLabel->GetText() : "";
        // The condition does the sampling as well: the frame runner calls it as frames pass, and
        // it records state, share and labels before it answers whether the button is done. Without
        // a live button it answers false and records nothing for that frame.
        seen.ready = ObjectiveFramesUntil(host, [&] {
            const auto* button = LiveGameHomePitPassButton();
            if (button == nullptr) return false;
            if (seen.states.empty() || seen.states.back() != button->State()) seen.states.push_back(button->State());
            const float maximum = widgets.trophyBar->GetMaxValue();
            // The share of the current segment, from 0 to 1, so segments of different lengths can
            // be compared. A maximum of 0, as before the bar is set up, gives a share of 0 and
            // avoids a division by zero.
            const float share = maximum > 0.0f ? widgets.trophyBar->GetValue() / maximum : 0.0f;
            const std::string label = widgets.milestoneLabel != nullptr ? widgets.milestoneLabel->GetText() : "";
            // A bar that reaches a milestone starts again for the next one, so a drop counts as a
            // fault just while the label stays the same. From 1.0 to 0.2 under a new label is a
            // new segment; from 0.6 to 0.5 under the same label sets the flag. The 0.0001 keeps
            // float rounding from setting it.
            if (label == lastLabel && share + 1e-4f < lastShare) seen.barFellBack = true;
            lastShare = share;
            lastLabel = label;
            seen.highestBarShare = std::max(seen.highestBarShare, share);
            // The label can stay up for many frames, and the set keeps one entry per text. With a
            // single milestone completed the set has a single entry; a second celebration with
            // another number would show as a second one.
            if (!widgets.completedMilestone->GetText().empty()) seen.completedLabels.insert(widgets.completedMilestone->GetText());
            // Both conditions are needed, because the state and the bar are separate: the end is
            // reached when the claim is shown and the bar has also come to rest. The trophies
            // saved as seen are read right after this.
            return button->State() == State::ReadyToClaim && button->Bar().BarState() == QZ::PitPass::TrophyBar::State::Idle;
        });
        if (widgets.exhibitionNumber != nullptr) seen.exhibitionNumber = widgets.exhibitionNumber->GetText();
        // The expected text is built with the game's own localisation and the pass's number, so
        // the comparison holds whatever language or wording the label has.
        seen.expectedNumber = QuarnText::Localise("PITPASS_NUMBER_LABEL", std::to_string(seen.passNumber));
        if (pass->InfoCache() != nullptr) seen.cacheTrophies = pass->InfoCache()->m_lastSeenTrophiesTotal;
        // The tap opens the active pass's milestone screen.
        home->PitPassButton()->Tap();
        // The current screen's name is tested and not just that home has gone, as the spinner or
        // another screen would also replace home.
        seen.milestoneScreen = ObjectiveFramesUntil(host, [&] {
            const QuarnScreenBase* shown = screens->CurrentScreen();
            return shown != nullptr && shown->ScreenName() == ScreenNames::PitPassMilestoneScreen;
        });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    ASSERT_TRUE(seen.widgets) << "the home screen's pit pass button has no widgets or driver";
    EXPECT_EQ(seen.statesBefore, static_cast<int>(State::NewPitPassStarted)) << "the welcome's new-pass state";
    EXPECT_TRUE(seen.ready) << "the button never came to show the claim";
    const auto saw = [&](State s) { return std::find(seen.states.begin(), seen.states.end(), s) != seen.states.end(); };
    // The headless animator ends a celebration within its frame: the bar's full event and the
    // celebrating label show it.
    EXPECT_EQ(seen.barsFull, 1) << "one celebration";
    EXPECT_TRUE(saw(State::ShowingProgressBar)) << "the bar shows while it fills";
    // back() on an empty vector is undefined, so an empty list has to stop the test before the
    // last state is read.
    ASSERT_FALSE(seen.states.empty());
    EXPECT_EQ(seen.states.back(), State::ReadyToClaim);
    // The largest share over the whole fill. The bar ends on a later segment, so its final value
    // would not show that it once stood full.
    EXPECT_FLOAT_EQ(seen.highestBarShare, 1.0f) << "the bar never filled to a milestone";
    EXPECT_FALSE(seen.barFellBack);
    // The milestone reached is index 2, and the label counts from 1, so it reads 3. The expected
    // set has one member, which also rules out milestones 0 and 1, reached before at 25 trophies,
    // being celebrated again.
    EXPECT_EQ(seen.completedLabels, std::set<std::string>{"3"}) << "the celebrating bar names the third milestone";
    EXPECT_EQ(seen.exhibitionNumber, seen.expectedNumber);
    EXPECT_EQ(seen.cacheTrophies, 45) << "the fill's end is saved as seen";
    EXPECT_TRUE(seen.milestoneScreen);
}

}  // namespace
}  // namespace pitlune::client

#ifdef PITLUNE_DEBUG_TOOLS
// The collection milestones flag switches the row between the working manager and the do-nothing
// one at once, on each change. The sample content keeps the flag off and holds two milestones of
// season 157; the fixture's sync names that season and the player's points.
#include "features/game_rows/CollectionMilestonesRowAccess.h"
#include "platform/data/FeatureFlagsManager.h"

namespace pitlune::client {
namespace {

// The switch is made between two calls of answer with no frame run in between; this is what shows
// that it works at once. The syncs come afterwards and show separately which data the working
// manager takes in.
TEST(ClientCompositionTest, TheCollectionMilestonesFlagSwitchesTheManagerAtOnceAndOffDropsItsShareOfTheSync) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // Both sections are set before the client is run, so the sync made at boot carries them
    // already. With the flag off that share is dropped, and the first answer shows no manager in
    // spite of the data being there.
    fixture.SetSyncSection("currentSeason", R"({"index":157,"startDate":"2024-06-05T17:14:26Z","seasonStage":null})");
    fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(15));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-flag-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // What the row answers at each step: no manager (-2), a manager without data (-1), else the
    // set-up track's milestones and the player's points.
    struct Answer {
        // The defaults are those of no manager at all, so the helper below can return a fresh
        // Answer for that case. The defaulted comparison checks both numbers, and thereby tells
        // the three cases apart in one EXPECT_EQ.
        int32_t milestones = -2, points = -2;
        bool operator==(const Answer&) const = default;
    };
    struct Seen {
        Answer atBoot, switchedOn, synced, switchedOff, syncedWhileOff, onAgain, syncedAgain;
        bool syncs = true;
    } seen;
    const auto answer = [] {
        Answer a;
        // The manager is asked for again at each call and not kept, because the flag decides which
        // one is active. Milestones without player data give the real count with -1 points, so
        // that case does not look like a player with 0 points.
        CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
        if (manager == nullptr) return a;
        std::shared_ptr<CollectionMilestonesData> held;
        if (!manager->TryGetCollectionMilestonesData(held) || !held) return Answer{-1, -1};
        return Answer{static_cast<int32_t>(held->Milestones.size()), held->PlayerData ? held->PlayerData->CurrentPoints : -1};
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        if (flags == nullptr || sync == nullptr) return ClientPlay{1, "no flags or sync manager"};
        // A full sync, until its reply has been applied.
        const auto syncNow = [&] {
            // The request count is taken before the sync is started, so that an earlier sync does
            // not satisfy the wait. A higher count alone says that the request has arrived, not
            // that its reply is back, so the wait also needs the backend to have it neither active
            // nor queued. The five frames after that leave time for the reply to be applied.
            const size_t before = fixture.RequestsTo("api/game/sync_v2").size();
            sync->SyncServer();
            const bool done = ObjectiveFramesUntil(host, [&] {
                QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
                return fixture.RequestsTo("api/game/sync_v2").size() > before && backend != nullptr &&
                       !backend->IsRequestActiveOrQueued("api/game/sync_v2");
            });
            boot_rig::RunFor(host, 5.0 / 30.0);
            // Collects the result over the three syncs. One that did not finish leaves this false
            // for good, which points to the sync and not to the flag when an answer is wrong.
            seen.syncs = seen.syncs && done;
        };
        seen.atBoot = answer();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        seen.switchedOn = answer();
        syncNow();
        seen.synced = answer();
        // The points change to 40 before the flag goes off, so the sync made while it is off
        // carries a number the manager has not seen. If that share got through, the answer after
        // switching on again would be 40 points and not 15.
        fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(40));
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, false);
        seen.switchedOff = answer();
        syncNow();
        seen.syncedWhileOff = answer();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        seen.onAgain = answer();
        // Sent with the same 40 points as the dropped one. That they arrive now shows that the
        // flag was what held them back.
        syncNow();
        seen.syncedAgain = answer();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    EXPECT_TRUE(seen.syncs);
    EXPECT_EQ(seen.atBoot, (Answer{-2, -2}));  // off at boot: the boot's sync part was dropped
    EXPECT_EQ(seen.switchedOn, (Answer{-1, -1}));  // on at once, nothing set up before a sync
    EXPECT_EQ(seen.synced, (Answer{2, 15}));
    EXPECT_EQ(seen.switchedOff, (Answer{-2, -2}));  // off at once
    EXPECT_EQ(seen.syncedWhileOff, (Answer{-2, -2}));
    EXPECT_EQ(seen.onAgain, (Answer{2, 15}));  // the working manager kept its data, not the dropped sync's
    EXPECT_EQ(seen.syncedAgain, (Answer{2, 40}));
}

}  // namespace
}  // namespace pitlune::client
#endif  // PITLUNE_DEBUG_TOOLS

// The booted game opens the pit pass milestone screen as a screen component over the live pass:
// built from the payload's pass with its rows, and while it is shown a claim's rewards reach its
// reward popup (one popup, 2 s after the coins, not a second from the row); once the screen has
// left, the component holds no screen.
#include "apps/pitlune-client/PitPassScreensWiring.h"

namespace pitlune::client {
namespace {

// The claim is made on the manager and not through the screen's cells, so the popup can just come
// from listening to the award. Both the screen and the row could show the reward; the list of
// popups tells whether one of them kept still.
TEST(ClientCompositionTest, ThePitPassMilestoneScreenIsOpenedOverTheLivePassAndShowsTheClaimsRewards) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    fixture->EnableGameSide();
    std::string content = testing::FixtureBackend::SampleReply("content_latest.json");
    const std::size_t name = content.find(R"("analyticsName":"PitPassEnabled")");
    ASSERT_NE(name, std::string::npos);
    const std::string off = R"("defaultValue":false)";
    const std::size_t flag = content.rfind(off, name);
    ASSERT_NE(flag, std::string::npos);
    content.replace(flag, off.size(), R"("defaultValue":true)");
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture->Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-screen-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, shown = false, active = false, failed = false, droppedAfterLeaving = false;
        size_t rows = 0, milestones = 0;
        // One entry per popup answers two questions in one comparison: the length says how many
        // popups there were, and the values say whether the screen was up at that moment.
        std::vector<bool> popupWhileShown;  // per reward popup: was the milestone screen shown
        double popupDelay = -1;
    } seen;
    testing::FixtureBackend& server = *fixture;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass manager"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        const auto now = [&host] { return host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
        std::optional<double> awardedAt;
        RouterSubscription awards(EventRouter::Global(), EventRouter::Handler0([&] { awardedAt = now(); }),
                                  std::vector<EventValue>{PitPassEventCodes::PitPass_PrizeAwarded});
        RouterSubscription popups(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            const auto* parts = std::any_cast<EventParameterArray>(&p);
            // This handler needs the name alone, so an array with one element is enough here. An
            // empty array or another payload gives null and is passed over.
            const auto* popup = parts != nullptr && !parts->empty() ? std::any_cast<PopupNames>(&(*parts)[0]) : nullptr;
            if (popup == nullptr || *popup != PopupNames::PitPassRewardClaimedPopup) return;
            seen.popupWhileShown.push_back(UIGamePitPassMilestoneScreen::Shown() != nullptr);
            // The delay is taken for the first popup. A second one would still be added to the
            // list, where the comparison catches it, but would not overwrite the time.
            if (seen.popupWhileShown.size() == 1 && awardedAt) seen.popupDelay = now() - *awardedAt;
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] {
            return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId;
        });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = pass->Current()->Event()->Milestones.size();
        // The screen gets the pass it is to show as its payload. Without the wait for the sync
        // above there would be no current pass to hand over.
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        // Both pointers are tested because both are used next: the component can be there while
        // its logic is not.
        seen.shown = ObjectiveFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr;
        });
        if (!seen.shown) return ClientPlay{};
        // Held for the next two reads. The logic belongs to the component and is dropped when the
        // screen leaves, so this pointer must not be used after the change to home below.
        QZ::PitPass::PitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown()->Screen();
        seen.rows = screen->Track().Models().size();
        seen.active = screen->IsCurrentlyActivePitPass();

        // Milestone 2 (coins and the driver), reached by a skip; its popup while the screen is shown.
        int32_t trophies = 0;
        const int32_t cost = pass->Current()->GetCostToSkipMilestone(2, trophies);
        for (const std::string& id : server.PlayerIds()) server.SetProfileValue(id, "hardCurrency", cost + 100);
        bool skipped = false;
        pass->SkipMilestone(2, cost, [&] { skipped = true; }, [&] { seen.failed = true; });
        if (!ObjectiveFramesUntil(host, [&] { return skipped || seen.failed; }) || seen.failed) return ClientPlay{};
        pass->ClaimPrize(pass->Current(), 2, false, [&] { seen.failed = true; });
        // A failure also ends this wait and the play then goes on; it is reported by the check on
        // seen.failed. Just a wait that ran out ends the play here.
        if (!ObjectiveFramesUntil(host, [&] { return !seen.popupWhileShown.empty() || seen.failed; })) return ClientPlay{};
        boot_rig::RunFor(host, 3.0);  // three seconds: no second popup of the same award

        // Home again: the screen's logic is dropped (the row's own popup then shows the awards, as
        // ThePitPassRowsClaimsOpenCratesFillTheCollectionAndSetThePremiumFlag sees).
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        // Looks at the component and not at the current screen: what matters is that the component
        // lets go of its logic, as otherwise it would go on answering awards after the player has
        // left.
        seen.droppedAfterLeaving = ObjectiveFramesUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() == nullptr; });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the milestone screen's component never showed";
    EXPECT_FALSE(seen.failed);
    EXPECT_TRUE(seen.active);
    EXPECT_GT(seen.rows, seen.milestones);  // a row per milestone and the bank row at least
    EXPECT_TRUE(seen.droppedAfterLeaving);
    // One popup, opened while the screen was up. {true, true} would mean that the row had shown
    // its own as well, {false} that the row alone had shown it, and an empty list that none came.
    EXPECT_EQ(seen.popupWhileShown, (std::vector<bool>{true}));
    EXPECT_GE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime - 0.05);
    EXPECT_LE(seen.popupDelay, QZ::PitPass::PitPassRewardPopupTimer::k_rewardClaimedPopupDelayTime + 0.2);
}

}  // namespace
}  // namespace pitlune::client

// The legendary driver unlock popup is a popup component of the booted game: opened for a driver,
// its logic dips the music (down to 0.2 and back) while it shows; Continue closes it and goes to the cards screen, or,
// for a driver from a crate, only closes it.
namespace pitlune::client {
namespace {

// The same steps run for both sources of the driver and record into separate results, so the
// checks can be shared and just the screen at the end differs.
TEST(ClientCompositionTest, TheLegendaryDriverUnlockPopupDipsTheMusicAndContinuesByItsSource) {
    struct Shown {
        bool opened = false, dipped = false, closed = false;
        // Stays empty when the steps stop early or there is no current screen. An empty optional
        // does not equal a screen name, so the check on it fails and no screen is taken by chance.
        std::optional<ScreenNames> screenAfter;
    };
    Shown fromMilestone, fromCrate;
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&](kiln::HeadlessHost& host) {
        const auto show = [&host](bool unlockedFromCrate, Shown& seen) {
            QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriverUnlockPopup,
                                          std::make_shared<LegendaryDriverUnlockPopupData>("legend-driver", unlockedFromCrate));
            seen.opened = ObjectiveFramesUntil(host, [] {
                UIGameLegendaryDriverUnlockPopup* popup = UIGameLegendaryDriverUnlockPopup::Shown();
                return popup != nullptr && popup->Screen() != nullptr;
            });
            if (!seen.opened) return;
            // The music fades down to the dip's volume, then back.
            float lowest = 1.0f;
            // Samples the volume once per frame for up to 30 frames, one second at this step.
            // Shown() is asked again after the frame because the popup can close while the frame
            // runs. The lowest value is kept, since the music is on its way back up by the end and
            // the final volume would not show the dip.
            for (int frame = 0; frame < 30 && UIGameLegendaryDriverUnlockPopup::Shown() != nullptr; ++frame) {
                boot_rig::RunFor(host, 1.0 / 30.0);
                if (UIGameLegendaryDriverUnlockPopup* popup = UIGameLegendaryDriverUnlockPopup::Shown()) {
                    lowest = std::min(lowest, popup->MusicVolume());
                }
            }
            // With a dip to 0.2 a lowest value of up to 0.201 passes, which allows for float
            // rounding. The search starts at 1.0, so a popup that leaves the music alone fails.
            seen.dipped = lowest <= UIGameLegendaryDriverUnlockPopup::k_musicDipVolume + 0.001f;
            if (UIGameLegendaryDriverUnlockPopup::Shown() == nullptr) return;
            UIGameLegendaryDriverUnlockPopup::Shown()->Screen()->OnClickContinue();
            // Waits for both sides: the component has let go of the popup and the popup is no
            // longer open in the game. The second after it gives a screen change time to finish
            // before the current screen is read.
            seen.closed = ObjectiveFramesUntil(host, [] {
                return UIGameLegendaryDriverUnlockPopup::Shown() == nullptr && !PopupOpen(PopupNames::LegendaryDriverUnlockPopup);
            });
            boot_rig::RunFor(host, 1.0);
            const QuarnScreenManager* screens = Game::ScreenManager();
            if (screens != nullptr && screens->CurrentScreen() != nullptr) seen.screenAfter = screens->CurrentScreen()->ScreenName();
        };
        // The crate goes first on purpose. It just closes the popup, so the screen stays as it
        // was, which is home; the milestone case ends on the cards screen, and run first it would
        // leave the crate case there.
        show(true, fromCrate);
        show(false, fromMilestone);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    for (const Shown* seen : {&fromCrate, &fromMilestone}) {
        SCOPED_TRACE(seen == &fromCrate ? "from a crate" : "from a milestone");
        ASSERT_TRUE(seen->opened);
        EXPECT_TRUE(seen->dipped);
        EXPECT_TRUE(seen->closed);
    }
    EXPECT_EQ(fromCrate.screenAfter, ScreenNames::HomeScreen);
    EXPECT_EQ(fromMilestone.screenAfter, ScreenNames::CardsScreen);
}

}  // namespace
}  // namespace pitlune::client

// The milestone screen's leave button in the booted game: the leaving popup opens over the
// screen, its confirm closes it, asks the backend to finish the pass and goes home, which drops
// the screen's logic while the confirm is still running. A confirm pressed after the screen has
// already gone (the pass's end routine sent the player home) still finishes and goes home. The
// sanitizer build catches a read of the dropped logic.
namespace pitlune::client {
namespace {

// The two rounds reach the same confirm with the screen in different states. The helpers are
// shared, so a difference between the results comes from the screen having left and not from
// different steps.
TEST(ClientCompositionTest, TheMilestoneScreensLeavingPopupFinishesThePassAndGoesHomeEvenAfterTheScreenLeft) {
    auto fixture = std::make_unique<testing::FixtureBackend>();
    struct Round {
        bool screenShown = false, popupShown = false, home = false, screenDropped = false, finishAsked = false;
        std::string finishedPass;
    };
    bool synced = false;
    std::string log;
    Round whileShown, afterLeaving;
    testing::FixtureBackend& server = *fixture;
    const auto homeShown = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->CurrentScreen() != nullptr && screens->CurrentScreen()->ScreenName() == ScreenNames::HomeScreen;
    };
    // The fixture keeps requests from both rounds, so a round compares the count with the one
    // before its own confirm and does not test for a request being there at all.
    const auto finishRequests = [&server] { return server.RequestsTo("api/game/pitpass/finish").size(); };
    const auto openScreenAndLeave = [&](kiln::HeadlessHost& host, Round& round) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        round.screenShown = LeavingFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr;
        });
        if (!round.screenShown) return false;
        // Pressed on the screen's logic, as its button would do. The popup is then checked twice:
        // its component is shown and the game lists it as open.
        UIGamePitPassMilestoneScreen::Shown()->Screen()->OnLeavePressed();
        round.popupShown = LeavingFramesUntil(host, [] { return UIGameLeavingPitPassPopup::Shown() != nullptr; }) &&
                           PopupOpen(PopupNames::LeavingPitPassPopup);
        return round.popupShown;
    };
    const auto confirmAndWait = [&](kiln::HeadlessHost& host, Round& round) {
        const std::size_t before = finishRequests();
        UIGameLeavingPitPassPopup::Shown()->OnConfirm();
        // Read straight after the confirm with no frame in between, so in the first round it shows
        // that the confirm itself dropped the screen while it was still running. In the second
        // round the screen has gone before the confirm.
        round.screenDropped = UIGamePitPassMilestoneScreen::Shown() == nullptr;
        // Home has to be current and the popup closed. Home alone would not be enough in the
        // second round, where home is already the current screen when the confirm is pressed.
        round.home = LeavingFramesUntil(host, [&] { return homeShown() && !PopupOpen(PopupNames::LeavingPitPassPopup); });
        round.finishAsked = LeavingFramesUntil(host, [&] { return finishRequests() > before; });
        if (round.finishAsked) {
            const auto requests = server.RequestsTo("api/game/pitpass/finish");
            // Parsed with exceptions off: a malformed body gives a value that is not an object
            // instead of throwing inside the play. The pass id then stays empty and the comparison
            // at the end fails with a readable difference.
            const auto body = nlohmann::json::parse(requests.back().body, nullptr, false);
            if (body.is_object() && body.contains("passId") && body["passId"].is_string()) round.finishedPass = body["passId"].get<std::string>();
        }
        boot_rig::RunFor(host, 5.0 / 30.0);  // the dropped logic is freed at the screen's next frame
    };
    const ClientOutcome outcome = BootWithPitPassOnForLeaving(server, [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return;
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        synced = LeavingFramesUntil(host, [&] { return pass->Current() && pass->Current()->Event()->PassId() == testing::kFixturePitPassId; });
        if (!synced) return;

        // Confirmed while the screen shows: the confirm's own screen change drops the logic.
        if (!openScreenAndLeave(host, whileShown)) return;
        confirmAndWait(host, whileShown);

        // The screen goes home under the open popup, shows again (its frames free the old logic),
        // and goes home again; the popup's confirm is pressed only then.
        if (!openScreenAndLeave(host, afterLeaving)) return;
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        // The popup has to have outlived the three screen changes, otherwise there is nothing to
        // confirm. popupShown is set back to false so that the report says so, instead of the play
        // calling OnConfirm on null.
        if (UIGameLeavingPitPassPopup::Shown() == nullptr) {
            afterLeaving.popupShown = false;
            return;
        }
        confirmAndWait(host, afterLeaving);
    }, log);
    ASSERT_EQ(outcome.exitCode, 0) << log;
    ASSERT_TRUE(synced);
    for (const Round* round : {&whileShown, &afterLeaving}) {
        // The loop checks two results with the same lines. The trace adds which round a failure
        // belongs to, told apart by address.
        SCOPED_TRACE(round == &whileShown ? "confirmed while shown" : "confirmed after the screen left");
        EXPECT_TRUE(round->screenShown);
        EXPECT_TRUE(round->popupShown) << "the leaving popup did not open or did not stay open";
        EXPECT_TRUE(round->home);
        EXPECT_TRUE(round->screenDropped);
        EXPECT_TRUE(round->finishAsked);
        EXPECT_EQ(round->finishedPass, testing::kFixturePitPassId);
    }
    // The run's log is added when a check above has failed, so a passing test stays quiet.
    if (::testing::Test::HasFailure()) ADD_FAILURE() << log;
}

}  // namespace
}  // namespace pitlune::client

#include "apps/pitlune-client/CollectionOnboardingWiring.h"
#include "features/ftue/FTUEUI.h"

// The collection milestones onboarding popups in the booted game, on the first run's guide
// dialog: the legendary drivers unlocked popup's three messages, its last tap bringing the cards
// screen's top into view and opening the entry button's popup (which highlights the entry button
// and, tapped without milestone data, only closes); the narrator's four messages highlighting the
// first reward, the second, then nothing, its end closing it and calling back. Each step's
// analytics go out in the flows' order with their flow type.
namespace pitlune::client {
namespace {

TEST(ClientCompositionTest, TheCollectionOnboardingPopupsRunOnTheGuideDialogHighlightAndReportTheirSteps) {
    struct Seen {
        bool unlockedShown = false, buttonShown = false, buttonClosed = false, narratorShown = false, narratorClosed = false;
        std::vector<std::string> unlockedKeys, buttonKeys, narratorKeys;
        int scrollsToTop = 0, narratorCallbacks = 0;
        std::string buttonTag, narratorTags;
        bool blockerHiddenAfterButton = false;
        std::optional<ScreenNames> screenBefore, screenAfterButton;
    } seen;
    // Created before the boot, so it is in place for the events of the whole run; they are read
    // from it after the client has ended.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    // Reads the messages as localisation keys and not as shown text, so the expected lists do not
    // depend on a language. A missing dialog gives an empty list.
    const auto keysOf = [](const UIFTUEDialog* dialog) {
        std::vector<std::string> keys;
        if (dialog != nullptr) {
            for (const auto& step : dialog->Steps()) keys.push_back(step.LocalisationKey);
        }
        return keys;
    };
    const auto overlay = [] {
        FirstRunRow* firstRun = ComposedFirstRun();
        return firstRun != nullptr ? firstRun->Overlay() : nullptr;
    };
    // Turns the highlight into a word that can be compared: the tag of the highlighted object, or
    // - when there is no overlay or no blocker is up. The narrator's steps are joined from these
    // words, so the "nothing highlighted" case needs a visible sign of its own.
    const auto highlighted = [&overlay]() -> std::string {
        FTUEUI* shown = overlay();
        if (shown == nullptr || !shown->IsShowingInputBlockerOutsideFTUE || shown->InputBlocker() == nullptr) return "-";
        return shown->InputBlocker()->CustomTag();
    };
    const auto currentScreen = []() -> std::optional<ScreenNames> {
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr || screens->CurrentScreen() == nullptr) return std::nullopt;
        return screens->CurrentScreen()->ScreenName();
    };
    std::string text;
    const ClientOutcome outcome = BootWithObjectives(testing::kFixtureObjectivesFile, [&](kiln::HeadlessHost& host) {
        RouterSubscription scrolls(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.scrollsToTop; }),
                                   std::vector<EventValue>{QZEventCode::ReadyToScrollToCardsScreenTop});
        seen.screenBefore = currentScreen();
        QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriversUnlockedOnboardingPopup, std::make_shared<LegendaryDriversOnboardingPopupData>());
        seen.unlockedShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameLegendaryDriversUnlockedOnboardingPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (!seen.unlockedShown) return;
        seen.unlockedKeys = keysOf(UIGameLegendaryDriversUnlockedOnboardingPopup::Shown()->Dialog());
        // One tap per message. The popup is asked for again before each tap because the last one
        // closes it, and a frame runs between taps so that one tap is handled before the next.
        for (int tap = 0; tap < 3; ++tap) {
            if (auto* popup = UIGameLegendaryDriversUnlockedOnboardingPopup::Shown()) popup->OnTap();
            boot_rig::RunFor(host, 1.0 / 30.0);
        }
        // The end of the first popup has to do two things, close itself and open the next. The
        // second half is tested after the wait, so both popups being open at once counts as a
        // failure.
        seen.buttonShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionButtonOnboardingPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        }) && !PopupOpen(PopupNames::LegendaryDriversUnlockedOnboardingPopup);
        if (!seen.buttonShown) return;
        seen.buttonKeys = keysOf(UIGameCollectionButtonOnboardingPopup::Shown()->Dialog());
        seen.buttonTag = highlighted();
        // The collection milestones flag is off here: no milestone data, so the tap only closes.
        UIGameCollectionButtonOnboardingPopup::Shown()->OnClick();
        seen.buttonClosed = LeavingFramesUntil(host, [] { return !PopupOpen(PopupNames::CollectionMilestonesButtonOnboardingPopup); });
        // The blocker was up with the button's tag a moment ago, so - here means that closing took
        // it away. Left up, it would go on blocking input on the screen below.
        seen.blockerHiddenAfterButton = highlighted() == "-";
        // Compared with the screen before the first popup, since without milestone data the tap
        // must not lead anywhere.
        seen.screenAfterButton = currentScreen();

        // The key picks the narrator's flow and becomes its first message. The callback counts its
        // calls and does not just set a flag, so being called twice would show.
        QuarnScreenManager::OpenPopup(PopupNames::CollectionMilestonesNadiraPopup,
                                      std::make_shared<CollectionNarratorPopupData>(QZ::CollectionMilestones::k_reintroducingRewardKey, true,
                                                                                    [&] { ++seen.narratorCallbacks; }));
        seen.narratorShown = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown();
            return popup != nullptr && popup->Logic() != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        if (!seen.narratorShown) return;
        seen.narratorKeys = keysOf(UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog());
        seen.narratorTags = highlighted();
        // Four messages take four taps. The highlight is noted once before the first tap and after
        // each of the first three, which gives the four words checked below; after the fourth tap
        // the popup is closing and has no step to note.
        for (int tap = 0; tap < 4; ++tap) {
            if (auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown()) popup->OnTap();
            boot_rig::RunFor(host, 1.0 / 30.0);
            if (tap < 3) seen.narratorTags += " " + highlighted();
        }
        seen.narratorClosed = LeavingFramesUntil(host, [] { return !PopupOpen(PopupNames::CollectionMilestonesNadiraPopup); });
        // A few more frames after the close, so that a late or repeated callback is still counted
        // before the check for exactly one.
        boot_rig::RunFor(host, 3.0 / 30.0);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.unlockedShown) << "the legendary drivers unlocked popup never showed its dialog";
    EXPECT_EQ(seen.unlockedKeys,
              (std::vector<std::string>{"NADIRA_LEGENDARY_DRIVERS_UNLOCKED", "NADIRA_LEGENDARY_DRIVER_FIRST_CLAIM", "HOME_COLLECT_NOW"}));
    EXPECT_EQ(seen.scrollsToTop, 1);
    ASSERT_TRUE(seen.buttonShown) << "the legendary popup's end did not close it and open the entry button's popup";
    EXPECT_EQ(seen.buttonKeys, std::vector<std::string>{QZ::CollectionMilestones::k_milestonesButtonKey});
    EXPECT_EQ(seen.buttonTag, QZ::CollectionMilestones::k_buttonOnboardingTag);
    EXPECT_TRUE(seen.buttonClosed);
    EXPECT_TRUE(seen.blockerHiddenAfterButton);
    EXPECT_EQ(seen.screenAfterButton, seen.screenBefore);
    ASSERT_TRUE(seen.narratorShown);
    EXPECT_EQ(seen.narratorKeys,
              (std::vector<std::string>{QZ::CollectionMilestones::k_reintroducingRewardKey, "NADIRA_INTRODUCING_LEGACY_POINTS",
                                        "NADIRA_CLAIM_PENDING_COLLECTION_MILESTONE_REWARDS", "HOME_COLLECT_NOW"}));
    // Traced by tap: the first box before any tap, the second box after one, nothing highlighted
    // after two and after three.
    EXPECT_EQ(seen.narratorTags, std::string("CM Reward Box 1 CM Reward Box 2 - -"));
    EXPECT_TRUE(seen.narratorClosed);
    EXPECT_EQ(seen.narratorCallbacks, 1);

    std::vector<std::string> steps;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (name != "Collection.FTUE.Step") continue;
        // Makes one word of a payload field: text as it is, other values as JSON, so 1 and "1"
        // both read 1. A missing field becomes ?, which shows up in the compared line and does not
        // throw.
        const auto field = [&payload](const char* key) {
            if (!payload.contains(key)) return std::string("?");
            return payload[key].is_string() ? payload[key].get<std::string>() : payload[key].dump();
        };
        steps.push_back(field("Step") + " " + field("EventName") + " " + field("FTUEFlowType"));
    }
    // Number, event and flow type are compared as one line per step, so order, wording and type
    // are checked together. The New steps come from the two popups at the start, the Veteran ones
    // from the narrator opened with the reintroducing key.
    EXPECT_EQ(steps, (std::vector<std::string>{"1 LegendaryDriversUnlocked New", "2 LegendaryDriversFTUEComplete New",
                                               "3 CollectionMilestonesUnlocked New", "5 CollectionMilestonesLegDriverShown Veteran",
                                               "6 CollectionMilestonesLegacyPointsShown Veteran"}));
}

}  // namespace
}  // namespace pitlune::client

#include "apps/pitlune-client/CollectionMilestonesScreenWiring.h"

// The collection milestones screen in the booted game: with the flag on and the season's track set
// up by a sync, the screen shows one row per milestone; the first visit opens the narrator popup
// with the introducing key and saves the flag, so a second visit opens none.
namespace pitlune::client {
namespace {

// The two visits are alike except for the save's onboarding flag. The first finds it unset and
// opens the narrator, which sets it; the second finds it set.
TEST(ClientCompositionTest, TheCollectionMilestonesScreenShowsTheTracksRowsAndOpensTheNarratorOnTheFirstVisitOnly) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.SetSyncSection("currentSeason", R"({"index":157,"startDate":"2024-06-05T17:14:26Z","seasonStage":null})");
    fixture.SetSyncSection("collectionMilestonePlayerData", CollectionSyncPoints(15));
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-screen-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        // narratorAgain starts as true, so a play that ends before the second visit fails the
        // check that no narrator opened.
        bool synced = false, shown = false, narrator = false, savedFlag = false, shownAgain = false, narratorAgain = true;
        size_t milestones = 0, rows = 0;
        std::string narratorKey;
        // The header's points bar: its first text (the last-seen state, none seen yet), the
        // text once it has filled, the live progress and the save's last-seen points after it.
        std::string barFirst, barFilled, barExpected;
        bool barFilledInTime = false;
        int32_t lastSeenPoints = -1;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        if (flags == nullptr || sync == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no flags, sync manager or save"};
        // Switched on before the sync is asked for. With the flag off, the sync's milestone
        // section is dropped and the track would not be set up.
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        sync->SyncServer();
        std::shared_ptr<CollectionMilestonesData> held;
        // The condition fills held as it goes, and it stays filled after the wait for the reads
        // below. An empty track does not count, as it would make the comparison of rows and
        // milestones true with 0 on both sides.
        seen.synced = LeavingFramesUntil(host, [&] {
            CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
            return manager != nullptr && manager->TryGetCollectionMilestonesData(held) && held && !held->Milestones.empty();
        });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = held->Milestones.size();
        // A player who has not met the onboarding yet (the sync brings the backend's first-run flags).
        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = false;
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shown = LeavingFramesUntil(host, [] {
            auto* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->Screen() != nullptr;
        });
        if (!seen.shown) return ClientPlay{};
        seen.rows = UIGameCollectionMilestonesScreen::Shown()->Screen()->Rows().size();
        // Read before another frame is run here, because the bar starts to fill and its text
        // changes with it. This is the text that the filled bar must differ from.
        seen.barFirst = UIGameCollectionMilestonesScreen::Shown()->PointsBarText();
        seen.barFilledInTime = LeavingFramesUntil(host, [] {
            const auto* bar = UIGameCollectionMilestonesScreen::Shown()->PointsBar();
            return bar != nullptr && bar->CurrentBarState() == AnimatedCollectionPointsBar::State::Idle;
        });
        seen.barFilled = UIGameCollectionMilestonesScreen::Shown()->PointsBarText();
        // Without a cache the progress is that of the live points; with one, the last-seen total
        // picks the segment. The bar ends on the live progress, so null is passed here.
        const CollectionMilestoneProgress live = held->GetMilestoneProgress(nullptr);
        seen.barExpected = CollectionPointsProgressText(live.PointsTowardsMilestone, static_cast<float>(live.NextMilestonePointsRequired));
        // Read after the bar has come to rest, as the fill's end is what saves the points. Without
        // a cache the value stays at -1.
        if (const CollectionMilestonesInfoCache* cache = rows::ActiveCollectionMilestonesManager()->InfoCache())
            seen.lastSeenPoints = cache->m_lastSeenPointsTotal;
        seen.narrator = LeavingFramesUntil(host, [] {
            auto* popup = UIGameCollectionMilestonesNarratorPopup::Shown();
            return popup != nullptr && popup->Dialog() != nullptr && popup->Dialog()->IsShown();
        });
        // front() on an empty list is undefined, so the steps are tested first. The first step's
        // key tells which of the narrator's flows was opened.
        if (seen.narrator && !UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog()->Steps().empty()) {
            seen.narratorKey = UIGameCollectionMilestonesNarratorPopup::Shown()->Dialog()->Steps().front().LocalisationKey;
        }
        seen.savedFlag = SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding;
        QuarnScreenManager::ClosePopup(PopupNames::CollectionMilestonesNadiraPopup);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        // The second visit has to build the screen anew, so the component must have let go of the
        // first one. The result is not kept; the frames after it let the change settle.
        LeavingFramesUntil(host, [] { return UIGameCollectionMilestonesScreen::Shown() == nullptr; });
        boot_rig::RunFor(host, 5.0 / 30.0);
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shownAgain = LeavingFramesUntil(host, [] { return UIGameCollectionMilestonesScreen::Shown() != nullptr; });
        // Ten frames for a narrator to appear before it is looked for. Checked at once, the
        // absence of the popup would prove nothing.
        boot_rig::RunFor(host, 10.0 / 30.0);
        seen.narratorAgain = PopupOpen(PopupNames::CollectionMilestonesNadiraPopup);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the collection milestones screen's component never showed";
    EXPECT_GT(seen.milestones, 0u);
    EXPECT_EQ(seen.rows, seen.milestones);
    EXPECT_TRUE(seen.narrator);
    EXPECT_EQ(seen.narratorKey, CollectionMilestonesScreen::k_introducingKey);
    EXPECT_TRUE(seen.savedFlag);
    EXPECT_TRUE(seen.shownAgain);
    EXPECT_FALSE(seen.narratorAgain);
    // 15 points, none seen before: the bar starts below and fills to the live progress, then saves it.
    EXPECT_TRUE(seen.barFilledInTime);
    EXPECT_EQ(seen.barFilled, seen.barExpected);
    // Read with the check above it: the end text is the live one, and it is not what the bar
    // showed first, so the bar did move and was not simply set to its end value.
    EXPECT_NE(seen.barFilled, seen.barFirst);
    EXPECT_EQ(seen.lastSeenPoints, 15);
}

}  // namespace
}  // namespace pitlune::client

// The collection milestones through the booted game on the fixture's track (two seasons in the
// content, the sync's season kept): a jump from 5 to 65 points reports milestones 0, 1 and 2
// once each; the bars' last-seen total picks the segment while the points stay live; the
// screen's reward cell claims its milestone on the fixture behind the loading popup, the claim's
// events mark the cell and rebuild the rows, coins open no popup; a refused claim closes the
// loading popup and leaves the cell claimable; the screen writes the server's first-run flag.
#include "features/progression/collection_milestones/CollectionMilestoneRewardCell.h"
#include "testing/backend/FixtureEventRoutes.h"

namespace pitlune::client {
namespace {

// The test follows one player on the fixture and checks the claim on both sides: the cells and
// popups in the client, and the coins, the claimed milestones and the requests on the server. One
// claim is accepted and one refused, so the counts tell the two apart.
TEST(ClientCompositionTest, TheCollectionMilestonesTrackReportsClaimsOnTheFixtureAndWritesTheFirstRunFlag) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.UseCollectionTrack();
    // The player's first-run flags but the legendary drivers' onboarding, which the screen writes.
    auto ftue = nlohmann::json::parse(*testing::FixtureBackend::TopLevelText(testing::FixtureBackend::SampleReply("sync_heavy_player.json"),
                                                                              "ftueProgress"));
    // erase returns how many keys it removed. Asking for 1 makes sure that the sample did hold the
    // flag, as the check at the end would otherwise not show a change from unset to written.
    ASSERT_EQ(ftue["ftueFlags"].erase("HasSeenLegendaryDriversOnboarding"), 1u);
    fixture.SetSyncSection("ftueProgress", ftue.dump());
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-collection-claim-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    struct Seen {
        bool synced = false, jumped = false, shown = false, loadingWhileClaiming = false, claimed = false;
        bool refusedClosed = false, flagWritten = false;
        size_t milestones = 0;
        int32_t season = 0;
        std::vector<int32_t> reachedBeforeClaims;
        CollectionMilestoneProgress cached{}, live{};
        std::vector<CollectionMilestoneRewardState> cellsAtStart, cellsAfterClaim, cellsAfterRefusal;
        bool rewardPopup = true, claimedOnServer = false, secondClaimedOnServer = true;
        int64_t coinsGained = 0;
        int claimRequests = 0;
    } seen;
    // A function and not a stored pointer, because the feature flag decides which manager is
    // active and the flag is changed during the play.
    const auto manager = [] { return rows::ActiveCollectionMilestonesManager(); };
    // Returns null both without a manager and without data, so the callers need one test. Each
    // call asks again, since a sync or a claim can bring new data.
    const auto held = [&manager]() -> std::shared_ptr<CollectionMilestonesData> {
        std::shared_ptr<CollectionMilestonesData> out;
        CollectionMilestonesManager* m = manager();
        return m != nullptr && m->TryGetCollectionMilestonesData(out) ? out : nullptr;
    };
    const auto pointsAre = [&held](int32_t points) {
        const auto d = held();
        return d != nullptr && d->PlayerData && d->PlayerData->CurrentPoints == points;
    };
    const auto cellStates = [] {
        std::vector<CollectionMilestoneRewardState> states;
        if (auto* screen = UIGameCollectionMilestonesScreen::Shown()) {
            for (const auto& cell : screen->Cells()) states.push_back(cell.State());
        }
        return states;
    };
    // Reads the balance from the server's profile and not from the client. A missing or
    // non-integer amount counts as 0, so the gain can be worked out in either case.
    const auto coins = [&fixture](const std::string& id) {
        const auto profile = fixture.Profile(id);
        return profile.contains("softCurrency") && profile["softCurrency"].is_number_integer() ? profile["softCurrency"].get<int64_t>() : 0;
    };
    const auto reachedReports = [&productAnalytics] {
        std::vector<int32_t> reached;
        for (const auto& [name, payload] : productAnalytics.Events()) {
            if (name != "Collection.Milestone.Reached" || !payload.contains("CollectionMilestone")) continue;
            // The milestone may be sent as text or as a number, and both are turned into a number,
            // so the comparison does not hang on the payload's format.
            const auto& index = payload["CollectionMilestone"];
            reached.push_back(index.is_string() ? std::stoi(index.get<std::string>()) : index.get<int32_t>());
        }
        return reached;
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ISyncManager* sync = Game::SyncManager();
        const std::vector<std::string> players = fixture.PlayerIds();
        // The test sets points and reads coins by id, so it has to know which player is signed in.
        // Exactly one player makes that certain; with another number the play ends with code 1.
        if (flags == nullptr || sync == nullptr || !SaveManager::HasInstance() || players.size() != 1) {
            return ClientPlay{1, "no flags, sync manager, save or player"};
        }
        const std::string& id = players.front();
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::CollectionMilestonesEnabled, true);
        // Starts below the first milestone's 10 points, so nothing is reached yet and the jump to
        // 65 has all three milestones to report.
        fixture.SetCollectionPoints(id, 5);
        sync->SyncServer();
        seen.synced = LeavingFramesUntil(host, [&] { return pointsAre(5); });
        if (!seen.synced) return ClientPlay{};
        seen.milestones = held()->Milestones.size();
        seen.season = held()->Milestones.front().Season;
        // The bars have shown the 5 points.
        manager()->UpdateInfoCachePointsSeenEarned(5.0f);

        fixture.SetCollectionPoints(id, 65);
        sync->SyncServer();
        seen.jumped = LeavingFramesUntil(host, [&] { return pointsAre(65); });
        if (!seen.jumped) return ClientPlay{};
        // Counted before the sync so that the wait sees this one. The count rises when the request
        // arrives, which is before the reply is applied, so 20 more frames run before the reports
        // are read.
        const size_t syncs = fixture.RequestsTo("api/game/sync_v2").size();
        sync->SyncServer();  // the same data again reports nothing
        LeavingFramesUntil(host, [&] { return fixture.RequestsTo("api/game/sync_v2").size() > syncs; });
        boot_rig::RunFor(host, 20.0 / 30.0);
        seen.reachedBeforeClaims = reachedReports();
        // The same data read in two ways: with the cache, whose last-seen total is still 5, and
        // without it. The difference is what lets a bar start from what the player last saw.
        seen.cached = held()->GetMilestoneProgress(manager()->InfoCache());
        seen.live = held()->GetMilestoneProgress(nullptr);

        SaveManager::Current()->m_hasSeenLegendaryDriversOnboarding = true;  // no narrator in the way
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen);
        seen.shown = LeavingFramesUntil(host, [] {
            auto* screen = UIGameCollectionMilestonesScreen::Shown();
            return screen != nullptr && screen->Screen() != nullptr && !screen->Cells().empty();
        });
        if (!seen.shown) return ClientPlay{};
        seen.cellsAtStart = cellStates();
        // Taken before the click, so the difference afterwards is the prize alone and not the
        // player's balance.
        const int64_t coinsBefore = coins(id);

        UIGameCollectionMilestonesScreen::Shown()->Cells().front().OnClick();
        // Looked at straight after the click with no frame run, because the popup has to be up
        // before a second tap can get through. A few frames later the reply could already have
        // closed it.
        seen.loadingWhileClaiming = PopupOpen(PopupNames::LoadingPopup);
        // Waits for the cell and the popup together, as the reply has to do both. The cells are
        // read anew each time, since the claim rebuilds the rows.
        seen.claimed = LeavingFramesUntil(host, [&] {
            const auto states = cellStates();
            return !states.empty() && states.front() == CollectionMilestoneRewardState::Claimed && !PopupOpen(PopupNames::LoadingPopup);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        seen.cellsAfterClaim = cellStates();
        seen.rewardPopup = PopupOpen(PopupNames::CollectionMilestoneRewardClaimedPopup) || PopupOpen(PopupNames::LegendaryDriverUnlockPopup);
        seen.coinsGained = coins(id) - coinsBefore;
        seen.claimedOnServer = held() != nullptr && held()->HasMilestoneRewardBeenClaimed(0);  // the reply's data

        // The backend refuses the next claim: the popup closes, the cell stays claimable.
        testing::ScriptedReply refusal;
        refusal.status = 400;
        refusal.body = R"({"message":"refused"})";
        fixture.Script("api/game/collectionmilestones/claimprize", refusal);
        // The earlier claim is in the count already, so the wait below looks for a higher number
        // and not for a first request. The refusal is scripted after that claim has finished, so
        // it meets this one.
        const size_t claims = fixture.RequestsTo("api/game/collectionmilestones/claimprize").size();
        // The cell is fetched again from the shown screen. A cell kept from before the first claim
        // would belong to rows that have been rebuilt since.
        UIGameCollectionMilestonesScreen::Shown()->Cells()[1].OnClick();
        seen.refusedClosed = LeavingFramesUntil(host, [&] {
            return fixture.RequestsTo("api/game/collectionmilestones/claimprize").size() > claims && !PopupOpen(PopupNames::LoadingPopup);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        seen.cellsAfterRefusal = cellStates();
        // The server's data, read back by a sync.
        const size_t syncsBefore = fixture.RequestsTo("api/game/sync_v2").size();
        sync->SyncServer();
        LeavingFramesUntil(host, [&] { return fixture.RequestsTo("api/game/sync_v2").size() > syncsBefore; });
        boot_rig::RunFor(host, 20.0 / 30.0);
        // One flag for three questions: it is false just when there is data, milestone 0 is
        // claimed and milestone 1 is not. It starts as true, so not getting here fails the check
        // as well.
        seen.secondClaimedOnServer = held() == nullptr || held()->HasMilestoneRewardBeenClaimed(1) || !held()->HasMilestoneRewardBeenClaimed(0);
        // The write goes to the server on its own, so it is waited for. find is used because the
        // key was taken out before the boot and is missing until the screen has written it.
        seen.flagWritten = LeavingFramesUntil(host, [&] {
            const auto ftue = fixture.FtueFlags(id);
            const auto flag = ftue.find("HasSeenLegendaryDriversOnboarding");
            return flag != ftue.end() && flag->second == 2;
        });
        // Two claims were sent, but the refused one names index 1. Counting those with index 0 and
        // the fixture's season therefore gives 1, and a repeated request for the first milestone
        // would make it 2. A body that is not a JSON object is passed over.
        for (const auto& request : fixture.RequestsTo("api/game/collectionmilestones/claimprize")) {
            const auto body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_object() && body.value("index", -1) == 0 && body.value("season", -1) == testing::kFixtureCollectionSeason) {
                ++seen.claimRequests;
            }
        }
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        boot_rig::RunFor(host, 3.0 / 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    // Called on the spot, so claimedReports is the number itself. One report is expected for two
    // clicks: the refused claim must not report a milestone as claimed.
    const auto claimedReports = [&productAnalytics] {
        int n = 0;
        for (const auto& [name, payload] : productAnalytics.Events()) n += name == "Collection.Milestone.Claimed" ? 1 : 0;
        return n;
    }();
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.jumped);
    EXPECT_EQ(seen.milestones, std::size(testing::kFixtureCollectionSteps));  // the sync's season only
    EXPECT_EQ(seen.season, testing::kFixtureCollectionSeason);
    // The jump from 5 to 65 passes the totals 10, 25 and 50 in one sync, and each gets its own
    // report in order. A seventh or a repeated entry would mean that the second sync of the same
    // data had reported again.
    EXPECT_EQ(seen.reachedBeforeClaims, (std::vector<int32_t>{0, 1, 2}));
    // Steps 10, 15, 25 (totals 10, 25, 50): the last-seen 5 points name segment 0, where the live
    // 65 points stand at 65; live, every milestone is reached.
    EXPECT_EQ(seen.cached, (CollectionMilestoneProgress{-1, 0, 10, 65}));
    // 65 points are past the last total of 50, so the last segment stands full at its own step, 25
    // of 25, and the surplus of 15 is not shown.
    EXPECT_EQ(seen.live, (CollectionMilestoneProgress{2, 2, 25, 25}));
    ASSERT_TRUE(seen.shown);
    using S = CollectionMilestoneRewardState;
    EXPECT_EQ(seen.cellsAtStart, (std::vector<S>{S::Claimable, S::Claimable, S::Claimable}));
    EXPECT_TRUE(seen.loadingWhileClaiming);
    EXPECT_TRUE(seen.claimed);
    EXPECT_EQ(seen.cellsAfterClaim, (std::vector<S>{S::Claimed, S::Claimable, S::Claimable}));
    EXPECT_FALSE(seen.rewardPopup);  // coins: the currency display shows them
    EXPECT_EQ(seen.coinsGained, testing::kFixtureCollectionPrizeCoins);
    EXPECT_TRUE(seen.claimedOnServer);
    EXPECT_EQ(seen.claimRequests, 1);
    EXPECT_EQ(claimedReports, 1);
    EXPECT_TRUE(seen.refusedClosed);
    EXPECT_EQ(seen.cellsAfterRefusal, (std::vector<S>{S::Claimed, S::Claimable, S::Claimable}));
    EXPECT_FALSE(seen.secondClaimedOnServer);  // the server holds milestone 0 claimed, 1 not
    EXPECT_TRUE(seen.flagWritten);
}

}  // namespace
}  // namespace pitlune::client

// The pit pass's popups in the booted game, each captured as a PNG and read back: the milestone
// screen's reward row claims milestone 0 through its free cell and shows it claimed; its skip
// row shows the price and opens the skip popup, whose skip is charged by the server,
// fills the bar and closes with the completion event; the screen's buy opens the purchase popup
// with the pass's number; the purchase event closes it and opens the premium unlocked popup, whose
// Continue (the player is a club member) opens the club gift popup, whose dismissal finishes the
// unlock; the home arrival's welcome shows the number and its button goes to the pass's screen.
#include "apps/pitlune-client/PitPassPopupsWiring.h"
#include "engine/ui/Png.h"
#include "features/clubs/IClubServices.h"

namespace pitlune::client {
namespace {

// Whether the captured pixel at (x, y), fractions of the screen from the bottom left, has the colour.
bool PitPassCapturedIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    // The image counts its rows from the top and the layout from the bottom, so y is turned round:
    // in a capture of 1280 by 720, the point (0.08, 0.25) is column 102 and row 540. x has to stay
    // below 1 and y above 0, as the ends would give an index equal to the width or the height.
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    // The expected colour is scaled from 0..1 to 0..255 and rounded, so 0.5 becomes 128. A
    // difference of 2 per channel is accepted for rounding on the way through drawing and the PNG.
    // Alpha is not compared.
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
}

// One long play in which each popup is reached from the one before or from the screen. The
// pictures are kept in seen and compared after the run, so the colour checks do not interrupt it.
TEST(ClientCompositionTest, ThePitPassPopupsOpenFromTheScreenAndTheHomeArrivalAndAreCaptured) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = ContentWithThePitPassOnForTheStore();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-pitpass-popups-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    // Holds a picture or the reason why there is none. The reason goes into the failure message at
    // the end.
    struct Shot {
        std::optional<kiln::CaptureImage> image;
        std::string error;
    };
    struct Seen {
        bool synced = false, screenShown = false;
        int32_t skipPosition = -1, skipMilestone = -1, skipCost = -1;
        std::string skipRowText, skipButtonText, purchaseNumber, welcomeTitle, expectedNumber;
        bool affordableBefore = true, affordableAfter = false, skipClosed = false;
        std::vector<int32_t> skipsCompleted;
        int64_t hardCurrencyBefore = -1, hardCurrencyAfter = -1;
        bool purchaseClosed = false, unlockedOpened = false, unlockedClosed = false, clubGiftClosed = false;
        int unlockFinished = 0, finishedAfterUnlock = -1;
        bool clubGiftAfterUnlock = false, inClub = false;
        bool welcomeLeftToScreen = false;
        QZ::PitPass::PitPassMilestoneRewardElementData::RewardState cellBefore{}, cellAfter{}, premiumCell{};
        bool cellClaimed = false, loadingAfterClaim = true;
        std::map<PopupNames, Shot> shots;
    } seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        QuarnScreenManager* screens = Game::ScreenManager();
        if (pass == nullptr || screens == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or screens"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;  // the first run's doing
        // The captures are written into the data folder, so it has to exist before the first one
        // is taken.
        std::filesystem::create_directories(data);
        RouterSubscription skips(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
            if (const auto* index = std::any_cast<int32_t>(&p)) seen.skipsCompleted.push_back(*index);
        }), std::vector<EventValue>{PitPassEventCodes::PitPass_MilestoneSkipCompleted});
        RouterSubscription finished(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.unlockFinished; }),
                                    std::vector<EventValue>{PitPassEventCodes::PitPass_PremiumUnlockFinished});
        // Asks the manager and the popup itself, because a popup may be listed as open before it
        // has opened, or may still be up while it closes. The waits below rely on both for opening
        // and for closing.
        const auto isOpen = [screens](PopupNames name) {
            const QuarnScreenBase* popup = screens->GetPopup(name);
            return screens->IsPopupOpen(name) && popup != nullptr && popup->IsOpen();
        };
        const auto capture = [&](PopupNames name) {
            // Two frames for the popup to be laid out and drawn before the picture is taken. The
            // entry is created even when the capture does not work, so the error is there to
            // report.
            boot_rig::RunFor(host, 2.0 / 30.0);
            Shot& shot = seen.shots[name];
            const std::string file = (data / (std::string(UIEnumName(name)) + ".png")).string();
            if (!isOpen(name)) {
                shot.error = "not open";
            } else if (kiln::WritePng(host.Capture(), file, &shot.error)) {
                // The picture is read back from the file instead of being kept from the capture,
                // so the checks at the end also cover writing and reading the PNG.
                shot.image = kiln::ReadPng(file, &shot.error);
            }
        };
        const auto pressButton = [screens](PopupNames name) {
            QuarnScreenBase* popup = screens->GetPopup(name);
            // The button is found by its place in the popup's tree. If it is not there nothing is
            // pressed, and the wait for the popup to close that follows each call then reports it.
            kiln::GameObject* button = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Button") : nullptr;
            if (auto* press = button != nullptr ? button->GetComponent<kiln::Button>() : nullptr) press->onClick.Invoke();
        };

        pass->PitPassSync();
        seen.synced = ObjectiveFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        seen.expectedNumber = "Exhibition " + std::to_string(pass->Current()->Event()->Index + 1);
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        seen.screenShown = ObjectiveFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
        });
        if (!seen.screenShown) return ClientPlay{};
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();

        // Milestone 0's free cell (100 coins): claimable, a tap claims it, the rebuilt row shows it claimed.
        const auto rowOfMilestone = [](UIGamePitPassMilestoneScreen* shown, int32_t milestone) -> int32_t {
            // Finds a milestone's reward row by its model, as rows of other kinds stand in the
            // same list and the position is not the milestone's index. -1 means that there is
            // none.
            for (size_t position = 0; position < shown->RowCount(); ++position) {
                const auto model = shown->RowView(position)->Model();
                if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == milestone)
                    return static_cast<int32_t>(position);
            }
            return -1;
        };
        const int32_t first = rowOfMilestone(screen, 0);
        // The free cell is tested before it is read and pressed. Without the row or the cell the
        // play stops here, and the states keep their starting values.
        if (first < 0 || screen->RowCell(static_cast<size_t>(first), false) == nullptr) return ClientPlay{};
        seen.cellBefore = screen->RowCell(static_cast<size_t>(first), false)->CurrentState();
        seen.premiumCell = screen->RowCell(static_cast<size_t>(first), true)->CurrentState();
        screen->PressRowCell(static_cast<size_t>(first), false);
        // Waits on the pass's own data, which changes when the claim has been accepted, and then
        // gives the rows five frames to be rebuilt from it.
        seen.cellClaimed = ObjectiveFramesUntil(host, [&] {
            return pass->Current()->PlayerData()->HasMilestoneRewardBeenClaimed(0, QZ::PitPass::ClaimType::Free);
        });
        boot_rig::RunFor(host, 5.0 / 30.0);
        // The position is looked up again, because the rebuilt list can have the row in another
        // place and its cells are new.
        if (QZ::PitPass::PitPassMilestoneRewardElement* cell = screen->RowCell(static_cast<size_t>(rowOfMilestone(screen, 0)), false))
            seen.cellAfter = cell->CurrentState();
        seen.loadingAfterClaim = isOpen(PopupNames::LoadingPopup);

        // The skip row: its price, its popup.
        for (size_t position = 0; position < screen->RowCount(); ++position) {
            // Goes through the whole list, so with more than one skip row the last would be used.
            // Position, milestone, price and text are taken from the same row, and the later
            // checks compare the popup with them.
            const auto model = screen->RowView(position)->Model();
            if (!model || model->Type != QZ::PitPass::PitPassScrollerModelType::SkipMilestone) continue;
            seen.skipPosition = static_cast<int32_t>(position);
            seen.skipMilestone = model->MilestoneToSkipIndex;
            seen.skipCost = model->CostToSkip;
            seen.skipRowText = screen->RowText(position);
        }
        if (seen.skipPosition < 0) return ClientPlay{};
        // Read on both sides of the skip. False before and true after shows that the skip has
        // brought the milestone within reach, apart from what it did to the balance.
        seen.affordableBefore = pass->Current()->CanAffordMilestone(seen.skipMilestone, false);
        // The price held on both sides: the server charges it, the session's balance passes the check.
        for (const std::string& id : fixture.PlayerIds()) fixture.SetProfileValue(id, "hardCurrency", seen.skipCost + 100);
        if (SessionState* session = Game::BackendSessionState()) session->PremiumCurrency = seen.skipCost + 100;
        seen.hardCurrencyBefore = seen.skipCost + 100;
        screen->PressRowButton(static_cast<size_t>(seen.skipPosition));
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassSkipMilestonePopup); })) return ClientPlay{};
        capture(PopupNames::PitPassSkipMilestonePopup);
        auto* skipPopup = dynamic_cast<UIGamePitPassSkipMilestonePopup*>(screens->GetPopup(PopupNames::PitPassSkipMilestonePopup));
        if (skipPopup == nullptr) return ClientPlay{};
        // The popup's text is read before its button is pressed, since the press sends the skip
        // and closes the popup.
        seen.skipButtonText = skipPopup->m_buttonText->GetText();
        skipPopup->m_skipButton->onClick.Invoke();
        seen.skipClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassSkipMilestonePopup); });
        seen.affordableAfter = pass->Current()->CanAffordMilestone(seen.skipMilestone, false);
        // The lowest balance: the player's (any other player keeps what was set).
        for (const std::string& id : fixture.PlayerIds()) {
            // The price can be checked without knowing the id: for a price of 40 each player
            // starts at 140, the one charged ends at 100, and the lowest balance is 100, which is
            // 140 less 40. The -1 marks that no balance has been read yet.
            const int64_t held = fixture.Profile(id).value("hardCurrency", int64_t{-1});
            if (seen.hardCurrencyAfter < 0 || held < seen.hardCurrencyAfter) seen.hardCurrencyAfter = held;
        }

        // Buying premium: the purchase popup, then what the purchase event opens.
        if (UIGamePitPassMilestoneScreen::Shown() == nullptr) return ClientPlay{};
        UIGamePitPassMilestoneScreen::Shown()->Screen()->OpenPurchasePitPassPopup();
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassPurchasePopup); })) return ClientPlay{};
        capture(PopupNames::PitPassPurchasePopup);
        if (auto* purchase = dynamic_cast<UIGamePitPassPurchasePopup*>(screens->GetPopup(PopupNames::PitPassPurchasePopup)))
            seen.purchaseNumber = purchase->m_exhibition->GetText();
        // The event is raised by the test in place of a real purchase. This covers what the popups
        // do on it; redeeming a purchase with the server is not part of this play.
        EventRouter::Global().RouteEvent(PitPassEventCodes::PitPass_PremiumPurchased);
        seen.purchaseClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassPurchasePopup); });
        seen.unlockedOpened = ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
        capture(PopupNames::PitPassPremiumUnlockedPopup);
        pressButton(PopupNames::PitPassPremiumUnlockedPopup);
        seen.unlockedClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
        // The fixture's player is a club member: Continue opens the club gift, not the finish yet.
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        seen.inClub = clubs != nullptr && clubs->IsUserInClub();
        seen.clubGiftAfterUnlock = ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::PitPassClubGiftPopup); });
        // Copied while the club gift is still open. It has to be 0 then, and 1 after the gift is
        // dismissed; the final count alone would not show which of the two popups finished the
        // unlock.
        seen.finishedAfterUnlock = seen.unlockFinished;
        if (seen.clubGiftAfterUnlock) {
            capture(PopupNames::PitPassClubGiftPopup);
            pressButton(PopupNames::PitPassClubGiftPopup);
            seen.clubGiftClosed = ObjectiveFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassClubGiftPopup); });
        }

        // The welcome, as the home arrival opens it; its button leads to the pass's screen.
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ObjectiveFramesUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() == nullptr; });
        boot_rig::RunFor(host, 1.0);
        // Coming home can open popups of its own. They are closed and waited for first, so that
        // the welcome checked next is the one opened here with a known pass.
        screens->CloseAllPopups();
        ObjectiveFramesUntil(host, [&] { return !screens->IsAnyPopupOpen(); });
        // Raised as an event with the name and the data in one array, the form in which popups are
        // asked for through the router. The data carries the active pass, from which the popup
        // takes its number.
        EventRouter::Global().RouteEvent(
            QuarnUIEventCode::OpenPopup,
            EventParameter(EventParameterArray{EventParameter(PopupNames::ExhibitionWelcomePopup),
                                               EventParameter(std::make_shared<QZ::PitPass::ExhibitionWelcomePopupData>(pass->GetActivePitPass()))}));
        if (!ObjectiveFramesUntil(host, [&] { return isOpen(PopupNames::ExhibitionWelcomePopup); })) return ClientPlay{};
        capture(PopupNames::ExhibitionWelcomePopup);
        if (auto* welcome = dynamic_cast<UIGameExhibitionWelcomePopup*>(screens->GetPopup(PopupNames::ExhibitionWelcomePopup)))
            seen.welcomeTitle = welcome->m_title->GetText();
        pressButton(PopupNames::ExhibitionWelcomePopup);
        // Both have to hold: the popup is closed and the milestone screen is up. A button that
        // just closed the welcome would meet the first alone.
        seen.welcomeLeftToScreen = ObjectiveFramesUntil(host, [&] {
            return !isOpen(PopupNames::ExhibitionWelcomePopup) && UIGamePitPassMilestoneScreen::Shown() != nullptr;
        });
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced) << "the fixture's pass never became active";
    ASSERT_TRUE(seen.screenShown) << "the milestone screen never showed its rows";
    using CellState = QZ::PitPass::PitPassMilestoneRewardElementData::RewardState;
    EXPECT_EQ(seen.cellBefore, CellState::Claimable);
    EXPECT_EQ(seen.premiumCell, CellState::PremiumLocked) << "no premium yet";
    EXPECT_TRUE(seen.cellClaimed) << "the free cell's tap never claimed milestone 0";
    EXPECT_EQ(seen.cellAfter, CellState::Claimed);
    EXPECT_FALSE(seen.loadingAfterClaim);
    ASSERT_GE(seen.skipPosition, 0) << "no skip row on the fixture's pass";
    EXPECT_EQ(seen.skipRowText, std::to_string(seen.skipCost));
    EXPECT_EQ(seen.skipButtonText, "Skip for " + std::to_string(seen.skipCost));
    EXPECT_FALSE(seen.affordableBefore);
    EXPECT_TRUE(seen.skipClosed);
    EXPECT_TRUE(seen.affordableAfter);
    EXPECT_EQ(seen.skipsCompleted, std::vector<int32_t>{seen.skipMilestone});
    EXPECT_EQ(seen.hardCurrencyAfter, seen.hardCurrencyBefore - seen.skipCost);
    EXPECT_EQ(seen.purchaseNumber, seen.expectedNumber);
    EXPECT_TRUE(seen.purchaseClosed);
    EXPECT_TRUE(seen.unlockedOpened);
    EXPECT_TRUE(seen.unlockedClosed);
    EXPECT_TRUE(seen.clubGiftClosed);
    ASSERT_TRUE(seen.inClub) << "the fixture's player is a club member";
    EXPECT_TRUE(seen.clubGiftAfterUnlock) << "a club member's unlock ends with the club gift";
    EXPECT_EQ(seen.finishedAfterUnlock, 0);
    EXPECT_TRUE(seen.clubGiftClosed);
    EXPECT_EQ(seen.unlockFinished, 1) << "the club gift's dismissal finishes the unlock";
    EXPECT_EQ(seen.welcomeTitle, seen.expectedNumber);
    EXPECT_TRUE(seen.welcomeLeftToScreen);
    // One entry per captured popup with the backdrop it should have. A new popup needs a capture
    // in the play and an entry here; with the entry alone the loop stops on the missing picture.
    const std::map<PopupNames, kiln::Color> backdrops = {
        {PopupNames::PitPassSkipMilestonePopup, PitPassPopupColours::Skip},
        {PopupNames::PitPassPurchasePopup, PitPassPopupColours::Purchase},
        {PopupNames::PitPassPremiumUnlockedPopup, PitPassPopupColours::PremiumUnlocked},
        {PopupNames::PitPassClubGiftPopup, PitPassPopupColours::ClubGift},
        {PopupNames::ExhibitionWelcomePopup, PitPassPopupColours::Welcome},
    };
    for (const auto& [popup, backdrop] : backdrops) {
        const std::string name(UIEnumName(popup));
        const auto shot = seen.shots.find(popup);
        // Stops at the first popup without a picture and prints its reason, because the image is
        // dereferenced right after. It also secures the use of the skip popup's picture below the
        // loop.
        ASSERT_TRUE(shot != seen.shots.end() && shot->second.image) << name << ": " << (shot != seen.shots.end() ? shot->second.error : "");
        const kiln::CaptureImage& image = *shot->second.image;
        // A point near the left edge at half height is compared with the popup's own backdrop
        // colour, so a picture of a different popup does not pass.
        EXPECT_TRUE(PitPassCapturedIs(image, 0.08f, 0.5f, backdrop)) << name << ": the backdrop";
        EXPECT_TRUE(PitPassCapturedIs(image, PitPassPopupLayout::ButtonX + 0.15f, PitPassPopupLayout::ButtonY, PitPassPopupColours::Button))
            << name << ": its button";
    }
    // The skip popup's bar: the start of its fill (the pass's trophies towards the milestone), its empty end.
    const kiln::CaptureImage& skip = *seen.shots[PopupNames::PitPassSkipMilestonePopup].image;
    // The two points lie 0.005 of the screen's width inside the ends of the bar. Filled at the
    // left and empty at the right means that the bar is partly full, as it should be for a
    // milestone that has been begun but not reached.
    EXPECT_TRUE(PitPassCapturedIs(skip, PitPassPopupLayout::BarLeft + 0.005f, PitPassPopupLayout::BarY, PitPassPopupColours::BarFill));
    EXPECT_TRUE(PitPassCapturedIs(skip, PitPassPopupLayout::BarLeft + PitPassPopupLayout::BarWidth - 0.005f, PitPassPopupLayout::BarY,
                                  PitPassPopupColours::BarEmpty));
}

}  // namespace
}  // namespace pitlune::client
