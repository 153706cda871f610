#pragma once
// The store's purchase rig: the platform store facade over the scripted purchase service (an
// adapter gives it the purchase-service interface), the purchase journal in a temporary folder
// and the grant through the real backend client against the fixture backend, on the headless
// host's virtual clock. A rig can be rebuilt on the same files (a restart of the client).

#include "backend/api/testing/ApiRig.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "features/store/platform/BackendGrantTransport.h"
#include "features/store/platform/IPurchaseService.h"
#include "features/store/platform/KilnIAPStrategy.h"
#include "features/store/platform/PurchaseGrant.h"
#include "features/store/platform/PurchaseJournal.h"
#include "features/store/platform/QuarnStore.h"
#include "features/store/platform/testing/ScriptedServiceAdapter.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::testing {

// The grant transport with hooks around the real one (where a crash test ends the process).
class HookedGrantTransport : public store::IGrantTransport {
public:
    explicit HookedGrantTransport(IRequestHandler* handler) : m_inner(handler) {}
    bool Send(const std::string& path, const Payload& payload, const std::string& key, Applied onApplied,
              std::function<void(int32_t, const std::string&)> onFailed) override {
        ++sends;
        keys.push_back(key);
        if (beforeSend) beforeSend();
        return m_inner.Send(
            path, payload, key,
            [this, onApplied](const ProfileResponse* reply) {
                if (beforeApplied) beforeApplied();
                onApplied(reply);
            },
            std::move(onFailed));
    }
    std::function<void()> beforeSend;
    std::function<void()> beforeApplied;
    int sends = 0;
    std::vector<std::string> keys;

private:
    store::BackendGrantTransport m_inner;
};

inline const std::string kGemsProduct = "com.pitlune.gems500";
inline const std::string kGemsEntry = "entry-gems-500";
inline constexpr int64_t kGemsAmount = 500;

// The store entry the fixture sells for real money.
inline nlohmann::ordered_json GemsEntries() {
    return nlohmann::ordered_json::array(
        {{{"id", kGemsEntry}, {"iapID", kGemsProduct}, {"itemType", 1}, {"amount", kGemsAmount}, {"maxAmount", 100}}});
}

// One start of the client's platform store on the files of `folder`.
struct StoreStart {
    StoreStart(const std::filesystem::path& folder, IRequestHandler* handler)
        : service(folder / "platform-orders.json"), journal(folder / "purchase-journal.json"), transport(handler) {
        service.SetListings({{kGemsProduct, "500 Gems", "£4.99", "GBP", 4.99, true},
                             {"com.pitlune.unsold", "Unsold", "£1.99", "GBP", 1.99, true}});
        journal.Load();
        grant = std::make_unique<store::PurchaseGrant>(
            journal, transport,
            [this](const std::string& productId) -> std::optional<store::GrantRoute> {
                if (productId != kGemsProduct || !contentKnown) return std::nullopt;
                return store::GrantRoute{"api/game/purchasestoreentry", Payload{{"storeEntryId", kGemsEntry}}, {}};
            },
            [] { return base::Guid::NewGuid().ToString(); });
        auto adapterPtr = std::make_shared<ScriptedServiceAdapter>(service);
        adapter = adapterPtr.get();
        store = std::make_unique<store::QuarnStore>(std::make_unique<store::KilnIAPStrategy>(adapterPtr), grant.get());
        handles.push_back(store->PurchaseComplete.Subscribe([this](const std::string&, bool) { ++completes; }));
        handles.push_back(store->PurchaseHasFailed.Subscribe([this](const std::string&) { ++failures; }));
        handles.push_back(store->PurchaseIsCancelled.Subscribe([this] { ++cancels; }));
        handles.push_back(store->PurchaseDeferred.Subscribe([this](const std::string&) { ++deferrals; }));
        handles.push_back(store->StoreSetup.Subscribe([this] { ++setups; }));
        handles.push_back(store->StoreSetupFailed.Subscribe([this] { ++setupFailures; }));
        handles.push_back(store->PurchaseReceiptReceived.Subscribe([this](const store::Receipt& receipt) {
            receipts.push_back(receipt);
        }));
        store->AddProduct(kGemsProduct, 1, true);
        store->AddProduct("com.pitlune.unsold", 1, true);
    }

    ScriptedPurchaseService service;
    store::PurchaseJournal journal;
    HookedGrantTransport transport;
    std::unique_ptr<store::PurchaseGrant> grant;
    ScriptedServiceAdapter* adapter = nullptr;
    std::unique_ptr<store::QuarnStore> store;
    bool contentKnown = true;
    int completes = 0, failures = 0, cancels = 0, deferrals = 0, setups = 0, setupFailures = 0;
    std::vector<store::Receipt> receipts;
    std::vector<base::ScopedEventHandle> handles;
};

// Runs frames, delivering the scripted service's results on each, until the condition holds.
inline bool RunStore(RestRig& rest, ScriptedPurchaseService& service, const std::function<bool()>& condition,
                     double virtualSeconds = 60.0) {
    return rest.RunUntil([&] {
        service.Pump();
        return condition();
    }, virtualSeconds);
}

}  // namespace pitlune::testing
