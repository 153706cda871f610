#pragma once
// Row 48 of the game: the race's track loader with the race scene's hub. The race command loads
// each race's track through it, so the collector hears when the load starts and ends and when the
// race starts ("Track.Load" with its timers, the race-start timer).

#include "app/game/GameRows.h"
#include "race/live/ILiveRaceServices.h"

#include <functional>
#include <memory>

namespace QZSimulation {
class CameraController;
class ClientRace;
class ClientTrack;
class RaceManager;
class TrackLoader;
}  // namespace QZSimulation

namespace pitlune::rows {

class GameTrackLoader final : public ITrackLoader {
public:
    GameTrackLoader();
    ~GameTrackLoader() override;
    GameTrackLoader(const GameTrackLoader&) = delete;
    GameTrackLoader& operator=(const GameTrackLoader&) = delete;

    // Loads the track into the race as the race scene does: the loader reports the load's start,
    // the scene's hub hands the track to the race, the loader reports its end and then calls done.
    // The hub reports the race's start when the race raises it. False when the loader is busy or
    // the hub never took the track (done is not called then).
    bool LoadRaceTrack(QZSimulation::ClientRace& race, std::shared_ptr<QZSimulation::ClientTrack> track,
                       std::function<void()> done);

    // Returns to the main scene after the match: the race scene's hub is disabled (its race
    // handlers dropped, no longer the instance), then done is called.
    void UnloadRaceTrack(std::function<void()> done);

    QZSimulation::TrackLoader& Loader() { return *m_loader; }

private:
    std::unique_ptr<QZSimulation::RaceManager> MakeHub();
    void DisableHub();

    struct State;
    std::unique_ptr<State> m_state;
    std::unique_ptr<QZSimulation::CameraController> m_cameras;
    std::unique_ptr<QZSimulation::RaceManager> m_hub;
    std::unique_ptr<QZSimulation::TrackLoader> m_loader;
};

// Registers row 48.
void RegisterTrackLoaderRow(GameRowFactories& factories);

// The game's row 48 (none before the game is built).
GameTrackLoader* GameTrackLoaderRow();

}  // namespace pitlune::rows
