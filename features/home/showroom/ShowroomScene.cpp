/*
 * Carries out the showroom's stage commands on engine objects: each call looks up a designer
 * reference by its enum value and passes the request on. Which stage is active is not decided
 * here. A reference left empty makes its call do nothing, or read as hidden, not playing or zero,
 * so a partly wired scene still runs. Materials, the car picture, the confetti theme and livery
 * listening go through `hooks`, and an unset hook is skipped. The one thing that moves on its own
 * is the home timeline's clock, which `Update` advances.
 */
#include "features/home/showroom/ShowroomScene.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"

namespace pitlune {

namespace {
// Material keyword switched off on the race results cars and on the spinner car before they get
// their material.
constexpr std::string_view k_wheelRotationKeyword = "WHEEL_ROTATION";
}  // namespace

// Every `kiln::Ref` member passes through here, including those inside arrays and the decoration
// pairs, so a new one needs its own line. The `shared_ptr` members are not remapped.
void ShowroomScene::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_root);
    for (auto& object : m_objects) remap(object);
    for (auto& animator : m_animators) remap(animator);
    for (auto& animator : m_spinnerSegmentAnimators) remap(animator);
    remap(m_showroomCamera);
    remap(m_crateOpenPopupCamera);
    remap(m_maxAssetTradePopupCamera);
    for (auto& decoration : m_crateRaceWeekendDecorations) remap(decoration.second);
    remap(m_resultsPositionText);
    remap(m_resultsPositionTextMid);
    for (auto& ring : m_spinnerRingsToRotate) remap(ring);
}

// Not null even when no root was assigned, so callers use the result unchecked.
kiln::GameObject* ShowroomScene::Root() const { return m_root ? m_root.Get() : &GetGameObject(); }

QuarnAnimatedUI* ShowroomScene::Animator(ShowroomAnimator animator) const {
    return m_animators[static_cast<size_t>(animator)].Get();
}

bool ShowroomScene::IsActive() const { return Root()->IsActiveSelf(); }
void ShowroomScene::SetActive(bool active) { Root()->SetActive(active); }

void ShowroomScene::SetShown(ShowroomObject object, bool shown) {
    if (kiln::GameObject* target = m_objects[static_cast<size_t>(object)].Get()) target->SetActive(shown);
}

// Reads the object's own flag, so it can be true while a parent is inactive.
bool ShowroomScene::IsShown(ShowroomObject object) const {
    const kiln::GameObject* target = m_objects[static_cast<size_t>(object)].Get();
    return target != nullptr && target->IsActiveSelf();
}

void ShowroomScene::SetAnimatorEnabled(ShowroomAnimator animator, bool enabled) {
    QuarnAnimatedUI* animated = Animator(animator);
    if (animated == nullptr) return;
    if (kiln::Animator* engineAnimator = animated->GetAnimator()) engineAnimator->SetEnabled(enabled);
    // Waking comes after the engine animator is enabled, and happens even when there is no engine
    // animator.
    if (enabled) animated->WakeAnimator();
}

bool ShowroomScene::IsAnimatorPlaying(ShowroomAnimator animator) const {
    QuarnAnimatedUI* animated = Animator(animator);
    if (animated == nullptr || !animated->GetGameObject().IsActiveInHierarchy()) return false;
    const kiln::Animator* engineAnimator = animated->GetAnimator();
    // With no engine animator to ask, being active in the hierarchy is enough to count as playing.
    return engineAnimator == nullptr || engineAnimator->IsEnabled();
}

void ShowroomScene::SetTrigger(ShowroomAnimator animator, std::string_view name) {
    if (QuarnAnimatedUI* animated = Animator(animator)) animated->SetTrigger(name);
}
void ShowroomScene::ResetTrigger(ShowroomAnimator animator, std::string_view name) {
    if (QuarnAnimatedUI* animated = Animator(animator)) animated->ResetTrigger(name);
}
void ShowroomScene::SetInt(ShowroomAnimator animator, std::string_view name, int32_t value) {
    if (QuarnAnimatedUI* animated = Animator(animator)) animated->SetInt(name, value);
}
void ShowroomScene::SetFloat(ShowroomAnimator animator, std::string_view name, float value) {
    if (QuarnAnimatedUI* animated = Animator(animator)) animated->SetFloat(name, value);
}
void ShowroomScene::SetBool(ShowroomAnimator animator, std::string_view name, bool value) {
    if (QuarnAnimatedUI* animated = Animator(animator)) animated->SetBool(name, value);
}
void ShowroomScene::UpdateAnimator(ShowroomAnimator animator, float deltaSeconds) {
    if (QuarnAnimatedUI* animated = Animator(animator)) animated->UpdateAnimator(deltaSeconds);
}
void ShowroomScene::SetSegmentTrigger(int32_t segment, std::string_view name) {
    // Valid segments are 0 to 11. The showroom's starting segment of -1 is dropped here instead of
    // indexing the array.
    if (segment < 0 || segment >= Showroom::k_spinnerSegments) return;
    if (QuarnAnimatedUI* animated = m_spinnerSegmentAnimators[static_cast<size_t>(segment)].Get()) {
        animated->SetTrigger(name);
    }
}

// Leaves `m_timelineTime` alone, so counting goes on from the last `SetTimelineTime`.
void ShowroomScene::PlayTimeline() {
    if (m_homeScreenCamerasDirector) m_homeScreenCamerasDirector->Play();
}

void ShowroomScene::Update() {
    if (m_homeScreenCamerasDirector && m_homeScreenCamerasDirector->IsPlaying()) {
        // Adds frame time only while playing: from 2.0, two frames of 0.25 s give 2.5. Nothing
        // here wraps or caps the value at the timeline's end.
        m_timelineTime += GetEngine().GetTime().GetDeltaTime();
    }
}

// Zero means no camera, so code that forms a ratio from these sizes must allow for it.
int32_t ShowroomScene::CameraPixelWidth() const { return m_showroomCamera ? m_showroomCamera->GetPixelWidth() : 0; }
int32_t ShowroomScene::CameraPixelHeight() const { return m_showroomCamera ? m_showroomCamera->GetPixelHeight() : 0; }

void ShowroomScene::SetLensFieldOfView(ShowroomLens lens, float degrees) {
    // Any lens other than CrateOpen falls to the trade camera; a third lens would need its own
    // case.
    kiln::Camera* camera = lens == ShowroomLens::CrateOpen ? m_crateOpenPopupCamera.Get() : m_maxAssetTradePopupCamera.Get();
    if (camera != nullptr) camera->SetFieldOfView(degrees);
}

void ShowroomScene::RenderCarToTexture() {
    if (hooks.renderCar) hooks.renderCar();
}

void ShowroomScene::SetCrateMaterial(bool freeList, const std::string& material) {
    const std::shared_ptr<kiln::Material> found = hooks.material ? hooks.material(material) : nullptr;
    // An unknown name leaves the crate in the material it already wears.
    if (!found) return;
    for (const auto& renderer : freeList ? m_crateRenderersFree : m_crateRenderersStandard) {
        if (renderer) renderer->SetMaterial(found);
    }
}

void ShowroomScene::ShowRaceWeekendDecorations(int32_t crateType) {
    for (auto& [type, decoration] : m_crateRaceWeekendDecorations) {
        // Visits all entries, so the previous crate's decoration is hidden in the same pass. With
        // entries for 5 and 30, type 5 shows the first and hides the second, and type 0 hides
        // both.
        if (decoration) decoration->SetActive(type == crateType);
    }
}

void ShowroomScene::SetResultsPositionTexts(const std::string& text) {
    if (m_resultsPositionText) m_resultsPositionText->SetText(text);
    if (m_resultsPositionTextMid) m_resultsPositionTextMid->SetText(text);
}

void ShowroomScene::SetConfettiTheme(const std::string& gpThemeName) {
    if (hooks.confettiTheme) hooks.confettiTheme(gpThemeName);
}

void ShowroomScene::SetRaceResultsCars(ShowroomLivery winner, ShowroomLivery loser) {
    const auto material = [this](ShowroomLivery livery) -> std::shared_ptr<kiln::Material> {
        // Null is a real result here: it reaches `SetMaterial` and clears the car, where the
        // crates would keep their old material.
        if (livery == ShowroomLivery::None || !hooks.liveryMaterial) return nullptr;
        return hooks.liveryMaterial(livery);
    };
    const auto dress = [](const std::shared_ptr<kiln::MeshRenderer>& car, std::shared_ptr<kiln::Material> chosen) {
        if (!car) return;
        // The results cars stand still: their wheels do not turn.
        if (chosen) chosen->DisableKeyword(k_wheelRotationKeyword);
        car->SetMaterial(std::move(chosen));
    };
    dress(m_raceResultsCarWinner, material(winner));
    dress(m_raceResultsCarLoser, material(loser));
}

void ShowroomScene::SetSpinnerCarMaterial(const std::optional<std::string>& material) {
    if (!m_spinnerCarRenderer) return;
    // The named material comes first, then the player's livery if the name is absent or finds
    // nothing. If both fail, the car's material is cleared.
    std::shared_ptr<kiln::Material> chosen = material && hooks.material ? hooks.material(*material) : nullptr;
    if (!chosen && hooks.liveryMaterial) chosen = hooks.liveryMaterial(ShowroomLivery::Player);
    if (chosen) chosen->DisableKeyword(k_wheelRotationKeyword);
    m_spinnerCarRenderer->SetMaterial(std::move(chosen));
}

void ShowroomScene::SetRingRotation(float yDegrees) {
    for (auto& ring : m_spinnerRingsToRotate) {
        // Sets an absolute angle, so passing 90 twice still leaves the ring at 90; the other two
        // axes are held at zero.
        if (ring) ring->GetTransform().SetLocalEulerAngles({0.0f, yDegrees, 0.0f});
    }
}

void ShowroomScene::SetTyreSmoke(bool playing) {
    if (!m_spinnerTyreSmokeParticles) return;
    if (playing) {
        m_spinnerTyreSmokeParticles->Play();
    } else {
        m_spinnerTyreSmokeParticles->Stop();
    }
}

void ShowroomScene::SetSkidmarks(bool emit, bool clear) {
    for (Trail& trail : m_spinnerSkidmarkTrailRenderers) {
        // Counts clear requests rather than holding a flag, so two clears in a row stay
        // distinguishable. Clearing and emitting are independent, and both trails get the same
        // values.
        if (clear) ++trail.clears;
        trail.emitting = emit;
    }
}

void ShowroomScene::ListenToLivery(bool listen) {
    if (hooks.listenToLivery) hooks.listenToLivery(listen);
}

}  // namespace pitlune
