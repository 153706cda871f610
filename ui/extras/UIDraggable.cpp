/*
 * Carries a dragged element after the pointer, and shares one drag between two nested scroll
 * views. For the element, the pointer events only store a target; a coroutine started by an
 * accepted drag does the moving and tilting once per frame until m_isDragging is cleared. For the
 * scroll views, every event first settles whether the inner view still owns the drag, which may
 * rewrite the event data, and is then passed to the outer view's handlers.
 */
#include "ui/extras/UIDraggable.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/core/GestureController.h"
#include "ui/extras/RectPlacement.h"

#include <algorithm>
#include <cmath>

namespace pitlune {
namespace {

// Normalised linear interpolation along the shorter arc.
kiln::Quaternion Nlerp(const kiln::Quaternion& a, kiln::Quaternion b, float t) {
    // A quaternion and its negation are the same rotation, so when the dot product is negative, b
    // is flipped to keep the blend from going the long way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    kiln::Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0.0f) return kiln::Quaternion::Identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

// UIDraggable ------------------------------------------------------------------------------------

UIDraggable::UIDraggable(const UIDraggable& other)
    : kiln::Component(other), m_interactable(other.m_interactable), m_lerpPosition(other.m_lerpPosition),
      m_lerpRate(other.m_lerpRate), m_tilt(other.m_tilt), m_tiltAmount(other.m_tiltAmount),
      m_tiltLimit(other.m_tiltLimit), m_tiltLerpRate(other.m_tiltLerpRate), m_dragCanvas(other.m_dragCanvas),
      m_dragStartDirection(other.m_dragStartDirection), m_tolerance(other.m_tolerance) {}

void UIDraggable::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_dragCanvas); }

void UIDraggable::OnDisable() {
    if (m_isDragging) EndDrag();
}

// Gives the cosine of the angle between the movement and the direction. A movement of (3, 4)
// normalises to (0.6, 0.8), which scores 0.8 for Up and Vertical but -0.6 for Left; at a tolerance
// of 0.5 the drag needs at least 0.5, so Up starts and Left does not. No movement scores 0 for
// everything but Any.
float UIDraggable::DirectionScore(DragStartDirection direction, kiln::Vector2 movement) {
    const float length = std::sqrt(movement.x * movement.x + movement.y * movement.y);
    const kiln::Vector2 v = length > 0.00001f ? kiln::Vector2{movement.x / length, movement.y / length} : kiln::Vector2{};
    switch (direction) {
        case DragStartDirection::Any: return 1.0f;
        case DragStartDirection::Vertical: return std::fabs(v.y);
        case DragStartDirection::Horizontal: return std::fabs(v.x);
        case DragStartDirection::Up: return v.y;
        case DragStartDirection::Down: return -v.y;
        case DragStartDirection::Left: return -v.x;
        case DragStartDirection::Right: return v.x;
    }
    return 0.0f;
}

void UIDraggable::OnBeginDrag(kiln::PointerEventData& eventData) {
    if (!m_interactable || !GestureController::CanDrag()) return;
    if (m_dragStartDirection != DragStartDirection::Any) {
        const kiln::Input& input = GetEngine().GetInput();
        const kiln::Vector2 movement{input.GetAxis("Mouse X"), input.GetAxis("Mouse Y")};
        if (DirectionScore(m_dragStartDirection, movement) < 1.0f - m_tolerance) return;
    }
    GestureController::EnableDrag(false);
    m_holdsDragPermission = true;
    if (m_hasDragCanvas && m_dragCanvas.Get() != nullptr) {
        // The home parent is recorded only while none is held, so later drags return the element
        // to the same one.
        if (m_defaultCanvas.Get() == nullptr) m_defaultCanvas = GetGameObject().GetParent();
        GetTransform().SetParent(&m_dragCanvas.Get()->GetTransform(), true);
    }
    m_isDragging = true;
    m_targetPosition = {eventData.position.x, eventData.position.y, 0.0f};
    m_lastPosition = GetTransform().GetPosition();
    // An earlier follow task may still be waiting for its next frame; with m_isDragging true again
    // it would carry on beside the new one and move the element twice per frame.
    StopCoroutine(m_followTask);
    m_followTask = StartCoroutine(Follow(*this));
}

void UIDraggable::OnDrag(kiln::PointerEventData& eventData) {
    if (m_isDragging) m_targetPosition = {eventData.position.x, eventData.position.y, 0.0f};
}

// Reached from the end event, from disabling and from the follow loop, so each step checks its own
// condition. The follow task is not stopped here: it leaves its loop the next time it tests
// m_isDragging.
void UIDraggable::EndDrag() {
    m_isDragging = false;
    // Only the drag that switched the permission off switches it on again.
    if (m_holdsDragPermission) {
        m_holdsDragPermission = false;
        GestureController::EnableDrag(true);
    }
    if (m_hasDragCanvas && m_defaultCanvas.Get() != nullptr) {
        GetTransform().SetParent(&m_defaultCanvas.Get()->GetTransform(), true);
    }
    if (m_tilt) GetTransform().SetLocalRotation(kiln::Quaternion::Identity());
}

void UIDraggable::SetWorldPosition(kiln::Vector3 position) {
    if (kiln::RectTransform* rect = GetGameObject().GetComponent<kiln::RectTransform>()) {
        SetRectWorldPosition(*rect, position);
    } else {
        GetTransform().SetPosition(position);
    }
}

kiln::Task UIDraggable::Follow(UIDraggable& self) {
    while (self.m_isDragging) {
        const float dt = self.GetEngine().GetTime().GetUnscaledDeltaTime();
        kiln::Transform& transform = self.GetTransform();
        const kiln::Vector3 position = transform.GetPosition();
        const kiln::Vector3 p = self.m_lerpPosition
                                    ? position + (self.m_targetPosition - position) * std::clamp(dt * self.m_lerpRate, 0.0f, 1.0f)
                                    : self.m_targetPosition;
        // Each frame covers a share of the remaining distance: at a rate of 20 and a frame of 0.01
        // the share is 0.2, so 100 units away moves 20, then 16. From a frame of 0.05 on, the
        // clamp makes the share 1 and the target is reached without overshooting.
        self.SetWorldPosition(p);
        // The speed below divides by dt, so a frame with no elapsed time leaves the tilt and the
        // last position as they are.
        if (self.m_tilt && dt > 0.0f) {
            const kiln::Vector3 v = transform.GetPosition();
            const float limit = self.m_tiltLimit;
            const float pitch = std::clamp(-(v.y - self.m_lastPosition.y) / dt * self.m_tiltAmount, -limit, limit);
            // Moving 10 units in 0.01 is a speed of 1000, which an amount of 0.02 turns into a yaw
            // of 20; a speed of 3000 would give 60 and is cut to the limit of 45.
            const float yaw = std::clamp((v.x - self.m_lastPosition.x) / dt * self.m_tiltAmount, -limit, limit);
            transform.SetLocalRotation(Nlerp(transform.GetLocalRotation(), kiln::Quaternion::Euler(pitch, yaw, 0.0f),
                                             std::clamp(dt * self.m_tiltLerpRate, 0.0f, 1.0f)));
            self.m_lastPosition = v;
        }
        // Tested on every pass, so switching m_interactable off in the middle of a drag ends it
        // without waiting for the pointer's release.
        if (!self.m_interactable) {
            self.EndDrag();
            break;
        }
        co_await kiln::WaitForNextFrame();
    }
}

// UIDragPropagator -------------------------------------------------------------------------------

void UIDragPropagator::Awake() {
    m_thisScrollRect = GetComponent<kiln::ScrollRect>();
    if (kiln::ScrollRect* outer = m_blockedScrollRect.Get()) {
        const kiln::GameObject& object = outer->GetGameObject();
        // The handlers are looked up once here; those added to the outer object afterwards get no
        // events. Without an outer view the lists stay empty and nothing is passed on.
        m_blockedScrollRectDragHandlers = kiln::FindEventHandlers<kiln::IDragHandler>(object);
        m_blockedScrollRectDragEndHandlers = kiln::FindEventHandlers<kiln::IEndDragHandler>(object);
        m_blockedScrollRectDragBeginHandlers = kiln::FindEventHandlers<kiln::IBeginDragHandler>(object);
    }
}

// Only the distance across the inner axis counts. For a horizontal inner view pressed at y 300
// with a dead zone of 100, the pointer at y 400 still leaves the drag with the inner view, and 401
// hands it over. The handover is one-way: moving back does not return the drag before it ends.
bool UIDragPropagator::InnerOwnsDrag(kiln::PointerEventData& eventData) {
    if (!m_isDraggingThisScroll) return false;
    const float cross = m_thisScrollAlignment == ScrollRectAlignment::Horizontal
                            ? eventData.pressPosition.y - eventData.position.y
                            : eventData.pressPosition.x - eventData.position.x;
    if (std::fabs(cross) <= m_deadZoneSize) return true;
    m_isDraggingThisScroll = false;
    if (kiln::ScrollRect* inner = m_thisScrollRect.Get()) inner->SetEnabled(false);
    // The outer view has so far seen only pinned positions, so it gets a begin event with the
    // pointer's real position at the handover.
    kiln::CallEventHandlers<kiln::IBeginDragHandler>(m_blockedScrollRectDragBeginHandlers, eventData,
                                                     [](auto& handler, auto& data) { handler.OnBeginDrag(data); });
    return false;
}

void UIDragPropagator::PinIfOwned(kiln::PointerEventData& eventData) {
    if (!InnerOwnsDrag(eventData)) return;
    eventData.position = eventData.pressPosition;
    eventData.delta = {};
}

void UIDragPropagator::OnBeginDrag(kiln::PointerEventData& eventData) {
    PinIfOwned(eventData);
    kiln::CallEventHandlers<kiln::IBeginDragHandler>(m_blockedScrollRectDragBeginHandlers, eventData,
                                                     [](auto& handler, auto& data) { handler.OnBeginDrag(data); });
}

void UIDragPropagator::OnDrag(kiln::PointerEventData& eventData) {
    PinIfOwned(eventData);
    kiln::CallEventHandlers<kiln::IDragHandler>(m_blockedScrollRectDragHandlers, eventData,
                                                [](auto& handler, auto& data) { handler.OnDrag(data); });
}

void UIDragPropagator::OnEndDrag(kiln::PointerEventData& eventData) {
    PinIfOwned(eventData);
    // Ownership is reset after the pinning, which still needs to know who owned this drag; the
    // next drag then starts with the inner view enabled and owning it again.
    m_isDraggingThisScroll = true;
    if (kiln::ScrollRect* inner = m_thisScrollRect.Get()) inner->SetEnabled(true);
    kiln::CallEventHandlers<kiln::IEndDragHandler>(m_blockedScrollRectDragEndHandlers, eventData,
                                                   [](auto& handler, auto& data) { handler.OnEndDrag(data); });
}

}  // namespace pitlune
