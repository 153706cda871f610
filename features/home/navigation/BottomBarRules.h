#pragma once
// The bottom bar's decisions, apart from its widgets so that the bar, its tests and its benchmark
// share them: which tab is current, which horizontal swipes move a tab, which one notification the
// store tab shows, and how the clubs tab looks.

#include "ui/core/UIEnums.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pitlune {

// What a tab leads to; the swipe rules treat the clubs and objectives tabs apart.
enum class BottomBarTab : int32_t { Home, Cards, Store, Clubs, Objectives };

struct BottomBarItem {
    BottomBarTab Tab = BottomBarTab::Home;
    // The screens on which this tab is the current one.
    std::vector<ScreenNames> Screens;
    // No swipe navigation while this tab is current.
    bool IsSwipeBlocker = false;
    // The highlight animation's trigger set when this tab becomes the current one.
    const char* TriggerName = "";

    bool Lists(ScreenNames screen) const;
};

// What the swipe rules ask of the neighbours, read each frame.
struct BottomBarSwipeContext {
    bool FtueInProgress = false;
    bool PopupOpen = false;
    bool InputBlockerOutsideFtue = false;
    bool ObjectivesActive = false;
    bool ClubsEnabled = false;
    bool ClubsOpenedFirstTime = false;
    float ScreenWidth = 0.0f;
};

// One frame's touch as the engine reports it, in screen pixels (y grows upwards).
struct BottomBarTouch {
    bool Down = false;
    bool Up = false;
    float X = 0.0f;
    float Y = 0.0f;
};

class BottomBarNavigator {
public:
    static constexpr float k_maxVerticalPixels = 50.0f;
    static constexpr float k_minWidthFraction = 0.3f;

    // The current tab is the first that lists the initial screen (-1 when none).
    BottomBarNavigator(std::vector<BottomBarItem> items, ScreenNames initialScreen);

    const std::vector<BottomBarItem>& Items() const { return m_items; }
    int32_t CurrentIndex() const { return m_currentIndex; }
    bool IsSwiping() const { return m_isSwiping; }

    // A tab's button is interactable only when it does not list the current screen.
    bool IsInteractable(std::size_t index, ScreenNames current) const { return !m_items[index].Lists(current); }
    // Takes a new current screen: true when it differs from the last one seen (the bar then
    // refreshes its highlight and marks the store badge dirty).
    bool OnScreen(ScreenNames current);

    // Steps the swipe with this frame's touch; the index of the tab to click when a swipe ends in
    // a move. Nothing moves (and a swipe in progress is dropped) while the context forbids swipes.
    std::optional<int32_t> UpdateSwipe(const BottomBarTouch& touch, const BottomBarSwipeContext& context);

private:
    std::optional<int32_t> Step(int32_t direction, const BottomBarSwipeContext& context) const;

    std::vector<BottomBarItem> m_items;
    ScreenNames m_currentScreen = ScreenNames::None;
    int32_t m_currentIndex = -1;
    bool m_isSwiping = false;
    float m_startX = 0.0f;
    float m_startY = 0.0f;
};

// The store tab's inputs, read when its badge is dirty.
struct StoreTabInputs {
    bool FtueRunning = false;
    bool FtueInProgress = false;
    bool NewCardsInStore = false;
    bool TradeTimeReached = false;
    bool HasMaxedCardToTrade = false;
    bool CurrentScreenIsStore = false;
    bool FtueAllowsFreeCrate = true;
    bool FreeCrateAvailable = false;
};

struct StoreTabNotifications {
    bool NewCards = false;
    bool MaxTrade = false;
    bool FreeCrate = false;
    // The free-crate animation's "isVisible" value to set, when it changes.
    std::optional<bool> FreeCrateAnimatorVisible;
};

// At most one notification shows: new cards, then max trade, then the free crate. While the
// first-run flow runs, all hide and the animation stays as it is. freeCrateBadgeVisible is the
// animation's remembered value and is updated.
StoreTabNotifications DecideStoreTab(const StoreTabInputs& inputs, bool& freeCrateBadgeVisible);

struct ClubsTabInputs {
    bool ClubsEnabled = false;
    bool ReachedLeagueRequirement = false;
    bool PadlockAnimationFinished = false;
    bool ClubsOpenedFirstTime = false;
    bool InClub = false;
};

struct ClubsTabLook {
    bool TabVisible = false;
    bool PadlockVisible = false;
    bool IconVisible = false;
    bool ClubBadgeVisible = false;
};

ClubsTabLook DecideClubsTab(const ClubsTabInputs& inputs);

}  // namespace pitlune
