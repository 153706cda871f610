// The debug panel's members that reach the game's managers, in the booted program by the panel's
// presses only: each row of the table opens its section from the grid, presses its control and
// reads the effect where the game keeps it (the managers' state, the screen manager's popups and
// screens, the platform's share sheet, the program's log).

#include "pitlune_config/DebugTools.h"

#include "app/compose/BootSetup.h"
#include "app/core/NativeUtilities.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientCompositionRig.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/crates/CrateManager.h"
#include "features/race/module/RaceFlowInGame.h"
#include "features/race_weekends/MedalManager.h"
#include "features/store/webstore/WebStoreManager.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "platform/social/ISocialServices.h"
#include "platform/social/ads/EditorStrategy.h"
#include "platform/social/ads/QuarnAds.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/ui/RaceFlowScreens.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

#ifdef PITLUNE_DEBUG_TOOLS

// The helpers of this file, apart from those of the other program tests it is built with.
namespace members {

// Null when the game has no loadout manager or one of another type, as the cast of either gives
// null; callers test the result before use.
LoadoutManager* GameLoadouts() {
    auto* saved = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    return saved != nullptr ? &saved->Manager() : nullptr;
}

// The text of the label at that path below an open popup, empty without one.
std::string PopupLabel(PopupNames popup, const std::string& path) {
    // Each lookup runs only if the one before it found something, so a closed popup, a wrong path
    // and an object without a text component all end as the empty string. A label that is itself
    // empty reads the same.
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* shown = screens != nullptr ? screens->GetPopup(popup) : nullptr;
    const kiln::GameObject* object = shown != nullptr ? shown->GetGameObject().FindChild(path) : nullptr;
    const auto* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

// One member: the section it lives in, what is pressed there, and the effect read afterwards
// (empty: seen; else what was seen instead).
struct MemberCase {
    std::string member;
    std::string section;
    // Returns the empty string for success and otherwise a phrase that RunCases puts after the
    // member's name. It is called with the section already open.
    std::function<std::string(PanelAtHome&)> pressAndRead;
};

// Runs the cases in order, each from the panel's grid (the open section's title button goes
// back to it; the panel reopens on the section last open); what failed, one line per case.
std::vector<std::string> RunCases(PanelAtHome& panel, const std::vector<MemberCase>& cases) {
    std::vector<std::string> failures;
    // Empty for the first case, when there is no earlier section to go back from; afterwards it
    // holds the title to press to reach the grid.
    std::string open;
    for (const MemberCase& c : cases) {
        // A case may leave the panel closed, as the loading screen row does. It then reopens on
        // that row's section, which is why the title press for going back comes after this one.
        if (!DebugPanel::IsOpen()) panel.Press("Open Debug");
        if (!open.empty()) panel.Press(open);
        std::string outcome;
        if (!panel.Press(c.section)) outcome = "the section " + c.section + " could not be opened";
        else outcome = c.pressAndRead(panel);
        open = c.section;
        // A failed case is noted and the loop goes on, so one boot reports the failures of the
        // whole table.
        if (!outcome.empty()) failures.push_back(c.member + ": " + outcome);
    }
    return failures;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Asks for the popup object as well as the open state, so that a caller going on to PopupLabel has
// an object to search.
bool PopupShown(PopupNames popup) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(popup) && screens->GetPopup(popup) != nullptr;
}

}  // namespace members

using namespace members;

// All rows run in one boot, in table order, on the same game, so what a row changes is still there
// for the next. The winnings row stands last and leaves the game on the winnings screen, with no
// step back home. A new row has to cope with the state left by those above it.
TEST(DebugPanelMembersProgramTest, EachMemberReachesTheGamesManagerAndItsEffectShows) {
    std::vector<std::string> failures;
    const std::vector<MemberCase> cases = {
        {"Spinners' team brandings", "Spinners",
         [](PanelAtHome& panel) -> std::string {
             // Gives the section frames to draw its rows before LabelHolding looks for one; the
             // other rows wait for the same reason before they read a caption.
             panel.Frames(2);
             // The race's twelve team brandings, none with a livery material: the player's look.
             const DebugGuiItem* line = LabelHolding("Todays Livery: (");
             if (line == nullptr) return "no livery line";
             // The match starts at the slash, so the number before it is left open: "Todays
             // Livery: (3/11): Player" passes, while another name after the colon fails with the
             // caption in the message.
             return line->caption.find("/11): Player") != std::string::npos ? "" : "the line reads " + line->caption;
         }},
        {"Season Change's test loadout", "Season Change",
         [](PanelAtHome& panel) -> std::string {
             LoadoutManager* loadouts = GameLoadouts();
             TeamLoadoutData season0;
             // The order matters: the manager and its selected loadout are tested before anything
             // is read through them, and the last call fills season0, which the comparisons below
             // use.
             if (loadouts == nullptr || loadouts->SelectedLoadout() == nullptr || !loadouts->TryGetDefaultLoadoutDataForSeason(0, season0))
                 return "the game has no active loadout or no season 0 default";
             // The press can be seen to work only if the loadout differs beforehand. The row gives
             // up when both the first driver and the engine already match; a difference in one of
             // them is enough to go on.
             if (loadouts->SelectedLoadout()->Data.m_driver1Component == season0.m_driver1Component &&
                 loadouts->SelectedLoadout()->Data.m_engineComponent == season0.m_engineComponent)
                 return "the player already races the season 0 default: the press would show nothing";
             if (!panel.Press("Equip 2019 loadout")) return "no Equip 2019 loadout button";
             panel.Frames(2);
             // The selected loadout is asked for again after the press, not kept from before it,
             // so the comparison is with whichever loadout is active now. The second driver is
             // compared here too.
             const TeamLoadoutData& now = loadouts->SelectedLoadout()->Data;
             return now.m_driver1Component == season0.m_driver1Component && now.m_driver2Component == season0.m_driver2Component &&
                            now.m_engineComponent == season0.m_engineComponent
                        ? ""
                        : "the active loadout is not season 0's default";
         }},
        {"Offers' opt-in popup", "Offers / OptIn",
         [](PanelAtHome& panel) -> std::string {
             if (!panel.Press("Show OptIn")) return "no Show OptIn button";
             // Waits over frames, since the popup need not be up when the press returns. Nothing
             // in this row closes it again.
             if (!panel.FramesUntil([] { return PopupShown(PopupNames::OptInPopup); })) return "the opt-in popup did not open";
             return "";
         }},
        {"Medals' profile clear", "Medals",
         [](PanelAtHome& panel) -> std::string {
             const auto* medals = dynamic_cast<const MedalManager*>(Game::MedalManager());
             if (medals == nullptr) return "the game has no medal manager";
             // Taken before the press because the failure text needs the old count, which can't be
             // read once the medals are cleared.
             const int32_t before = medals->PlayerMedalsDataBase().MedalCount();
             if (!panel.Press("Clear All Medals From Profile (this session only)")) return "no clear button";
             panel.Frames(2);
             // The clear has to reach two places: the medal database, whose count must be zero,
             // and the sprites the profile shows. For the sprites, an absent list and an empty one
             // both count as cleared.
             const auto& current = medals->PlayerProfileCurrentMedalSpriteCollection().MedalSpriteItems;
             if (medals->PlayerMedalsDataBase().MedalCount() != 0) return "medals left after the clear (" + std::to_string(before) + " before)";
             return current && !current->empty() ? "the profile still shows this season's medals" : "";
         }},
        {"Clubs' share", "Clubs",
         [](PanelAtHome& panel) -> std::string {
             // The list of shares may already hold entries, so the row compares sizes and asks for
             // exactly one more; the newest entry is then the one from this press.
             const size_t before = core::NativeUtilities::Get().shares.size();
             if (!panel.Press("Share")) return "no Share button (is the player in a club?)";
             const auto& shares = core::NativeUtilities::Get().shares;
             if (shares.size() != before + 1) return "no share sheet opened";
             const std::string& text = shares.back().text;
             // Both halves are needed: the link's action and club key must be in the text, and a
             // "{0}" still in it would mean that the format's placeholder was never filled.
             return text.find("DeepLinkAction=ShowClubAction&ClubID=") != std::string::npos && text.find("{0}") == std::string::npos
                        ? ""
                        : "the share text is " + text;
         }},
        {"Multiplayer's opponent type", "Multiplayer",
         [](PanelAtHome& panel) -> std::string {
             auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
             if (matchmaking == nullptr) return "the game has no matchmaking";
             if (!panel.Press("Bots")) return "no Bots choice";
             panel.Frames(2);
             // The manager's own state is checked before the panel's line, so the message tells a
             // choice that never reached matchmaking from a page that shows the wrong value.
             if (matchmaking->DebugOpponentType() != QZSimulation::MatchMakingManager::MatchmakingOpponentType::Bots)
                 return "matchmaking does not keep Bots";
             const DebugGuiItem* line = LabelHolding("Current Matchmaking Opponent Type:");
             if (line == nullptr) return "no opponent type line";
             return line->caption.find("Bots") != std::string::npos ? "" : "the line reads " + line->caption;
         }},
        {"Consent's ads debugger", "Consent",
         [](PanelAtHome& panel) -> std::string {
             // The desktop program's ads facade runs the editor strategy in place of the SDK.
             IPlatformSocialServices* social = BootSetup::Get().services.social;
             auto* ads = social != nullptr ? dynamic_cast<ads::QuarnAds*>(social->Ads()) : nullptr;
             auto* strategy = ads != nullptr ? dynamic_cast<ads::EditorStrategy*>(ads->Provider()) : nullptr;
             if (strategy == nullptr) return "the game's ads facade runs no editor strategy";
             // The count is read before the press and must rise by exactly one, so neither earlier
             // requests nor a doubled one can pass for this press.
             const int32_t before = strategy->MediationDebuggerRequests();
             if (!panel.Press("Max Ads Debugger")) return "no Max Ads Debugger button";
             return strategy->MediationDebuggerRequests() == before + 1 ? "" : "the strategy was not asked for its debugger";
         }},
        {"Crates' forced opening", "Crates",
         [](PanelAtHome& panel) -> std::string {
             // The pointer is const because the row just watches the manager; the opening itself
             // is set off by the panel's button. A player without crates fails the row at once,
             // since the wait below would otherwise be met with nothing opened.
             const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
             if (crates == nullptr || crates->NumCrates() == 0) return "the player holds no slot crate";
             // Both counts are kept from before the press, as they change while the slots open.
             // With four held and one still there at the timeout, the message begins "1 of 4
             // crates left".
             const int32_t held = crates->NumCrates(), unlocking = crates->NumUnlocking();
             if (!panel.Press("Open All Crates Slots")) return "no Open All Crates Slots button";
             // Every slot moves on, one request after the other: each ends opened.
             if (!panel.FramesUntil([crates] { return crates->NumCrates() == 0; }))
                 return std::to_string(crates->NumCrates()) + " of " + std::to_string(held) + " crates left (" +
                        std::to_string(unlocking) + " were unlocking)";
             return "";
         }},
        {"Notifications' local switch", "Notifications",
         [](PanelAtHome& panel) -> std::string {
             // The instance is asked about first, so Current is not called when there is no save
             // manager.
             const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
             if (save == nullptr) return "the game has no save";
             // Copied by value: the save pointer looks at the live save, whose field is what the
             // press changes.
             const bool before = save->m_showLocalNotifications;
             if (!panel.Press("Toggle")) return "no Toggle button";
             panel.Frames(2);
             if (save->m_showLocalNotifications == before) return "the save's switch did not flip";
             const DebugGuiItem* line = LabelHolding("QZ Local Notifications Permission: ");
             // The expected word is the opposite of the old value: if the switch was on before,
             // the line must now hold "False".
             if (line == nullptr || line->caption.find(before ? "False" : "True") == std::string::npos)
                 return "the page does not show the new value";
             // The second press turns the switch back, so that later rows find the save's setting
             // as it was.
             return panel.Press("Toggle") ? "" : "no Toggle button the second time";
         }},
        {"Loading Screen Tips' test screen", "Loading Screen Tips",
         [](PanelAtHome& panel) -> std::string {
             // Remembers the screen by name, to check at the end that closing the test screen
             // leads back to the same one.
             const std::string from = CurrentScreenName();
             if (!panel.Press("Open Test Screen")) return "no Open Test Screen button";
             if (!panel.FramesUntil([] { return CurrentScreenName() == "BootScreen"; }))
                 return "the boot screen was not shown (at " + CurrentScreenName() + ")";
             panel.Frames(2);  // the frame of the press still counts as open
             if (DebugPanel::IsOpen()) return "the panel stayed open";
             panel.Press("Open Debug");
             // The section's title is not pressed first: the panel reopens on the section last
             // open, where this button is.
             if (!panel.Press("Close Test Screen")) return "no Close Test Screen button over the boot screen";
             if (!panel.FramesUntil([&from] { return CurrentScreenName() == from; }))
                 return "the screen before was not shown again (at " + CurrentScreenName() + ")";
             panel.Frames(2);
             // The row ends with the panel closed, which is the result wanted here; RunCases opens
             // it again for the next row.
             return DebugPanel::IsOpen() ? "the panel stayed open over the screen before" : "";
         }},
        {"Web Store's manager", "Web Store",
         [](PanelAtHome& panel) -> std::string {
             const auto* manager = dynamic_cast<const store::WebStoreManager*>(Game::WebStoreManager());
             if (manager == nullptr) return "the game has no web store manager";
             panel.Frames(2);
             const DebugGuiItem* line = LabelHolding("Active Impl Name: ");
             if (line == nullptr) return "no implementation line";
             // The whole caption is compared with the name the manager gives now, so the row holds
             // for whichever implementation is active and fails when the page and the manager
             // disagree.
             return line->caption == std::string("Active Impl Name: ") + manager->ActiveImplDebugName() ? ""
                                                                                                      : "the line reads " + line->caption;
         }},
        {"The login manager's Network Manager", "Network Manager",
         [](PanelAtHome&) -> std::string {
             // Registered by the scene's login manager through the boot's seam, at priority Core.
             for (const auto& section : DebugPanel::Instance()->Sections())
                 if (section.sName == "Network Manager") return section.priority == 1 ? "" : "its priority is not Core";
             // Reached when no section has the name. RunCases has already opened the section by
             // then, so what this row adds is the priority, read from the first match; the number
             // of matches is the restart test's concern.
             return "not registered";
         }},
        {"Login/Social's portal", "Login/Social",
         [](PanelAtHome& panel) -> std::string {
             const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
             const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
             if (save == nullptr || backend == nullptr) return "the game has no save or no backend facade";
             panel.Frames(2);
             if (LabelHolding("Logged In: ") == nullptr) return "no provider block";
             if (!panel.Press("View Player in Portal")) return "no portal button";
             const auto& urls = kiln::Engine::Current().GetApplication().GetOpenedUrls();
             // Built from the backend's host and the save's id, so the check follows the world the
             // program booted with and no address is fixed here.
             const std::string expected = backend->Host() + "portal/user/quarnId/" + save->GetQuarnId();
             // The empty test must come first, as back() on an empty list is undefined. The last
             // address is the one compared, since the list may hold earlier ones.
             return !urls.empty() && urls.back() == expected ? "" : "the browser was not sent to " + expected;
         }},
        {"Remote Config's sources", "Remote Config",
         [](PanelAtHome& panel) -> std::string {
             panel.Frames(2);
             const IRemoteConfigManager* manager = Game::RemoteConfigManager();
             if (manager == nullptr) return "the game has no remote configuration manager";
             const DebugGuiItem* complete = LabelHolding("Is Fetch Complete: ");
             // Either value is accepted as long as the line agrees with the manager: a finished
             // fetch must read "True", an unfinished one "False".
             if (complete == nullptr || complete->caption != std::string("Is Fetch Complete: ") + (manager->IsFetchComplete() ? "True" : "False"))
                 return "the manager's line does not show its state";
             // The program's suite has no service: its fetches end failed.
             return LabelHolding("Last Fetch Status: Failure") != nullptr ? "" : "the suite's fetch status is not shown";
         }},
        {"Screens' race weekend winnings", "Screens",
         [](PanelAtHome& panel) -> std::string {
             // The category's caption may be plain or wrapped in bold tags; the second form is
             // tried when the first can't be pressed.
             if (!panel.Press("Race") && !panel.Press("<b>Race</b>")) return "no Race category";
             if (!panel.Press("Race Winnings Screen - Lose GP Race")) return "no winnings button";
             if (!panel.FramesUntil([] { return CurrentScreenName() == "RaceWinningsScreen"; }))
                 return "the winnings did not open (at " + CurrentScreenName() + ")";
             const auto& payload = GameRaceFlow::Get().Winnings().Payload();
             // Tested before the result, so winnings without a payload are not read through and
             // those of a real race can't pass for the debug ones.
             if (!payload || !payload->IsDebug) return "the winnings show no debug results";
             // The button's "Lose" and "GP Race" become two fields of the payload, the rival as
             // winner and a race weekend as match type, and both must be right.
             return payload->RaceResult == RaceResult::RivalWon && payload->LastMatchType == LastMatchType::RaceWeekend
                        ? ""
                        : "the winnings show another result";
         }},
    };
    // The cases run inside the callback, while the game is up; the checks below wait until the
    // boot has ended and its log and request list are complete.
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) { failures = RunCases(panel, cases); }, false,
                                                   EmbeddedWorld::Coherent);
    // Prints at most the last 4000 characters of the log: a log of 10000 starts at 6000, a shorter
    // one at 0. The comparison keeps the unsigned subtraction from wrapping round.
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(failures.empty()) << Joined(failures);
    // A lower bound, because the number of slot crates depends on the world's player; the crates
    // row has already checked that none is left.
    EXPECT_GE(CountOf(boot.fixtureRequests, "POST api/game/opencrate"), 1u) << "the slots were opened through the backend";
    EXPECT_EQ(LineOf(boot.text, "debug panel unfilled: "), "debug panel unfilled: none");
}

// A restart builds the scene again: the old login manager takes its "Network Manager" section
// away as it goes and the new one registers it, so the panel holds it once.
TEST(DebugPanelMembersProgramTest, TheLoginManagersSectionIsInThePanelOnceAfterARestart) {
    // Goes through the whole list without stopping at a match, so a section left behind by the old
    // login manager would give 2. The panel is asked for on each call, not kept across the
    // restart.
    const auto count = [] {
        int found = 0;
        for (const auto& section : DebugPanel::Instance()->Sections()) found += section.sName == "Network Manager" ? 1 : 0;
        return found;
    };
    // -1 means that the count was never taken, which a failed check then tells apart from 0, a
    // panel without the section.
    int before = -1, after = -1;
    bool restarted = false;
    const DebugPanelBoot boot = BootWithDebugPanel([&](PanelAtHome& panel) {
        before = count();
        if (!panel.OpenSection("Notifications") || !panel.Press("Clear Card Notifications")) return;
        // Remembers that a restart was seen pending, here and on each frame of the wait. Without
        // it the wait could end before the restart had begun, with the old scene's screen still
        // up, and the count would be of the old section.
        bool asked = Game::RestartPending();
        restarted = boot_rig::RunUntil(
            panel.Host(),
            [&asked] {
                // Met in order: the restart was asked for, it is no longer pending, and the new
                // scene has a screen manager with a current screen. Both pointers are tested
                // because they may be null while the scene is rebuilt.
                return asked && !Game::RestartPending() && Game::ScreenManager() != nullptr && Game::ScreenManager()->CurrentScreen() != nullptr;
            },
            {.gameSeconds = 120.0, .eachFrame = [&asked] { asked = asked || Game::RestartPending(); }});
        // A few frames more let the new scene settle before its sections are counted.
        panel.Frames(5);
        after = count();
    });
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_EQ(before, 1);
    // Stops the test here on a timeout, since the count after it would say nothing about a
    // restarted scene.
    ASSERT_TRUE(restarted) << "the game did not start again";
    EXPECT_EQ(after, 1);
}

// The sprint section's fake popups need a running event the player takes part in.
TEST(DebugPanelMembersProgramTest, TheSprintSectionsHelpOpensTheSprintHelpPopupWithItsTexts) {
    // Names the step being tried and is cleared at the very end, so an early return leaves the
    // place it stopped. It starts filled, so a callback that never ran fails as well.
    std::string stoppedAt = "the section";
    std::string title;
    const DebugPanelBoot boot = BootWithDebugPanel(
        [&](PanelAtHome& panel) {
            if (!panel.OpenSection("Sprint Races")) return;
            panel.Frames(2);
            // The registration is pressed only when the section offers it; the help button is then
            // awaited, as it need not be there on the next frame. A player already taking part
            // goes straight to that button.
            if (CurrentPanelGui().Find("Manual event registration") != nullptr) {
                panel.Press("Manual event registration");
                stoppedAt = "the registration";
                if (!panel.FramesUntil([] { return CurrentPanelGui().Find("Open help popup") != nullptr; })) return;
            }
            stoppedAt = "the help button";
            if (!panel.Press("Open help popup")) return;
            stoppedAt = "the help popup";
            if (!panel.FramesUntil([] { return PopupShown(PopupNames::WeeklyRacesHelpPopup); })) return;
            panel.Frames(2);
            // The text is copied out inside the callback, while the popup is up; the check on it
            // comes after the boot has ended.
            title = PopupLabel(PopupNames::WeeklyRacesHelpPopup, "Canvas/Title");
            stoppedAt.clear();
        },
        false, EmbeddedWorld::CoherentSprintOpen);
    ASSERT_EQ(boot.outcome.exitCode, 0) << boot.text.substr(boot.text.size() > 4000 ? boot.text.size() - 4000 : 0);
    EXPECT_TRUE(stoppedAt.empty()) << "stopped at " << stoppedAt;
    EXPECT_EQ(title, "How sprint races work") << "the popup shows its title in the player's language";
}

#endif  // PITLUNE_DEBUG_TOOLS

}  // namespace
}  // namespace pitlune::client
