/*
 * Turns taps on the store page into purchases and popups, and keeps the trading, pit pass, free
 * crate and web store panels in step with the state behind them. The two handler builders move
 * their services into shared storage captured by the lambdas they return, so the handlers work on
 * after the builder has gone. The panels hold almost no state of their own: a refresh asks the
 * services again and sets objects, animators and timers, and timer callbacks lead back into a
 * refresh. Services and designer references are tested before use, so a partly wired page skips
 * those steps.
 */
#include "features/store/ui/StoreScreenPanels.h"
#include "app/core/QZLogger.h"
#include "features/store/StoreEventCodes.h"
#include "features/store/ui/StoreViewsLog.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/EventRouter.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

namespace pitlune::store {
namespace {


// These names down to FreeGiftIsClaimed must match the parameters in the designers' animators: the
// Set names are fired as triggers, FreeGiftIsClaimed is set as a bool.
constexpr const char* kSetLocked = "SetLocked";
constexpr const char* kSetNew = "SetNew";
constexpr const char* kSetActive = "SetActive";
constexpr const char* kSetOneCrate = "SetOneCrate";
constexpr const char* kSetTwoCrates = "SetTwoCrates";
constexpr const char* kFreeGiftIsClaimed = "FreeGiftIsClaimed";
constexpr const char* kCashPurchaseSource = "Store:PurchasePremiumCurrency";
constexpr const char* kOffersSectionSource = "Store";

// An unset reference is skipped, so callers need not test their animators first.
void Trigger(const kiln::Ref<kiln::Animator>& animator, const char* name) {
    if (kiln::Animator* a = animator.Get()) a->SetTrigger(name);
}

// An unset question counts as no. Callers rely on it: without hasCrateManager the free crate shows
// as locked, and without isRestarting the page counts as not restarting.
bool Ask(const std::function<bool()>& question) { return question && question(); }

}  // namespace

// ---- the purchase hand-off ----

StoreScreenHandlers StorePurchaseHandlers(StoreTapServices services) {
    // One const copy is shared by the handlers below, so they stay valid however long the screen
    // keeps them and whichever of them is destroyed first.
    auto s = std::make_shared<const StoreTapServices>(std::move(services));
    StoreScreenHandlers h;
    h.showCard = [s](const std::shared_ptr<StoreItem>& item) {
        if (s->showCardPopup) s->showCardPopup(item);
    };
    h.buyBoost = [s](const std::shared_ptr<StoreItem>& item) {
        if (!item || !s->openPopup) return;
        // The kind is looked up by ItemId, while both popups are given Id, so the two fields are
        // not interchangeable here.
        if (BoostCard::StandardBoostGuids().contains(item->ItemId)) {
            s->openPopup(PopupNames::BuyBoostPopup, BuyBoostPopupRequest{"", item->Id, false});
        } else {
            s->openPopup(PopupNames::BoostOfferPopup, item->Id);
        }
    };
    h.crateInfo = [s](const std::shared_ptr<StoreItem>& item) {
        if (s->openCrateInfo) s->openCrateInfo(item);
    };
    h.buyCoins = [s](const std::shared_ptr<StoreItem>& item) {
        if (!item || !s->confirmSeasonPurchase) return;
        // The popup opens only from the confirmation's callback. The item is captured by value to
        // keep it alive until the player answers.
        s->confirmSeasonPurchase(*item, [s, item] {
            if (s->openPopup) s->openPopup(PopupNames::BuySoftCurrencyPopup, item);
        });
    };
    h.buyCash = [s](const std::shared_ptr<StoreItem>& item) {
        if (!item) return;
        // Passed on as a success callback or called from one, so a cash purchase that does not
        // succeed stays silent.
        const auto sound = [s] {
            if (s->playPurchaseSound) s->playPurchaseSound();
        };
        // A running bonus replaces the plain purchase entirely: once a receipt is found the item
        // itself is not bought, even when purchaseOffer is unset. Without checkForBonus the
        // receipt is null and the item is bought as itself.
        if (auto receipt = s->checkForBonus ? s->checkForBonus(*item) : nullptr) {
            if (!s->purchaseOffer) return;
            s->purchaseOffer(receipt, [s, receipt, sound] {
                if (s->offerStorePurchaseComplete) s->offerStorePurchaseComplete(*receipt, kCashPurchaseSource);
                sound();
            });
            return;
        }
        if (s->purchaseItem) s->purchaseItem(item, sound);
    };
    h.buyPowerUp = [s](const std::shared_ptr<StoreItem>& item) {
        if (item && s->openPopup) s->openPopup(PopupNames::BuyPowerUpPopup, item->TypeValue());
    };
    // One widget's buy flow at a time: a new tap's widget replaces the last one, whose pending
    // answers then end with it.
    auto buying = std::make_shared<std::shared_ptr<UIBaseOfferItem>>();
    h.buyOffer = [s, buying](const std::shared_ptr<OfferReceipt>& receipt, int32_t position) {
        if (!receipt) return;
        // Positions count from 0 and reports from 1, so the first widget, position 0, is reported
        // as 1.
        const int32_t number = position + 1;
        // Reported at the tap, before the buy flow begins, so a start may have no matching
        // completion.
        if (s->offersSection.purchaseStart) s->offersSection.purchaseStart(*receipt, kOffersSectionSource, 1, 1, number);
        // A copy for each tap, because the completion is wrapped with this tap's receipt and
        // number while the shared services stay unchanged.
        OfferItemServices services = s->offerItem;
        // The capture moves the configured callback out before the assignment puts the wrapper in
        // its place, so the wrapper calls the old callback and not itself. That callback runs
        // first, then the completion is reported.
        services.onPurchaseComplete = [s, receipt, number, done = std::move(services.onPurchaseComplete)] {
            if (done) done();
            if (s->offersSection.purchaseComplete) s->offersSection.purchaseComplete(*receipt, kOffersSectionSource, 1, 1, number);
        };
        *buying = std::make_shared<UIBaseOfferItem>(std::move(services));
        (*buying)->SetReceipt(receipt);
        (*buying)->PurchaseOffer();
    };
    h.offerShown = [s](const std::shared_ptr<OfferReceipt>& receipt, int32_t position) {
        if (receipt && s->offersSection.offerShown) s->offersSection.offerShown(*receipt, kOffersSectionSource, 1, 1, position + 1);
    };
    return h;
}

// ---- the objectives section's taps ----

StoreObjectivesTapServices::PurchaseHandler ObjectivesPurchaseHandler(StoreObjectivesTapServices services) {
    auto s = std::make_shared<const StoreObjectivesTapServices>(std::move(services));
    return [s](const std::shared_ptr<pitlune::StoreItem>& item, StoreObjectivesTapServices::Done onSuccess,
               StoreObjectivesTapServices::Done onFailure) {
        if (!item) return;
        // Having a price is what marks an objectives entry, not its amount: a price of 0 still
        // goes through the objectives purchase. With objectivePointsPrice unset, the entry takes
        // the logged ordinary route below.
        if (s->objectivePointsPrice && s->objectivePointsPrice(*item)) {
            if (s->purchaseObjectivesItem) s->purchaseObjectivesItem(item, std::move(onSuccess), std::move(onFailure));
            return;
        }
        StoreViewsLog(s->logger).LogError(
            "Really critical error - the callback for Objectives Crates has been used to handle store item purchasing.  Will fallback to "
            "normal purchasing...");
        if (s->purchaseItem) s->purchaseItem(item, std::move(onSuccess), std::move(onFailure));
    };
}

void OnObjectivesItemClicked(const std::shared_ptr<pitlune::StoreItem>& item, const StoreObjectivesTapServices& services) {
    if (!item) {
        StoreViewsLog(services.logger).LogError("Trying to purchase a null objective item");
        return;
    }
    if (item->IsCrate()) {
        const int64_t points = services.currentObjectivePoints ? services.currentObjectivePoints() : 0;
        const auto price = services.objectivePointsPrice ? services.objectivePointsPrice(*item) : std::nullopt;
        // With a price of 300, 300 points are enough and 299 are not; a missing price counts as 0.
        // The handler gets its own copy of the services, so it can outlive the reference passed in
        // here.
        if (services.openCrateInfo) services.openCrateInfo(item, points >= price.value_or(0), ObjectivesPurchaseHandler(services));
        return;
    }
    if (services.openSponsorOffer) services.openSponsorOffer(item);
}

StoreWebStoreData StoreWebStoreData::From(const WebStoreManager& manager) {
    return StoreWebStoreData{manager.UISettings(), manager.GetFreeGiftMetadata()};
}

// ---- the panels ----

ILogger& UIStoreScreenPanels::Log() const { return StoreViewsLog(m_services.logger); }

// Falls back to the device's UTC clock when no server time is supplied.
base::DateTime UIStoreScreenPanels::ServerTime() const { return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow(); }

void UIStoreScreenPanels::RefreshTradingButtonState() {
    const int32_t season = m_services.currentSeason ? m_services.currentSeason() : 0;
    const bool hasMaxed = Ask(m_services.hasMaxedCardToTrade);
    // A lambda because the season is read twice, before and after the setter below may change it.
    // The default of -1 differs from the current season's default of 0, so with neither supplied
    // trading stays hidden.
    const auto enabledSeason = [this] { return m_services.tradingEnabledSeason ? m_services.tradingEnabledSeason() : -1; };
    // Holding a maxed card enables trading for the current season. With season 5, a saved 4 and a
    // maxed card, 5 is saved and the check below then reads 5 and shows the entry.
    if (enabledSeason() != season && hasMaxed && m_services.setTradingEnabledSeason) m_services.setTradingEnabledSeason(season);
    const base::DateTime next = m_services.nextAssetsTradeTimestamp ? m_services.nextAssetsTradeTimestamp() : base::DateTime::UnixEpoch;
    // The Unix epoch stands for no trade so far, and is also the default when no timestamp is
    // supplied.
    const bool tradedBefore = next != base::DateTime::UnixEpoch;
    kiln::GameObject* root = m_tradingRoot.Get();
    if ((tradedBefore || hasMaxed) && enabledSeason() == season) {
        if (root) root->SetActive(true);
        // A trade time equal to now counts as ready. The epoch lies in the past, so a player who
        // has not traded lands here and gets the new look instead of the active one.
        if (next <= ServerTime()) {
            Trigger(m_tradingAnimator, tradedBefore ? kSetActive : kSetNew);
        } else {
            Trigger(m_tradingAnimator, kSetLocked);
        }
    } else if (root) {
        root->SetActive(false);
    }
}

// The refresh at the end runs even without a timer, so the button is right at once and not only
// when the countdown ends. The timer's callback uses this panel, which must still exist when it
// fires.
void UIStoreScreenPanels::SetTradingTimer() {
    if (CountdownTimer* timer = m_tradingCountdown.Get(); timer && m_services.nextAssetsTradeTimestamp) {
        timer->SetTargetDate(m_services.nextAssetsTradeTimestamp(), [this] {
            // The bottom bar's cards badge and store tab look again at the trade time.
            EventRouter::Global().RouteEvent(kAssetsTradingTimeReached);
            RefreshTradingButtonState();
        });
    }
    RefreshTradingButtonState();
}

void UIStoreScreenPanels::OpenTradingScreen() {
    if (!m_services.openPopup) return;
    const base::DateTime next = m_services.nextAssetsTradeTimestamp ? m_services.nextAssetsTradeTimestamp() : base::DateTime::UnixEpoch;
    // The checks run in the order time, cards, coins, and the first that fails decides the popup.
    // The strict comparison matches RefreshTradingButtonState: at exactly the trade time the
    // button is ready and the tap passes.
    if (next > ServerTime()) {
        m_services.openPopup(PopupNames::TradingLockedPopup, {});
        return;
    }
    if (!Ask(m_services.hasMaxedCardToTrade)) {
        // The counts follow the order of the rarities below: common, rare, epic, legendary. The
        // payload travels as std::any, so the popup must read it back as exactly an array of four
        // int32_t.
        std::array<int32_t, 4> needed{};
        const Rarity rarities[] = {Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary};
        for (std::size_t i = 0; i < needed.size(); ++i)
            needed[i] = m_services.surplusCardsToTrade ? m_services.surplusCardsToTrade(rarities[i]) : 0;
        m_services.openPopup(PopupNames::TradingNotEnoughAssetsPopup, needed);
        return;
    }
    const int64_t coins = m_services.softCurrency ? m_services.softCurrency() : 0;
    const int64_t cost = m_services.tradeMaxedAssetCoinCost ? m_services.tradeMaxedAssetCoinCost() : 0;
    // Coins equal to the cost are enough.
    if (coins < cost) {
        m_services.openPopup(PopupNames::TradingNotEnoughCoinsPopup, {});
        return;
    }
    // Tested before the loading popup opens, since only the request's two callbacks close that
    // popup again.
    if (!m_services.getMaxAssetTradeDetails) return;
    if (m_services.loadingPopup) m_services.loadingPopup(true);
    // The callbacks refer to the panel's own services, not to a copy, so the panel must outlive
    // the request.
    const StorePanelServices& s = m_services;
    m_services.getMaxAssetTradeDetails(
        [&s](const std::string& cardId, int64_t cardCost, const std::array<CardManager::CardTradeOption, 3>& options) {
            if (s.loadingPopup) s.loadingPopup(false);
            if (s.goToTradeScreen) s.goToTradeScreen(cardId, cardCost, options);
        },
        [&s] {
            if (s.loadingPopup) s.loadingPopup(false);
        });
}

void UIStoreScreenPanels::RefreshPitPassButton() {
    const StorePitPassState pass = m_services.pitPass ? m_services.pitPass() : StorePitPassState{};
    // All five conditions must hold. Without a pitPass service the default state has no manager,
    // so the button is hidden.
    const bool shown = pass.managerExists && !pass.inMaintenance && pass.featureUnlocked && pass.currentIsActive && !pass.premiumUnlocked;
    if (kiln::GameObject* button = m_pitPassButton.Get()) button->SetActive(shown);
    if (!shown) return;
    // The title counts passes from 1, so event index 0 reads as number 1, while the featured
    // rewards take the index unchanged.
    if (QuarnTextPro* title = m_pitPassTitle.Get())
        title->SetText(QuarnText::Localise("PITPASS_NUMBER_LABEL", std::to_string(pass.eventIndex + 1)));
    if (m_services.initFeaturedRewards) m_services.initFeaturedRewards(pass.eventIndex);
}

void UIStoreScreenPanels::OpenPitPassPurchasePopup() {
    // Read again at the tap, because the pass may have ended or been bought since the button was
    // last refreshed.
    const StorePitPassState pass = m_services.pitPass ? m_services.pitPass() : StorePitPassState{};
    if (pass.managerExists && pass.currentIsActive && !pass.premiumUnlocked && m_services.openPitPassPurchasePopup)
        m_services.openPitPassPurchasePopup();
}

void UIStoreScreenPanels::CheckPitPassSighting(bool screenOpen, bool buttonFocused) {
    // Reports at most one sighting per showing of the page: the flag set at the end blocks later
    // scroll events until OnShowing clears it. The flag is tested early, so most of the work is
    // skipped after the first sighting.
    if (!screenOpen || m_pitPassPurchaseButtonViewed || !buttonFocused) return;
    kiln::GameObject* button = m_pitPassButton.Get();
    if (button == nullptr || !button->IsActiveInHierarchy()) return;
    const StorePitPassState pass = m_services.pitPass ? m_services.pitPass() : StorePitPassState{};
    if (m_services.pitPassShown) m_services.pitPassShown("Store", pass.eventIndex);
    m_pitPassPurchaseButtonViewed = true;
}

void UIStoreScreenPanels::RefreshFreeCrateButton() {
    CountdownTimer* countdown = m_freeCrateCountdown.Get();
    if (!Ask(m_services.hasCrateManager)) {
        Log().LogError("Crate Manager was null when updating free crates button!");
        Trigger(m_freeCrateAnimator, kSetLocked);
        if (countdown) countdown->SetEnabled(false);
        return;
    }
    const bool showTimer = Ask(m_services.showFreeCrateTimer);
    const bool available = Ask(m_services.isFreeCrateAvailable);
    if (m_services.checkFreeCrateGet) m_services.checkFreeCrateGet(available);
    if (countdown) countdown->SetEnabled(showTimer);
    // Cleared first, so the wait survives a refresh only when the branch below finds exactly one
    // crate ready.
    m_waitingForTwoFreeCrates = false;
    if (showTimer && available) {
        const bool two = Ask(m_services.areTwoFreeCratesAvailable);
        // With one crate ready no new countdown target is set here, so Update polls for the
        // second.
        m_waitingForTwoFreeCrates = !two;
        Trigger(m_freeCrateAnimator, two ? kSetTwoCrates : kSetOneCrate);
        return;
    }
    // Also reached when a crate is available but showFreeCrateTimer says no. When the countdown
    // ends it runs this refresh again, which then picks the new look.
    Trigger(m_freeCrateAnimator, kSetLocked);
    if (countdown && m_services.nextFreeCrateDate) countdown->SetTargetDate(m_services.nextFreeCrateDate(), [this] { RefreshFreeCrateButton(); });
}

void UIStoreScreenPanels::Update() {
    if (!m_waitingForTwoFreeCrates) return;
    const bool restarting = Ask(m_services.isRestarting);
    // A restart ends the wait without a refresh; otherwise it lasts until a crate manager exists
    // and reports two crates.
    if (!restarting && !(Ask(m_services.hasCrateManager) && Ask(m_services.areTwoFreeCratesAvailable))) return;
    // Cleared before the refresh, which may set it again from the current answers.
    m_waitingForTwoFreeCrates = false;
    if (!restarting) RefreshFreeCrateButton();
}

void UIStoreScreenPanels::OpenFreeCratePopup() {
    if (!Ask(m_services.canOpenFreeCrate)) return;
    if (Ask(m_services.isFreeCrateAvailable)) {
        // The refresh waits for the crate's popup to close, when the crate's state is asked for
        // again.
        if (m_services.openFreeCrate) m_services.openFreeCrate([this] { RefreshFreeCrateButton(); });
        return;
    }
    // Whole hours: 14400 / 3600 gives 4.
    if (m_services.showNoFreeCratePopup) m_services.showNoFreeCratePopup(k_noFreeCrateSeconds / 3600);
}

// Shared by the panel and the button. When the unlock time comes, the timer fetches fresh data and
// applies it to both, which also sets both timers to the new unlock time.
void UIStoreScreenPanels::ApplyWebStoreTarget(bool visible, bool claimed, base::DateTime unlock, const kiln::Ref<kiln::GameObject>& object,
                                              const kiln::Ref<kiln::Animator>& animator, const kiln::Ref<CountdownTimer>& countdown) {
    if (kiln::GameObject* o = object.Get()) o->SetActive(visible);
    if (kiln::Animator* a = animator.Get()) a->SetBool(kFreeGiftIsClaimed, claimed);
    if (CountdownTimer* timer = countdown.Get())
        timer->SetTargetDate(unlock, [this] { ApplyWebStoreData(m_services.webStoreData ? m_services.webStoreData() : std::nullopt); });
}

void UIStoreScreenPanels::ApplyWebStoreData(const std::optional<StoreWebStoreData>& data) {
    // Missing data leaves the panel and the button as they were; it does not hide them.
    if (!data) return;
    ApplyWebStoreTarget(data->ui.FreeGiftPanelUIVisible, data->metadata.IsFreeGiftClaimed, data->metadata.NewUnlockTime, m_webStorePanel,
                        m_webStorePanelAnimator, m_webStorePanelCountdown);
    ApplyWebStoreTarget(data->ui.FreeGiftButtonUIVisible, data->metadata.IsFreeGiftClaimed, data->metadata.NewUnlockTime, m_webStoreButton,
                        m_webStoreButtonAnimator, m_webStoreButtonCountdown);
}

void UIStoreScreenPanels::GoToWebStore(bool viaPanel) {
    const auto data = m_services.webStoreData ? m_services.webStoreData() : std::nullopt;
    // Without data the target page comes from the disabled settings, and the steps below still
    // run.
    const WebStoreSettings::UI ui = data ? data->ui : WebStoreSettings::UI::Disabled();
    const WebStoreTargetPage page = viaPanel ? ui.FreeGiftPanelTargetPage : ui.FreeGiftButtonTargetPage;
    // The gift is marked claimed before the player is sent to the web store, without waiting for
    // the authentication's outcome.
    if (m_services.markFreeGiftClaimed) m_services.markFreeGiftClaimed(m_services.utcNow ? m_services.utcNow() : base::DateTime::UtcNow());
    if (m_services.preAuthLinkUsed) m_services.preAuthLinkUsed("Store");
    if (m_services.authenticateThenGoToWebStorePage) m_services.authenticateThenGoToWebStorePage(page, WebStoreAuthenticateContext::InSession);
    // Asks for the data again, since the copy read at the top predates the claim.
    ApplyWebStoreData(m_services.webStoreData ? m_services.webStoreData() : std::nullopt);
}

}  // namespace pitlune::store
