#pragma once
// One purchasable store entry as the server describes it, with the questions the purchase flow,
// the offers, the widgets and the analytics ask of it. It extends the backend facade's item
// model (backend/api/StoreItem.h), so the facade buys it as it stands.

#include "backend/api/StoreItem.h"
#include "wire/core/messages/OfferRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune::store {

enum class QZCurrencyType : int32_t {
    SoftCurrency = 0,
    HardCurrency = 1,
    CCPoints = 2,
    LegacyPoints = 3,
};
const char* CurrencyName(QZCurrencyType currency);

// The server's item types beyond the backend model's named ones (values as the server sends).
namespace StoreItemType {
inline constexpr int32_t None = 0, SoftCurrency = 1, HardCurrency = 2, Boost = 3, Driver = 4, CarPart = 5, Crate = 6,
                         Offer = 7, PremiumSpin = 8, PitPass = 9, DoubleCoinsPowerUp = 10,
                         CrateTimeReductionPowerUp = 14;
}

// The name of a store entry type as the server numbers it ("SoftCurrency", "DoubleCoinsPowerUp", ...;
// the number itself for a type the table does not know).
std::string StoreItemTypeName(int32_t type);

class StoreItem : public pitlune::StoreItem {
public:
    StoreItem() = default;
    explicit StoreItem(const StoreItemDTO& dto) { UpdateFromServer(dto); }
    StoreItem(std::string id, std::string displayName, int32_t type, std::string iapId);

    std::string DisplayIcon;
    std::string FormattedPrice;
    bool IsMostPopular = false;
    bool IsBestValue = false;

    // Copies the record's members; a game-currency item's price text is formatted ("N0") again,
    // an in-app product's keeps the platform's.
    void UpdateFromServer(const StoreItemDTO& dto);

    int32_t TypeValue() const { return static_cast<int32_t>(Type); }
    std::string ToString() const;
    std::string AnalyticPriceName() const;
    bool IsCurrency() const { return TypeValue() == StoreItemType::SoftCurrency || TypeValue() == StoreItemType::HardCurrency; }
    bool IsRewardHardCurrency() const { return TypeValue() == StoreItemType::HardCurrency; }
    bool IsInfinitePurchase() const { return MaxAmount < 1; }
    // Fewer than one left: the number bought has reached the limit. A limit of 0 (or below) is
    // reached at once; the store's widgets and the purchase checks all read this one rule.
    bool IsSoldOut() const { return LeftToBuy() < 1; }
    // Price per unit; none for an item that grants nothing (no division by zero).
    std::optional<float> PricePerUnit() const;
    // Coins first: the currency the price is shown in.
    std::optional<QZCurrencyType> TryGetCurrencyType() const;
    // Cash first, as the purchase payload names it: the currency the server charges, and so the
    // one the affordability check must check.
    std::optional<QZCurrencyType> PayloadCurrencyType() const;
    // The price in a currency; 0 (logged) for one the store does not sell in.
    int64_t GetCurrencyPrice(QZCurrencyType currency) const;
    // How much more this pack gives than the reference pack of its currency, in percent; 0 for
    // other types, without a reference, or when either pack has no price or no amount.
    int32_t GetCustomBonusPercentage(int64_t bonusPayout, const StoreItem* reference) const;
};

// "N0": the number with group separators of three, no decimals ("1,234,567").
std::string FormatN0(int64_t value);

// The reward type of an item type; -1 (logged) for types with none.
int32_t ToRewardDataType(int32_t itemType);

// A reference price as the content writes it (invariant decimal text: digits with at most one
// point, no sign or exponent, at most 16 characters), in single precision; none otherwise.
std::optional<float> ParseReferencePrice(std::string_view text);

}  // namespace pitlune::store
