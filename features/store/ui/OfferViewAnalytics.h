#pragma once
// The analytics the offer views report (the collector's offer events): shown, seen, purchase
// started and completed, each with the view's source, the group's size, the offer's number in its
// group and the view's place in its list, as the collector takes them. Each may stay empty.

#include "features/store/offers/Offer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune::store {

struct OfferViewAnalytics {
    using Report = std::function<void(const OfferReceipt&, const std::string& source, int32_t groupSize, int32_t groupNumber,
                                      int32_t position)>;
    Report offerShown, offerSeen, purchaseStart, purchaseComplete;
};

}  // namespace pitlune::store
