#pragma once
// The cameras of the game scene and the two off-screen targets the 3D views draw into: the
// showroom (the garage behind the front-end screens) and the race view. The UI cameras draw on
// top of them; the global shader texture "_MainCameraTexture" always names the target of the
// view that is active, so UI materials can sample it (with the global keyword
// "MAIN_CAMERA_TEXTURE" on). The showroom, the qualifying camera manager, the race finish
// transition and the race camera controller switch between the showroom and the race state;
// the race scene hands its camera over with the switch. One instance, kept through scene loads.
//
//     GameCameras& cameras = object.AddComponent<GameCameras>();   // on a root object
//     cameras.SetShowroomCamera(&showroom); ...                    // the designers' four cameras
//     GameCameras::Instance()->SetGameCameraState(GameCameras::CameraState::Race, &raceCamera);
//
// The targets are made when the component is enabled, at the screen size times
// RenderTextureScale() (0.75 at quality levels 0 and 1), and made again when the screen size or
// the scale changes; the old ones are let go.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RenderTexture.h"
#include "foundation/EventSubscriber.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

// A component on a camera's object that blends the post-processing volumes for that camera (the
// rendering effects implement it). GameCameras asks it to refresh after every switch, because a
// camera that was off has a stale stack.
class ICameraVolumeStack {
public:
    virtual void UpdateVolumeStack(kiln::Camera& camera) = 0;

protected:
    ~ICameraVolumeStack() = default;
};

class GameCameras : public EventSubscriber {
public:
    enum class CameraState : int32_t { Showroom = 0, Race = 1 };

    // The pixel formats a target can be chosen in. The headless renderer stores each of them as
    // four 8-bit channels (RGBA32); the choice is what a device renderer would make.
    enum class GraphicsFormat : int32_t {
        R8G8B8A8_UNorm = 0,
        R8G8B8A8_SRGB = 1,
        B10G11R11_UFloatPack32 = 2,
    };

    // The device and project facts the targets depend on. Empty functions give the defaults:
    // the game's quality level (Game::QualityLevel), no blending into the packed float format
    // (the headless renderer has none) and a project that renders in linear colour space.
    struct RenderFacts {
        std::function<int32_t()> qualityLevel;
        std::function<bool()> supportsPackedFloatBlending;
        std::function<bool()> linearColorSpace;
    };
    static void SetRenderFacts(RenderFacts facts);
    static const RenderFacts& GetRenderFacts();

    static constexpr std::string_view kMainCameraTextureProperty = "_MainCameraTexture";
    static constexpr std::string_view kMainCameraTextureKeyword = "MAIN_CAMERA_TEXTURE";
    static constexpr std::string_view kShowroomTextureName = "ShowroomRenderTexture ";
    static constexpr std::string_view kRaceTextureName = "RaceRenderTexture ";
    static constexpr int32_t kDepthBufferBits = 24;
    static constexpr float kLowQualityScale = 0.75f;

    GameCameras();
    // A copy (Instantiate) takes the designers' cameras only; it makes its own targets.
    GameCameras(const GameCameras& other);
    GameCameras& operator=(const GameCameras&) = delete;

    // An instance is set and alive.
    static bool Exists() { return static_cast<bool>(s_instance); }
    // The live instance, or none.
    static GameCameras* Instance() { return s_instance.Get(); }

    // The designers' cameras, set before the component is enabled.
    void SetShowroomCamera(kiln::Camera* camera) { m_showroomCamera = camera; }
    void SetMainUICamera(kiln::Camera* camera) { m_mainUICamera = camera; }
    void SetUIPopupCamera(kiln::Camera* camera) { m_uiPopupCamera = camera; }
    void SetUIFtueCamera(kiln::Camera* camera) { m_uiFtueCamera = camera; }

    kiln::Camera* WorkshopCamera() const { return m_showroomCamera.Get(); }
    kiln::Camera* MainUICamera() const { return m_mainUICamera.Get(); }
    kiln::Camera* FtueUICamera() const { return m_uiFtueCamera.Get(); }
    kiln::Camera* PopupUICamera() const { return m_uiPopupCamera.Get(); }
    // The camera the race handed over; none before, and once the race scene destroyed it.
    kiln::Camera* RaceCamera() const { return m_raceCamera.Get(); }

    float RenderTextureScale() const { return m_renderTextureScale; }
    // Sets the scale of both targets against the screen (above 0 and finite, else
    // ArgumentOutOfRangeException) and remakes them when the component is enabled and the scale
    // changed. The next enabling takes the quality level's scale again.
    void SetRenderTextureScale(float scale);
    // 0.75 at quality levels 0 and 1, otherwise 1.
    float GetRenderTextureScale() const;

    CameraState CurrentCameraState() const { return m_currentCameraState; }
    const std::shared_ptr<kiln::RenderTexture>& ShowroomRenderTexture() const { return m_showroomRenderTexture; }
    const std::shared_ptr<kiln::RenderTexture>& RaceRenderTexture() const { return m_raceRenderTexture; }
    GraphicsFormat DefaultHDRFormat() const { return m_defaultHDRFormat; }
    int32_t MainCameraTextureShaderProperty() const { return m_mainCameraTextureShaderProperty; }

    // Lets go of both targets and makes them again at the current screen size and scale; on
    // failure logs an error, disables the component and leaves no targets.
    void GenerateRenderTextures();
    // Switches to a state; a race camera given becomes the race camera (drawing into the race
    // target). Enables the showroom camera only in Showroom and the race camera only in Race,
    // and points the global texture at the active view's target.
    void SetGameCameraState(CameraState cameraState, kiln::Camera* raceCamera = nullptr);
    // Refreshes the volume stacks of the showroom camera and, when there is one, the race camera.
    void UpdateVolumeStack();
    // Enables or disables a global shader keyword.
    void EnableKeyword(std::string_view keyword, bool enable);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    void DestroyRenderTextures();
    void PointGlobalTextureAtActiveView();
    void RefreshVolumeStack(kiln::Camera& camera);

    static inline kiln::Ref<GameCameras> s_instance;

    kiln::Ref<kiln::Camera> m_showroomCamera;
    kiln::Ref<kiln::Camera> m_mainUICamera;
    kiln::Ref<kiln::Camera> m_uiPopupCamera;
    kiln::Ref<kiln::Camera> m_uiFtueCamera;
    kiln::Ref<kiln::Camera> m_raceCamera;
    std::shared_ptr<kiln::RenderTexture> m_showroomRenderTexture;
    std::shared_ptr<kiln::RenderTexture> m_raceRenderTexture;
    float m_renderTextureScale = 1.0f;
    GraphicsFormat m_defaultHDRFormat = GraphicsFormat::R8G8B8A8_SRGB;
    int32_t m_mainCameraTextureShaderProperty = 0;
    CameraState m_currentCameraState = CameraState::Showroom;

    // The screen size the targets were last made for (the frame check remakes them on a change).
    int32_t m_targetsScreenWidth = 0;
    int32_t m_targetsScreenHeight = 0;
    // Woken while another instance was live: it removes itself and does nothing else.
    bool m_duplicate = false;
};

}  // namespace pitlune
