#include "features/store/module/PlatformStoreRow.h"

#include "app/compose/BootSetup.h"
#include "backend/persistence/GameContent.h"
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
#include "features/store/store/StoreManager.h"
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
              std::function<void()> onApplied,
              std::function<void(int32_t status, const std::string& message)> onFailed) override {
        if (path != kPitPassRedeemPath) {
            return store::BackendGrantTransport::Send(path, payload, idempotencyKey, std::move(onApplied), std::move(onFailed));
        }
        QZ::PitPass::PitPassManager* pass = PlatformStorePitPass();
        if (pass == nullptr) return false;
        Payload body = payload;
        if (!idempotencyKey.empty()) body["idempotencyKey"] = idempotencyKey;
        pass->RedeemPitPassPurchase(std::move(body), std::move(onApplied), std::move(onFailed));
        return true;
    }
};

// A real-money store entry is granted by its entry id, the pit pass's product (the current
// pass's, or a pit pass entry's while no pass is synced yet) by the pass's redeem; a product
// nothing sells stays journalled.
std::optional<store::GrantRoute> GrantRouteOf(const std::string& productId) {
    const QZ::PitPass::PitPassManager* pass = PlatformStorePitPass();
    if (pass != nullptr && !productId.empty() && pass->IsPitPassProductId(productId)) {
        return store::GrantRoute{kPitPassRedeemPath, Payload::object(), {}};
    }
    auto* manager = dynamic_cast<store::StoreManager*>(Game::StoreManager());
    std::shared_ptr<store::StoreItem> item = manager != nullptr ? manager->GetItemByIAPId(productId) : nullptr;
    if (!item) return std::nullopt;
    if (item->TypeValue() == store::StoreItemType::PitPass) {
        if (pass == nullptr) return std::nullopt;
        return store::GrantRoute{kPitPassRedeemPath, Payload::object(), {}};
    }
    return store::GrantRoute{"api/game/purchasestoreentry", Payload{{"storeEntryId", item->Id}}, {}};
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
    ContentManager::SetStore(nullptr);
    m_prefsReplaced = {};
    m_wallet.reset();
    m_manager.reset();
    m_store.reset();
}

void PlatformStore::Install() {
    BootServices& boot = BootSetup::Get().services;
    boot.ensureStore = [this] { EnsureStore(); };
    boot.iapManager = [this]() -> IIAPManager* { return m_manager.get(); };
    ContentManager::SetStore(std::make_shared<FacadeProducts>());
}

store::QuarnStore* PlatformStore::EnsureStore() {
    if (Game* game = Game::Instance(); game != nullptr && m_pumpedGame != &game->GetGameObject()) {
        m_pumpedGame = &game->GetGameObject();
        if (m_purchases.eachFrame) FeatureRowsFrame::On(game->GetGameObject()).AddPerFrame(m_purchases.eachFrame);
        // Each game (a boot, a restart) sends the journal's ungranted purchases again once the
        // catalogue that routes them is in, and confirms the granted ones.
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
