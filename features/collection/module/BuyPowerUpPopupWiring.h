#pragma once
// The power-up pack popup in the program (BuyPowerUpPopup, opened with a UIBuyPowerUpPopupData by
// the store's power-up cards): the power-up's name and effect, its status widget ("Status": the
// time left of the running power-up of that kind, counting down each frame, or that it has
// ended; hidden while none runs; its tap opens PowerUpEndsInPopup with the running effect, or
// PowerUpExpiredPopUp with its type once it has ended) and one button per store pack of the power-up ("Pack<i>",
// shortest first, each with its duration and price). A pack's tap buys it through the store's
// purchase flow; the popup then lists the packs again and its widget follows the new expiry
// (PowerUpEffectsChanged). Opened with a type that is no power-up, it closes (logged). The names
// and effects of the five power-ups are the game's configuration (PowerUpsInfo).
// PowerUpEndsInPopup (opened with a UIPowerUpEndsInPopupData): the running power-up's name, its
// effect and its time left, counting down each frame to its expiry, and a close button; opened
// without an effect of a configured power-up, it closes (logged). Main thread only.
//
//     UseBuyPowerUpPopup();   // once, before the game runs

#include "engine/Math.h"
#include "features/collection/ICollectionServices.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/collection/ui/PowerUpPacks.h"
#include "foundation/RouterSubscription.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

// One configured power-up kind: its name and effect as the texts key them, and its icon.
struct PowerUpInfo {
    PowerUpType type = PowerUpType::None;
    std::string_view localisationKey, effectLocalisationKey, iconKey;
};
// The game's five power-ups, one per type from 1 to 5; none for any other type.
const PowerUpInfo* FindPowerUpInfo(PowerUpType type);

struct BuyPowerUpPopupLook {
    static constexpr kiln::Color Backdrop{0.12f, 0.30f, 0.24f, 1.0f};
    static constexpr kiln::Color Status{0.20f, 0.45f, 0.36f, 1.0f};
    // The packs' backgrounds by their rarity (Common, Rare, Epic, Legendary).
    static constexpr std::array<kiln::Color, 4> Packs{{{0.40f, 0.44f, 0.50f, 1.0f},
                                                       {0.20f, 0.42f, 0.78f, 1.0f},
                                                       {0.52f, 0.26f, 0.70f, 1.0f},
                                                       {0.84f, 0.60f, 0.12f, 1.0f}}};
    static constexpr kiln::Color CloseButton{0.55f, 0.15f, 0.15f, 1.0f};
    static constexpr std::size_t k_packSlots = 4;
};

class UIGameBuyPowerUpPopup final : public QuarnPopupBase<UIBuyPowerUpPopupData> {
public:
    UIGameBuyPowerUpPopup() = default;
    UIGameBuyPowerUpPopup(const UIGameBuyPowerUpPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<UIBuyPowerUpPopupData>& data) override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    PowerUpType Type() const { return m_type; }
    const std::vector<PowerUpPackRow>& Rows() const { return m_rows; }
    static UIGameBuyPowerUpPopup* Shown();

    QuarnText* m_powerUpName = nullptr;
    QuarnText* m_powerUpText = nullptr;
    kiln::GameObject* m_statusWidget = nullptr;
    QuarnText* m_statusTimer = nullptr;
    kiln::Button* m_statusButton = nullptr;
    std::array<kiln::Button*, BuyPowerUpPopupLook::k_packSlots> m_packButtons{};
    std::array<QuarnText*, BuyPowerUpPopupLook::k_packSlots> m_packDurations{};
    std::array<QuarnText*, BuyPowerUpPopupLook::k_packSlots> m_packPrices{};
    kiln::Button* m_closeButton = nullptr;

private:
    void BuildRows();
    void OnClickPurchase(std::size_t row);
    void RefreshStatus();
    void OpenStatusPopup();

    PowerUpType m_type = PowerUpType::None;
    std::vector<PowerUpPackRow> m_rows;
    RouterSubscription m_effectsChanged;
    bool m_closePending = false;
};

// What PowerUpEndsInPopup is opened with: the running effect whose end it shows.
class UIPowerUpEndsInPopupData final : public QuarnPopupData {
public:
    explicit UIPowerUpEndsInPopupData(PowerUpEffect effect) : Effect(effect) {}
    const PowerUpEffect Effect;
};

class UIGamePowerUpEndsInPopup final : public QuarnPopupBase<UIPowerUpEndsInPopupData> {
public:
    UIGamePowerUpEndsInPopup() = default;
    UIGamePowerUpEndsInPopup(const UIGamePowerUpEndsInPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<UIPowerUpEndsInPopupData>& data) override;

    QuarnText* m_powerUpName = nullptr;
    QuarnText* m_powerUpDescription = nullptr;
    QuarnText* m_powerUpDuration = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    void RefreshDuration();

    std::optional<PowerUpEffect> m_effect;
    bool m_closePending = false;
};

// The status widget's text for an effect with that many seconds left: the time left in its two
// largest units ("Ends in 1 h 5 m"), or that it has ended (0 or fewer).
std::string PowerUpStatusText(int64_t secondsLeft);

void UseBuyPowerUpPopup();

}  // namespace pitlune::client
