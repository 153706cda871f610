#pragma once
// The one way the UI drives an animator. It sits beside the animator and wraps every parameter
// write so that the animator is woken just before the write and put to sleep once every layer
// has settled in a finished, non-looping state: idle screens and widgets cost no animation
// work. A trigger may carry a completion callback, run when the element falls asleep.
//
// Sleep needs two positive completion tests at least 0.1 s apart, the first at least 0.1 s
// after the last wake. The stored callback is not cleared when it runs: it runs again at every
// later sleep until a SetTrigger or FastForward replaces it (screens and buttons rely on
// replacing it with each trigger).
//
// Parameters are named by text (hashed on each call), by StateWithAnimator (hashed once) or by
// the hash itself.

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/core/AnimatorInfo.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kiln {
class Animator;
class Canvas;
class Graphic;
}  // namespace kiln

namespace pitlune {

class RectTransformDummy;

class QuarnAnimatedUI : public kiln::Component {
public:
    using Callback = std::function<void()>;

    static constexpr float k_minAnimTime = 0.1f;
    static constexpr std::string_view k_tvBool = "IsTV";

    QuarnAnimatedUI() = default;
    // A copy (Instantiate) keeps the designer settings and finds its own animator and parts.
    QuarnAnimatedUI(const QuarnAnimatedUI& other);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void SetTrigger(int32_t hash, Callback callback = {});
    void SetTrigger(std::string_view name, Callback callback = {}) { SetTrigger(Hash(name), std::move(callback)); }
    void SetTrigger(const StateWithAnimator& state, Callback callback = {}) {
        SetTrigger(state.Hash(), std::move(callback));
    }
    void ResetTrigger(int32_t hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(Hash(name)); }
    void ResetTrigger(const StateWithAnimator& state) { ResetTrigger(state.Hash()); }
    void SetBool(int32_t hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(Hash(name), value); }
    void SetBool(const StateWithAnimator& state, bool value) { SetBool(state.Hash(), value); }
    void SetInt(int32_t hash, int32_t value);
    void SetInt(std::string_view name, int32_t value) { SetInt(Hash(name), value); }
    void SetInt(const StateWithAnimator& state, int32_t value) { SetInt(state.Hash(), value); }
    void SetFloat(int32_t hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Hash(name), value); }
    void SetFloat(const StateWithAnimator& state, float value) { SetFloat(state.Hash(), value); }
    // The animator's value while the element's object is active; false otherwise. Never wakes.
    bool GetBool(int32_t hash);
    bool GetBool(std::string_view name) { return GetBool(Hash(name)); }
    bool GetBool(const StateWithAnimator& state) { return GetBool(state.Hash()); }
    // Writes only a changed value, so an unchanged bool never wakes the element.
    void SmartSetBool(int32_t hash, bool value);
    void SmartSetBool(std::string_view name, bool value) { SmartSetBool(Hash(name), value); }
    void SmartSetBool(const StateWithAnimator& state, bool value) { SmartSetBool(state.Hash(), value); }
    // Sets the trigger at the largest speed, so its animation completes within a frame; the
    // next sleep sets the speed back to 1.
    void FastForward(int32_t hash);
    void FastForward(std::string_view name) { FastForward(Hash(name)); }
    void FastForward(const StateWithAnimator& state) { FastForward(state.Hash()); }
    void FastForwardFinished();
    void CrossFade(int32_t stateHash, float transitionSeconds);
    void CrossFade(std::string_view state, float transitionSeconds) { CrossFade(Hash(state), transitionSeconds); }
    void UpdateAnimator(float seconds);

    void WakeAnimator();
    void SleepAnimator();
    void UpdateCullingMode();

    bool HasTVClips() const { return m_hasTVClips; }
    void SetHasTVClips(bool value) { m_hasTVClips = value; }
    bool PreventSleeping = false;
    bool keepAnimatorControllerStateOnDisable() const { return m_isAnimationControllerStateKeptOnDisable; }
    void SetKeepAnimatorControllerStateOnDisable(bool keep);

    // For callers that check the state (tests, the debug panel).
    bool IsAsleep() const { return !IsEnabled(); }
    bool IsSettling() const { return m_animatorSleepSoon; }
    kiln::Animator* GetAnimator();

private:
    static int32_t Hash(std::string_view name) { return kiln::Animator::StringToHash(name); }
    void Setup();
    void CheckCanvasState();
    bool HasGraph() const;
    void SetDummiesSync(bool sync);
    double Now() const;

    bool m_hasTVClips = false;
    kiln::Ref<kiln::Graphic> m_graphic;
    bool m_hasRectDummy = false;
    bool m_isTV = false;
    bool m_animatorSleepSoon = false;
    bool m_isSetup = false;
    kiln::Ref<kiln::Animator> m_animator;
    double m_animatorSleepAt = 0.0;
    std::vector<kiln::Ref<RectTransformDummy>> m_rectDummies;
    Callback m_callback;
    kiln::Ref<kiln::Canvas> m_canvas;
    kiln::Ref<kiln::Canvas> m_rootCanvas;
    bool m_isVisible = true;
    bool m_isAnimationControllerStateKeptOnDisable = false;
};

}  // namespace pitlune
