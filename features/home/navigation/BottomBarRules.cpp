/*
 * Turns plain inputs into the bottom bar's decisions. The navigator keeps a current tab index that
 * both screen changes and finished swipes move. A swipe is followed over several frames, from the
 * touch going down to its release, and its target is then checked against the tabs' availability.
 * The store and clubs decisions keep no state of their own; the store one updates a flag its
 * caller holds.
 */
#include "features/home/navigation/BottomBarRules.h"

#include <algorithm>

namespace pitlune {

bool BottomBarItem::Lists(ScreenNames screen) const {
    return std::find(Screens.begin(), Screens.end(), screen) != Screens.end();
}

// Leaves the last seen screen at None, so the first OnScreen call with the initial screen still
// reports a change.
BottomBarNavigator::BottomBarNavigator(std::vector<BottomBarItem> items, ScreenNames initialScreen)
    : m_items(std::move(items)) {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Lists(initialScreen)) {
            m_currentIndex = static_cast<int32_t>(i);
            break;
        }
    }
}

// When several tabs list the screen the last one wins, and when none does the index stays on the
// previous tab.
bool BottomBarNavigator::OnScreen(ScreenNames current) {
    if (current == m_currentScreen) return false;
    m_currentScreen = current;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Lists(current)) m_currentIndex = static_cast<int32_t>(i);
    }
    return true;
}

std::optional<int32_t> BottomBarNavigator::UpdateSwipe(const BottomBarTouch& touch, const BottomBarSwipeContext& context) {
    const bool blockedByTab = m_currentIndex >= 0 && m_items[static_cast<std::size_t>(m_currentIndex)].IsSwipeBlocker;
    if (context.FtueInProgress || context.PopupOpen || context.InputBlockerOutsideFtue || blockedByTab) {
        m_isSwiping = false;
        return std::nullopt;
    }
    // Checked before the release, so a frame with both flags set only restarts the swipe from this
    // touch.
    if (touch.Down) {
        m_isSwiping = true;
        m_startX = touch.X;
        m_startY = touch.Y;
        return std::nullopt;
    }
    if (!touch.Up || !m_isSwiping) return std::nullopt;
    m_isSwiping = false;
    const float dx = touch.X - m_startX;
    const float dy = touch.Y - m_startY;
    // Signed on purpose: an upward drag of 50 px or more is a scroll, any downward drag may swipe.
    if (!(dy < k_maxVerticalPixels)) return std::nullopt;
    // On a screen 1000 px wide the drag must cover more than 300 px either way: 320 moves a tab,
    // 250 does not.
    if (!(dx > k_minWidthFraction * context.ScreenWidth || -dx > k_minWidthFraction * context.ScreenWidth)) {
        return std::nullopt;
    }
    const auto target = Step(dx > 0.0f ? -1 : 1, context);
    // Stored at once, so a further swipe starts from the new tab even before OnScreen reports its
    // screen.
    if (target) m_currentIndex = *target;
    return target;
}

// direction -1: one tab left (a swipe towards the right); +1: one tab right.
std::optional<int32_t> BottomBarNavigator::Step(int32_t direction, const BottomBarSwipeContext& context) const {
    const auto count = static_cast<int32_t>(m_items.size());
    int32_t next = m_currentIndex + direction;
    if (m_currentIndex < 0 || next < 0 || next >= count) return std::nullopt;
    const BottomBarTab tab = m_items[static_cast<std::size_t>(next)].Tab;
    if (direction > 0 && tab == BottomBarTab::Clubs && (!context.ClubsEnabled || !context.ClubsOpenedFirstTime)) {
        return std::nullopt;
    }
    // The step carries on in the same direction: with inactive objectives at index 2, a step right
    // from 1 lands on 3.
    if (tab == BottomBarTab::Objectives && !context.ObjectivesActive) {
        next += direction;
        // An inactive objectives tab at either end of the bar leaves nothing to step onto.
        if (next < 0 || next >= count) return std::nullopt;
    }
    return next;
}

StoreTabNotifications DecideStoreTab(const StoreTabInputs& inputs, bool& freeCrateBadgeVisible) {
    StoreTabNotifications out;
    // Returns before the remembered flag is touched, so the next call after the flow compares with
    // the value from before it.
    if (inputs.FtueRunning) return out;
    out.NewCards = inputs.NewCardsInStore && !inputs.FtueInProgress;
    out.MaxTrade = !out.NewCards && inputs.TradeTimeReached && inputs.HasMaxedCardToTrade;
    const bool freeCrate = !inputs.CurrentScreenIsStore && inputs.FtueAllowsFreeCrate && inputs.FreeCrateAvailable;
    // Follows availability rather than the notification shown: with new cards and a free crate
    // together, the animation turns on while FreeCrate stays false.
    if (freeCrate != freeCrateBadgeVisible) {
        freeCrateBadgeVisible = freeCrate;
        out.FreeCrateAnimatorVisible = freeCrate;
    }
    out.FreeCrate = freeCrate && !out.NewCards && !out.MaxTrade;
    return out;
}

ClubsTabLook DecideClubsTab(const ClubsTabInputs& inputs) {
    ClubsTabLook look;
    look.TabVisible = inputs.ClubsEnabled;
    // The padlock goes once clubs have been opened, or earlier when the league is reached and the
    // animation has finished.
    look.PadlockVisible = (inputs.ReachedLeagueRequirement && inputs.PadlockAnimationFinished)
                              ? false
                              : !inputs.ClubsOpenedFirstTime;
    look.IconVisible = !inputs.InClub;
    look.ClubBadgeVisible = inputs.InClub;
    return look;
}

}  // namespace pitlune
