/*
 * Draws the running race as a 3D picture and reports its weather values, camera switches and
 * captures as lines of text. The track loader's events drive it: an import supplies the circuit, a
 * camera switch the view, and each framed tick advances rain, clouds and cars. The scene itself is
 * built on the first picture after an import, so no picture exists before one. Captures then write
 * that picture to a PNG with a line describing it. Fog, shader values and quality settings are
 * shared through the engine, so the order of updates within a frame matters.
 */
#include "features/race/module/RaceSceneShading.h"
#include "features/race/module/RaceTrackDressing.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "features/race/module/RacePitCrews.h"
#include "features/race/module/TrackLoaderRow.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "media/ShaderLods.h"
#include "media/rendering/PlanarReflection.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/scene/RaceManager.h"
#include "race/ui/hud/RaceHudCapture.h"

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <string>

namespace pitlune::client {
namespace {

// How long the sky's values must hold in a new weather before its line is printed: longer than
// the one-second ramps.
constexpr float k_settledSeconds = 3.0f;

// Fixed-point text for the report lines: 0.256 with two decimals gives "0.26". snprintf cuts off
// what does not fit in the buffer.
std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

std::string_view CameraTypeName(QZSimulation::CameraController::CameraType type) {
    using T = QZSimulation::CameraController::CameraType;
    switch (type) {
        case T::aerial: return "aerial";
        case T::entireTrack: return "entireTrack";
        case T::raceFinish: return "raceFinish";
        case T::raceStart: return "raceStart";
        case T::pitStop: return "pitStop";
        case T::results: return "results";
    }
    // Reached for a value outside the enumerators above, so the printed line still has a name.
    return "unknown";
}

}  // namespace

// Without an engine the object makes its own, and m_engine refers to it, so m_ownEngine must be
// initialised first. The link captures this and reads m_director when called, which allows the
// director to be set after construction but means the object must not move.
RaceSceneShading::RaceSceneShading(kiln::Engine* engine, EventRouter& router,
                                   std::function<QZSimulation::ClientRace*()> race, std::ostream& out, bool quiet)
    : m_ownEngine(engine ? nullptr : std::make_unique<kiln::Engine>()),
      m_engine(engine ? *engine : *m_ownEngine),
      m_race(std::move(race)),
      m_out(out),
      m_quiet(quiet),
      m_consts(m_engine),
      m_link(m_consts, router, {m_race, [this] { return m_director; }}) {
    // The rain writes into emitters owned by this object; their rates are what Watch prints once
    // the weather has settled.
    m_rain.m_rainScreenSplatter = &m_screen;
    m_rain.m_rainScreenSplatterTrail = &m_trail;
    m_rain.m_rainFalling = &m_falling;
    m_rain.Start(nullptr, nullptr, nullptr, m_link.RainRace());
    // The race scene's render settings turn the fog on; the camera switches turn it off for the
    // whole-track view and on again after it. Only the scene's meshes take it.
    kiln::RenderSettings& render = kiln::RenderSettings::Of(m_engine);
    // Saved before it is overwritten, so the destructor can put the engine's setting back.
    m_fogBefore = render.fog;
    render.fog = true;
}

// The settings belong to the engine, which may go on after this object, so the fog is returned to
// its earlier state. The engine must still exist here.
RaceSceneShading::~RaceSceneShading() { kiln::RenderSettings::Of(m_engine).fog = m_fogBefore; }

// Reads back what is in the engine's shader globals, so the lines and the picture use the same
// numbers as the shaders. A global not yet set counts as 0. The order is cloud cover, darkening,
// wetness, matching the fields of Values.
RaceSceneShading::Values RaceSceneShading::Published() const {
    const kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(m_engine);
    return {globals.GetFloat("_CloudCover").value_or(0.0f), globals.GetFloat("_GlobalDarken").value_or(0.0f),
            globals.GetFloat("_TrackWetness").value_or(0.0f)};
}

void RaceSceneShading::OnCameraSwitched(QZSimulation::CameraController::CameraType type) {
    // The link handles the switch first, so the fog and shadow distance printed below are the ones
    // that hold in the new view.
    m_link.OnCameraSwitched(type);
    // Before the first switch m_cameraType is empty, which differs from every type, so the first
    // switch counts as a change. The type is stored even when no line is printed, because
    // ScenePicture needs it.
    const bool changed = m_cameraType != type;
    m_cameraType = type;
    if (!changed || m_quiet || !m_circuit) return;
    const kiln::QualitySettings& quality = kiln::QualitySettings::Of(m_engine);
    // The whole-track view has no planar reflection, so with that mirror the line says "off" there
    // even if reflections are enabled. A realtime mirror does not depend on the view.
    const bool topDown = type == QZSimulation::CameraController::CameraType::entireTrack;
    m_out << "race scene: camera " << CameraTypeName(type) << ": fog "
          << (kiln::RenderSettings::Of(m_engine).fog ? "on" : "off") << ", shadow distance " << Fixed(quality.shadowDistance, 1)
          << (m_mirror == RaceScene::Mirror::Realtime ? ", realtime reflection " : ", planar reflection ")
          << (m_reflections && (m_mirror == RaceScene::Mirror::Realtime || !topDown) ? "on" : "off") << ", overview scenery "
          << (topDown ? "shown" : "hidden") << "\n";
}

void RaceSceneShading::OnTrackImported(const ImportedCircuit& circuit) {
    m_circuit = circuit;
    // The old scene was built from the previous circuit. Dropping it makes the next ScenePicture
    // build a new one from the points just stored.
    m_scene.reset();
    if (m_quiet) return;
    m_out << "track mesh: imported " << circuit.mainLoop.size() << " main-loop and " << circuit.pitLane.size()
          << " pit-lane points, " << circuit.garages << " bays, garages on the " << (circuit.garageOnTheLeft ? "left" : "right");
    if (circuit.largestEdgeGap) m_out << "; edges within " << Fixed(*circuit.largestEdgeGap, 3) << " m of the design layout";
    m_out << "\n";
}

// Sets the whole scene up for the present moment and renders it. Empty without a race, an imported
// circuit or main-loop points. The view is set before the dressing and the followed point, since
// both depend on the camera.
std::optional<kiln::CaptureImage> RaceSceneShading::ScenePicture() {
    QZSimulation::ClientRace* race = m_race ? m_race() : nullptr;
    if (!race || !m_circuit || m_circuit->mainLoop.empty()) return std::nullopt;
    if (!m_scene) {
        // Options are read when the scene is built, so a later change of mirror, reflections or
        // quality shows after the next import at the earliest.
        RaceScene::Options options;
        options.reflections = m_reflections;
        options.mirror = m_mirror;
        options.qualityLevel = m_qualityLevel;
        // The scene's meshes' levels of detail are capped by the shader levels of its class.
        ShaderLods::SetLod(m_qualityLevel);
        m_scene = std::make_unique<RaceScene>(options);
        // A new scene has no crowd yet, so the next DrawDressing must hand over the full member
        // lists again.
        m_crowdsSet = false;
        m_scene->SetTrack(m_circuit->mainLoop);
        m_scene->SetPitLane(m_circuit->pitLane);
        m_clouds.m_ShaderConsts = &m_consts;
        m_clouds.m_CloudPFX = &m_cloudParticles;
        m_clouds.Start(m_qualityLevel);
        // The client track's whole-track group (designer content the program's track lacks).
        if (race->Track() && !race->Track()->m_entireTrackGroup)
            race->Track()->m_entireTrackGroup = std::make_shared<kiln::SceneObjectSwitch>("Entire Track Camera Group", false);
    }
    // Stays at the origin when the selected driver's car is not among the drawn ones; followed is
    // empty then, which tells the two cases apart.
    kiln::Vector3 follow{};
    std::optional<std::size_t> followed;
    const std::vector<RaceScene::Car> cars = SceneCars(*race, &follow, &followed);
    using CameraType = QZSimulation::CameraController::CameraType;
    // Until the first camera switch arrives the aerial view is assumed.
    const CameraType type = m_cameraType.value_or(CameraType::aerial);
    const kiln::CameraBrain* qualifying = m_qualifyingCameras ? m_qualifyingCameras() : nullptr;
    kiln::VirtualCamera* live = m_director ? m_director->CurrentCamera() : nullptr;
    // Cleared for every picture, so a shot outside the pits does not report the time and place of
    // an earlier pit shot.
    m_pitShotTime.reset();
    m_pitShotPosition.reset();
    if (qualifying && qualifying->LiveCamera()) {
        // A live qualifying camera takes precedence over the director's. The whole-track type is
        // replaced by aerial here, because the picture is taken from the qualifying camera's own
        // pose.
        m_scene->SetViewPose(type == CameraType::entireTrack ? CameraType::aerial : type, qualifying->Position(),
                             qualifying->Rotation(), qualifying->FieldOfView());
        m_shotName = "qualifying " + qualifying->LiveCamera()->Name();
    } else if (live && type != CameraType::aerial && type != CameraType::entireTrack) {
        // The shot's camera aims at the director's follow target as it stands now.
        live->UpdatePose();
        m_scene->SetViewPose(type, live->Position, live->Rotation, live->FieldOfView);
        m_shotName = live->Name();
        // Just the director's pit stop cameras carry a shot time; for other cameras both values
        // stay empty.
        if (m_director->m_pitStopCameras && m_director->m_pitStopCameras->HasCamera(live)) {
            m_pitShotTime = m_director->m_pitStopCameras->ShotTime;
            m_pitShotPosition = live->Position;
        }
    } else {
        // The aerial and whole-track views, and a race without a live camera, are placed by the
        // scene itself from the type and the followed position.
        m_scene->SetView(type, follow);
        m_shotName = live ? live->Name() : std::string(type == CameraType::entireTrack ? "Entire Track Camera" : "Aerial Camera");
    }
    m_scene->SetCars(cars);
    m_scene->SetPitCrews(SceneCrews());
    pitlune::rows::RaceTrackDressing* dressing = m_dressing ? m_dressing() : nullptr;
    if (dressing) DrawDressing(*dressing);
    // The followed car's body: below its stripe, on its paint.
    m_followedPoint.reset();
    // Held means that a car is followed and that a crew has it at its bay. Without crews the flag
    // stays false.
    m_followedHeld = false;
    if (const pitlune::rows::RacePitCrews* crews = m_pitCrews ? m_pitCrews() : nullptr)
        if (const QZSimulation::ClientCar* car = race->Cars.GetLocalPlayerCar(QZSimulation::RaceManager::SelectedDriver))
            m_followedHeld = followed && crews->HeldAt(car->CarIndex()).has_value();
    // The point is raised by 0.4 above the ground so that it lands on the body. It is projected
    // with the view set above and is meaningful for this picture alone.
    if (followed) m_followedPoint = m_scene->PicturePoint(follow + kiln::Vector3{0.0f, 0.4f, 0.0f});
    // Taken from the track's own group switch and not from the camera type, so the scenery follows
    // what the race has switched on.
    const bool overview = race->Track() && race->Track()->m_entireTrackGroup && race->Track()->m_entireTrackGroup->IsActive();
    m_scene->ShowOverviewScenery(overview);
    const Values now = Published();
    m_scene->SetFog(kiln::RenderSettings::Of(m_engine).fog);
    // Rendering sits between the crowds' BeforeCameraCull in DrawDressing, which picks the enabled
    // list, and their AfterCameraRender below, which enables the lists again. Moving it out of
    // that pair would draw the crowds with the wrong lists.
    kiln::CaptureImage picture = m_scene->Picture({now.wetness, now.darkening});
    // The crowds' after-render handlers: every list enabled again, the lightmapping on.
    if (dressing)
        for (pitlune::rows::RaceTrackDressing::Stand& stand : dressing->Stands()) stand.crowd->AfterCameraRender();
    // Once: a livery image of the followed car, on a transparent background.
    if (!m_liveryTaken && followed && !m_liveryFolder.empty()) {
        // Set before the capture, so it is tried once even if no image comes of it.
        m_liveryTaken = true;
        std::filesystem::path written;
        const kiln::CaptureImage livery = m_scene->CaptureCar(*followed, m_liveryFolder, &written);
        int32_t opaque = 0, clear = 0;
        // Starts at byte 3 and steps by 4 to visit the alpha of each RGBA pixel. Alphas of 255,
        // 128 and 0 count as one opaque and one clear; the half-transparent pixel is in neither
        // sum.
        for (std::size_t i = 3; i < livery.rgba.size(); i += 4) opaque += livery.rgba[i] == 255, clear += livery.rgba[i] == 0;
        if (!m_quiet)
            m_out << "transparent capture: " << written.string() << " " << livery.width << "x" << livery.height << ", opaque " << opaque
                  << " px, clear " << clear << " px\n";
    }
    return picture;
}

// follow and followed may be null, as in Frame, which needs just the cars. Both are left untouched
// when the selected car is not drawn, so callers set their starting values themselves.
std::vector<RaceScene::Car> RaceSceneShading::SceneCars(const QZSimulation::ClientRace& race, kiln::Vector3* follow,
                                                         std::optional<std::size_t>* followed) const {
    // The cars: the player's team in orange, the rival's in blue, the others grey; the camera
    // follows the player's selected driver.
    std::vector<RaceScene::Car> cars;
    const QZSimulation::ClientCar* selected = race.Cars.GetLocalPlayerCar(QZSimulation::RaceManager::SelectedDriver);
    for (const auto& entry : race.Cars) {
        const QZSimulation::ClientCar* car = entry.get();
        // Cars taken off the track are skipped, so positions in the result can differ from those
        // in race.Cars.
        if (!car || car->RemovedFromTrack()) continue;
        const auto p = car->ServerPosition();
        // The simulation is flat: its y becomes the scene's z and the height is 0, so a car at
        // (12, 30) stands at (12, 0, 30).
        kiln::Vector3 at{p.x, 0.0f, p.y};
        // A car at its crew's bay stands on the crew's car locator.
        if (const pitlune::rows::RacePitCrews* crews = m_pitCrews ? m_pitCrews() : nullptr)
            if (const std::optional<kiln::Vector3> held = crews->HeldAt(car->CarIndex())) at = {held->x, 0.0f, held->z};
        // The player is tested first because the second test holds for the player as well; the
        // other way round the player's cars would turn blue.
        const kiln::Color colour = car->IsLocalPlayer()    ? kiln::Color{1.0f, 0.45f, 0.0f, 1.0f}
                                   : car->IsPlayerOrRival() ? kiln::Color{0.1f, 0.35f, 1.0f, 1.0f}
                                                            : kiln::Color{0.6f, 0.6f, 0.62f, 1.0f};
        cars.push_back({at, colour, car == selected});
        if (car == selected) {
            if (follow) *follow = at;
            // An index into the returned list, not into race.Cars: if one car before it was
            // skipped, the fifth entry there has index 3 here. ScenePicture passes it to
            // CaptureCar.
            if (followed) *followed = cars.size() - 1;
        }
    }
    return cars;
}

// Needs m_scene to exist with its view already set, because the crowds choose their list by the
// camera's direction.
void RaceSceneShading::DrawDressing(pitlune::rows::RaceTrackDressing& dressing) {
    using Dressing = pitlune::rows::RaceTrackDressing;
    // The crowds: each stand's built lists (once), and the list its handler enables for the
    // camera before it culls.
    const kiln::Vector3 cameraForward = m_scene->MainCamera().GetTransform().GetRotation() * kiln::Vector3{0.0f, 0.0f, 1.0f};
    std::vector<RaceScene::CrowdStand> stands;
    for (Dressing::Stand& stand : dressing.Stands()) {
        RaceScene::CrowdStand drawn;
        drawn.origin = stand.origin;
        drawn.forward = stand.forward;
        drawn.right = stand.right;
        // Must run before the enabled flags are read below, since it decides which list this
        // camera sees.
        stand.crowd->BeforeCameraCull(stand.forward, stand.right, cameraForward);
        const auto& meshes = stand.crowd->Meshes();
        for (std::size_t i = 0; i < meshes.size() && i < 4; ++i) {
            // The members are gathered once per scene. On later pictures the lists stay empty and
            // the stand brings just its place and the list to draw.
            if (!m_crowdsSet) {
                // Four vertices per member, all at its place; its picture from the corner's texture
                // coordinates (the base of its imposter in the atlas).
                for (std::size_t k = 0; k + 3 < meshes[i].vertices.size(); k += 4) {
                    // The first of a member's four vertices is enough, as they share one position;
                    // its texture coordinates tell the picture. The loop's bound leaves out an
                    // incomplete group at the end.
                    const kiln::Vector2 base = meshes[i].uvs[k];
                    // The atlas is split at 4 both ways and numbered around the square: (0,0)
                    // gives 0, (0,4) gives 1, (4,4) gives 2 and (4,0) gives 3.
                    const int32_t picture = base.x < 4.0f ? (base.y < 4.0f ? 0 : 1) : (base.y < 4.0f ? 3 : 2);
                    drawn.lists[i].push_back({meshes[i].vertices[k], meshes[i].colours[k], picture});
                }
            }
            // If several lists are enabled the last one wins; with none enabled drawnList keeps
            // its default.
            if (meshes[i].enabled) drawn.drawnList = static_cast<int32_t>(i);
        }
        stands.push_back(std::move(drawn));
    }
    // Set after the loop and not inside it, so that all stands get their members on the first
    // pass.
    m_crowdsSet = true;
    m_scene->SetCrowds(stands);
    // The props: the trees by their groups' visibility, the banners their toggles keep, the
    // marshal while shown.
    std::vector<RaceScene::Prop> props;
    // Hidden trees are handed over too, with their visibility as the last value, so the set of
    // props stays the same while groups switch on and off. Banners and marshal work likewise.
    for (const Dressing::TreeGroup& group : dressing.TreeGroups())
        for (const kiln::Vector3& tree : group.trees) props.push_back({"tree", tree, 4.0f, 7.0f, {0.13f, 0.42f, 0.16f, 1.0f}, group.controller->Visible});
    for (const Dressing::Banner& banner : dressing.Banners())
        props.push_back({"banner " + banner.name, banner.at, 10.0f, 2.5f,
                         banner.toggle.Mode() == QZSimulation::RaceTypeToggle::VisibilityMode::GrandPrix ? kiln::Color{0.55f, 0.1f, 0.6f, 1.0f}
                                                                                                         : kiln::Color{0.1f, 0.5f, 0.55f, 1.0f},
                         banner.toggle.Shown()});
    props.push_back({"marshal", dressing.StartMarshal().at, 0.7f, 1.8f, {1.0f, 0.55f, 0.0f, 1.0f}, dressing.StartMarshal().character->Shown()});
    m_scene->SetDressingProps(props);
    // The ticker tapes' pieces, drawn while their systems are rendered.
    static constexpr std::array<kiln::Color, 4> kPaper{
        {{0.95f, 0.2f, 0.3f, 1.0f}, {1.0f, 0.85f, 0.1f, 1.0f}, {0.2f, 0.55f, 1.0f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f}}};
    // Kept apart from the props above, because the scene takes the ticker tape through a call of
    // its own.
    std::vector<RaceScene::Prop> pieces;
    for (const Dressing::Tape& tape : dressing.Tapes()) {
        const auto& systems = tape.controller->AllParticles();
        // Pieces and systems are paired by index, and the shorter list sets the end, so a system
        // without pieces, or pieces without a system, is passed over.
        for (std::size_t s = 0; s < tape.pieces.size() && s < systems.size(); ++s)
            for (const QZSimulation::DressingParticle& piece : tape.pieces[s])
                pieces.push_back({"ticker tape", piece.position, 0.35f, 0.35f, kPaper[pieces.size() % kPaper.size()], systems[s].rendered});
    }
    m_scene->SetTickerTape(pieces);
}

std::vector<RaceScene::PitCrew> RaceSceneShading::SceneCrews() const {
    std::vector<RaceScene::PitCrew> crews;
    const pitlune::rows::RacePitCrews* loaded = m_pitCrews ? m_pitCrews() : nullptr;
    if (loaded == nullptr) return crews;
    // The crews' designed overalls and helmets (the player's red with yellow helmets, the rival's
    // materials navy with white), or the player's livery colours when the crew took them.
    for (const pitlune::rows::RacePitCrews::Crew* crew : {loaded->Player(), loaded->Rival()}) {
        // Either crew may be missing on its own; the other is still drawn.
        if (crew == nullptr) continue;
        const QZSimulation::PitStopAnimationController& controller = crew->controller;
        RaceScene::PitCrew drawn;
        drawn.carLocator = crew->carLocator;
        drawn.forward = crew->forward;
        drawn.shown = controller.Visible;
        drawn.body = controller.RivalMaterials ? kiln::Color{0.1f, 0.15f, 0.45f, 1.0f} : kiln::Color{0.85f, 0.08f, 0.08f, 1.0f};
        drawn.helmet = controller.RivalMaterials ? kiln::Color{0.92f, 0.92f, 0.92f, 1.0f} : kiln::Color{1.0f, 0.85f, 0.0f, 1.0f};
        // Livery colours replace both defaults at once: entry 0 is the overalls, entry 1 the
        // helmet.
        if (const auto& colours = controller.Looks().multicolours) {
            drawn.body = (*colours)[0];
            drawn.helmet = (*colours)[1];
        }
        // The crew mesh it took sets its detail; one that kept its designed mesh draws the
        // detailed one.
        drawn.meshLod = controller.Looks().mesh.ends_with("LOD2") ? 2 : 1;
        crews.push_back(drawn);
    }
    return crews;
}

// The shader values are updated first, so the later steps and Watch see this frame's numbers.
// Until the first picture has built a scene, just the values and the rain advance.
void RaceSceneShading::Frame(float dt) {
    m_consts.Update(dt);
    m_rain.LateUpdate();
    if (m_scene) {
        m_clouds.Update();
        m_scene->StepClouds(m_cloudParticles, dt);
        // The cars drive on between captures: their wheels and bodies follow every frame.
        if (QZSimulation::ClientRace* race = m_race ? m_race() : nullptr) m_scene->SetCars(SceneCars(*race, nullptr, nullptr));
        m_scene->StepProps(dt);
    }
    Watch();
}

// Goes through two one-way steps, begun and ended, so an object reports one race from start to
// end. It compares with the previous frame's values and prints on changes; the state is kept up to
// date even when quiet.
void RaceSceneShading::Watch() {
    const Values now = Published();
    QZSimulation::ClientRace* race = m_race ? m_race() : nullptr;
    // Waits until the link listens to the race, and starts the clocks and the printed wetness from
    // that moment.
    if (!m_begun && m_link.ListensToRace() && race) {
        m_begun = true;
        m_weather = race->CurrentWeather();
        m_weatherSince = race->RaceTime;
        m_skyChangedAt = race->RaceTime;
        m_weatherPrinted = false;
        m_printedWetness = now.wetness;
        if (!m_quiet)
            m_out << "shader values: race begun: weather " << EnumName(*m_weather) << ", wetness " << Fixed(now.wetness, 2)
                  << ", cloud cover " << Fixed(now.cloudCover, 2) << ", darkening " << Fixed(now.darkening, 2) << "\n";
    }
    if (m_begun && !m_ended && race && m_link.ListensToRace()) {
        // A new weather restarts both clocks and allows its line to be printed again. If the
        // weather changes before the earlier one has settled, the earlier one gets no line.
        if (race->CurrentWeather() != *m_weather) {
            m_weather = race->CurrentWeather();
            m_weatherSince = race->RaceTime;
            m_skyChangedAt = race->RaceTime;
            m_weatherPrinted = false;
        }
        // As long as cloud cover or darkening still moves between frames, the settling time starts
        // over.
        if (now.cloudCover != m_last.cloudCover || now.darkening != m_last.darkening) m_skyChangedAt = race->RaceTime;
        const bool rainBlended = race->TimeInCurrentWeather() >= PostEffectsCameraController::k_rainBlendDuration;
        // Waits for the rain blend as well as a quiet sky. If the weather changes at 40 s and the
        // sky stops moving at 41 s, the line comes at 44 s at the earliest and says "after 1.0 s",
        // the length of the ramp without the wait.
        if (!m_weatherPrinted && rainBlended && race->RaceTime - m_skyChangedAt >= k_settledSeconds) {
            m_weatherPrinted = true;
            if (!m_quiet)
                m_out << "shader values: weather " << EnumName(*m_weather) << ": cloud cover " << Fixed(now.cloudCover, 2)
                      << ", darkening " << Fixed(now.darkening, 2) << " after "
                      << Fixed(m_skyChangedAt - m_weatherSince, 1) << " s; rain screen "
                      << Fixed(m_screen.rateOverTime, 1) << ", falling " << Fixed(m_falling.rateOverTime, 1) << ", speed "
                      << Fixed(m_falling.startSpeed, 1) << "\n";
        }
        // Compared with the last printed value and not the last frame's, so the first change after
        // the race began is reported too.
        if (now.wetness != m_printedWetness) {
            m_printedWetness = now.wetness;
            if (!m_quiet) m_out << "shader values: wetness " << Fixed(now.wetness, 3) << "\n";
        }
    }
    // Depends on the link alone and not on the race pointer, so the end is reported even when the
    // race is already gone.
    if (m_begun && !m_ended && !m_link.ListensToRace()) {
        m_ended = true;
        if (!m_quiet)
            m_out << "shader values: reset at the race's end: cloud cover " << Fixed(now.cloudCover, 2) << ", darkening "
                  << Fixed(now.darkening, 2) << ", wetness " << Fixed(now.wetness, 2) << "; listening to the race "
                  << (m_link.ListensToRace() ? "yes" : "no") << ", to the router " << (m_link.ListensToRouter() ? "yes" : "no")
                  << "\n";
    }
    // Stored last, since the comparison above needs the previous frame's values.
    m_last = now;
}

// Wires a shading to one track loader. The callbacks hold both by reference, so the shading and
// the loader must outlive the subscriptions kept here.
RaceSceneOnTrackLoader::RaceSceneOnTrackLoader(RaceSceneShading& shading, pitlune::rows::GameTrackLoader& loader,
                                               std::function<void(float)> afterFrame)
    : m_loader(loader) {
    // The director is handed over once as an address, whereas crews and dressing are asked for
    // through the loader each time, so they may appear or change after this point.
    shading.UseDirector(&loader.Cameras());
    shading.UsePitCrews([&loader] { return loader.PitCrews(); });
    shading.UseDressing([&loader] { return loader.Dressing(); });
    m_switched = loader.CameraSwitched.Subscribe(
        [&shading](QZSimulation::CameraController::CameraType type) { shading.OnCameraSwitched(type); });
    m_imported = loader.TrackImported.Subscribe([&shading](const ImportedCircuit& circuit) { shading.OnTrackImported(circuit); });
    // afterFrame runs behind Frame, so a capture taken in it shows the cars, clouds and values of
    // the same frame.
    m_framed = loader.CamerasFramed.Subscribe([&shading, afterFrame = std::move(afterFrame)](float dt) {
        shading.Frame(dt);
        if (afterFrame) afterFrame(dt);
    });
}

// False means that writing the image failed, with the reason in error. No picture yet is not a
// failure and returns true. written is set to true on success but not reset otherwise, so the
// caller must start it at false.
bool WriteSceneCapture(RaceSceneShading& shading, const std::string& dir, int64_t number, std::ostream& out, bool quiet,
                       std::string& error, bool* written) {
    const std::optional<kiln::CaptureImage> scene = shading.ScenePicture();
    if (!scene) return true;
    char name[64];
    // Padded to six digits so that names sort in order of capture: number 42 gives
    // scene-000042.png.
    std::snprintf(name, sizeof name, "scene-%06lld.png", static_cast<long long>(number));
    const auto path = std::filesystem::path(dir) / name;
    if (!pitlune::hud::WriteHudPng(*scene, path, error)) return false;
    if (written) *written = true;
    if (quiet) return true;
    // The scene exists at this point, because ScenePicture returned a picture and builds the scene
    // before it does so.
    const RaceScene& drawn = *shading.Scene();
    out << "scene capture: " << path.string() << " camera " << static_cast<int32_t>(drawn.View()) << ", surface "
        << drawn.LastShaded().surfacePixels << " px, mirrored " << drawn.LastShaded().mirroredPixels << " px, reflection ";
    // The reflection texture the surface pass read (its size tells which reflection drew it).
    if (drawn.LastShaded().reflectionWidth > 0)
        out << drawn.LastShaded().reflectionWidth << "x" << drawn.LastShaded().reflectionHeight;
    else
        out << "none";
    out << ", fog " << (drawn.LastShaded().fog ? "on" : "off") << ", fogged " << drawn.LastShaded().foggedPixels << " px";
    out << ", overview scenery " << (drawn.OverviewSceneryShown() ? "shown" : "hidden") << ", car detail " << drawn.CarDetailLevel(0) << ", clouds "
        << drawn.CloudCount() << drawn.PropsSummary() << shading.Scene()->SceneValuesSummary();
    // The garage crews drawn, and where the first one's car locator stands in the picture.
    out << ", pit crew " << drawn.CrewMembersDrawn() << " drawn";
    if (drawn.CrewMembersDrawn() > 0) {
        out << " with " << drawn.CrewHelmetsDrawn() << " helmets at ";
        // "unseen" stands both for a crew without a known locator and for a locator that has no
        // point in the picture.
        const std::optional<kiln::Vector2> at = drawn.DrawnCrewLocator() ? drawn.PicturePoint(*drawn.DrawnCrewLocator()) : std::nullopt;
        if (at)
            out << std::lround(at->x) << "," << std::lround(at->y);
        else
            out << "unseen";
        if (shading.FollowedCarHeld()) out << " holding the followed car";
    }
    // The dressing drawn: the crowd (and each stand's list), trees, ticker tape, banner, marshal.
    out << ", crowd " << drawn.CrowdMembersDrawn() << " drawn in lists ";
    // One entry per stand, where a negative number means no list was drawn: 0, -1 and 2 print as
    // "0/-/2".
    const std::vector<int32_t> lists = drawn.CrowdListsDrawn();
    if (lists.empty()) out << "-";
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (i > 0) out << "/";
        if (lists[i] < 0)
            out << "-";
        else
            out << lists[i];
    }
    out << ", trees " << drawn.PropsDrawn("tree") << ", ticker tape " << drawn.TickerTapeDrawn() << ", banner "
        << (drawn.PropsDrawn("banner race weekend") > 0 ? "race weekend" : drawn.PropsDrawn("banner series") > 0 ? "series" : "none")
        << ", marshal " << (drawn.PropsDrawn("marshal") > 0 ? "shown" : "hidden");
    // The garage crews' wheel-gun smoke systems playing (their animation's named particles).
    int32_t smoke = 0;
    // Adds up both crews; a missing crew, or one without particles, adds nothing.
    if (const pitlune::rows::RacePitCrews* crews = shading.PitCrews())
        for (const pitlune::rows::RacePitCrews::Crew* crew : {crews->Player(), crews->Rival()})
            if (crew != nullptr && crew->particles) smoke += crew->particles->Playing();
    out << ", crew smoke " << smoke;
    if (const std::optional<float> pitTime = shading.PitShotTime()) {
        out << ", pit shot at " << Fixed(*pitTime, 2) << " s";
        if (const std::optional<kiln::Vector3> at = shading.PitShotPosition())
            out << " from " << Fixed(at->x, 2) << "," << Fixed(at->y, 2) << "," << Fixed(at->z, 2);
    }
    // What the race camera's settings ask of the rendering (none: the camera carries none).
    const GameCameraSettings* settings = drawn.MainCamera().GetGameObject().GetComponent<GameCameraSettings>();
    out << ", camera settings planar reflection " << (settings == nullptr ? "none" : settings->m_renderPlanarReflection ? "on" : "off");
    // The shot it was drawn from, and where the followed car stood in it.
    if (const std::optional<kiln::Vector2> car = shading.FollowedCarPoint())
        out << ", followed car at " << std::lround(car->x) << "," << std::lround(car->y);
    else
        out << ", followed car unseen";
    out << ", shot " << shading.ShotName() << "\n";
    return true;
}

namespace {

// The race scene of the game's races: the scene bound to the game's track loader of the moment
// (a restart of the game builds it again), drawn every `every` race scene frames, after the
// director chose the frame's shot.
class RaceSceneCaptures final : public kiln::Component {
public:
    // Until this has run m_out is null and Update does nothing. every is a divisor in Framed, so
    // it must be at least 1, and out must live as long as the component.
    void Bind(int32_t every, std::string folder, std::ostream& out) {
        m_every = every;
        m_folder = std::move(folder);
        m_out = &out;
    }
    void Update() override {
        rows::GameTrackLoader* loader = rows::GameTrackLoaderRow();
        // Compares addresses, so in the usual frame with an unchanged loader nothing happens.
        if (m_out == nullptr || loader == m_loader) return;
        // The binding goes first because its callbacks refer to the shading.
        m_bound.reset();
        m_shading.reset();
        // Stored even when null, so that a loader appearing later is seen as a change.
        m_loader = loader;
        if (loader == nullptr) return;
        m_shading = std::make_unique<RaceSceneShading>(
            &GetEngine(), EventRouter::Global(), [] { return dynamic_cast<QZSimulation::ClientRace*>(pitlune::Game::Race()); }, *m_out,
            false);
        // Bound after the shading is complete, since events can reach it from here on. Framed is
        // called through this, so the binding must not outlive the component.
        m_bound = std::make_unique<RaceSceneOnTrackLoader>(*m_shading, *loader, [this](float) { Framed(); });
    }
    void OnDestroy() override {
        m_bound.reset();
        m_shading.reset();
    }

private:
    void Framed() {
        // Counts first and then tests: with every at 30 the captures fall on frames 30, 60 and so
        // on. The count goes on across loaders, so a restart of the game does not reuse earlier
        // file names.
        if (++m_frames % m_every != 0) return;
        std::string error;
        // A failed write is reported and the race goes on; the next capture tries again.
        if (!WriteSceneCapture(*m_shading, m_folder, m_frames, *m_out, false, error)) *m_out << "scene capture: " << error << "\n";
    }
    int32_t m_every = 1;
    std::string m_folder;
    std::ostream* m_out = nullptr;
    int64_t m_frames = 0;
    rows::GameTrackLoader* m_loader = nullptr;
    std::unique_ptr<RaceSceneShading> m_shading;
    // Declared after m_shading, so by the language's rules it is destroyed before the shading it
    // refers to.
    std::unique_ptr<RaceSceneOnTrackLoader> m_bound;
};

}  // namespace

void AddRaceSceneCaptures(kiln::Engine& engine, int32_t every, std::string folder, std::ostream& out) {
    kiln::GameObject& object = engine.CreateGameObject("RaceSceneCaptures");
    // Keeps the object across scene loads, so that one component goes on to follow the loaders of
    // later races.
    engine.DontDestroyOnLoad(&object);
    object.AddComponent<RaceSceneCaptures>().Bind(every, std::move(folder), out);
}

}  // namespace pitlune::client
