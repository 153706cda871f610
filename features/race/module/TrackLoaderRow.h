#pragma once
// Row 48 of the game: the race's track loader with the race scene's hub. The race command loads
// each race's track through it, so the collector hears when the load starts and ends and when the
// race starts ("Track.Load" with its timers, the race-start timer). Its race scene's camera
// director broadcasts every camera switch: the mesh levels of detail and silhouettes, the loaded
// track's whole-track scenery group, and whoever listens on `CameraSwitched` (the race scene's
// shader values: fog and shadow distance by camera); its CameraChanged and PlayerToggledCamera go
// out on the game's router.

#include "app/game/GameRows.h"
#include "race/live/ILiveRaceServices.h"
#include "race/live/scene/CameraController.h"

#include "base/Event.h"

#include "media/rendering/TrackMeshImport.h"

#include <functional>
#include <memory>
#include <optional>

namespace QZSimulation {
class ClientRace;
class ClientTrack;
class RaceManager;
class RaceSceneCameras;
class TrackLoader;
}  // namespace QZSimulation

namespace pitlune::rows {

class RacePitCrews;
class RaceTrackDressing;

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
    // The race scene's camera director (the race screen's mode and the whole-track toggle reach it
    // through the hub).
    QZSimulation::CameraController& Cameras() { return *m_cameras; }
    // The circuit's meshes as the last load imported them, beside the design layout the race
    // runs on (none before a load, or when the converter halted: the error is logged).
    const std::optional<ImportedCircuit>& ImportedTrack() const { return m_imported; }
    // One rendered frame of the race scene, after the frame's race work: the director's shot for
    // the selected car, the follow target moved onto the focused car, then `CamerasFramed` (the
    // scene drawn from the director's live camera). The game's frames run it while a race track
    // is in (row 48's frame component, after every screen's frame); a host that steps the race
    // itself (the race command) runs it once per frame after its own step instead.
    void CamerasFrame(float dt);
    // Whether a race track is in (loaded and not yet unloaded).
    bool RaceTrackIn() const;
    // The loaded track's garage crews (none without a race track, or on a track without bays).
    const RacePitCrews* PitCrews() const;
    // The loaded track's crowds, trees, ticker tapes, banners and marshal (none without a race
    // track); its frame runs with the crews'.
    RaceTrackDressing* Dressing() const;
    // One rendered frame of the garage crews (their animations on the race's time, then each
    // crew's after-frame step). Row 48's frame component runs it in every frame while a race
    // track is in, before the director's frame, whoever steps the race.
    void CrewsFrame(float dt);
    // Raised after every camera switch of the director, with the new camera's type.
    base::Event<QZSimulation::CameraController::CameraType> CameraSwitched;
    // Raised at the end of every race scene frame, with its time: the director has chosen the
    // frame's shot.
    base::Event<float> CamerasFramed;
    // Raised once a load has imported the circuit's meshes (ImportedTrack holds them).
    base::Event<const ImportedCircuit&> TrackImported;

private:
    std::unique_ptr<QZSimulation::RaceManager> MakeHub();
    void DisableHub();

    struct State;
    std::unique_ptr<State> m_state;
    std::unique_ptr<QZSimulation::CameraController> m_cameras;
    // The loaded circuit's shot sets (start, finish, pit stop, results), placed at each load.
    std::unique_ptr<QZSimulation::RaceSceneCameras> m_shots;
    std::unique_ptr<QZSimulation::RaceManager> m_hub;
    std::unique_ptr<QZSimulation::TrackLoader> m_loader;
    std::optional<ImportedCircuit> m_imported;
};

// Registers row 48.
void RegisterTrackLoaderRow(GameRowFactories& factories);

// The game's row 48 (none before the game is built).
GameTrackLoader* GameTrackLoaderRow();

}  // namespace pitlune::rows
