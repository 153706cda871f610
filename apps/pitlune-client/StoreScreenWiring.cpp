#include "apps/pitlune-client/StoreScreenWiring.h"

#include "apps/pitlune-client/HomeOfferPopups.h"

#include "app/game/Game.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenFollow.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/UIFeedback.h"

#include <optional>

namespace pitlune::client {
namespace {

store::StoreManager* Store() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }
store::OffersManager* Offers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

void OpenTapPopup(PopupNames popup, const std::any& request) {
    QuarnScreenManager::OpenPopup(popup, std::make_shared<StoreTapPopupData>(request));
}

store::StoreTapServices PurchasesOfGame() {
    store::StoreTapServices s;
    s.openPopup = OpenTapPopup;
    s.showCardPopup = [](const std::shared_ptr<store::StoreItem>& item) { OpenTapPopup(PopupNames::CardStatsPopup, item); };
    s.openCrateInfo = [](const std::shared_ptr<store::StoreItem>& item) { OpenTapPopup(PopupNames::CrateInfoPopup, item); };
    s.confirmSeasonPurchase = [](const store::StoreItem& item, std::function<void()> onConfirm) {
        if (store::StoreManager* manager = Store()) manager->ConfirmSeasonPurchase(item, std::move(onConfirm), {});
    };
    s.checkForBonus = [](const store::StoreItem& item) -> std::shared_ptr<store::OfferReceipt> {
        store::OffersManager* offers = Offers();
        return offers != nullptr ? offers->CheckForBonus(&item) : nullptr;
    };
    // An offer is claimed through the backend's offer claim (the store entry route knows no offer
    // ids), as the home popups' offers are.
    s.purchaseOffer = [](const std::shared_ptr<store::OfferReceipt>& receipt, std::function<void()> onSuccess) {
        PurchaseOfferOfGame(receipt, std::move(onSuccess));
    };
    s.offerStorePurchaseComplete = [](const store::OfferReceipt& receipt, const std::string& source) {
        store::OffersManager* offers = Offers();
        if (offers != nullptr && offers->AnalyticsHooks().offerPurchaseCompleted)
            offers->AnalyticsHooks().offerPurchaseCompleted(receipt, store::OfferPlacementInfo{source, 1, 1, 1}, nullptr);
    };
    s.purchaseItem = [](const std::shared_ptr<store::StoreItem>& item, std::function<void()> onSuccess) {
        if (store::StoreManager* manager = Store()) manager->PurchaseItem(item, std::move(onSuccess), {});
    };
    s.playPurchaseSound = [] { UIFeedback::PlaySound(SoundClipNames::Currency_Hard_Purchased); };
    // The offers section's widgets buy as the home popups' offer widgets do.
    s.offerItem = HomeOfferItemServices();
    return s;
}

}  // namespace

void GameStorePage::OnStoreShown() {
    store::StoreManager* manager = Store();
    if (manager == nullptr || !manager->IsReady()) return;
    if (!m_page) m_page = std::make_unique<store::UIStoreScreen>(store::StorePurchaseHandlers(PurchasesOfGame()));
    auto content = std::make_shared<store::StoreScreenContent>();
    content->cards = manager->Cards();
    content->crates = manager->Crates();
    content->boosts = manager->Boosts();
    content->softCurrency = manager->SoftCurrency();
    content->premiumCurrency = manager->PremiumCurrency();
    content->powerUps = manager->PowerUps();
    if (store::OffersManager* offers = Offers()) {
        content->offers = offers->GetCurrentOffers(store::OffersManager::OfferFilter::StoreOffers);
        for (const store::OfferReceiptGroup& group : offers->GetOfferReceiptCollections()) content->groups.push_back(group.OfferReceipts);
    }
    m_page->BuildAllSections(std::move(content));
    m_shown = true;
    // The cards shown are seen: the bottom bar's new-cards notice goes (the save keeps them).
    if (manager->HasNewCardsInStore()) manager->UpdateViewedCards();
}

GameStorePage& StorePageOfGame() {
    static GameStorePage page;
    return page;
}

void UseGameStorePage() {
    static std::optional<RouterSubscription> subscription;
    if (subscription) return;
    subscription.emplace(FollowScreenOpenings(
        ScreenNames::StoreScreen, [] { StorePageOfGame().OnStoreShown(); }, [] { StorePageOfGame().OnStoreLeft(); }));
}

}  // namespace pitlune::client
