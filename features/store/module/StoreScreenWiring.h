#pragma once
// The store page in the program. Each time the store screen opens, its sections (cards, special
// offers and offer groups, crates, boosts, power-ups, coin and cash packs) are built from the live
// game's store and offers managers, and rebound in place when it opens again with the same
// counts. A section's tap hands the purchase on: a card opens the card popup, a standard boost the
// buy-boost popup and any other the boost offer, a crate its information popup, coins after the
// pre-season confirmation, cash as its bonus offer when one runs (else as itself) through the
// store manager's purchase flow, a power-up its popup. Main thread only.
//
//     UseGameStorePage();   // once, before the game runs

#include "features/store/ui/StoreScreen.h"
#include "features/store/ui/StoreScreenPanels.h"
#include "engine/Math.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kiln {
class Animator;
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace kiln

namespace pitlune {
class CountdownTimer;
class QuarnAnimatedUI;
class QuarnButton;
class QuarnTextPro;
class QZScrollRectItem;
template <typename T>
class ScrollableSections;
class ScrollRectAnimator;
}  // namespace pitlune

namespace pitlune::client {

class UIQuickMenuStoreWidget;

// The payload of a popup a store tap opens (the popup's own data where it has one).
class StoreTapPopupData : public QuarnPopupData {
public:
    explicit StoreTapPopupData(std::any request) : Request(std::move(request)) {}
    std::any Request;
};

class GameStorePage {
public:
    // The store screen opened: the sections from the managers of this moment (nothing before
    // the store manager is ready).
    void OnStoreShown();
    void OnStoreLeft() { m_shown = false; }

    bool Shown() const { return m_shown; }
    // The store's entries changed (StoreItemsChanged): counted, and the page shows them again
    // when it is shown.
    void EntriesChanged();
    // How many times the store's entries changed: the composed cards are laid out again for each.
    int64_t Changes() const { return m_changes; }
    // None before the first showing.
    store::UIStoreScreen* Page() { return m_page.get(); }

private:
    std::unique_ptr<store::UIStoreScreen> m_page;
    // The lists the page shows, filled again in place at each showing (their storage is kept).
    std::shared_ptr<store::StoreScreenContent> m_content;
    bool m_shown = false;
    int64_t m_changes = 0;
};

// The game's store page (one for the program's life).
GameStorePage& StorePageOfGame();
// Follows the store screen's showings (QuarnUIEventCode.ScreenOpened) and puts the store screen
// below in place of the boot's plain one; a second call does nothing.
void UseGameStorePage();

// The store screen of the program: a vertical page (its scroll view over a content area) holding
// the sections from the top (cards, special offers, the panels, crates, boosts, power-ups,
// coins, objectives, cash) and the page's four panels beside the sections, over the game's
// rows (store::UIStoreScreenPanels). The trading button with its countdown, whose zero routes the
// trade time; the pit pass button; the free crate button with its countdown and the wait for a
// second crate (every frame while shown); the web store's free-gift panel and button, each with
// its countdown. The panels are first refreshed at the first showing with the store ready, the pit
// pass at every showing, the trading timer and the free crate once the screen has opened, the
// trading button on every card change and the pit pass on a new pass or the player's pass data
// while shown; a payload's web store data is applied when it arrives. The template ("UI/StoreScreen") draws each panel as a flat box in its own colour
// (StoreScreenPanelColours) in the page's panels block, hidden until its refresh shows it.
//
// The page: a payload's section is brought into view once the screen has opened (a section
// through the quick menu, the special offers at the payload's offer, the trading panel one frame
// later, centred), with its scroll mode; no payload or section None leaves the page at the top.
// While shown, kShowStoreSection with a store screen's data goes to its section. Each move of the
// page marks the offer widgets then within 250 units of the viewport's middle seen (each once per
// showing: a group's shown receipt is marked seen, every one is reported to the offers' analytics
// with the source "Store" and its place) and reports the pit pass button's sighting within 500.
// The offers section draws one row (a scroll-rect item) per offer widget of the page, up to
// k_offerSlots.
//
// The quick-menu bar above the page (below the top bar, so its buttons take taps) has one button
// for each of crates, power-ups, objectives, boosts, coins and cash (shown with its section); a
// press scrolls the page to that section,
// animated, and while the page moves the bar's animator holds the trigger of the section nearest
// the viewport's middle (the trigger is named after the section, as "Crates"). The section last
// gone to (by its button or the payload) is marked on its button ("Selected"), which takes no tap
// until another section is gone to.
// The page's sections each show their title and one card per item, in the section's rows
// (store::StoreRowLayout), the item's name over its price; the cards are drawn over the
// section's block in ItemCard, each the item's tap ("CratesItem0"). The objectives section
// shows the campaign's points and one card per entry of the objectives row
// (GameObjectivesStore): its category, the purchases left and its price in points
// ("ObjectivesItem0"), whose tap opens a crate entry's information popup (bought there for the
// points, or its way to earn them) and any other entry's purchase popup; the section and its
// quick-menu button show once its entries arrived.
struct StorePageLook {
    static constexpr kiln::Color ItemCard{0.22f, 0.34f, 0.52f, 1.0f};
};

struct StoreScreenPanelColours {
    static constexpr kiln::Color Trading{0.55f, 0.20f, 0.85f, 1.0f};
    static constexpr kiln::Color PitPass{0.85f, 0.65f, 0.10f, 1.0f};
    static constexpr kiln::Color FreeCrate{0.15f, 0.75f, 0.35f, 1.0f};
    static constexpr kiln::Color WebStorePanel{0.10f, 0.55f, 0.85f, 1.0f};
    static constexpr kiln::Color WebStoreButton{0.85f, 0.30f, 0.45f, 1.0f};
};

class UIGameStoreScreen : public QuarnScreenBaseOf<UIStoreScreenData> {
public:
    UIGameStoreScreen();
    ~UIGameStoreScreen() override;
    // A copy (the template's instance) keeps the designer data; its panels are made when it wakes.
    UIGameStoreScreen(const UIGameStoreScreen& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnDataReceived(const std::shared_ptr<UIStoreScreenData>& data) override;

    static constexpr float k_offerSeenDistanceFromCenter = 250.0f;
    static constexpr std::size_t k_offerSlots = 6;

    // None before the screen wakes.
    store::UIStoreScreenPanels* Panels() { return m_panels.get(); }

    // The quick-menu buttons: the page scrolls (animated) to that section.
    void GoToCrates();
    void GoToPowerUps();
    void GoToObjectives();
    void GoToBoosts();
    void GoToSoftCurrency();
    void GoToPremiumCurrency();
    // The pit pass sightings reported since the screen woke.
    int32_t PitPassSightings() const { return m_pitPassSightings; }
    // The offer widgets (by display position) marked seen during this showing.
    const std::vector<bool>& OffersSeen() const { return m_offerSeen; }

    // Designer data (the panels' objects, animators and countdowns; the buttons' taps are bound
    // when the screen wakes).
    kiln::GameObject* m_tradingRoot = nullptr;
    kiln::Animator* m_tradingAnimator = nullptr;
    CountdownTimer* m_tradingCountdown = nullptr;
    kiln::Button* m_tradingButton = nullptr;
    kiln::GameObject* m_pitPassButton = nullptr;
    QuarnTextPro* m_pitPassTitle = nullptr;
    kiln::Button* m_pitPassPurchaseButton = nullptr;
    CountdownTimer* m_freeCrateCountdown = nullptr;
    kiln::Animator* m_freeCrateAnimator = nullptr;
    kiln::Button* m_freeCrateButton = nullptr;
    kiln::GameObject* m_webStorePanel = nullptr;
    kiln::GameObject* m_webStoreButton = nullptr;
    kiln::Animator* m_webStorePanelAnimator = nullptr;
    kiln::Animator* m_webStoreButtonAnimator = nullptr;
    CountdownTimer* m_webStorePanelCountdown = nullptr;
    CountdownTimer* m_webStoreButtonCountdown = nullptr;
    // The page: its scroll view, content area, the animator of animated scrolls, the canvas group
    // that holds input during them, the quick menu, each section's root by StoreSection value
    // (None and MaxAssetTrading have none) and the offers section's rows.
    kiln::ScrollRect* m_mainScrollRect = nullptr;
    kiln::RectTransform* m_mainContentArea = nullptr;
    ScrollRectAnimator* m_mainScrollRectAnimator = nullptr;
    kiln::CanvasGroup* m_mainScrollCanvasGroup = nullptr;
    UIQuickMenuStoreWidget* m_quickMenu = nullptr;
    std::array<kiln::RectTransform*, static_cast<std::size_t>(UIEnumCount<StoreSection>())> m_sectionRoots{};
    std::array<QZScrollRectItem*, k_offerSlots> m_offerSlots{};
    // The quick-menu bar (its animator holds one trigger per section) and, by StoreSection value,
    // each bar button with its holder (only the six sections above have one).
    QuarnAnimatedUI* m_quickMenuBar = nullptr;
    std::array<kiln::RectTransform*, static_cast<std::size_t>(UIEnumCount<StoreSection>())> m_quickMenuButtonRoots{};
    std::array<QuarnButton*, static_cast<std::size_t>(UIEnumCount<StoreSection>())> m_quickMenuButtons{};
    // By StoreSection value, the mark under each bar button, shown for the section last gone to.
    std::array<kiln::GameObject*, static_cast<std::size_t>(UIEnumCount<StoreSection>())> m_quickMenuMarks{};

private:
    void RefreshTradingButtonState();
    void RefreshPitPassButton();
    void SetActiveSections();
    void LayOutOffers();
    void LayOutItemCards();
    void LayOutObjectivesSection();
    void LayOutObjectivesCards();
    void GoToSection(StoreSection section, StoreScrollMode scrollMode, int32_t offerIndex);
    void QuickMenuGoTo(StoreSection section);
    void MarkQuickMenuSection(StoreSection section);
    void GoToTradingPanel(StoreScrollMode scrollMode);
    float OfferPosition(int32_t offerIndex) const;
    void OnPageScrolled();
    void MarkOfferSeen(std::size_t position);

    std::unique_ptr<store::UIStoreScreenPanels> m_panels;
    bool m_panelsBuilt = false;
    // The events followed while shown (subscribed when the screen wakes) and whether they are
    // heard now: from the showing's start until it is about to hide.
    std::vector<RouterSubscription> m_whileShown;
    bool m_hearing = false;
    // The quick menu's sections (their active flags set at each showing).
    std::unique_ptr<ScrollableSections<StoreSection>> m_sections;
    uint32_t m_scrollListener = 0;
    bool m_listening = false;
    std::vector<bool> m_offerSeen;
    // The store's entry changes, then each of the six sections' item count and rebuilds, then
    // the objectives section's changes (-1 while the objectives row holds no entries), the item cards were last
    // laid out for (none yet: -1).
    using ItemCardsKey = std::array<int64_t, 14>;
    ItemCardsKey m_itemCardsLaidOutFor = [] {
        ItemCardsKey none{};
        none.fill(-1);
        return none;
    }();
    int32_t m_pitPassSightings = 0;
    // The trading panel's move waits one frame (none: -1).
    int32_t m_tradingMoveInFrames = -1;
    StoreScrollMode m_tradingMoveMode = StoreScrollMode::JumpToPosition;
};

}  // namespace pitlune::client
