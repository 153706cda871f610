/*
 * Fills a store item from the server's record and answers questions about its price, currency and
 * bonus from the copied fields. The free functions beside it turn type numbers into names or
 * reward types, format whole numbers and parse reference prices. Unknown or unusable input mostly
 * yields a fallback such as 0, -1 or none, in some cases with a log line.
 */
#include "features/store/store/StoreItem.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

namespace pitlune::store {

std::string StoreItemTypeName(int32_t type) {
    static const char* const names[] = {"None",          "SoftCurrency",          "HardCurrency",       "Boost",
                                        "Driver",        "CarPart",               "Crate",              "Offer",
                                        "PremiumSpin",   "PitPass",               "DoubleCoinsPowerUp", "DoubleTrophiesPowerUp",
                                        "DoubleFlagsPowerUp", "DoubleReputationPowerUp", "CrateTimeReductionPowerUp"};
    // The position in the table is the type number, so a new name must go at its own index. With
    // 15 names, type 14 is the last one found and 15 comes back as "15".
    if (type >= 0 && type < static_cast<int32_t>(std::size(names))) return names[type];
    return std::to_string(type);
}

const char* CurrencyName(QZCurrencyType currency) {
    switch (currency) {
        case QZCurrencyType::SoftCurrency: return "SoftCurrency";
        case QZCurrencyType::HardCurrency: return "HardCurrency";
        case QZCurrencyType::CCPoints: return "CCPoints";
        case QZCurrencyType::LegacyPoints: return "LegacyPoints";
    }
    return "Unknown";
}

std::string FormatN0(int64_t value) {
    // Digits from the right into a fixed buffer: 19 digits, 6 separators and a sign fit.
    char buffer[32];
    char* out = buffer + sizeof buffer;
    // Negates in unsigned arithmetic because the lowest int64_t has no positive counterpart and a
    // signed negation would overflow.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int digits = 0;
    do {
        // Puts the comma in only when another digit follows a full group: 1234567 becomes
        // "1,234,567" and 123 stays "123". The loop body runs once even for 0, which gives "0".
        if (digits > 0 && digits % 3 == 0) *--out = ',';
        *--out = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0) *--out = '-';
    return std::string(out, static_cast<size_t>(buffer + sizeof buffer - out));
}

StoreItem::StoreItem(std::string id, std::string displayName, int32_t type, std::string iapId) {
    Id = std::move(id);
    DisplayName = std::move(displayName);
    Type = static_cast<EStoreItemServerEnum>(type);
    IAPId = std::move(iapId);
    // With -1 here PricePerUnit returns none, and the -1 in MaxAmount makes IsInfinitePurchase
    // true.
    Amount = -1;
    MaxAmount = -1;
    NumberPurchased = 0;
}

void StoreItem::UpdateFromServer(const StoreItemDTO& dto) {
    // An absent string becomes an empty one, so an update also clears a value the new record
    // lacks.
    Id = dto.id.value_or("");
    DisplayName = dto.displayName.value_or("");
    DisplayIcon = dto.displayIcon.value_or("");
    Type = static_cast<EStoreItemServerEnum>(dto.type);
    SoftCurrencyPrice = dto.softCurrencyPrice;
    HardCurrencyPrice = dto.hardCurrencyPrice;
    IAPId = dto.iapID.value_or("");
    ItemId = dto.itemId.value_or("");
    Amount = dto.amount;
    MaxAmount = dto.maxAmount;
    NumberPurchased = dto.numberPurchased;
    if (IAPId.empty()) FormattedPrice = FormatN0(static_cast<int64_t>(Price()));
}

std::string StoreItem::ToString() const {
    std::string text = Id + " / " + ItemId;
    if (Amount >= 1) text += " / x" + std::to_string(Amount);
    return text;
}

std::string StoreItem::AnalyticPriceName() const {
    if (SoftCurrencyPrice >= 1) return "SoftCurrency";
    if (HardCurrencyPrice >= 1) return "HardCurrency";
    if (RealMoneyPrice > 0.0f) return "RealMoney";
    return "";
}

std::optional<float> StoreItem::PricePerUnit() const {
    if (Amount < 1) return std::nullopt;
    return Price() / static_cast<float>(Amount);
}

std::optional<QZCurrencyType> StoreItem::TryGetCurrencyType() const {
    if (SoftCurrencyPrice > 0) return QZCurrencyType::SoftCurrency;
    if (HardCurrencyPrice > 0) return QZCurrencyType::HardCurrency;
    return std::nullopt;
}

std::optional<QZCurrencyType> StoreItem::PayloadCurrencyType() const {
    // The order matters: an entry priced at 100 coins and 5 cash gives HardCurrency here but
    // SoftCurrency from TryGetCurrencyType. CanBuy relies on this one.
    if (HardCurrencyPrice >= 1) return QZCurrencyType::HardCurrency;
    if (SoftCurrencyPrice >= 1) return QZCurrencyType::SoftCurrency;
    return std::nullopt;
}

int64_t StoreItem::GetCurrencyPrice(QZCurrencyType currency) const {
    if (currency == QZCurrencyType::SoftCurrency) return SoftCurrencyPrice;
    if (currency == QZCurrencyType::HardCurrency) return HardCurrencyPrice;
    kiln::Debug::LogError(std::string("Currency type (") + CurrencyName(currency) + ") not supported!");
    return 0;
}

int32_t StoreItem::GetCustomBonusPercentage(int64_t bonusPayout, const StoreItem* reference) const {
    if (!IsCurrency()) return 0;
    if (!reference) {
        kiln::Debug::LogWarning("Trying to get Percentage discount to a store item, but no reference item found!");
        return 0;
    }
    const float referencePrice = reference->Price();
    const float referenceAmount = static_cast<float>(reference->Amount);
    // What this pack's price would buy at the reference rate. If the reference gives 1000 for 100
    // and this pack costs 500, that is 5000 units; a bonusPayout of 6000 then yields 6000 * 100 /
    // 5000 - 100 = 20 percent.
    const float unitsAtReferenceRate = Price() * referenceAmount / referencePrice;
    // The negated comparisons also refuse NaN, so whatever a zero reference price produced in the
    // division above is dropped here.
    if (!(referencePrice > 0.0f) || !(referenceAmount > 0.0f) || !(unitsAtReferenceRate > 0.0f)) return 0;
    const float raw = static_cast<float>(bonusPayout) * 100.0f / unitsAtReferenceRate - 100.0f;
    // Keeps the value inside the int32_t range, since converting a float outside it is undefined.
    if (!std::isfinite(raw) || raw > 2.0e9f || raw < -2.0e9f) return 0;
    return static_cast<int32_t>(std::nearbyint(raw));
}

// The two numberings differ: 1 to 5 map to one less, 6 stays 6, and 10 to 14 become 17 to 21.
// Types such as 0, 7, 8 and 9 have no counterpart.
int32_t ToRewardDataType(int32_t itemType) {
    switch (itemType) {
        case 1: return 0;
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 6;
        case 10: return 17;
        case 11: return 18;
        case 12: return 19;
        case 13: return 20;
        case 14: return 21;
        default: break;
    }
    kiln::Debug::LogError("Parsing into Reward Data not implemented for " + std::to_string(itemType));
    return -1;
}

std::optional<float> ParseReferencePrice(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    int points = 0;
    int digits = 0;
    // from_chars alone would take a leading minus, "inf" or "nan", so the scan lets only digits
    // and points through.
    for (char c : text) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Refuses "1.2.3" and a lone ".", while ".5" and "5." pass.
    if (points > 1 || digits == 0) return std::nullopt;
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace pitlune::store
