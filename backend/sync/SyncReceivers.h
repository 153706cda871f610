#pragma once
// What the full sync hands to the game's managers, one narrow interface per manager. The sync
// manager calls them in a fixed order (SyncManager.h); the composition root fills SyncReceivers
// with adapters over the real managers, the tests with recording doubles
// (backend/sync/testing/RecordingSyncReceivers.h).
//
// Every operation takes the reply's own member by const reference: a receiver that keeps a
// record keeps the shared pointer (or moves what it builds from it), never a deep copy, so
// applying a heavy player's sync costs little beside decoding it.

#include "base/Event.h"
#include "wire/core/messages/SyncResponse.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

template <class T>
using SyncRecords = base::WireRecordArray<T>;

class ISyncRemoteConfig {
public:
    virtual ~ISyncRemoteConfig() = default;
    // Routes RemoteConfigChanged with the configuration.
    virtual void SetFromSyncResponse(const std::shared_ptr<RemoteConfigDTO>& configVars) = 0;
};

class ISyncSimData {
public:
    virtual ~ISyncSimData() = default;
    // The track AI loadout switch follows TrackAILoadoutsEnabled, false when absent.
    virtual void SetAiTrackLoadoutFeatureFlagFromServer(const std::shared_ptr<RemoteConfigDTO>& configVars) = 0;
};

// The season schedule and the season score calculator take the same pair.
class ISyncSeasons {
public:
    virtual ~ISyncSeasons() = default;
    virtual void SetFromSyncResponse(const std::shared_ptr<SeasonDTO>& currentSeason,
                                     const std::shared_ptr<SeasonDTO>& nextSeason) = 0;
};

class ISyncCards {
public:
    virtual ~ISyncCards() = default;
    virtual void SetDeckFromServer(const std::shared_ptr<CardDeckDTO>& deck) = 0;
};

class ISyncCrates {
public:
    virtual ~ISyncCrates() = default;
    // The crate manager makes its slot models from the records, rebuilds the slots and routes
    // CrateSlotsChanged.
    virtual void SetRecordsFromServer(const SyncRecords<CrateRecordDTO>& crates) = 0;
};

// The first-run flags and the easy-race counts come from the same record.
class ISyncFtue {
public:
    virtual ~ISyncFtue() = default;
    virtual void SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) = 0;
};

class ISyncEasyRaces {
public:
    virtual ~ISyncEasyRaces() = default;
    virtual void UpdateEasyRacesStateFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) = 0;
};

class ISyncSpinner {
public:
    virtual ~ISyncSpinner() = default;
    virtual void ParseSpinnerValuesFromResponse(const std::shared_ptr<SpinnerInfoDTO>& spinnerInfo) = 0;
};

class ISyncLeaderboards {
public:
    virtual ~ISyncLeaderboards() = default;
    virtual void SetPendingLeaguePrizesFromServer(const SyncRecords<WeeklyLeaguePendingPrizeDTO>& prizes) = 0;
    virtual void SetWeeklyLeagueDataFromServer(const std::shared_ptr<WeeklyLeagueDTO>& weeklyEvent) = 0;
    virtual void SetWeeklyLeaguePlayerDataFromServer(const std::shared_ptr<WeeklyLeaguePlayerDataDTO>& current,
                                                     const SyncRecords<WeeklyLeaguePlayerDataDTO>& all) = 0;
};

class ISyncRewardedAds {
public:
    virtual ~ISyncRewardedAds() = default;
    virtual void OnReceivedAdConfigAndUserProgress(const std::shared_ptr<RewardedAdInfoDTO>& rewardedAd) = 0;
};

class ISyncGrandSlam {
public:
    virtual ~ISyncGrandSlam() = default;
    virtual void SetDatesAndQualificationStateFromServer(const std::shared_ptr<RemoteConfigDTO>& configVars,
                                                         const std::shared_ptr<GrandSlamInfoDTO>& grandSlamInfo) = 0;
};

class ISyncLiveries {
public:
    virtual ~ISyncLiveries() = default;
    virtual void SetUpLiveriesFromServer(const std::shared_ptr<LiveryInfoDTO>& liveryInfo) = 0;
};

// The offers manager's filters the sync asks for.
enum class SyncOfferFilter : int32_t { DriverUnlockOffers = 0 };

class ISyncOffers {
public:
    virtual ~ISyncOffers() = default;
    virtual void ReplaceOffersFromServer(const SyncRecords<OfferReceiptDTO>& offerReceipts,
                                         const SyncRecords<OfferDTO>& offers) = 0;
    // The ids of the current offers' receipts that pass the filter.
    virtual std::vector<std::string> GetCurrentOfferIds(SyncOfferFilter filter) const = 0;
    virtual void MarkOfferSeen(const std::string& offerId) = 0;
};

class ISyncRaceWeekends {
public:
    virtual ~ISyncRaceWeekends() = default;
    virtual void SetRaceWeekendDataFromServer(const SyncRecords<RaceWeekendDTO>& gpEvents) = 0;
    virtual void SetRaceWeekendPlayerDataFromServer(const SyncRecords<RaceWeekendPlayerDataDTO>& playerData) = 0;
    // True when some player record has expired and must be refreshed before the data is used.
    virtual bool HasExpiredPlayerData() const = 0;
    // Raised from the manager's per-frame update once no expired record is left and no
    // refresh runs.
    virtual base::Event<>& OnPlayerEventDataRefreshCompleted() = 0;
};

class ISyncMedals {
public:
    virtual ~ISyncMedals() = default;
    virtual void ProcessResponse(const SyncRecords<MedalItemDTO>& medals,
                                 const base::WireArray<base::WireText>& pastThreeEventIds,
                                 const base::WireArray<base::WireText>& pastThreeEventThemes, int32_t userSeason) = 0;
};

// The session state's part (SessionStateSyncReceiver adapts a SessionState).
class ISyncSession {
public:
    virtual ~ISyncSession() = default;
    virtual int32_t UserSeason() const = 0;
    virtual void SetNextAssetsTradeTimestamp(base::DateTime tradeInResetTime) = 0;
    virtual void UpdateWinsRemainingCounter(int32_t winsRemainingToUnlock) = 0;
};

class ISyncPitPass {
public:
    virtual ~ISyncPitPass() = default;
    virtual void ProcessPitPassServerResponse(const std::shared_ptr<PitPassSyncResponse>& pitPass) = 0;
};

class ISyncClubs {
public:
    virtual ~ISyncClubs() = default;
    virtual void ReceiveClubsConfig(const std::shared_ptr<QZ::Clubs::ClubsConfigObject>& clubsConfig) = 0;
    virtual void ProcessClubServerResponse(const std::shared_ptr<QZ::Clubs::QZClub>& club) = 0;
};

class ISyncClubChat {
public:
    virtual ~ISyncClubChat() = default;
    virtual void ParseSyncResponse(bool chatAvailable, int32_t maxMessageLength,
                                   const std::shared_ptr<Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject>& data) = 0;
};

class ISyncSprintRaces {
public:
    virtual ~ISyncSprintRaces() = default;
    virtual void ParseSync(const std::shared_ptr<SprintRaceInfoDTO>& sprintRaceInfo, bool unlocked) = 0;
};

class ISyncDevad {
public:
    virtual ~ISyncDevad() = default;
    // The creator-code manager makes its model from the record.
    virtual void SetModelFromDTO(const std::shared_ptr<DevadDTO>& devad) = 0;
};

class ISyncPowerUps {
public:
    virtual ~ISyncPowerUps() = default;
    virtual void HandleSyncResponse(const SyncRecords<PowerUpEffectDTO>& powerUpEffects) = 0;
};

class ISyncObjectives {
public:
    virtual ~ISyncObjectives() = default;
    virtual void HandleSyncResponse(const std::shared_ptr<ObjectiveSyncDTO>& objectivesSync) = 0;
};

class ISyncCrateQueue {
public:
    virtual ~ISyncCrateQueue() = default;
    virtual void HandleSync() = 0;
};

class ISyncCollectionMilestones {
public:
    virtual ~ISyncCollectionMilestones() = default;
    virtual void SetupMilestonesForCurrentSeason(int32_t season) = 0;
    virtual void SetPlayerData(const std::shared_ptr<CollectionPlayerDataDTO>& playerData) = 0;
    virtual void SetUpCollectionPointsCacheForSeason(int32_t season) = 0;
};

class ISyncClubTournaments {
public:
    virtual ~ISyncClubTournaments() = default;
    virtual void ParseTournament(const std::shared_ptr<ClubTournamentInfoDTO>& clubTournamentInfo) = 0;
};

class ISyncFeatureRaces {
public:
    virtual ~ISyncFeatureRaces() = default;
    virtual void SetContentFromServerSync(const std::shared_ptr<FeatureRacesDTO>& featureRaces) = 0;
};

class ISyncAnalytics {
public:
    virtual ~ISyncAnalytics() = default;
    // The data platform's session start.
    virtual void KDPStartSession(const std::string& quarnId, int64_t registrationUnixMilliseconds, bool isNewPlayer,
                                 const std::string& ageRange) = 0;
};

class ISyncConsent {
public:
    virtual ~ISyncConsent() = default;
    // The player's age group as text ("0-12", "13-15", "16-17", "18+"), none when no age is known.
    virtual std::optional<std::string> AgeGroupText() const = 0;
};

class ISyncFeatureFlags {
public:
    virtual ~ISyncFeatureFlags() = default;
    virtual bool IsFeatureEnabled(std::string_view flag) const = 0;
};

// The managers a sync reaches. The first group must be present (a missing one is logged as a
// failed step and the sync goes on); the second is skipped when absent, as a build without
// that manager has none.
struct SyncReceivers {
    std::shared_ptr<ISyncRemoteConfig> remoteConfig;
    std::shared_ptr<ISyncSimData> simData;
    std::shared_ptr<ISyncSeasons> seasonSchedule;
    std::shared_ptr<ISyncSeasons> seasonScoreCalculator;
    std::shared_ptr<ISyncCards> cards;
    std::shared_ptr<ISyncCrates> crates;
    std::shared_ptr<ISyncFtue> ftue;
    std::shared_ptr<ISyncEasyRaces> easyRaces;
    std::shared_ptr<ISyncSpinner> spinner;
    std::shared_ptr<ISyncLeaderboards> leaderboards;
    std::shared_ptr<ISyncRewardedAds> rewardedAds;
    std::shared_ptr<ISyncGrandSlam> grandSlam;
    std::shared_ptr<ISyncLiveries> liveries;
    std::shared_ptr<ISyncOffers> offers;
    std::shared_ptr<ISyncRaceWeekends> raceWeekends;
    std::shared_ptr<ISyncMedals> medals;
    std::shared_ptr<ISyncSession> session;
    std::shared_ptr<ISyncPowerUps> powerUps;
    std::shared_ptr<ISyncObjectives> objectives;
    std::shared_ptr<ISyncCrateQueue> crateQueue;
    std::shared_ptr<ISyncFeatureRaces> featureRaces;
    std::shared_ptr<ISyncAnalytics> analytics;
    std::shared_ptr<ISyncFeatureFlags> featureFlags;  // every flag off without one

    std::shared_ptr<ISyncPitPass> pitPass;
    std::shared_ptr<ISyncClubs> clubs;
    std::shared_ptr<ISyncClubChat> clubChat;
    std::shared_ptr<ISyncSprintRaces> sprintRaces;
    std::shared_ptr<ISyncDevad> devad;
    std::shared_ptr<ISyncCollectionMilestones> collectionMilestones;
    std::shared_ptr<ISyncClubTournaments> clubTournaments;
    std::shared_ptr<ISyncConsent> consent;  // "N/A" as the age range without one
};

}  // namespace pitlune
