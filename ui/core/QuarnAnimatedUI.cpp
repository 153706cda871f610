/*
 * Lets an Animator run only while it has something to play. Requests that set or play something
 * wake it first and are passed on only if a graph is bound; Update then watches the layers and,
 * when all have finished, runs the callback and puts the animator and this component to sleep.
 * Each wake restarts the shared deadline m_animatorSleepAt. Setup runs once, from Awake or from an
 * earlier request, and caches the objects the other methods use.
 */
#include "ui/core/QuarnAnimatedUI.h"

#include "engine/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/HitZones.h"

#include <limits>

namespace pitlune {

// Only settings are copied. The cached references, the setup flag and the callback are left out,
// so the copy finds its own animator and dummies.
QuarnAnimatedUI::QuarnAnimatedUI(const QuarnAnimatedUI& other)
    : kiln::Component(other),
      PreventSleeping(other.PreventSleeping),
      m_hasTVClips(other.m_hasTVClips),
      m_isAnimationControllerStateKeptOnDisable(other.m_isAnimationControllerStateKeptOnDisable) {}

void QuarnAnimatedUI::Awake() {
    if (!m_isSetup) Setup();
}

void QuarnAnimatedUI::OnEnable() {
    if (kiln::Animator* animator = m_animator.Get()) {
        // Setup and the setter hand this setting over only while the component is active and
        // enabled; a change made at another time reaches the animator here.
        animator->SetKeepAnimatorStateOnDisable(m_isAnimationControllerStateKeptOnDisable);
    }
}

double QuarnAnimatedUI::Now() const { return GetEngine().GetTime().GetUnscaledTimeAsDouble(); }

kiln::Animator* QuarnAnimatedUI::GetAnimator() {
    if (!m_isSetup) Setup();
    return m_animator.Get();
}

void QuarnAnimatedUI::Setup() {
    m_isSetup = true;
    m_graphic = GetComponentInChildren<kiln::Graphic>();
    m_animator = GetComponent<kiln::Animator>();
    kiln::Animator* animator = m_animator.Get();
    if (animator != nullptr && IsActiveAndEnabled()) {
        animator->SetKeepAnimatorStateOnDisable(m_isAnimationControllerStateKeptOnDisable);
    }
    if (animator != nullptr) animator->SetCullingMode(kiln::Animator::CullingMode::AlwaysAnimate);
    m_rectDummies.clear();
    // The list is filled only here, so a dummy added below this object later does not get its
    // colour sync switched.
    for (RectTransformDummy* dummy : GetGameObject().GetComponentsInChildren<RectTransformDummy>()) m_rectDummies.emplace_back(dummy);
    m_hasRectDummy = !m_rectDummies.empty();
    m_isVisible = true;
    m_isTV = false;  // no television platform here
    CheckCanvasState();
}

// Without a graphic the enabled state stays as it is; a graphic outside any canvas disables the
// component. m_rootCanvas is set only for a nested canvas, and UpdateCullingMode reads an empty
// one as no further condition.
void QuarnAnimatedUI::CheckCanvasState() {
    kiln::Graphic* graphic = m_graphic.Get();
    if (graphic == nullptr) return;
    kiln::Canvas* canvas = graphic->GetCanvas();
    m_canvas = canvas;
    if (canvas == nullptr) {
        SetEnabled(false);
        return;
    }
    SetEnabled(canvas->IsEnabled());
    if (!canvas->IsRootCanvas()) m_rootCanvas = canvas->GetRootCanvas();
}

bool QuarnAnimatedUI::HasGraph() const {
    const kiln::Animator* animator = m_animator.Get();
    return animator != nullptr && animator->HasBoundGraph();
}

void QuarnAnimatedUI::SetDummiesSync(bool sync) {
    for (const auto& reference : m_rectDummies) {
        if (RectTransformDummy* dummy = reference.Get()) {
            // The dummies push their colour every frame only while the animator may be changing
            // it.
            dummy->SetSyncColor(sync);
        } else if (sync) {
            QZLogUtil::LogError("RectTransformDummy is null in the " + GetName());
        }
    }
}

void QuarnAnimatedUI::WakeAnimator() {
    SetEnabled(true);
    if (!m_isSetup) Setup();
    kiln::Animator* animator = m_animator.Get();
    if (animator != nullptr && !animator->IsEnabled()) {
        animator->SetEnabled(true);
        if (m_hasRectDummy) SetDummiesSync(true);
        if (m_hasTVClips) animator->SetBool(Hash(k_tvBool), m_isTV);
    }
    // A request during the final wait also withdraws the pending sleep, so the new animation gets
    // the full two waits.
    m_animatorSleepSoon = false;
    m_animatorSleepAt = Now() + k_minAnimTime;
}

void QuarnAnimatedUI::SleepAnimator() {
    if (!m_isSetup) Setup();
    m_animatorSleepAt = 0.0;
    kiln::Animator* animator = m_animator.Get();
    // PreventSleeping spares only the animator; this component is disabled either way, and the
    // next wake enables it again.
    if (animator != nullptr && !PreventSleeping) animator->SetEnabled(false);
    SetDummiesSync(false);
    SetEnabled(false);
}

// Sleep takes two passes, each after its own wait: woken at time t with a minimum of m seconds,
// the first pass comes after t + m and the sleep no earlier than t + 2m. A looping state or a
// running transition on any layer holds off both the sleep and the callback.
void QuarnAnimatedUI::Update() {
    kiln::Animator* animator = m_animator.Get();
    if (animator == nullptr || !animator->IsEnabled() || !animator->HasBoundGraph()) return;
    if (!(Now() > m_animatorSleepAt)) return;
    for (int layer = 0; layer < animator->GetLayerCount(); ++layer) {
        const kiln::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(layer);
        if (state.loop || animator->IsInTransition(layer)) return;
        // A normalized time of 1 is one full play; a layer at 0.8 keeps the animator awake.
        if (state.normalizedTime < 1.0f) return;
    }
    if (m_animatorSleepSoon) {
        // A copy: the callback may replace itself (a new trigger) while it runs.
        if (Callback callback = m_callback) callback();
        SleepAnimator();
        return;
    }
    m_animatorSleepSoon = true;
    m_animatorSleepAt = Now() + k_minAnimTime;
}

void QuarnAnimatedUI::SetTrigger(int32_t hash, Callback callback) {
    if (!m_isSetup) Setup();
    WakeAnimator();
    if (HasGraph()) {
        // A callback still waiting from an earlier trigger is replaced without being called.
        m_callback = std::move(callback);
        WakeAnimator();
        // Undoes the extreme speed of a FastForward that has not finished yet.
        m_animator->SetSpeed(1.0f);
        m_animator->SetTrigger(hash);
    } else if (callback) {
        // With no graph there is no animation end to wait for, so the caller is told at once.
        callback();
    }
}

void QuarnAnimatedUI::ResetTrigger(int32_t hash) {
    WakeAnimator();
    if (HasGraph()) m_animator->ResetTrigger(hash);
}

void QuarnAnimatedUI::SetBool(int32_t hash, bool value) {
    WakeAnimator();
    if (HasGraph()) m_animator->SetBool(hash, value);
}

void QuarnAnimatedUI::SetInt(int32_t hash, int32_t value) {
    WakeAnimator();
    if (HasGraph()) m_animator->SetInteger(hash, value);
}

void QuarnAnimatedUI::SetFloat(int32_t hash, float value) {
    WakeAnimator();
    if (HasGraph()) m_animator->SetFloat(hash, value);
}

// Reads without waking the animator. An inactive object or a missing graph reads as false, so
// SmartSetBool then drops a request for false but passes on one for true.
bool QuarnAnimatedUI::GetBool(int32_t hash) {
    if (!m_isSetup) Setup();
    if (!GetGameObject().IsActiveInHierarchy() || !HasGraph()) return false;
    return m_animator->GetBool(hash);
}

void QuarnAnimatedUI::SmartSetBool(int32_t hash, bool value) {
    if (GetBool(hash) != value) SetBool(hash, value);
}

void QuarnAnimatedUI::FastForward(int32_t hash) {
    if (!m_isSetup) Setup();
    if (!HasGraph()) return;
    // Takes the place of any waiting callback. The normal speed returns through Update once the
    // layers have finished, not within this call.
    m_callback = [this] { FastForwardFinished(); };
    WakeAnimator();
    m_animator->SetSpeed(std::numeric_limits<float>::max());
    m_animator->SetTrigger(hash);
}

void QuarnAnimatedUI::FastForwardFinished() {
    if (kiln::Animator* animator = m_animator.Get()) animator->SetSpeed(1.0f);
}

void QuarnAnimatedUI::CrossFade(int32_t stateHash, float transitionSeconds) {
    WakeAnimator();
    if (HasGraph()) m_animator->CrossFadeInFixedTime(stateHash, transitionSeconds);
}

void QuarnAnimatedUI::UpdateAnimator(float seconds) {
    WakeAnimator();
    if (HasGraph()) m_animator->Update(seconds);
}

void QuarnAnimatedUI::SetKeepAnimatorControllerStateOnDisable(bool keep) {
    m_isAnimationControllerStateKeptOnDisable = keep;
    kiln::Animator* animator = m_animator.Get();
    if (animator != nullptr && IsActiveAndEnabled()) animator->SetKeepAnimatorStateOnDisable(keep);
}

void QuarnAnimatedUI::UpdateCullingMode() {
    if (!m_isSetup) Setup();
    const kiln::Canvas* canvas = m_canvas.Get();
    const kiln::Canvas* root = m_rootCanvas.Get();
    const bool visible = GetGameObject().IsActiveInHierarchy() && (canvas == nullptr || canvas->IsEnabled()) &&
                         (root == nullptr || root->IsEnabled());
    // The mode is written only when visibility flips; for example, disabling the root canvas of a
    // nested one switches to CullUpdateTransforms once.
    if (visible == m_isVisible) return;
    m_isVisible = visible;
    if (kiln::Animator* animator = m_animator.Get()) {
        animator->SetCullingMode(visible ? kiln::Animator::CullingMode::AlwaysAnimate
                                         : kiln::Animator::CullingMode::CullUpdateTransforms);
    }
}

}  // namespace pitlune
