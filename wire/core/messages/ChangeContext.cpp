/*
 * Fills one ChangeContext step by step: the With operations reach it through Product(), which
 * throws when none is held, then move their by-value argument into one member and return the
 * builder for chaining.
 */
#include "wire/core/messages/ChangeContext.h"

#include "base/Exceptions.h"

namespace pitlune {

// Calls new directly because the ChangeContext constructor is private: this nested class may use
// it, std::make_shared may not. A context handed out earlier lives on with its holders, cut off
// from this builder.
ChangeContext::Builder& ChangeContext::Builder::Reset() {
    m_product = std::shared_ptr<ChangeContext>(new ChangeContext());
    return *this;
}

ChangeContext::Builder& ChangeContext::Builder::UseContext(std::shared_ptr<ChangeContext> changeContext) {
    m_product = std::move(changeContext);
    return *this;
}

// A null context passes UseContext unnoticed and throws only here, at the first With; Build
// without any With returns the null pointer.
ChangeContext& ChangeContext::Builder::Product() {
    if (!m_product) throw base::NullReferenceException("The change context builder holds no context.");
    return *m_product;
}

ChangeContext::Builder& ChangeContext::Builder::WithCurrencyIncreaseReason(Text increaseReason) {
    Product().m_currencyIncreaseReason = std::move(increaseReason);
    return *this;
}

ChangeContext::Builder& ChangeContext::Builder::WithCurrencyDecreaseReason(Text decreaseReason) {
    Product().m_currencyDecreaseReason = std::move(decreaseReason);
    return *this;
}

ChangeContext::Builder& ChangeContext::Builder::WithRewardType(Text rewardType) {
    Product().m_rewardType = std::move(rewardType);
    return *this;
}

ChangeContext::Builder& ChangeContext::Builder::WithRewardSource(Text rewardSource) {
    Product().m_rewardSource = std::move(rewardSource);
    return *this;
}

ChangeContext::Builder& ChangeContext::Builder::WithSource(Text source) {
    Product().m_source = std::move(source);
    return *this;
}

ChangeContext::Builder& ChangeContext::Builder::WithSourceInfo(Text sourceInfo) {
    Product().m_sourceInfo = std::move(sourceInfo);
    return *this;
}

ChangeContext::Builder& ChangeContext::Builder::WithLoadoutChallengeBonusCurrency(BonusList bonuses) {
    Product().m_loadoutChallengeBonusCurrency = std::move(bonuses);
    return *this;
}

}  // namespace pitlune
