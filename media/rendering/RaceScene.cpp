/*
 * Builds and draws a race picture out of flat world-space boards. SetTrack lays the scene once;
 * after that the view is placed first, because the boards for cars, crews and props are turned to
 * face the camera as they are set. Those setters grow pools of boards by index and hide the
 * surplus. Picture then tints the cars, runs a frame and captures it; while the camera renders,
 * shader globals are copied into the blit material and the surface shader replaces the
 * key-coloured track with lit, mirrored tarmac. Its pixel counts come back through a file-level
 * variable.
 */
#include "media/rendering/RaceScene.h"

#include "engine/RenderSettings.h"
#include "engine/ShaderGlobalVectors.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/ShaderGlobalMatrices.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderPipeline.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/Sprite.h"
#include "foundation/EventRouter.h"
#include "foundation/utilities/HClass.h"
#include "media/rendering/ClockHands.h"
#include "media/rendering/LookRotation.h"
#include "media/rendering/MainCameraBlit.h"
#include "media/rendering/MeshLod.h"
#include "media/rendering/PlanarReflection.h"
#include "media/rendering/RealtimeReflection.h"
#include "media/rendering/ReflectionCubemaps.h"
#include "media/rendering/SceneProps.h"
#include "media/rendering/TransparentCapture.h"
#include "race/live/scene/SceneDressing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace pitlune {
namespace {

// A world-space canvas is drawn at 10 px a metre.
constexpr float k_pixelsPerMetre = 10.0f;
// The surface is laid in tiles: the race camera drops a tile reaching behind it, not the floor.
constexpr float k_tileMetres = 40.0f;
// The side of the small tiles that ViewPlaced keeps moving under the camera, over the coarse ones.
constexpr float k_windowTileMetres = 8.0f;
// Every this many track points: an edge post on each side; every fourth post a lamp.
constexpr int32_t k_postEvery = 6;
// Counted in posts and not in points: with a post every 6 points, lamps stand at points 0, 24, 48
// and so on.
constexpr int32_t k_lampEvery = 4;
// How strongly the surface mirrors: dry, and added at full wetness.
constexpr float k_dryReflectivity = 0.35f;
// Scaled by the wetness and added to the dry share: half wet gives 0.35 + 0.225 = 0.575, fully wet
// 0.8.
constexpr float k_wetReflectivity = 0.45f;

// What the surface pass counted in its last run (the pass runs inside the scene's picture).
RaceScene::Shaded s_lastShaded;

kiln::Vector3 World(const KilnEngineNetStandard::HVector3& p) { return HClass::Convert(p); }

}  // namespace

// What each car carries beside its board and detail: its wheels with their fake rotation (the
// renderers whose materials it drives, where the car was heading and where it heads now) and
// its livery stripe's recolour (the stripe's texture and its team's gradient).
struct RaceSceneCarProps {
    // FakeWheelRotation holds pointers to these two renderers, so the props are kept on the heap,
    // at an address that doesn't change as the list of cars grows.
    kiln::MeshRenderer paintwork{"wheels paintwork"}, detail{"wheels detail"};
    // Heading and aim are objects apart from the drawn board, because SetCars turns the board to
    // the camera and would spoil both directions.
    kiln::GameObject* heading = nullptr;
    kiln::GameObject* aim = nullptr;
    // Empty until the car is first placed, since a direction of travel needs two positions.
    std::optional<kiln::Vector3> lastPosition;
    // Set once the car has moved far enough to give the aim a real direction; before that the
    // aim's rotation means nothing.
    bool aimed = false;
    FakeWheelRotation wheels;
    kiln::Transform* frontWheel = nullptr;
    kiln::Transform* spokes[2] = {nullptr, nullptr};  // rear, front
    kiln::Image* stripe = nullptr;
    RecolourSprites recolour;
};

// The banner wall's dust: puffs that drift off and go after k_life seconds; the system stops
// (and calls back) when the last of a burst has gone.
class WallDust final : public IParticleStopAction {
public:
    static constexpr float k_life = 1.5f;
    // Puffs are made once and reused; alive, and not the presence of the object, tells whether one
    // is in the air.
    struct Puff {
        kiln::GameObject* object = nullptr;
        kiln::Vector3 velocity{};
        float age = 0.0f;
        bool alive = false;
    };
    void SetStopCallback(std::function<void()> callback) override { m_stopped = std::move(callback); }
    std::vector<Puff> puffs;
    bool playing = false;
    uint32_t random = 777u;
    float Random01() {
        // A congruential generator that wraps at 32 bits. The low 8 bits are dropped, and the 24
        // left, divided by 2^24, fit a float exactly, so the result is at least 0 and below 1. The
        // fixed seed gives the same sequence in each run.
        random = random * 1664525u + 1013904223u;
        return static_cast<float>(random >> 8) / static_cast<float>(1u << 24);
    }
    // Ages the puffs in the air, moves the survivors and, in the step that retires the last one,
    // reports the burst's end once. At 30 steps a second a puff is drawn for about 45 steps.
    void Step(float dt) {
        if (!playing) return;
        int32_t alive = 0;
        for (Puff& puff : puffs) {
            if (!puff.alive) continue;
            puff.age += dt;
            if (puff.age >= k_life) {
                puff.alive = false;
                puff.object->SetActive(false);
                continue;
            }
            puff.object->GetTransform().SetPosition(puff.object->GetTransform().GetPosition() + puff.velocity * dt);
            ++alive;
        }
        if (alive > 0) return;
        // Cleared before the callback, so a callback that began a new burst would not have its
        // flag wiped afterwards.
        playing = false;
        if (m_stopped) m_stopped();
    }

private:
    std::function<void()> m_stopped;
};

// The banner wall: its solid board, the debris that replaces it, the blast's locator, the trigger
// the player's car enters, and the dust with the handler that hears it stop.
struct RaceSceneWall {
    static constexpr int32_t k_puffs = 10;
    kiln::Vector3 position{};
    // The direction of the track at the wall; this default stays when the next track point lies on
    // the same spot.
    kiln::Vector3 along{0.0f, 0.0f, 1.0f};
    kiln::GameObject* debris = nullptr;
    SmashableWall wall;
    // The handler is given this dust's address, and the engine callbacks reach the wall through
    // m_wall, so the whole struct lives behind one pointer and isn't copied.
    WallDust dust;
    ParticleSystemHandler handler;
};

// The pass over the finished camera image. Pixels in the key colour are taken as track and get
// light, reflection and darkening; all other pixels are only darkened. It reads its inputs from
// the blit material, which BeforeMainCamera fills just before the camera renders.
kiln::ImageShader RaceScene::SurfaceShader() {
    kiln::ImageShader shader;
    shader.passCount = 1;
    shader.draw = [](const kiln::Texture2D& source, kiln::RenderTexture& destination, const kiln::Material& material, int) {
        const kiln::TexelReader image(source);
        // Any flag value but exactly 0 means that no reflection is valid for this camera, and the
        // track is then lit without a mirror.
        const std::shared_ptr<kiln::Texture2D> reflection =
            material.GetFloat(RealtimeReflection::k_reflectionDisabledProperty) == 0.0f
                ? material.GetTexture(RealtimeReflection::k_reflectionTextureProperty)
                : nullptr;
        std::optional<kiln::TexelReader> mirror;
        if (reflection) mirror.emplace(*reflection);
        const float reflectivity = std::clamp(k_dryReflectivity + k_wetReflectivity * material.GetFloat("_TrackWetness"), 0.0f, 1.0f);
        // Applied to the whole picture, on and off the track: a darkening of 0.25 multiplies the
        // colours by 0.75.
        const float darken = std::clamp(1.0f - material.GetFloat("_GlobalDarken"), 0.0f, 1.0f);
        // The surface faces up: the lighting node's ambient colour and, per light, its colour
        // (squared intensity) by how far its direction points up.
        const kiln::Color ambient = material.GetColor("_LightAmbientColor");
        const kiln::Vector4 dirs = material.GetVector("_LightUp");
        const kiln::Vector4 red = material.GetVector("_LightRed"), green = material.GetVector("_LightGreen"),
                            blue = material.GetVector("_LightBlue");
        // The x, y and z of the vectors stand for the three lights. A light with a negative up
        // value adds nothing. With a base of 0.5 and one light of up 0.8 and colour 0.5 the factor
        // is 0.9; the cap of 1.5 lets strong light brighten the surface beyond its own colour.
        const auto lit = [&](const kiln::Vector4& colours, float base) {
            const float light = base + std::max(0.0f, dirs.x) * colours.x + std::max(0.0f, dirs.y) * colours.y +
                                std::max(0.0f, dirs.z) * colours.z;
            return std::clamp(light, 0.0f, 1.5f);
        };
        const float litR = lit(red, ambient.r), litG = lit(green, ambient.g), litB = lit(blue, ambient.b);
        RaceScene::Shaded counted;
        if (reflection) counted.reflectionWidth = reflection->width(), counted.reflectionHeight = reflection->height();
        const int32_t w = destination.width(), h = destination.height();
        // Rounds and clamps before narrowing, because lit values can pass 255 and would otherwise
        // wrap round to dark ones.
        const auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // Nearest-pixel mapping when the sizes differ: from a 1280-wide source to a
                // 640-wide target, column 10 reads column 20. The max keeps the divisor above
                // zero.
                const kiln::Color32 at = image.Read(x * source.width() / std::max(1, w), y * source.height() / std::max(1, h));
                // An exact match on all three bytes, so a surface pixel has to arrive here with
                // the key colour unchanged; even a difference of one in a channel sends it down
                // the other branch.
                const bool surface = at.r == k_surfaceKey.r && at.g == k_surfaceKey.g && at.b == k_surfaceKey.b;
                if (!surface) {
                    destination.SetPixel(x, y, {channel(at.r * darken), channel(at.g * darken), channel(at.b * darken), at.a});
                    continue;
                }
                ++counted.surfacePixels;
                float r = at.r * litR, g = at.g * litG, b = at.b * litB;
                if (mirror) {
                    // The mirror texture is in the camera's screen space (its own size).
                    const kiln::Color seen = mirror->Sample({(static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                                             (static_cast<float>(y) + 0.5f) / static_cast<float>(h)});
                    // Sampled channels run from 0 to 255, so the alpha is scaled back. The planar
                    // mirror clears to transparent black: where it drew nothing, k is 0 and the
                    // pixel isn't counted as mirrored. With k 0.35, a red of 100 under a mirrored
                    // 200 becomes 135.
                    const float k = reflectivity * seen.a / 255.0f;
                    if (k > 0.0f) {
                        r += (seen.r - r) * k, g += (seen.g - g) * k, b += (seen.b - b) * k;
                        ++counted.mirroredPixels;
                    }
                }
                destination.SetPixel(x, y, {channel(r * darken), channel(g * darken), channel(b * darken), 255});
            }
        }
        // Stored whole at the end, so the totals are those of one run and never a sum over
        // several.
        s_lastShaded = counted;
    };
    return shader;
}

// The order matters: the screen size and quality level come first, because components made later
// read the level as they wake. The shaders are registered before the materials and the blit
// feature that name them.
RaceScene::RaceScene(Options options) : m_options(std::move(options)) {
    kiln::Engine& engine = m_host.GetEngine();
    m_host.SetScreenSize(m_options.width, m_options.height);
    kiln::QualitySettings::Of(engine).SetQualityLevel(m_options.qualityLevel);
    kiln::ImageShaders::Register(std::string(k_surfaceShaderName), SurfaceShader());
    kiln::ImageShaders::Register(std::string(k_recolourShaderName), RecolourShader());
    m_wheelMaterial = std::make_shared<kiln::Material>("Pitlune/CarWheels");
    m_recolourMaterial = std::make_shared<kiln::Material>(std::string(k_recolourShaderName));

    // The race camera, asking for the planar reflection, with the game renderer's blit pass.
    kiln::GameObject& eye = engine.CreateGameObject("Race Camera");
    m_camera = &eye.AddComponent<kiln::Camera>();
    m_camera->SetOrthographic(false);
    m_camera->SetFieldOfView(60.0f);
    m_camera->SetNearClipPlane(0.5f);
    m_camera->SetFarClipPlane(5000.0f);
    m_camera->SetClearFlags(kiln::CameraClearFlags::SolidColor);
    m_camera->SetBackgroundColor({0.55f, 0.68f, 0.82f, 1.0f});
    // The realtime mirror needs this off, so the race camera gets one kind of reflection and not
    // both.
    eye.AddComponent<GameCameraSettings>().m_renderPlanarReflection = m_options.reflections && m_options.mirror == Mirror::Planar;
    m_renderer = std::make_shared<kiln::Renderer>();
    m_blit = std::make_shared<MainCameraBlitRendererFeature>();
    m_blit->m_shader = std::string(k_surfaceShaderName);
    m_renderer->AddFeature(m_blit);
    // Ties the renderer, with its blit feature, to the camera. The planar reflection reads the
    // camera type from this component as well.
    eye.AddComponent<kiln::RendererCamera>().SetRenderer(m_renderer);
    // The race's fog: a pale haze, clear around the followed car.
    kiln::RenderSettings& render = kiln::RenderSettings::Of(engine);
    render.fogColor = {0.80f, 0.84f, 0.88f, 1.0f};
    render.fogStartDistance = m_options.fogStart;
    render.fogEndDistance = m_options.fogEnd;
}

void RaceScene::SetFog(bool on) { kiln::RenderSettings::Of(m_host.GetEngine()).fog = on; }

// Reads back what the scene's components have published, for a one-line report. A value that was
// never published is reported as none, which sets it apart from one published as zero.
std::string RaceScene::SceneValuesSummary() const {
    // Read only: the host hands out its engine only for change.
    kiln::Engine& engine = const_cast<kiln::HeadlessHost&>(m_host).GetEngine();
    std::string text;
    char part[96];
    if (m_clock != nullptr) {
        // The hands' angles back to the time they show.
        const ClockHands& hands = m_clock->Hands();
        // The hour hand turns 30 degrees an hour, so 105 degrees is 3.5 and reads as 3; the
        // remainder keeps a full turn at 0, and noon therefore shows as 00. The other hands turn 6
        // degrees a step: 180 is 30.
        const int hour = static_cast<int>(std::floor(hands.hourAngle / 30.0f)) % 12;
        const int minute = static_cast<int>(std::floor(hands.minuteAngle / 6.0f)) % 60;
        const int second = static_cast<int>(std::floor(hands.secondAngle / 6.0f)) % 60;
        std::snprintf(part, sizeof part, ", clock %02d:%02d:%02d", hour, minute, second);
        text += part;
    }
    if (const std::optional<kiln::Vector4> box = kiln::ShaderGlobalVectors::Of(engine).GetVector("_ReflectionProbeOverrideBoxProjectionPos")) {
        std::snprintf(part, sizeof part, ", probe box at %.1f,%.1f,%.1f %s", static_cast<double>(box->x), static_cast<double>(box->y),
                      static_cast<double>(box->z), box->w == 1.0f ? "on" : "off");
        text += part;
    } else {
        text += ", probe box none";
    }
    if (const std::optional<kiln::Color> ambient = kiln::ShaderGlobals::Of(engine).GetColor("_LightAmbientColor")) {
        std::snprintf(part, sizeof part, ", ambient %.2f,%.2f,%.2f", static_cast<double>(ambient->r), static_cast<double>(ambient->g),
                      static_cast<double>(ambient->b));
        text += part;
    } else {
        text += ", ambient none";
    }
    return text;
}

// Undone while the engine is still alive, since the reflection cameras are destroyed through it.
// The camera notice goes first because its handler uses this scene's members.
RaceScene::~RaceScene() {
    m_beforeCamera.Unsubscribe();
    // The realtime reflection is registered process-wide: withdrawn before the engine goes.
    if (m_realtime) m_realtime->SetEnabled(false);
    // The registries are given plain pointers to the volumes that m_volumes owns, so they are
    // emptied before the volumes die. A scene that never loaded volumes leaves the registries
    // alone.
    if (!m_volumes.empty()) {
        ReflectionCubemaps::Free();
        ReflectionCubemapsManager::Free();
    }
    PlanarReflection::Clear();
    // The active settings point into a component of this scene's engine, so the process-wide
    // pointer must not outlive it.
    PlanarReflection::SetActiveSettings(nullptr);
}

// The one way solid things get into the scene. A 4.5 by 2 metre car is a canvas of 45 by 20 pixels
// scaled by 0.1. The sorting order layers the picture: ground -100, near ground -99, track -90,
// overview marks -80, posts 0, cars 5 with pit crews at 4 or 6, ticker tape 7, clouds 50. A new
// kind of board has to be fitted into that scale.
kiln::GameObject& RaceScene::Board(std::string name, kiln::Vector3 at, float widthMetres, float heightMetres, kiln::Color colour,
                                   int32_t sortingOrder, kiln::GameObject* parent, kiln::Image** face) {
    kiln::Engine& engine = m_host.GetEngine();
    kiln::GameObject& object = engine.CreateGameObject(std::move(name), parent);
    auto& canvas = object.AddComponent<kiln::Canvas>();
    canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
    canvas.SetWorldCamera(m_camera);
    canvas.SetSortingOrder(sortingOrder);
    canvas.SetFogged(true);
    // Pivot at the bottom centre: a board stands on its point.
    kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, {0, 0},
                                                {widthMetres * k_pixelsPerMetre, heightMetres * k_pixelsPerMetre}, {0.5f, 0.0f});
    object.GetTransform().SetLocalScale({1.0f / k_pixelsPerMetre, 1.0f / k_pixelsPerMetre, 1.0f / k_pixelsPerMetre});
    // Set in world space after the parent is given, so callers pass world positions for child
    // boards too.
    object.GetTransform().SetPosition(at);
    kiln::GameObject& faceObject = engine.CreateGameObject("face", &object);
    auto& image = faceObject.AddComponent<kiln::Image>();
    image.SetColor(colour);
    // Stretched over the whole board by its anchors, so the face needs no size of its own.
    image.GetRectTransform().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    if (face) *face = &image;
    return object;
}

void RaceScene::SetTrack(const std::vector<QZSimulation::AITrackPoint>& points) {
    // Runs once: later calls are ignored, and an empty list leaves the scene ready for a real one.
    if (m_hasTrack || points.empty()) return;
    m_hasTrack = true;
    kiln::Engine& engine = m_host.GetEngine();
    // Starts inside out, so the first edge point sets both corners; heights are left out.
    kiln::Vector3 lo{1e30f, 0.0f, 1e30f}, hi{-1e30f, 0.0f, -1e30f};
    for (const QZSimulation::AITrackPoint& p : points)
        for (const kiln::Vector3 e : {World(p.PositionLeft), World(p.PositionRight)}) {
            lo = {std::min(lo.x, e.x), 0.0f, std::min(lo.z, e.z)};
            hi = {std::max(hi.x, e.x), 0.0f, std::max(hi.z, e.z)};
        }
    m_centre = {(lo.x + hi.x) * 0.5f, 0.0f, (lo.z + hi.z) * 0.5f};
    // Half the side of a square around the circuit, with a 30 metre margin: a circuit of 600 by
    // 400 gives 330. The longer side counts as at least 50. The ground, the reflection volumes,
    // the overhead camera and the clouds are all sized from it.
    m_extent = std::max({hi.x - lo.x, hi.z - lo.z, 50.0f}) * 0.5f + 30.0f;

    // The ground (grass) in coarse tiles over the circuit, a window of fine tiles under the race
    // camera (a tile reaching behind the camera is not drawn), and the track itself, lying flat in
    // the surface's key colour; the mirror's plane is the ground's, y = 0.
    m_surface = &engine.CreateGameObject("Track Surface");
    const kiln::Color grass{0.24f, 0.42f, 0.2f, 1.0f};
    // Rounded up so that the tiles reach past the far edge: an extent of 330 needs 660 / 40 =
    // 16.5, so 17 tiles a side.
    const int32_t tiles = static_cast<int32_t>(std::ceil(2.0f * m_extent / k_tileMetres));
    for (int32_t i = 0; i < tiles; ++i)
        for (int32_t j = 0; j < tiles; ++j) {
            // Half a tile is added across but not along z: a board's pivot is the middle of its
            // bottom edge, and once it is laid flat its height runs on from there.
            const kiln::Vector3 at{m_centre.x - m_extent + (static_cast<float>(i) + 0.5f) * k_tileMetres, 0.0f,
                                   m_centre.z - m_extent + static_cast<float>(j) * k_tileMetres};
            Board("ground", at, k_tileMetres, k_tileMetres, grass, -100, m_surface).GetTransform().SetRotation(kiln::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        }
    // Left at the origin for now; ViewPlaced moves them when SetView runs at the end of this
    // method.
    for (int32_t i = 0; i < k_windowTiles * k_windowTiles; ++i) {
        kiln::GameObject& tile = Board("ground near", {}, k_windowTileMetres, k_windowTileMetres, grass, -99, m_surface);
        tile.GetTransform().SetRotation(kiln::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        m_window.push_back(&tile);
    }
    LaySurface(points, true, "track");
    if (m_options.mirror == Mirror::Planar) {
        m_mirror = &m_surface->AddComponent<PlanarReflectionSettings>();
        // The active settings are held by pointer, so a mode written after the component has
        // enabled still takes effect.
        m_mirror->settingsData.m_ResolutionMode = PlanarReflection::ResolutionModes::Half;
        // The callbacks read the members at the time of the call, so the mirror sees the view as
        // it is when the camera toggle reaches it.
        m_mirror->ListenTo(m_router, {[this] { return m_entireTrack; }, [this] { return m_camera; }});
    } else if (m_options.reflections) {
        // The realtime reflection on the surface, for the race camera, its plane at the height of
        // the player's selected car. The ground lies in the mirror's plane: the clip plane is
        // lifted off it (as the planar reflection's is), so the mirror shows what stands on the
        // track and not the ground itself.
        kiln::GameObject& mirror = engine.CreateGameObject("Track Mirror", m_surface);
        // Kept inactive while its fields are filled, so that it doesn't begin work without its
        // camera and clip offset.
        mirror.SetActive(false);
        m_realtime = &mirror.AddComponent<RealtimeReflection>();
        m_realtime->m_clipPlaneOffset = 0.07f;
        m_realtime->mainCamera = [this]() -> const kiln::Camera* { return m_camera; };
        // Looks through the last cars given to SetCars and takes the first one flagged as the
        // player's; empty before any cars are set.
        m_realtime->selectedCar = [this]() -> std::optional<kiln::Vector3> {
            for (const Car& car : m_carValues)
                if (car.player) return car.position;
            return std::nullopt;
        };
        mirror.SetActive(true);
    }

    // The edge posts (red and white kerb posts), a lamp with its glow every few posts.
    int32_t post = 0;
    // A track of 100 points gets posts at points 0 to 96, 17 pairs, and lamps at points 0, 24, 48,
    // 72 and 96.
    for (std::size_t i = 0; i < points.size(); i += k_postEvery, ++post) {
        const kiln::Vector3 left = World(points[i].PositionLeft), right = World(points[i].PositionRight);
        const kiln::Color colour = post % 2 == 0 ? kiln::Color{0.85f, 0.1f, 0.1f, 1.0f} : kiln::Color{0.95f, 0.95f, 0.95f, 1.0f};
        for (const kiln::Vector3 edge : {left, right}) {
            kiln::GameObject& board = Board("post", edge, 1.2f, 1.6f, colour, 0);
            // Turned to look across the track.
            board.GetTransform().SetRotation(LookRotation(right - left));
        }
        if (post % k_lampEvery != 0) continue;
        // A quarter of the track's width beyond the left edge: 3 metres out on a 12 metre track.
        const kiln::Vector3 outside = left + (left - right) * 0.25f;
        Board("lamp post", outside, 0.5f, 9.0f, {0.2f, 0.2f, 0.22f, 1.0f}, 1);
        kiln::GameObject& glowObject = Board("lamp glow", outside + kiln::Vector3{0.0f, 8.0f, 0.0f}, 3.0f, 3.0f,
                                             {1.0f, 0.93f, 0.55f, 1.0f}, 2);
        // Built inactive so the glow wakes with its renderer in place (it hides it at the lowest level).
        glowObject.SetActive(false);
        // Held by pointer, because the glow keeps the renderer's address while this list goes on
        // growing. The list runs in step with m_glows, and Picture pairs the two by index.
        m_glowRenderers.push_back(std::make_unique<kiln::MeshRenderer>("lamp glow"));
        m_glowRenderers.back()->sharedMaterial = std::make_shared<kiln::Material>("Pitlune/LampGlow");
        LightGlow& glow = glowObject.AddComponent<LightGlow>();
        glow.m_meshRenderer = m_glowRenderers.back().get();
        // The same factor as Board's own scale, from canvas pixels to metres.
        glow.Size = 1.0f / k_pixelsPerMetre;
        glow.m_scaleSizeWithAngle = true;
        glow.m_forwardRotationX = -90.0f;  // seen at its brightest from the race cameras above
        glowObject.SetActive(true);
        m_glows.push_back(&glow);
    }

    // The reflection volumes: one over each quarter of the circuit's square, overlapping their
    // neighbours, full influence over their middle; loaded for the cars' queries. The probes'
    // override box over the start line.
    const kiln::Color skies[] = {{1.0f, 0.78f, 0.45f, 1.0f}, {0.45f, 0.65f, 1.0f, 1.0f}, {0.55f, 1.0f, 0.55f, 1.0f}, {0.9f, 0.55f, 1.0f, 1.0f}};
    // The low bit of q picks the side in x and the high bit the side in z, so 3 is the far corner
    // in both. With an extent of 330 the centres lie 165 from the middle, and each volume is 429
    // wide with a full-influence core of 198.
    for (int32_t q = 0; q < 4; ++q) {
        auto volume = std::make_unique<ReflectionCubemap>();
        const float half = m_extent * 0.5f;
        volume->position = {m_centre.x + (q % 2 == 0 ? -half : half), 20.0f, m_centre.z + (q / 2 == 0 ? -half : half)};
        volume->localScale = {m_extent * 1.3f, 80.0f, m_extent * 1.3f};
        volume->m_fullInfluenceSize = {m_extent * 0.6f, 80.0f, m_extent * 0.6f};
        // Each volume's cube texture: its sky's one colour.
        volume->m_cubemap = TextureUtils::GetTextureForColor(skies[q]);
        // Called only once position, sizes and texture are set.
        volume->OnCreated(engine);
        m_volumes.push_back(std::move(volume));
    }
    LoadVolumes();
    {
        // Set up inactive and switched on last, as the mirror above is, so its box is in place
        // when it wakes.
        kiln::GameObject& probe = engine.CreateGameObject("Start Line Probe Box");
        probe.GetTransform().SetPosition((World(points.front().PositionLeft) + World(points.front().PositionRight)) * 0.5f);
        probe.SetActive(false);
        auto& box = probe.AddComponent<ReflectionProbeOverrideBoxProjection>();
        box.m_boxSize = {60.0f, 20.0f, 60.0f};
        box.m_boxOffset = {0.0f, 10.0f, 0.0f};
        probe.SetActive(true);
    }

    // The overview scenery: the start line's band across the track and a mark at each quarter of
    // the lap, lying on the track; hidden until the whole-track group shows.
    m_overview = &engine.CreateGameObject("Overview Scenery");
    for (int32_t quarter = 0; quarter < 4; ++quarter) {
        // The points that open each quarter of the list: 0, 25, 50 and 75 of 100. The split goes
        // by point count and not by distance.
        const QZSimulation::AITrackPoint& p = points[points.size() * static_cast<std::size_t>(quarter) / 4];
        const kiln::Vector3 l = World(p.PositionLeft), r = World(p.PositionRight);
        // Wider than the track, so that the marks stick out over both edges and can be seen from
        // above.
        const float width = kiln::Magnitude(r - l) * 1.6f;
        const kiln::Color colour = quarter == 0 ? kiln::Color{1.0f, 1.0f, 1.0f, 1.0f} : kiln::Color{1.0f, 0.85f, 0.0f, 1.0f};
        kiln::GameObject& band = Board(quarter == 0 ? "start line band" : "quarter mark", (l + r) * 0.5f, width, quarter == 0 ? 8.0f : 5.0f,
                                       colour, -80, m_overview);
        // Looking straight down lays the board flat; the cross product of the track's width with
        // up runs along the lap, so the band's height extends that way.
        band.GetTransform().SetRotation(LookRotation({0.0f, -1.0f, 0.0f}, kiln::Cross(r - l, {0.0f, 1.0f, 0.0f})));
    }
    m_overview->SetActive(false);

    // The start line's clock: a face with three hands on each side, turned by the controller.
    const kiln::Vector3 startLeft = World(points.front().PositionLeft), startRight = World(points.front().PositionRight);
    const kiln::Vector3 clockAt = startLeft + (startLeft - startRight) * 0.4f;
    kiln::GameObject& clockFace = Board("start clock", clockAt, 6.0f, 6.0f, {0.95f, 0.95f, 0.9f, 1.0f}, 3);
    // Looks from the left edge towards the right, across the start line.
    clockFace.GetTransform().SetRotation(LookRotation(startRight - startLeft));
    m_clock = &clockFace.AddComponent<ClockHandsController>();
    m_clock->localTime = m_options.localTime;
    // Each hand turns about the face's centre: a pivot there, the hand's image rising from it.
    const auto hand = [&](const char* name, float length, kiln::Color colour) {
        kiln::GameObject& pivot = engine.CreateGameObject(name, &clockFace);
        kiln::EnsureRectTransform(pivot).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        kiln::GameObject& face = engine.CreateGameObject(std::string(name) + " face", &pivot);
        auto& image = face.AddComponent<kiln::Image>();
        image.SetColor(colour);
        image.GetRectTransform().SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                           {0.25f * k_pixelsPerMetre, length * k_pixelsPerMetre}, {0.5f, 0.0f});
        // The controller gets the pivot and not the image, so turning it swings the hand round the
        // face's centre. A 1.6 metre hand is an image of 2.5 by 16 pixels.
        return &pivot.GetTransform();
    };
    m_clock->m_hourHand_front = hand("hour hand", 1.6f, {0.1f, 0.1f, 0.1f, 1.0f});
    m_clock->m_minuteHand_front = hand("minute hand", 2.4f, {0.1f, 0.1f, 0.1f, 1.0f});
    m_clock->m_secondHand_front = hand("second hand", 2.6f, {0.8f, 0.1f, 0.1f, 1.0f});

    // The track's lighting node: the low sun (specular) and two floodlights.
    m_lights = {SplineLight{SplineLight::LightType::Directional, {1.0f, 0.95f, 0.85f, 1.0f}, 0.8f, true, 10.0f, {}, {0.3f, -0.8f, 0.5f}},
                SplineLight{SplineLight::LightType::Directional, {0.6f, 0.7f, 1.0f, 1.0f}, 0.35f, false, 10.0f, {}, {-0.5f, -0.6f, -0.2f}},
                SplineLight{SplineLight::LightType::Directional, {1.0f, 0.8f, 0.6f, 1.0f}, 0.3f, true, 10.0f, {}, {0.0f, -1.0f, 0.0f}}};
    m_lightingNode = &engine.CreateGameObject("Spline Lighting");
    // Inactive until its lights are set. The node keeps pointers to the elements of m_lights, so
    // that list must not be changed in length afterwards.
    m_lightingNode->SetActive(false);
    SplineLightingNode& node = m_lightingNode->AddComponent<SplineLightingNode>();
    node.m_ambientColor = {0.55f, 0.55f, 0.6f, 1.0f};
    node.m_light1 = &m_lights[0];
    node.m_light2 = &m_lights[1];
    node.m_light3 = &m_lights[2];
    m_lightingNode->SetActive(true);

    BuildWall(points);

    // After the mirror and the glows have heard the camera begin: the glows face it, and the blit
    // pass's material takes what the surface shader reads.
    m_beforeCamera = kiln::CameraRenderNotices::Of(engine).BeginCameraRendering.Subscribe(
        [this](const kiln::Camera& camera) { BeforeMainCamera(camera); });
    // Comes last because it places the near ground tiles and sends the camera toggle, which the
    // mirror has to be listening for. The view type is kept if one was chosen before the track
    // came.
    SetView(m_view, m_centre);
}

// Lays one flat board per stretch between neighbouring points, in the exact key colour that the
// surface shader looks for. All pieces hang under m_surface.
void RaceScene::LaySurface(const std::vector<QZSimulation::AITrackPoint>& points, bool loop, const char* name) {
    const kiln::Color key{k_surfaceKey.r / 255.0f, k_surfaceKey.g / 255.0f, k_surfaceKey.b / 255.0f, 1.0f};
    // A loop has as many stretches as points, the last one joining back to the first; an open lane
    // has one fewer, and none when it is empty.
    const std::size_t pieces = loop ? points.size() : (points.empty() ? 0 : points.size() - 1);
    for (std::size_t i = 0; i < pieces; ++i) {
        const QZSimulation::AITrackPoint& a = points[i];
        const QZSimulation::AITrackPoint& b = points[(i + 1) % points.size()];
        const kiln::Vector3 from = (World(a.PositionLeft) + World(a.PositionRight)) * 0.5f;
        const kiln::Vector3 to = (World(b.PositionLeft) + World(b.PositionRight)) * 0.5f;
        const float length = kiln::Magnitude(to - from);
        // The negated comparison also turns away a NaN length, and points that almost coincide,
        // which have no direction. A stretch of over 100 metres is taken as a gap and not paved.
        if (!(length > 0.01f) || length > 100.0f) continue;  // the pit lane's end joins no neighbour
        // At least a metre wide, even where the two edges meet.
        const float width = std::max(kiln::Magnitude(World(a.PositionRight) - World(a.PositionLeft)), 1.0f);
        // Lying flat, its length along the track from this point to the next (overlapping a little).
        kiln::GameObject& piece = Board(name, from, width, length * 1.15f, key, -90, m_surface);
        // The division can't be by zero, as short stretches were skipped above. Each board is 15
        // percent longer than its stretch, so 20 metres get 23 and bends show no gaps.
        const kiln::Vector3 along = (to - from) * (1.0f / length);
        piece.GetTransform().SetRotation(LookRotation({0.0f, -1.0f, 0.0f}, along));
    }
}

// Needs the track first, because the pieces go under its surface object. A call that comes too
// early, or with fewer than two points, isn't remembered as done, so it can be made again.
void RaceScene::SetPitLane(const std::vector<QZSimulation::AITrackPoint>& points) {
    if (!m_hasTrack || m_hasPitLane || points.size() < 2) return;
    m_hasPitLane = true;
    LaySurface(points, false, "pit lane");
}

// Call it after the view is placed, as the boards turn to the camera's current position. Boards
// are made the first time an index is seen and reused from then on, so index i should stay the
// same car: its stripe colours are fixed at that moment, while its paint is set again for each
// picture.
void RaceScene::SetCars(const std::vector<Car>& cars) {
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (i == m_cars.size()) {
            kiln::Image* paint = nullptr;
            kiln::GameObject& car = Board("car " + std::to_string(i), cars[i].position, 4.5f, 2.0f, cars[i].colour, 5, nullptr, &paint);
            car.AddComponent<QZSimulation::CarVisuals>();
            // m_cars and m_carLods grow together, one entry each per new car; the code after this
            // uses one index for both.
            m_cars.push_back(&car);
            // The board's detail: a white stripe (high and medium) and a black number plate (high).
            const auto detail = [&](const char* name, kiln::Vector2 anchorMin, kiln::Vector2 anchorMax, kiln::Color colour) {
                kiln::GameObject& part = m_host.GetEngine().CreateGameObject(name, &car);
                auto& image = part.AddComponent<kiln::Image>();
                image.SetColor(colour);
                image.GetRectTransform().SetLayout(anchorMin, anchorMax, {0, 0}, {0, 0}, {0.5f, 0.5f});
                return &part;
            };
            // The three renderers draw nothing here themselves: the level of detail switches their
            // enabled flags, and Picture reads those flags to show or hide the stripe and the
            // number.
            CarDetailLods lods;
            lods.paint = paint;
            lods.paintMaterial = std::make_shared<kiln::Material>("Pitlune/CarPaint");
            lods.stripe = detail("livery stripe", {0.0f, 0.4f}, {1.0f, 0.6f}, {1.0f, 1.0f, 1.0f, 1.0f});
            lods.number = detail("number", {0.4f, 0.25f}, {0.6f, 0.75f}, {0.05f, 0.05f, 0.05f, 1.0f});
            lods.high = std::make_shared<kiln::MeshRenderer>("car high");
            lods.medium = std::make_shared<kiln::MeshRenderer>("car medium");
            lods.low = std::make_shared<kiln::MeshRenderer>("car low");
            lods.lod = std::make_unique<MeshLod>(lods.high, lods.medium, lods.low);
            // The aerial view shows the stripe, the start, finish and pit-stop shots every detail,
            // the whole-track view a plain board.
            lods.lod->m_aerialCameraQuality = MeshLod::Quality::Medium;
            lods.lod->m_entireTrackCameraQuality = MeshLod::Quality::Low;
            lods.lod->m_raceFinishCameraQuality = MeshLod::Quality::High;
            lods.lod->m_raceStartCameraQuality = MeshLod::Quality::High;
            lods.lod->m_pitStopCameraQuality = MeshLod::Quality::High;
            lods.lod->FirstFrame();
            // Must follow the making of the stripe, whose image it recolours.
            AddCarProps(lods, car, cars[i].colour);
            m_carLods.push_back(std::move(lods));
        }
        m_cars[i]->GetTransform().SetPosition(cars[i].position);
        m_cars[i]->SetActive(true);
        // Given the world position, not the board's rotation, since the wheels steer by the car's
        // movement.
        AimWheels(*m_carLods[i].props, cars[i]);
    }
    // Cars that are no longer listed are hidden and kept, so they come back without being rebuilt.
    for (std::size_t i = cars.size(); i < m_cars.size(); ++i) m_cars[i]->SetActive(false);
    // Picture takes paint colours and positions from this copy, and the realtime mirror finds the
    // player's car in it.
    m_carValues = cars;
    // Boards face the race camera.
    for (kiln::GameObject* car : m_cars) {
        // The height is dropped so the boards stay upright. The forward axis points away from the
        // camera, because a board's front is its negative z side.
        const kiln::Vector3 toCamera = m_camera->GetTransform().GetPosition() - car->GetTransform().GetPosition();
        car->GetTransform().SetRotation(LookRotation({-toCamera.x, 0.0f, -toCamera.z}));
    }
}

void RaceScene::SetPitCrews(const std::vector<PitCrew>& crews) {
    // Where each member stands from the car locator, along the lane (forward) and across it: the
    // four wheel men kneeling beside the car's wheels, the lollipop man standing ahead of it.
    struct Station {
        float along, across, height;
    };
    // Metres along the lane, metres across it and the board's height, one row per member. Pooled
    // boards take their height when they are made; positions are worked out again on each call.
    static constexpr std::array<Station, k_crewMembers> kStations{
        {{1.2f, 1.8f, 1.2f}, {1.2f, -1.8f, 1.2f}, {-1.2f, 1.8f, 1.2f}, {-1.2f, -1.8f, 1.2f}, {3.2f, -2.4f, 1.8f}}};
    for (std::size_t i = 0; i < crews.size(); ++i) {
        if (i == m_crewBoards.size()) {
            CrewBoards boards;
            for (int32_t m = 0; m < k_crewMembers; ++m) {
                kiln::Image* body = nullptr;
                kiln::GameObject& member = Board("crew " + std::to_string(i) + " member " + std::to_string(m), {}, 0.7f,
                                                 kStations[static_cast<std::size_t>(m)].height, crews[i].body, 6, nullptr, &body);
                kiln::GameObject& helmet = m_host.GetEngine().CreateGameObject("helmet", &member);
                auto& helmetImage = helmet.AddComponent<kiln::Image>();
                helmetImage.GetRectTransform().SetLayout({0.15f, 0.75f}, {0.85f, 1.0f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
                boards.members.push_back(&member);
                boards.helmets.push_back(&helmet);
                boards.bodies.push_back(body);
                boards.helmetImages.push_back(&helmetImage);
            }
            m_crewBoards.push_back(std::move(boards));
        }
        const PitCrew& crew = crews[i];
        CrewBoards& boards = m_crewBoards[i];
        // Flattened to the ground, so a sloping lane doesn't lift the crew or shorten their
        // distances.
        kiln::Vector3 forward{crew.forward.x, 0.0f, crew.forward.z};
        const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
        // A direction with no usable horizontal part falls back to +z, which also avoids dividing
        // by zero.
        forward = length > 1e-4f ? kiln::Vector3{forward.x / length, 0.0f, forward.z / length} : kiln::Vector3{0.0f, 0.0f, 1.0f};
        // The forward direction turned a quarter: (0, 0, 1) gives (1, 0, 0). The first member then
        // stands 1.8 metres along x and 1.2 along z from the locator.
        const kiln::Vector3 across{forward.z, 0.0f, -forward.x};
        // Taken from the car and not from each member, so the whole crew faces the same way and
        // the boards stay parallel.
        const kiln::Vector3 toCamera = m_camera->GetTransform().GetPosition() - crew.carLocator;
        for (std::size_t m = 0; m < boards.members.size(); ++m) {
            const float along = kStations[m].along, side = kStations[m].across;
            kiln::GameObject& member = *boards.members[m];
            const kiln::Vector3 at = crew.carLocator + forward * along + across * side;
            member.GetTransform().SetPosition(at);
            // The boards are drawn by sorting order: a member nearer the camera than the car it
            // services is drawn over the car (the cars' boards are at 5), a farther one under it.
            const kiln::Vector3 eye = m_camera->GetTransform().GetPosition();
            // Squared distances over the ground are enough to tell which is nearer, with no square
            // root.
            const float memberDistance = (eye.x - at.x) * (eye.x - at.x) + (eye.z - at.z) * (eye.z - at.z);
            const float carDistance = toCamera.x * toCamera.x + toCamera.z * toCamera.z;
            if (kiln::Canvas* canvas = member.GetComponent<kiln::Canvas>()) canvas->SetSortingOrder(memberDistance < carDistance ? 6 : 4);
            member.GetTransform().SetRotation(LookRotation({-toCamera.x, 0.0f, -toCamera.z}));
            member.SetActive(crew.shown);
            boards.bodies[m]->SetColor(crew.body);
            boards.helmetImages[m]->SetColor(crew.helmet);
            // The helmet is a detail for the two finest levels, 0 and 1; from level 2 on only the
            // body is drawn.
            boards.helmets[m]->SetActive(crew.meshLod <= 1);
        }
    }
    // Crews that are not listed this time lose their bodies, and the helmets go with them as
    // children.
    for (std::size_t i = crews.size(); i < m_crewBoards.size(); ++i)
        for (kiln::GameObject* member : m_crewBoards[i].members) member->SetActive(false);
    m_crewValues = crews;
}

int32_t RaceScene::CrewMembersDrawn() const {
    int32_t drawn = 0;
    for (const CrewBoards& boards : m_crewBoards)
        for (const kiln::GameObject* member : boards.members) drawn += member->IsActiveSelf();
    return drawn;
}

// Both flags are needed: a helmet's own flag stays on when only its member is hidden.
int32_t RaceScene::CrewHelmetsDrawn() const {
    int32_t drawn = 0;
    for (const CrewBoards& boards : m_crewBoards)
        for (std::size_t m = 0; m < boards.members.size(); ++m) drawn += boards.members[m]->IsActiveSelf() && boards.helmets[m]->IsActiveSelf();
    return drawn;
}

// The first crew shown in the last call to SetPitCrews; empty when none is.
std::optional<kiln::Vector3> RaceScene::DrawnCrewLocator() const {
    for (std::size_t i = 0; i < m_crewValues.size(); ++i)
        if (m_crewValues[i].shown) return m_crewValues[i].carLocator;
    return std::nullopt;
}

// Places the board and turns it about the vertical to the camera's present position, so it has to
// be called again after the view moves.
void RaceScene::FaceCamera(kiln::GameObject& board, kiln::Vector3 at) {
    const kiln::Vector3 toCamera = m_camera->GetTransform().GetPosition() - at;
    board.GetTransform().SetPosition(at);
    board.GetTransform().SetRotation(LookRotation({-toCamera.x, 0.0f, -toCamera.z}));
}

// Boards for a stand are built when its index first appears, and its members are read only then.
// Later calls just choose which of its four lists is visible.
void RaceScene::SetCrowds(const std::vector<CrowdStand>& stands) {
    // A member's picture: its shirt below, its head above (a face from the front, hair from the
    // back, a profile from the sides).
    static constexpr float kMemberWidth = 0.8f, kMemberHeight = 1.6f, kShirt = 0.65f;
    static constexpr std::array<kiln::Color, 4> kHeads{
        {{0.93f, 0.76f, 0.62f, 1.0f}, {0.25f, 0.17f, 0.1f, 1.0f}, {0.8f, 0.64f, 0.5f, 1.0f}, {0.8f, 0.64f, 0.5f, 1.0f}}};
    // Counted afresh on each call, as the visible list can change from one frame to the next.
    m_crowdDrawn = 0;
    m_crowdLists.clear();
    for (std::size_t s = 0; s < stands.size(); ++s) {
        const CrowdStand& stand = stands[s];
        // Front, back, right, left: the order matches stand.lists and the values of drawnList.
        const std::array<kiln::Vector3, 4> directions{stand.forward, -stand.forward, stand.right, -stand.right};
        if (s == m_crowdBoards.size()) {
            CrowdBoards boards;
            for (std::size_t i = 0; i < 4; ++i) {
                const std::vector<CrowdMember>& list = stand.lists[i];
                if (list.empty()) continue;
                const kiln::Quaternion rotation = LookRotation(directions[i]);
                // The board's own sideways axis in world space; members are measured along it to
                // find where they fall on the board.
                const kiln::Vector3 across = rotation * kiln::Vector3{1.0f, 0.0f, 0.0f};
                const auto world = [&stand](const CrowdMember& m) {
                    return stand.origin + stand.right * m.local.x + kiln::Vector3{0.0f, m.local.y, 0.0f} + stand.forward * m.local.z;
                };
                // Finds the members' spread along the board, the highest step and the mean depth.
                // An empty list never gets here, so the mean has a divisor.
                float lo = 1e30f, hi = -1e30f, top = 0.0f, depth = 0.0f;
                for (const CrowdMember& m : list) {
                    const float a = kiln::Dot(world(m) - stand.origin, across);
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                    top = std::max(top, m.local.y);
                    depth += kiln::Dot(world(m) - stand.origin, directions[i]);
                }
                depth /= static_cast<float>(list.size());
                // One member's width is added because the spread is measured at the members' left
                // edges. Members at -2 and 3 give a width of 5.8, and the second fills the share
                // from 0.86 to 1.
                const float width = hi - lo + kMemberWidth, height = top + kMemberHeight;
                // The list's board stands amid its members, square to its camera, over the stand's
                // grey steps.
                const kiln::Vector3 centre = stand.origin + across * ((lo + hi) * 0.5f) + directions[i] * depth;
                kiln::GameObject& board = Board("crowd " + std::to_string(s) + " list " + std::to_string(i), centre, width, height,
                                                {0.55f, 0.56f, 0.6f, 1.0f}, 2);
                board.GetTransform().SetRotation(rotation);
                for (const CrowdMember& m : list) {
                    const float x0 = (kiln::Dot(world(m) - stand.origin, across) - lo) / width, x1 = x0 + kMemberWidth / width;
                    const float y0 = m.local.y / height, y1 = (m.local.y + kMemberHeight) / height;
                    // The shirt takes the lower 65 percent: 1.04 of 1.6 metres.
                    const float neck = y0 + (y1 - y0) * kShirt;
                    kiln::GameObject& shirt = m_host.GetEngine().CreateGameObject("member", &board);
                    auto& shirtImage = shirt.AddComponent<kiln::Image>();
                    shirtImage.SetColor({m.colour.r / 255.0f, m.colour.g / 255.0f, m.colour.b / 255.0f, 1.0f});
                    shirtImage.GetRectTransform().SetLayout({x0, y0}, {x1, neck}, {0, 0}, {0, 0}, {0.5f, 0.5f});
                    kiln::GameObject& head = m_host.GetEngine().CreateGameObject("head", &board);
                    auto& headImage = head.AddComponent<kiln::Image>();
                    // A picture number outside 0 to 3 takes the nearest of the four colours and
                    // doesn't read past the table.
                    headImage.SetColor(kHeads[static_cast<std::size_t>(std::clamp(m.picture, 0, 3))]);
                    // A quarter off each side makes the head half as wide as the shirt.
                    const float inset = (x1 - x0) * 0.25f;
                    headImage.GetRectTransform().SetLayout({x0 + inset, neck}, {x1 - inset, y1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
                }
                // Hidden until the choice below, so that a new stand doesn't show all of its lists
                // at once.
                board.SetActive(false);
                boards.lists[i] = &board;
                boards.members[i] = static_cast<int32_t>(list.size());
            }
            m_crowdBoards.push_back(boards);
        }
        const CrowdBoards& boards = m_crowdBoards[s];
        // At most one list is on. A drawnList outside 0 to 3 hides them all, and a list without
        // members has no board to switch.
        for (std::size_t i = 0; i < 4; ++i)
            if (boards.lists[i]) boards.lists[i]->SetActive(static_cast<int32_t>(i) == stand.drawnList);
        if (stand.drawnList >= 0 && stand.drawnList < 4 && boards.lists[static_cast<std::size_t>(stand.drawnList)])
            m_crowdDrawn += boards.members[static_cast<std::size_t>(stand.drawnList)];
        m_crowdLists.push_back(stand.drawnList);
    }
}

// A slot's board keeps the size and name of the first prop it was made for; position, colour and
// visibility are renewed on each call.
void RaceScene::SetDressingProps(const std::vector<Prop>& props) {
    for (std::size_t i = 0; i < props.size(); ++i) {
        const Prop& prop = props[i];
        if (i == m_propBoards.size()) {
            kiln::Image* face = nullptr;
            m_propBoards.push_back(&Board(prop.name, prop.at, prop.width, prop.height, prop.colour, 3, nullptr, &face));
            m_propFaces.push_back(face);
        }
        FaceCamera(*m_propBoards[i], prop.at);
        m_propFaces[i]->SetColor(prop.colour);
        m_propBoards[i]->SetActive(prop.shown);
    }
    // Slots beyond this call's list are hidden and stay in the pool.
    for (std::size_t i = props.size(); i < m_propBoards.size(); ++i) m_propBoards[i]->SetActive(false);
    m_propValues = props;
}

// Pooled like the dressing props, but only the number shown is kept, since no caller asks for the
// pieces by name.
void RaceScene::SetTickerTape(const std::vector<Prop>& pieces) {
    m_tapeDrawn = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i == m_tapeBoards.size()) {
            kiln::Image* face = nullptr;
            m_tapeBoards.push_back(&Board("ticker tape", pieces[i].at, pieces[i].width, pieces[i].height, pieces[i].colour, 7, nullptr, &face));
            m_tapeFaces.push_back(face);
        }
        FaceCamera(*m_tapeBoards[i], pieces[i].at);
        m_tapeFaces[i]->SetColor(pieces[i].colour);
        m_tapeBoards[i]->SetActive(pieces[i].shown);
        m_tapeDrawn += pieces[i].shown;
    }
    for (std::size_t i = pieces.size(); i < m_tapeBoards.size(); ++i) m_tapeBoards[i]->SetActive(false);
}

int32_t RaceScene::CrowdMembersDrawn() const { return m_crowdDrawn; }
std::vector<int32_t> RaceScene::CrowdListsDrawn() const { return m_crowdLists; }
int32_t RaceScene::TickerTapeDrawn() const { return m_tapeDrawn; }

// Counts from the props last given, not from the boards. An empty prefix matches them all.
int32_t RaceScene::PropsDrawn(std::string_view prefix) const {
    int32_t drawn = 0;
    for (const Prop& prop : m_propValues) drawn += prop.shown && prop.name.starts_with(prefix);
    return drawn;
}

// Puts the camera in one of two fixed views, overhead for the whole track and a chase view for the
// rest. The target is ignored in the overhead view.
void RaceScene::SetView(CameraType type, kiln::Vector3 followTarget) {
    m_view = type;
    m_entireTrack = type == CameraType::entireTrack;
    kiln::Transform& eye = m_camera->GetTransform();
    // ViewPlaced pins an explicit view matrix, so it has to be lifted before the camera follows
    // its transform again.
    m_camera->ResetWorldToCameraMatrix();
    m_camera->SetFieldOfView(60.0f);
    if (m_entireTrack) {
        // Straight down over the circuit's centre, high enough for all of it.
        const float height = m_extent / std::tan(30.0f * 3.14159265f / 180.0f) * 1.05f;
        // Half of the 60 degree field is 30 degrees, so the height is the extent divided by tan
        // 30, plus 5 percent: an extent of 330 gives about 600 metres.
        eye.SetPosition({m_centre.x, height, m_centre.z});
        eye.SetRotation(kiln::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    } else {
        // Behind and above the followed car, looking down at it (every other camera type of the
        // program's director shows the aerial view).
        eye.SetPosition(followTarget + kiln::Vector3{0.0f, 26.0f, -34.0f});
        // Reads the position set just above, so the view direction is the same (0, -26, 34) for
        // any target.
        eye.SetRotation(LookRotation(followTarget - eye.GetPosition()));
    }
    ViewPlaced();
}

// Takes a free pose from the caller. The whole-track type goes to SetView, which uses its own pose
// and ignores the rotation and field of view given here.
void RaceScene::SetViewPose(CameraType type, kiln::Vector3 position, kiln::Quaternion rotation, float fieldOfView) {
    if (type == CameraType::entireTrack) {
        SetView(type, position);
        return;
    }
    m_view = type;
    m_entireTrack = false;
    m_camera->ResetWorldToCameraMatrix();
    // Kept between 5 and 120 degrees, so that a zero or very wide value can't collapse the
    // projection.
    m_camera->SetFieldOfView(std::clamp(fieldOfView, 5.0f, 120.0f));
    m_camera->GetTransform().SetPosition(position);
    m_camera->GetTransform().SetRotation(rotation);
    ViewPlaced();
}

// Screen points count up from the bottom and the picture down from the top: at a height of 720, a
// screen y of 700 becomes 20. A point at or behind the camera has no place in the picture and
// gives nothing.
std::optional<kiln::Vector2> RaceScene::PicturePoint(kiln::Vector3 world) const {
    const kiln::Vector3 screen = m_camera->WorldToScreenPoint(world);
    if (!(screen.z > 0.0f)) return std::nullopt;
    return kiln::Vector2{screen.x, static_cast<float>(m_camera->GetPixelHeight()) - screen.y};
}

// The shared end of both view methods, to be called once the transform is final: it moves the fine
// ground, fixes the view matrix from that transform and tells the mirror.
void RaceScene::ViewPlaced() {
    const kiln::Transform& eye = m_camera->GetTransform();
    // The fine ground under the camera, on the fine tiles' grid.
    const kiln::Vector3 ground = eye.GetPosition();
    const float half = static_cast<float>(k_windowTiles) * k_windowTileMetres * 0.5f;
    // Rounded down to whole tiles, so the window jumps in steps of 8 metres and doesn't slide with
    // the camera: a corner at 13 goes to 8.
    const float x0 = std::floor((ground.x - half) / k_windowTileMetres) * k_windowTileMetres;
    const float z0 = std::floor((ground.z - half) / k_windowTileMetres) * k_windowTileMetres;
    for (std::size_t i = 0; i < m_window.size(); ++i) {
        // The list is read row by row, with k_windowTiles columns in a row.
        const auto col = static_cast<float>(i % static_cast<std::size_t>(k_windowTiles));
        const auto row = static_cast<float>(i / static_cast<std::size_t>(k_windowTiles));
        m_window[i]->GetTransform().SetPosition({x0 + (col + 0.5f) * k_windowTileMetres, 0.0f, z0 + row * k_windowTileMetres});
    }
    // A view of its own: the camera clips by depth (surface tiles behind it are not drawn).
    m_camera->SetWorldToCameraMatrix(m_camera->GetWorldToCameraMatrix());
    // The mirror hears the camera toggle as the director's broadcast tells the scene.
    m_router.RouteEvent(MultiplayerEventCode::PlayerToggledCamera);
}

// Photographs one car's board with a camera of its own, made on the first call and reused. An
// index with no car gives an empty image.
kiln::CaptureImage RaceScene::CaptureCar(std::size_t car, const std::filesystem::path& folder, std::filesystem::path* written) {
    if (car >= m_cars.size()) return {};
    if (!m_liveryCamera) {
        kiln::GameObject& eye = m_host.GetEngine().CreateGameObject("Livery Camera");
        m_liveryCamera = &eye.AddComponent<kiln::Camera>();
        m_liveryCamera->SetOrthographic(false);
        m_liveryCamera->SetFieldOfView(30.0f);
        // It renders only for the captures.
        m_liveryCamera->SetEnabled(false);
    }
    // In front of the board's face, level with its middle.
    const kiln::Transform& board = m_cars[car]->GetTransform();
    // The board is 2 metres high and stands on its pivot, so its middle is 1 metre up.
    const kiln::Vector3 middle = board.GetPosition() + kiln::Vector3{0.0f, 1.0f, 0.0f};
    const kiln::Vector3 facing = board.TransformDirection({0.0f, 0.0f, -1.0f});
    // From 12 metres, a 30 degree field covers about 6.4 metres in height, enough for the 4.5 by 2
    // metre board with room around it.
    m_liveryCamera->GetTransform().SetPosition(middle + facing * 12.0f);
    m_liveryCamera->GetTransform().SetRotation(LookRotation(facing * -1.0f));
    // Hands over this one car's object, not the scene.
    return TransparentCapture::TakeScreenShot(m_host.GetEngine(), *m_liveryCamera, {m_cars[car]}, folder, 160, 90, true, {}, written);
}

namespace {

// The cube texture's colour (the volumes' textures are of one colour), 0..1.
kiln::Color SkyColour(const kiln::Texture2D& cubemap) {
    const kiln::Color32 texel = kiln::TexelReader(cubemap).Read(0, 0);
    return {texel.r / 255.0f, texel.g / 255.0f, texel.b / 255.0f, 1.0f};
}

// The two sets of property names are built once, on first use. Slot 0 uses the set made with 1 and
// slot 1 the set made with 2; there are no others.
const ReflectionCubemapPropertyIDs& PaintSlot(std::size_t slot) {
    static const ReflectionCubemapPropertyIDs slots[] = {ReflectionCubemapPropertyIDs(1), ReflectionCubemapPropertyIDs(2)};
    return slots[slot];
}

}  // namespace

// Adds up the colours of the volumes active at the position, each scaled by its weight and
// exposure: red skies of 1 and 0.45 weighted 0.7 and 0.3 give 0.835 at exposure 1. Nothing when no
// volume is active there.
std::optional<kiln::Color> RaceScene::ReflectedSky(kiln::Vector3 position) const {
    const ActiveReflectionCubemaps& active = ReflectionCubemaps::GetActiveReflections(position);
    if (active.Count == 0) return std::nullopt;
    kiln::Color sky{0, 0, 0, 1};
    for (std::size_t i = 0; i < static_cast<std::size_t>(active.Count); ++i) {
        if (!active.Cubemaps[i] || !active.Cubemaps[i]->m_cubemap) continue;
        const kiln::Color seen = SkyColour(*active.Cubemaps[i]->m_cubemap);
        const float w = active.Weights[i] * active.Cubemaps[i]->m_exposure;
        sky = {sky.r + seen.r * w, sky.g + seen.g * w, sky.b + seen.b * w, 1.0f};
    }
    return sky;
}

void RaceScene::LoadVolumes() {
    // Both registries hold the volumes: the cars' paint materials are set from the manager's
    // query (its blend guards a near-zero sum), ReflectedSky answers from the other's.
    std::vector<const ReflectionCubemap*> volumes;
    for (const auto& volume : m_volumes) volumes.push_back(volume.get());
    ReflectionCubemaps::Load(volumes);
    // The list is moved away here, so the other registry has to be loaded first.
    ReflectionCubemapsManager::Load(std::move(volumes));
}

// Writes into a car's paint material the one or two volumes around it; PaintSky then reads the
// colour back from the same material.
void RaceScene::SetPaintReflections(kiln::Material& paint, kiln::Vector3 position) {
    // The car's own copy: the registry's answer is overwritten by the next car's query.
    ActiveReflectionCubemaps active;
    active.CopyFrom(ReflectionCubemapsManager::GetActiveReflections(position));
    active.SetShaderKeywords(paint);
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(ActiveReflectionCubemaps::MaxCubemaps); ++slot) {
        // The query's answer is matched against the scene's own volumes to get one that may be
        // changed. A volume that isn't this scene's finds no match and counts as none.
        ReflectionCubemap* volume = nullptr;
        if (slot < static_cast<std::size_t>(active.Count))
            for (const auto& own : m_volumes)
                if (own.get() == active.Cubemaps[slot]) volume = own.get();
        // An unused slot is cleared, so the texture from where the car was before doesn't linger.
        if (volume) volume->SetShaderProperties(paint, PaintSlot(slot));
        else ReflectionCubemap::SetNullShaderProperties(paint, PaintSlot(slot));
    }
    paint.SetVector(std::string(k_paintWeights), {active.Weights[0], active.Weights[1], 0.0f, 0.0f});
}

std::optional<kiln::Color> RaceScene::PaintSky(const kiln::Material& paint) {
    // One slot, or both with the blend keyword; each slot's cube texture by its weight and the
    // exposure in its position's w.
    const std::size_t slots = paint.IsKeywordEnabled(ActiveReflectionCubemaps::k_blendKeyword) ? 2 : 1;
    const kiln::Vector4 weights = paint.GetVector(k_paintWeights);
    kiln::Color sky{0, 0, 0, 1};
    bool any = false;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::shared_ptr<kiln::Texture2D> cubemap = paint.GetTexture(PaintSlot(slot).cubemap);
        if (!cubemap) continue;
        any = true;
        const kiln::Color seen = SkyColour(*cubemap);
        const float w = (slot == 0 ? weights.x : weights.y) * paint.GetVector(PaintSlot(slot).posAndHDRScale).w;
        sky = {sky.r + seen.r * w, sky.g + seen.g * w, sky.b + seen.b * w, 1.0f};
    }
    // Without a texture in any slot the answer is empty and not black, so Picture keeps the car's
    // plain colour.
    if (!any) return std::nullopt;
    return sky;
}

// Ages and moves the clouds in the air, then emits new ones as the rate allows. Does nothing
// before the track exists, because the clouds are spread over its extent.
void RaceScene::StepClouds(const CloudParticles& particles, float dt) {
    if (!m_hasTrack) return;
    const auto random01 = [this] {
        m_cloudRandom = m_cloudRandom * 1664525u + 1013904223u;
        return static_cast<float>(m_cloudRandom >> 8) / static_cast<float>(1u << 24);
    };
    int32_t alive = 0;
    for (Cloud& cloud : m_clouds) {
        if (!cloud.alive) continue;
        cloud.age += dt;
        // Switching the particles off removes all clouds at once, as does reaching their age limit
        // for one of them.
        if (!particles.active || cloud.age >= k_cloudLife) {
            cloud.alive = false;
            cloud.object->SetActive(false);
            continue;
        }
        cloud.object->GetTransform().SetPosition(cloud.object->GetTransform().GetPosition() + cloud.velocity * dt);
        ++alive;
    }
    if (!particles.active || !particles.emissionRate) {
        // Dropped while nothing is emitted, so that a later start doesn't release what was owed
        // from before.
        m_cloudsOwed = 0.0f;
        return;
    }
    // Carries the fraction between steps: at 2 clouds a second and steps of 0.1 seconds, 0.2 is
    // added each time and a cloud appears about every fifth step.
    m_cloudsOwed += *particles.emissionRate * dt;
    for (; m_cloudsOwed >= 1.0f && alive < particles.maxParticles; m_cloudsOwed -= 1.0f, ++alive) {
        // A retired cloud is reused before a new board is made, so the pool stays as small as the
        // most clouds seen at once.
        auto slot = std::find_if(m_clouds.begin(), m_clouds.end(), [](const Cloud& c) { return !c.alive; });
        if (slot == m_clouds.end()) {
            Cloud made;
            made.object = &Board("cloud", {}, 90.0f, 60.0f, {1.0f, 1.0f, 1.0f, 0.55f}, 50);
            made.object->GetTransform().SetRotation(kiln::Quaternion::Euler(90.0f, 0.0f, 0.0f));
            m_clouds.push_back(made);
            // Taken again after the push, since growing the list leaves the earlier iterator
            // invalid.
            slot = m_clouds.end() - 1;
        }
        const auto between = [&](float lo, float hi) { return lo + (hi - lo) * random01(); };
        // The particles' second velocity axis becomes world z, as the clouds lie flat and drift
        // over the ground.
        slot->velocity = {between(particles.velocityXMin, particles.velocityXMax), 0.0f,
                          between(particles.velocityYMin, particles.velocityYMax)};
        slot->age = 0.0f;
        slot->alive = true;
        // Anywhere over the circuit's square, at 120 metres or half the extent if that is lower,
        // which keeps them below the overhead camera.
        slot->object->GetTransform().SetPosition(
            {m_centre.x + between(-m_extent, m_extent), std::min(120.0f, m_extent * 0.5f), m_centre.z + between(-m_extent, m_extent)});
        slot->object->SetActive(true);
    }
    if (m_cloudsOwed > 1.0f) m_cloudsOwed = 1.0f;  // at the maximum: the rate does not pile up
}

int32_t RaceScene::CloudCount() const {
    return static_cast<int32_t>(std::count_if(m_clouds.begin(), m_clouds.end(), [](const Cloud& c) { return c.alive; }));
}

void RaceScene::ShowOverviewScenery(bool show) {
    m_overviewShown = show;
    if (m_overview) m_overview->SetActive(show);
}

// 2 for high, 1 for medium, 0 for low, and -1 for a car that doesn't exist. High wins if more than
// one renderer is on.
int32_t RaceScene::CarDetailLevel(std::size_t car) const {
    if (car >= m_carLods.size()) return -1;
    const CarDetailLods& lods = m_carLods[car];
    return lods.high->enabled ? 2 : lods.medium->enabled ? 1 : 0;
}

// Runs for each camera the notices announce and acts only on the race camera. It is subscribed
// after the mirror, so the reflection published for this camera is already there to copy.
void RaceScene::BeforeMainCamera(const kiln::Camera& camera) {
    if (&camera != m_camera) return;
    // The glows about to be drawn face the camera.
    for (LightGlow* glow : m_glows)
        if (glow->IsEnabled()) glow->OnWillRenderObject();
    MainCameraBlitPass* pass = m_blit->Pass();
    // Before the blit pass has made its material there is nothing to fill.
    if (!pass || !pass->Material()) return;
    kiln::Material& material = *pass->Material();
    kiln::Engine& engine = m_host.GetEngine();
    const kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(engine);
    material.SetTexture(std::string(RealtimeReflection::k_reflectionTextureProperty),
                        globals.GetTexture(RealtimeReflection::k_reflectionTextureProperty));
    // A flag that was never published counts as 1, so without a mirror the shader doesn't look for
    // one.
    material.SetFloat(std::string(RealtimeReflection::k_reflectionDisabledProperty),
                      globals.GetFloat(RealtimeReflection::k_reflectionDisabledProperty).value_or(1.0f));
    material.SetFloat("_TrackWetness", m_surfaceValues.wetness);
    material.SetFloat("_GlobalDarken", m_surfaceValues.darkening);
    material.SetColor("_LightAmbientColor", globals.GetColor("_LightAmbientColor").value_or(kiln::Color{0, 0, 0, 1}));
    // The lights' colours and how far each direction points up (the published "_LightDirs" hold
    // the negated light directions, one light a row).
    const kiln::ShaderGlobalMatrices& matrices = kiln::ShaderGlobalMatrices::Of(engine);
    const kiln::Matrix4x4 dirs = matrices.GetMatrix("_LightDirs").value_or(kiln::Matrix4x4{});
    const kiln::Matrix4x4 colours = matrices.GetMatrix("_LightColors").value_or(kiln::Matrix4x4{});
    // The matrices hold a light in each row, while the shader wants one vector per quantity with a
    // light in each component. So column 1, the y part, of three rows makes the up vector, and
    // columns 0, 1 and 2 of the colours make red, green and blue.
    material.SetVector("_LightUp", {dirs.m[0][1], dirs.m[1][1], dirs.m[2][1], 0.0f});
    material.SetVector("_LightRed", {colours.m[0][0], colours.m[1][0], colours.m[2][0], 0.0f});
    material.SetVector("_LightGreen", {colours.m[0][1], colours.m[1][1], colours.m[2][1], 0.0f});
    material.SetVector("_LightBlue", {colours.m[0][2], colours.m[1][2], colours.m[2][2], 0.0f});
}

// Draws the scene as last set. All changes to the boards are finished before the capture, and the
// numbers in m_shaded describe this picture alone.
kiln::CaptureImage RaceScene::Picture(Surface surface) {
    m_surfaceValues = surface;
    // Cleared first, so a picture in which the surface pass doesn't run reports zeros and not the
    // counts of the one before.
    s_lastShaded = {};
    for (const auto& volume : m_volumes) volume->Frame(m_host.GetEngine());
    // The registries are the process's: the scene drawn is the one whose volumes they hold.
    if (!m_volumes.empty()) LoadVolumes();
    // Each car's paint takes the sky of the reflection volumes it is in, through its paint
    // material's reflection values.
    for (std::size_t i = 0; i < m_carValues.size() && i < m_carLods.size(); ++i) {
        const kiln::Color paint = m_carValues[i].colour;
        // Order matters: the material is filled from the car's position before PaintSky reads it.
        SetPaintReflections(*m_carLods[i].paintMaterial, m_carValues[i].position);
        const std::optional<kiln::Color> sky = PaintSky(*m_carLods[i].paintMaterial);
        // Seven parts paint to three parts sky: a red of 0.5 under a sky red of 1 becomes 0.65.
        m_carLods[i].paint->SetColor(sky ? kiln::Color{paint.r * 0.7f + sky->r * 0.3f, paint.g * 0.7f + sky->g * 0.3f,
                                                       paint.b * 0.7f + sky->b * 0.3f, 1.0f}
                                         : paint);
    }
    // Each car shows the detail its level of detail has on.
    for (CarDetailLods& lods : m_carLods) {
        // The stripe shows at high and medium detail, the number only at high, as the level of
        // detail left the flags.
        lods.stripe->SetActive(lods.high->enabled || lods.medium->enabled);
        lods.number->SetActive(lods.high->enabled);
    }
    DrawCarProps();

    // One frame at 30 a second lets the scene's components update before the drawing.
    m_host.RunFrames(1, 30.0);
    // A glow whose renderer is hidden (the lowest level hides them as they wake) is not drawn;
    // settled before the drawing starts, which must not change the canvases it draws.
    for (std::size_t i = 0; i < m_glows.size(); ++i)
        if (kiln::Canvas* canvas = m_glows[i]->GetGameObject().GetComponent<kiln::Canvas>())
            canvas->SetEnabled(m_glows[i]->IsEnabled() && m_glowRenderers[i]->enabled);
    kiln::RenderSettings& render = kiln::RenderSettings::Of(m_host.GetEngine());
    // Reset after that frame, so only the fog of the captured picture is counted.
    render.foggedPixels = 0;
    kiln::CaptureImage picture = m_host.Capture();
    m_shaded = s_lastShaded;
    m_shaded.fog = render.fog;
    m_shaded.foggedPixels = render.foggedPixels;
    return picture;
}

// Recolours an image by brightness: each pixel's luminance picks a colour along the gradient, and
// the pixel's own alpha is kept.
kiln::ImageShader RaceScene::RecolourShader() {
    kiln::ImageShader shader;
    shader.passCount = 1;
    shader.draw = [](const kiln::Texture2D& source, kiln::RenderTexture& destination, const kiln::Material& material, int) {
        const std::shared_ptr<kiln::Texture2D> base = material.GetTexture(RecolourSprites::k_baseTexture);
        const std::shared_ptr<kiln::Texture2D> gradient = material.GetTexture(RecolourSprites::k_gradientTexture);
        // The material's base texture wins over the blit's source, which is used only when there
        // is none.
        const kiln::TexelReader image(base ? *base : source);
        std::optional<kiln::TexelReader> ramp;
        if (gradient) ramp.emplace(*gradient);
        const auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
        const int32_t w = destination.width(), h = destination.height();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const kiln::Color at = image.Sample({(static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                                     (static_cast<float>(y) + 0.5f) / static_cast<float>(h)});
                // With no gradient the picture is passed on unchanged.
                if (!ramp) {
                    destination.SetPixel(x, y, {channel(at.r), channel(at.g), channel(at.b), channel(at.a)});
                    continue;
                }
                // Green weighs most and blue least: pure red of 255 gives 0.299 and lands near the
                // dark end, while white gives 1 and takes the last colour.
                const float luminance = std::clamp((0.299f * at.r + 0.587f * at.g + 0.114f * at.b) / 255.0f, 0.0f, 1.0f);
                const kiln::Color to = ramp->Sample({luminance, 0.5f});
                destination.SetPixel(x, y, {channel(to.r), channel(to.g), channel(to.b), channel(at.a)});
            }
    };
    return shader;
}

// Gives a new car its wheels, the hidden objects that steer them, and its recoloured stripe.
// Called once per car, after the stripe's image exists.
void RaceScene::AddCarProps(CarDetailLods& lods, kiln::GameObject& car, kiln::Color colour) {
    kiln::Engine& engine = m_host.GetEngine();
    auto props = std::make_unique<RaceSceneCarProps>();
    // The wheels: a dark disc with a light spoke across it, near each end of the board's foot
    // (board pixels: the board is 45 by 20).
    const auto wheel = [&](const char* name, float x, kiln::Transform** spoke) {
        kiln::GameObject& disc = engine.CreateGameObject(name, &car);
        auto& tyre = disc.AddComponent<kiln::Image>();
        tyre.SetColor({0.08f, 0.08f, 0.09f, 1.0f});
        tyre.GetRectTransform().SetLayout({0.5f, 0.0f}, {0.5f, 0.0f}, {x, 4.0f}, {7.0f, 7.0f}, {0.5f, 0.5f});
        kiln::GameObject& bar = engine.CreateGameObject(std::string(name) + " spoke", &disc);
        auto& rim = bar.AddComponent<kiln::Image>();
        rim.SetColor({0.78f, 0.78f, 0.8f, 1.0f});
        rim.GetRectTransform().SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1.6f, 7.0f}, {0.5f, 0.5f});
        *spoke = &bar.GetTransform();
        return &disc.GetTransform();
    };
    wheel("rear wheel", -9.5f, &props->spokes[0]);
    // Only the front wheel's transform is kept, because steering narrows that wheel alone; both
    // spokes turn.
    props->frontWheel = wheel("front wheel", 9.5f, &props->spokes[1]);
    props->heading = &engine.CreateGameObject("car heading");
    props->aim = &engine.CreateGameObject("wheel aim");
    // The body that lets a car enter the banner wall's trigger; the drawn board has none.
    props->heading->AddComponent<kiln::RigidBody>().SetBox({4.5f, 2.0f, 4.5f});
    props->paintwork.sharedMaterial = m_wheelMaterial;
    props->detail.sharedMaterial = m_wheelMaterial;
    FakeWheelRotation& wheels = props->wheels;
    wheels.m_wheelRotationSpeed = k_wheelDegreesPerFrame;
    wheels.m_paintworkMesh = &props->paintwork;
    wheels.m_detailMesh = &props->detail;
    wheels.m_doSteering = true;
    wheels.m_object = &props->heading->GetTransform();
    wheels.m_wheelAim = &props->aim->GetTransform();
    // Started only after the renderers, heading and aim are set.
    wheels.Start();

    // The livery stripe: a texture shading from mid grey to white across the board, recoloured
    // through a gradient from the team's colour, darkened, to its colour lightened.
    props->stripe = lods.stripe->GetComponent<kiln::Image>();
    auto base = kiln::RenderTexture::Create({8, 1});
    auto gradient = kiln::RenderTexture::Create({2, 1});
    const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
    for (int32_t x = 0; x < 8; ++x) {
        // Eight steps from 140 at the left to 255 at the right. The recolouring turns this
        // brightness into a place on the gradient.
        const uint8_t grey = byte(0.55f + 0.45f * static_cast<float>(x) / 7.0f);
        base->SetPixel(x, 0, {grey, grey, grey, 255});
    }
    gradient->SetPixel(0, 0, {byte(colour.r * 0.55f), byte(colour.g * 0.55f), byte(colour.b * 0.55f), 255});
    // Each channel goes 60 percent of the way to white: 0.5 becomes 0.8. The dark end is 55
    // percent of the colour, so 0.5 becomes 0.275.
    gradient->SetPixel(1, 0, {byte(colour.r + (1.0f - colour.r) * 0.6f), byte(colour.g + (1.0f - colour.g) * 0.6f),
                              byte(colour.b + (1.0f - colour.b) * 0.6f), 255});
    props->stripe->SetSprite(kiln::Sprite::Create(base, {0.0f, 0.0f, 8.0f, 1.0f}));
    RecolourSprites& recolour = props->recolour;
    recolour._image = props->stripe;
    recolour._gradientTexture = gradient;
    recolour._material = m_recolourMaterial;
    // Runs after its image, gradient and material are assigned, and the code below uses the custom
    // material and base texture found on it afterwards.
    recolour.Awake();
    // The canvases draw graphics in their colours, not their textures: the stripe takes the
    // colour its material's shader gives its texture, averaged.
    if (recolour._customMaterial && recolour._baseTexture) {
        auto shaded = kiln::RenderTexture::Create({recolour._baseTexture->width(), recolour._baseTexture->height()});
        // If the blit fails, the stripe keeps the white it was made with.
        if (shaded && kiln::Graphics::Blit(*recolour._baseTexture, *shaded, *recolour._customMaterial)) {
            float r = 0, g = 0, b = 0;
            const int32_t n = shaded->width() * shaded->height();
            for (int32_t y = 0; y < shaded->height(); ++y)
                for (int32_t x = 0; x < shaded->width(); ++x) {
                    const kiln::Color32 c = shaded->GetPixel(x, y);
                    r += c.r, g += c.g, b += c.b;
                }
            // The sums are of bytes over n pixels, so dividing by 255 n brings the mean to the 0
            // to 1 that colours use.
            props->stripe->SetColor({r / (255.0f * static_cast<float>(n)), g / (255.0f * static_cast<float>(n)),
                                     b / (255.0f * static_cast<float>(n)), 1.0f});
        }
    }
    lods.props = std::move(props);
}

// Works out from successive positions where the car is going, and leaves the difference between
// heading and aim for FakeWheelRotation to read as steering.
void RaceScene::AimWheels(RaceSceneCarProps& props, const Car& car) {
    const kiln::Vector3 position = car.position;
    // The car's body stands on its point; only the player's car carries the player's tag.
    props.heading->GetTransform().SetPosition(position + kiln::Vector3{0.0f, 1.0f, 0.0f});
    kiln::Tag* tag = props.heading->GetComponent<kiln::Tag>();
    if (!tag) tag = &props.heading->AddComponent<kiln::Tag>();
    // Written on each call, so the tag follows when the player's car changes; the wall's trigger
    // looks for exactly this value.
    tag->value = car.player ? "Player" : "";
    // The front wheels point where the car went since it was last placed; the car's heading is
    // where it went the time before.
    if (props.lastPosition) {
        const kiln::Vector3 moved = position - *props.lastPosition;
        const float distance = kiln::Magnitude(kiln::Vector3{moved.x, 0.0f, moved.z});
        // Below a centimetre the direction would be noise, or a division by zero for a parked car,
        // so the old directions stay.
        if (distance > 0.01f) {
            const kiln::Quaternion now = LookRotation({moved.x / distance, 0.0f, moved.z / distance});
            // Takes over the aim's old rotation, so it has to happen before the aim gets the new
            // one; the other way round the two would be equal and the wheels never turned. On the
            // first move both are the same, and the car starts with straight wheels.
            props.heading->GetTransform().SetRotation(props.aimed ? props.aim->GetTransform().GetRotation() : now);
            props.aim->GetTransform().SetRotation(now);
            props.aimed = true;
        }
    }
    props.lastPosition = position;
}

// Turns the wheels by a fixed amount per call, not by elapsed time, so it belongs once in each
// frame.
void RaceScene::StepWheels() {
    for (CarDetailLods& lods : m_carLods)
        if (lods.props) lods.props->wheels.Update();
}

void RaceScene::DrawCarProps() {
    // The wheel materials' values as their shader reads them: the spoke turned by the rotation
    // angle, the front wheel by the steering angle (seen from the side: narrower).
    for (CarDetailLods& lods : m_carLods) {
        if (!lods.props || !lods.props->paintwork.GetMaterial()) continue;
        const kiln::Material& material = *lods.props->paintwork.GetMaterial();
        // The material holds radians and the rotation wants degrees: half of pi gives 90. The sign
        // is flipped when the spoke is turned.
        const float degrees = material.GetFloat("_WheelRotationAngle") * 180.0f / std::numbers::pi_v<float>;
        for (kiln::Transform* spoke : lods.props->spokes) spoke->SetLocalRotation(kiln::Quaternion::Euler(0.0f, 0.0f, -degrees));
        // A wheel turned by 60 degrees is drawn at half its width; the floor of 0.25 keeps it from
        // vanishing near 90.
        const float steer = std::max(0.25f, std::cos(material.GetFloat("_WheelSteerAngle")));
        lods.props->frontWheel->SetLocalScale({steer, 1.0f, 1.0f});
    }
}

// The wheel angle is that of car 0, the steering the largest of any car regardless of side. A
// stripe counts as recoloured only while its image still wears the material made for it.
std::string RaceScene::PropsSummary() const {
    const FakeWheelRotation* wheels = CarWheels(0);
    int32_t recoloured = 0;
    float steering = 0.0f;
    for (const CarDetailLods& lods : m_carLods) {
        if (!lods.props) continue;
        recoloured += lods.props->recolour._customMaterial && lods.props->stripe->GetMaterial() == lods.props->recolour._customMaterial;
        steering = std::max(steering, std::abs(lods.props->wheels.m_steeringAngle));
    }
    char text[160];
    std::snprintf(text, sizeof text, ", wheels %.0f deg, steering up to %.3f rad, stripes recoloured %d, wall smashed %d, dust settled %d",
                  wheels ? static_cast<double>(wheels->m_currentWheelRotation) : 0.0, static_cast<double>(steering), recoloured,
                  m_wallSmashes, m_dustSettled);
    return text;
}

const FakeWheelRotation* RaceScene::CarWheels(std::size_t car) const {
    return car < m_carLods.size() && m_carLods[car].props ? &m_carLods[car].props->wheels : nullptr;
}

const RecolourSprites* RaceScene::CarStripeRecolour(std::size_t car) const {
    return car < m_carLods.size() && m_carLods[car].props ? &m_carLods[car].props->recolour : nullptr;
}

// Puts a smashable banner across the track, with its debris, dust and trigger. A track of fewer
// than 4 points, or one half a metre wide or less at that spot, gets no wall; m_wall then stays
// empty, and the methods that read it allow for that.
void RaceScene::BuildWall(const std::vector<QZSimulation::AITrackPoint>& points) {
    if (points.size() < 4) return;
    kiln::Engine& engine = m_host.GetEngine();
    auto made = std::make_unique<RaceSceneWall>();
    RaceSceneWall& w = *made;
    // A twelfth of the way round: point 10 of 120. At least 1, so it never stands on the first
    // point, and with 4 points or more the next index exists.
    const std::size_t at = std::max<std::size_t>(1, points.size() / 12);
    const kiln::Vector3 left = World(points[at].PositionLeft), right = World(points[at].PositionRight);
    const kiln::Vector3 next = (World(points[at + 1].PositionLeft) + World(points[at + 1].PositionRight)) * 0.5f;
    w.position = (left + right) * 0.5f;
    const kiln::Vector3 ahead = next - w.position;
    if (kiln::Magnitude(ahead) > 0.01f) w.along = ahead * (1.0f / kiln::Magnitude(ahead));
    const float across = kiln::Magnitude(right - left);
    if (!(across > 0.5f)) return;
    const kiln::Vector3 side = (right - left) * (1.0f / across);
    // A metre beyond the track on each side.
    const float width = across + 2.0f, height = 2.5f;
    const kiln::Quaternion facing = LookRotation(w.along);

    kiln::GameObject& solid = Board("banner wall", w.position, width, height, {0.95f, 0.78f, 0.1f, 1.0f}, 4);
    solid.GetTransform().SetRotation(facing);
    // The debris: three by two panels in the banner's stripes, each on a body of its own.
    w.debris = &engine.CreateGameObject("banner wall debris");
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < 3; ++column) {
            // Columns lie a third of the width either side of the middle, and rows are centred at
            // 0.625 and 1.875 metres. For a width of 14 the outer columns are 4.67 metres out.
            const kiln::Vector3 centre = w.position + side * ((static_cast<float>(column) - 1.0f) * width / 3.0f) +
                                         kiln::Vector3{0.0f, height * 0.25f + static_cast<float>(row) * height * 0.5f, 0.0f};
            kiln::GameObject& holder = engine.CreateGameObject("debris piece", w.debris);
            holder.GetTransform().SetPosition(centre);
            auto& body = holder.AddComponent<kiln::RigidBody>();
            body.SetBox({width / 3.0f, height * 0.5f, 0.3f});
            const kiln::Color colour = (row + column) % 2 == 0 ? kiln::Color{0.95f, 0.78f, 0.1f, 1.0f} : kiln::Color{0.1f, 0.1f, 0.1f, 1.0f};
            // Lowered by half its own height, because the body's position is the piece's centre
            // and a board stands on its foot. The 0.1 metre taken off leaves gaps between pieces.
            // As a child of the holder, it moves with the body.
            Board("debris panel", centre - kiln::Vector3{0.0f, height * 0.25f, 0.0f}, width / 3.0f - 0.1f, height * 0.5f - 0.1f, colour, 4, &holder)
                .GetTransform()
                .SetRotation(facing);
            w.wall.m_debrisPieces.push_back({&body, nullptr});
        }
    kiln::GameObject& locator = engine.CreateGameObject("banner wall blast");
    // Three metres before the wall and low down, so the blast throws the debris onward along the
    // track.
    locator.GetTransform().SetPosition(w.position - w.along * 3.0f + kiln::Vector3{0.0f, 0.5f, 0.0f});
    w.wall.m_debrisParent = w.debris;
    w.wall.m_solidWall = &solid;
    w.wall.m_forceLocator = &locator.GetTransform();
    w.wall.m_forceMode = kiln::ForceMode::VelocityChange;
    w.wall.m_forceAmount = 14.0f;
    w.wall.m_forceRadius = width;
    w.wall.m_forceUp = 0.7f;
    // Comes after the pieces, locator and forces are all in place.
    w.wall.Start();

    // The dust: puffs made once, shown by each smash.
    for (int32_t i = 0; i < RaceSceneWall::k_puffs; ++i) {
        kiln::GameObject& puff = Board("dust", w.position, 2.5f, 2.0f, {0.78f, 0.72f, 0.6f, 0.6f}, 6);
        puff.GetTransform().SetRotation(facing);
        puff.SetActive(false);
        // The puff keeps a pointer to its board and starts out not alive.
        w.dust.puffs.push_back({&puff});
    }
    w.handler._particleSystem = &w.dust;
    // The dust settled: the marshals have the debris cleared away.
    w.handler._onParticleSystemFinished = {[this] {
        ++m_dustSettled;
        if (m_wall) m_wall->debris->SetActive(false);
    }};
    w.handler.Start();

    kiln::GameObject& trigger = engine.CreateGameObject("banner wall trigger");
    trigger.GetTransform().SetPosition(w.position + kiln::Vector3{0.0f, 1.0f, 0.0f});
    auto& volume = trigger.AddComponent<kiln::TriggerVolume>();
    // As deep as it is wide, centred 1 metre up, the height at which AimWheels places a car's
    // body.
    volume.size = {width, 3.0f, width};
    volume.onTriggerEnter = [this](kiln::GameObject& other) {
        // Bodies without the player's tag, such as other cars, pass without effect.
        if (!m_wall || !kiln::CompareTag(other, "Player")) return;
        m_wall->wall.OnTriggerEnter(other);
        ++m_wallSmashes;
        WallDust& dust = m_wall->dust;
        // All puffs restart on each entry, even ones still in the air from an earlier smash.
        for (WallDust::Puff& puff : dust.puffs) {
            // Scattered up to 2 metres either way around the wall's middle; the speeds below run
            // from 2 to 6 metres a second along the track and from 1 to 3 upwards.
            puff.object->GetTransform().SetPosition(m_wall->position + kiln::Vector3{(dust.Random01() - 0.5f) * 4.0f, 0.0f, (dust.Random01() - 0.5f) * 4.0f});
            puff.velocity = m_wall->along * (2.0f + 4.0f * dust.Random01()) + kiln::Vector3{0.0f, 1.0f + 2.0f * dust.Random01(), 0.0f};
            puff.age = 0.0f;
            puff.alive = true;
            puff.object->SetActive(true);
        }
        dust.playing = true;
    };
    // Handed over at the end; the callbacks above test m_wall, so one that fires earlier does
    // nothing. The object itself doesn't move, so the pointers into it stay good.
    m_wall = std::move(made);
}

// Physics goes before the dust, so a smash found in this step has its puffs moving in the same
// step. A step of zero time still turns the wheels but leaves the physics alone.
void RaceScene::StepProps(float dt) {
    StepWheels();
    if (dt > 0.0f) kiln::PhysicsWorld::Of(m_host.GetEngine()).Step(dt);
    if (m_wall) m_wall->dust.Step(dt);
}

std::optional<kiln::Vector3> RaceScene::WallPosition() const {
    return m_wall ? std::optional<kiln::Vector3>(m_wall->position) : std::nullopt;
}

const SmashableWall* RaceScene::Wall() const { return m_wall ? &m_wall->wall : nullptr; }

int32_t RaceScene::DustAlive() const {
    if (!m_wall) return 0;
    return static_cast<int32_t>(std::count_if(m_wall->dust.puffs.begin(), m_wall->dust.puffs.end(), [](const WallDust::Puff& p) { return p.alive; }));
}

}  // namespace pitlune
