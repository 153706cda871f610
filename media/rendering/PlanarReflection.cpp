/*
 * Gives a rendering camera its mirror image: a second camera, reflected in a plane, draws into a
 * pooled texture that is then bound as a shader global. The scene component hears a camera about
 * to render, decides whether it qualifies and calls Execute, which finds or makes the camera's
 * entry, poses the reflection camera, sizes the texture, draws, and optionally blurs before
 * publishing. The pose comes before the texture because the texture is attached to the reflection
 * camera. Entries, active settings and blur material are static, so they outlive a scene unless it
 * clears them.
 */
#include "media/rendering/PlanarReflection.h"

#include "app/QZEventCode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RenderPipeline.h"
#include "engine/ui/RenderTexture.h"
#include "media/rendering/LookRotation.h"
#include "media/rendering/MirrorGeometry.h"
#include "media/rendering/RealtimeReflection.h"
#include "media/rendering/ReflectionDraw.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pitlune {
namespace {

// Empty for a camera without a RendererCamera. An empty optional equals no CameraType, so such a
// camera isn't turned away by Execute's type test and doesn't count as a scene view either.
std::optional<kiln::CameraType> TypeOf(const kiln::Camera& cam) {
    const kiln::RendererCamera* renderer = cam.GetGameObject().GetComponent<kiln::RendererCamera>();
    if (renderer == nullptr) return std::nullopt;
    return renderer->GetCameraType();
}

}  // namespace

kiln::Camera* PlanarReflection::ReflectionCameraOf(const kiln::Camera& cam) {
    for (const Entry& entry : s_entries)
        if (entry.camera.Get() == &cam) return entry.reflection.Get();
    return nullptr;
}

std::shared_ptr<kiln::RenderTexture> PlanarReflection::TextureOf(const kiln::Camera& cam) {
    for (const Entry& entry : s_entries)
        if (entry.camera.Get() == &cam) return entry.texture;
    return nullptr;
}

std::size_t PlanarReflection::EntryCount() { return s_entries.size(); }

// The engine is reached through the reflection camera, so the texture goes back to the pool before
// that camera's object is destroyed. The active settings and the blur material are left as they
// are.
void PlanarReflection::Clear() {
    for (Entry& entry : s_entries) {
        kiln::Camera* reflection = entry.reflection.Get();
        if (reflection == nullptr) continue;
        if (entry.texture) kiln::RenderTexturePool::Of(reflection->GetEngine()).ReleaseTemporary(entry.texture);
        reflection->GetEngine().Destroy(&reflection->GetGameObject());
    }
    s_entries.clear();
}

void PlanarReflection::DropGone(kiln::Engine& engine) {
    // The predicate does the releasing as well: it runs once per entry, and an entry it answers
    // true for has already let go of its texture and reflection camera.
    std::erase_if(s_entries, [&engine](Entry& entry) {
        if (entry.camera.Get() != nullptr) return false;
        if (entry.texture) kiln::RenderTexturePool::Of(engine).ReleaseTemporary(entry.texture);
        if (kiln::Camera* reflection = entry.reflection.Get()) engine.Destroy(&reflection->GetGameObject());
        return true;
    });
}

// The reference points into s_entries, so it holds only until an entry is added or dropped;
// Execute keeps using it through the whole drawing.
PlanarReflection::Entry& PlanarReflection::Prepare(kiln::Engine& engine, const kiln::Camera& cam) {
    DropGone(engine);
    for (Entry& entry : s_entries)
        if (entry.camera.Get() == &cam) return entry;
    s_entries.push_back({kiln::Ref<const kiln::Camera>(&cam), nullptr, nullptr});
    return s_entries.back();
}

void PlanarReflection::UpdateReflectionCamera(kiln::Engine& engine, Entry& entry, const kiln::Camera& cam,
                                              const kiln::Transform& plane) {
    const PlanarReflectionSettings& settings = *s_settings;
    // Made on first use, and again if the reflection camera was destroyed while its entry lived
    // on.
    if (entry.reflection.Get() == nullptr) {
        kiln::GameObject& object = engine.CreateGameObject("Planar Reflections");
        object.GetTransform().SetPosition(plane.GetPosition());
        object.GetTransform().SetRotation(plane.GetRotation());
        kiln::Camera& reflection = object.AddComponent<kiln::Camera>();
        // Told apart from the cameras that ask for reflections: it never gets one itself.
        object.AddComponent<kiln::RendererCamera>().SetCameraType(kiln::CameraType::Reflection);
        reflection.SetDepth(-10.0f);
        reflection.SetBackgroundColor({0, 0, 0, 0});
        reflection.SetEnabled(false);  // it renders only when asked
        entry.reflection = &reflection;
    }
    kiln::Camera& reflection = *entry.reflection.Get();
    const float offset = settings.m_ClipPlaneOffset;
    // The lift is along the world's up, while n follows the plane object's own up. For a level
    // plane at height 0 and an offset of 0.07, p.y is 0.07.
    const kiln::Vector3 p = plane.GetPosition() + kiln::Vector3{0.0f, 1.0f, 0.0f} * offset;
    const kiln::Vector3 n = plane.TransformDirection({0.0f, 1.0f, 0.0f});

    // The camera's settings, then its own: clearing to transparent black.
    reflection.SetOrthographic(cam.IsOrthographic());
    reflection.SetOrthographicSize(cam.GetOrthographicSize());
    reflection.SetFieldOfView(cam.GetFieldOfView());
    reflection.SetNearClipPlane(cam.GetNearClipPlane());
    reflection.SetFarClipPlane(cam.GetFarClipPlane());
    reflection.SetEventMask(cam.GetEventMask());
    reflection.SetClearFlags(kiln::CameraClearFlags::SolidColor);
    reflection.SetBackgroundColor({0, 0, 0, 0});

    // The fourth component makes dot(n, x) + d zero on the plane: with n (0, 1, 0) and p.y 0.07 it
    // is -0.07, so a point at height 2 mirrors to -1.86.
    const kiln::Matrix4x4 r = MirrorGeometry::ReflectionMatrix({n.x, n.y, n.z, -kiln::Dot(n, p)});
    const kiln::Vector3 f = cam.GetTransform().TransformDirection({0.0f, 0.0f, 1.0f});
    // Only the height of the view direction is flipped: (0, -0.6, 0.8), looking down, becomes (0,
    // 0.6, 0.8), looking up.
    reflection.GetTransform().SetRotation(LookRotation({f.x, -f.y, f.z}));
    // World points are mirrored first and then seen through the camera's own view, which lines the
    // picture up with that camera's screen. Set before the clip plane is worked out, since that
    // reads this matrix.
    reflection.SetWorldToCameraMatrix(cam.GetWorldToCameraMatrix() * r);
    const Plane clip = MirrorGeometry::CameraSpacePlane(reflection.GetWorldToCameraMatrix(),
                                                        p - kiln::Vector3{0.0f, 1.0f, 0.0f} * 0.1f, n, offset, 1.0f);
    // Built from the camera's projection and not from the reflection's last one, so the oblique
    // change doesn't pile up from frame to frame.
    reflection.SetProjectionMatrix(settings.m_ObliqueProjection ? MirrorGeometry::ObliqueNearPlane(cam.GetProjectionMatrix(), clip)
                                                                : cam.GetProjectionMatrix());
    reflection.SetCullingMask(settings.m_ReflectLayers);
    const kiln::Vector3 at = cam.GetTransform().GetPosition();
    // Mirrored in height about the lifted plane: a camera at 26 with p.y 0.07 gives -25.86.
    reflection.GetTransform().SetPosition({at.x, 2.0f * p.y - at.y, at.z});
}

void PlanarReflection::PrepareTexture(kiln::Engine& engine, Entry& entry, const kiln::Camera& cam) {
    const PlanarReflectionSettings& settings = *s_settings;
    const auto wanted = PlanarReflectionTargets::WantedResolution(
        settings.m_ResolutionMode, settings.m_ResolutionMultipliter, cameraSetScale ? cameraSetScale() : std::nullopt,
        settings.m_ResolutionCustom, cam.GetPixelWidth(), cam.GetPixelHeight());
    kiln::RenderTexturePool& pool = kiln::RenderTexturePool::Of(engine);
    // The width decides: a camera 1280 pixels wide in Half mode wants 640, so a 640-wide texture
    // is kept; at 1600 pixels it wants 800, and the old texture goes back to the pool before a new
    // one is taken.
    if (entry.texture && entry.texture->width() != wanted.first) {
        pool.ReleaseTemporary(entry.texture);
        entry.texture.reset();
    }
    if (!entry.texture) {
        // Made at the wanted size, so the next frame finds it fitting and keeps it.
        entry.texture = pool.GetTemporary(std::max(1, wanted.first), std::max(1, wanted.second), 24);
        ++s_texturesMade;
        kiln::ShaderGlobals::Of(engine).SetFloat("_RealtimeRoughnessBlurBias", 0.0f);
        if (entry.texture)
            entry.texture->SetFilterMode(settings.m_trilinearFilter ? kiln::FilterMode::Trilinear : kiln::FilterMode::Bilinear);
    }
    // Attached on each call, so a reflection camera that was just remade gets the kept texture
    // too.
    if (kiln::Camera* reflection = entry.reflection.Get()) reflection->SetTargetTexture(entry.texture);
}

// Turning away reflection cameras keeps the mirror from asking for a mirror of its own. With no
// active settings, or for an orthographic camera, nothing is made or published.
void PlanarReflection::Execute(kiln::Engine& engine, const kiln::Camera& cam, const kiln::Transform& plane) {
    const std::optional<kiln::CameraType> type = TypeOf(cam);
    if (type == kiln::CameraType::Reflection || type == kiln::CameraType::Preview || cam.IsOrthographic() || s_settings == nullptr)
        return;
    Entry& entry = Prepare(engine, cam);
    UpdateReflectionCamera(engine, entry, cam, plane);
    PrepareTexture(engine, entry, cam);
    if (!entry.texture) return;
    const PlanarReflectionSettings& settings = *s_settings;
    kiln::Camera& reflection = *entry.reflection.Get();

    kiln::RenderSettings& render = kiln::RenderSettings::Of(engine);
    kiln::QualitySettings& quality = kiln::QualitySettings::Of(engine);
    // These values belong to the engine and not to one camera, so they are kept here and put back
    // right after the mirror's drawing; otherwise the camera about to render would get the
    // mirror's fog and coarser detail. A bias of 2 is 1 while the mirror draws.
    const bool fog = render.fog;
    const int32_t maximumLod = quality.maximumLODLevel;
    const float lodBias = quality.lodBias;
    // The oblique near plane spoils the fog's depth: fog only with the ordinary projection.
    render.fog = !settings.m_ObliqueProjection;
    quality.maximumLODLevel = 1;
    quality.lodBias = lodBias * 0.5f;
    // Raised once the temporary values are in place, so a handler's change to the fog or the
    // detail values lasts only until they are restored below.
    BeginPlanarReflections.Invoke(reflection);
    DrawWorldCanvases(engine, reflection, *entry.texture, reflection.GetBackgroundColor());
    render.fog = fog;
    quality.maximumLODLevel = maximumLod;
    quality.lodBias = lodBias;

    std::shared_ptr<kiln::RenderTexture> published = entry.texture;
    // Made once and shared by the cameras, and only when the blur shader is registered; until then
    // the sharp texture is published.
    if (settings.m_blurReflection && !s_blurMaterial && kiln::ImageShaders::Find(RealtimeReflection::k_blurShaderName))
        s_blurMaterial = std::make_shared<kiln::Material>(std::string(RealtimeReflection::k_blurShaderName));
    if (settings.m_blurReflection && s_blurMaterial) {
        // The realtime reflection's chain on this camera's texture; the result goes back to the
        // pool once published and stays bound for this camera's drawing.
        published = RunReflectionBlur(engine, *s_blurMaterial, entry.texture, entry.texture->width(), entry.texture->height(),
                                      {settings.m_intermediateDownsample, settings.m_downsampleOffset, settings.m_blurIterations,
                                       settings.m_blurOffset, settings.m_trilinearFilter});
    }
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(engine);
    globals.SetTexture(RealtimeReflection::k_reflectionTextureProperty, published);
    globals.SetFloat(std::string(RealtimeReflection::k_reflectionDisabledProperty), 0.0f);
    // The entry's own texture stays with the entry for the next frame; only a separate blurred one
    // is handed back.
    if (published != entry.texture) kiln::RenderTexturePool::Of(engine).ReleaseTemporary(published);
}

// The shader globals are one set for the engine, so without this the next camera, which may have
// no mirror, would read this camera's reflection.
void PlanarReflection::UpdateOnPostRender(kiln::Engine& engine, const kiln::Camera&) {
    kiln::ShaderGlobals::Of(engine).SetFloat(std::string(RealtimeReflection::k_reflectionDisabledProperty), 1.0f);
}

// A second call replaces the race callbacks without adding a second subscription. After a disable
// has emptied the list, a call subscribes afresh.
void PlanarReflectionSettings::ListenTo(EventRouter& router, Race race) {
    m_race = std::move(race);
    if (!m_routerSubscriptions.empty()) return;
    m_routerSubscriptions.emplace_back(router, EventRouter::Handler0([this] { OnCameraChanged(); }),
                                       std::vector<EventValue>{MultiplayerEventCode::PlayerToggledCamera});
}

void PlanarReflectionSettings::OnEnable() {
    // Read once per enable, so a quality change while enabled doesn't reach this flag. Level 0 is
    // low power; 1 and up are not.
    m_lowPowerDevice = kiln::QualitySettings::Of(GetEngine()).GetQualityLevel() < 1;
    kiln::CameraRenderNotices& notices = kiln::CameraRenderNotices::Of(GetEngine());
    m_begin = notices.BeginCameraRendering.Subscribe([this](const kiln::Camera& cam) { OnBeginCameraRendering(cam); });
    m_end = notices.EndCameraRendering.Subscribe(
        [this](const kiln::Camera& cam) { PlanarReflection::UpdateOnPostRender(GetEngine(), cam); });
    Init();
}

void PlanarReflectionSettings::Unsubscribe() {
    m_begin.Unsubscribe();
    m_end.Unsubscribe();
    // The camera toggles are not heard again after a later enable.
    for (RouterSubscription& subscription : m_routerSubscriptions) subscription.Cancel();
    m_routerSubscriptions.clear();
}

void PlanarReflectionSettings::OnDisable() { Unsubscribe(); }
void PlanarReflectionSettings::OnDestroy() { Unsubscribe(); }

// The plane handed on is this component's own transform as it stands at that moment, so moving the
// object moves the mirror.
void PlanarReflectionSettings::OnBeginCameraRendering(const kiln::Camera& cam) {
    if (m_lowPowerDevice || m_topDownView) return;
    const std::optional<kiln::CameraType> type = TypeOf(cam);
    const GameCameraSettings* settings = cam.GetGameObject().GetComponent<GameCameraSettings>();
    if (type == kiln::CameraType::SceneView || (settings != nullptr && settings->m_renderPlanarReflection))
        PlanarReflection::Execute(GetEngine(), cam, GetTransform());
}

void PlanarReflectionSettings::OnCameraChanged() {
    // The main camera is looked up until one is found and then kept; here it serves only as a sign
    // that there is one. Without it the top-down flag keeps its last value.
    if (m_raceCamera == nullptr) m_raceCamera = m_race.mainCamera ? m_race.mainCamera() : nullptr;
    if (m_raceCamera == nullptr) return;
    m_topDownView = m_race.entireTrackCameraActive && m_race.entireTrackCameraActive();
}

}  // namespace pitlune
