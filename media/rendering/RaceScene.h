#pragma once
// The race scene as the phone draws it, on an engine of its own (drawn in software): the circuit
// from its imported track points (the track lying on the grass, edge posts on both sides, a lamp with its glow every few
// points, the start line's clock with its hands), the cars as upright boards, a wet track
// surface that mirrors them (the planar reflection, with its oblique clip plane at the surface)
// and the track's lighting node. The race camera is placed for the camera director's camera type
// (the aerial view behind the followed car; the whole-track view straight down over the circuit,
// with the overview scenery the client track's whole-track group shows). Each car's detail (its
// livery stripe and number) is a mesh level of detail that the director's switches set, and its
// paint takes the colour of the reflection volumes (cubemaps) it is in, blended by their weights;
// and its image goes through the main camera blit pass, whose shader shades the surface: lit by
// the lighting node's lights, darkened by the published darkening, and mixed with the reflection
// texture by the track's wetness. The program's race captures draw it; main thread only.
//
//     RaceScene scene({});
//     scene.SetTrack(importedPoints);
//     scene.SetCars({{position, colour}});
//     scene.SetView(CameraController::CameraType::aerial, followTarget);
//     kiln::CaptureImage picture = scene.Picture({wetness, darkening});

#include "engine/HeadlessHost.h"
#include "engine/Math.h"
#include "engine/SceneEffects.h"
#include "engine/Screen.h"
#include "engine/ui/ImageEffects.h"
#include "foundation/EventRouter.h"
#include "media/rendering/LightGlow.h"
#include "media/rendering/SplineLighting.h"
#include "race/live/scene/CameraController.h"
#include "sim/cars/AITrackPoint.h"

#include "base/Event.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Camera;
class GameObject;
class Image;
class Material;
class Renderer;
}  // namespace kiln

namespace pitlune {

class ClockHandsController;
struct CloudParticles;
class FakeWheelRotation;
class RecolourSprites;
class SmashableWall;
struct RaceSceneCarProps;
struct RaceSceneWall;
class ReflectionCubemap;
class MeshLod;
class MainCameraBlitRendererFeature;
class PlanarReflectionSettings;
class RealtimeReflection;

class RaceScene {
public:
    using CameraType = QZSimulation::CameraController::CameraType;

    // The surface shader run by the main camera blit pass.
    static constexpr std::string_view k_surfaceShaderName = "Pitlune/RaceTrackSurface";
    // The colour the track surface is drawn in before shading: the shader shades only pixels of it.
    static constexpr kiln::Color32 k_surfaceKey{38, 42, 48, 255};

    // What draws the wet track's mirror image. The planar reflection: for each camera that asks
    // for it (the race camera does), not in the whole-track (top-down) view. The realtime
    // reflection: the main camera's, its mirror at the selected car's height, in every view; its
    // texture is three quarters of the picture's size at the top quality level, half below it.
    enum class Mirror : int32_t { Planar, Realtime };

    struct Options {
        int32_t width = 640;
        int32_t height = 360;
        // The wet surface mirrors the scene (off: the surface shows no reflection).
        bool reflections = true;
        // The engine's quality level (0: no reflection, no glows).
        int32_t qualityLevel = 2;
        // The device's local time, for the start line's clock.
        std::function<std::tm()> localTime;
        Mirror mirror = Mirror::Planar;
        // The race's fog, metres from the eye: clear up to the start, all haze from the end
        // (the director's shots, the finish camera's long view too, stand within its start of
        // the car they show).
        float fogStart = 400.0f;
        float fogEnd = 1600.0f;
    };
    struct Car {
        kiln::Vector3 position;
        kiln::Color colour;
        // The player's own car (tagged "Player": it smashes the banner wall).
        bool player = false;
    };
    // What the race's shader values say about the surface.
    struct Surface {
        float wetness = 0.0f;
        float darkening = 0.0f;
    };
    // What the last picture's surface pass did.
    struct Shaded {
        int32_t surfacePixels = 0;   // pixels of the surface the pass shaded
        int32_t mirroredPixels = 0;  // of those, the ones the reflection texture changed
        int32_t reflectionWidth = 0, reflectionHeight = 0;  // the reflection texture's (0: none this frame)
        bool fog = false;           // the scene fog was on for the picture
        int64_t foggedPixels = 0;   // pixels of the picture (and of its reflection) whose colour the fog changed
    };

    explicit RaceScene(Options options);
    ~RaceScene();
    RaceScene(const RaceScene&) = delete;
    RaceScene& operator=(const RaceScene&) = delete;

    // Builds the circuit's objects from its track points (world positions of both edges); once.
    void SetTrack(const std::vector<QZSimulation::AITrackPoint>& points);
    bool HasTrack() const { return m_hasTrack; }
    // Lays the pit lane from its imported points (in order, not a loop) on the surface beside the
    // track, after SetTrack; once.
    void SetPitLane(const std::vector<QZSimulation::AITrackPoint>& points);
    // The cars' boards: made or moved, one per entry, in order.
    void SetCars(const std::vector<Car>& cars);
    // A garage crew at its bay: its members stand round the car locator (the four wheel men at
    // the serviced car's wheels, kneeling, the lollipop man ahead of it), upright boards facing the camera like
    // the cars (drawn over the car when nearer the camera, under it when farther), in the crew's
    // body colour. Drawn only when shown (the crew's own choice: a
    // pit-stop camera is live and it draws its characters). Its mesh's level of detail 1 gives
    // each member a helmet in the helmet colour; level 2 is the plain body.
    struct PitCrew {
        kiln::Vector3 carLocator;
        kiln::Vector3 forward{0.0f, 0.0f, 1.0f};
        bool shown = false;
        kiln::Color body, helmet;
        int32_t meshLod = 1;
    };
    static constexpr int32_t k_crewMembers = 5;
    // The crews' boards: made or moved, one crew per entry, in order.
    void SetPitCrews(const std::vector<PitCrew>& crews);
    // The crew members the next picture draws, the helmets among them, and the car locator of
    // the first crew drawn (none when no crew is).
    int32_t CrewMembersDrawn() const;
    int32_t CrewHelmetsDrawn() const;
    std::optional<kiln::Vector3> DrawnCrewLocator() const;
    // The track's dressing. A stand's crowd: its four built member lists (members in the stand's
    // space: x along its right, y up, z along its forward, the way the crowd faces), each drawn as
    // one board of the members' camera-facing pictures that faces a camera looking along the
    // list's direction (forward, against it, right, against it); only the list the camera chose
    // (`drawnList`, -1: none) is shown. The boards are built once per stand.
    struct CrowdMember {
        kiln::Vector3 local{};
        kiln::Color32 colour{};
        int32_t picture = 0;  // 0 front, 1 back, 2 and 3 the sides
    };
    struct CrowdStand {
        kiln::Vector3 origin{}, forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
        std::array<std::vector<CrowdMember>, 4> lists;
        int32_t drawnList = -1;
    };
    void SetCrowds(const std::vector<CrowdStand>& stands);
    // The dressing's standing props (trees, banners, the marshal) and the ticker tape's pieces:
    // upright boards facing the camera, made or moved, one per entry, in order.
    struct Prop {
        std::string name;
        kiln::Vector3 at{};
        float width = 1.0f, height = 1.0f;
        kiln::Color colour{};
        bool shown = true;
    };
    void SetDressingProps(const std::vector<Prop>& props);
    void SetTickerTape(const std::vector<Prop>& pieces);
    // What the next picture draws of the dressing: the crowd's members, the list each stand
    // draws (-1: none), the shown props whose name starts with `prefix`, the ticker tape's pieces.
    int32_t CrowdMembersDrawn() const;
    std::vector<int32_t> CrowdListsDrawn() const;
    int32_t PropsDrawn(std::string_view prefix) const;
    int32_t TickerTapeDrawn() const;
    // Places the race camera for the director's camera type: the aerial view behind the followed
    // car, the whole-track view over the circuit.
    void SetView(CameraType type, kiln::Vector3 followTarget);
    // Places the race camera on a shot's own pose (a start, finish, pit-stop or results camera of
    // the director, or a qualifying camera): where it stands, its rotation (looking along its
    // rotated +z) and its vertical field of view, degrees. `type` is what the scene's broadcast
    // listeners hear (the whole-track type places the camera as SetView does).
    void SetViewPose(CameraType type, kiln::Vector3 position, kiln::Quaternion rotation, float fieldOfView);
    // Where a world point lands in the picture, in pixels from its top left (none behind the
    // camera).
    std::optional<kiln::Vector2> PicturePoint(kiln::Vector3 world) const;
    // The overview scenery (the start line's band and the lap's quarter marks), shown with the
    // client track's whole-track group.
    void ShowOverviewScenery(bool show);
    bool OverviewSceneryShown() const { return m_overviewShown; }
    // Each car's mesh level of detail (high: stripe and number, medium: stripe, low: plain board).
    const MeshLod* CarDetail(std::size_t car) const { return car < m_carLods.size() ? m_carLods[car].lod.get() : nullptr; }
    int32_t CarDetailLevel(std::size_t car) const;
    CameraType View() const { return m_view; }
    // One frame of the scene (the props and the lighting node), then its picture.
    kiln::CaptureImage Picture(Surface surface);
    const Shaded& LastShaded() const { return m_shaded; }
    // The scene fog of the next pictures (the race's render setting, which the camera switches
    // turn off for the whole-track view): a haze between the options' fog distances from the eye
    // over the circuit's meshes; the sky and the glows stay clear.
    void SetFog(bool on);
    // What the scene's start line and lighting publish, for the program's capture lines:
    // ", clock HH:MM:SS, probe box at X,Y,Z on|off, ambient R,G,B" (the start clock's hands read
    // back as a time, the start line's probe override box, the lighting node's ambient colour).
    std::string SceneValuesSummary() const;

    kiln::Engine& GetEngine() { return m_host.GetEngine(); }
    kiln::Camera& MainCamera() { return *m_camera; }
    const kiln::Camera& MainCamera() const { return *m_camera; }
    const ClockHandsController* Clock() const { return m_clock; }
    // The surface's realtime reflection (none with the planar reflection or without reflections).
    const RealtimeReflection* Realtime() const { return m_realtime; }
    std::size_t GlowCount() const { return m_glows.size(); }
    std::size_t VolumeCount() const { return m_volumes.size(); }
    // The colour the reflection volumes give a car's paint at a position (none outside them).
    std::optional<kiln::Color> ReflectedSky(kiln::Vector3 position) const;
    // Each car's paint material, set from the reflection volumes at the car before each picture:
    // the single or blend keyword, slots 1 and 2 ("_ReflectionCubemap1", ...; the empty values for
    // a slot not in use) and the slots' weights in k_paintWeights (x, y). The paint's sky is read
    // back from them (PaintSky).
    static constexpr std::string_view k_paintWeights = "_ReflectionCubemapWeights";
    const kiln::Material* CarPaint(std::size_t car) const { return car < m_carLods.size() ? m_carLods[car].paintMaterial.get() : nullptr; }
    static std::optional<kiln::Color> PaintSky(const kiln::Material& paint);

    // The sky's clouds as the cloud controller sets its particle system: emitted at its rate
    // (up to its maximum) over the circuit, high above it, drifting at velocities drawn from its
    // ranges, each for k_cloudLife seconds (120 m up, lower over a small circuit); none while the
    // system is off.
    static constexpr float k_cloudLife = 60.0f;
    void StepClouds(const CloudParticles& particles, float dt);
    int32_t CloudCount() const;

    // Each car's wheels, a rear and a front one on its board: the fake wheel rotation spins them
    // (k_wheelDegreesPerFrame) and steers the front one along the car's turn through the wheel
    // materials' values, which the picture draws (the spoke turned, the steered wheel seen
    // narrower from the side). One race frame each step.
    static constexpr float k_wheelDegreesPerFrame = -17.0f;
    void StepWheels();
    const FakeWheelRotation* CarWheels(std::size_t car) const;
    // The banner wall across the track a little after the start line: a smashable wall that the
    // player's car blows into debris as it drives in (each time it does), with a burst of dust;
    // the particle handler hears the dust stop and the debris is cleared away. Each race frame:
    // the wheels, the physics of the car bodies and the debris, and the dust.
    void StepProps(float dt);
    std::optional<kiln::Vector3> WallPosition() const;
    const SmashableWall* Wall() const;
    int32_t WallSmashes() const { return m_wallSmashes; }
    int32_t DustSettled() const { return m_dustSettled; }
    int32_t DustAlive() const;
    // Each car's livery stripe is recoloured through its team's gradient: the stripe's own
    // texture read through the recolour shader (k_recolourShaderName) of its private material.
    static constexpr std::string_view k_recolourShaderName = "Pitlune/RecolourGradient";
    const RecolourSprites* CarStripeRecolour(std::size_t car) const;
    // The recolour shader: each texel of "_BaseTexture" takes the colour of "_GradientTexture" at
    // its luminance, keeping its alpha (registered by the scene).
    static kiln::ImageShader RecolourShader();
    // For the program's capture lines: ", wheels D deg, steering up to S rad, stripes recoloured N,
    // wall smashed W, dust settled T" (the first car's wheel rotation, the cars' largest steering
    // angle, the stripes showing their own material, the banner wall's smashes and settled dust).
    std::string PropsSummary() const;

    // A livery image of a car: the livery camera's view of that car alone with a transparent
    // background, saved into the folder under the automatic capture name (written: the file).
    kiln::CaptureImage CaptureCar(std::size_t car, const std::filesystem::path& folder, std::filesystem::path* written = nullptr);

    // The surface shader (registered by the scene; tests may run it on their own).
    static kiln::ImageShader SurfaceShader();

private:
    struct CarDetailLods;
    kiln::GameObject& Board(std::string name, kiln::Vector3 at, float widthMetres, float heightMetres, kiln::Color colour,
                            int32_t sortingOrder, kiln::GameObject* parent = nullptr, kiln::Image** face = nullptr);
    void BeforeMainCamera(const kiln::Camera& camera);
    // After the camera moved: the fine ground under it, its own view, the mirror told.
    void ViewPlaced();
    // The surface's pieces from each point to the next (closing the loop when asked).
    void LaySurface(const std::vector<QZSimulation::AITrackPoint>& points, bool loop, const char* name);
    void AddCarProps(CarDetailLods& lods, kiln::GameObject& car, kiln::Color colour);
    void AimWheels(RaceSceneCarProps& props, const Car& car);
    void DrawCarProps();
    void BuildWall(const std::vector<QZSimulation::AITrackPoint>& points);
    void LoadVolumes();
    void SetPaintReflections(kiln::Material& paint, kiln::Vector3 position);

    Options m_options;
    kiln::HeadlessHost m_host;
    EventRouter m_router;
    kiln::Camera* m_camera = nullptr;
    kiln::Camera* m_liveryCamera = nullptr;
    kiln::GameObject* m_surface = nullptr;
    PlanarReflectionSettings* m_mirror = nullptr;
    RealtimeReflection* m_realtime = nullptr;
    std::shared_ptr<kiln::Renderer> m_renderer;
    std::shared_ptr<MainCameraBlitRendererFeature> m_blit;
    static constexpr int32_t k_windowTiles = 12;
    std::vector<kiln::GameObject*> m_window;
    std::vector<kiln::GameObject*> m_cars;
    struct CarDetailLods {
        std::shared_ptr<kiln::MeshRenderer> high, medium, low;
        std::unique_ptr<MeshLod> lod;
        kiln::GameObject* stripe = nullptr;
        kiln::Image* paint = nullptr;
        std::shared_ptr<kiln::Material> paintMaterial;
        kiln::GameObject* number = nullptr;
        std::unique_ptr<RaceSceneCarProps> props;
    };
    std::vector<CarDetailLods> m_carLods;
    struct CrewBoards {
        std::vector<kiln::GameObject*> members;
        std::vector<kiln::GameObject*> helmets;
        std::vector<kiln::Image*> bodies;
        std::vector<kiln::Image*> helmetImages;
    };
    std::vector<CrewBoards> m_crewBoards;
    struct CrowdBoards {
        std::array<kiln::GameObject*, 4> lists{};
        std::array<int32_t, 4> members{};
    };
    std::vector<CrowdBoards> m_crowdBoards;
    int32_t m_crowdDrawn = 0;
    std::vector<int32_t> m_crowdLists;
    std::vector<kiln::GameObject*> m_propBoards;
    std::vector<kiln::Image*> m_propFaces;
    std::vector<Prop> m_propValues;
    std::vector<kiln::GameObject*> m_tapeBoards;
    std::vector<kiln::Image*> m_tapeFaces;
    int32_t m_tapeDrawn = 0;
    void FaceCamera(kiln::GameObject& board, kiln::Vector3 at);
    std::vector<PitCrew> m_crewValues;
    std::shared_ptr<kiln::Material> m_wheelMaterial, m_recolourMaterial;
    kiln::GameObject* m_overview = nullptr;
    // The reflection volumes over the circuit's quarters, each with its sky's colour.
    std::vector<std::unique_ptr<ReflectionCubemap>> m_volumes;
    std::vector<Car> m_carValues;
    struct Cloud {
        kiln::GameObject* object = nullptr;
        kiln::Vector3 velocity{};
        float age = 0.0f;
        bool alive = false;
    };
    std::vector<Cloud> m_clouds;
    float m_cloudsOwed = 0.0f;
    uint32_t m_cloudRandom = 12345u;
    bool m_overviewShown = false;
    std::vector<LightGlow*> m_glows;
    std::vector<std::unique_ptr<kiln::MeshRenderer>> m_glowRenderers;
    std::vector<SplineLight> m_lights;
    kiln::GameObject* m_lightingNode = nullptr;
    ClockHandsController* m_clock = nullptr;
    base::ScopedEventHandle m_beforeCamera;
    kiln::Vector3 m_centre{};
    float m_extent = 100.0f;
    bool m_hasTrack = false;
    bool m_hasPitLane = false;
    bool m_entireTrack = false;
    CameraType m_view = CameraType::aerial;
    Surface m_surfaceValues;
    Shaded m_shaded;
    std::unique_ptr<RaceSceneWall> m_wall;
    int32_t m_wallSmashes = 0, m_dustSettled = 0;
};

}  // namespace pitlune
