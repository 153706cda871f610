/*
 * Works out a store entry's prices, its purchase payload and the reason text for a claimed offer.
 * When an entry has both currency prices, Price and GetPayload take the hard one while
 * PurchasePrice takes the soft one: with soft 500 and hard 20 they give 20, "hardCurrency" and
 * 500.
 */
#include "backend/api/StoreItem.h"

namespace pitlune {

float StoreItem::Price() const {
    if (HardCurrencyPrice >= 1) return static_cast<float>(HardCurrencyPrice);
    if (SoftCurrencyPrice >= 1) return static_cast<float>(SoftCurrencyPrice);
    return RealMoneyPrice;
}

std::optional<int64_t> StoreItem::PurchasePrice() const {
    if (SoftCurrencyPrice >= 1) return SoftCurrencyPrice;
    if (HardCurrencyPrice > 0) return HardCurrencyPrice;
    return std::nullopt;
}

Payload StoreItem::GetPayload() const {
    Payload payload = Payload::object();
    payload["storeEntryId"] = Id;
    // An entry with neither currency price sends an empty currencyType, not a missing key.
    payload["currencyType"] = HardCurrencyPrice >= 1 ? "hardCurrency" : SoftCurrencyPrice >= 1 ? "softCurrency" : "";
    return payload;
}

std::string GetClaimOfferCurrencyChangeReason(const Offer& offer) {
    // The category counts only for compensation offers; any other offer gives "Offer" whatever its
    // category.
    if (!offer.IsPlayerCompensation) return "Offer";
    return offer.OfferAnalyticsCategory == "CommunityChampionship" ? "CommunityChampionship" : "PlayerCompensation";
}

}  // namespace pitlune
