#pragma once
// Moves the content of a scroll view on the same screen to a target position over a fixed time
// along a designer-drawn easing curve, optionally after a delay, then calls a finish action.
// Screens use it to bring a card, a milestone or a section into view; the quick menu uses it
// for its animated scrolls.
//
// Time is the engine's scaled game time, so a paused game pauses the move and its delay. The
// position written in a frame uses the time before that frame's step: the first frame shows
// the curve's value at 0. A move that is already running is replaced and continues from
// wherever the content is. A delayed start is a separate pending task: later calls do not
// cancel it, and each pending start begins its move when its delay ends.
//
// Designer data: m_scrollRect, m_duration and m_ease.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/AnimationCurve.h"

#include <functional>
#include <optional>

namespace kiln {
class RectTransform;
class ScrollRect;
}  // namespace kiln

namespace pitlune {

class ScrollRectAnimator : public kiln::Component {
public:
    using Callback = std::function<void()>;
    using TargetFunction = std::function<kiln::Vector3()>;

    ScrollRectAnimator() = default;
    ScrollRectAnimator(const ScrollRectAnimator& other)
        : kiln::Component(other), m_scrollRect(other.m_scrollRect), m_duration(other.m_duration), m_ease(other.m_ease) {}

    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_scrollRect); }

    // The content's local y (x) is 0 or less.
    bool IsAtTop() const;
    bool IsAtLeft() const;
    const kiln::AnimationCurve& Ease() const { return m_ease; }
    // The override of the current move when one is set, else m_duration.
    float GetDuration() const { return m_overriddenDuration.value_or(m_duration); }
    bool IsAnimating() const { return m_isAnimating; }

    // Moves the content to a fixed local position.
    void ScrollTo(kiln::Vector3 targetPosition, float delay = 0.0f, Callback onFinish = {},
                  std::optional<float> durationOverride = std::nullopt);
    // Moves the content to the position the function gives when the move begins (after the delay).
    void ScrollTo(TargetFunction calculateTargetPosition, float delay = 0.0f, Callback onFinish = {},
                  std::optional<float> durationOverride = std::nullopt);

    // Designer data.
    kiln::Ref<kiln::ScrollRect> m_scrollRect;
    float m_duration = 0.5f;
    kiln::AnimationCurve m_ease = kiln::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

private:
    static kiln::Task DelayedStart(ScrollRectAnimator& self, float delay, TargetFunction target, Callback onFinish);
    void StartMove(kiln::Vector3 target, Callback onFinish);
    kiln::RectTransform* Content() const;

    Callback m_onFinish;
    kiln::Vector3 m_startPosition;
    kiln::Vector3 m_targetPosition;
    bool m_isAnimating = false;
    float m_timer = 0.0f;
    std::optional<float> m_overriddenDuration;
};

}  // namespace pitlune
