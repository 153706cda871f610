#pragma once
// The platform store of a program that has a purchase service: the store facade over it, the
// purchase journal, the grant of completed purchases through the game's request handler and the
// in-app products manager. The boot's platform step makes the facade (once for the program:
// restarts keep it), its store step starts the manager, and the content step registers the
// content's products with the facade. A facade the program made itself before the boot is used
// as it is. Beside the facade it keeps the local wallet (`QuarnCurrency`) over the player's
// preferences, which follows the facade's completed purchases and the preferences' replacement.

#include "base/Event.h"
#include "features/store/platform/IAPManager.h"
#include "features/store/platform/IPurchaseService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace pitlune::store {
class PurchaseGrant;
class PurchaseJournal;
class QuarnStore;
class QuarnCurrency;
class BackendGrantTransport;
}  // namespace pitlune::store

namespace pitlune::rows {

struct PlatformPurchases {
    std::shared_ptr<store::IPurchaseService> service;
    std::filesystem::path journalFile;
    // Delivers what the service has to say; run once a frame from the game's frame.
    std::function<void()> eachFrame;
    std::vector<std::shared_ptr<store::IAP>> configuredProducts;
};

class PlatformStore {
public:
    explicit PlatformStore(PlatformPurchases purchases);
    ~PlatformStore();
    PlatformStore(const PlatformStore&) = delete;
    PlatformStore& operator=(const PlatformStore&) = delete;

    // Hands the boot its store calls (call after the boot's services were reset: in the
    // program's row registration) and the content step its product registration.
    void Install();
    // A full sync was applied: the journal's ungranted purchases go again once the catalogue
    // that routes them is in (the game's store sync receiver calls it).
    void FullSyncApplied() { m_resent = false; }
    // The program's platform store while one is installed, else null.
    static PlatformStore* Installed() { return s_installed; }

    store::IAPManager& Manager() { return *m_manager; }
    store::QuarnStore* Facade() const { return m_store.get(); }
    store::QuarnCurrency* Wallet() const { return m_wallet.get(); }

private:
    store::QuarnStore* EnsureStore();
    void EnsureWallet(store::QuarnStore* facade);
    void ResendOnceTheStoreIsReady();

    PlatformPurchases m_purchases;
    std::unique_ptr<store::PurchaseJournal> m_journal;
    std::unique_ptr<store::BackendGrantTransport> m_transport;
    std::unique_ptr<store::PurchaseGrant> m_grant;
    std::unique_ptr<store::QuarnStore> m_store;
    std::unique_ptr<store::IAPManager> m_manager;
    // The wallet over the facade it follows (destroyed before the facade).
    std::unique_ptr<store::QuarnCurrency> m_wallet;
    const store::QuarnStore* m_walletFacade = nullptr;
    base::ScopedEventHandle m_prefsReplaced;
    const void* m_pumpedGame = nullptr;  // the game object whose frame delivers the service's results
    bool m_resent = false;               // the journal was sent again since the last full sync
    static inline PlatformStore* s_installed = nullptr;
};

}  // namespace pitlune::rows
