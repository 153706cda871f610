/*
 * Scrolls a content rectangle inside a view and keeps up to two scrollbars in step with it. Drags
 * and wheel turns write the content's anchored position at once; the late update then takes in
 * scrollbar moves, springs back or coasts, measures the drag speed and, when position or bounds
 * changed, refreshes the bars and notifies listeners. Bounds are measured in the view's local
 * space, and one offset calculation tells how far the content has left its limits. The scrollbar
 * half turns a value from 0 to 1 and a handle size into anchors on the track, and pointer input
 * back into a value.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiln {

namespace {

// Lets the same code serve both axes: 0 is x, anything else y.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far a drag past the end shows: it grows ever slower and never reaches the view's size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // In a view of 100, a pull of 10 shows as about 5.2 and a pull of 100 as about 35.5. The sign
    // is put back on return.
    const float shown = (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretching < 0.0f ? -shown : shown;
}

}  // namespace

// Moves a value towards its target like a critically damped spring. The caller keeps the velocity
// between calls, as each step starts from the one before; decay approximates exp(-x), which keeps
// long frames stable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0.0f) return current;
    // The floor keeps the division below finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // A step that passes the target ends on it with no speed left, so the spring does not swing
    // back and forth.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

// ---------------------------------------------------------------------------------------------
// ScrollRect

ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other), onValueChanged(other.onValueChanged), m_content(other.m_content), m_viewport(other.m_viewport),
      m_horizontal(other.m_horizontal), m_vertical(other.m_vertical), m_movementType(other.m_movementType),
      m_elasticity(other.m_elasticity), m_inertia(other.m_inertia), m_decelerationRate(other.m_decelerationRate),
      m_scrollSensitivity(other.m_scrollSensitivity), m_horizontalScrollbar(other.m_horizontalScrollbar),
      m_verticalScrollbar(other.m_verticalScrollbar) {}

// Without a viewport the component's own rectangle is the view.
RectTransform& ScrollRect::GetViewRect() const {
    if (RectTransform* viewport = m_viewport.Get()) return *viewport;
    return EnsureRectTransform(GetGameObject());
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* scrollbar) {
    m_horizontalScrollbar = scrollbar;
    // A negative mark means nothing has been shown on this bar yet, so ReadScrollbars skips it and
    // the new bar's own value does not move the content. UpdateScrollbars replaces the mark once
    // there is content.
    m_scrollbarShown[0] = -1.0f;
    UpdateScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* scrollbar) {
    m_verticalScrollbar = scrollbar;
    m_scrollbarShown[1] = -1.0f;
    UpdateScrollbars();
}

void ScrollRect::RemapReferences(const ReferenceRemap& remap) {
    remap(m_content);
    remap(m_viewport);
    remap(m_horizontalScrollbar);
    remap(m_verticalScrollbar);
}

bool ScrollRect::Active() const { return IsActiveAndEnabled() && m_content.Get() != nullptr; }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const Rect r = GetViewRect().GetRect();
    return {r.min(), r.max()};
}

// Takes the content's world corners into the view's space and boxes them, so a scaled or rotated
// content is measured as it appears there.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* content = m_content.Get();
    if (content == nullptr) return {};
    const RectTransform& view = GetViewRect();
    const auto corners = content->GetWorldCorners();
    // Starts inside out, so the first corner sets both ends.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-lo.x, -lo.y};
    for (const Vector3& corner : corners) {
        const Vector3 local = view.GetTransform().InverseTransformPoint(corner);
        lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
        hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
    }
    // A content smaller than the view is taken as the view's size, grown around its pivot, so
    // that it rests where its pivot puts it.
    Bounds bounds{lo, hi};
    const Bounds viewBounds = ViewBounds();
    const Vector2 pivot = content->GetPivot();
    for (int axis = 0; axis < 2; ++axis) {
        // With a view of 100, a content of 60 and a pivot of 1, all 40 spare units go below the
        // minimum and the top edge stays. From here on the bounds are at least as large as the
        // view.
        const float excess = At(viewBounds.Size(), axis) - At(bounds.Size(), axis);
        if (excess > 0.0f) {
            At(bounds.min, axis) -= excess * At(pivot, axis);
            At(bounds.max, axis) += excess * (1.0f - At(pivot, axis));
        }
    }
    return bounds;
}

Rect ScrollRect::GetContentBounds() const {
    const Bounds b = ContentBounds();
    return Rect::MinMax(b.min.x, b.min.y, b.max.x, b.max.y);
}

Rect ScrollRect::GetViewBounds() const {
    const Bounds b = ViewBounds();
    return Rect::MinMax(b.min.x, b.min.y, b.max.x, b.max.y);
}

// The correction that brings the content back to its limits after a move by delta; zero where it
// still covers the view. With a view of 0 to 100 and content of -50 to 150, a delta of 60 puts the
// low edge at 10 and gives -10. An axis that does not scroll gets no correction.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_movementType == MovementType::Unrestricted) return offset;
    const Bounds content = ContentBounds();
    const Bounds view = ViewBounds();
    const bool scrolls[2] = {m_horizontal, m_vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls[axis]) continue;
        const float lo = At(content.min, axis) + At(delta, axis);
        const float hi = At(content.max, axis) + At(delta, axis);
        if (lo > At(view.min, axis)) At(offset, axis) = At(view.min, axis) - lo;
        else if (hi < At(view.max, axis)) At(offset, axis) = At(view.max, axis) - hi;
    }
    return offset;
}

// 0 with the low edges of content and view together, 1 with the high edges together. A view of 0
// to 100 over content of -50 to 150 hides 100 units and gives 0.5.
float ScrollRect::GetNormalizedPosition(int axis) const {
    const Bounds content = ContentBounds();
    const Bounds view = ViewBounds();
    const float hidden = At(content.Size(), axis) - At(view.Size(), axis);
    // Nothing is hidden, so the division is avoided and the answer is one end or the other.
    if (hidden <= 0.0f) return At(view.min, axis) > At(content.min, axis) ? 1.0f : 0.0f;
    return (At(view.min, axis) - At(content.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// The inverse of GetNormalizedPosition: finds where the content's low edge should stand and shifts
// the anchored position by the difference. The value is not clamped, so one outside 0 to 1 places
// the content past its limits.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = m_content.Get();
    if (content == nullptr || std::isnan(value)) return;
    const Bounds bounds = ContentBounds();
    const Bounds view = ViewBounds();
    const float hidden = At(bounds.Size(), axis) - At(view.Size(), axis);
    const float wantedMin = At(view.min, axis) - value * hidden;
    Vector2 position = content->GetAnchoredPosition();
    const float moved = At(position, axis) + wantedMin - At(bounds.min, axis);
    // Tiny differences are ignored so rounding does not cause a move. A real move also stops the
    // coasting on that axis, which would otherwise carry the content away from the place just set.
    if (std::fabs(moved - At(position, axis)) > 0.01f) {
        At(position, axis) = moved;
        content->SetAnchoredPosition(position);
        At(m_velocity, axis) = 0.0f;
    }
}

// Drag, wheel and late update all write through here, so an axis with scrolling off keeps its
// position whatever they computed.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_content.Get();
    if (content == nullptr) return;
    const Vector2 current = content->GetAnchoredPosition();
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    if (!(position == current)) content->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    // Pressing on a coasting content stops it, even if no drag follows.
    m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !Active()) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(GetViewRect(), data.position, data.GetPressEventCamera(), local))
        return;
    // OnDrag works from these two starting points instead of adding up small steps, so the content
    // stays with the pointer. The pointer id makes later drag events from other pointers be
    // ignored.
    m_pointerStart = local;
    m_contentStart = m_content->GetAnchoredPosition();
    m_dragging = true;
    m_dragPointer = data.pointerId;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!m_dragging || data.pointerId != m_dragPointer || data.button != PointerEventData::InputButton::Left || !Active())
        return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(GetViewRect(), data.position, data.GetPressEventCamera(), local))
        return;
    Vector2 position = m_contentStart + (local - m_pointerStart);
    // Position plus offset lies exactly on the limit, which is where a clamped content stops.
    // Elastic movement then adds part of the excess back: 10 units too far in a view of 100 end
    // about 5.2 past the edge.
    const Vector2 offset = CalculateOffset(position - m_content->GetAnchoredPosition());
    position = position + offset;
    if (m_movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            if (At(offset, axis) != 0.0f)
                At(position, axis) = At(position, axis) - RubberDelta(At(offset, axis), At(view.Size(), axis));
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || data.pointerId != m_dragPointer) return;
    // The velocity is left as it is; LateUpdate coasts on it from the next frame.
    m_dragging = false;
}

// Drag and speed are dropped so that enabling the component again does not resume an old motion.
void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {};
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!Active()) return;
    Vector2 delta = data.scrollDelta;
    // Wheel lines up move the content down (towards the list's start).
    delta.y = -delta.y;
    // With one scrolling axis, the stronger of the two wheel directions drives it, so a vertical
    // wheel also scrolls a horizontal list.
    if (m_vertical && !m_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = m_content->GetAnchoredPosition() + delta * m_scrollSensitivity;
    // Only clamped content is corrected here; elastic content may pass its end and LateUpdate
    // pulls it back.
    if (m_movementType == MovementType::Clamped) position = position + CalculateOffset(position - m_content->GetAnchoredPosition());
    SetContentAnchoredPosition(position);
    data.Use();
}

// A bar whose value differs from the one last written to it was moved from outside, and the
// content follows it.
void ScrollRect::ReadScrollbars() {
    Scrollbar* bars[2] = {m_horizontalScrollbar.Get(), m_verticalScrollbar.Get()};
    for (int axis = 0; axis < 2; ++axis) {
        if (bars[axis] == nullptr || m_scrollbarShown[axis] < 0.0f) continue;
        if (bars[axis]->GetValue() != m_scrollbarShown[axis]) {
            SetNormalizedPosition(bars[axis]->GetValue(), axis);
            m_scrollbarShown[axis] = bars[axis]->GetValue();
        }
    }
}

void ScrollRect::UpdateScrollbars() {
    if (m_content.Get() == nullptr) return;
    Scrollbar* bars[2] = {m_horizontalScrollbar.Get(), m_verticalScrollbar.Get()};
    const Bounds content = ContentBounds();
    const Bounds view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (bars[axis] == nullptr) continue;
        const float contentSize = At(content.Size(), axis);
        // The handle is the visible share of the content, less while pulled past an end: a view of
        // 100 over 200 gives 0.5, and 20 units too far gives 0.4.
        float size = contentSize > 0.0f ? (At(view.Size(), axis) - std::fabs(At(CalculateOffset({}), axis))) / contentSize : 1.0f;
        bars[axis]->SetSize(std::clamp(size, 0.0f, 1.0f));
        // Set without notifying, as the bar is following the content here, not leading it.
        bars[axis]->SetValueWithoutNotify(GetNormalizedPosition(axis));
        // Read back rather than reused, because a stepped bar rounds; comparing with the unrounded
        // position would look like a user's move.
        m_scrollbarShown[axis] = bars[axis]->GetValue();
    }
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_content.Get();
    if (content == nullptr || !Active()) return;
    // Must come before UpdateScrollbars below, which would overwrite a value the user has just set
    // on a bar.
    ReadScrollbars();
    const float dt = GetEngine().GetTime().GetUnscaledDeltaTime();
    const Vector2 offset = CalculateOffset({});
    // Runs only with something to do: an overshoot to undo or speed left to spend. During a drag
    // the pointer alone decides the position.
    if (!m_dragging && (!(offset == Vector2{}) || !(m_velocity == Vector2{})) && dt > 0.0f) {
        Vector2 position = content->GetAnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = At(m_velocity, axis);
            if (m_movementType == MovementType::Elastic && At(offset, axis) != 0.0f) {
                // The target is the limit itself, current position plus correction, and the
                // coasting speed feeds into the spring.
                At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), v, m_elasticity, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
            } else if (m_inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.25, a speed of 800 falls to 200. Below one unit a second it is cut to zero
                // so that the motion ends.
                v *= std::pow(m_decelerationRate, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                At(position, axis) += v * dt;
            } else {
                v = 0.0f;
            }
        }
        if (m_movementType == MovementType::Clamped) {
            // Stops coasting at the edge within the same frame.
            const Vector2 clamp = CalculateOffset(position - content->GetAnchoredPosition());
            position = position + clamp;
        }
        SetContentAnchoredPosition(position);
    }
    // Measures the drag speed for the coasting after release. Blending smooths uneven pointer
    // movement: a frame of 0.02 seconds takes over 20% of the new speed. It needs last frame's
    // position, so it must run before m_prevPosition is updated.
    if (m_dragging && m_inertia && dt > 0.0f && m_hasPrev) {
        const Vector2 moved = (content->GetAnchoredPosition() - m_prevPosition) / dt;
        const float t = std::min(1.0f, dt * 10.0f);
        m_velocity = m_velocity + (moved - m_velocity) * t;
    }
    if (!m_horizontal) m_velocity.x = 0.0f;
    if (!m_vertical) m_velocity.y = 0.0f;
    const Bounds contentBounds = ContentBounds();
    const Bounds viewBounds = ViewBounds();
    const Vector2 position = content->GetAnchoredPosition();
    // Bounds are compared as well as position, so a resized view or a content that grew also
    // refreshes the bars.
    const bool changed = !m_hasPrev || !(position == m_prevPosition) || !(contentBounds.min == m_prevContentBounds.min) ||
                         !(contentBounds.max == m_prevContentBounds.max) || !(viewBounds.min == m_prevViewBounds.min) ||
                         !(viewBounds.max == m_prevViewBounds.max);
    m_prevPosition = position;
    m_prevContentBounds = contentBounds;
    m_prevViewBounds = viewBounds;
    const bool first = !m_hasPrev;
    m_hasPrev = true;
    if (changed) {
        UpdateScrollbars();
        // The first pass only sets up the bars; listeners hear of changes after it.
        if (!first) onValueChanged.Invoke(GetNormalizedPosition());
    }
}

// ---------------------------------------------------------------------------------------------
// Scrollbar

void Scrollbar::RemapReferences(const ReferenceRemap& remap) {
    Selectable::RemapReferences(remap);
    remap(m_handleRect);
}

// With more than one step the value snaps to evenly spaced stops: 0.3 with five steps gives
// round(1.2) / 4 = 0.25. The raw value stays in m_value.
float Scrollbar::GetValue() const {
    if (m_numberOfSteps > 1) return std::round(m_value * static_cast<float>(m_numberOfSteps - 1)) / static_cast<float>(m_numberOfSteps - 1);
    return m_value;
}

void Scrollbar::Set(float value, bool notify) {
    if (std::isnan(value)) return;
    const float before = GetValue();
    m_value = std::clamp(value, 0.0f, 1.0f);
    // Compares the snapped values, so a move within one step is stored but neither redraws the
    // handle nor notifies.
    if (GetValue() == before) return;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(GetValue());
}

void Scrollbar::SetSize(float size) {
    if (std::isnan(size)) return;
    m_size = std::clamp(size, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
    // Zero or one step means a continuous bar.
    m_numberOfSteps = std::clamp(steps, 0, 11);
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction direction) {
    m_direction = direction;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* handle) {
    m_handleRect = handle;
    UpdateVisuals();
}

// The track is the handle's parent rectangle, the one its anchors refer to.
RectTransform* Scrollbar::Track() const {
    RectTransform* handle = m_handleRect.Get();
    return handle != nullptr ? handle->GetParentRect() : nullptr;
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = m_handleRect.Get();
    if (handle == nullptr) return;
    const int axis = Axis();
    // The handle's low edge can move only over the part of the track it does not cover. Size 0.25
    // and value 0.2 give a travel of 0.15 and anchors 0.15 to 0.4, or 0.6 to 0.85 when reversed.
    // Across the axis it fills the track.
    const float travel = GetValue() * (1.0f - m_size);
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    if (Reversed()) {
        At(anchorMin, axis) = 1.0f - travel - m_size;
        At(anchorMax, axis) = 1.0f - travel;
    } else {
        At(anchorMin, axis) = travel;
        At(anchorMax, axis) = travel + m_size;
    }
    handle->SetAnchors(anchorMin, anchorMax);
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // Cleared before the early returns, so a press that is turned away leaves no grab from an
    // earlier one.
    m_dragOnHandle = false;
    if (data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* handle = m_handleRect.Get();
    if (handle == nullptr || Track() == nullptr) return;
    if (RectTransform::RectangleContainsScreenPoint(*handle, data.position, data.GetPressEventCamera())) {
        m_dragOnHandle = true;
        return;
    }
    // A press on the track pages one handle size towards it.
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*handle, data.position, data.GetPressEventCamera(), local)) return;
    const int axis = Axis();
    const float side = At(local, axis) < At(handle->GetRect().center(), axis) ? -1.0f : 1.0f;
    // A handle of size zero would page by nothing, so a tenth of the range is used instead.
    const float step = m_size > 0.0f ? m_size : 0.1f;
    SetValue(GetValue() + (Reversed() ? -side : side) * step);
}

// Remembers where on the handle it was grabbed, taken from the press position because the pointer
// has already moved when the drag begins. Without this the handle's centre would jump to the
// pointer. After a press on the track the offset stays zero.
void Scrollbar::OnBeginDrag(PointerEventData& data) {
    m_grabOffset = {};
    if (data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* handle = m_handleRect.Get();
    if (handle == nullptr) return;
    Vector2 local;
    if (m_dragOnHandle &&
        RectTransform::ScreenPointToLocalPointInRectangle(*handle, data.pressPosition, data.GetPressEventCamera(), local))
        m_grabOffset = local - handle->GetRect().center();
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* handle = m_handleRect.Get();
    RectTransform* track = Track();
    if (handle == nullptr || track == nullptr) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(*track, data.position, data.GetPressEventCamera(), local)) return;
    const int axis = Axis();
    const Rect r = track->GetRect();
    const float trackSize = At(r.size(), axis);
    const float remaining = trackSize * (1.0f - m_size);
    // The handle fills the track, so there is no room to drag and no divisor.
    if (remaining <= 0.0f) return;
    // Where the handle's lower edge would stand with the grabbed point under the pointer.
    const float handleLow = At(local, axis) - At(m_grabOffset, axis) - At(r.min(), axis) - trackSize * m_size * 0.5f;
    // On a track of 200 with size 0.25, a pointer 100 from the low edge and no grab offset gives
    // 100 - 25 = 75 of 150, so 0.5.
    float value = std::clamp(handleLow / remaining, 0.0f, 1.0f);
    if (Reversed()) value = 1.0f - value;
    SetValue(value);
}

}  // namespace kiln
