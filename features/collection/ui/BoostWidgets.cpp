/*
 * Turns a boost's modifiers into effect rows and fills the boost card around them, with texts
 * localised and pictures looked up in the palette. Effect rows come about in two ways: a fixed set
 * is switched on and off in place, or copies of a template are built under a parent, and that
 * template has to be parked elsewhere first. A copied card keeps the designer references and the
 * services but starts with no boost and no selection callback, so both must be given to each copy.
 * Services are optional, and one that isn't set counts as "no", zero or nothing to do.
 */
#include "features/collection/ui/BoostWidgets.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/UINotificationManager.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {
namespace {

// An empty reference is skipped, so callers may pass parts that the designer left out.
void SetSprite(const kiln::Ref<QuarnImage>& image, std::shared_ptr<kiln::Sprite> sprite) {
    if (QuarnImage* i = image.Get()) i->SetSprite(std::move(sprite));
}

void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

}  // namespace

// UIBoostEffect --------------------------------------------------------------------------------

void UIBoostEffect::RemapReferences(const kiln::ReferenceRemap& remap) {
    // Each reference field has to be passed here; one left out would keep pointing at its old
    // target.
    remap(m_effectName);
    remap(m_effectValue);
    remap(m_effectIcon);
    remap(m_effectBackground);
    remap(m_effectHUDBackground);
}

void UIBoostEffect::SetEffect(const BoostModifier& modifier) {
    if (m_effectName) SetText(m_effectName, QuarnText::Localise(BoostsExtensions::GetKey(modifier.Type)));
    if (m_effectValue) SetText(m_effectValue, "+" + std::to_string(BoostEffects::ValueAtTier(modifier.Type, modifier.Tier)));
    // The texts are set before this check, so without a palette the row still shows name and
    // value, and its pictures stay as they were.
    const Palette* palette = WidgetServices::GamePalette();
    if (!palette) return;
    // The palette keys effects by the same numbers the cards use.
    const Palette::BoostModifier key{static_cast<Palette::BoostEffectType>(modifier.Type), modifier.Tier};
    if (m_effectIcon) SetSprite(m_effectIcon, palette->GetBoostEffect(key));
    if (m_effectBackground) SetSprite(m_effectBackground, palette->GetBoostTier(key));
    if (m_effectHUDBackground) SetSprite(m_effectHUDBackground, palette->GetBoostHUDTier(key));
}

// Modifier i goes to row i. With four rows and two modifiers, rows 0 and 1 are filled and rows 2
// and 3 are hidden; a later boost with more modifiers switches them on again.
void ShowBoostEffectRows(const BoostCard& boost, const std::vector<kiln::Ref<UIBoostEffect>>& rows) {
    const std::vector<BoostModifier> modifiers = BoostsExtensions::Modifiers(boost);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        UIBoostEffect* row = rows[i].Get();
        if (!row) continue;
        row->GetGameObject().SetActive(i < modifiers.size());
        if (i < modifiers.size()) row->SetEffect(modifiers[i]);
    }
}

void RebuildBoostEffectRows(kiln::GameObject* parent, const UIBoostEffect* rowTemplate, const BoostCard* boost) {
    if (!parent) return;
    kiln::Engine& engine = parent->GetEngine();
    // Works on a copy of the child list, because destroying a child can change the parent's own
    // list during the loop.
    const std::vector<kiln::GameObject*> old = parent->GetChildren();
    for (kiln::GameObject* child : old) engine.DestroyImmediate(child);
    // Checked after the clearing, so a null boost leaves the parent empty instead of showing the
    // previous boost's rows.
    if (!boost || !rowTemplate) return;
    for (const BoostModifier& modifier : BoostsExtensions::Modifiers(*boost)) {
        UIBoostEffect& row = engine.Instantiate(*rowTemplate, parent);
        // The parked template is inactive, so its copy is switched on explicitly.
        row.GetGameObject().SetActive(true);
        row.SetEffect(modifier);
    }
}

// Must run before the first RebuildBoostEffectRows if the template sits among the rows' parent's
// children, since the rebuild destroys them all. Without a canvas the template stays in place and
// is only hidden.
void ParkBoostEffectTemplate(const kiln::Component& popup, UIBoostEffect* rowTemplate) {
    if (!rowTemplate) return;
    if (kiln::Canvas* canvas = popup.GetComponentInChildren<kiln::Canvas>(true))
        rowTemplate->GetGameObject().SetParent(&canvas->GetGameObject(), false);
    rowTemplate->GetGameObject().SetActive(false);
}

// UIBoost --------------------------------------------------------------------------------------

UIBoost::UIBoost(const UIBoost& other)
    : kiln::Component(other), m_animator(other.m_animator), m_icon(other.m_icon), m_name(other.m_name),
      m_ownCount(other.m_ownCount), m_animatorStoreButton(other.m_animatorStoreButton),
      m_boostEffects(other.m_boostEffects), m_services(other.m_services) {}

void UIBoost::Awake() {
    if (!m_animator) m_animator = GetComponent<QuarnAnimatedUI>();
    // Keeps the flags that Show sets on the animator when the object is disabled and enabled
    // again.
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SetKeepAnimatorControllerStateOnDisable(true);
}

void UIBoost::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_icon);
    remap(m_name);
    remap(m_ownCount);
    remap(m_animatorStoreButton);
    for (auto& effect : m_boostEffects) remap(effect);
}

void UIBoost::Show(std::shared_ptr<BoostCard> boost, bool isEquipState, bool hideBuyButton) {
    m_boost = std::move(boost);
    m_isEquipState = isEquipState;
    // A null boost is stored but changes nothing on screen; Select and OpenBuyMore then do
    // nothing.
    if (!m_boost) return;
    const std::string& guid = m_boost->GUID;
    m_isFavourite = m_services.isFavourite && m_services.isFavourite(guid);
    const int32_t owned = m_services.ownedCount ? m_services.ownedCount(guid) : 0;
    if (const Palette* palette = WidgetServices::GamePalette()) SetSprite(m_icon, palette->BoostImage(m_boost->Icon));
    SetText(m_name, QuarnText::Localise(m_boost->LocalisationKey));
    SetText(m_ownCount, QuarnText::Localise("GENERAL_OWNED_COUNT", WidgetText::Amount(owned)));

    ShowBoostEffectRows(*m_boost, m_boostEffects);
    if (QuarnAnimatedUI* animator = m_animator.Get()) {
        animator->SmartSetBool(k_isOwned, owned > 0);
        animator->SmartSetBool(k_isInEquipPopup, isEquipState);
        // A boost that isn't standard hides the buy button whatever the caller asked for: with
        // hideBuyButton false and a non-standard boost, HideBuy is still true.
        animator->SmartSetBool(k_hideBuy, hideBuyButton || !m_boost->IsStandardBoost());
    }
    if (QuarnAnimatedUI* store = m_animatorStoreButton.Get()) store->WakeAnimator();
}

void UIBoost::Select() {
    if (OnSelect && m_boost) OnSelect(*this, m_boost->GUID);
}

void UIBoost::OpenBuyMore() {
    if (!m_boost) return;
    const std::string& guid = m_boost->GUID;
    UINotificationManager* badges = m_services.notifications ? m_services.notifications() : nullptr;
    // The route runs only when a badge was really cleared, so a boost without one causes no change
    // notice.
    if (badges && badges->GuidHasNotification(guid)) {
        badges->ClearNotification(guid);
        if (m_services.routeCardsNotificationsChange) m_services.routeCardsNotificationsChange();
    }
    // The equip state goes only to the buy popup; the offer popup gets just the id.
    if (m_boost->IsStandardBoost()) {
        if (m_services.openBuyBoostPopup) m_services.openBuyBoostPopup(guid, m_isEquipState);
    } else if (m_services.openBoostOfferPopup) {
        m_services.openBoostOfferPopup(guid);
    }
}

}  // namespace pitlune
