/*
 * Builds the set of callbacks through which a store purchase reaches the running game, from
 * balances and flags to popups, delays and the backend request. No callback captures anything:
 * each looks up the game, session or save when it is called, so the set does not hold on to
 * objects that a restart replaces.
 */
#include "features/game_rows/StorePurchasesOfGame.h"

#include "app/game/GameNoticePopups.h"
#include "backend/api/BackendAPI.h"
#include "features/game_rows/RowSupport.h"
#include "features/game_rows/RowsFrame.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnAudioEventCode.h"

namespace pitlune::rows {

store::StorePurchaseServices StorePurchasesOfGame() {
    store::StorePurchaseServices s;
    // An empty result means that the balance is unknown, which differs from a balance of zero. It
    // is given without a session and for CCPoints, which has no balance read here.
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
    s.openMiniStore = [](const store::MiniStoreTriggerInfo& trigger) {
        // Every currency other than HardCurrency opens the coins popup.
        QuarnScreenManager::OpenPopup(trigger.currency == store::QZCurrencyType::HardCurrency ? PopupNames::MiniStorePopupBucks
                                                                                              : PopupNames::MiniStorePopupCoins);
    };
    s.scoreHubOpen = [] {
        Game* game = Game::Instance();
        return game != nullptr && game->CurrentSeasonStage() == SeasonStage::ScoreHubOpen;
    };
    s.highestAnnouncedSeasonYear = [] {
        Game* game = Game::Instance();
        return game != nullptr ? game->HighestAnnouncedSeasonYear() : 0;
    };
    // Both years fall back to 0 when there is no save.
    s.coinsConfirmShownYear = [] { return CurrentSave() != nullptr ? CurrentSave()->m_preSeasonConfirmCoinsPopupShown : 0; };
    s.cardsConfirmShownYear = [] { return CurrentSave() != nullptr ? CurrentSave()->m_preSeasonConfirmCardsPopupShown : 0; };
    // No pre-season confirmation popup in this build: the purchase goes on as confirmed.
    s.purchasingEnabled = [](bool realMoney) {
        IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        // Real-money and in-game purchases have separate flags, and without a flags manager both
        // count as disabled.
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
    s.after = [](double seconds, std::function<void()> action) {
        Game* game = Game::Instance();
        // Without a game the action is dropped and never runs, so a caller cannot rely on it for
        // cleanup.
        if (game == nullptr) return;
        // The delay runs on game time, not real time. The handle returned by After is not kept, so
        // the wait cannot be cancelled from here.
        FeatureRowsFrame::On(game->GetGameObject()).GameClock()->After(seconds, std::move(action));
    };
    s.purchase = [](const std::shared_ptr<store::StoreItem>& item, bool viaMiniStore, std::function<void()> onSuccess,
                    std::function<void()> onFailure) {
        BackendAPI::PurchaseStoreItem<StoreItemDTO>(item, viaMiniStore, std::move(onSuccess), std::move(onFailure));
    };
    s.playPurchaseSound = [] {
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(SoundClipNames::Generic_Purchase));
    };
    s.logError = [](const std::string& line) { QZLogUtil::LogError("StoreManager", line); };
    return s;
}

}  // namespace pitlune::rows
