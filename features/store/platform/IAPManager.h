#pragma once
// The game's side of real-money purchases: starts the platform store facade during the boot,
// registers the designers' products, follows the facade's purchase events in a small state
// machine and answers the price, reward and timed-offer questions of the store, the offers, the
// pit pass and the analytics. A product's timed offer is judged on the server's clock, so a
// device clock set forward or back neither opens nor closes it.

#include "base/DateTime.h"
#include "base/Event.h"
#include "features/store/IStoreServices.h"
#include "features/store/platform/StoreProduct.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

class PurchaseGrant;
class QuarnStore;

// A sellable product with an optional timed offer.
struct IAP : Product {
    bool m_bIsOfferActive = false;
    int32_t m_nOfferQuantity = -1;
    int32_t m_nOfferPercentage = -1;
    base::DateTime m_offerPeriodStartDate = base::DateTime::MinValue;
    base::DateTime m_offerPeriodEndDate = base::DateTime::MaxValue;  // the maximum: no end

    // Strictly inside the period, at `now`.
    bool IsOfferActiveAt(base::DateTime now) const {
        return m_bIsOfferActive && now > m_offerPeriodStartDate && now < m_offerPeriodEndDate;
    }
};

struct IAPManagerServices {
    // The facade, made when none exists yet; none: the platform has no store.
    std::function<QuarnStore*()> ensureStore;
    // Destroys the facade (StopStore).
    std::function<void()> destroyStore;
    std::function<base::DateTime()> serverTime;
    // A one-button system dialog of localised keys (title, message, button).
    std::function<void(const std::string&, const std::string&, const std::string&)> showDialog;
    // The grant step the purchases go through (for IsProductGrantPending); may be null.
    const PurchaseGrant* grant = nullptr;
    bool android = true;  // a deferred purchase moves the state only on Android
};

class IAPManager final : public IIAPManager {
public:
    enum class EState : int32_t {
        k_eNone = 0,
        k_eWaitForProductList = 1,
        k_eProductListReceived = 2,
        k_ePurchaseStarted = 3,
        k_ePurchaseComplete = 4,
        k_ePurchaseFailed = 5,
        k_ePurchaseCancelled = 6,
        k_ePurchaseDeferred = 7,
    };
    enum class IAPFormatMode : int32_t { UseProductFormattedPrice = 0, UseProductPriceAndCurrencyCode = 1 };

    IAPManager(IAPManagerServices services, std::vector<std::shared_ptr<IAP>> configured = {},
               IAPFormatMode formatMode = IAPFormatMode::UseProductFormattedPrice);
    ~IAPManager() override;
    IAPManager(const IAPManager&) = delete;
    IAPManager& operator=(const IAPManager&) = delete;

    // Makes sure the facade exists, follows its events (once), adds the configured products (an
    // id already registered keeps its product) and asks for the product list.
    void Start();
    // Start as the boot's store step runs it; the task ends at once.
    kiln::Task StartStore() override;
    void StopStore();

    EState State() const { return m_state; }
    const std::string& PurchaseProductId() const { return m_purchaseProductId; }

    bool IsIAPAvailable(const std::string& productId) const;
    bool GetIAPReward(const std::string& productId, std::optional<std::string>& currency, int32_t& quantity) const;
    bool GetIAPFormattedPrice(const std::string& productId, std::optional<std::string>& price) const;
    bool GetIAPReferencePrice(const std::string& productId, std::optional<std::string>& price) const;
    bool GetIAPIsOfferActiveNow(const std::string& productId) const;
    // The offer's quantity, percentage and time left ("{0:00}D {1:00}:{2:00}:{3:00}"; none
    // without an end date) while it is active.
    bool GetIAPOfferIfActive(const std::string& productId, int32_t& quantity, int32_t& percentage,
                             std::optional<std::string>& expiry) const;
    bool StartIAPPurchase(const std::string& productId);
    bool IsProductGrantPending(const std::string& productId) const;

private:
    std::shared_ptr<Product> Registered(const std::string& productId) const;
    std::shared_ptr<const IAP> ActiveOffer(const std::string& productId) const;
    void SetState(EState state);

    IAPManagerServices m_services;
    std::vector<std::shared_ptr<IAP>> m_configured;
    IAPFormatMode m_formatMode;
    QuarnStore* m_store = nullptr;
    EState m_state = EState::k_eNone;
    std::string m_purchaseProductId;
    std::vector<base::ScopedEventHandle> m_handles;
};

}  // namespace pitlune::store
