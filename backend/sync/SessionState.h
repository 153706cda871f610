#pragma once
// The signed-in player's state for the running session: balances, season and divisions,
// flags per series, the server's user flags, crate time reduction, trade-in time, easy-race
// counts, legendary-driver progress, and the display data of the player and the current
// rival. The composition root makes one when it wakes and a new one on every restart (the
// culture carries over); the request layer's common handling feeds it every `user` profile.
//
// The session's first profile sets balances and flags silently; every later change raises
// OnCurrencyChangedEvent / OnFlagsChangedEvent (the analytics collector listens) and routes
// the game's change events.

#include "backend/sync/UserData.h"
#include "backend/sync/UserFlags.h"
#include "base/DateTime.h"
#include "base/Event.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/QZCurrencyType.h"
#include "wire/core/messages/QZUserAppProfile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class EventRouter;

enum class LastRaceResult : int32_t { NotRaced = 0, PlayerWon = 1, RivalWon = 2, Draw = 3 };
enum class PlayerType : int32_t { Standard = 0, Influencer = 1, Staff = 2 };

struct CurrencyChangedArgs {
    QZCurrencyType Type = QZCurrencyType::SoftCurrency;
    int64_t Delta = 0;  // new minus old
    std::shared_ptr<const ChangeContext> Context;
};

struct FlagsChangedArgs {
    bool RaceWon = false;
    int32_t Series = 0;
    int32_t FlagsAmount = 0;
    int32_t SeriesFlags = 0;
};

class SessionState {
public:
    enum class CrateTimeReductionState : int32_t { None = 0, Permanent = 1, Temporary = 2, TemporaryExpired = 3 };

    static constexpr int32_t k_uninitialisedUserSeason = -1;
    static constexpr const char* k_profilePremiumCurrency = "hardCurrency";
    static constexpr const char* k_profileSoftCurrency = "softCurrency";
    static constexpr const char* k_profileCCPoints = "softCurrency2";
    static constexpr const char* k_profileCurrentSeason = "season";
    static constexpr const char* k_profileCurrentDivision = "currentDivision";
    static constexpr const char* k_profileHighestDivision = "highestDivision";
    static constexpr const char* k_profileFlags = "seriesFlags";
    static constexpr const char* k_profileHighestFlags = "bestEverFlags";
    static constexpr const char* k_profileRacePoints = "racePoints";
    static constexpr const char* k_profileSocialName = "socialName";
    static constexpr const char* k_profileQuarnId = "quarnId";
    static constexpr const char* k_profileUserFlags = "flags";

    // `culture` is the player's number and date culture name ("en-GB"); the router defaults
    // to the process-wide one.
    SessionState(std::shared_ptr<UserData> player, std::shared_ptr<UserData> rival, std::string culture,
                 EventRouter* router = nullptr);

    // Region, divisions, season, series flags, race points, the three balances (with the
    // change context), user flags and the player's display data, in that order.
    void UpdateProfileFromServer(const QZUserAppProfile& profile, std::shared_ptr<const ChangeContext> changeContext);
    // A null array counts as empty; a series the stored array does not hold yet counts as 0.
    void UpdateSeriesFlags(const std::optional<std::vector<int32_t>>& newFlags);
    void UpdateSoftCurrency(int64_t value, std::shared_ptr<const ChangeContext> changeContext);
    void UpdateCCPoints(int64_t value, std::shared_ptr<const ChangeContext> changeContext);
    void UpdatePremiumCurrency(int64_t value, std::shared_ptr<const ChangeContext> changeContext);
    // The first call of the session also routes InitialLegacyPointsUpdate, changed or not.
    void UpdateLegacyPoints(int64_t value, std::shared_ptr<const ChangeContext> changeContext);
    void CurrencyChanged(QZCurrencyType type, int64_t& current, int64_t newValue,
                         std::shared_ptr<const ChangeContext> changeContext);
    // Arms the legendary-drivers unlock flow when the count falls from non-zero to 0 or below.
    void UpdateWinsRemainingCounter(int32_t winsRemainingToUnlock);
    void SetLDUnlockFlowAsSeen() { ReadyToShowLDUnlockFlow = false; }

    CrateTimeReductionState GetTimeReductionState(base::DateTime currentTime) const;

    bool HasEnabledLDU() const { return UserFlags::HasEnabledLDU(UserFlagsMask); }
    bool IsVip() const { return Has(UserFlags::QZUserAppProfileFlags::VIP1); }
    bool IsSpender() const { return Has(UserFlags::QZUserAppProfileFlags::VIP0); }
    bool IsStaff() const { return Has(UserFlags::QZUserAppProfileFlags::Staff); }
    bool IsInfluencer() const { return Has(UserFlags::QZUserAppProfileFlags::Influencer); }
    PlayerType GetPlayerType() const;
    // 0 to 4: the run of VIP1, VIP2, VIP3, VIP4 bits held from the bottom.
    int32_t GetUserVIPCategory() const;
    bool HasReachedClubsLeagueRequirement() const { return HighestDivision > 0; }
    // 0 for a negative series or one the array does not hold.
    int32_t GetSeriesFlags(int32_t series) const;
    int32_t GetTotalFlags() const;

    int32_t PreviousUserSeason() const { return UserSeason - 1; }
    int32_t UpcomingSeason() const { return UserSeason + 1; }
    bool IsTradingAssetsFirstTime() const { return NextAssetsTradeTimestamp.Ticks() == base::DateTime::UnixEpoch.Ticks(); }
    bool HasUnlockedLegendaryDrivers() const { return WinsRemainingToUnlockLegendaryDrivers == 0; }

    int32_t RacePoints = 0;
    int32_t UserSeason = k_uninitialisedUserSeason;
    std::vector<int32_t> SeriesFlags;
    int32_t CurrentDivision = 0;
    int32_t HighestDivision = 0;
    std::optional<std::string> LatestCatalogHash;
    std::string CultureInfo;
    std::optional<std::string> Region;
    std::string LastMatchId;
    ::pitlune::LastRaceResult LastRaceResult = ::pitlune::LastRaceResult::NotRaced;
    bool ReadyToShowLDUnlockFlow = false;
    std::optional<std::string> FrameId;
    int32_t CrateTimeReduction = 0;
    base::DateTime CrateTimeReductionExpiry = base::DateTime::MinValue;
    int64_t SoftCurrency = 0;
    int64_t CCPoints = 0;
    int64_t PremiumCurrency = 0;
    int64_t LegacyPoints = 0;
    int32_t UserFlagsMask = 0;
    int32_t LoadoutSlotsUnlocked = 1;
    base::DateTime NextAssetsTradeTimestamp = base::DateTime::MinValue;
    int32_t EasyRacesEntered = 0;
    int32_t EasyRacesWon = 0;
    int32_t WinsRemainingToUnlockLegendaryDrivers = 0;
    std::shared_ptr<UserData> PlayerUserData;
    std::shared_ptr<UserData> RivalUserData;

    base::Event<const CurrencyChangedArgs&> OnCurrencyChangedEvent;
    base::Event<const FlagsChangedArgs&> OnFlagsChangedEvent;

private:
    bool Has(UserFlags::QZUserAppProfileFlags flag) const { return UserFlags::ValueContainsFlag(UserFlagsMask, flag); }

    EventRouter* m_router;
    bool m_isBootUpdate = true;
    bool m_isFirstLPUpdate = true;
};

}  // namespace pitlune
