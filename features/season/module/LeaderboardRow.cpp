// The season's row 14 LeaderboardManager, the league's part of the sync and the content, the
// season schedule's receiver, and the game's season change-over.

#include "features/season/module/SeasonModule.h"

#include "app/QZEventCode.h"
#include "app/compose/PassingContentReceivers.h"
#include "app/compose/RowSupport.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/sync/SessionState.h"
#include "backend/sync/UserData.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeasonTransition.h"
#include "features/season/SeriesList.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

#include <memory>

namespace pitlune::rows {

namespace {

// The season's parts of the latest content: the series, the league's divisions, the season
// refresh configuration and the collection milestones.
class SeasonContentReceivers final : public compose::PassingContentReceivers {
public:
    using PassingContentReceivers::PassingContentReceivers;

    void SetSeries(const decltype(R::series)& series) override {
        PassingContentReceivers::SetSeries(series);
        // The series' entry fees, flags and tracks in force (the series screen and matchmaking read them).
        if (auto* list = dynamic_cast<SeriesList*>(Game::SeriesList())) list->SetDataFromServer(series);
    }
    void SetDivisionData(const decltype(R::divisions)& divisions) override {
        PassingContentReceivers::SetDivisionData(divisions);
        auto* leagues = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager());
        if (leagues == nullptr) return;
        // The league knows thirteen divisions (0 to 12); a record of another index has no name, icon
        // or place on the ladder, and the profile's division indexes the list the league keeps.
        base::WireRecordArray<DivisionDataDTO> known{std::vector<std::shared_ptr<DivisionDataDTO>>{}};
        if (divisions) {
            for (const auto& record : *divisions) {
                if (record && record->index >= static_cast<int32_t>(Division::Beginner) && record->index <= static_cast<int32_t>(Division::Legend)) {
                    known->push_back(record);
                } else if (record) {
                    QZLogUtil::LogWarning("LeaderboardManager", "Content division with unknown index " + std::to_string(record->index) + " skipped.");
                }
            }
        }
        leagues->SetDivisionDataFromServer(known);
    }
    void SetCollectionMilestones(const decltype(R::collectionPoints)& points,
                                 const decltype(R::collectionMilestones)& milestones) override {
        PassingContentReceivers::SetCollectionMilestones(points, milestones);
        TakeCollectionMilestones(points, milestones);
    }
    void SetSeasonRefreshConfig(const decltype(R::seasonRefreshConfig)& config) override {
        PassingContentReceivers::SetSeasonRefreshConfig(config);
        TakeSeasonRefreshConfig(config);
    }
};

}  // namespace

void RegisterLeaderboardRow(GameRowFactories& factories) {
    factories.Register<14>([](GameBuildContext&) {
        LeaderboardManager::Services services;
        services.serverTime = ServerTime;
        services.currentSave = CurrentSave;
        services.writeSave = WriteSave;
        // The profile's divisions, the account's id (the board marks the player's row by it) and
        // the router the league screens listen on.
        services.sessionCurrentDivision = [] {
            const SessionState* session = Game::BackendSessionState();
            return session != nullptr ? session->CurrentDivision : 0;
        };
        services.sessionHighestDivision = [] {
            const SessionState* session = Game::BackendSessionState();
            return session != nullptr ? session->HighestDivision : 0;
        };
        services.userId = [] {
            const Save* save = CurrentSave();
            return save != nullptr ? save->GetQuarnId() : std::string();
        };
        // The player's own row of the friends board: his name, region and frame as the session
        // holds them (the profile popup it opens asks his statistics by id and region).
        services.playerEntry = [] {
            LeaderboardEntry own;
            if (const SessionState* session = Game::BackendSessionState()) {
                own.Region = session->Region.value_or("");
                own.FrameID = session->FrameId.value_or("");
                if (session->PlayerUserData) own.SocialName = session->PlayerUserData->UserName();
            }
            return own;
        };
        services.routeEvent = [](int32_t code) { EventRouter::Global().RouteEvent(static_cast<QZEventCode>(code)); };
        services.log = [](LeaderboardManager::LogKind kind, const std::string& section, const std::string& line) {
            if (kind == LeaderboardManager::LogKind::Error) {
                QZLogUtil::LogError(section, line);
            } else if (kind == LeaderboardManager::LogKind::Warning) {
                QZLogUtil::LogWarning(section, line);
            } else {
                QZLogUtil::Log(section, line);
            }
        };
        return std::make_shared<LeaderboardManager>(std::move(services));
    });
    // The game reads its setup when it builds its error handling, after the program registered
    // its rows; the starter it keeps there outlives every restart, and so does its one gate.
    GameSetup& setup = Game::Setup();
    if (!setup.startSeasonRefresh) {
        setup.startSeasonRefresh = MakeSeasonChangeOverStarter([]() -> SeasonRefreshHandler* {
            Game* game = Game::Instance();
            return game != nullptr ? game->SeasonRefresh() : nullptr;
        });
    }
}

void ConnectLeaderboardSync(SyncReceivers& receivers) {
    if (auto* leaderboards = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager())) {
        receivers.leaderboards = Borrowed<ISyncLeaderboards>(leaderboards);
    }
    // The game keeps its season schedule for the process, so restarts keep it.
    receivers.seasonSchedule = std::make_shared<SeasonScheduleSyncReceiver>(Game::SeasonSchedule());
}

std::shared_ptr<ContentReceiversOfGame> WrapSeasonContent(std::shared_ptr<ContentReceiversOfGame> base) {
    return compose::PassContentOver<SeasonContentReceivers>(std::move(base));
}

}  // namespace pitlune::rows
