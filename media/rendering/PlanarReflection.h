#pragma once
// The planar reflection: for each camera that asks for it (a `GameCameraSettings` with
// `m_renderPlanarReflection` on, or the editor's scene view), just before that camera renders, a
// reflection camera of its own, mirrored in the plane of the `PlanarReflectionSettings` object
// (lifted by the clip-plane offset), draws the scene's world-space canvases into a texture of its
// own, through the camera's view times the mirror and, with the oblique projection, a near plane
// at the mirror. The texture is published as "_RealtimeReflectionTex" with
// "_RealtimeRenderDisabledOffset" 0; after any camera renders it is marked invalid (1). Not at
// quality level 0, nor while the race's whole-track (top-down) camera is on. A camera's
// reflection camera and texture go with that camera.
//
//     auto& settings = floor.AddComponent<PlanarReflectionSettings>();    // the mirror's object
//     settings.ListenTo(router, {[&] { return raceTopDown(); }, [&] { return mainCamera; }});
//     raceCamera.GetGameObject().AddComponent<GameCameraSettings>().m_renderPlanarReflection = true;

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/RouterSubscription.h"
#include "media/rendering/PlanarReflectionTargets.h"

#include "base/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kiln {
class Camera;
class Engine;
class Material;
class RenderTexture;
class Transform;
}  // namespace kiln

namespace pitlune {

// What a game camera asks of the rendering effects: a camera carrying these settings gets the
// planar reflection unless they turn it off; a camera without them never does (the editor's
// scene view aside).
class GameCameraSettings final : public kiln::Component {
public:
    bool m_renderPlanarReflection = true;
};

class PlanarReflection {
public:
    using ResolutionModes = PlanarReflectionTargets::ResolutionModes;
    enum class RendererMode : int32_t { Match = 0, Static = 1, Offset = 2 };

    struct PlanarReflectionSettings {
        ResolutionModes m_ResolutionMode = ResolutionModes::Third;
        float m_ResolutionMultipliter = 1.0f;
        std::pair<int32_t, int32_t> m_ResolutionCustom{320, 180};
        float m_ClipPlaneOffset = 0.07f;
        uint32_t m_ReflectLayers = 0xFFFFFFFFu;
        bool m_Shadows = false;
        bool m_ObliqueProjection = true;
        RendererMode m_RendererMode = RendererMode::Match;
        int32_t m_RendererIndex = 0;
        bool m_useMipMaps = false;
        bool m_trilinearFilter = false;
        bool m_blurReflection = false;
        bool m_intermediateDownsample = true;
        float m_downsampleOffset = 1.5f;
        int32_t m_blurIterations = 1;
        float m_blurOffset = 1.5f;
    };

    // The settings the reflections use from now on (null: none, no reflection). The caller keeps
    // them alive; they stay active after their component is disabled.
    static void SetActiveSettings(const PlanarReflectionSettings* settings) { s_settings = settings; }
    static const PlanarReflectionSettings* ActiveSettings() { return s_settings; }
    // The game camera set's render-texture scale, when the scene has one (the texture is never
    // larger than it); empty: 1.
    static inline std::function<std::optional<float>()> cameraSetScale;

    // Renders the planar reflection for cam, mirrored in the plane of `plane` (its up direction).
    static void Execute(kiln::Engine& engine, const kiln::Camera& cam, const kiln::Transform& plane);
    // A camera has rendered: the published reflection is no longer valid.
    static void UpdateOnPostRender(kiln::Engine& engine, const kiln::Camera& cam);
    // Raised with the reflection camera just before each planar reflection renders.
    static inline base::Event<kiln::Camera&> BeginPlanarReflections;

    static kiln::Vector3 ReflectPosition(kiln::Vector3 p) { return {p.x, -p.y, p.z}; }
    static bool Int2Compare(std::pair<int32_t, int32_t> a, std::pair<int32_t, int32_t> b) { return a == b; }

    // The reflection camera and texture of a rendering camera; null when it has none.
    static kiln::Camera* ReflectionCameraOf(const kiln::Camera& cam);
    static std::shared_ptr<kiln::RenderTexture> TextureOf(const kiln::Camera& cam);
    static std::size_t EntryCount();
    static uint64_t TexturesMade() { return s_texturesMade; }
    // Drops every entry with its reflection camera (a scene unloading).
    static void Clear();

private:
    struct Entry {
        kiln::Ref<const kiln::Camera> camera;
        kiln::Ref<kiln::Camera> reflection;
        std::shared_ptr<kiln::RenderTexture> texture;
    };
    static Entry& Prepare(kiln::Engine& engine, const kiln::Camera& cam);
    static void UpdateReflectionCamera(kiln::Engine& engine, Entry& entry, const kiln::Camera& cam, const kiln::Transform& plane);
    static void PrepareTexture(kiln::Engine& engine, Entry& entry, const kiln::Camera& cam);
    // Entries whose camera is gone, with their reflection camera and texture.
    static void DropGone(kiln::Engine& engine);

    static inline const PlanarReflectionSettings* s_settings = nullptr;
    static inline std::vector<Entry> s_entries;
    static inline std::shared_ptr<kiln::Material> s_blurMaterial;
    static inline uint64_t s_texturesMade = 0;
};

// The mirror's scene component: makes its settings the active ones while enabled and runs the
// planar reflection for each camera that asks for it as the cameras render.
class PlanarReflectionSettings final : public kiln::Component {
public:
    struct Race {
        // The race is on (not finished) and its camera director shows the whole track.
        std::function<bool()> entireTrackCameraActive;
        // The scene's main camera; null without one.
        std::function<kiln::Camera*()> mainCamera;
    };

    PlanarReflection::PlanarReflectionSettings settingsData;

    // Hears the player's camera toggles (the top-down view stops the reflections); once, as the
    // component is made.
    void ListenTo(EventRouter& router, Race race);
    void Init() { PlanarReflection::SetActiveSettings(&settingsData); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool LowPowerDevice() const { return m_lowPowerDevice; }
    bool TopDownView() const { return m_topDownView; }

private:
    void OnBeginCameraRendering(const kiln::Camera& cam);
    void OnCameraChanged();
    void Unsubscribe();

    Race m_race;
    kiln::Camera* m_raceCamera = nullptr;
    std::vector<RouterSubscription> m_routerSubscriptions;
    base::ScopedEventHandle m_begin, m_end;
    bool m_lowPowerDevice = false;
    bool m_topDownView = false;
};

}  // namespace pitlune
