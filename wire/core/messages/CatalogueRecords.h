#pragma once
// Records of the wider catalogue that the replies here nest; each is defined once, with
// its own feature group. Declared here so that the replies can name them.

#include <cstdint>

namespace QZ::PitPass {
class PitPassSyncResponse;
}  // namespace QZ::PitPass
namespace Objectives::DTOs {
class ProgressDTO;
class ObjectiveSyncDTO;
}  // namespace Objectives::DTOs

namespace pitlune {
using QZ::PitPass::PitPassSyncResponse;
using Objectives::DTOs::ProgressDTO;
using Objectives::DTOs::ObjectiveSyncDTO;

class CollectionPlayerDataDTO;
class ClubTournamentMemberResultDTO;
class ClubTournamentDTO;
class ClubTournamentDataDTO;
class ClubTournamentClubLeaderboardEntryDTO;
class ClubTournamentMemberLeaderboardEntryDTO;
class ClubTournamentGlobalLeaderboardEntryDTO;
class ClubTournamentRankedGlobalLeaderboardEntryDTO;
enum class ClubTournamentRegistrationResult : int32_t;
class PowerUpEffectDTO;
class SprintRacePlayerDataDTO;
class SprintRaceLeaderboardEntryDTO;
class SprintRacePendingPrizeDTO;
class SprintRaceInfoDTO;
class LiverySettingsDTO;
class OfferReceiptDTO;
class OfferDTO;
class DriverDTO;
class SeriesDTO;
class CrateDTO;
class CrateRecordDTO;
class CrateRewardsDataDTO;
class DivisionDataDTO;
class LiveryDTO;
class UnlockedLiveryDTO;
class SpinnerDefinitionDTO;
class SpinnerInfoDTO;
class PitPassThemeMetadataDTO;
class IAPDTO;
class TrackDataDTO;
class TrackWeatherDTO;
class AiStatsConfigDTO;
class CollectionMilestoneDTO;
class TeamLoadoutDTO;
class SeasonRefreshConfigDTO;
class LocalisationEntryDTO;
class RewardDataDTO;
class WeeklyLeaguePlayerDataDTO;
class LeaderboardEntryDTO;
class ClubTournamentInfoDTO;
class QZClubProperties;
class DriverStatPercentageBonusesDTO;
class ComponentStatPercentageBonusesDTO;

}  // namespace pitlune
