#pragma once
// The showroom's scene component: the designer's references of every stage (scene objects,
// animation controllers, the home camera timeline, the showroom camera and the stage cameras,
// crate and race car renderers, the spinner's rings, segments, smoke and trails) behind the
// interface the showroom drives. The car picture, the livery materials and the confetti palette
// come through hooks the composition fills (the car picture through the game cameras' render
// texture).

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneEffects.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "features/home/showroom/Showroom.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnTextPro.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kiln {
class GameObject;
}

namespace pitlune {

class ShowroomScene : public kiln::Component, public IShowroomScene {
public:
    ShowroomScene() = default;
    ShowroomScene(const ShowroomScene& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // IShowroomScene
    bool IsActive() const override;
    void SetActive(bool active) override;
    void SetShown(ShowroomObject object, bool shown) override;
    bool IsShown(ShowroomObject object) const override;
    void SetAnimatorEnabled(ShowroomAnimator animator, bool enabled) override;
    bool IsAnimatorPlaying(ShowroomAnimator animator) const override;
    void SetTrigger(ShowroomAnimator animator, std::string_view name) override;
    void ResetTrigger(ShowroomAnimator animator, std::string_view name) override;
    void SetInt(ShowroomAnimator animator, std::string_view name, int32_t value) override;
    void SetFloat(ShowroomAnimator animator, std::string_view name, float value) override;
    void SetBool(ShowroomAnimator animator, std::string_view name, bool value) override;
    void UpdateAnimator(ShowroomAnimator animator, float deltaSeconds) override;
    void SetSegmentTrigger(int32_t segment, std::string_view name) override;
    double TimelineInitialTime() const override { return m_timelineInitialTime; }
    double TimelineTime() const override { return m_timelineTime; }
    void SetTimelineTime(double time) override { m_timelineTime = time; }
    void PlayTimeline() override;
    int32_t CameraPixelWidth() const override;
    int32_t CameraPixelHeight() const override;
    void SetLensFieldOfView(ShowroomLens lens, float degrees) override;
    void RenderCarToTexture() override;
    void SetCrateMaterial(bool freeList, const std::string& material) override;
    void ShowRaceWeekendDecorations(int32_t crateType) override;
    void SetResultsPositionTexts(const std::string& text) override;
    void SetConfettiTheme(const std::string& gpThemeName) override;
    void SetRaceResultsCars(ShowroomLivery winner, ShowroomLivery loser) override;
    void SetSpinnerCarMaterial(const std::optional<std::string>& material) override;
    void SetRingRotation(float yDegrees) override;
    void SetTyreSmoke(bool playing) override;
    void SetSkidmarks(bool emit, bool clear) override;
    void ListenToLivery(bool listen) override;

    // The home timeline advances while it plays (the engine's timeline keeps no clock).
    void Update() override;

    struct Hooks {
        // Renders the car into the car picture (the game cameras' showroom texture).
        std::function<void()> renderCar;
        // A material by the name the crates palette gives.
        std::function<std::shared_ptr<kiln::Material>(const std::string&)> material;
        // A livery's final material; none for ShowroomLivery::None.
        std::function<std::shared_ptr<kiln::Material>(ShowroomLivery)> liveryMaterial;
        std::function<void(const std::string& gpThemeName)> confettiTheme;
        std::function<void(bool listen)> listenToLivery;
    };
    Hooks hooks;

    // A skid trail as the spinner leaves it.
    struct Trail {
        bool emitting = false;
        int32_t clears = 0;
    };

    // Designer data. The root defaults to the component's own object.
    kiln::Ref<kiln::GameObject> m_root;
    std::array<kiln::Ref<kiln::GameObject>, static_cast<size_t>(ShowroomObject::Count)> m_objects{};
    std::array<kiln::Ref<QuarnAnimatedUI>, static_cast<size_t>(ShowroomAnimator::Count)> m_animators{};
    std::array<kiln::Ref<QuarnAnimatedUI>, Showroom::k_spinnerSegments> m_spinnerSegmentAnimators{};
    std::shared_ptr<kiln::TimelinePlayer> m_homeScreenCamerasDirector;
    double m_timelineInitialTime = 0.0;
    kiln::Ref<kiln::Camera> m_showroomCamera;
    kiln::Ref<kiln::Camera> m_crateOpenPopupCamera;
    kiln::Ref<kiln::Camera> m_maxAssetTradePopupCamera;
    std::vector<std::shared_ptr<kiln::MeshRenderer>> m_crateRenderersFree;
    std::vector<std::shared_ptr<kiln::MeshRenderer>> m_crateRenderersStandard;
    std::vector<std::pair<int32_t, kiln::Ref<kiln::GameObject>>> m_crateRaceWeekendDecorations;
    kiln::Ref<QuarnTextPro> m_resultsPositionText;
    kiln::Ref<QuarnTextPro> m_resultsPositionTextMid;
    std::shared_ptr<kiln::MeshRenderer> m_raceResultsCarWinner;
    std::shared_ptr<kiln::MeshRenderer> m_raceResultsCarLoser;
    std::shared_ptr<kiln::MeshRenderer> m_spinnerCarRenderer;
    // The ring objects whose transforms turn.
    std::vector<kiln::Ref<kiln::GameObject>> m_spinnerRingsToRotate;
    std::shared_ptr<kiln::TimelinePlayer> m_spinnerTyreSmokeParticles;
    std::array<Trail, 2> m_spinnerSkidmarkTrailRenderers{};

private:
    kiln::GameObject* Root() const;
    QuarnAnimatedUI* Animator(ShowroomAnimator animator) const;
    double m_timelineTime = 0.0;
};

}  // namespace pitlune
