#pragma once
// The race scene's shader values and rain in `pitlune-client race`: `ShaderConsts` joined to the
// race of the moment by `RaceSceneShaderLink` (the race's begin, weather, finish and forfeit, the
// match's end by disconnection, the player's camera toggles), and the rain on the race camera
// (`PostEffectsCameraController` over the three rain systems' state). The race run calls Frame
// once per frame with the frame's time; the values live on the engine's shader globals (the
// booted game's engine, or one of the run's own on its own composition).
//
// Without --quiet it prints what the race scene would show, so the program's checks can read it:
//   shader values: race begun: weather LightRain, wetness 0.00, cloud cover 0.00, darkening 0.00
//   shader values: weather HeavyRain: cloud cover 1.00, darkening 0.30 after 1.0 s; rain screen 15.0, falling 400.0, speed 40.0
//   shader values: wetness 0.331
//   shader values: reset at the race's end: cloud cover 0.00, darkening 0.00, wetness 0.00; listening to the race no, to the router no
// A weather line is printed once the sky's values have held for 3 s of the new weather and the
// rain's blend is full ("after" is when the sky's values last changed).
//
// The race scene (`RaceScene`) is drawn for the run's captures: the circuit from the track mesh
// the race load imported, the race's cars, the camera director's view. The director's switches
// reach the shader values (fog and shadow distance by camera) and the scene's view:
//   track mesh: imported 180 main-loop and 40 pit-lane points, 12 bays, garages on the right; edges within 0.000 m of the design layout
//   race scene: camera entireTrack: fog off, shadow distance 40.0, planar reflection off, overview scenery shown
// (with the realtime reflection: "realtime reflection on", which the top-down view keeps)
//   transparent capture: png/capture_2027-01-04_15-42-30-007.png 160x90, opaque 1510 px, clear 12890 px

#include "base/Event.h"
#include "foundation/EventRouter.h"
#include "engine/CameraRig.h"
#include "engine/Screen.h"
#include "media/rendering/RaceScene.h"
#include "media/rendering/RaceSceneShaderLink.h"
#include "media/rendering/SceneProps.h"
#include "media/rendering/TrackMeshImport.h"
#include "media/rendering/RainEffects.h"
#include "media/rendering/ShaderConsts.h"
#include "sim/race/RaceEnums.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <ostream>

namespace kiln {
class Engine;
}

namespace QZSimulation {
class ClientRace;
}

namespace pitlune::rows {
class GameTrackLoader;
class RacePitCrews;
class RaceTrackDressing;
}

namespace pitlune::client {

class RaceSceneShading {
public:
    struct Values {
        float cloudCover = 0.0f;
        float darkening = 0.0f;  // the published "_GlobalDarken"
        float wetness = 0.0f;
    };

    // `engine` null: the run's own engine.
    RaceSceneShading(kiln::Engine* engine, EventRouter& router, std::function<QZSimulation::ClientRace*()> race,
                     std::ostream& out, bool quiet);
    ~RaceSceneShading();
    RaceSceneShading(const RaceSceneShading&) = delete;
    RaceSceneShading& operator=(const RaceSceneShading&) = delete;

    // After the frame's race work: the weather ramps and the wetness, then the rain.
    void Frame(float dt);

    Values Published() const;

    // The race scene's camera director (none: the whole-track view is never on). The scene is
    // drawn from its live camera: the aerial and whole-track views placed by the scene, every other
    // shot (start, finish, pit stop, results) from that camera's own pose.
    void UseDirector(const QZSimulation::CameraController* director) { m_director = director; }
    // The qualifying cameras' brain while the qualifying screen shows them (none otherwise): the
    // scene is drawn from its live camera then, whatever the director's.
    void UseQualifyingCameras(std::function<const kiln::CameraBrain*()> brain) { m_qualifyingCameras = std::move(brain); }
    // The loaded track's garage crews (none: no crew is drawn). Each picture draws the crews the
    // camera broadcast shows at their bays, and holds each crew's serviced car on its locator.
    void UsePitCrews(std::function<const pitlune::rows::RacePitCrews*()> crews) { m_pitCrews = std::move(crews); }
    // The loaded track's dressing (none: no crowd, tree, ticker tape, banner or marshal is
    // drawn). Each picture draws what its pieces let it for the live camera: each stand's crowd
    // the list facing the camera (its per-camera handlers run round the picture), the trees, the
    // tapes' pieces, the banner of the race's kind and the marshal.
    void UseDressing(std::function<pitlune::rows::RaceTrackDressing*()> dressing) { m_dressing = std::move(dressing); }
    // The shot the last picture was drawn from ("qualifying <camera>" or the director's camera's
    // name), and where the followed car's body stood in it (pixels from the top left; none when
    // behind the camera or without a followed car).
    const std::string& ShotName() const { return m_shotName; }
    std::optional<kiln::Vector2> FollowedCarPoint() const { return m_followedPoint; }
    // The loaded track's garage crews (none without them).
    const pitlune::rows::RacePitCrews* PitCrews() const { return m_pitCrews ? m_pitCrews() : nullptr; }
    // The time of the pit-stop shot the last picture was drawn from (none for another shot).
    std::optional<float> PitShotTime() const { return m_pitShotTime; }
    // Where that pit-stop shot's camera stood (its timeline moves it with the shot's time).
    std::optional<kiln::Vector3> PitShotPosition() const { return m_pitShotPosition; }
    // Whether the last picture's followed car stood on a garage crew's car locator.
    bool FollowedCarHeld() const { return m_followedHeld; }
    // The director switched cameras: the shader values by camera, then the scene's view.
    void OnCameraSwitched(QZSimulation::CameraController::CameraType type);
    // The race load imported the circuit's meshes: the scene is drawn from them.
    void OnTrackImported(const ImportedCircuit& circuit);
    // Whether the scene's wet track mirrors the scene and what draws the mirror image (the planar
    // or the realtime reflection), and the quality level it draws at (the phone's class; the
    // shader levels of detail follow it once the scene is built). Before the first picture.
    void SetReflections(bool on, RaceScene::Mirror mirror = RaceScene::Mirror::Planar) {
        m_reflections = on;
        m_mirror = mirror;
    }
    void SetQualityLevel(int32_t level) { m_qualityLevel = level; }
    // Where the first picture's livery image of the followed car goes (empty: none is taken).
    void SetLiveryFolder(std::string folder) { m_liveryFolder = std::move(folder); }
    // A picture of the race scene now (none before a track is imported or without a race).
    std::optional<kiln::CaptureImage> ScenePicture();
    // The scene once a picture was drawn.
    const RaceScene* Scene() const { return m_scene.get(); }
    const RainParticles& ScreenDrops() const { return m_screen; }
    const RainParticles& FallingRain() const { return m_falling; }

private:
    void Watch();
    std::vector<RaceScene::PitCrew> SceneCrews() const;
    // The dressing onto the scene before a picture (the crowds' lists chosen for its camera).
    void DrawDressing(pitlune::rows::RaceTrackDressing& dressing);
    std::vector<RaceScene::Car> SceneCars(const QZSimulation::ClientRace& race, kiln::Vector3* follow,
                                          std::optional<std::size_t>* followed) const;

    std::unique_ptr<kiln::Engine> m_ownEngine;
    kiln::Engine& m_engine;
    std::function<QZSimulation::ClientRace*()> m_race;
    std::ostream& m_out;
    bool m_quiet = false;
    ShaderConsts m_consts;
    RaceSceneShaderLink m_link;
    RainParticles m_screen, m_trail, m_falling;
    const QZSimulation::CameraController* m_director = nullptr;
    std::function<const kiln::CameraBrain*()> m_qualifyingCameras;
    std::function<const pitlune::rows::RacePitCrews*()> m_pitCrews;
    std::function<pitlune::rows::RaceTrackDressing*()> m_dressing;
    bool m_crowdsSet = false;
    std::string m_shotName;
    std::optional<kiln::Vector2> m_followedPoint;
    bool m_followedHeld = false;
    std::optional<float> m_pitShotTime;
    std::optional<kiln::Vector3> m_pitShotPosition;
    std::optional<QZSimulation::CameraController::CameraType> m_cameraType;
    std::optional<ImportedCircuit> m_circuit;
    std::unique_ptr<RaceScene> m_scene;
    // The sky's clouds: the cloud controller over the race's cloud cover, on the scene's.
    CloudParticles m_cloudParticles;
    CloudController m_clouds;
    bool m_reflections = true;
    bool m_fogBefore = false;  // the engine's fog before this race's scene turned it on
    RaceScene::Mirror m_mirror = RaceScene::Mirror::Planar;
    int32_t m_qualityLevel = 2;
    std::string m_liveryFolder;
    bool m_liveryTaken = false;
    PostEffectsCameraController m_rain;

    // What has been printed.
    bool m_begun = false;
    bool m_ended = false;
    std::optional<WeatherType> m_weather;
    bool m_weatherPrinted = true;
    float m_weatherSince = 0.0f;     // race time the weather changed
    float m_skyChangedAt = 0.0f;     // race time the sky's values last changed
    Values m_last;
    float m_printedWetness = 0.0f;
};

// A race scene's shading on the game's track loader (row 48): drawn from the director's live
// camera, the director's switches reaching the shader values and the scene's view, each load's
// imported circuit taken, and stepped by every race scene frame of the loader (once the director
// has chosen the frame's shot), then `afterFrame` with the frame's time. The race command and the
// program's own runs (a race played from the home screen) draw the game's race through it.
class RaceSceneOnTrackLoader {
public:
    RaceSceneOnTrackLoader(RaceSceneShading& shading, pitlune::rows::GameTrackLoader& loader,
                           std::function<void(float)> afterFrame = {});
    RaceSceneOnTrackLoader(const RaceSceneOnTrackLoader&) = delete;
    RaceSceneOnTrackLoader& operator=(const RaceSceneOnTrackLoader&) = delete;
    const pitlune::rows::GameTrackLoader& Loader() const { return m_loader; }

private:
    const pitlune::rows::GameTrackLoader& m_loader;
    base::ScopedEventHandle m_switched;
    base::ScopedEventHandle m_imported;
    base::ScopedEventHandle m_framed;
};

// The scene's picture now, written as `dir`/scene-NNNNNN.png (`number`, six digits), and its line
// unless quiet:
//   scene capture: png/scene-000300.png camera 0, surface 5120 px, mirrored 310 px, reflection 320x180, overview scenery hidden, car detail 1, clouds 6, wheels ..., pit crew 0 drawn, followed car at 80,52, shot Aerial Camera
// ("pit crew 5 drawn with 5 helmets at 160,90 holding the followed car": the members of the
// crews drawn, their helmets, where the first drawn crew's car locator stands in the picture, or
// "unseen", and whether the followed car stands on a crew's locator), then the dressing drawn:
//   crowd 96 drawn in lists 1/3, trees 12, ticker tape 14, banner series, marshal shown
// (the crowd's members, each stand's list or "-" for none; the banner "none" when neither is),
// the crews' wheel-gun smoke systems playing (", crew smoke 4"),
// and for a pit-stop shot its time: ", pit shot at 1.25 s"
// True with nothing written when there is no picture (no track imported, or no race): `written`
// (when given) is set once a file is; false with the error when the file could not be written.
bool WriteSceneCapture(RaceSceneShading& shading, const std::string& dir, int64_t number, std::ostream& out, bool quiet,
                       std::string& error, bool* written = nullptr);

// The game's races drawn every `every` race scene frames into `folder` (`pitlune-client
// --scene-png-every N`), their lines on `out`: a component on an object of its own that outlives
// scene loads, binding a scene's shading to the game's track loader of the moment (a restart of
// the game builds it again). `every` is at least 1; `out` outlives the engine's run.
void AddRaceSceneCaptures(kiln::Engine& engine, int32_t every, std::string folder, std::ostream& out);

}  // namespace pitlune::client
