/*
 * Turns offer records from the server into Offer objects with localised texts, and wraps them in
 * receipts that track start, end and claims. Building a receipt from a record first builds its
 * Offer, then works out the end time and newness, and last stores whether the rewards are usable.
 * The checks that take a time build on that stored result and on the claim dates. Date sums go
 * through the two saturating helpers, so extreme values stop at the ends of the date range and do
 * not overflow.
 */
#include "features/store/offers/Offer.h"

#include "base/AsciiCase.h"
#include "base/WireTextOr.h"
#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace pitlune::store {
namespace {

constexpr const char* kLogSection = "Offer: ";
// Age limits for IsNew: the longer one applies to a receipt built from a record, the shorter to
// one built around an existing offer.
constexpr int64_t kNewFromRecordSeconds = 120;
constexpr int64_t kNewFromOfferSeconds = 30;

// An empty text stays empty; a localisation key gives its text; anything else is shown as sent.
std::string Resolve(const std::string& text, const OfferContext& context) {
    if (text.empty() || !context.localise) return text;
    if (auto localised = context.localise(text)) return *localised;
    return text;
}

// For fixed keys: if no translation is found, the key itself is shown.
std::string Localised(const char* key, const OfferContext& context) {
    if (context.localise) {
        if (auto localised = context.localise(key)) return *localised;
    }
    return key;
}

// A lookup that is not set counts as not knowing the id, so IsValid refuses an offer whose reward
// needs that lookup.
bool Knows(const std::function<bool(const std::string&)>& lookup, const std::string& id) {
    return lookup && lookup(id);
}

void LogInvalid(const std::string& message) { kiln::Debug::LogError(kLogSection + message); }

// Used only for the log text; for null, IsValid writes the type's number instead.
const char* RewardTypeName(RewardData::Type type) {
    switch (type) {
        case RewardData::Type::None: return "None";
        case RewardData::Type::PitPassTrophy: return "PitPassTrophy";
        case RewardData::Type::ObjectivesCoins: return "ObjectivesCoins";
        default: return nullptr;
    }
}

}  // namespace

base::DateTime AddTicksSaturating(base::DateTime date, int64_t ticks) {
    const int64_t from = date.Ticks();
    int64_t to;
    // The limit is tested by subtraction, since from + ticks could itself overflow. With from 5
    // below MaxTicks and ticks 10, the result is MaxTicks; with from 100 and ticks -150 it is 0.
    if (ticks > 0 && from > base::DateTime::MaxTicks - ticks) to = base::DateTime::MaxTicks;
    else if (ticks < 0 && from < -ticks) to = 0;
    else to = from + ticks;
    return base::DateTime(to, date.Kind());
}

base::DateTime AddMinutesSaturating(base::DateTime date, int64_t minutes) {
    // The largest count of minutes whose ticks still fit in 64 bits. Clamping to it on both sides
    // also keeps the negation in AddTicksSaturating within range.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / base::TimeSpan::TicksPerMinute;
    const int64_t clamped = std::clamp(minutes, -limit, limit);
    return AddTicksSaturating(date, clamped * base::TimeSpan::TicksPerMinute);
}

Offer::Offer(const OfferDTO& dto, const OfferContext& context) {
    Type = EStoreItemServerEnum::Offer;
    Record = std::make_shared<OfferDTO>(dto);
    Id = ItemId = base::TextOrEmpty(dto.id);
    Version = dto.version;
    NameKey = base::TextOrEmpty(dto.name);
    DisplayName = Resolve(NameKey, context);
    DescriptionKey = base::TextOrEmpty(dto.description);
    DescriptionLocalised = Resolve(DescriptionKey, context);
    // The enum is written with its namespace because the member of the same name hides it inside
    // this class.
    OfferType = static_cast<store::OfferType>(dto.type);
    m_offerAnalyticsName = base::TextOrEmpty(dto.internalName);
    OfferAnalyticsCategory = base::TextOrEmpty(dto.analyticsCategory);
    MaxAmount = dto.maxClaims;
    SoftCurrencyPrice = dto.softCurrency1Cost;
    HardCurrencyPrice = dto.hardCurrency1Cost;
    Duration = dto.duration;
    StartDate = dto.startDate;
    ExpiryDate = dto.expiryDate;
    Priority = dto.priority;
    IsKilled = dto.isKilled;
    IAPId = base::TextOrEmpty(dto.iap);
    Cooldown = dto.cooldown;
    ClaimCooldown = dto.claimCooldown;
    TriggerEvent = base::TextOrEmpty(dto.triggerEvent);
    StoreId = base::TextOrEmpty(dto.storeId);
    if (dto.rewards) {
        for (const auto& reward : *dto.rewards) {
            // Null entries in the record are dropped, which is why IsValid can use each reward
            // without a null check.
            if (reward) Rewards.push_back(std::make_shared<RewardData>(*reward));
        }
    }
    PrimaryRewardIndex = dto.primaryRewardIndex;
    BackgroundImage = base::TextOrEmpty(dto.backgroundImage);
    BadgeTextKey = base::TextOrEmpty(dto.badgeText);
    BadgeTextLocalised = Resolve(BadgeTextKey, context);
    NonDiscountedCost = dto.NonDiscountedCost();
    ButtonTextKey = base::TextOrEmpty(dto.buttonText);
    ButtonTextLocalised = Resolve(ButtonTextKey, context);
    ButtonIconType = base::TextOrEmpty(dto.buttonIcon);
    ButtonSpriteName = base::TextOrEmpty(dto.buttonBackground);
    GroupId = base::TextOrEmpty(dto.groupId);
    // Free in both currencies and with no store product. It reads the fields set above, so it has
    // to come after them.
    IsPlayerCompensation = SoftCurrencyPrice == 0 && HardCurrencyPrice == 0 && IAPId.empty();
    // Only offers without a store product get their price text here; for the others FormattedPrice
    // is not set by this constructor.
    if (IAPId.empty()) FormattedPrice = FormatN0(static_cast<int64_t>(Price()));
    OfferDetailsKey = base::TextOrEmpty(dto.offerDetails);
    // The record's own details win. Otherwise a limit of 3 gives the purchases-available text, a
    // limit of 1 the single message, and 0 or less sets no text.
    if (!OfferDetailsKey.empty()) OfferDetailsLocalised = Localised(OfferDetailsKey.c_str(), context);
    else if (MaxAmount > 1) OfferDetailsLocalised = Localised("STORE_OFFER_PURCHASES_AVAILABLE", context);
    else if (MaxAmount == 1) OfferDetailsLocalised = Localised("STORE_OFFER_MESSAGE", context);
}

// Prefers the internal name, then the description key with the product id, then the key with the
// price: key "K" and price 250 give "K_250".
std::string Offer::OfferAnalyticsName() const {
    if (!m_offerAnalyticsName.empty()) return m_offerAnalyticsName;
    if (!IAPId.empty()) return DescriptionKey + "_" + IAPId;
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, Price());
    return DescriptionKey + "_" + std::string(buffer, ec == std::errc() ? end : buffer);
}

bool Offer::ShouldTriggerPurchaseOffer(base::DateTime serverTime) const {
    // Both time limits are strict, and the offer stops triggering kEndMarginMinutes before its
    // expiry date.
    return OfferType == store::OfferType::OfferPurchase && !IsKilled &&
           AddMinutesSaturating(ExpiryDate, -kEndMarginMinutes) > serverTime && StartDate < serverTime;
}

// Each reward must pass; the first that fails is logged and refuses the whole offer. An offer with
// no rewards is refused without a log line.
bool Offer::IsValid(const OfferContext& context) const {
    if (Rewards.empty()) return false;
    using T = RewardData::Type;
    for (const auto& reward : Rewards) {
        const std::string& id = reward->ItemGuid;
        const auto type = reward->RewardType;
        const auto value = static_cast<int32_t>(type);
        switch (type) {
            case T::Boost:
                if (id.empty()) return LogInvalid("Ignoring offer as Boost reward id is null or empty"), false;
                if (!Knows(context.boostExists, id))
                    return LogInvalid("Ignoring offer as boost \"" + id + "\" is not valid"), false;
                break;
            case T::Driver:
                if (id.empty()) return LogInvalid("Ignoring offer as Driver reward id is null or empty"), false;
                if (!Knows(context.driverExists, id))
                    return LogInvalid("Ignoring offer as Driver reward id is not valid"), false;
                break;
            case T::CarPart:
                if (id.empty()) return LogInvalid("Ignoring offer as Component reward id is null or empty"), false;
                if (!Knows(context.carPartExists, id))
                    return LogInvalid("Ignoring offer as Component reward id is not valid"), false;
                break;
            case T::Crate:
                // There is no separate test for an empty id here; it goes to the lookup like any
                // other.
                if (!Knows(context.crateExists, id))
                    return LogInvalid("Ignoring offer as crate id [" + id + "] did not match know guid"), false;
                if (!Knows(context.crateHasVisuals, id))
                    return LogInvalid("Ignoring offer as crate does not have valid predefined or custom visuals"), false;
                break;
            default:
                // Currencies, medals, 7 to 16, the power-ups 17 to 21 and legacy points.
                if ((value >= 0 && value <= 21 && value != 2 && value != 3 && value != 4 && value != 6) ||
                    type == T::LegacyPoints)
                    break;
                const char* name = RewardTypeName(type);
                return LogInvalid("Offer type not expected, please implement offer for type " +
                                  (name ? std::string(name) : std::to_string(value))),
                       false;
        }
    }
    return true;
}

bool Offer::IsDriverUnlockOffer() const {
    static constexpr std::string_view kPrefix = "driver_unlock_";
    // The case of ASCII letters does not matter: "DRIVER_UNLOCK_7" matches, while "driver_unlock"
    // fails for lack of the last underscore.
    return base::StartsWithIgnoreAsciiCase(TriggerEvent, kPrefix);
}

OfferReceipt::OfferReceipt(const OfferReceiptDTO& dto, const OfferContext& context) {
    // A record without an offer leaves Offer null; OfferId then gives an empty text and IsValid
    // gives false.
    if (!dto.offer) return;
    Offer = std::make_shared<store::Offer>(*dto.offer, context);
    Offer->NumberPurchased = dto.numTimesClaimed;
    // With no trigger date the start is the earliest date, so the receipt does not count as new.
    OfferStart = dto.triggeredDate ? *dto.triggeredDate
                                   : base::DateTime::SpecifyKind(base::DateTime::MinValue, base::DateTimeKind::Utc);
    // A purchase offer ends by its fixed expiry date, any other kind Duration minutes after its
    // start; both end kEndMarginMinutes early.
    if (Offer->OfferType == OfferType::OfferPurchase)
        m_offerEnd = AddMinutesSaturating(Offer->ExpiryDate, -store::Offer::kEndMarginMinutes);
    else
        m_offerEnd = AddMinutesSaturating(OfferStart, int64_t{Offer->Duration} - store::Offer::kEndMarginMinutes);
    // Strictly later than two minutes ago: an offer started at 12:00:00 is new at 12:01:59 and no
    // longer at 12:02:00.
    IsNew = OfferStart > AddTicksSaturating(context.Now(), -kNewFromRecordSeconds * base::TimeSpan::TicksPerSecond);
    // Claims left, for example 3 allowed and 1 used gives 2. NumberPurchased must already be set
    // above.
    Offer->Amount = Offer->MaxAmount - Offer->NumberPurchased;
    LastClaimDate = dto.lastClaimDate;
    IsOfferValid = Offer->IsValid(context);
}

OfferReceipt::OfferReceipt(std::shared_ptr<store::Offer> offer, base::DateTime end, base::DateTime start,
                           const OfferContext& context)
    : Offer(std::move(offer)), OfferStart(start), m_offerEnd(end) {
    // The end date is taken as given, with no margin taken off. The body reads the member Offer
    // because the parameter has been moved from.
    IsNew = start > AddTicksSaturating(context.Now(), -kNewFromOfferSeconds * base::TimeSpan::TicksPerSecond);
    IsOfferValid = Offer && Offer->IsValid(context);
}

const std::string& OfferReceipt::OfferId() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    return Offer ? Offer->Id : kNone;
}

base::DateTime OfferReceipt::CooldownEndDate(base::DateTime now) const {
    // With no claim or no offer there is nothing to wait for, so the cooldown counts as ending
    // now.
    if (!LastClaimDate || !Offer) return now;
    return AddMinutesSaturating(*LastClaimDate, Offer->ClaimCooldown);
}

bool OfferReceipt::IsAvailable(base::DateTime now) const {
    if (!HasStarted(now) || HasEnded(now)) return false;
    // The end of the cooldown is included: a claim at 10:00 with a ClaimCooldown of 45 makes the
    // offer available again at exactly 10:45.
    return !LastClaimDate || CooldownEndDate(now) <= now;
}

bool OfferReceipt::IsValid(base::DateTime now) const {
    // IsOfferValid was worked out when the receipt was built and the rewards are not checked
    // again, while IsKilled is read at each call.
    if (!IsOfferValid || !Offer || Offer->IsKilled) return false;
    // A MaxAmount below 1 means no limit: 0 allowed with 7 bought still passes, 3 allowed with 3
    // bought does not.
    const bool claimsLeft = Offer->MaxAmount < 1 || Offer->NumberPurchased < Offer->MaxAmount;
    return claimsLeft && IsAvailable(now);
}

}  // namespace pitlune::store
