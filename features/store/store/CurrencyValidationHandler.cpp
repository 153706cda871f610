/*
 * Compares a price with the balance that m_balances returns for its currency. ValidateCurrency and
 * CanBuy both decide through IsAffordable, so an unset source or a currency without a balance is
 * refused in one place.
 */
#include "features/store/store/CurrencyValidationHandler.h"

#include "engine/Log.h"

namespace pitlune::store {

bool CurrencyValidationHandler::IsAffordable(QZCurrencyType currency, int64_t price) const {
    const std::optional<int64_t> balance = m_balances ? m_balances(currency) : std::nullopt;
    if (!balance) {
        kiln::Debug::LogError(std::string("Unsupported Currency Type ") + CurrencyName(currency));
        return false;
    }
    return price < 1 || *balance >= price;
}

void CurrencyValidationHandler::ValidateCurrency(const std::vector<std::pair<QZCurrencyType, int64_t>>& costs,
                                                 const std::function<void()>& actionIfAffordable,
                                                 const std::function<void()>& actionIfUnaffordable) const {
    // Counts instead of stopping at the first shortfall, so each unsupported currency in the list
    // gets its own log line. An empty list compares 0 with 0 and takes the affordable path.
    size_t affordable = 0;
    for (const auto& [currency, price] : costs) affordable += IsAffordable(currency, price) ? 1 : 0;
    if (affordable == costs.size()) {
        if (actionIfAffordable) actionIfAffordable();
    } else if (actionIfUnaffordable) {
        actionIfUnaffordable();
    }
}

bool CurrencyValidationHandler::CanBuy(const StoreItem& item) const {
    const std::optional<QZCurrencyType> currency = item.PayloadCurrencyType();
    if (!currency) return true;  // free
    return IsAffordable(*currency, item.GetCurrencyPrice(*currency));
}

}  // namespace pitlune::store
