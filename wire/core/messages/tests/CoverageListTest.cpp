// Every record of the wire data model decodes from {} to its constructor values and from null to
// no record (a value record refuses null), and a receive-only record writes nothing at all.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "engine/Log.h"
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/CatalogueRecords.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/DebugMessages.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/PlayerStatsMessages.h"
#include "wire/core/messages/QZCurrencyType.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/RemoteConfigDTO.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"
#include "wire/core/messages/StatBonusRecords.h"
#include "wire/core/messages/SyncClubRecords.h"
#include "wire/core/messages/SyncResponse.h"
#include "wire/core/messages/TrackDataDTO.h"
#include "wire/core/messages/UserAppProfile.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace pitlune;
using namespace Quarn::Clubs::DTOs;
using namespace Quarn::Clubs::Chat::DTOs;
using namespace QZ::Clubs;

// Carries record types as a parameter pack and nothing else, so it is never constructed and serves
// only as the place where ForEach can expand the pack. A class template is not itself a type, so
// each instantiation in use has to be named separately in the list below:
// ClubTournamentClubPendingPrizeDTO appears once for club entries and once for member entries. A
// new record comes under this test only once it is added to that list and its header is included
// above.
template <typename... Records>
struct RecordList {
    // Calls check once per type, in list order: the fold over the comma operator finishes one call
    // before it starts the next, so RecordList<A, B> runs the A check and then the B check. The
    // record type appears in no argument and cannot be deduced, which is why operator() is named
    // with an explicit template argument. The word template is needed because check has a
    // dependent type, and without it the < would parse as less-than. The callable is used as an
    // lvalue and not forwarded, since the same object serves every call.
    template <typename Check>
    static void ForEach(Check&& check) {
        (check.template operator()<Records>(), ...);
    }
};

using EveryRecord = RecordList<
    AccountDeletionResponse,
    AccountRecoverResponse,
    AdRefreshResponse,
    AdRewardConfigDTO,
    AdRewardDTO,
    AdRewardGameConfigDTO,
    AdRewardProgressDTO,
    AiLoadoutDTO,
    AiStatsConfigDTO,
    ApplyCodeResponse,
    AssetCollectionPointsDTO,
    AssociateResponse,
    Quarn::ServerResponses::BaseResponse<QZUserAppProfile>,
    Quarn::ServerResponses::BaseResponse<Quarn::DTOs::UserAppProfile>,
    BoostCardDTO,
    BoostStatsDTO,
    CCPurchaseResponse,
    CarComponentDTO,
    CarComponentStatsDTO,
    CardChangeResponse,
    CardDTO,
    CardDeckDTO,
    CardRecordDTO,
    CardTradeOptionDTO,
    CheckCampaignObjectivesResponse,
    CheckCampaignProgressResponse,
    ClaimAdBoostResponse,
    ClaimAdCrateTimerResponse,
    ClaimAdWTEResponse,
    ClaimCollectionMilestonePrizeResponse,
    ClaimFTUECrateResponse,
    ClaimObjectiveResponse,
    ClaimOfferResponse,
    ClaimPitPassPrizeResponse,
    ClaimRatingRewardResponse,
    ClaimSocialLoginRewardResponse,
    CleanUpSeasonResponse,
    Club,
    ClubChatPlayerDataObject,
    ClubDivisionDataDTO,
    ClubRegisterForExhibitionResponse,
    ClubTournamentClaimPrizeResponse,
    ClubTournamentClubLeaderboardEntryDTO,
    ClubTournamentClubPendingPrizeDTO<ClubTournamentClubLeaderboardEntryDTO>,
    ClubTournamentClubPendingPrizeDTO<ClubTournamentMemberLeaderboardEntryDTO>,
    ClubTournamentContextLeaderboardDTO<ClubTournamentClubLeaderboardEntryDTO>,
    ClubTournamentContextLeaderboardDTO<ClubTournamentMemberLeaderboardEntryDTO>,
    ClubTournamentContextMemberLeaderboardDTO,
    ClubTournamentDTO,
    ClubTournamentDataDTO,
    ClubTournamentDivisionPrizeDTO,
    ClubTournamentGlobalLeaderboardEntryDTO,
    ClubTournamentInfoDTO,
    ClubTournamentLeaderboardEntryDTO,
    ClubTournamentMemberLeaderboardEntryDTO,
    ClubTournamentMemberResultDTO,
    ClubTournamentRankedGlobalLeaderboardEntryDTO,
    ClubTournamentSyncResponse,
    ClubsConfigObject,
    CollectionMilestoneDTO,
    CollectionPlayerDataDTO,
    CompleteCampaignResponse,
    CompletedCampaignDTO,
    ComponentStatPercentageBonusesDTO,
    ContentCacheSaveData,
    ContentLatestResponse,
    CrateDTO,
    CrateDropRateResponse,
    CrateDropRatesDTO,
    CrateDropRatesResponse,
    CrateRecordChangeResponse,
    CrateRecordDTO,
    CrateRewardDropRateDTO,
    CrateRewardsDataDTO,
    DebugAddCollectionPointsResponse,
    DebugAddMedalResponse,
    DebugAddPrizesPendingResponse,
    DebugAddTrophiesResponse,
    DebugChangeCrateTimeReductionResponse,
    DebugChangeProfileFrameResponse,
    DebugFetchRecentGPEventsResponse,
    DebugGetGPEventIdResponse,
    DebugGetGPEventResponse,
    DebugManualRegistrationResponse,
    DebugModifyEventResponse,
    DebugObjectivePlayerDataDTO,
    DebugPowerUpEffectDTO,
    DebugProgressObjectiveResponse,
    DebugResetFreeSpinResponse,
    DebugResetGoldSpinResponse,
    DebugSetFreeCratesResponse,
    DebugSetObjectivePointsResponse,
    DebugSprintRaceUpdateScoreResponse,
    DequeueCrateResponse,
    DevadCreatorDTO,
    DevadDTO,
    DivisionDataDTO,
    DivisionPrizeBracketDataDTO,
    DivisionPrizeDataDTO,
    DriverDTO,
    DriverStatPercentageBonusesDTO,
    DriverStatsDTO,
    EndEasyRaceResponse,
    FTUEProgressDTO,
    FTUEResponse,
    FeatureFlagInfoDTO,
    FeatureFlagSaveData,
    FeatureFlagsCacheSaveData,
    FeatureFlagsProviderPriorityDTO,
    FeatureRaceClaimRewardsResponseDTO,
    FeatureRaceDTO,
    FeatureRaceDifficultyProgressDTO,
    FeatureRaceDifficultyTierDTO,
    FeatureRaceUserProgressDTO,
    FeatureRacesDTO,
    FinishPitPassResponse,
    PlayerStatsDTO::FlagsInfo,
    GPEventInfo,
    GameRulesDTO,
    GrandSlamInfoDTO,
    HallOfFameResponse,
    IAPDTO,
    LeaderboardEntryDTO,
    LiveryDTO,
    LiveryInfoDTO,
    LiverySettingsDTO,
    LoadoutChallengeRequirementDTO,
    LoginResponse,
    MatchmakeResponse,
    MedalItemDTO,
    MilestoneDTO,
    ObjectiveCampaignDTO,
    ObjectiveDTO,
    ObjectiveStoreItemDTO,
    ObjectiveSyncDTO,
    ObjectiveUpdateDTO,
    ObjectivesStoreContentResponse,
    OfferDTO,
    OfferReceiptDTO,
    OpenCrateResponse,
    PitPassDTO,
    PitPassEventDTO,
    PitPassPlayerDataDTO,
    PitPassSyncResponse,
    PitPassThemeMetadataDTO,
    PlayerNameChangeResponse,
    PlayerNameChangeValidationResponse,
    PlayerStatsDTO,
    PlayerStatsResponse,
    PowerLevelResponse,
    PowerUpEffectDTO,
    ProgressDTO,
    PurchaseGoldSpinTicketResponse,
    QZClub,
    QZClubBadge,
    QZClubProperties,
    QZExhibition,
    QZExhibitionClubData,
    QZExhibitionLeaderboardEntry,
    QZExhibitionUserResult,
    QZUserAppProfile,
    Quarn::ServerResponses::QuarnResponse,
    QueueUpCrateResponse,
    RaceChallengeDTO,
    RaceChallengeProgressDTO,
    RaceChallengeStatusDTO,
    RaceRoundupResponse,
    RaceWeekendDTO,
    RaceWeekendDifficultyTierDTO,
    RaceWeekendHistoricalScoreDataDTO,
    RaceWeekendLeaderboardEntryDTO,
    RaceWeekendLoadoutChallengeDTO,
    RaceWeekendLoadoutChallengeRewardsDTO,
    RaceWeekendPastScoresResponse,
    RaceWeekendPlayerDataDTO,
    RaceWeekendPrizeDefDTO,
    RaceWeekendPrizeDefinitionsResponse,
    RaceWeekendResponse,
    RaceWeekendResultsResponse,
    RaceWeekendRoundDTO,
    RaceWeekendTrackConfigDTO,
    ReceiveExhibitionLeaderboardResponse,
    RewardDataDTO,
    RewardedAdInfoDTO,
    SeasonDTO,
    SeasonMilestoneDTO,
    SeasonMilestoneDataDTO,
    SeasonRefreshConfigDTO,
    SeasonRefreshResponse,
    SeasonScoreProgressDataDTO,
    SeasonScoreResponse,
    SeriesDTO,
    SetStatsResponse,
    SpinGameResponse,
    SpinnerDefinitionDTO,
    SpinnerInfoDTO,
    SpinnerSlotRewardDTO,
    SprintRaceClaimPrizeResponse,
    SprintRaceDTO,
    SprintRaceInfoDTO,
    SprintRaceLeaderboardEntryDTO,
    SprintRacePendingPrizeDTO,
    SprintRacePlayerDataDTO,
    SprintRacePrizeDefinitionDTO,
    SprintRaceRegisterResponse,
    SprintRaceSyncResponse,
    StoreContentResponse,
    StoreItemDTO,
    SyncResponse,
    TeamLoadoutDTO,
    TrackDataDTO,
    TrackWeatherDTO,
    TradeAssetResponse,
    TradeInOptionsResponse,
    TriggerOfferResponse,
    UnlockObjectiveResponse,
    UnlockedLiveryDTO,
    UpdatedPitPassPlayerDataResponse,
    UpgradeCardResponse,
    Quarn::DTOs::UserAppProfile,
    WeatherDTO,
    WebStoreCheckForUnclaimedPurchasesResponse,
    WebStoreClaimPurchaseResponse,
    WebStoreClaimedPurchaseDTO,
    WebStoreFetchClaimedPurchasesResponse,
    WebStoreFetchUnclaimedPurchasesResponse,
    WebStorePreAuthUrlResponse,
    WebStoreUnclaimedPurchaseDTO,
    WeeklyLeagueDTO,
    WeeklyLeagueLeaderboardResponse,
    WeeklyLeaguePendingPrizeDTO,
    WeeklyLeaguePlayerDataDTO,
    WeeklyLeaguePrizeDetailsResponse,
    WeeklyLeagueRegisterResponse,
    WeeklyLeagueResponse,
    WeeklyLeagueRewardsResponse>;

// One test body walks the whole list, unlike the typed suite in MessagesTest.cpp, where each type
// is a test of its own. A failed expectation leaves the walk running, but an exception that
// escapes a check ends the test there, and the records further down the list are not reached.
TEST(CoverageListTest, EveryRecordDecodesFromEmptyAndNullAndOnlyWrittenOnesWrite) {
    // The lambda takes its record type as an explicit template parameter and no arguments, which
    // is the shape ForEach calls. It returns void, as the ASSERT macros require, and a failed
    // ASSERT returns from this one call only, so the walk goes on with the next record.
    EveryRecord::ForEach([]<typename T>() {
        // All records share the same expectation lines, so without this trace a failure would not
        // tell which type broke. The trace lives until the lambda returns and therefore names just
        // the current record. The name from typeid is mangled under gcc and clang, hence the
        // demangling.
        SCOPED_TRACE(kiln::DemangledTypeName(typeid(T).name()));
        // The result has one of two shapes: a value record comes back as the record itself, any
        // other as a handle that can be empty. The second argument is only a label for the input.
        const auto empty = base::ReadWire<T>("{}", "record");
        // This has to be if constexpr and not a plain if: the branch not taken is discarded for
        // that T, and code that dereferences the result or tests it for emptiness is not written
        // for a record held by value.
        if constexpr (base::WireValueRecord<T>) {
            // The comparison is with a freshly built T, not with zeroes, so defaults set by a
            // constructor count. FeatureFlagsCacheSaveData, for example, starts with an empty
            // list, and reading {} has to leave that list in place and not turn it into a missing
            // one.
            EXPECT_TRUE(base::WireEqual(empty, T{}));
            // A value record has no empty state that could stand for null, so the reader has to
            // throw and not hand back a default record that looks like real data.
            EXPECT_THROW(base::ReadWire<T>("null", "record"), base::InvalidOperationException);
        } else {
            // ASSERT and not EXPECT, because the comparison below dereferences the result.
            ASSERT_TRUE(empty);
            const T blank{};  // named: gcc reads a temporary's members as maybe uninitialised here
            EXPECT_TRUE(base::WireEqual(*empty, blank));
            // For these records null is valid input and gives an empty handle without an
            // exception, so callers have to test the result before using it. It differs from {},
            // which gives a record full of defaults.
            EXPECT_FALSE(base::ReadWire<T>("null", "record"));
        }
        // Only the receive-only side is checked here. Records that are written need a round trip
        // instead, which the typed suite in MessagesTest.cpp does for the types in its own list.
        if constexpr (!base::kWireWritten<T>) {
            // The record is filled first, so the check covers fields that hold data as well as
            // blank ones. The expected text has not even a pair of braces, which separates a
            // receive-only record from a written one with nothing set.
            EXPECT_EQ(base::WriteWire(base::WireFilled<T>()), "");
        }
    });
}

}  // namespace
