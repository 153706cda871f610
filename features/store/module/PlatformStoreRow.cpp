#include "features/store/module/PlatformStoreRow.h"

#include "app/compose/BootSetup.h"
#include "app/QZEventCode.h"
#include "backend/api/BackendAPI.h"
#include "backend/persistence/GameContent.h"
#include "backend/request/EndPoints.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "app/compose/RowSupport.h"
#include "app/compose/RowsFrame.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/store/platform/BackendGrantTransport.h"
#include "features/store/platform/KilnIAPStrategy.h"
#include "features/store/platform/PurchaseGrant.h"
#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/QuarnCurrency.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/spin/SpinnerState.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"
#include "foundation/logging/QZLogUtil.h"

#include <charconv>
#include <cstdio>

namespace pitlune::rows {
namespace {

constexpr std::string_view kPlatformStoreRowSection = "FeatureRows";

// The content step's product registration on the facade of the moment.
class FacadeProducts final : public IStoreProducts {
public:
    void RemoveAllProducts() override {
        if (store::QuarnStore* facade = store::QuarnStore::Get()) facade->RemoveAllProducts();
    }
    bool AddProduct(const StoreProduct& product) override {
        store::QuarnStore* facade = store::QuarnStore::Get();
        if (facade == nullptr) return false;
        auto added = std::make_shared<store::IAP>();
        added->m_sProductIdentifier = product.productId;
        added->m_nQuantity = product.quantity;
        added->m_sGameItem = product.gameItem;
        added->m_bIsConsumable = product.consumable;
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", static_cast<double>(product.referencePrice));
        added->m_sReferencePrice = price;
        return facade->AddProduct(added);
    }
};

constexpr const char* kPitPassRedeemPath = "api/game/pitpass/redeempurchase";

QZ::PitPass::PitPassManager* PlatformStorePitPass() { return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager()); }

// The grants go to the backend; the pit pass's redeem goes through the game of the moment's
// pass manager, which applies the reply's player data and sets the premium flag. Its body is
// the grant's (entry, transaction, receipt, signature) with the attempt's idempotency key.
class GameGrantTransport final : public store::BackendGrantTransport {
public:
    bool Send(const std::string& path, const Payload& payload, const std::string& idempotencyKey,
              Applied onApplied, std::function<void(int32_t status, const std::string& message)> onFailed) override {
        if (path != kPitPassRedeemPath) {
            return store::BackendGrantTransport::Send(path, payload, idempotencyKey, std::move(onApplied), std::move(onFailed));
        }
        QZ::PitPass::PitPassManager* pass = PlatformStorePitPass();
        if (pass == nullptr) return false;
        Payload body = payload;
        if (!idempotencyKey.empty()) body["idempotencyKey"] = idempotencyKey;
        pass->RedeemPitPassPurchase(std::move(body), [onApplied] {
            if (onApplied) onApplied(nullptr);  // the pass manager has applied its reply
        }, std::move(onFailed));
        return true;
    }
};

store::SpinnerState* PlatformStoreSpinner() { return dynamic_cast<store::SpinnerState*>(Game::SpinnerState()); }
store::OffersManager* PlatformStoreOffers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// The offer as the backend's claim handling reads it: the entry's fields, the compensation flag
// and the analytics category.
std::shared_ptr<pitlune::Offer> ClaimedOfferOf(const store::Offer& live) {
    auto offer = std::make_shared<pitlune::Offer>();
    static_cast<pitlune::StoreItem&>(*offer) = static_cast<const pitlune::StoreItem&>(live);
    offer->IsPlayerCompensation = live.IsPlayerCompensation;
    offer->OfferAnalyticsCategory = live.OfferAnalyticsCategory;
    return offer;
}

// Where a product's grant goes, in this order: a spin-game product buys a gold ticket (the
// reply's spin-game values applied); the pit pass's product (the current pass's, or a pit pass
// entry's while no pass is synced yet) is redeemed by the pass; the product of a valid offer is
// claimed by the offer id (its rewards applied, its claim counted); a real-money store entry is
// bought by its entry id (a bought crate opened, its purchase counted). The shared reply handling
// has applied the profile, cards, crates, power-ups, offer receipts and a bought entry's record
// first. A product nothing sells stays journalled.
std::optional<store::GrantRoute> GrantRouteOf(const std::string& productId) {
    if (store::SpinnerState* spinner = PlatformStoreSpinner(); spinner != nullptr && spinner->IsSpinnerIAPCode(productId)) {
        return store::GrantRoute{EndPoints::k_SpinnerGoldTicketPurchasedURL.Url(), Payload::object(), [](const ProfileResponse* reply) {
            const auto* ticket = dynamic_cast<const PurchaseGoldSpinTicketResponse*>(reply);
            store::SpinnerState* live = PlatformStoreSpinner();
            if (ticket != nullptr && live != nullptr) live->ParseSpinnerValuesFromResponse(ticket->spinnerInfo);
        }};
    }
    const QZ::PitPass::PitPassManager* pass = PlatformStorePitPass();
    if (pass != nullptr && !productId.empty() && pass->IsPitPassProductId(productId)) {
        return store::GrantRoute{kPitPassRedeemPath, Payload::object(), {}};
    }
    if (store::OffersManager* offers = PlatformStoreOffers()) {
        if (std::shared_ptr<store::OfferReceipt> receipt = offers->GetValidOfferReceiptByIAPId(productId); receipt && receipt->Offer) {
            std::shared_ptr<store::Offer> live = receipt->Offer;
            return store::GrantRoute{EndPoints::k_claimOfferEndPoint.Url(), Payload{{"offerId", live->Id}}, [live](const ProfileResponse* reply) {
                BackendAPI::ApplyGrantedOffer(ClaimedOfferOf(*live), dynamic_cast<const ClaimOfferResponse*>(reply));
                live->NumberPurchased += 1;
                if (store::OffersManager* current = PlatformStoreOffers()) current->RebuildOfferData();
            }};
        }
    }
    auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
    std::shared_ptr<store::StoreItem> item = manager != nullptr ? manager->GetItemByIAPId(productId) : nullptr;
    if (!item) return std::nullopt;
    if (item->TypeValue() == store::StoreItemType::PitPass) {
        if (pass == nullptr) return std::nullopt;
        return store::GrantRoute{kPitPassRedeemPath, Payload::object(), {}};
    }
    const int64_t boughtBefore = item->NumberPurchased;
    return store::GrantRoute{EndPoints::k_purchaseEndPoint.Url(), Payload{{"storeEntryId", item->Id}}, [item, boughtBefore](const ProfileResponse* reply) {
        const auto* bought = dynamic_cast<const PurchaseStoreItemResponse<StoreItemDTO>*>(reply);
        if (bought != nullptr) {
            BackendAPI::ApplyGrantedStoreEntry(*item, *bought, bought->crateRewards, bought->hardCurrencyIncreasedChance);
        }
        // The purchase is counted once: by the reply's entry record when it carried one, else here
        // (a limited pack then stops being buyable at its limit).
        if (item->NumberPurchased == boughtBefore) {
            item->NumberPurchased += 1;
            EventRouter::Global().RouteEvent(QZEventCode::StoreItemsChanged);
        }
    }};
}

}  // namespace

PlatformStore::PlatformStore(PlatformPurchases purchases) : m_purchases(std::move(purchases)) {
    store::IAPManagerServices services;
    services.ensureStore = [this] { return EnsureStore(); };
    services.destroyStore = [this] {
        m_prefsReplaced = {};
        m_wallet.reset();
        m_walletFacade = nullptr;
        m_store.reset();
    };
    services.serverTime = ServerTime;
    m_manager = std::make_unique<store::IAPManager>(std::move(services), m_purchases.configuredProducts);
}

PlatformStore::~PlatformStore() {
    if (s_installed == this) s_installed = nullptr;
    ContentManager::SetStore(nullptr);
    m_prefsReplaced = {};
    m_wallet.reset();
    m_manager.reset();
    m_store.reset();
}

void PlatformStore::Install() {
    s_installed = this;
    BootServices& boot = BootSetup::Get().services;
    boot.ensureStore = [this] { EnsureStore(); };
    boot.iapManager = [this]() -> IIAPManager* { return m_manager.get(); };
    ContentManager::SetStore(std::make_shared<FacadeProducts>());
}

store::QuarnStore* PlatformStore::EnsureStore() {
    if (Game* game = Game::Instance(); game != nullptr && m_pumpedGame != &game->GetGameObject()) {
        m_pumpedGame = &game->GetGameObject();
        if (m_purchases.eachFrame) FeatureRowsFrame::On(game->GetGameObject()).AddPerFrame(m_purchases.eachFrame);
        // After login (each game: a boot, a restart) and after each full sync, the journal's
        // ungranted purchases go again once the catalogue that routes them is in, and the
        // granted ones are confirmed.
        m_resent = false;
        FeatureRowsFrame::On(game->GetGameObject()).AddPerFrame([this] { ResendOnceTheStoreIsReady(); });
    }
    if (store::QuarnStore* existing = store::QuarnStore::Get()) {
        EnsureWallet(existing);
        return existing;
    }
    if (!m_purchases.service) {
        QZLogUtil::LogError(kPlatformStoreRowSection, "No purchase service: the platform store is not made.");
        return nullptr;
    }
    if (!m_journal) {
        m_journal = std::make_unique<store::PurchaseJournal>(m_purchases.journalFile);
        m_journal->Load();
        m_transport = std::make_unique<GameGrantTransport>();
        m_grant = std::make_unique<store::PurchaseGrant>(*m_journal, *m_transport, GrantRouteOf,
                                                         [] { return base::Guid::NewGuid().ToString(); });
    }
    m_store = std::make_unique<store::QuarnStore>(std::make_unique<store::KilnIAPStrategy>(m_purchases.service), m_grant.get());
    EnsureWallet(m_store.get());
    return m_store.get();
}

void PlatformStore::ResendOnceTheStoreIsReady() {
    if (m_resent || !m_grant || !m_journal) return;
    // An empty catalogue (one still failing) routes nothing: wait for the one that does.
    auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
    if (manager == nullptr || !manager->IsReady() || manager->AllItemsCount() == 0 || store::QuarnStore::Get() == nullptr) return;
    m_resent = true;
    if (m_journal->Entries().empty()) return;
    QZLogUtil::Log(kPlatformStoreRowSection, "Sending the purchase journal's " + std::to_string(m_journal->Entries().size()) + " purchases again.");
    m_grant->ResendJournalled();
}

void PlatformStore::EnsureWallet(store::QuarnStore* facade) {
    if (m_wallet && m_walletFacade == facade) return;
    m_prefsReplaced = {};
    m_wallet.reset();
    store::CurrencyWalletServices services;
    services.loadInt = [](const std::string& key) -> std::optional<int32_t> {
        if (!QuarnPlayerPrefs::HasKey(key)) return std::nullopt;
        return QuarnPlayerPrefs::GetInt(key);
    };
    services.saveInt = [](const std::string& key, int32_t value) { QuarnPlayerPrefs::SetInt(key, value); };
    m_wallet = std::make_unique<store::QuarnCurrency>(facade, std::move(services));
    m_walletFacade = facade;
    if (QuarnPlayerPrefs* prefs = QuarnPlayerPrefs::Exists() ? QuarnPlayerPrefs::Get() : nullptr) {
        m_prefsReplaced = prefs->PrefsUpdatedEvent.Subscribe([wallet = m_wallet.get()] { wallet->CurrencyLoadBalances(); });
    }
}

}  // namespace pitlune::rows
