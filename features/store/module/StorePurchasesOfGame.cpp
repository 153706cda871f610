/*
 * Builds the bundle of callbacks through which the store's purchase flow reaches the session,
 * save, feature flags, popups, clock and backend. The callbacks hold no game pointer: each one
 * that needs the game looks it up when it runs, so the bundle can be made before a game or session
 * exists, and a missing one yields a neutral answer or no action. A purchase takes one of two
 * routes, the platform store for real-money entries or the backend for the rest, and both end
 * through the caller's success and failure callbacks.
 */
#include "features/store/module/StorePurchasesOfGame.h"

#include "app/compose/BootSetup.h"
#include "app/game/GameNoticePopups.h"
#include "backend/api/BackendAPI.h"
#include "features/store/module/StoreModule.h"
#include "app/compose/RowSupport.h"
#include "features/season/ISeasonServices.h"
#include "features/season/module/PreSeasonConfirmRow.h"
#include "app/compose/RowsFrame.h"
#include "features/store/platform/IAPManager.h"
#include "features/store/platform/PlatformPurchaseWait.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/store/StoreManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/QuarnText.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

// A store entry bought with real money: the platform store's purchase of its product, which the
// facade grants through the purchase journal and the backend before it reports it complete.
void StartRealMoneyPurchase(const std::string& productId, std::function<void()> onSuccess, std::function<void()> onFailure) {
    store::QuarnStore* facade = store::QuarnStore::Get();
    const BootServices& boot = BootSetup::Get().services;
    auto* manager = dynamic_cast<store::IAPManager*>(boot.iapManager ? boot.iapManager() : nullptr);
    // A missing provider, a null manager and a manager of another type all end here, since a
    // dynamic_cast of null is null. The failure callback then runs before this function returns,
    // so callers must be ready for it inside their own call.
    if (facade == nullptr || manager == nullptr) {
        QZLogUtil::LogError("StoreManager", "No platform store in this game: the purchase of " + productId + " fails.");
        if (onFailure) onFailure();
        return;
    }
    // The product id is captured by copy because the caller's reference may not outlast the wait;
    // the manager is captured as a bare pointer and must outlive it. The returned bool tells the
    // wait whether the purchase was started.
    store::PlatformPurchaseWait::Start(*facade, productId, [manager, productId] {
        if (manager->StartIAPPurchase(productId)) return true;
        QZLogUtil::LogError("StoreManager", "Purchase aborted for store item with IAPId: " + productId + ". Probably not a valid IAP.");
        return false;
    }, std::move(onSuccess), std::move(onFailure));
}

}  // namespace

void ShowPurchaseNotSent() {
    Game* game = Game::Instance();
    if (game == nullptr || game->Notices() == nullptr) return;
    game->Notices()->ShowPurchaseErrorPopup(QuarnText::Localise(std::string_view("STORE_PURCHASE_NOT_SENT")));
}

store::StorePurchaseServices StorePurchasesOfGame() {
    store::StorePurchaseServices s;
    // An empty result means the balance is unknown, which callers must keep apart from a balance
    // of 0.
    s.balance = [](store::QZCurrencyType currency) -> std::optional<int64_t> {
        const SessionState* session = Game::BackendSessionState();
        if (session == nullptr) return std::nullopt;
        switch (currency) {
            case store::QZCurrencyType::SoftCurrency: return session->SoftCurrency;
            case store::QZCurrencyType::HardCurrency: return session->PremiumCurrency;
            case store::QZCurrencyType::LegacyPoints: return session->LegacyPoints;
            case store::QZCurrencyType::CCPoints: return std::nullopt;
        }
        return std::nullopt;
    };
    s.gameItemName = Settings().storeItemName;
    // Captures its own copy of the balance callback, because a reference to the local bundle would
    // dangle once this function returns.
    s.openMiniStore = [balance = s.balance](const store::MiniStoreTriggerInfo& trigger) {
        store::UIMiniStorePopupBaseData data;
        data.triggerInfo = trigger;
        const std::optional<int64_t> held = balance ? balance(trigger.currency) : std::nullopt;
        // With a price of 500 and 320 held, 180 is missing. With 500 or more held, or an unknown
        // balance, the amount keeps its initial value.
        if (held && trigger.currencyAmount > *held) data.missingAmount = trigger.currencyAmount - *held;
        // Only hard currency opens the cash popup; every other currency, legacy points included,
        // falls to the coin popup.
        QuarnScreenManager::OpenPopup(trigger.currency == store::QZCurrencyType::HardCurrency ? PopupNames::MiniStorePopupBucks
                                                                                              : PopupNames::MiniStorePopupCoins,
                                      std::make_shared<MiniStoreOpening>(std::move(data)));
    };
    s.scoreHubOpen = [] {
        Game* game = Game::Instance();
        return game != nullptr && game->CurrentSeasonStage() == SeasonStage::ScoreHubOpen;
    };
    s.highestAnnouncedSeasonYear = [] {
        Game* game = Game::Instance();
        return game != nullptr ? game->HighestAnnouncedSeasonYear() : 0;
    };
    s.coinsConfirmShownYear = [] { return CurrentSave() != nullptr ? CurrentSave()->m_preSeasonConfirmCoinsPopupShown : 0; };
    s.cardsConfirmShownYear = [] { return CurrentSave() != nullptr ? CurrentSave()->m_preSeasonConfirmCardsPopupShown : 0; };
    s.showSeasonConfirm = OpenPreSeasonConfirm;
    // Real money and in-game currency have separate flags, and without a flags manager both count
    // as disabled.
    s.purchasingEnabled = [](bool realMoney) {
        IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        return flags != nullptr && flags->IsFeatureEnabled(realMoney ? FeatureFlagKey::RealMoneyPurchasingEnabled
                                                                     : FeatureFlagKey::InGameCurrencyPurchasingEnabled);
    };
    s.showPurchasingUnavailable = [] {
        if (Game* game = Game::Instance(); game != nullptr && game->Notices() != nullptr) game->Notices()->ShowPurchasingUnavailablePopup(nullptr);
    };
    s.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    // False means that no game was there to time the action: it is dropped and will not run, so
    // the caller must not wait for it.
    s.after = [](double seconds, std::function<void()> action) {
        Game* game = Game::Instance();
        if (game == nullptr) return false;
        FeatureRowsFrame::On(game->GetGameObject()).GameClock()->After(seconds, std::move(action));
        return true;
    };
    s.showPurchaseNotSent = ShowPurchaseNotSent;
    s.purchase = [](const std::shared_ptr<store::StoreItem>& item, bool viaMiniStore, std::function<void()> onSuccess,
                    std::function<void()> onFailure) {
        // The entry must not be null. The mini store mark goes only to the backend route; the
        // platform purchase does not receive it.
        if (item->IsIAP()) {
            StartRealMoneyPurchase(item->IAPId, std::move(onSuccess), std::move(onFailure));
            return;
        }
        // Refused by the game's request handler (logged out, a restart under way): the failure
        // has ended the purchase; the player hears why nothing happened.
        if (!BackendAPI::PurchaseStoreItem<StoreItemDTO>(item, viaMiniStore, std::move(onSuccess), std::move(onFailure))) {
            ShowPurchaseNotSent();
        }
    };
    s.playPurchaseSound = [] {
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(SoundClipNames::Generic_Purchase));
    };
    s.logError = [](const std::string& line) { QZLogUtil::LogError("StoreManager", line); };
    return s;
}

double StoreReadyWithinOfBoot() {
    // A step limit of 20 seconds gives 10, or the store's default where that is shorter.
    return std::min(store::StoreManager::kDefaultReadyWithinSeconds, BootSetup::Get().settings.stepTimeoutSeconds * 0.5);
}

}  // namespace pitlune::rows
