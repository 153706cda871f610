#pragma once
// The platform layer's local wallet: named currencies whose balances live in the player's
// preferences, each filled by its own in-app packs. A bought pack (the store facade's
// PurchaseComplete) credits its quantity to the currency its game item names; the facade's
// bundles credit through the same call. Every change is announced, and reported to the analytics
// when asked with the give or spend context set before it. The game's own currencies live on
// the server; nothing in this game registers wallet currencies, so the wallet stays empty there.
// The program's platform store makes one beside its facade; `Get` is the live one.

#include "base/Event.h"
#include "features/store/platform/StoreProduct.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

class QuarnStore;

struct CurrencyWalletServices {
    // The preferences: an integer under a key (none when absent) and its write (cloud copy included).
    std::function<std::optional<int32_t>(const std::string& key)> loadInt;
    std::function<void(const std::string& key, int32_t value)> saveInt;
    // The analytics reports; each may stay empty.
    std::function<void(const std::string& currency, int32_t amount, const std::string& rewardType, float bonus)> currencyGiven;
    std::function<void(const std::string& currency, int32_t amount, const std::string& itemType, const std::string& item,
                       float discount)>
        currencySpent;
    std::function<void(const std::string& currency, int32_t balance)> currencyBalance;
};

class QuarnCurrency {
public:
    struct Currency {
        std::string m_sName;
        std::vector<std::shared_ptr<Product>> m_products;
        int32_t Balance = 0;
    };

    // Follows the facade's completed purchases while both exist (the facade may be null).
    QuarnCurrency(QuarnStore* store, CurrencyWalletServices services);
    ~QuarnCurrency();
    QuarnCurrency(const QuarnCurrency&) = delete;
    QuarnCurrency& operator=(const QuarnCurrency&) = delete;

    // The wallet made last that is still alive; none before the platform store is made.
    static QuarnCurrency* Get() { return s_current; }

    // Loads the currency's stored balance into it (the one it brings when none is stored); false
    // when a currency of that name is there already, which keeps its packs unregistered.
    bool AddCurrency(Currency& newCurrency);
    // -1 for a name the wallet does not hold.
    int32_t GetBalance(const std::string& currency) const;
    bool SetBalance(const std::string& currency, int32_t amount);
    void SetCurrencyGiveContext(std::string rewardType, float bonus);
    // Saturates at the int32 range instead of wrapping.
    bool CurrencyAddToBalance(const std::string& currency, int32_t amount, bool logAnalytics);
    void SetCurrencySpendContext(std::string itemType, std::string item, float discount);
    // False (nothing changes) when the balance is smaller than the amount.
    bool CurrencySubtractFromBalance(const std::string& currency, int32_t amount, bool logAnalytics);
    void CurrencyPurchaseComplete(const std::string& productId, bool isActualSale);
    // The preferences' content was replaced: take every stored balance that differs.
    void CurrencyLoadBalances();

    // Name, new balance, change.
    base::Event<std::string, int32_t, int32_t> CurrencyBalanceChanged;

private:
    void Changed(Currency& currency, int32_t balance, int32_t change);

    QuarnStore* m_store;
    CurrencyWalletServices m_services;
    std::map<std::string, Currency> m_currencies;
    std::string m_giveRewardType;
    float m_giveBonus = 1.0f;
    std::string m_spendItemType, m_spendItem;
    float m_spendDiscount = 1.0f;
    base::ScopedEventHandle m_purchaseHandle;
    static inline QuarnCurrency* s_current = nullptr;
};

}  // namespace pitlune::store
