#pragma once
// Why a change of the player's currencies or inventory happened. A feature builds one when
// it sends a request that may change balances; the request carries it, and the reply's
// handling passes the same object on to the profile update, the power-up manager and the
// legacy-points update, which hand it to analytics. It never goes over the wire.
//
//     auto context = ChangeContext::Builder()
//                        .WithCurrencyIncreaseReason("RaceEntry")
//                        .WithCurrencyDecreaseReason("RaceEntry")
//                        .Build();

#include "wire/core/messages/QZCurrencyType.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class ChangeContext {
public:
    struct CurrencyBonus {
        QZCurrencyType CurrencyType = QZCurrencyType::SoftCurrency;
        int64_t Amount = 0;
        bool operator==(const CurrencyBonus&) const = default;
    };
    using Text = std::optional<std::string>;
    using BonusList = std::shared_ptr<std::vector<CurrencyBonus>>;

    class Builder;

    const Text& CurrencyIncreaseReason() const { return m_currencyIncreaseReason; }
    const Text& CurrencyDecreaseReason() const { return m_currencyDecreaseReason; }
    const Text& RewardType() const { return m_rewardType; }
    const Text& RewardSource() const { return m_rewardSource; }
    const Text& Source() const { return m_source; }
    const Text& SourceInfo() const { return m_sourceInfo; }
    const BonusList& LoadoutChallengeBonusCurrency() const { return m_loadoutChallengeBonusCurrency; }

private:
    ChangeContext() = default;

    Text m_currencyIncreaseReason;
    Text m_currencyDecreaseReason;
    Text m_rewardType;
    Text m_rewardSource;
    Text m_source;
    Text m_sourceInfo;
    BonusList m_loadoutChallengeBonusCurrency;
};

// Every With operation sets one member of the product and returns the same builder; the
// product is shared, so a With after Build changes the context already handed out.
class ChangeContext::Builder {
public:
    Builder() { Reset(); }

    Builder& Reset();
    // Continues the given context itself (no copy). With none, the builder holds no
    // product and its With operations fail with a NullReferenceException.
    Builder& UseContext(std::shared_ptr<ChangeContext> changeContext);
    Builder& WithCurrencyIncreaseReason(Text increaseReason);
    Builder& WithCurrencyDecreaseReason(Text decreaseReason);
    Builder& WithRewardType(Text rewardType);
    Builder& WithRewardSource(Text rewardSource);
    Builder& WithSource(Text source);
    Builder& WithSourceInfo(Text sourceInfo);
    // Stores the list object itself, not a copy.
    Builder& WithLoadoutChallengeBonusCurrency(BonusList bonuses);
    // The product: the same object on every call.
    std::shared_ptr<ChangeContext> Build() const { return m_product; }

private:
    ChangeContext& Product();

    std::shared_ptr<ChangeContext> m_product;
};

}  // namespace pitlune
