#pragma once
// The content reply and the two cache files the client writes itself ("content_cache" and
// "feature_flags_cache"). Every record here is written in full, so the whole content tree
// can be written back to the cache.

// Every record the content reply nests is defined by one of these, so a file including only
// this header can decode and write the reply and its caches.
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/TrackDataDTO.h"
#include "wire/core/messages/ReplyTypes.h"

#include <cstdint>
#include <vector>

namespace pitlune {

class ClubDivisionDataDTO {
public:
    int32_t index = 0;  // a ClubDivision number
    int32_t exhibitionUnlockIndex = 0;
    base::WireText name;
    int32_t promotionThreshold1Tier = 0;
    int32_t promotionThreshold2Tier = 0;
    int32_t promotionThreshold3Tier = 0;
    int32_t demotionThreshold = 0;
    int32_t dataVersion = 0;
    int32_t clientLoadouts = 0;
    int32_t increasedBucksChancePercentage = 0;
    int32_t bonusWinFlags = 0;

    bool operator==(const ClubDivisionDataDTO&) const = default;

    BASE_WIRE(ClubDivisionDataDTO, void, Written, (),
              (index, exhibitionUnlockIndex, name, promotionThreshold1Tier, promotionThreshold2Tier,
               promotionThreshold3Tier, demotionThreshold, dataVersion, clientLoadouts,
               increasedBucksChancePercentage, bonusWinFlags))
};

// One set of race rules; `jsonRules` holds the simulation's rules record as JSON text.
class GameRulesDTO {
public:
    base::WireText name;
    base::WireText jsonRules;
    base::WireText type;  // a rules-type name, matched ignoring case by the receiver

    bool operator==(const GameRulesDTO&) const = default;

    BASE_WIRE(GameRulesDTO, void, Written, (), (name, jsonRules, type))
};

class AssetCollectionPointsDTO {
public:
    int32_t season = 0;
    int32_t assetLevel = 0;  // counted from 1
    int32_t rarity = 0;
    int32_t points = 0;

    bool operator==(const AssetCollectionPointsDTO&) const = default;

    BASE_WIRE(AssetCollectionPointsDTO, void, Written, (), (season, assetLevel, rarity, points))
};

enum class FeatureFlagKey : int32_t {
    SpinnersEnabled = 0,
    PitPassEnabled = 1,
    ClubsEnabled = 2,
    ClubTournamentsEnabled = 3,
    CollectionMilestonesEnabled = 4,
    DuelUIFeedbackEnabled = 5,
    SprintRacesEnabled = 6,
    DevadCreatorRegistrationEnabled = 7,
    AccountDeletionEnabled = 8,
    RealMoneyPurchasingEnabled = 9,
    InGameCurrencyPurchasingEnabled = 10,
    ReplaySeasonChangeAnimButtonEnabled = 11,
    TeamRadioUIEnabled = 12,
    StoreQuickMenuEnabled = 13,
    AutomaticPitStopEnabled = 14,
    RecommendedTeamScoreEnabled = 15,
    WhatsNewFlowEnabled = 16,
    GPCoinRewardsDoubledByPowerUps = 17,
    ObjectivesFtueEnabled = 18,
    DrsMechanicEnabled = 19,
    CratesPaletteUnloadedForRaces = 20,
    ObjectivesStoreFetchEnabled = 21,
    UseCinematicCameraAsDefault = 22,
    FeatureRacesEnabled = 23,
    WebStoreEnabled = 24,
    HallOfFameEnabled = 25,
    SendBrazeRaceEvents = 26,
};
BASE_WIRE_ENUM(FeatureFlagKey, SpinnersEnabled, PitPassEnabled, ClubsEnabled, ClubTournamentsEnabled,
               CollectionMilestonesEnabled, DuelUIFeedbackEnabled, SprintRacesEnabled, DevadCreatorRegistrationEnabled,
               AccountDeletionEnabled, RealMoneyPurchasingEnabled, InGameCurrencyPurchasingEnabled,
               ReplaySeasonChangeAnimButtonEnabled, TeamRadioUIEnabled, StoreQuickMenuEnabled, AutomaticPitStopEnabled,
               RecommendedTeamScoreEnabled, WhatsNewFlowEnabled, GPCoinRewardsDoubledByPowerUps, ObjectivesFtueEnabled,
               DrsMechanicEnabled, CratesPaletteUnloadedForRaces, ObjectivesStoreFetchEnabled,
               UseCinematicCameraAsDefault, FeatureRacesEnabled, WebStoreEnabled, HallOfFameEnabled,
               SendBrazeRaceEvents)

enum class FeatureFlagsProviderName : int32_t { Unknown = -1, QZServer = 0, KilnRemoteConfig = 1, Braze = 2 };
BASE_WIRE_ENUM(FeatureFlagsProviderName, Unknown, QZServer, KilnRemoteConfig, Braze)

// A bit set of providers.
enum class FeatureFlagsProviderKey : int32_t { None = 0, QZServer = 1, KilnRemoteConfig = 2, Braze = 4 };

enum class ClubDivision : int32_t {
    Rookie = 0,
    JuniorI = 1,
    JuniorII = 2,
    JuniorIII = 3,
    ChallengerI = 4,
    ChallengerII = 5,
    ChallengerIII = 6,
    ContenderI = 7,
    ContenderII = 8,
    ContenderIII = 9,
    Champion = 10,
    SuperChampion = 11,
    Top100Champions = 12,
};

class FeatureFlagsProviderPriorityDTO {
public:
    int32_t key = 0;  // a FeatureFlagsProviderName number
    int32_t priority = 0;

    bool operator==(const FeatureFlagsProviderPriorityDTO&) const = default;

    BASE_WIRE(FeatureFlagsProviderPriorityDTO, void, Written, (), (key, priority))
};

// One entry of the feature-flag database; `key` is a FeatureFlagKey number, not a name.
class FeatureFlagInfoDTO {
public:
    int32_t key = 0;
    bool defaultValue = false;
    bool canChangeAfterBootCompleted = false;
    base::WireRecordArray<FeatureFlagsProviderPriorityDTO> providers;
    bool logChangedAnalytics = false;
    base::WireText analyticsName;

    BASE_WIRE(FeatureFlagInfoDTO, void, Written, (),
              (key, defaultValue, canChangeAfterBootCompleted, providers, logChangedAnalytics, analyticsName))
};

// One flag a provider set, as the flag cache keeps it; `FeatureFlagKey` travels by name.
struct FeatureFlagSaveData {
    pitlune::FeatureFlagKey FeatureFlagKey = pitlune::FeatureFlagKey::SpinnersEnabled;
    bool LastValue = false;
    base::WireText LastTestID;

    bool operator==(const FeatureFlagSaveData&) const = default;

    BASE_WIRE(FeatureFlagSaveData, void, Written, (), (FeatureFlagKey, LastValue, LastTestID))
    BASE_WIRE_VALUE_TYPE(FeatureFlagSaveData)
};

// The body of "feature_flags_cache"; a new record holds an empty list, not null.
class FeatureFlagsCacheSaveData {
public:
    base::WireArray<FeatureFlagSaveData> FeatureFlagsSaveData = std::vector<FeatureFlagSaveData>{};

    bool operator==(const FeatureFlagsCacheSaveData&) const = default;

    BASE_WIRE(FeatureFlagsCacheSaveData, void, Written, (), (FeatureFlagsSaveData))
};

// The reply of GET "api/content/latest_v2": the game's whole content.
class ContentLatestResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireText globalhash;  // version hash of this content
    base::WireRecordArray<CarComponentDTO> carparts;
    base::WireRecordArray<DriverDTO> drivers;
    base::WireRecordArray<BoostCardDTO> boosts;
    base::WireRecordArray<SeriesDTO> series;
    base::WireRecordArray<CrateDTO> crates;
    base::WireRecordArray<DivisionDataDTO> divisions;
    base::WireRecordArray<LiveryDTO> liveries;
    base::WireRecordArray<SpinnerDefinitionDTO> spinners;
    base::WireRecordArray<ClubDivisionDataDTO> clubLeagueDivisions;
    base::WireRecordArray<PitPassThemeMetadataDTO> pitPassThemeMetadata;
    base::WireRecordArray<IAPDTO> iaps;
    std::shared_ptr<BoostStatsDTO> boostStats;
    base::WireRecordArray<GameRulesDTO> gameRules;
    base::WireRecordArray<TrackDataDTO> trackData;
    base::WireRecordArray<AiStatsConfigDTO> trackAILoadouts;
    base::WireRecordArray<AssetCollectionPointsDTO> collectionPoints;
    base::WireRecordArray<CollectionMilestoneDTO> collectionMilestones;
    base::WireRecordArray<TeamLoadoutDTO> perSeasonDefaultLoadouts;
    std::shared_ptr<SeasonRefreshConfigDTO> seasonRefreshConfig;
    base::WireRecordArray<FeatureFlagInfoDTO> featureFlagsDatabase;
    base::WireRecordArray<LocalisationEntryDTO> localisations;

    BASE_WIRE(ContentLatestResponse, Quarn::ServerResponses::QuarnResponse, Written, (),
              (globalhash, carparts, drivers, boosts, series, crates, divisions, liveries, spinners,
               clubLeagueDivisions, pitPassThemeMetadata, iaps, boostStats, gameRules, trackData, trackAILoadouts,
               collectionPoints, collectionMilestones, perSeasonDefaultLoadouts, seasonRefreshConfig,
               featureFlagsDatabase, localisations))
};
PITLUNE_REPLY_TYPE(ContentLatestResponse);

// The body of "content_cache"; a new record holds the empty hash "", not null.
class ContentCacheSaveData {
public:
    base::WireText _globalHash = std::string();
    std::shared_ptr<ContentLatestResponse> _contentResponse;

    BASE_WIRE(ContentCacheSaveData, void, Written, (), (_globalHash, _contentResponse))
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in ContentMessagesWire.cpp,
// and the tests' helpers in ContentMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_CONTENT_MESSAGES \
    pitlune::ClubDivisionDataDTO, \
    pitlune::GameRulesDTO, \
    pitlune::AssetCollectionPointsDTO, \
    pitlune::FeatureFlagsProviderPriorityDTO, \
    pitlune::FeatureFlagInfoDTO, \
    pitlune::FeatureFlagSaveData, \
    pitlune::FeatureFlagsCacheSaveData, \
    pitlune::ContentLatestResponse, \
    pitlune::ContentCacheSaveData
BASE_WIRE_EXTERN(PITLUNE_WIRE_CONTENT_MESSAGES)
