#pragma once
// The home screen in the live game: its services over the game's rows (crates and their slots,
// offers, feature flags, the entries' managers, the session's balances and the server clock),
// the screen manager's routes and the main screens' navigation, and its template put in place
// of the boot's plain one. The first-run manager and the navigation live in rows above the
// features, so the program hands over how to reach them.

#include "features/crates/ui/CrateDropRatePopupData.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/home/screen/UIHomeScreen.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pitlune {

class Crate;
class CrateDropRates;
class FTUEManager;
class MainScreensStateManager;

// The drop-rates popup's payload: the crates' own (the crate, its rates, the series shown).
using UICrateDropRateScreenData = UICrateDropRatePopupData;

// What the program hands over: each getter may answer none.
struct GameHomeScreenParts {
    std::function<FTUEManager*()> ftue;
    std::function<MainScreensStateManager*()> navigation;
    // The clubs tab's unlock: the first-run overlay's blocker over the tab and the collector's
    // report (none: nothing shown, nothing reported).
    std::function<void()> showClubsUnlockBlocker;
    std::function<void()> reportClubsUnlocked;
    // The sprint races button's press, by the event's state for the player (none: the event
    // screen without data).
    std::function<void()> pressSprintRacesButton;
    // The sprint races button's own widgets added to its panel in the template (none: a plain
    // button), and its state for the left column (none: Open while the player can take part).
    std::function<void(kiln::GameObject& buttonRoot)> decorateSprintRacesButton;
    std::function<std::optional<HomeEventButtonState>()> sprintRacesState;
};

// What the bars read of rooms above the features, filled by the program (each empty: nothing,
// 0 or false): whether the inbox holds something new (the clubs inbox's unseen messages, the
// campaigns not opened, the web store's unclaimed purchases) and the further events after which
// the top bar looks again; the objectives' new-item marks; the unseen club chat messages; the
// player's club badge; whether a maxed card can be traded and whether the store shows new cards.
// The bars take the event list when they wake.
struct GameMainScreenBarHooks {
    static GameMainScreenBarHooks& Hooks();

    std::function<bool()> inboxHasNews;
    std::vector<EventValue> inboxEvents;
    std::function<int32_t()> objectivesBadgeCount;
    std::function<int32_t()> unseenClubChatMessages;
    std::function<const QZ::Clubs::QZClubBadge*()> clubBadge;
    std::function<bool()> hasMaxedCardToTrade;
    std::function<bool()> newCardsInStore;
    // The first-run overlay shows its input blocker outside the first run (no swipes then).
    std::function<bool()> inputBlockerOutsideFtue;
    // The store's objectives entries the objectives tab's tap hands to the objectives screen
    // (empty: none), and the player bar's FAQ button (empty: nothing).
    std::function<std::any()> objectivesStoreItems;
    std::function<void()> showFAQ;
};

// Every member reads the game at its call, so the services outlive a session restart.
HomeScreenShellServices MakeGameHomeScreenServices(const GameHomeScreenParts& parts);

// The main screens' bars over the game's rows: the session's balances and bar state, the offers'
// discounts, the screen manager's popups and current screen, the player bar's hook and the
// navigation's tabs.
MainScreenBarServices MakeGameMainScreenBarServices(const GameHomeScreenParts& parts);

// Every later scene build shows this home screen and the bars over the main screens (HeadlessClientScene's program templates).
void UseGameHomeScreen(GameHomeScreenParts parts);

// The race weekend results' flow: home closes at once with its bars, and the race weekend
// manager shows the first results (nothing without results).
void DoGameRaceWeekendFlow();

}  // namespace pitlune
