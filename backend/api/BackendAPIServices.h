#pragma once
// What the game API facade calls of the game's managers once a reply is in, each behind a small
// interface so that the facade stands before those managers do. The composition root fills one
// BackendAPIServices; a null entry is a manager that does not exist, and its step is skipped.

#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/QZCurrencyType.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/SeasonRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class QuarnBackend;
class StoreItem;
class Offer;

// The first-run flow: takes the server's flags.
class IFTUEFlagsReceiver {
public:
    virtual ~IFTUEFlagsReceiver() = default;
    virtual void SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) = 0;
};

// The easy races of the first sessions: entered and won counts.
class IEasyRacesReceiver {
public:
    virtual ~IEasyRacesReceiver() = default;
    virtual void UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) = 0;
};

// The weekly league's leaderboard and the player's place in it.
class ILeaderboardReceiver {
public:
    virtual ~ILeaderboardReceiver() = default;
    virtual void SetWeeklyLeagueLeaderboardFromServer(const base::WireRecordArray<LeaderboardEntryDTO>& entries) = 0;
    virtual void SetWeeklyLeaguePlayerDataFromServer(const std::shared_ptr<WeeklyLeaguePlayerDataDTO>& data) = 0;
};

// The pit pass: the active pass's player data.
class IPitPassReceiver {
public:
    virtual ~IPitPassReceiver() = default;
    virtual bool HasActivePitPass() const = 0;
    virtual void UpdateActivePitPassPlayerData(const std::shared_ptr<PitPassPlayerDataDTO>& data) = 0;
};

// The crate slots and the crate reward screen.
class ICrateReceiver {
public:
    virtual ~ICrateReceiver() = default;
    // The rush cost of the player's crate record of that id; none when no such record is known.
    virtual std::optional<int64_t> RushCostOfRecord(const std::string& crateRecordId) const = 0;
    virtual void SetCrateRecordFromServerRecordAndRefreshSlots(const std::shared_ptr<CrateRecordDTO>& record) = 0;
    // A bought store crate: shows and grants it (no record id, no close callback).
    virtual void OpenCrateRewardsFromServerResponse(const std::string& crateId,
                                                    const base::WireRecordArray<RewardDataDTO>& crateRewards,
                                                    std::optional<int64_t> hardCurrencyIncreasedChance,
                                                    std::shared_ptr<const ChangeContext> changeContext) = 0;
    // The crates of a claimed offer, one id per crate (analytics on, no close callback).
    virtual void OpenCrateRewardsFromServerResponse(const std::vector<std::string>& crateIds,
                                                    const base::WireRecordArray<CrateRewardsDataDTO>& crateRewards,
                                                    std::shared_ptr<const ChangeContext> changeContext,
                                                    std::optional<int64_t> hardCurrencyIncreasedChance) = 0;
};

// The analytics events of purchases and crate rushes.
class IPurchaseAnalytics {
public:
    virtual ~IPurchaseAnalytics() = default;
    virtual void AwardCard(const std::string& cardGuid, int64_t amount, const std::string& source) = 0;
    virtual void AwardCard(const std::string& cardGuid, int64_t amount, const std::string& crateSource,
                           const std::string& crateSourceInfo) = 0;
    virtual void BoostGained(const std::string& boostName, int64_t amount, const std::string& source,
                             const std::string& sourceInfo) = 0;
    virtual void CurrencySpent(QZCurrencyType type, int64_t amount, const std::string& purchaseType) = 0;
    virtual void AwardLivery(const std::string& liveryGuid, const std::string& source, const std::string& sourceInfo,
                             int64_t lockedLiveriesSeen) = 0;
    virtual void LogObjectivesCurrencySpent(const StoreItem& item) = 0;
    // The analytics item name of a driver-unlock offer; none for other offers.
    virtual std::optional<std::string> TryGetUnlockDriverItemName(const Offer& offer) = 0;
};

// The liveries database.
class ILiveryReceiver {
public:
    virtual ~ILiveryReceiver() = default;
    // Marks the livery owned; false when the client does not know the id.
    virtual bool MarkOwned(const std::string& liveryId) = 0;
    virtual int64_t GetNumLockedLiveriesSeen() const = 0;
};

class ISpinnerReceiver {
public:
    virtual ~ISpinnerReceiver() = default;
    virtual void ParseSpinnerValuesFromResponse(const std::shared_ptr<SpinnerInfoDTO>& info) = 0;
};

class ICardNames {
public:
    virtual ~ICardNames() = default;
    // The boost's localisation key; none when the id names no known boost.
    virtual std::optional<std::string> TryGetBoostLocKey(const std::string& boostId) const = 0;
};

class IAPIFeatureFlags {
public:
    virtual ~IAPIFeatureFlags() = default;
    virtual bool InGameCurrencyPurchasingEnabled() const = 0;
};

class IGameRestart {
public:
    virtual ~IGameRestart() = default;
    virtual void Restart() = 0;
};

// The platform purchase of a product (the in-app purchase manager).
class IIAPPurchases {
public:
    virtual ~IIAPPurchases() = default;
    // False when the purchase cannot start.
    virtual bool StartIAPPurchase(const std::string& productId) = 0;
};

struct BackendAPIServices {
    IFTUEFlagsReceiver* ftue = nullptr;
    IEasyRacesReceiver* easyRaces = nullptr;
    ILeaderboardReceiver* leaderboards = nullptr;
    IPitPassReceiver* pitPass = nullptr;
    ICrateReceiver* crates = nullptr;
    IPurchaseAnalytics* analytics = nullptr;
    ILiveryReceiver* liveries = nullptr;
    ISpinnerReceiver* spinner = nullptr;
    ICardNames* cards = nullptr;
    IAPIFeatureFlags* featureFlags = nullptr;
    IGameRestart* game = nullptr;
    IIAPPurchases* iap = nullptr;
    // The backend facade: tells whether a request reached the queue.
    QuarnBackend* backend = nullptr;
};

}  // namespace pitlune
