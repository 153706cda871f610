// The accessors of `Game` that derive a value: the profiles, the race mode, the server clock,
// the crate and pit-pass states.

#include "app/game/Game.h"

#include "app/game/PitPassEventCodes.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

#include <cmath>

namespace pitlune {

// Goes through row 28 of the game's rows, so the result is null both when there is no game
// instance and when that row gives nothing.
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

// Three sources in order: without a game the setup's clock or else the system's, with a game but
// no server time the game's own clock, otherwise the last server time carried forward.
base::DateTime Game::ServerTime() {
    Game* game = Instance();
    if (game == nullptr) return Setup().utcNow ? Setup().utcNow() : base::DateTime::UtcNow();
    // A negative receipt time means no server time is held yet.
    if (game->m_serverDateTimeReceived < 0.0) return game->UtcNow();
    // Adds the real time passed since receipt. A server time of 12:00:00 received at second 100
    // and asked for at second 160 gives 12:01:00.
    return game->m_latestServerDateTime.AddSeconds(game->RealtimeSinceStartup() - game->m_serverDateTimeReceived);
}

int32_t Game::ServerTimeUnix() {
    const base::TimeSpan sinceEpoch = ServerTime() - base::DateTime::UnixEpoch;
    // Integer division drops the part of a second: 1.9 seconds after the epoch gives 1.
    return static_cast<int32_t>(sinceEpoch.Ticks() / base::TimeSpan::TicksPerSecond);
}

bool Game::TryGetCurrentPitPass(std::shared_ptr<PitPassDTO>& currentPitPass) {
    // Cleared first, so a false return leaves the caller with no stale pass.
    currentPitPass = nullptr;
    // Maintenance hides even an open pass, and the hook is not asked.
    if (s_pitPassInMaintenance) return false;
    const auto& openPitPass = Setup().features.progression.openPitPass;
    if (!openPitPass) return false;
    currentPitPass = openPitPass();
    return currentPitPass != nullptr;
}

kiln::Prefab* Game::GetSafetyCarPrefab(int32_t prefabIndex) {
    const auto& prefabs = Setup().designers.safetyCarPrefabs;
    // With three prefabs, index 2 gives the last one, while 3 and -1 log an error and fall back to
    // the first.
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
    // A hook that is not set counts as no free crate.
    const auto& available = Setup().features.crates.isFreeCrateAvailable;
    return available && available();
}

// Either source is enough. The session's reduction is judged at server time, and the collection's
// power-up hook is asked only when the session has none or does not exist.
bool Game::HasActiveCrateTimeReduction() {
    if (s_sessionState) {
        const TimeReductionState state = s_sessionState->GetTimeReductionState(ServerTime());
        if (state == TimeReductionState::Permanent || state == TimeReductionState::Temporary) return true;
    }
    const auto& powerUpEffect = Setup().features.collection.hasCrateTimeReductionEffect;
    return powerUpEffect && powerUpEffect();
}

void Game::SetPitPassInMaintenance(bool inMaintenance) {
    // Stored before the event goes out, so a listener that calls TryGetCurrentPitPass already gets
    // the answer for the new state.
    s_pitPassInMaintenance = inMaintenance;
    EventRouter::Global().RouteEvent(PitPassEventCodes::PitPass_MaintenanceStatusChanged, inMaintenance);
}

pitlune::SeasonStage Game::CurrentSeasonStage() const {
    const auto& stage = Setup().features.season.currentStage;
    // The zero stage is the season in progress.
    return stage ? stage() : pitlune::SeasonStage{};
}

int32_t Game::HighestSupportedSeason() const {
    const auto& highest = Setup().features.season.highestSupportedSeason;
    return highest ? highest() : 0;
}

int32_t Game::HighestAnnouncedSeasonYear() const {
    const auto& highest = Setup().features.season.highestAnnouncedSeasonYear;
    return highest ? highest() : 0;
}

bool Game::TryGetRace(IClientRace*& race) {
    // Written on failure too: the caller's pointer becomes null, never left at an earlier race.
    race = Race();
    if (race == nullptr) {
        QZLogUtil::LogError(k_logSection, "Error: Race is null!");
        return false;
    }
    return true;
}

}  // namespace pitlune
