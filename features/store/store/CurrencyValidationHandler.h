#pragma once
// The one place that says whether the player can pay a price in a game currency. Balances are
// the session's (read through the given source). A price below 1 is always affordable; a
// currency the handler does not hold a balance of is refused (logged), never thrown at the caller.

#include "features/store/store/StoreItem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pitlune::store {

class CurrencyValidationHandler {
public:
    // The balance of a currency, none for one the session does not keep (championship points).
    using BalanceSource = std::function<std::optional<int64_t>(QZCurrencyType)>;

    explicit CurrencyValidationHandler(BalanceSource balances) : m_balances(std::move(balances)) {}

    // False (logged) for an unsupported currency, whatever the price.
    bool IsAffordable(QZCurrencyType currency, int64_t price) const;
    // Runs exactly one of the two callbacks before it returns; an empty list is affordable.
    void ValidateCurrency(const std::vector<std::pair<QZCurrencyType, int64_t>>& costs,
                          const std::function<void()>& actionIfAffordable,
                          const std::function<void()>& actionIfUnaffordable) const;
    // A store item is checked in the currency its purchase is charged in (cash first).
    bool CanBuy(const StoreItem& item) const;

private:
    BalanceSource m_balances;
};

}  // namespace pitlune::store
