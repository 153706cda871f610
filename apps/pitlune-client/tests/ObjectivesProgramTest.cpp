// The objectives screen in the booted program against the fixture's objectives book, by taps:
// a complete objective's row claims it, and the frame its reply lands in shows the claim's
// trophies on the current pit pass and one objective less on the bottom bar's badge; a row of an
// objective still short of its target opens its narrative popup with its progress and
// requirements, whose go-to button takes the player where the objective progresses; an
// objective whose progress a reply raised is announced on the home screen, and its
// notification's tap opens the objectives screen at its section.
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/progression/module/ObjectivesNarrativePopup.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureObjectiveRoutes.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/NotificationBadge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace pitlune::client {
namespace {

// The book's daily objective, complete and not claimed, and its weekly one in progress.
constexpr const char* kReadyDaily = "6f1c2a30-5b7e-4c1d-9a2e-0b0b00000001";
constexpr const char* kWeeklyInProgress = "6f1c2a30-5b7e-4c1d-9a2e-0b0b00000002";

// Searches the current campaign's objectives for the one whose id prints as the given text. Null
// means the manager is of another type, there is no campaign yet, or no objective has that id. The
// tests keep the returned pointer and wait on its Progress, so a reply's effect shows to them only
// through this same object. It reads the running game, so it is called inside the boot callback.
Objectives::ObjectivePtr OpObjective(const char* id) {
    auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
    const Objectives::CampaignPtr campaign = objectives != nullptr ? objectives->CurrentCampaign() : nullptr;
    if (!campaign) return nullptr;
    for (const Objectives::ObjectivePtr& objective : campaign->AllObjectives())
        if (objective && objective->ObjectiveId.ToString() == id) return objective;
    return nullptr;
}

// The player's current points on the pit pass, or -1 when the manager, the pass or its player data
// is absent. A pass with no points yet gives 0, so the claim test can tell an empty pass from a
// missing one.
int32_t OpPassTrophies() {
    const auto* pitPass = dynamic_cast<const QZ::PitPass::PitPassManager*>(Game::PitPassManager());
    // The conditional with nullptr yields a temporary, and binding it to a const reference keeps
    // it alive until the function returns.
    const auto& pass = pitPass != nullptr ? pitPass->Current() : nullptr;
    return pass && pass->PlayerData() ? pass->PlayerData()->CurrentPoints : -1;
}

// The bottom bar's objectives badge as drawn: its count, empty while hidden.
std::string OpBadge() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* bottom = screens != nullptr ? dynamic_cast<UIBottomBar*>(screens->GetOverlay(OverlayNames::BottomBar)) : nullptr;
    NotificationBadge* badge = bottom != nullptr ? bottom->m_objectivesNotificationBadge : nullptr;
    // A missing bar, a missing badge and an unbound label also give the empty text. The claim test
    // therefore first requires a count before the claim, so that an empty text afterwards can
    // stand for a badge that went away.
    if (badge == nullptr || !badge->GetGameObject().IsActiveSelf() || badge->m_label.Get() == nullptr) return {};
    return badge->m_label->GetText();
}

// Takes the expected gain from the same sample reply the fixture keeps for objectives, so the test
// follows the sample when its amounts change. Only the first reward of type 25 on the daily
// objective counts; with none the result is 0.
int64_t OpTrophyReward() {
    const auto sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply(testing::kFixtureObjectivesFile));
    // The parsed document is const, so a lookup by key inserts nothing and the key has to exist.
    // The same goes for the fields read from each objective and reward.
    for (const auto& objective : sync["qzObjectives"])
        if (objective["objectiveId"] == kReadyDaily)
            for (const auto& reward : objective["rewards"])
                if (reward["type"] == 25) return reward["amount"].get<int64_t>();
    return 0;
}

// The weekly objective's name as the sample spells it. The screen shows it after ObjectiveText, so
// a comparison with drawn text has to pass it through that function first.
std::string OpObjectiveTitle() {
    const auto sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply(testing::kFixtureObjectivesFile));
    for (const auto& objective : sync["qzObjectives"])
        if (objective["objectiveId"] == kWeeklyInProgress) return objective["name"].get<std::string>();
    return {};
}

// The callback only records what it sees, and the checks run after the program has ended. An early
// return inside it leaves the remaining fields at their starting values, which the assertions
// below then reject.
TEST(ObjectivesProgramTest, AClaimedObjectiveMovesThePitPassAndTheBadgeInTheFrameItsReplyLands) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.ServePitPassInSync();
    // Starting values are mostly the failing ones: taps start as "not tapped" because an empty
    // string is a tap's success, trophies start at -1, and the late tappable flag starts true.
    // welcomeBack starts empty because the welcome popup need not appear.
    struct Seen {
        std::string welcomeBack, tabTap = "not tapped", rowTap = "not tapped";
        bool rowShown = false, claimed = false;
        int32_t trophiesBefore = -1, trophiesAtReply = -1;
        std::string badgeBefore, badgeAtReply;
        bool rowClaimedLater = false, rowTappableLater = true;
    } seen;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-objective-claim-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager& screens = *Game::ScreenManager();
        const Objectives::ObjectivePtr daily = OpObjective(kReadyDaily);
        if (!daily) return;
        // Read before anything is tapped, so the gain measured later is the claim's alone.
        seen.trophiesBefore = OpPassTrophies();
        // The new pass's welcome comes up over home; the player puts it away with the back button.
        boot_rig::RunFor(host, 1.0);
        if (screens.IsPopupOpen(PopupNames::ExhibitionWelcomePopup)) {
            seen.welcomeBack = tappaths::TapPath(host, screens, tappaths::k_backControl, 30.0);
            boot_rig::RunFor(host, 0.5);
        }
        seen.tabTap = tappaths::TapPath(host, screens, "HomeScreen/ObjectivesTab", 30.0);
        seen.rowShown = boot_rig::RunUntil(host, [&] { return tappaths::ResolveControl(screens, "ObjectivesScreen/DailyObjective0") != nullptr; });
        if (!seen.rowShown) return;
        // Taken once the objectives screen stands and before the row is tapped; the count after
        // the claim is compared with this one.
        seen.badgeBefore = OpBadge();
        seen.rowTap = tappaths::TapPath(host, screens, "ObjectivesScreen/DailyObjective0", 30.0);
        // A non-empty result tells why the tap failed. The open screens and every tappable control
        // are added to it, so the failed expectation prints what was there to tap.
        if (!seen.rowTap.empty()) {
            seen.rowTap += " [" + tappaths::OpenNow(screens).Line() + "]";
            for (const auto& c : tappaths::TappableControls(host.GetEngine(), screens)) seen.rowTap += " " + c;
        }
        // The frame the claim's reply is handled in: the objective shows claimed after it.
        seen.claimed = boot_rig::RunUntil(host, [&] { return daily->Progress && daily->Progress->Claimed; });
        // Trophies and badge are read with no frame run since the wait ended. Running frames
        // before these two lines would let a later update pass for the reply's own effect.
        seen.trophiesAtReply = OpPassTrophies();
        seen.badgeAtReply = OpBadge();
        boot_rig::RunFor(host, 0.5);
        // Two different questions about the same row: resolving its path shows that it is still
        // there, while the list of tappable controls shows whether it would take a tap. A claimed
        // row must pass the first and fail the second.
        seen.rowClaimedLater = tappaths::ResolveControl(screens, "ObjectivesScreen/DailyObjective0") != nullptr;
        const auto tappable = tappaths::TappableControls(host.GetEngine(), screens);
        seen.rowTappableLater = std::find(tappable.begin(), tappable.end(), "ObjectivesScreen/DailyObjective0") != tappable.end();
    }, text);
    ASSERT_EQ(code, 0) << text;
    EXPECT_EQ(seen.welcomeBack, "");
    EXPECT_EQ(seen.tabTap, "");
    ASSERT_TRUE(seen.rowShown) << text;
    EXPECT_EQ(seen.rowTap, "");
    ASSERT_TRUE(seen.claimed) << text;
    ASSERT_GE(seen.trophiesBefore, 0) << "the full sync brings the player's pit pass";
    EXPECT_EQ(seen.trophiesAtReply, seen.trophiesBefore + OpTrophyReward()) << "the claim's trophies reach the pass with its reply";
    // This has to stop the test when it fails, because std::stoi below throws on an empty string.
    ASSERT_FALSE(seen.badgeBefore.empty()) << "the sync marks the complete objectives: " << text;
    // One objective less: a badge of "3" must become "2", while "1" must become the empty text,
    // since a badge with nothing to count is hidden and OpBadge reports that as empty, not as "0".
    EXPECT_EQ(seen.badgeAtReply, seen.badgeBefore == "1" ? "" : std::to_string(std::stoi(seen.badgeBefore) - 1));
    EXPECT_TRUE(seen.rowClaimedLater) << "the claimed objective keeps its row";
    EXPECT_FALSE(seen.rowTappableLater) << "a claimed objective's row takes no tap";
}

TEST(ObjectivesProgramTest, AnObjectiveShortOfItsTargetOpensItsNarrativeWhoseGoToLeavesForTheGameModes) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    struct Seen {
        std::string rowTap = "not tapped", goTap = "not tapped";
        bool opened = false, left = false;
        std::string shownId, progress, title;
        bool requirementsShown = false, unlockShown = true, goShown = false;
        std::string screenAfter;
        bool popupAfter = true, noticeAtHome = true;
    } seen;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-objective-narrative-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager& screens = *Game::ScreenManager();
        // No reply raised a progress: home announces nothing.
        boot_rig::RunFor(host, 1.0);
        // The counterpart of the notification test below: with only the sync's progress and no
        // raised value, the home screen must hold no notification.
        seen.noticeAtHome = tappaths::ResolveControl(screens, "HomeScreen/ObjectiveNotification0") != nullptr;
        if (!tappaths::TapPath(host, screens, "HomeScreen/ObjectivesTab", 30.0).empty()) return;
        if (!boot_rig::RunUntil(host, [&] { return tappaths::ResolveControl(screens, "ObjectivesScreen/WeeklyObjective0") != nullptr; }))
            return;
        seen.rowTap = tappaths::TapPath(host, screens, "ObjectivesScreen/WeeklyObjective0", 30.0);
        // Looks the popup up anew on each call and gives null while it is absent or of another
        // type, so the wait below can poll it from the first frame after the tap.
        const auto popup = [&] { return dynamic_cast<UIGameObjectivesNarrativePopup*>(screens.GetPopup(PopupNames::ObjectivesNarrativePopup)); };
        // Being open is not enough: the logic object must exist too, because its view is read
        // right after.
        seen.opened = boot_rig::RunUntil(host, [&] { return popup() != nullptr && popup()->IsOpen() && popup()->Logic() != nullptr; });
        if (!seen.opened) return;
        host.RunFrames(2, 30.0);
        // These references reach into the open popup. Every read through them comes before the
        // go-to tap, which is expected to close it.
        UIGameObjectivesNarrativePopup& shown = *popup();
        const auto& view = shown.Logic()->View();
        seen.progress = shown.m_progress->GetText();
        seen.title = shown.m_title->GetText();
        seen.requirementsShown = shown.m_requirements->GetGameObject().IsActiveSelf() && !shown.m_requirements->GetText().empty();
        // One snapshot of the tappable controls serves both button checks, so they describe the
        // same moment.
        const auto tappable = tappaths::TappableControls(host.GetEngine(), screens);
        const auto has = [&](const char* path) { return std::find(tappable.begin(), tappable.end(), path) != tappable.end(); };
        seen.unlockShown = has("ObjectivesNarrativePopup/UnlockButton");
        // Both sides have to agree: the button takes a tap on screen, and the popup's view says it
        // should be offered.
        seen.goShown = has("ObjectivesNarrativePopup/GoToObjectiveButton") && view.goToButton;
        const Objectives::ObjectivePtr weekly = OpObjective(kWeeklyInProgress);
        seen.shownId = weekly ? weekly->ObjectiveId.ToString() : "";
        seen.goTap = tappaths::TapPath(host, screens, "ObjectivesNarrativePopup/GoToObjectiveButton", 30.0);
        // Leaving is judged by the current screen becoming the game modes one, which may take
        // several frames after the tap.
        seen.left = boot_rig::RunUntil(host, [&] {
            const QuarnScreenBase* current = screens.CurrentScreen();
            return current != nullptr && current->ScreenName() == ScreenNames::GameModeScreen;
        });
        // Kept as text for the failure message, so a wrong destination is named.
        seen.screenAfter = screens.CurrentScreen() != nullptr ? std::string(UIEnumName(screens.CurrentScreen()->ScreenName())) : "";
        seen.popupAfter = screens.IsPopupOpen(PopupNames::ObjectivesNarrativePopup);
    }, text);
    ASSERT_EQ(code, 0) << text;
    EXPECT_EQ(seen.rowTap, "");
    EXPECT_FALSE(seen.noticeAtHome);
    ASSERT_TRUE(seen.opened) << text;
    EXPECT_EQ(seen.shownId, kWeeklyInProgress);
    EXPECT_EQ(seen.progress, "2/5") << "the book's weekly objective stands at 2 of 5";
    EXPECT_FALSE(seen.title.empty());
    EXPECT_TRUE(seen.requirementsShown) << "the weekly objective has a requirements line";
    EXPECT_FALSE(seen.unlockShown) << "no advert unlock for an objective without one";
    EXPECT_TRUE(seen.goShown);
    EXPECT_EQ(seen.goTap, "");
    EXPECT_TRUE(seen.left) << seen.screenAfter;
    EXPECT_FALSE(seen.popupAfter);
}

TEST(ObjectivesProgramTest, AProgressRiseIsAnnouncedAtHomeAndItsNotificationOpensTheObjectivesAtItsSection) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // The campaign's progress check answers the weekly objective one step further than the sync.
    const std::string campaign = "6f1c2a30-5b7e-4c1d-9a2e-0c0a00000001";
    // The sync has the weekly objective at 2 and this reply puts it at 3, still unclaimed. That
    // rise is what gets announced. The updates are a JSON array holding a single object.
    testing::ScriptedReply progress;
    progress.body = nlohmann::json{{"campaignId", campaign},
                                   {"totalObjectivePoints", 0},
                                   {"objectiveProgressUpdates",
                                    nlohmann::json::array({{{"objectiveId", kWeeklyInProgress}, {"campaignId", campaign}, {"progress", 3},
                                                            {"claimed", false}, {"unlocked", false}}})}}
                        .dump();
    // Scripted before the boot, so the reply is ready whenever the client first asks. The campaign
    // id in the route and in the body is the same one.
    fixture.Script("api/game/objectives/campaigns/" + campaign + "/checkobjectiveprogress", progress);
    struct Seen {
        bool announced = false, opened = false;
        std::string title, progressText, tap = "not tapped";
        bool markAfter = true;
        Objectives::Section section = Objectives::Section::None;
    } seen;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-objective-notice-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager& screens = *Game::ScreenManager();
        const Objectives::ObjectivePtr weekly = OpObjective(kWeeklyInProgress);
        if (!weekly) return;
        auto* marks = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
        // The check's reply may land after home first opened: the player comes home again.
        boot_rig::RunUntil(host, [&] { return weekly->Progress && weekly->Progress->Update.has_value(); });
        // When the notification is already up, the detour is skipped. Otherwise the player goes to
        // the cards and back, which opens home again now that the update has arrived. The results
        // of these taps are not kept, because the wait for the notification decides.
        if (tappaths::ResolveControl(screens, "HomeScreen/ObjectiveNotification0") == nullptr) {
            tappaths::TapPath(host, screens, "HomeScreen/CardsTab", 30.0);
            // The next tap's path starts at the cards screen, so that screen has to be current
            // first.
            boot_rig::RunUntil(host, [&] { return screens.CurrentScreen() != nullptr && screens.CurrentScreen()->ScreenName() == ScreenNames::CardsScreen; });
            tappaths::TapPath(host, screens, "CardsScreen/HomeTab", 30.0);
        }
        seen.announced = boot_rig::RunUntil(host, [&] { return tappaths::ResolveControl(screens, "HomeScreen/ObjectiveNotification0") != nullptr; });
        if (!seen.announced) return;
        kiln::GameObject* notice = tappaths::ResolveControl(screens, "HomeScreen/ObjectiveNotification0");
        // Title and progress are found by child name, so renaming either child in the notification
        // breaks these reads. They are taken before the tap, which leaves the home screen.
        seen.title = notice->FindChild("Title")->GetComponent<QuarnText>()->GetText();
        seen.progressText = notice->FindChild("Progress")->GetComponent<QuarnText>()->GetText();
        // Checked before the tap, so a cleared mark comes from the notification being shown and
        // not from opening it.
        seen.markAfter = marks != nullptr && marks->Get().GuidHasNotification(weekly->MiniNotificationId);
        seen.tap = tappaths::TapPath(host, screens, "HomeScreen/ObjectiveNotification0", 30.0);
        const auto objectivesScreen = [&] { return dynamic_cast<UIGameObjectivesScreen*>(screens.CurrentScreen()); };
        // The cast gives null while another screen is current, and the inner screen object must
        // exist before its scroll position can be asked for.
        seen.opened = boot_rig::RunUntil(host, [&] { return objectivesScreen() != nullptr && objectivesScreen()->Screen() != nullptr; });
        if (seen.opened) seen.section = objectivesScreen()->Screen()->ScrolledTo();
    }, text);
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(seen.announced) << text;
    EXPECT_EQ(seen.title, ObjectiveText(OpObjectiveTitle()));
    // The 3 comes from the scripted reply and the 5 from the book's target; the synced progress
    // alone would read "2/5".
    EXPECT_EQ(seen.progressText, "3/5");
    EXPECT_FALSE(seen.markAfter) << "a shown notification clears its mark";
    EXPECT_EQ(seen.tap, "");
    ASSERT_TRUE(seen.opened) << text;
    // The section starts as None, so this also fails when the screen opened without scrolling to a
    // section.
    EXPECT_EQ(seen.section, Objectives::Section::Weekly);
}

}  // namespace
}  // namespace pitlune::client
