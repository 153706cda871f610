/*
 * Renders the 3D views into two off-screen targets and shows the active one to UI materials
 * through a global shader texture. Waking settles which instance lives, and enabling checks the
 * designers' cameras, picks the scale and builds the targets. From then on the frame update, a
 * scale change or an explicit call rebuilds them through the same path, which first lets the old
 * pair go. A state switch builds nothing: it enables one 3D camera, disables the other and
 * repoints the global texture. The targets, the current state and the race camera are shared by
 * these paths, so each may run before a race camera has been handed over.
 */
#include "app/game/GameCameras.h"

#include "app/game/Game.h"
#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace pitlune {

namespace {

GameCameras::RenderFacts& Facts() {
    // Built on first use and shared by all instances, so facts can be set before any camera
    // component exists.
    static GameCameras::RenderFacts facts;
    return facts;
}

// Nearest integer, halves to the even one (810.5 -> 810, 811.5 -> 812); far out-of-range
// values end at the int range, where making the target fails.
int32_t RoundHalfToEven(float value) {
    const double v = static_cast<double>(value);
    // Written as a negated comparison so that NaN, which fails every ordering, also ends here and
    // never reaches the cast, where it would be undefined.
    if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
    const double below = std::floor(v);
    const double fraction = v - below;
    double rounded = below;
    if (fraction > 0.5) {
        rounded = below + 1.0;
    } else if (fraction == 0.5) {
        // Because floor goes downwards, the even test holds for negatives too: -2.5 has -3 below
        // it, fmod gives -1, so the result is -2.
        rounded = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
    }
    return static_cast<int32_t>(rounded);
}

// Cameras draw into the game's targets and take no part in pointer events.
void SilenceEvents(kiln::Camera* camera) {
    if (camera != nullptr) camera->SetEventMask(0);
}

}  // namespace

// Only stores the facts. Targets that already exist keep their size and format until they are next
// made, and the quality level is read again at the next enabling.
void GameCameras::SetRenderFacts(RenderFacts facts) { Facts() = std::move(facts); }

const GameCameras::RenderFacts& GameCameras::GetRenderFacts() { return Facts(); }

GameCameras::GameCameras() : m_mainCameraTextureShaderProperty(kiln::PropertyToID(kMainCameraTextureProperty)) {}

// The race camera, targets, scale, state and duplicate flag keep their defaults. Sharing the
// targets would let one component detach or clear what the other still draws into.
GameCameras::GameCameras(const GameCameras& other)
    : EventSubscriber(other),
      m_showroomCamera(other.m_showroomCamera),
      m_mainUICamera(other.m_mainUICamera),
      m_uiPopupCamera(other.m_uiPopupCamera),
      m_uiFtueCamera(other.m_uiFtueCamera),
      m_mainCameraTextureShaderProperty(other.m_mainCameraTextureShaderProperty) {}

// Covers the same four cameras the copy constructor takes; the race camera is left out because a
// copy starts without one.
void GameCameras::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_showroomCamera);
    remap(m_mainUICamera);
    remap(m_uiPopupCamera);
    remap(m_uiFtueCamera);
}

void GameCameras::Awake() {
    EventSubscriber::Awake();
    // A second set of cameras (the main scene loaded again while the kept one lives) would draw
    // the 3D views twice into targets of its own: it removes itself and leaves the live one.
    if (s_instance && s_instance.Get() != this) {
        // Set before the destroy request, since OnEnable and OnDestroy can still run on this
        // object and must leave the live instance and its global texture alone.
        m_duplicate = true;
        kiln::Debug::LogWarning("GameCameras - Awake - an instance already exists; removing this one.");
        GetEngine().Destroy(&GetGameObject());
        return;
    }
    s_instance = this;
    if (GetEngine().GetApplication().IsPlaying()) GetEngine().DontDestroyOnLoad(&GetGameObject());
}

void GameCameras::OnEnable() {
    if (m_duplicate) return;
    // The four checks do not return at once, so one run logs every camera that is missing; the
    // enabled test after them then stops the setup.
    if (!m_showroomCamera) {
        kiln::Debug::LogError("Game - OnEnable - please set a valid Showroom camera.");
        SetEnabled(false);
    }
    if (!m_mainUICamera) {
        kiln::Debug::LogError("Game - OnEnable - please set a valid Main UI camera.");
        SetEnabled(false);
    }
    if (!m_uiPopupCamera) {
        kiln::Debug::LogError("Game - OnEnable - please set a valid UI Popup camera.");
        SetEnabled(false);
    }
    if (!m_uiFtueCamera) {
        kiln::Debug::LogError("Game - OnEnable - please set a valid UI Ftue camera.");
        SetEnabled(false);
    }
    if (!IsEnabled()) return;

    m_mainCameraTextureShaderProperty = kiln::PropertyToID(kMainCameraTextureProperty);
    SilenceEvents(m_showroomCamera.Get());
    SilenceEvents(m_mainUICamera.Get());
    SilenceEvents(m_uiFtueCamera.Get());
    SilenceEvents(m_uiPopupCamera.Get());
    SilenceEvents(m_raceCamera.Get());
    // Must come before the targets are made, as their size is taken from this field.
    m_renderTextureScale = GetRenderTextureScale();
    GenerateRenderTextures();
    EnableKeyword(kMainCameraTextureKeyword, true);
}

void GameCameras::Update() {
    // Targets are missing before the first enabling and after a failed attempt, and then a change
    // of screen size does not start a new one.
    if (!m_showroomRenderTexture || !m_raceRenderTexture) return;
    const kiln::Screen& screen = GetEngine().GetScreen();
    if (screen.GetWidth() != m_targetsScreenWidth || screen.GetHeight() != m_targetsScreenHeight) {
        GenerateRenderTextures();
    }
}

void GameCameras::OnDestroy() {
    // A duplicate made no targets and is not the registered instance, so only the base class has
    // something to undo.
    if (!m_duplicate) {
        DestroyRenderTextures();
        if (s_instance.Get() == this) s_instance = nullptr;
    }
    EventSubscriber::OnDestroy();
}

float GameCameras::GetRenderTextureScale() const {
    const RenderFacts& facts = Facts();
    const int32_t level = facts.qualityLevel ? facts.qualityLevel() : Game::QualityLevel();
    return level == 0 || level == 1 ? kLowQualityScale : 1.0f;
}

void GameCameras::SetRenderTextureScale(float scale) {
    // The negated test refuses zero and negative scales before anything is stored, so a caller
    // that catches the exception still has the old scale and targets.
    if (!std::isfinite(scale) || !(scale > 0.0f)) {
        throw base::ArgumentOutOfRangeException("scale", "The render texture scale must be a finite number above 0.");
    }
    if (scale == m_renderTextureScale) return;
    m_renderTextureScale = scale;
    // While disabled or inactive only the number is stored and no target is made.
    if (!m_duplicate && IsAwakeAndActive() && IsEnabled()) GenerateRenderTextures();
}

void GameCameras::DestroyRenderTextures() {
    // Only the cameras still drawing into one of ours let go of it.
    auto detach = [this](kiln::Camera* camera) {
        if (camera == nullptr) return;
        // Compared with our own targets, so a camera that someone has since pointed at another
        // texture keeps it. This has to happen before the resets below, which drop the pointers
        // being compared.
        const auto& target = camera->GetTargetTexture();
        if (target && (target == m_showroomRenderTexture || target == m_raceRenderTexture)) {
            camera->SetTargetTexture(nullptr);
        }
    };
    detach(m_showroomCamera.Get());
    detach(m_raceCamera.Get());
    // The global texture must not keep naming a view that is gone.
    if (IsAttached() && (m_showroomRenderTexture || m_raceRenderTexture)) {
        kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(GetEngine());
        const auto current = globals.GetTexture(m_mainCameraTextureShaderProperty);
        if (current && (current == m_showroomRenderTexture || current == m_raceRenderTexture)) {
            globals.SetTexture(m_mainCameraTextureShaderProperty, nullptr);
        }
    }
    // Gives up this component's share only; a holder of the shared pointer elsewhere keeps its
    // texture alive.
    m_showroomRenderTexture.reset();
    m_raceRenderTexture.reset();
}

void GameCameras::GenerateRenderTextures() {
    // Runs first because it recognises the old targets by the members that are about to be
    // overwritten. It also avoids holding both generations through this component at once.
    DestroyRenderTextures();

    const RenderFacts& facts = Facts();
    // An unset hook means no packed float blending here, but linear colour on the next line, so
    // with no facts at all the format is R8G8B8A8_SRGB.
    const bool packedFloat = facts.supportsPackedFloatBlending && facts.supportsPackedFloatBlending();
    const bool linear = !facts.linearColorSpace || facts.linearColorSpace();
    m_defaultHDRFormat = packedFloat ? GraphicsFormat::B10G11R11_UFloatPack32
                                     : (linear ? GraphicsFormat::R8G8B8A8_SRGB : GraphicsFormat::R8G8B8A8_UNorm);

    const kiln::Screen& screen = GetEngine().GetScreen();
    // Noted before creation, so Update compares the screen with the size last tried.
    m_targetsScreenWidth = screen.GetWidth();
    m_targetsScreenHeight = screen.GetHeight();
    kiln::RenderTextureDescriptor descriptor;
    // A screen 1082 wide at scale 0.75 gives 811.5, which becomes 812; 1080 gives exactly 810.
    descriptor.width = RoundHalfToEven(static_cast<float>(screen.GetWidth()) * m_renderTextureScale);
    descriptor.height = RoundHalfToEven(static_cast<float>(screen.GetHeight()) * m_renderTextureScale);
    descriptor.colorFormat = kiln::RenderTextureFormat::RGBA32;  // what every format is stored as here
    descriptor.depthBufferBits = kDepthBufferBits;
    // The frame number in the names tells one generation of targets from the next.
    const std::string frame = std::to_string(GetEngine().GetTime().GetFrameCount());

    // The targets live with this component only (nothing saves them).
    std::string error;
    m_showroomRenderTexture = kiln::RenderTexture::Create(descriptor, &error);
    if (m_showroomRenderTexture) {
        m_showroomRenderTexture->SetName(std::string(kShowroomTextureName) + frame);
        if (kiln::Camera* camera = m_showroomCamera.Get()) camera->SetTargetTexture(m_showroomRenderTexture);
    }
    m_raceRenderTexture = kiln::RenderTexture::Create(descriptor, &error);
    if (m_raceRenderTexture) {
        m_raceRenderTexture->SetName(std::string(kRaceTextureName) + frame);
        // Without a race camera the target is still made and waits; SetGameCameraState hands it
        // over later.
        if (kiln::Camera* camera = m_raceCamera.Get()) camera->SetTargetTexture(m_raceRenderTexture);
    }
    PointGlobalTextureAtActiveView();

    if (!m_showroomRenderTexture || !m_raceRenderTexture) {
        kiln::Debug::LogError("GameCameras:GenerateRenderTextures - could not create render textures.");
        // Either target missing counts as failure for both. The one that was made is detached and
        // dropped again, and the global texture is cleared if it named it.
        SetEnabled(false);
        DestroyRenderTextures();
    }
}

void GameCameras::SetGameCameraState(CameraState cameraState, kiln::Camera* raceCamera) {
    if (raceCamera != nullptr) {
        kiln::Camera* previous = m_raceCamera.Get();
        // Detached only if it still draws into our race target; a texture it was given elsewhere
        // stays. Handing over the same camera again skips this.
        if (previous != nullptr && previous != raceCamera && m_raceRenderTexture &&
            previous->GetTargetTexture() == m_raceRenderTexture) {
            // The camera given before is no longer ours to draw the race view.
            previous->SetTargetTexture(nullptr);
        }
        m_raceCamera = raceCamera;
        // May be null when the targets are not made yet; GenerateRenderTextures then sets the real
        // one, as the camera is already remembered.
        raceCamera->SetTargetTexture(m_raceRenderTexture);
        SilenceEvents(raceCamera);
    }
    // Passing no camera keeps the one given earlier, so a later switch back to Race can leave it
    // out.
    m_currentCameraState = cameraState;
    if (kiln::Camera* showroom = m_showroomCamera.Get()) {
        showroom->SetEnabled(cameraState == CameraState::Showroom);
        // After the enabled flag has changed, so the stack is refreshed for the camera's new
        // state.
        RefreshVolumeStack(*showroom);
    }
    if (kiln::Camera* race = m_raceCamera.Get()) {
        race->SetEnabled(cameraState == CameraState::Race);
        RefreshVolumeStack(*race);
    }
    PointGlobalTextureAtActiveView();
    EnableKeyword(kMainCameraTextureKeyword, true);
}

void GameCameras::UpdateVolumeStack() {
    if (kiln::Camera* showroom = m_showroomCamera.Get()) RefreshVolumeStack(*showroom);
    if (kiln::Camera* race = m_raceCamera.Get()) RefreshVolumeStack(*race);
}

void GameCameras::RefreshVolumeStack(kiln::Camera& camera) {
    // More than one component on the camera's object may implement the interface, and each is
    // asked.
    std::vector<ICameraVolumeStack*> stacks;
    camera.GetComponents(stacks);
    for (ICameraVolumeStack* stack : stacks) stack->UpdateVolumeStack(camera);
}

void GameCameras::EnableKeyword(std::string_view keyword, bool enable) {
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(GetEngine());
    if (enable) {
        globals.EnableKeyword(keyword);
    } else {
        globals.DisableKeyword(keyword);
    }
}

void GameCameras::PointGlobalTextureAtActiveView() {
    // Showroom is the fallback for any state but Race. When that target is missing the global
    // texture is set to null.
    const auto& target = m_currentCameraState == CameraState::Race ? m_raceRenderTexture : m_showroomRenderTexture;
    kiln::ShaderGlobals::Of(GetEngine()).SetTexture(m_mainCameraTextureShaderProperty, target);
}

}  // namespace pitlune
