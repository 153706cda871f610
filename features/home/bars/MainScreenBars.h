#pragma once
// The three overlays the main screens share: the top bar (currencies, settings, inbox), the
// player bar (the player's button with its link state and team score, the leaderboard and the
// FAQ) and the bottom bar (the navigation tabs and the swipe between them). The screen manager
// opens them with every screen that lists them (home, cards, store, clubs, objectives) and
// closes them with the last; each is loaded once. Their counts and rules live in
// CurrencyCounters.h, HomeBars.h and BottomBarRules.h; these components drive them over their
// widgets through a screen's life. What they read of the game comes through
// `MainScreenBarServices`, made once per bar instance.

#include "app/QZEventCode.h"
#include "features/home/bars/HomeBars.h"
#include "features/home/navigation/BottomBarRules.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/screen/HomePopupButtons.h"
#include "engine/Math.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kiln {
class Button;
class Canvas;
class GameObject;
}  // namespace kiln

namespace QZ::Clubs {
class QZClubBadge;
}

namespace pitlune {

class ClubBadgeWidget;
class NotificationBadge;
class QuarnAnimatedUI;
class QuarnText;
struct TopBarState;

struct MainScreenBarServices {
    // The top bar: the session's balances and the session's animation state of them; whether the
    // first-run flow shows empty currencies; the offers' discounts for the sale task; the store
    // at a currency's section; the inbox hub and whether it holds something new.
    std::function<std::pair<int64_t, int64_t>()> currencies;
    std::function<TopBarState*()> topBarState;
    std::function<bool()> fakeNoCurrencies;
    std::function<TopBarSaleTask::Discounts()> discounts;
    std::function<void(StoreSection)> getMoreCurrency;
    std::function<void()> openInbox;
    std::function<bool()> inboxHasNews;
    // Further events after which the inbox icon is looked at again (the clubs inbox's update,
    // whose room the program reaches).
    std::vector<EventValue> inboxEvents;
    // The popups the top bar's camera follows: a mini store open (the bar then draws in front of
    // it), and whether the bar goes back to the main camera when a popup closes (no popup of the
    // popup family open, or the crate popup open).
    std::function<bool()> miniStoreOpen;
    std::function<bool()> backToMainCamera;

    // The player bar's state (empty: not logged in, no leaderboard, no score) and the support
    // desk's FAQ.
    std::function<PlayerBarState()> playerBar;
    std::function<void()> showFAQ;

    // The bottom bar: the screen manager's current screen, this frame's touch (the engine's first
    // touch when empty), the swipe rules' context (empty: no swipes), the tabs' moves through the
    // main screens' navigation and the clubs tab's hook (it shows the clubs tooltip until the
    // clubs screen was first opened). The clubs unlock (on QZEventCode::TriggerClubsUnlockAnimation,
    // while no popup is open): the first-run overlay's blocker over the tab and the report.
    std::function<ScreenNames()> currentScreen;
    std::function<BottomBarTouch()> touch;
    std::function<BottomBarSwipeContext()> swipeContext;
    std::function<void(BottomBarTab)> goToTab;
    std::function<void()> openClubs;
    std::function<bool()> anyPopupOpen;
    std::function<void()> showClubsUnlockBlocker;
    std::function<void()> reportClubsUnlocked;

    // The bottom bar's badges and the store tab's notification (each empty: 0, false or none).
    // The cards badge counts the save's new cards; the objectives badge the new-item marks of the
    // objectives; the clubs badge the unseen club chat messages (asked only in a club). The store
    // tab's inputs are read when its badge is dirty and the store is ready (the bar fills in
    // whether the store is the current screen). The clubs tab's inputs (the bar fills in whether
    // the padlock's unlock has finished) and the player's club badge, read while in a club.
    std::function<int32_t()> newCardsCount;
    std::function<int32_t()> objectivesBadgeCount;
    std::function<int32_t()> unseenClubChatMessages;
    std::function<bool()> objectivesActive;
    std::function<bool()> storeReady;
    std::function<StoreTabInputs()> storeTab;
    std::function<ClubsTabInputs()> clubsTab;
    std::function<const QZ::Clubs::QZClubBadge*()> clubBadge;
    // Whether a free crate can be opened now (available and allowed by the first-run flow), and
    // the store tab's move: at the crates with a scroll, or plainly (empty: the store tab's
    // goToTab).
    std::function<bool()> freeCrateAvailableNow;
    std::function<void(bool scrollToFreeCrate)> goToStore;
};

// A bar's services, made by the template's maker when the instance wakes.
using MakeMainScreenBarServices = std::function<MainScreenBarServices()>;

// The top bar's currency particles have landed (the bar's animation events); the game's own
// codes beside QZEventCode's table.
inline constexpr QZEventCode kSoftCurrencyParticleEffectFinished = static_cast<QZEventCode>(96);
inline constexpr QZEventCode kHardCurrencyParticleEffectFinished = static_cast<QZEventCode>(97);

class UITopBar : public QuarnScreenBase {
public:
    static constexpr const char* k_collectTrigger = "Collect";

    UITopBar() = default;
    UITopBar(const UITopBar& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnApplicationPause(bool paused) override;

    // Bound to the buttons.
    void ClickGetMoreSoftCurrency();
    void ClickGetMorePremiumCurrency();
    void ClickOpenInbox();
    // The currency animations' events at the end of their particles: each routes its code.
    void OnSoftCurrencyParticleEffectFinished();
    void OnHardCurrencyParticleEffectFinished();

    // Counts each balance from the one last shown to the session's (a rise with "Collect" while
    // the bar is open, a fall without it); the first refresh after the boot only takes them.
    void RefreshCurrency();
    // On any popup opening: in front of the mini stores, through the popup camera.
    void MoveInFrontOfPopups();
    // On any popup closing: back to the main camera when no popup of the popup family is left
    // open, or the crate popup is open.
    void ResetCanvasCamera();
    void UpdateInboxNotification();
    // An opening crate popup ([OpenCratePopup, ...]) ends both "Collect" animations.
    void CheckCratePopupOpen(const EventParameter& payload);
    bool DrawsInFrontOfPopups() const { return m_inFrontOfPopups; }
    const TopBarSaleTask& SaleTask() const { return m_saleTask; }

    // Designer data.
    std::function<MainScreenBarServices()> m_makeServices;
    QuarnAnimatedUI* m_softAnimator = nullptr;
    QuarnAnimatedUI* m_premiumAnimator = nullptr;
    QuarnText* m_softAnimatedNumber = nullptr;
    QuarnText* m_premiumAnimatedNumber = nullptr;
    kiln::GameObject* m_supportNotificationIcon = nullptr;
    kiln::GameObject* m_inboxNotificationIcon = nullptr;
    kiln::Button* m_softCurrencyButton = nullptr;
    kiln::Button* m_premiumCurrencyButton = nullptr;
    kiln::Button* m_inboxButton = nullptr;

private:
    TopBarState* State() const;
    void ShowCounters(int64_t soft, int64_t premium);
    void ResetCollectTriggers();
    void DrawWithCamera(bool popupCamera);

    MainScreenBarServices m_services;
    std::unique_ptr<AnimatedUIBarAnimator> m_softBarAnimator;
    std::unique_ptr<AnimatedUIBarAnimator> m_premiumBarAnimator;
    TopBarSaleTask m_saleTask;
    bool m_inFrontOfPopups = false;
};

class UIPlayerBar : public QuarnScreenBase {
public:
    UIPlayerBar() = default;
    UIPlayerBar(const UIPlayerBar& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void OnWillTransitionIn() override;
    void RefreshContent(const EventParameter& payload) override;

    // Bound to the buttons.
    void ClickPlayerProfileButton();
    // The leaderboard button (shown once the first easy race is completed and the divisions are
    // in): the leaderboard screen.
    void ClickLeaderboardButton();
    void ShowFAQ();
    // The player bar's "IsLoggedIn", leaderboard button and team score from the services' state.
    void RefreshPlayerData();
    const PlayerBarMinify* Minify() const { return m_minify.get(); }

    // Designer data.
    std::function<MainScreenBarServices()> m_makeServices;
    HomePlayerBarWidgets m_widgets;  // m_buttonAnimator, m_leaderboardButton, m_teamScoreWidget
    QuarnAnimatedUI* m_barAnimator = nullptr;
    kiln::Button* m_playerProfileButton = nullptr;
    kiln::Button* m_faqButton = nullptr;

private:
    MainScreenBarServices m_services;
    std::unique_ptr<AnimatedUIBarAnimator> m_minifyAnimator;
    std::unique_ptr<PlayerBarMinify> m_minify;
};

class UIBottomBar : public QuarnScreenBase {
public:
    static constexpr const char* k_soundName = "HomescreenTabPress";
    static constexpr const char* k_unlockPadlockTriggerName = "UnlockPadlock";
    static constexpr const char* k_showClubsLockedTooltipTriggerName = "ShowToolTip";
    static constexpr const char* k_isFreeCrateAvailableParamName = "isVisible";

    UIBottomBar() = default;
    UIBottomBar(const UIBottomBar& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnWillTransitionIn() override;
    void RefreshContent(const EventParameter& payload) override;

    // A tab's tap (and a swipe's move): nothing on the current screen's tab. The store tab goes
    // to the crates once after a free crate came up (ClickStoreButton); the clubs tab goes to
    // the clubs once they were opened or unlocked this session, else shows its tooltip
    // (ClickClubsButton); the others go through the navigation.
    void ClickTab(int32_t index);
    void ClickStoreButton();
    void ClickClubsButton();
    // Nothing while a popup is open; else the blocker over the tab, the report and the padlock's
    // "UnlockPadlock".
    void UnlockClubsAnimation();
    // The padlock's unlock animation has ended (its animation event): the padlock may hide.
    void PadlockAnimationFinished();
    bool ClubsUnlockedThisSession() const { return m_clubsUnlockedThisSession; }
    bool ShouldScrollToFreeCrate() const { return m_shouldScrollToFreeCrate; }
    const BottomBarNavigator* Navigator() const { return m_navigator.get(); }

    // The badges: the cards badge (then the store tab), the objectives badge, the clubs badge.
    void UpdateNotificationCount();
    void UpdateObjectivesNotification();
    void UpdateClubNotificationBadge();
    // The store tab's one notification by priority (new cards, max trade, free crate) and the
    // free-crate animation's "isVisible".
    void UpdateStoreCardsBadge();
    // The clubs tab: shown with the clubs flag; the padlock, and the icon or the club's badge.
    void RefreshClubsButton();
    // On FreeCratesStateChanged ([old, new] free-crate states): a free crate coming up from none
    // arms the store tab's scroll to the crates again.
    void RefreshScrollToFreeCrateFlag(const EventParameter& payload);

    // Designer data.
    std::function<MainScreenBarServices()> m_makeServices;
    std::vector<BottomBarItem> m_barItems;
    std::vector<kiln::Button*> m_tabButtons;  // one per item, in bar order
    ScreenNames m_initialScreenName = ScreenNames::HomeScreen;
    QuarnAnimatedUI* m_highlightAnimator = nullptr;
    QuarnAnimatedUI* m_freeCrateAnimator = nullptr;
    NotificationBadge* m_cardsNotificationBadge = nullptr;
    NotificationBadge* m_objectivesNotificationBadge = nullptr;
    NotificationBadge* m_clubsNotificationBadge = nullptr;
    kiln::GameObject* m_storeNewCardsMessage = nullptr;
    kiln::GameObject* m_storeMaxTradeNotification = nullptr;
    kiln::GameObject* m_freeCrateNotification = nullptr;
    ClubBadgeWidget* m_clubBadgeWidget = nullptr;
    kiln::GameObject* m_clubsPadlock = nullptr;
    kiln::GameObject* m_clubsIcon = nullptr;
    QuarnAnimatedUI* m_clubsTooltipAnimator = nullptr;
    QuarnAnimatedUI* m_clubsPadlockAnimator = nullptr;

private:
    BottomBarTouch EngineTouch();
    ScreenNames CurrentScreen() const;
    void OnScreenSeen(ScreenNames current);
    void ChangeFreeCrateStoreButtonState(bool visible);
    kiln::Button* TabButton(BottomBarTab tab) const;

    MainScreenBarServices m_services;
    std::unique_ptr<BottomBarNavigator> m_navigator;
    bool m_clubsUnlockedThisSession = false;
    bool m_padlockAnimationFinished = false;
    bool m_isStoreCardsBadgeDirty = false;
    bool m_isFreeCrateBadgeVisible = false;
    bool m_shouldScrollToFreeCrate = true;
    // The screen and frame the store tab's badge was last decided for: the bar refreshed as a
    // screen opens decides it, and seeing that screen in the next frame does not decide it again.
    ScreenNames m_storeBadgeScreen = ScreenNames::None;
    int64_t m_storeBadgeFrame = -2;
};

// The overlays' templates under "UI/TopBar", "UI/PlayerBar" and "UI/BottomBar": each a root with
// its canvas group, animator and animated UI, one canvas drawn above the screens (below the
// popups) and its parts as flat boxes in their own colours, so a capture finds them by
// position. The top bar spans the top 8 % of the screen, the player bar's buttons sit on it at
// the left, the bottom bar spans the bottom 8 %.
struct MainScreenBarColours {
    static constexpr kiln::Color TopBar{0.10f, 0.20f, 0.45f, 1.0f};
    static constexpr kiln::Color BottomBar{0.12f, 0.12f, 0.16f, 1.0f};
    static constexpr kiln::Color Tab{0.25f, 0.25f, 0.32f, 1.0f};
    // On the bottom bar's tabs: the count badges, the store tab's notifications, the clubs
    // tab's icon, club badge (before the badge palette draws it) and padlock.
    static constexpr kiln::Color Badge{0.90f, 0.10f, 0.10f, 1.0f};
    static constexpr kiln::Color NewCards{0.95f, 0.60f, 0.10f, 1.0f};
    static constexpr kiln::Color MaxTrade{0.55f, 0.20f, 0.85f, 1.0f};
    static constexpr kiln::Color FreeCrate{0.15f, 0.80f, 0.30f, 1.0f};
    static constexpr kiln::Color ClubsIcon{0.30f, 0.55f, 0.85f, 1.0f};
    static constexpr kiln::Color ClubBadge{0.85f, 0.85f, 0.20f, 1.0f};
    static constexpr kiln::Color Padlock{0.60f, 0.60f, 0.60f, 1.0f};
};
inline constexpr int k_mainScreenBarsSorting = 50;

// The bottom bar's tabs: home, cards, store, clubs, objectives.
std::vector<BottomBarItem> MainBottomBarItems();
// The bars' overlays: top, bottom and player bar.
std::vector<OverlayNames> MainScreenBarOverlays();
// Whether a screen is a main screen (one a bottom bar tab lists), which shows the bars.
bool IsMainScreen(ScreenNames screen);
// Whether a bar shows over a screen: every bar over the main screens; the player bar also over
// the game modes, where it minifies.
bool IsBarShownOver(OverlayNames bar, ScreenNames screen);
// From now on, every screen opening (the screen manager's ScreenOpened) opens each bar shown
// over that screen, with the screen's name as its payload, and closes the other open bars;
// other overlays are left as they are. A second call does nothing.
void FollowMainScreensWithBars();

void BuildTopBarTemplate(kiln::GameObject& root, MakeMainScreenBarServices makeServices);
void BuildPlayerBarTemplate(kiln::GameObject& root, MakeMainScreenBarServices makeServices);
void BuildBottomBarTemplate(kiln::GameObject& root, MakeMainScreenBarServices makeServices);

}  // namespace pitlune
