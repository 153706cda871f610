#pragma once
// The local race host of the game (`Game.FakeServer`): a component of the game object that
// owns the in-process race host and ticks its race once per fixed step, after the step's
// fixed-step hooks (in which `Game.Race` drains its inbox). Row 13's matchmaking manager is
// pointed at it as the row is made, so local duels and easy races run on it; its loadouts and
// stats are the card manager's (row 18), its tracks and rules the simulation data's (row 46).

#include "app/game/GameRows.h"
#include "engine/Component.h"
#include "race/live/local/FakeServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::rows {

// What the game does not hold of a local race. Unset members: the layouts are not read (the
// race runs without one), the player's loadout is the held cards' (HeldCardsLoadout) with the
// card manager's stats, the rival takes the player's loadout, the AI teams get empty loadouts,
// and the seeds come from the system clock.
struct LocalRaceRowSettings {
    // The design data folder (ending in "/") whose track layouts the races run on.
    std::string designFolder;
    std::function<TeamLoadoutData()> activeLoadout;
    std::function<CarStats(const TeamLoadoutData&)> loadoutStats;
    std::function<TeamLoadoutData(int32_t seriesIndex)> seriesRivalLoadout;
    std::function<std::vector<TeamLoadoutData>(int32_t seriesIndex)> seriesAiLoadouts;
    // The track GUIDs a local duel of the series picks from; unset: none (a local duel is refused).
    std::function<std::vector<std::string>(int32_t seriesIndex)> seriesTracks;
    // UTC now in 100-ns ticks.
    std::function<int64_t()> utcTicks;
};
void SetLocalRaceRowSettings(LocalRaceRowSettings settings);

class LocalRaceRow final : public kiln::Component {
public:
    // The game object's host component, added on first use.
    static LocalRaceRow& On(kiln::GameObject& game);
    ~LocalRaceRow() override;

    QZSimulation::FakeServer& Host();
    void Start() override;

private:
    std::unique_ptr<QZSimulation::FakeServer> m_host;
};

// `Game.FakeServer`: the running game's local race host, none before the rows are made.
QZSimulation::FakeServer* GameFakeServer();

// Wraps row 13's factory: the manager made is given the game object's local race host.
void RegisterLocalRaceRow(GameRowFactories& factories);

}  // namespace pitlune::rows
