/*
 * Every ScrollTo ends in StartMove, at once or through a coroutine that waits first, and StartMove
 * only records the start, the target and the finish action. Update then writes the content's
 * position frame by frame until the timer reaches the duration. Without a scroll view or content
 * the timer still runs and the finish action is still called, so a caller waiting for it is not
 * left hanging.
 */
#include "ui/extras/ScrollRectAnimator.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/extras/RectPlacement.h"

#include <algorithm>
#include <utility>

namespace pitlune {

kiln::RectTransform* ScrollRectAnimator::Content() const {
    kiln::ScrollRect* scrollRect = m_scrollRect.Get();
    return scrollRect != nullptr ? scrollRect->GetContent() : nullptr;
}

// A missing scroll view or content counts as being at the top.
bool ScrollRectAnimator::IsAtTop() const {
    const kiln::RectTransform* content = Content();
    return content == nullptr || content->GetTransform().GetLocalPosition().y <= 0.0f;
}

bool ScrollRectAnimator::IsAtLeft() const {
    const kiln::RectTransform* content = Content();
    return content == nullptr || content->GetTransform().GetLocalPosition().x <= 0.0f;
}

void ScrollRectAnimator::ScrollTo(kiln::Vector3 targetPosition, float delay, Callback onFinish,
                                  std::optional<float> durationOverride) {
    ScrollTo(TargetFunction([targetPosition] { return targetPosition; }), delay, std::move(onFinish),
             durationOverride);
}

void ScrollRectAnimator::ScrollTo(TargetFunction calculateTargetPosition, float delay, Callback onFinish,
                                  std::optional<float> durationOverride) {
    m_overriddenDuration = durationOverride;
    if (delay > 0.0f) {
        StartCoroutine(DelayedStart(*this, delay, std::move(calculateTargetPosition), std::move(onFinish)));
        return;
    }
    StartMove(calculateTargetPosition ? calculateTargetPosition() : kiln::Vector3{}, std::move(onFinish));
}

kiln::Task ScrollRectAnimator::DelayedStart(ScrollRectAnimator& self, float delay, TargetFunction target,
                                            Callback onFinish) {
    co_await kiln::WaitForSeconds(delay);
    self.StartMove(target ? target() : kiln::Vector3{}, std::move(onFinish));
}

void ScrollRectAnimator::StartMove(kiln::Vector3 target, Callback onFinish) {
    m_timer = 0.0f;
    m_targetPosition = target;
    const kiln::RectTransform* content = Content();
    m_startPosition = content != nullptr ? content->GetTransform().GetLocalPosition() : kiln::Vector3{};
    // Replaces the finish action of a move still running, which is then dropped uncalled.
    m_onFinish = std::move(onFinish);
    m_isAnimating = true;
}

void ScrollRectAnimator::Update() {
    if (!m_isAnimating) return;
    kiln::RectTransform* content = Content();
    const float duration = GetDuration();
    // A move of no duration lands on the target in this frame (below); its progress is whole.
    const float progress = duration > 0.0f ? std::clamp(m_ease.Evaluate(m_timer / duration), 0.0f, 1.0f) : 1.0f;
    if (content != nullptr) {
        // With a duration of 0.5 and frames of 0.25, the first frame writes the curve's value at 0
        // and the second its value at 0.5; the timer then reaches 0.5 and that same frame goes on
        // to land on the target.
        SetRectLocalPosition(*content, m_startPosition + (m_targetPosition - m_startPosition) * progress);
    }
    m_timer += GetEngine().GetTime().GetDeltaTime();
    if (m_timer < duration) return;
    // Lands exactly on the target, whatever value the curve ends on.
    if (content != nullptr) SetRectLocalPosition(*content, m_targetPosition);
    m_isAnimating = false;
    // The finish action may start the next move (and set its override): clear the override first.
    m_overriddenDuration.reset();
    if (m_onFinish) {
        // Called through a copy, because a finish action that calls ScrollTo without a delay
        // assigns m_onFinish while it is still running.
        Callback finish = m_onFinish;
        finish();
    }
}

}  // namespace pitlune
