#pragma once
// The spinner screen as the game draws it (ScreenNames::SpinnerScreen): the ring of the twelve
// prizes of the player's wheel (free or gold) with the car going round it, the pedal, the free
// and gold spin counters, the buy-a-gold-spin control, the drop rates and back. The spin game's
// logic is UISpinnerScreen (features/crates/ui); this view feeds it the engine's scaled clock
// each frame, the spin game's state (row 25), the crate manager's crate types, the store's
// premium spin, the popups it opens and the showroom's spinner stage when one exists.
//
// The pedal: a tap floors it. It stays down until the car reaches full speed and the spin request
// has left, so a single tap plays a whole spin; a second tap before full speed lets it go, and the
// car coasts down.
//
//     UseSpinnerScreen();   // the crates module, before the game's scene is built

#include "engine/Math.h"
#include "features/crates/ui/SpinnerScreen.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <memory>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
class UISpinnerPrizeItem;
}  // namespace pitlune

namespace pitlune::client {

class UIGameSpinnerScreen final : public QuarnScreenBase {
public:
    static constexpr kiln::Color k_freeBackdrop{0.10f, 0.18f, 0.30f, 1.0f};
    static constexpr kiln::Color k_goldBackdrop{0.42f, 0.32f, 0.08f, 1.0f};
    static constexpr kiln::Color k_tileColour{0.20f, 0.26f, 0.40f, 1.0f};
    static constexpr kiln::Color k_tileUnderCar{0.85f, 0.30f, 0.15f, 1.0f};
    static constexpr kiln::Color k_pedalColour{0.15f, 0.55f, 0.25f, 1.0f};
    static constexpr kiln::Color k_carColour{0.90f, 0.90f, 0.20f, 1.0f};

    UIGameSpinnerScreen() = default;
    UIGameSpinnerScreen(const UIGameSpinnerScreen& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void OnBackButton() override;
    void Update() override;

    const UISpinnerScreen* Logic() const { return m_logic.get(); }
    // The segment the car is over now (0 to 11); at rest, its prize's.
    int32_t SegmentUnderCar() const;

    QuarnText* m_title = nullptr;
    kiln::GameObject* m_backdrop = nullptr;
    std::array<UISpinnerPrizeItem*, UISpinnerScreen::k_segments> m_tiles{};
    kiln::GameObject* m_car = nullptr;
    QuarnText* m_freeSpinsText = nullptr;
    QuarnText* m_goldSpinsText = nullptr;
    kiln::Button* m_pedal = nullptr;
    kiln::Button* m_purchaseGoldSpin = nullptr;
    QuarnText* m_goldSpinCostText = nullptr;
    kiln::Button* m_dropRates = nullptr;
    kiln::Button* m_back = nullptr;

private:
    class Showroom;

    SpinnerScreenServices LiveServices();
    void TapPedal();
    void PurchaseGoldSpin();
    void OpenDropRatePopup();
    // The wheel's prizes on the tiles in the ring's order, and the look of a free or gold spin.
    void ShowWheel(bool isGold);
    void RefreshSpinCount();
    void ShowControls();
    void PlaceCar();

    std::unique_ptr<UISpinnerScreen> m_logic;
    std::unique_ptr<Showroom> m_showroom;
    std::vector<RouterSubscription> m_subscriptions;
    bool m_pedalDown = false;  // a tap floored the pedal
};

void UseSpinnerScreen();

}  // namespace pitlune::client
