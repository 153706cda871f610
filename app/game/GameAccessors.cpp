// The accessors of `Game` that derive a value: the profiles, the race mode, the server clock,
// the crate and pit-pass states.

#include "app/game/Game.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "features/collection/ICollectionServices.h"
#include "features/crates/ICrateServices.h"
#include "features/ftue/IFtueServices.h"
#include "features/progression/IProgressionServices.h"
#include "features/season/ISeasonServices.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

#include <cmath>

namespace pitlune {

IClubChatManager* Game::ClubChatManager() {
    Game* game = Instance();
    IGameRow* graph = game ? game->RowSteps(28) : nullptr;
    return graph ? graph->ClubChatManagerPart() : nullptr;
}

ISocketManager* Game::ClubChatSocketManager() {
    Game* game = Instance();
    IGameRow* graph = game ? game->RowSteps(28) : nullptr;
    return graph ? graph->ClubChatSocketPart() : nullptr;
}

std::shared_ptr<pitlune::PlayerProfile> Game::PlayerProfile() {
    return s_sessionState ? s_sessionState->PlayerUserData() : nullptr;
}

std::shared_ptr<pitlune::PlayerProfile> Game::RivalProfile() {
    return s_sessionState ? s_sessionState->RivalUserData() : nullptr;
}

pitlune::RaceMode Game::RaceMode() { return s_race ? s_race->GetRaceMode() : pitlune::RaceMode::None; }

base::DateTime Game::ServerTime() {
    Game* game = Instance();
    if (game == nullptr) return Setup().utcNow ? Setup().utcNow() : base::DateTime::UtcNow();
    if (game->m_serverDateTimeReceived < 0.0) return game->UtcNow();
    return game->m_latestServerDateTime.AddSeconds(game->RealtimeSinceStartup() - game->m_serverDateTimeReceived);
}

int32_t Game::ServerTimeUnix() {
    const base::TimeSpan sinceEpoch = ServerTime() - base::DateTime::UnixEpoch;
    return static_cast<int32_t>(sinceEpoch.Ticks() / base::TimeSpan::TicksPerSecond);
}

bool Game::TryGetCurrentPitPass(std::shared_ptr<PitPassDTO>& currentPitPass) {
    currentPitPass = nullptr;
    if (s_pitPassInMaintenance) return false;
    const IPitPassManager* pitPass = PitPassManager();
    if (pitPass == nullptr || !pitPass->IsFeatureEnabledAndUnlocked()) return false;
    currentPitPass = pitPass->CurrentPitPass();
    return currentPitPass != nullptr;
}

kiln::Prefab* Game::GetSafetyCarPrefab(int32_t prefabIndex) {
    const auto& prefabs = Setup().designers.safetyCarPrefabs;
    if (prefabIndex >= 0 && static_cast<size_t>(prefabIndex) < prefabs.size()) return prefabs[prefabIndex].get();
    QZLogUtil::LogError(k_logSection, "Unknown safety car model: " + std::to_string(prefabIndex));
    return prefabs.empty() ? nullptr : prefabs.front().get();
}

ISeriesList* Game::SeriesList() {
    Game* game = Instance();
    return game ? game->m_seriesList.get() : nullptr;
}

std::string Game::DataPath() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return (engine ? engine->GetApplication().GetPersistentDataPath() : std::string()) + "/";
}

bool Game::IsFreeCrateAvailable() {
    ICrateManager* crates = CrateManager();
    if (crates == nullptr || !crates->IsFreeCrateAvailable()) return false;
    IFTUEManager* ftue = Setup().ftue ? Setup().ftue() : nullptr;
    return ftue == nullptr || ftue->CanOpenFreeCrate();
}

bool Game::HasActiveCrateTimeReduction() {
    if (s_sessionState) {
        const TimeReductionState state = s_sessionState->GetTimeReductionState(ServerTime());
        if (state == TimeReductionState::Permanent || state == TimeReductionState::Temporary) return true;
    }
    IPowerUpsManager* powerUps = PowerUpsManager();
    return powerUps != nullptr && powerUps->HasEffect(PowerUpType::PowerUpTimeCrateReduction);
}

void Game::SetPitPassInMaintenance(bool inMaintenance) {
    s_pitPassInMaintenance = inMaintenance;
    EventRouter::Global().RouteEvent(PitPassEventCodes::PitPass_MaintenanceStatusChanged, inMaintenance);
}

pitlune::SeasonStage Game::CurrentSeasonStage() const {
    const ISeasonScoreCalculator* calculator = Row<22>();
    return calculator ? calculator->CurrentSeasonStage() : pitlune::SeasonStage::InProgress;
}

int32_t Game::HighestSupportedSeason() const {
    const ISeasonScoreCalculator* calculator = Row<22>();
    return calculator ? calculator->HighestSupportedSeason() : 0;
}

int32_t Game::HighestAnnouncedSeasonYear() const {
    const ISeasonScoreCalculator* calculator = Row<22>();
    return calculator ? calculator->HighestAnnouncedSeasonYear() : 0;
}

bool Game::TryGetRace(IClientRace*& race) {
    race = Race();
    if (race == nullptr) {
        QZLogUtil::LogError(k_logSection, "Error: Race is null!");
        return false;
    }
    return true;
}

}  // namespace pitlune
