#pragma once
// An offer the server defines (`Offer`: a bundle of rewards for coins, cash or real money, or a
// free compensation) and the player's instance of it (`OfferReceipt`: the window in which it is
// shown, its claims, whether it is new), with the groups of receipts shown as one multi-page
// offer. Built from the sync's and the replies' records; the offers manager filters them.
//
// Every window ends 5 minutes before the end the server gives, so that a claim sent in the last
// moments still reaches the server inside the offer's life. The date arithmetic saturates at
// the smallest and largest dates: a receipt that counts as started from the beginning of time
// (no trigger date) never fails its construction.

#include "base/DateTime.h"
#include "features/store/store/StoreItem.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::store {

enum class OfferType : int32_t { OfferPurchase = 0, Lockbox = 1, PersonalTimedOffer = 2, Systemic = 3 };

// What an offer asks of its neighbours while it is built: the server clock, the localisation
// table and the catalogues its rewards name. A member left empty answers "unknown" (a reward
// naming a boost, card or crate is then not valid; a text is then shown as sent).
struct OfferContext {
    std::function<base::DateTime()> serverTime;
    // The localised text of a key; none when the text is not a localisation key.
    std::function<std::optional<std::string>(const std::string& key)> localise;
    std::function<bool(const std::string& id)> boostExists;
    std::function<bool(const std::string& id)> driverExists;
    std::function<bool(const std::string& id)> carPartExists;
    std::function<bool(const std::string& id)> crateExists;
    // Whether the crate has usable visuals, predefined or custom.
    std::function<bool(const std::string& id)> crateHasVisuals;

    base::DateTime Now() const { return serverTime ? serverTime() : base::DateTime::UtcNow(); }
};

// `date` moved by `ticks`, held inside [smallest date, largest date]; the kind is kept.
base::DateTime AddTicksSaturating(base::DateTime date, int64_t ticks);
base::DateTime AddMinutesSaturating(base::DateTime date, int64_t minutes);

class Offer : public StoreItem {
public:
    static constexpr int64_t kEndMarginMinutes = 5;

    Offer() { Type = EStoreItemServerEnum::Offer; }
    Offer(const OfferDTO& dto, const OfferContext& context);

    int32_t Version = 0;
    std::string NameKey;
    std::string DescriptionKey;
    std::string DescriptionLocalised;
    store::OfferType OfferType = store::OfferType::OfferPurchase;
    std::string OfferAnalyticsCategory;
    int32_t Duration = 0;  // minutes
    base::DateTime StartDate;
    base::DateTime ExpiryDate;
    int64_t Priority = 0;
    bool IsKilled = false;
    int32_t Cooldown = 0;
    int64_t ClaimCooldown = 0;  // minutes
    std::string TriggerEvent;
    std::string StoreId;
    std::vector<std::shared_ptr<RewardData>> Rewards;
    int32_t PrimaryRewardIndex = 0;
    std::string BackgroundImage;
    std::string BadgeTextKey, BadgeTextLocalised;
    int32_t NonDiscountedCost = 0;
    std::string ButtonTextKey, ButtonTextLocalised;
    std::string ButtonIconType;
    std::string ButtonSpriteName;
    std::string GroupId;
    bool IsPlayerCompensation = false;
    std::string OfferDetailsKey, OfferDetailsLocalised;

    // The record the offer was built from (the crate manager reads the store offers' records).
    std::shared_ptr<const OfferDTO> Record;

    std::string OfferAnalyticsName() const;
    // A store offer on sale now: not killed, started, and its end (less the margin) ahead.
    bool ShouldTriggerPurchaseOffer(base::DateTime serverTime) const;
    // Whether every reward is one the client can show and grant; the first failure is logged.
    bool IsValid(const OfferContext& context) const;
    bool IsDriverUnlockOffer() const;

private:
    std::string m_offerAnalyticsName;
};

class OfferReceipt {
public:
    OfferReceipt() = default;
    // From a receipt record; a record without an offer gives an empty receipt (not valid).
    OfferReceipt(const OfferReceiptDTO& dto, const OfferContext& context);
    // A receipt of a store offer the player has none of.
    OfferReceipt(std::shared_ptr<store::Offer> offer, base::DateTime end, base::DateTime start,
                 const OfferContext& context);

    std::shared_ptr<store::Offer> Offer;
    bool IsNew = false;
    base::DateTime OfferEnd() const { return m_offerEnd; }
    base::DateTime OfferStart;
    std::optional<base::DateTime> LastClaimDate;
    bool IsOfferValid = false;

    const std::string& OfferId() const;
    bool IsPlayerCompensation() const { return Offer && Offer->IsPlayerCompensation; }
    // The last claim plus the claim cooldown; `now` for a receipt never claimed.
    base::DateTime CooldownEndDate(base::DateTime now) const;
    void SetSeen() { IsNew = false; }
    bool HasStarted(base::DateTime now) const { return OfferStart <= now; }
    bool HasEnded(base::DateTime now) const { return m_offerEnd <= now; }
    bool IsAvailable(base::DateTime now) const;
    bool IsValid(base::DateTime now) const;
    // A hook of the debug panel; it changes nothing.
    void Debug_SetExpiryDate(base::DateTime) {}

private:
    base::DateTime m_offerEnd;
};

class OfferReceiptGroup {
public:
    std::vector<std::shared_ptr<OfferReceipt>> OfferReceipts;
    const std::shared_ptr<OfferReceipt>& GetOfferReceiptForIndex(size_t index) const { return OfferReceipts.at(index); }
};

}  // namespace pitlune::store
