#pragma once
// The features' interfaces the composition root names, declared only: the rows the features
// fill (the rows table, GameRows.h, and `Game`'s accessors) and what the game's setup and
// accessors hand out beside them. The features above define them (features/<feature>/I*Services.h);
// code above app/ that calls their members includes its feature's header; `Game` asks through hooks (GameFeatureHooks.h).

#include <cstdint>

namespace pitlune {

// features/club_chat/IClubChatServices.h
struct ClubChatGraph;
class IClubChatAnalyticsCollector;
class IClubChatManager;
class IClubTournamentManagerWrapper;
class ISocketManager;
// features/clubs/IClubServices.h
class IQZClubManager;
// features/collection/ICollectionServices.h
class IBoostEffects;
class ICardManager;
class ICarLivery;
class ILoadoutManager;
class IPowerUpsManager;
// features/crates/ICrateServices.h
class ICrateManager;
class ICrateRecordQueueingCache;
// features/ftue/IFtueServices.h
class IEasyRacesManager;
class IFTUEManager;
class ITutorialsManager;
// features/home/IHomeServices.h
class IMainScreensStateManager;
class IPlayerStatsManager;
class IWhatsNewPopupManager;
// features/progression/IProgressionServices.h
class ICollectionMilestonesManagerWrapper;
class IObjectivesManager;
class IPitPassManager;
// features/race_events/IRaceEventServices.h
class IChampionsGrandSlamManager;
class IFeatureRacesDataManager;
class ISprintRacesManagerWrapper;
// features/race_weekends/IRaceWeekendServices.h
class IMedalManager;
class IRaceWeekendManager;
// features/season/ISeasonServices.h
enum class SeasonStage : int32_t;
class ILeaderboardManager;
class ISeasonCCStore;
class ISeasonScoreCalculator;
class ISeriesList;
// features/store/IStoreServices.h
class IDevadCreatorCodeManagerWrapper;
class IOffersManager;
class IOffersNetworkManager;
class ISpinnerState;
class IStoreManager;
class IWebStoreManager;

}  // namespace pitlune
