/*
 * Fills four boost views from values pulled through service callbacks: an information popup, an
 * in-race display, a free-boost button and a tab listing boost widgets. The popup takes its boost
 * and count when data arrives, then repaints on an event or after a favourite toggle. The race
 * display has no events: it reads the car every frame and compares it with what it remembered from
 * earlier frames. The button and the tab paint once, then repaint through a router subscription
 * they dispose of on destroy or disable.
 */
#include "features/collection/ui/BoostDisplays.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ScrollRect.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "features/collection/ui/BoostWidgets.h"
#include "features/store/store/StoreItem.h"
#include "foundation/EventRouter.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {
namespace {

void SetText(const kiln::Ref<QuarnTextPro>& label, const std::string& text) {
    if (QuarnTextPro* l = label.Get()) l->SetText(text);
}

void Activate(const kiln::Ref<kiln::GameObject>& object, bool shown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(shown);
}

void ShowBoostPicture(const kiln::Ref<QuarnImage>& image, const BoostCard& boost) {
    if (const Palette* palette = WidgetServices::GamePalette(); palette && image) image->SetSprite(palette->BoostImage(boost.Icon));
}

kiln::Animator* RowAnimator(UIBoostEffect& row) { return row.GetGameObject().GetComponent<kiln::Animator>(); }

}  // namespace

// ---- the boost information popup ----

void UIBoostOfferPopup::Awake() {
    QuarnScreenBaseOf::Awake();
    ParkBoostEffectTemplate(*this, m_boostEffect.Get());
}

// References are listed by hand, so a new Ref field has to be added here too or the remap passes
// it by.
void UIBoostOfferPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_boostName);
    remap(m_ownedLabel);
    remap(m_boostIcon);
    remap(m_boostFavouriteButtonParent);
    remap(m_favouriteMark);
    remap(m_boostEffectsParent);
    remap(m_boostEffect);
}

void UIBoostOfferPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    // The count has to be stored before the calls below, because both the favourite button and the
    // owned label use it. An id without a card leaves m_boost null: ShowInfo then returns early
    // and the row rebuild is handed null.
    m_boost = m_services.getBoostCard ? m_services.getBoostCard(data->BoostId) : nullptr;
    m_numOwned = m_services.ownedCount ? m_services.ownedCount(data->BoostId) : 0;
    Activate(m_boostFavouriteButtonParent, m_numOwned > 0);
    ShowInfo();
    RebuildBoostEffectRows(m_boostEffectsParent.Get(), m_boostEffect.Get(), m_boost.get());
}

void UIBoostOfferPopup::ShowInfo() {
    if (!m_boost) return;
    SetText(m_boostName, QuarnText::Localise(m_boost->LocalisationKey));
    ShowBoostPicture(m_boostIcon, *m_boost);
    SetText(m_ownedLabel, QuarnText::Localise("GENERAL_OWNED_COUNT", store::FormatN0(m_numOwned)));
    // Without an isFavourite callback the mark is hidden.
    Activate(m_favouriteMark, m_services.isFavourite && m_services.isFavourite(m_boost->GUID));
}

void UIBoostOfferPopup::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    SubscribeToEvent(EventRouter::Handler0([this] {
                         if (IsOpen()) ShowInfo();
                     }),
                     QZEventCode::BoostsChanged);
}

void UIBoostOfferPopup::ToggleBoostFavourite() {
    // The same rule as the button's visibility: at least one owned copy, as counted when the data
    // arrived.
    if (!m_boost || m_numOwned < 1) return;
    if (m_services.toggleFavourite) m_services.toggleFavourite(m_boost->GUID);
    // This popup subscribes to BoostsChanged only, so the mark is read back here right after the
    // toggle.
    ShowInfo();
}

// ---- the in-race boost display ----

void UIRaceBoost::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_boostName);
    remap(m_boostAmount);
    remap(m_boostAmountBeforeUse);
    remap(m_boostIcon);
    for (auto& row : m_boostEffects) remap(row);
    // The remap works on a plain Animator pointer, so it is taken out of the ViewAnimator,
    // remapped and wrapped again.
    kiln::Animator* animator = m_animator.Get();
    remap(animator);
    m_animator = ViewAnimator(animator);
}

void UIRaceBoost::Update() {
    const auto car = m_services.car ? m_services.car(m_driverIndex) : std::nullopt;
    if (!car) return;
    // Set before the early return, so the animator also learns that the boost is gone.
    m_animator.SmartSetBool("HasBoost", car->hasBoost);
    if (!car->hasBoost) return;
    const int32_t remaining = car->remaining;
    // Runs on the first frame after enabling and whenever the race hands out another instance.
    // Resetting the remembered count keeps a swap from looking like a use: going from a boost with
    // 5 left to one with 3 left would otherwise fire BoostConsume.
    if (!m_didSetupBoost || car->instance != m_boostRaceData) {
        m_previousRemainingUsed = remaining;
        SetupBoost(car->guid);
    }
    // Kept only as an identity to compare next frame; it is never dereferenced.
    m_boostRaceData = car->instance;
    SetText(m_boostAmount, store::FormatN0(remaining));
    // A drop from 3 to 2 puts 3 in the before-use label and 2 in the main one, then stores 2, so
    // the trigger fires once per drop and not on every following frame.
    if (remaining < m_previousRemainingUsed) {
        SetText(m_boostAmountBeforeUse, store::FormatN0(m_previousRemainingUsed));
        m_previousRemainingUsed = remaining;
        m_animator.SetTrigger("BoostConsume");
    }
    // True only on the frame where the boost goes from active to inactive. BoostEntry is cleared
    // first so that an entry still waiting cannot play after the exit.
    if (m_didCarHaveBoostActive && !car->active) {
        for (auto& ref : m_boostEffects) {
            UIBoostEffect* row = ref.Get();
            kiln::Animator* animator = row ? RowAnimator(*row) : nullptr;
            if (!animator) continue;
            animator->ResetTrigger("BoostEntry");
            animator->SetTrigger("BoostExit");
        }
    }
    m_didCarHaveBoostActive = car->active;
}

void UIRaceBoost::SetupBoost(const std::string& guid) {
    // Set before the lookup, so a guid without a card is not looked up again every frame;
    // OnDisable clears it.
    m_didSetupBoost = true;
    const auto boost = m_services.getBoostCard ? m_services.getBoostCard(guid) : nullptr;
    if (!boost) return;
    SetText(m_boostName, QuarnText::Localise(boost->LocalisationKey));
    ShowBoostPicture(m_boostIcon, *boost);
    const std::vector<BoostModifier> modifiers = BoostsExtensions::Modifiers(*boost);
    // The rows are a fixed set and are matched to modifiers by index. With three rows and two
    // modifiers, rows 0 and 1 are filled and row 2 is hidden.
    for (std::size_t i = 0; i < m_boostEffects.size(); ++i) {
        UIBoostEffect* row = m_boostEffects[i].Get();
        if (!row) continue;
        row->GetGameObject().SetActive(i < modifiers.size());
        if (i >= modifiers.size()) continue;
        row->SetEffect(modifiers[i]);
        if (kiln::Animator* animator = RowAnimator(*row)) {
            animator->SetEnabled(true);
            animator->SetTrigger("BoostEntry");
            animator->ResetTrigger("BoostExit");
        }
    }
}

// ---- the free-boost button ----

void UIFreeBoostButton::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_notificationBadge);
    remap(m_freeBoostsRemaining);
    remap(m_countdownTimer);
    remap(m_buttonState);
}

void UIFreeBoostButton::Start() {
    Refresh();
    // The handler captures this object, which is why each button makes its own subscription here
    // and the copy constructor leaves it out.
    m_subscription = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                        std::vector<EventValue>{QZEventCode::AdvertStateChanged, QuarnUIEventCode::OnPopupClosed,
                                                                QuarnUIEventCode::ScreenOpened});
}

// With adverts left, the button is enabled and the countdown is not touched. With none left, or no
// adsRemaining callback, the button is disabled and the timer is pointed at the next refresh.
void UIFreeBoostButton::Refresh() {
    const int32_t remaining = m_services.adsRemaining ? m_services.adsRemaining() : 0;
    SetText(m_freeBoostsRemaining, std::to_string(remaining));
    Activate(m_notificationBadge, remaining > 0);
    QuarnButton* button = m_buttonState.Get();
    if (remaining > 0) {
        if (button) button->Enable();
        return;
    }
    if (button) button->Disable(1.0f);
    if (CountdownTimer* timer = m_countdownTimer.Get()) {
        // The remaining seconds are turned into a fixed moment: 90 seconds at 12:00:00 gives a
        // target of 12:01:30. The device's UTC clock stands in when there is no server time
        // callback.
        const base::DateTime now = m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
        const double seconds = m_services.secondsUntilRefresh ? m_services.secondsUntilRefresh() : 0.0;
        timer->SetTargetDate(now + base::TimeSpan::FromSeconds(seconds), {});
    }
}

// ---- the cards screen's boost tab ----

void UICardsScreenBoostsOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_boostTemplate);
    remap(m_boostsParent);
    remap(m_scrollRect);
}

void UICardsScreenBoostsOverlay::OnEnable() {
    m_subscription = RouterSubscription(
        EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
        std::vector<EventValue>{QZEventCode::BoostsChanged, QZEventCode::BoostFavouritesChanged, QZEventCode::LoadoutChanged});
    Refresh();
}

// Matches the widget count to the boost count, then rebinds every widget by position, since the
// order may have changed. Five widgets for three boosts lose the last two; the first three are
// reused.
void UICardsScreenBoostsOverlay::Refresh() {
    UIBoost* boostTemplate = m_boostTemplate.Get();
    kiln::GameObject* parent = m_boostsParent.Get();
    if (!boostTemplate || !parent) return;
    const std::vector<std::shared_ptr<BoostCard>> boosts = m_services.orderedBoosts ? m_services.orderedBoosts() : std::vector<std::shared_ptr<BoostCard>>{};
    // Widgets destroyed elsewhere are dropped first, because the binding loop dereferences every
    // entry without a check.
    std::erase_if(m_uiBoosts, [](const kiln::Ref<UIBoost>& widget) { return !widget; });
    while (m_uiBoosts.size() > boosts.size()) {
        if (UIBoost* surplus = m_uiBoosts.back().Get()) GetEngine().DestroyImmediate(&surplus->GetGameObject());
        m_uiBoosts.pop_back();
    }
    while (m_uiBoosts.size() < boosts.size()) {
        UIBoost& widget = GetEngine().Instantiate(*boostTemplate, parent);
        // Activated explicitly, so the copy shows even when the template itself is inactive.
        widget.GetGameObject().SetActive(true);
        m_uiBoosts.emplace_back(&widget);
    }
    for (std::size_t i = 0; i < boosts.size(); ++i) {
        UIBoost& widget = *m_uiBoosts[i];
        widget.ShowAsInventoryItem(boosts[i]);
        widget.OnSelect = [this](UIBoost&, const std::string& guid) { OnSelect(guid); };
    }
    // Six boosts keep scrolling off; the seventh turns it on.
    if (kiln::ScrollRect* scroll = m_scrollRect.Get()) scroll->SetEnabled(boosts.size() > k_boostsWithoutScrolling);
}

void UICardsScreenBoostsOverlay::OnSelect(const std::string& guid) {
    // A standard boost goes to the buy popup whether or not it is owned, and never falls through
    // to the offer popup.
    if (BoostCard::StandardBoostGuids().contains(guid)) {
        if (m_services.openBuyBoostPopup) m_services.openBuyBoostPopup(guid);
    } else if (m_services.openBoostOfferPopup) {
        m_services.openBoostOfferPopup(guid);
    }
}

}  // namespace pitlune
