#pragma once
// The boost card widget (UIBoost) of the cards screen's boost overlay and the equip popup, and
// the effect row (UIBoostEffect) shown under every boost: one row per tier the boost has above
// 0, with the effect's name, its value at that tier and the palette's tier pictures. Main
// thread only; pictures come from the game's palette (none without one).

#include "engine/Component.h"
#include "engine/Object.h"
#include "features/collection/cards/Card.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class QuarnAnimatedUI;
class QuarnImage;
class QuarnTextPro;
class UINotificationManager;

class UIBoostEffect : public kiln::Component {
public:
    UIBoostEffect() = default;
    UIBoostEffect(const UIBoostEffect& other) = default;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Each part only when the template has it: the effect's name, "+<value at the tier>", the
    // effect icon, the tier background and the in-race tier background.
    void SetEffect(const BoostModifier& modifier);

    // Designer data; each optional.
    kiln::Ref<QuarnTextPro> m_effectName, m_effectValue;
    kiln::Ref<QuarnImage> m_effectIcon, m_effectBackground, m_effectHUDBackground;
};

// Fills the rows in order with the boost's modifiers (one per tier above 0) and hides the rows
// left over; the boost widgets, the trade-in option and the claim popup share it.
void ShowBoostEffectRows(const BoostCard& boost, const std::vector<kiln::Ref<UIBoostEffect>>& rows);
// Replaces the children of `parent` with one copy of the row template per modifier of the boost
// (none without a boost, a parent or a template); the popups that list a boost's effects share it.
void RebuildBoostEffectRows(kiln::GameObject* parent, const UIBoostEffect* rowTemplate, const BoostCard* boost);
// A popup's effect row template, moved under the popup's first canvas and hidden (at its Awake).
void ParkBoostEffectTemplate(const kiln::Component& popup, UIBoostEffect* rowTemplate);

struct BoostWidgetServices {
    // CardManager.GetNumOwnedBoosts.
    std::function<int32_t(const std::string& guid)> ownedCount;
    // The favourites cache's mark of a boost.
    std::function<bool(const std::string& guid)> isFavourite;
    // The new-item badges (null: none) and the route of CardsNotificationsChange.
    std::function<UINotificationManager*()> notifications;
    std::function<void()> routeCardsNotificationsChange;
    // BuyBoostPopup with the boost id (no store item) and the equip state; BoostOfferPopup.
    std::function<void(const std::string& boostId, bool isEquipState)> openBuyBoostPopup;
    std::function<void(const std::string& boostId)> openBoostOfferPopup;
};

class UIBoost : public kiln::Component {
public:
    static constexpr std::string_view k_isOwned = "IsOwned", k_isInEquipPopup = "IsInEquipPopup", k_hideBuy = "HideBuy";

    UIBoost() = default;
    UIBoost(const UIBoost& other);

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Outside the equip state, buying allowed.
    void ShowAsInventoryItem(std::shared_ptr<BoostCard> boost) { Show(std::move(boost), false, false); }
    void ShowInEquip(std::shared_ptr<BoostCard> boost, bool hideBuyButton) { Show(std::move(boost), true, hideBuyButton); }
    void Select();
    // Clears the boost's new-item badge, then opens the buy popup of a standard boost or the
    // offer popup of any other.
    void OpenBuyMore();

    const std::shared_ptr<BoostCard>& Boost() const { return m_boost; }
    bool IsFavourite() const { return m_isFavourite; }

    std::function<void(UIBoost&, const std::string& guid)> OnSelect;

    // Designer data. A widget carries an effect row for each tier a boost can have above 0.
    kiln::Ref<QuarnAnimatedUI> m_animator;
    kiln::Ref<QuarnImage> m_icon;
    kiln::Ref<QuarnTextPro> m_name, m_ownCount;
    kiln::Ref<QuarnAnimatedUI> m_animatorStoreButton;
    std::vector<kiln::Ref<UIBoostEffect>> m_boostEffects;
    BoostWidgetServices m_services;

private:
    void Show(std::shared_ptr<BoostCard> boost, bool isEquipState, bool hideBuyButton);

    std::shared_ptr<BoostCard> m_boost;
    bool m_isEquipState = false;
    bool m_isFavourite = false;
};

}  // namespace pitlune
