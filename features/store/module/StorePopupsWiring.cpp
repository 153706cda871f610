/*
 * Builds three store popups (coins for cash, cash packs with an offer, ended power-ups) and
 * connects them to the live game. The registration functions at the end hand template builders to
 * the screen templates; a popup copied from a template remaps its box pointers, then binds its
 * buttons in `Awake`. Each mini store popup is a thin view over a behaviour object that receives
 * its services as lambdas. Data arrives in `OnDataReceived`, and `Update` polls the behaviour and
 * closes the popup once the behaviour has closed. Reports go to the collector or the offers'
 * analytics hooks.
 */
#include "features/store/module/StorePopupsWiring.h"

#include "features/home/module/HomeOfferPopups.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "base/TimeSpan.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/crates/ui/RewardDisplay.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/StoreManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/game/StoreMessages.h"
#include "ui/core/TemplateRoot.h"

#include <algorithm>
#include <string_view>

namespace pitlune::client {

namespace {

constexpr std::string_view kCurrencyValidationSection = "CurrencyValidationHandler";

// These three casts give null when the row is empty or holds another implementation, so callers
// check the result before using it.
store::StoreManager* SpwStore() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }
store::OffersManager* SpwOffers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }
PowerUpsManager* SpwPowerUps() { return dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager()); }

// A null label is accepted, so a template may leave out a box without its popup having to check
// for it.
void SpwSetText(QuarnText* label, const std::string& text) {
    if (label != nullptr) label->SetText(text);
}

// Adds a listener and does not replace earlier ones: binding the same button twice would run its
// handler twice for each press. That is why the popups bind in `Awake` and not each time they
// receive data.
void SpwBind(kiln::Button* button, std::function<void()> handler) {
    if (button != nullptr) button->onClick.AddListener(std::move(handler));
}

void SpwSetActive(kiln::GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// What opened a mini store, as the offers' analytics hooks take it (the offer's name and type
// when an offer's purchase opened it).
store::MiniStorePurchaseTrigger SpwPurchaseTrigger(const store::MiniStoreTriggerInfo& info) { return store::PurchaseTriggerOf(info); }

// The same, as the collector's mini store events name it, with the price that opened it.
Quarn::Analytics::MiniStoreTrigger SpwTrigger(const store::MiniStoreTriggerInfo& info) {
    const store::MiniStorePurchaseTrigger opened = SpwPurchaseTrigger(info);
    Quarn::Analytics::MiniStoreTrigger trigger{opened.itemType, opened.itemName, opened.itemAmount, opened.itemId, opened.offerName, opened.offerType};
    // A float holds whole numbers exactly up to 16,777,216; beyond that the reported amount is
    // rounded, so 16,777,217 is reported as 16,777,216. The purchase itself keeps the integer.
    trigger.currencyAmount = static_cast<float>(info.currencyAmount);
    return trigger;
}

template <typename Report>
void SpwReportOffer(Report report) {
    // The report runs at once, inside this call, which is what lets callers capture locals by
    // reference. Without an offers manager nothing is reported.
    if (const store::OffersManager* offers = SpwOffers()) report(offers->AnalyticsHooks());
}

// A cash pack's bonus offer bought in the cash mini store, as the offers' purchases report
// (the collector's offer purchase events): placed alone under the bonus source, with what
// opened the mini store.
store::OfferPlacementInfo BonusOfferPlacement() { return {store::UIMiniStorePopupBucks::k_bonusOfferSourceName, 1, 1, 1}; }

// The mini stores' opening and coin purchase, reported to the game's collector; a pack's bonus
// offer bought, to the offers' analytics hooks (the collector's offer purchase events).
store::MiniStoreReports MiniStoreReportsOfGame() {
    store::MiniStoreReports r;
    r.popupOpened = [](const store::MiniStorePopupDetails& details) {
        Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
        if (collector == nullptr) return;
        Quarn::Analytics::MiniStorePopupFacts facts;
        // The value is carried over by number, so the two currency enums have to keep the same
        // numbering.
        facts.missingCurrency = static_cast<pitlune::QZCurrencyType>(details.missingCurrency);
        facts.missingAmount = details.missingAmount;
        facts.trigger = SpwTrigger(details.triggerInfo);
        facts.purchaseCurrency = details.purchaseCurrency;
        // The fact is left unset when there is no offer, so that a mini store without an offer is
        // not reported with an empty product id.
        if (!details.offerIAPId.empty()) facts.offerIAPId = details.offerIAPId;
        facts.purchaseCurrencyAmounts = details.purchaseCurrencyAmounts;
        collector->MiniStorePopupOpened(facts);
    };
    // Price comes before coins here and in the collector's call. Both are plain integers, so
    // swapping them would compile and only show up as wrong reports.
    r.coinsPurchaseStarted = [](int64_t price, int64_t coins, const store::MiniStoreTriggerInfo& trigger) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
            collector->MiniStoreCoinsPurchaseStart(price, coins, SpwTrigger(trigger));
    };
    r.coinsPurchaseCompleted = [](int64_t price, int64_t coins, const store::MiniStoreTriggerInfo& trigger) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
            collector->MiniStoreCoinsPurchaseComplete(price, coins, SpwTrigger(trigger));
    };
    using BonusHook = std::function<void(const store::OfferReceipt&, const store::OfferPlacementInfo&, const store::MiniStorePurchaseTrigger*)>;
    // One maker serves both bonus hooks: it takes a pointer to the hook's member and reads that
    // member when the report is made. A hook set after the popup was built is therefore still
    // found.
    const auto bonusReport = [](BonusHook store::StoreAnalyticsHooks::*member) {
        return [member](const store::OfferReceipt& receipt, const store::MiniStoreTriggerInfo& trigger) {
            SpwReportOffer([&](const store::StoreAnalyticsHooks& hooks) {
                // The hook gets the address of this local, so the pointer is valid only during the
                // call; a hook that needs the trigger later has to copy it.
                const store::MiniStorePurchaseTrigger opened = SpwPurchaseTrigger(trigger);
                if (hooks.*member) (hooks.*member)(receipt, BonusOfferPlacement(), &opened);
            });
        };
    };
    r.bonusOfferPurchaseStarted = bonusReport(&store::StoreAnalyticsHooks::offerPurchaseStarted);
    r.bonusOfferPurchaseCompleted = bonusReport(&store::StoreAnalyticsHooks::offerPurchaseCompleted);
    return r;
}

// What both mini stores ask of the live game: the session's balances through the game's currency
// check (short of cash, the cash mini store opens on top), the backend's coin quote and coin
// purchase, the store's cash packs and the offers, the store's and the offers' purchase flows,
// the loading popup, the popups, the store screen, the sounds and the collector.
store::MiniStoreServices MiniStoreServicesOfGame() {
    // The lambdas keep no pointer to the store, the offers or the collector. They look them up on
    // each call, so a popup that outlives one of these rows finds the current one or null.
    store::MiniStoreServices s;
    s.getCoinsPurchasePrice = [](int64_t coins, std::function<void(int64_t)> onPrice) {
        Request<GetCurrencyPriceResponse>::Builder(EndPoints::k_currencyPriceEndPoint)
            .WithPayload(Payload{{"softCurrency", coins}})
            .WithSuccessCallback([onPrice = std::move(onPrice)](const std::shared_ptr<GetCurrencyPriceResponse>& reply) {
                // The price is passed on only from a reply that is there; a null reply leaves the
                // behaviour without a quote, just as a failed request does.
                if (reply && onPrice) onPrice(reply->hardCurrencyPrice);
            })
            .WithFailureCallback([coins](int32_t status, const std::string& description) {
                QZLogUtil::LogError(kCurrencyValidationSection, "Failed to get price for " + std::to_string(coins) +
                                                                    " coins, error code: " + std::to_string(status) +
                                                                    ". Description: " + description + ".");
            })
            .Build()
            ->Execute();
    };
    s.validateCurrency = [](store::QZCurrencyType currency, int64_t price, const store::MiniStoreTriggerInfo& trigger,
                            store::MiniStoreServices::Done onAffordable) {
        // The balance is taken afresh for each check, since it may have changed between the
        // opening of the popup and the press on the button. When the price is covered,
        // `onAffordable` runs before this function returns.
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(currency, price)) {
            if (onAffordable) onAffordable();
            return;
        }
        // The copy keeps what the player first wanted and changes only the currency and the
        // amount. The amount is the full price, not the shortfall: with 20 cash in hand and a
        // price of 50, the cash mini store is told 50. `onAffordable` is not kept for later, so
        // after buying cash the player has to press buy again.
        store::MiniStoreTriggerInfo shortOf = trigger;
        shortOf.currency = currency;
        shortOf.currencyAmount = price;
        if (purchases.openMiniStore) purchases.openMiniStore(shortOf);
    };
    // The server takes the cash and grants the coins; the balances follow from the reply's profile.
    s.purchaseCoins = [](int64_t coins, const std::string& source, const std::string& reason, store::MiniStoreServices::Done onDone,
                         store::MiniStoreServices::Done onFailure) {
        // One reason covers both sides of the exchange, cash down and coins up. The reward source
        // joins reason and source with an underscore: reason "Topup" and source "Popup" give
        // "Topup_Popup".
        auto context = ChangeContext::Builder()
                           .WithCurrencyIncreaseReason(reason)
                           .WithCurrencyDecreaseReason(reason)
                           .WithRewardSource(reason + "_" + source)
                           .Build();
        Request<ProfileResponse>::Builder(EndPoints::k_purchaseCoinsEndPoint)
            .WithPayload(Payload{{"softCurrency", coins}})
            .WithChangeContext(std::move(context))
            .WithSuccessCallback([onDone = std::move(onDone)](const std::shared_ptr<ProfileResponse>&) {
                if (onDone) onDone();
            })
            .WithFailureCallback([coins, onFailure = std::move(onFailure)](int32_t status, const std::string& description) {
                QZLogUtil::LogError(kCurrencyValidationSection, "Failed to purchase " + std::to_string(coins) +
                                                                    " coins, error code: " + std::to_string(status) +
                                                                    ". Description: " + description + ".");
                if (onFailure) onFailure();
            })
            .Build()
            ->Execute();
    };
    s.premiumCurrencyPacks = [] {
        const store::StoreManager* store = SpwStore();
        return store != nullptr ? store->PremiumCurrency() : std::vector<std::shared_ptr<store::StoreItem>>{};
    };
    s.currentOffers = [] {
        const store::OffersManager* offers = SpwOffers();
        return offers != nullptr ? offers->GetCurrentOffers(store::OffersManager::OfferFilter::AllNormal)
                                 : std::vector<std::shared_ptr<store::OfferReceipt>>{};
    };
    s.checkForBonus = [](const store::StoreItem& pack) -> std::shared_ptr<store::OfferReceipt> {
        const store::OffersManager* offers = SpwOffers();
        // Null means that the pack has no bonus offer, and also that there is no offers manager to
        // ask.
        return offers != nullptr ? offers->CheckForBonus(&pack) : nullptr;
    };
    // A refused, cancelled or failed offer purchase leaves the popup open with no purchase pending.
    s.purchaseOffer = [](const std::shared_ptr<store::OfferReceipt>& receipt, store::MiniStoreServices::Done onSuccess,
                         store::MiniStoreServices::Done onFailure) { PurchaseOfferOfGame(receipt, std::move(onSuccess), std::move(onFailure)); };
    s.purchaseItemViaMiniStore = [](const std::shared_ptr<store::StoreItem>& pack, const store::MiniStoreTriggerInfo& trigger,
                                    store::MiniStoreServices::Done onSuccess, store::MiniStoreServices::Done onFailure) {
        // With no store the failure callback has to run, or the popup would go on waiting for a
        // purchase that never started.
        if (store::StoreManager* store = SpwStore()) {
            store->PurchaseItemViaMiniStore(pack, trigger, std::move(onSuccess), std::move(onFailure));
        } else if (onFailure) {
            onFailure();
        }
    };
    // The text argument is ignored. The loading popup is opened and closed by name, so any
    // caller's close ends it, whoever opened it.
    s.loadingPopup = [](const std::string&, bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    s.closeAllPopups = [] {
        if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    };
    // The section is converted by number, so `StoreSectionTarget` and `StoreSection` must list the
    // same sections with the same values.
    s.showStore = [](store::StoreSectionTarget section) { ShowGameStoreScreen(static_cast<StoreSection>(section), -1); };
    s.playSound = [](const std::string& clip) {
        // A clip name that matches no sound in the enum plays nothing.
        if (const auto sound = UIEnumFromName<SoundClipNames>(clip)) UIFeedback::PlaySound(*sound);
    };
    s.reports = MiniStoreReportsOfGame();
    return s;
}

// The cash mini store's offer as the offers' analytics place it: the popup, one offer.
store::OfferPlacementInfo MiniStoreOfferPlacement() { return {store::UIMiniStorePopupBucks::k_analyticsSourceName, 1, 1, 1}; }

// A mini store whose store has closed (bought, or gone to the full store) closes; one opened
// without its data (no missing amount to sell) has nothing to show and closes too, logged.
template <typename Popup>
void CloseWhenDone(Popup& popup, std::string_view section) {
    if (!popup.HasData()) QZLogUtil::LogWarning(section, "Opened without the purchase it stands for (no missing amount): closed");
    popup.Close();
}

// ---- the templates' boxes ----

// The popup's root as the screen manager expects it, with the component; returns its canvas with
// a backdrop of the popup's colour.
template <typename Component>
kiln::GameObject& SpwPopupRoot(kiln::GameObject& root, PopupNames name, kiln::Color backdrop, Component*& component) {
    // The component sits on the root while the boxes go under the canvas. The name set here has to
    // be the one the builder is registered under at the end of the file, because popups are opened
    // and closed by that name.
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.15f, 0.9f, 0.7f}, backdrop);
    component = &root.AddComponent<Component>();
    component->SetAnimationType(ScreenAnimationNames::None);
    component->SetPopupName(name);
    return canvas;
}

// The store and close buttons at the popup's foot.
void SpwFootButtons(kiln::GameObject& canvas, kiln::Button*& store, kiln::Button*& close, const char* storeName = "StoreButton") {
    // A null `storeName` makes no first button and leaves the caller's pointer untouched. The
    // expired popup uses this slot for its buy button under another name. The two buttons span
    // 0.10 to 0.48 and 0.52 to 0.90 of the canvas width.
    if (storeName != nullptr) store = &template_boxes::ButtonPanel(canvas, storeName, {0.1f, 0.18f, 0.38f, 0.07f}, StorePopupColours::StoreButton);
    close = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.52f, 0.18f, 0.38f, 0.07f}, StorePopupColours::CloseButton);
}

void BuildMiniStoreCoinsTemplate(kiln::GameObject& root) {
    UIGameMiniStorePopupCoins* popup = nullptr;
    kiln::GameObject& canvas = SpwPopupRoot(root, PopupNames::MiniStorePopupCoins, StorePopupColours::Coins, popup);
    popup->m_coinsAmountLabel = &template_boxes::LiteralWhiteLabel(canvas, "CoinsAmount", {0.1f, 0.68f, 0.8f, 0.08f});
    kiln::Button& buy = template_boxes::ButtonPanel(canvas, "BuyButton", {0.25f, 0.45f, 0.5f, 0.1f}, StorePopupColours::Button);
    popup->m_buyButton = &buy;
    // The label is a child of the button, so its rectangle is a share of the button and not of the
    // canvas; it also moves and hides with the button.
    popup->m_purchasePriceLabel = &template_boxes::LiteralWhiteLabel(buy.GetGameObject(), "PurchasePrice", {0.05f, 0.1f, 0.9f, 0.8f});
    SpwFootButtons(canvas, popup->m_storeButton, popup->m_closeButton);
}

void BuildMiniStoreBucksTemplate(kiln::GameObject& root) {
    UIGameMiniStorePopupBucks* popup = nullptr;
    kiln::GameObject& canvas = SpwPopupRoot(root, PopupNames::MiniStorePopupBucks, StorePopupColours::Bucks, popup);
    for (std::size_t i = 0; i < UIGameMiniStorePopupBucks::k_packSlots; ++i) {
        // Each slot is 0.26 wide with a gap of 0.03: slot 0 spans 0.08 to 0.34, slot 1 0.37 to
        // 0.63, slot 2 0.66 to 0.92. A fourth would start at 0.95 and run off the canvas, so a
        // larger `k_packSlots` needs new numbers here.
        const float left = 0.08f + 0.29f * static_cast<float>(i);
        kiln::Button& pack = template_boxes::ButtonPanel(canvas, "BucksPack0" + std::to_string(i + 1), {left, 0.55f, 0.26f, 0.2f},
                                                         StorePopupColours::Button);
        popup->m_packButtons[i] = &pack;
        popup->m_packLabels[i] = &template_boxes::LiteralWhiteLabel(pack.GetGameObject(), "Pack", {0.05f, 0.1f, 0.9f, 0.8f});
        // Slots start hidden, and `OnDataReceived` shows those that have a pack. Otherwise an
        // empty button could be seen before the data arrives.
        pack.GetGameObject().SetActive(false);
    }
    // The button fills this container and the label lies in the button, so switching the container
    // alone shows or hides the whole offer.
    kiln::GameObject& offer = template_boxes::Box(canvas, "OfferContainer", {0.1f, 0.3f, 0.8f, 0.2f});
    popup->m_offerContainer = &offer;
    kiln::Button& buyOffer = template_boxes::ButtonPanel(offer, "OfferButton", {0.0f, 0.0f, 1.0f, 1.0f}, StorePopupColours::Button);
    popup->m_offerButton = &buyOffer;
    popup->m_offerLabel = &template_boxes::LiteralWhiteLabel(buyOffer.GetGameObject(), "OfferName", {0.05f, 0.1f, 0.9f, 0.8f});
    offer.SetActive(false);
    SpwFootButtons(canvas, popup->m_storeButton, popup->m_closeButton);
}

void BuildPowerUpExpiredTemplate(kiln::GameObject& root) {
    UIGamePowerUpExpiredPopup* popup = nullptr;
    kiln::GameObject& canvas = SpwPopupRoot(root, PopupNames::PowerUpExpiredPopUp, StorePopupColours::PowerUpExpired, popup);
    popup->m_powerUpDescription = &template_boxes::LiteralWhiteLabel(canvas, "PowerUpDescription", {0.1f, 0.5f, 0.8f, 0.3f});
    kiln::Button& toggle = template_boxes::ButtonPanel(canvas, "DoNotShowToggle", {0.1f, 0.32f, 0.8f, 0.08f}, StorePopupColours::Bucks);
    popup->m_toggleButton = &toggle;
    // The tick is a child of the toggle button, and its active state is what shows the player
    // whether the choice is on.
    popup->m_doNotShowHighlight = &template_boxes::Panel(toggle.GetGameObject(), "Tick", {0.02f, 0.1f, 0.08f, 0.8f}, StorePopupColours::Button);
    SpwFootButtons(canvas, popup->m_buyButton, popup->m_closeButton, "BuyButton");
}

}  // namespace

// ---- the coin mini store ----

UIGameMiniStorePopupCoins::UIGameMiniStorePopupCoins(const UIGameMiniStorePopupCoins& other)
    : QuarnPopupBase(other), m_coinsAmountLabel(other.m_coinsAmountLabel), m_purchasePriceLabel(other.m_purchasePriceLabel),
      m_buyButton(other.m_buyButton), m_storeButton(other.m_storeButton), m_closeButton(other.m_closeButton) {}

// A copied popup still points at the template's boxes until this has run. A new box pointer has to
// be added both to the copy constructor and here; if it is missing here, the copy would change the
// template's box and not its own.
void UIGameMiniStorePopupCoins::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_coinsAmountLabel);
    remap(m_purchasePriceLabel);
    remap(m_buyButton);
    remap(m_storeButton);
    remap(m_closeButton);
}

void UIGameMiniStorePopupCoins::Awake() {
    QuarnPopupBase::Awake();
    // Made per live popup and not copied from the template. It has to exist before the buttons are
    // bound, because their handlers use it without a check.
    m_behaviour = std::make_unique<store::UIMiniStorePopupCoins>(MiniStoreServicesOfGame());
    SpwBind(m_buyButton, [this] { m_behaviour->PurchaseCoins(); });
    SpwBind(m_storeButton, [this] { m_behaviour->GoToStore(); });
    // Closes the popup, not the behaviour; the behaviour follows in `OnWillTransitionOut`, so
    // closing by any way that transitions out goes through the same clean-up.
    SpwBind(m_closeButton, [this] { Close(); });
}

void UIGameMiniStorePopupCoins::OnDataReceived(const std::shared_ptr<rows::MiniStoreOpening>& data) {
    QuarnPopupBase::OnDataReceived(data);
    if (!m_behaviour) return;
    // The remembered price must be cleared together with the label. If "50" were still remembered
    // and the new quote were also "50", `Update` could see no change and leave the label blank.
    m_shownPrice.clear();
    SpwSetText(m_purchasePriceLabel, std::string());
    m_behaviour->OnDataReceived(data->Data);
    // The coin amount is known from the opening data and can be shown at once, while the price has
    // to wait for the server.
    SpwSetText(m_coinsAmountLabel, QuarnText::Localise(std::string_view("MINI_STORE_COINS_AMOUNT"), m_behaviour->CoinsAmountText()));
}

// The quote shows once it arrives; a purchase that closed the store closes the popup.
void UIGameMiniStorePopupCoins::Update() {
    QuarnPopupBase::Update();
    // Two states are kept apart here: `IsOpen()` is the popup's own, `m_behaviour->IsOpen()`
    // further down is that of the store behind it. The popup looks at the store only while it is
    // open itself.
    if (!m_behaviour || !IsOpen()) return;
    // Comparing with the last shown text means that the label is localised and set only when the
    // price changes, not on each frame.
    if (m_behaviour->PurchasePriceText() != m_shownPrice) {
        m_shownPrice = m_behaviour->PurchasePriceText();
        SpwSetText(m_purchasePriceLabel, m_shownPrice.empty() ? std::string()
                                                              : QuarnText::Localise(std::string_view("MINI_STORE_PURCHASE_PRICE"), m_shownPrice));
    }
    if (!m_behaviour->IsOpen()) CloseWhenDone(*this, "UIMiniStorePopupCoins");
}

// Closed before its quote came, the store leaves no loading popup behind.
void UIGameMiniStorePopupCoins::OnWillTransitionOut() {
    if (m_behaviour) {
        // A price of -1 means that no quote has come. The test has to come before
        // `m_behaviour->Close()`, since it asks whether the store is still open.
        if (m_behaviour->IsOpen() && m_behaviour->PurchasePrice() == -1) QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        m_behaviour->Close();
    }
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameMiniStorePopupCoins::OnDestroy() {
    // Later calls of `Update` or `OnWillTransitionOut` find a null behaviour and skip their work,
    // which is why those methods check for it.
    m_behaviour.reset();
    QuarnPopupBase::OnDestroy();
}

// ---- the cash mini store ----

UIGameMiniStorePopupBucks::UIGameMiniStorePopupBucks(const UIGameMiniStorePopupBucks& other)
    : QuarnPopupBase(other), m_packButtons(other.m_packButtons), m_packLabels(other.m_packLabels),
      m_offerContainer(other.m_offerContainer), m_offerLabel(other.m_offerLabel), m_offerButton(other.m_offerButton),
      m_storeButton(other.m_storeButton), m_closeButton(other.m_closeButton) {}

void UIGameMiniStorePopupBucks::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    // The loop variables are references to the stored pointers; with plain copies the remap would
    // change the copies and leave the arrays pointing into the template.
    for (kiln::Button*& button : m_packButtons) remap(button);
    for (QuarnText*& label : m_packLabels) remap(label);
    remap(m_offerContainer);
    remap(m_offerLabel);
    remap(m_offerButton);
    remap(m_storeButton);
    remap(m_closeButton);
}

void UIGameMiniStorePopupBucks::Awake() {
    QuarnPopupBase::Awake();
    m_behaviour = std::make_unique<store::UIMiniStorePopupBucks>(MiniStoreServicesOfGame());
    // The slot index is captured by value and doubles as the index of the pack, so the buttons
    // must stay in the order in which `ShownPacks` is drawn.
    for (std::size_t i = 0; i < m_packButtons.size(); ++i) SpwBind(m_packButtons[i], [this, i] { m_behaviour->PurchasePack(i); });
    // The offer is bought by the popup itself and not through the behaviour, so it also reports
    // the start and the end of the purchase with the popup's placement.
    SpwBind(m_offerButton, [this] { PurchaseShownOffer(); });
    SpwBind(m_storeButton, [this] { m_behaviour->GoToStore(); });
    SpwBind(m_closeButton, [this] { Close(); });
}

void UIGameMiniStorePopupBucks::OnDataReceived(const std::shared_ptr<rows::MiniStoreOpening>& data) {
    QuarnPopupBase::OnDataReceived(data);
    if (!m_behaviour) return;
    m_behaviour->OnDataReceived(data->Data);
    const auto& packs = m_behaviour->ShownPacks();
    for (std::size_t i = 0; i < m_packButtons.size(); ++i) {
        // With two packs, slots 0 and 1 are shown and the rest hidden, which also removes buttons
        // left from an earlier opening. Packs beyond the last slot are not shown.
        const bool shown = i < packs.size();
        SpwSetActive(m_packButtons[i] != nullptr ? &m_packButtons[i]->GetGameObject() : nullptr, shown);
        if (shown) SpwSetText(m_packLabels[i], WidgetText::Amount(packs[i]->Amount) + " " + packs[i]->FormattedPrice);
    }
    const std::shared_ptr<store::OfferReceipt>& offer = m_behaviour->ShownOffer();
    SpwSetActive(m_offerContainer, offer != nullptr);
    // The label is emptied when there is no offer, or when the receipt carries no offer data, so a
    // former offer's name does not remain.
    SpwSetText(m_offerLabel, offer != nullptr && offer->Offer ? offer->Offer->DisplayName : std::string());
    // The offer shown, then seen.
    if (offer == nullptr) return;
    SpwReportOffer([&offer](const store::StoreAnalyticsHooks& hooks) {
        // Each hook is optional and is tested before its call. An opening with an offer reports
        // both events once, in this order.
        if (hooks.offerShown) hooks.offerShown(*offer, MiniStoreOfferPlacement());
        if (hooks.offerSeen) hooks.offerSeen(*offer, MiniStoreOfferPlacement());
    });
}

void UIGameMiniStorePopupBucks::PurchaseShownOffer() {
    // A press that arrives after the popup has closed, or when no offer is shown, must not start a
    // purchase.
    if (!m_behaviour || !IsOpen() || !m_behaviour->ShownOffer()) return;
    // A copy of the shared pointer, not a reference: the purchase ends later, and by then the
    // behaviour may show another offer or be gone. The completion callback holds its own copy too.
    const std::shared_ptr<store::OfferReceipt> offer = m_behaviour->ShownOffer();
    SpwReportOffer([&offer](const store::StoreAnalyticsHooks& hooks) {
        if (hooks.offerPurchaseStarted) hooks.offerPurchaseStarted(*offer, MiniStoreOfferPlacement(), nullptr);
    });
    // The popup may be destroyed while the purchase is running. The callback therefore goes
    // through this reference and checks it, where a captured `this` could dangle.
    kiln::Ref<UIGameMiniStorePopupBucks> self(this);
    PurchaseOfferOfGame(offer, [self, offer] {
        SpwReportOffer([&offer](const store::StoreAnalyticsHooks& hooks) {
            if (hooks.offerPurchaseCompleted) hooks.offerPurchaseCompleted(*offer, MiniStoreOfferPlacement(), nullptr);
        });
        // The coin mini store may lie beneath this popup, having opened it for lack of cash. It is
        // closed by name even if this popup has gone in the meantime, and the completed purchase
        // is reported in that case too.
        QuarnScreenManager::ClosePopup(PopupNames::MiniStorePopupCoins);
        if (UIGameMiniStorePopupBucks* popup = self.Get(); popup != nullptr && popup->IsOpen()) popup->Close();
    });
}

// A pack bought closes the store, and with it the popup (so does an opening without data).
void UIGameMiniStorePopupBucks::Update() {
    QuarnPopupBase::Update();
    if (m_behaviour && IsOpen() && !m_behaviour->IsOpen()) CloseWhenDone(*this, "UIMiniStorePopupBucks");
}

void UIGameMiniStorePopupBucks::OnWillTransitionOut() {
    // Unlike the coin store there is no quote to wait for, as the packs are read directly from the
    // store, so no loading popup needs closing here.
    if (m_behaviour) m_behaviour->Close();
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameMiniStorePopupBucks::OnDestroy() {
    m_behaviour.reset();
    QuarnPopupBase::OnDestroy();
}

// ---- the expired power-ups ----

UIGamePowerUpExpiredPopup::UIGamePowerUpExpiredPopup(const UIGamePowerUpExpiredPopup& other)
    : QuarnPopupBase(other), m_powerUpDescription(other.m_powerUpDescription), m_doNotShowHighlight(other.m_doNotShowHighlight),
      m_toggleButton(other.m_toggleButton), m_buyButton(other.m_buyButton), m_closeButton(other.m_closeButton),
      m_doNotShowToday(other.m_doNotShowToday) {}

// `m_doNotShowToday` is a plain value that the copy constructor has already carried over; only the
// pointers need remapping.
void UIGamePowerUpExpiredPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_powerUpDescription);
    remap(m_doNotShowHighlight);
    remap(m_toggleButton);
    remap(m_buyButton);
    remap(m_closeButton);
}

void UIGamePowerUpExpiredPopup::Awake() {
    QuarnPopupBase::Awake();
    // The tick is set from the copied flag, so what the player sees agrees with the stored choice
    // from the start.
    SpwSetActive(m_doNotShowHighlight, m_doNotShowToday);
    SpwBind(m_toggleButton, [this] { ToggleDoNotShow(); });
    SpwBind(m_buyButton, [this] { BuyPressed(); });
    SpwBind(m_closeButton, [this] { ClosePressed(); });
}

// The payload is the ended types. The description by whether the store sells one of them and
// whether there are several, the first type's name as its argument {0} and the number of the
// others as {1}.
void UIGamePowerUpExpiredPopup::RefreshContent(const EventParameter& payload) {
    QuarnPopupBase::RefreshContent(payload);
    // The pointer form of `any_cast` gives null on a type mismatch and does not throw. The type
    // has to match exactly: a payload with a single `PowerUpType` is not read as a list of one.
    const auto* types = std::any_cast<std::vector<PowerUpType>>(&payload);
    m_powerUpTypes = types != nullptr ? *types : std::vector<PowerUpType>{};
    // The ended types are this popup's payload, not a popup record: a list of them is read.
    m_payloadUnread = payload.has_value() && types == nullptr;
    // The code below takes `front()` and computes the size minus one, both of which need at least
    // one type; an empty list has to leave here.
    if (m_powerUpTypes.empty()) {
        QZLogUtil::LogError(k_logSectionName, "Opened without the power-ups that ended");
        m_closePending = true;
        return;
    }
    const store::StoreManager* store = SpwStore();
    // `begin()` and `end()` come from two separate calls, so `PowerUps()` has to return a
    // reference to one container; returned by value, the iterators would belong to different
    // vectors. Null entries are skipped, and one match among the ended types is enough.
    m_storeHasIt = store != nullptr && std::any_of(store->PowerUps().begin(), store->PowerUps().end(), [this](const auto& item) {
                       return item && std::find(m_powerUpTypes.begin(), m_powerUpTypes.end(),
                                                PowerUpExtensions::FromStoreItem(item->TypeValue())) != m_powerUpTypes.end();
                   });
    const bool several = m_powerUpTypes.size() > 1;
    const PowerUpType first = m_powerUpTypes.front();
    // Reward types 17..21 are the power-ups 1..5 in the same order.
    const auto& findPowerUp = RewardDataExtensions::Catalogue().findPowerUp;
    const std::optional<RewardPowerUpLook> look =
        findPowerUp ? findPowerUp(static_cast<RewardData::Type>(16 + static_cast<int32_t>(first))) : std::nullopt;
    // The catalogue's localised name is preferred; if the catalogue has no lookup function or no
    // entry for the type, the type's own name is used.
    const std::string name = look ? look->localisedName : PowerUpExtensions::Name(first);
    // Counts the types besides the first: three ended types give "2". Only the two texts for
    // several types use it.
    const std::string others = std::to_string(m_powerUpTypes.size() - 1);
    std::string description;
    if (m_storeHasIt) {
        description = several ? QuarnText::Localise(std::string_view("POWER_UP_EXPIREDMULTIPLE_DESC"), QuarnText::Params{name, others})
                              : QuarnText::Localise(std::string_view("POWER_UP_EXPIRED_DESC"), QuarnText::Params{name});
        // The hint about the store is a text of its own, set off by a blank line, and follows only
        // when the store sells one of the ended types.
        description += "\n\n" + QuarnText::Localise(std::string_view("POWER_UP_EXPIRED_STORE_AVALIABLE_DESC"));
    } else {
        description = several ? QuarnText::Localise(std::string_view("POWER_UP_EXPIREDMULTIPLE_NOSTORE_DESC"), QuarnText::Params{name, others})
                              : QuarnText::Localise(std::string_view("POWER_UP_EXPIRED_NOSTORE_DESC"), QuarnText::Params{name});
    }
    SpwSetText(m_powerUpDescription, description);
    // One event is logged for each ended type, under the type's name and not the catalogue's
    // localised one shown to the player.
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
        for (PowerUpType type : m_powerUpTypes) collector->LogPowerUpPopUpExpire(PowerUpExtensions::Name(type));
    // Set in both directions, since an earlier opening may have hidden the button: it is shown
    // only when the store has something to offer.
    SpwSetActive(m_buyButton != nullptr ? &m_buyButton->GetGameObject() : nullptr, m_storeHasIt);
    QZLogUtil::Log(k_logSectionName, "Opened Power Up Expired Popup for " + TypeNames());
}

// A close asked while the popup opens (no types) is made at its next frame.
void UIGamePowerUpExpiredPopup::Update() {
    QuarnPopupBase::Update();
    if (!m_closePending) return;
    // Cleared before closing, so that the request is used up once even if the popup has closed in
    // the meantime.
    m_closePending = false;
    if (IsOpen()) Close();
}

void UIGamePowerUpExpiredPopup::ToggleDoNotShow() {
    // Changes only the flag and its tick. Nothing reaches the power-ups until the popup is left by
    // one of its buttons, so ticking and unticking has no effect.
    m_doNotShowToday = !m_doNotShowToday;
    SpwSetActive(m_doNotShowHighlight, m_doNotShowToday);
}

void UIGamePowerUpExpiredPopup::ClosePressed() {
    // The lines after `Close()` still read the flag and the type list, so they rely on closing
    // neither destroying the popup at once nor clearing them.
    Close();
    ApplyToggle();
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
        collector->LogPowerUpPopUpExpireAction(k_closeAnalyticsActionValue, m_doNotShowToday);
    QZLogUtil::Log(k_logSectionName, "Closed Power Up Expired Popup for " + TypeNames());
}

void UIGamePowerUpExpiredPopup::BuyPressed() {
    Close();
    // The choice counts on the way to the store as well: a player who ticks the box and then
    // presses buy also stops the popup.
    ApplyToggle();
    ShowGameStoreScreen(StoreSection::PowerUps, -1);
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
        collector->LogPowerUpPopUpExpireAction(k_buyAnalyticsActionValue, m_doNotShowToday);
    QZLogUtil::Log(k_logSectionName, "Go to Store with Power Up Expired Popup for " + TypeNames());
}

// Ticked: no expired popup for a day from the server's time (kept in the save).
void UIGamePowerUpExpiredPopup::ApplyToggle() const {
    // Unticked, this changes nothing; in particular it does not lift a delay set earlier.
    if (!m_doNotShowToday) return;
    // The delay is a full day and does not end at midnight: leaving at 15:00 hides the popup until
    // 15:00 the next day.
    if (PowerUpsManager* powerUps = SpwPowerUps()) powerUps->HideExpiredPopupUntil(Game::ServerTime() + base::TimeSpan::FromDays(1));
}

// Used for the log lines: types named A and B give "A, B", and an empty list gives an empty
// string.
std::string UIGamePowerUpExpiredPopup::TypeNames() const {
    std::string names;
    for (PowerUpType type : m_powerUpTypes) names += (names.empty() ? "" : ", ") + PowerUpExtensions::Name(type);
    return names;
}

void UseStorePopups() {
    // Later calls return at once, so each template is registered a single time however often the
    // module is installed.
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::MiniStorePopupBucks, BuildMiniStoreBucksTemplate);
    ScreenTemplates::UsePopup(PopupNames::PowerUpExpiredPopUp, BuildPowerUpExpiredTemplate);
}

void UseCoinMiniStorePopup() {
    // A flag of its own keeps this registration independent of `UseStorePopups`; the two can be
    // called in either order, or one without the other.
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::MiniStorePopupCoins, BuildMiniStoreCoinsTemplate);
}

}  // namespace pitlune::client
