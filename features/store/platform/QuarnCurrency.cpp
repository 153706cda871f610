/*
 * Holds named balances and routes each change through Changed, which stores, saves and announces
 * it. AddCurrency registers a currency and ties its packs to it by game item; when the store later
 * reports a pack as bought, CurrencyPurchaseComplete uses that tie to find the balance to credit.
 * Analytics contexts are set beforehand and used up by the next logged change.
 */
#include "features/store/platform/QuarnCurrency.h"

#include "features/store/platform/QuarnStore.h"

#include <algorithm>
#include <limits>

namespace pitlune::store {

namespace {
int32_t ClampToInt32(int64_t value) {
    // Sums and differences are taken in 64 bits and cut to the range here: 2,147,483,657 becomes
    // 2,147,483,647 instead of wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

QuarnCurrency::QuarnCurrency(QuarnStore* store, CurrencyWalletServices services)
    : m_store(store), m_services(std::move(services)) {
    s_current = this;
    if (m_store != nullptr) {
        m_purchaseHandle = m_store->PurchaseComplete.Subscribe(
            [this](const std::string& productId, bool isActualSale) { CurrencyPurchaseComplete(productId, isActualSale); });
    }
}

QuarnCurrency::~QuarnCurrency() {
    // A wallet that a newer one has replaced must not clear the newer one's pointer.
    if (s_current == this) s_current = nullptr;
}

bool QuarnCurrency::AddCurrency(Currency& newCurrency) {
    // Done before the duplicate check, so the caller's object receives the stored balance even
    // when false is returned.
    if (m_services.loadInt) newCurrency.Balance = m_services.loadInt(newCurrency.m_sName).value_or(newCurrency.Balance);
    if (m_currencies.contains(newCurrency.m_sName)) return false;
    for (const auto& product : newCurrency.m_products) {
        if (!product) continue;
        // CurrencyPurchaseComplete finds the currency through this name, so it overwrites whatever
        // the pack carried.
        product->m_sGameItem = newCurrency.m_sName;
        product->m_bIsConsumable = true;
        if (m_store != nullptr) m_store->AddProduct(product);
    }
    // The map keeps a copy: later balance changes do not reach the caller's object.
    m_currencies.emplace(newCurrency.m_sName, newCurrency);
    return true;
}

int32_t QuarnCurrency::GetBalance(const std::string& currency) const {
    auto it = m_currencies.find(currency);
    return it == m_currencies.end() ? -1 : it->second.Balance;
}

void QuarnCurrency::Changed(Currency& currency, int32_t balance, int32_t change) {
    // Stored and saved before the event, so a listener that asks for the balance already gets the
    // new one.
    currency.Balance = balance;
    if (m_services.saveInt) m_services.saveInt(currency.m_sName, balance);
    CurrencyBalanceChanged(currency.m_sName, balance, change);
}

bool QuarnCurrency::SetBalance(const std::string& currency, int32_t amount) {
    auto it = m_currencies.find(currency);
    if (it == m_currencies.end()) return false;
    // Going from -2,000,000,000 to 2,000,000,000 is a change of 4,000,000,000, reported as
    // 2,147,483,647. Setting the same amount still saves and announces, with a change of 0.
    Changed(it->second, amount, ClampToInt32(static_cast<int64_t>(amount) - it->second.Balance));
    return true;
}

void QuarnCurrency::SetCurrencyGiveContext(std::string rewardType, float bonus) {
    m_giveRewardType = std::move(rewardType);
    m_giveBonus = bonus;
}

bool QuarnCurrency::CurrencyAddToBalance(const std::string& currency, int32_t amount, bool logAnalytics) {
    auto it = m_currencies.find(currency);
    if (it == m_currencies.end()) return false;
    const int32_t balance = ClampToInt32(static_cast<int64_t>(it->second.Balance) + amount);
    Changed(it->second, balance, amount);
    if (logAnalytics) {
        if (m_services.currencyGiven) m_services.currencyGiven(currency, amount, m_giveRewardType, m_giveBonus);
        // The context serves one logged change and then returns to its defaults; an unlogged
        // change leaves it waiting for the next logged one.
        m_giveRewardType.clear();
        m_giveBonus = 1.0f;
        if (m_services.currencyBalance) m_services.currencyBalance(currency, balance);
    }
    return true;
}

void QuarnCurrency::SetCurrencySpendContext(std::string itemType, std::string item, float discount) {
    m_spendItemType = std::move(itemType);
    m_spendItem = std::move(item);
    m_spendDiscount = discount;
}

bool QuarnCurrency::CurrencySubtractFromBalance(const std::string& currency, int32_t amount, bool logAnalytics) {
    auto it = m_currencies.find(currency);
    // For amounts of zero or more this keeps the balance from going below zero: 5 minus 8 is
    // refused, 8 minus 8 leaves 0.
    if (it == m_currencies.end() || it->second.Balance < amount) return false;
    const int32_t balance = it->second.Balance - amount;
    Changed(it->second, balance, -amount);
    if (logAnalytics) {
        if (m_services.currencySpent) m_services.currencySpent(currency, amount, m_spendItemType, m_spendItem, m_spendDiscount);
        m_spendItemType.clear();
        m_spendItem.clear();
        m_spendDiscount = 1.0f;
        if (m_services.currencyBalance) m_services.currencyBalance(currency, balance);
    }
    return true;
}

void QuarnCurrency::CurrencyPurchaseComplete(const std::string& productId, bool) {
    const std::shared_ptr<Product> product = m_store != nullptr ? m_store->GetProduct(productId) : nullptr;
    // Checked before the context is set, so buying something that is not a wallet pack leaves a
    // waiting give context alone.
    if (!product || product->m_sGameItem.empty() || !m_currencies.contains(product->m_sGameItem)) return;
    // A pack of 500 for a currency named Gems is reported as IAP_Gems_500.
    SetCurrencyGiveContext("IAP_" + product->m_sGameItem + "_" + std::to_string(product->m_nQuantity), 1.0f);
    CurrencyAddToBalance(product->m_sGameItem, product->m_nQuantity, true);
}

void QuarnCurrency::CurrencyLoadBalances() {
    if (!m_services.loadInt) return;
    for (auto& [name, currency] : m_currencies) {
        const int32_t loaded = m_services.loadInt(name).value_or(currency.Balance);
        // Equal balances are skipped so that listeners hear only of real differences: 100 held and
        // 40 stored announces 40 with a change of -60. A currency with no stored value keeps its
        // balance.
        if (loaded == currency.Balance) continue;
        Changed(currency, loaded, ClampToInt32(static_cast<int64_t>(loaded) - currency.Balance));
    }
}

}  // namespace pitlune::store
