/*
 * Joins the boost purchase popup to the running game: it builds the popup's widgets, shows the
 * boost and its packs, and passes taps to a UIBuyBoostPopup behaviour. Awake creates that
 * behaviour with callbacks into the store, session and race; OnDataReceived then settles which
 * boost is shown and subscribes to changes. While open, Update advances the in-race purchase and
 * redraws the rows the behaviour holds. Closing or destroying the popup drops the subscriptions.
 * UseBuyBoostPopup has to run before the popup's template can be found by its name.
 */
#include "features/collection/module/BuyBoostPopupWiring.h"

#include "app/QZEventCode.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/ui/Selectable.h"
#include "features/collection/boosts/BoostFavourites.h"
#include "features/collection/cards/CardManager.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/store/StoreManager.h"
#include "race/live/ClientRace.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <string_view>

namespace pitlune::client {

namespace {

namespace tb = template_boxes;

constexpr std::string_view kBuyBoostSection = "UIBuyBoostPopup";

// The cast gives null when the game has no manager or one of another type, so users of this and
// the store getter below check the result.
CardManager* BuyBoostCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
store::StoreManager* BuyBoostStore() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }

void BuyBoostSetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// What the popup asks of the live game: the store's packs of the boost (its boost entries whose
// item is the boost, in store order), the session's balances, and the store's purchase flow.
UIBuyBoostPopup::Services BuyBoostServicesOfGame(kiln::Ref<UIGameBuyBoostPopup> popup) {
    // The callbacks fetch the store, session and race when they are called instead of keeping
    // pointers, so a manager replaced later is picked up.
    UIBuyBoostPopup::Services s;
    s.boostStoreItems = [](const std::string& boostId) {
        std::vector<std::shared_ptr<store::StoreItem>> packs;
        if (const store::StoreManager* store = BuyBoostStore())
            for (const auto& item : store->Boosts())
                if (item && item->ItemId == boostId) packs.push_back(item);
        return packs;
    };
    s.softBalance = [] {
        // Without a session the balance reads as zero; the premium balance below follows the same
        // rule.
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->SoftCurrency : int64_t{0};
    };
    s.hardBalance = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->PremiumCurrency : int64_t{0};
    };
    // The popup outlives its behaviour's callbacks only while it exists: a reply after the
    // popup went away shows nothing.
    s.purchaseItem = [popup](const std::shared_ptr<store::StoreItem>& pack, std::function<void()> onSuccess) {
        store::StoreManager* store = BuyBoostStore();
        // With no store the tap ends here and onSuccess is not called.
        if (store == nullptr) return;
        store->PurchaseItem(pack, [popup, onSuccess = std::move(onSuccess)] {
            if (popup.Get() != nullptr && onSuccess) onSuccess();
        }, {});
    };
    // In the race's countdown the race server charges the pack's bucks: short of them, the bucks
    // mini store opens.
    s.validateCash = [](int64_t price, std::function<void()> onAffordable) {
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        // When the bucks suffice, the callback runs at once. Otherwise it is dropped, not kept for
        // later: after the mini store the player has to tap the pack again.
        if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::HardCurrency, price)) {
            if (onAffordable) onAffordable();
            return;
        }
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "BoostPurchase";
        trigger.itemName = "InRaceBoost";
        trigger.itemAmount = 1;
        // This is the whole price, not the shortfall: with a price of 50 and a balance of 30, 50
        // is passed.
        trigger.currencyAmount = price;
        trigger.currency = store::QZCurrencyType::HardCurrency;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
    };
    return s;
}

// The live race as the popup reads it: bought in its qualifying-end countdown, a pack goes to the
// race server, whose confirmation the equip popup handles (it closes this popup).
BoostRaceServices BuyBoostRaceOfGame() {
    BoostRaceServices race;
    // Reads the mode at each call, so a popup that stays open follows the race into and out of the
    // countdown.
    race.isQualifyingEndCountdown = [] { return Game::RaceMode() == RaceMode::QualifyingEndCountdown; };
    race.cmdPurchaseBoosts = [](const std::string& storeEntryId) {
        // If the current race is not a ClientRace the cast gives null and no command is sent.
        if (auto* live = dynamic_cast<QZSimulation::ClientRace*>(Game::Race())) live->CmdPurchaseBoosts(storeEntryId);
    };
    return race;
}

// Builds the template that popups are made from. Boxes are given as left, bottom, width and height
// in fractions of the parent, so 0.8 lies near the top. The widget pointers stored in the
// component refer to this tree, which is why a copy needs RemapReferences.
void BuildBuyBoostPopupTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    // Over the whole screen, so no tap reaches the screen below while the popup is open.
    tb::Panel(canvas, "Blocker", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.5f});
    tb::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, BuyBoostPopupLook::Backdrop);
    auto& popup = root.AddComponent<UIGameBuyBoostPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::BuyBoostPopup);
    popup.m_boostName = &tb::LiteralWhiteLabel(canvas, "Name", {0.1f, 0.8f, 0.8f, 0.06f});
    popup.m_ownedLabel = &tb::LiteralWhiteLabel(canvas, "Owned", {0.1f, 0.73f, 0.8f, 0.05f});
    kiln::GameObject& effects = tb::Box(canvas, "Effects", {0.1f, 0.5f, 0.8f, 0.22f});
    // The slots share the box's height equally. This count has to agree with the size of
    // m_effects, or the loop below leaves a gap or runs out of the box.
    const float effectHeight = 1.0f / static_cast<float>(BuyBoostPopupLook::k_effectSlots);
    for (std::size_t i = 0; i < popup.m_effects.size(); ++i) {
        // Fills from the top down: with four slots the height is 0.25, so slot 0 starts at 0.75
        // and slot 3 at 0.
        const float bottom = 1.0f - effectHeight * static_cast<float>(i + 1);
        popup.m_effects[i] = &tb::LiteralWhiteLabel(effects, "Effect" + std::to_string(i), {0.0f, bottom, 1.0f, effectHeight});
        // Hidden until ShowInfo finds a modifier for the slot.
        popup.m_effects[i]->GetGameObject().SetActive(false);
    }
    for (std::size_t i = 0; i < popup.m_packButtons.size(); ++i) {
        // Buttons 0.25 wide at steps of 0.275 start at 0.1, 0.375 and 0.65, the third ending at
        // 0.9. A fourth would start at 0.925 and leave the canvas, so more packs need a new
        // layout.
        const float left = 0.1f + 0.275f * static_cast<float>(i);
        kiln::Button& pack = tb::TintedButtonPanel(canvas, "Pack" + std::to_string(i), {left, 0.3f, 0.25f, 0.16f}, BuyBoostPopupLook::PackOn);
        popup.m_packButtons[i] = &pack;
        popup.m_packAmounts[i] = &tb::LiteralWhiteLabel(pack.GetGameObject(), "Amount", {0.05f, 0.5f, 0.9f, 0.4f});
        popup.m_packPrices[i] = &tb::LiteralWhiteLabel(pack.GetGameObject(), "Price", {0.05f, 0.1f, 0.9f, 0.35f});
        // Hidden until ShowRows has a row for it.
        pack.GetGameObject().SetActive(false);
    }
    popup.m_closeButton = &tb::ButtonPanel(canvas, "CloseButton", {0.3f, 0.14f, 0.4f, 0.08f}, BuyBoostPopupLook::CloseButton);
    tb::Caption(*popup.m_closeButton, "BUY_POPUP_CLOSE");
}

// The popup now showing a valid boost, or null. It does not own the popup, so both closing and
// destruction must clear it.
UIGameBuyBoostPopup* s_shownBuyBoostPopup = nullptr;

}  // namespace

// Copies the widget pointers and nothing else of this class: the behaviour, subscriptions,
// purchase state and boost id belong to one instance and are made anew by Awake and
// OnDataReceived. The copied pointers still refer to the source's widgets until RemapReferences
// runs.
UIGameBuyBoostPopup::UIGameBuyBoostPopup(const UIGameBuyBoostPopup& other)
    : QuarnPopupBase(other), m_boostName(other.m_boostName), m_ownedLabel(other.m_ownedLabel), m_effects(other.m_effects),
      m_packButtons(other.m_packButtons), m_packAmounts(other.m_packAmounts), m_packPrices(other.m_packPrices),
      m_closeButton(other.m_closeButton) {}

// Must cover every widget pointer the copy constructor takes over; one left out would make the
// copy write to the source's widget. A new widget field belongs in both places.
void UIGameBuyBoostPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_boostName);
    remap(m_ownedLabel);
    for (QuarnText*& label : m_effects) remap(label);
    for (kiln::Button*& button : m_packButtons) remap(button);
    for (QuarnText*& label : m_packAmounts) remap(label);
    for (QuarnText*& label : m_packPrices) remap(label);
    remap(m_closeButton);
}

UIGameBuyBoostPopup* UIGameBuyBoostPopup::Shown() { return s_shownBuyBoostPopup; }

void UIGameBuyBoostPopup::Awake() {
    QuarnPopupBase::Awake();
    // Outside a race's countdown the packs are bought from the store; in it, one at a time from the
    // race server.
    m_inRacePurchase = std::make_shared<InRaceBoostPurchase>();
    // The purchase state is shared with the behaviour, so it has to exist before this line: this
    // class advances it in Update and ends it on closing. The popup is passed as a Ref so that a
    // late store reply can tell whether it still exists.
    m_behaviour = std::make_unique<UIBuyBoostPopup>(BuyBoostRaceOfGame(), m_inRacePurchase, BuyBoostServicesOfGame(kiln::Ref<UIGameBuyBoostPopup>(this)));
    for (std::size_t i = 0; i < m_packButtons.size(); ++i) {
        if (m_packButtons[i] == nullptr) continue;
        // The index is captured by value, so each button keeps its own row. Taps are ignored while
        // the popup is not open.
        m_packButtons[i]->onClick.AddListener([this, i] {
            if (m_behaviour && IsOpen()) m_behaviour->OnClickPurchase(i);
        });
    }
    if (m_closeButton != nullptr) m_closeButton->onClick.AddListener([this] { Close(); });
}

void UIGameBuyBoostPopup::OnDataReceived(const std::shared_ptr<UIBuyBoostPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    std::string boostId = data->BoostId;
    // An explicit boost id wins; the store entry is consulted just when that id is empty. If
    // neither gives one, the id stays empty and goes through the card check below.
    if (boostId.empty() && !data->StoreItemId.empty()) {
        const store::StoreManager* store = BuyBoostStore();
        const std::shared_ptr<store::StoreItem> entry = store != nullptr ? store->GetItemById(data->StoreItemId) : nullptr;
        if (entry) boostId = entry->ItemId;
    }
    const CardManager* cards = BuyBoostCards();
    if (cards == nullptr || !cards->GetBoostCard(boostId)) {
        QZLogUtil::LogError(kBuyBoostSection, "Opened without a boost the cards know (\"" + boostId + "\"): closing.");
        m_boostId.clear();
        // The popup is still opening here, so the close is left to Update. Returning early also
        // skips the registration and the subscriptions.
        m_closePending = true;
        return;
    }
    m_boostId = boostId;
    s_shownBuyBoostPopup = this;
    // The behaviour must have the boost before ShowRows, which draws the rows it holds.
    if (m_behaviour) m_behaviour->OnDataReceived(boostId, data->IsInEquipState);
    ShowInfo();
    ShowRows();
    // While open: the owned count on every change of the boosts, the rows on every balance change.
    m_boostsChanged = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { ShowInfo(); }),
                                         std::vector<EventValue>{QZEventCode::BoostsChanged});
    // Refresh comes first because ShowRows merely copies the behaviour's rows; the other way round
    // it would draw those of the old balance.
    m_currencyChanged = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] {
        if (m_behaviour) m_behaviour->Refresh();
        ShowRows();
    }), std::vector<EventValue>{QZEventCode::CurrencyChanged});
}

// The rows again after a purchase (the behaviour rebuilt them from the store), and a close asked
// while the popup opened.
void UIGameBuyBoostPopup::Update() {
    QuarnPopupBase::Update();
    if (m_closePending) {
        // Cleared before closing so that the request is acted on once.
        m_closePending = false;
        if (IsOpen()) Close();
        return;
    }
    if (!IsOpen()) return;
    // Passes on the frame time, so the in-race purchase advances while the popup is open and
    // stands still otherwise.
    if (m_inRacePurchase) m_inRacePurchase->Update(GetEngine().GetTime().GetDeltaTime());
    ShowRows();
}

void UIGameBuyBoostPopup::ShowInfo() {
    const CardManager* cards = BuyBoostCards();
    const std::shared_ptr<BoostCard> boost = cards != nullptr ? cards->GetBoostCard(m_boostId) : nullptr;
    // Without a boost the labels keep their present text.
    if (!boost) return;
    // Falls back to the card's plain name when its key has no translation.
    BuyBoostSetText(m_boostName, QuarnText::LocaliseKeyExists(boost->LocalisationKey) ? QuarnText::Localise(boost->LocalisationKey) : boost->Name);
    BuyBoostSetText(m_ownedLabel, QuarnText::Localise(std::string_view("GENERAL_OWNED_COUNT"),
                                                      WidgetText::Amount(cards->GetNumOwnedBoosts(m_boostId))));
    const std::vector<BoostModifier> modifiers = BoostsExtensions::Modifiers(*boost);
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        if (m_effects[i] == nullptr) continue;
        // Modifiers fill the slots from the first on. With two modifiers slots 0 and 1 show and
        // the rest are hidden; modifiers beyond the last slot are not displayed.
        const bool shown = i < modifiers.size();
        m_effects[i]->GetGameObject().SetActive(shown);
        if (!shown) continue;
        const BoostModifier& modifier = modifiers[i];
        m_effects[i]->SetText(QuarnText::Localise(BoostsExtensions::GetKey(modifier.Type)) + " +" +
                              std::to_string(BoostEffects::ValueAtTier(modifier.Type, modifier.Tier)));
    }
}

void UIGameBuyBoostPopup::ShowRows() {
    // Stands in for the rows when there is no behaviour, which hides all the buttons. It must
    // outlive the reference below, so it is a named local.
    const std::vector<UIBuyBoostItem> empty;
    const std::vector<UIBuyBoostItem>& rows = m_behaviour ? m_behaviour->Rows() : empty;
    for (std::size_t i = 0; i < m_packButtons.size(); ++i) {
        if (m_packButtons[i] == nullptr) continue;
        const bool shown = i < rows.size();
        // Update calls this every frame, so each widget is compared first and written just when
        // its value differs.
        if (m_packButtons[i]->GetGameObject().IsActiveSelf() != shown) m_packButtons[i]->GetGameObject().SetActive(shown);
        if (!shown) continue;
        if (m_packAmounts[i] != nullptr && m_packAmounts[i]->GetText() != rows[i].amountText) m_packAmounts[i]->SetText(rows[i].amountText);
        if (m_packPrices[i] != nullptr && m_packPrices[i]->GetText() != rows[i].priceText) m_packPrices[i]->SetText(rows[i].priceText);
        // A pack that is not on stays visible but can't be tapped.
        if (m_packButtons[i]->IsInteractable() != rows[i].on) m_packButtons[i]->SetInteractable(rows[i].on);
    }
}

// Closed (the race's confirmation closes it too), the popup waits for no in-race purchase.
void UIGameBuyBoostPopup::OnWillTransitionOut() {
    if (m_inRacePurchase) m_inRacePurchase->Confirmed();
    // The handlers capture this popup, so they are dropped before it goes away.
    m_boostsChanged = {};
    m_currencyChanged = {};
    // The comparison keeps the entry if another popup has registered itself in the meantime.
    if (s_shownBuyBoostPopup == this) s_shownBuyBoostPopup = nullptr;
    QuarnPopupBase::OnWillTransitionOut();
}

// Repeats the clean-up of OnWillTransitionOut, because a popup can be destroyed without having
// closed first. The subscriptions go before the behaviour their handlers use.
void UIGameBuyBoostPopup::OnDestroy() {
    m_boostsChanged = {};
    m_currencyChanged = {};
    if (s_shownBuyBoostPopup == this) s_shownBuyBoostPopup = nullptr;
    m_behaviour.reset();
    QuarnPopupBase::OnDestroy();
}

void UseBuyBoostPopup() {
    // Makes repeated calls harmless: the template is registered by the first one.
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::BuyBoostPopup, BuildBuyBoostPopupTemplate);
}

}  // namespace pitlune::client
