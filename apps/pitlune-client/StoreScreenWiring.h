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
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenPayloads.h"

#include <any>
#include <memory>

namespace kiln {
class Animator;
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class CountdownTimer;
class QuarnTextPro;
}  // namespace pitlune

namespace pitlune::client {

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
    // None before the first showing.
    store::UIStoreScreen* Page() { return m_page.get(); }

private:
    std::unique_ptr<store::UIStoreScreen> m_page;
    bool m_shown = false;
};

// The game's store page (one for the program's life).
GameStorePage& StorePageOfGame();
// Follows the store screen's showings (QuarnUIEventCode.ScreenOpened) and puts the store screen
// below in place of the boot's plain one; a second call does nothing.
void UseGameStorePage();

// The store screen of the program: the page's four panels beside the sections, over the game's
// rows (store::UIStoreScreenPanels). The trading button with its countdown, whose zero routes the
// trade time; the pit pass button; the free crate button with its countdown and the wait for a
// second crate (every frame while shown); the web store's free-gift panel and button, each with
// its countdown. The panels are first refreshed at the first showing with the store ready, the pit
// pass at every showing, the trading timer and the free crate once the screen has opened, the
// trading button on every card change and the pit pass on a new pass or the player's pass data
// while shown; a payload's web store data is applied when it arrives. The template ("UI/StoreScreen") draws each panel as a flat box in its own colour
// (StoreScreenPanelColours) at the right of the screen, hidden until its refresh shows it.
struct StoreScreenPanelColours {
    static constexpr kiln::Color Trading{0.55f, 0.20f, 0.85f, 1.0f};
    static constexpr kiln::Color PitPass{0.85f, 0.65f, 0.10f, 1.0f};
    static constexpr kiln::Color FreeCrate{0.15f, 0.75f, 0.35f, 1.0f};
    static constexpr kiln::Color WebStorePanel{0.10f, 0.55f, 0.85f, 1.0f};
    static constexpr kiln::Color WebStoreButton{0.85f, 0.30f, 0.45f, 1.0f};
};

class UIGameStoreScreen : public QuarnScreenBaseOf<UIStoreScreenData> {
public:
    UIGameStoreScreen() = default;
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

    // None before the screen wakes.
    store::UIStoreScreenPanels* Panels() { return m_panels.get(); }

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

private:
    void RefreshTradingButtonState();
    void RefreshPitPassButton();

    std::unique_ptr<store::UIStoreScreenPanels> m_panels;
    bool m_panelsBuilt = false;
};

}  // namespace pitlune::client
