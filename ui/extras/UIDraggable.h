#pragma once
// Draggable UI: UIDraggable lets the player pick an element up and move it with the finger (it
// follows the pointer smoothly, tilts with its speed, may be lifted to a separate parent while
// dragged, and may require the first movement to go in a given direction); UIDragPropagator sits
// on a scroll view nested inside another that scrolls the other way and hands the drag to the
// outer view once the finger has moved further than a dead zone across the inner direction.
//
// One draggable moves at a time: an accepted drag switches the input gate's drag permission off
// until it ends. A draggable gives the permission back only when its own drag took it, so one
// that never started a drag (disabled before any drag, or ending a refused drag) cannot let a
// second element drag while another is held.
//
// Pointer pixels are used as world coordinates (an overlay canvas). Main thread only.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/EventSystem.h"
#include "ui/scroll/ScrollRectAlignment.h"

#include <cstdint>
#include <vector>

namespace kiln {
class ScrollRect;
class Transform;
}  // namespace kiln

namespace pitlune {

class UIDraggable : public kiln::Component,
                    public kiln::IBeginDragHandler,
                    public kiln::IDragHandler,
                    public kiln::IEndDragHandler {
public:
    enum class DragStartDirection : int32_t { Any = 0, Vertical = 1, Horizontal = 2, Up = 3, Down = 4, Left = 5, Right = 6 };

    UIDraggable() = default;
    UIDraggable(const UIDraggable& other);

    void Awake() override { m_hasDragCanvas = m_dragCanvas.Get() != nullptr; }
    void OnDisable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void OnBeginDrag(kiln::PointerEventData& eventData) override;
    void OnDrag(kiln::PointerEventData& eventData) override;
    void OnEndDrag(kiln::PointerEventData& eventData) override { EndDrag(); }

    bool IsDragging() const { return m_isDragging; }
    // The score of a movement for a start direction (the movement normalised first).
    static float DirectionScore(DragStartDirection direction, kiln::Vector2 movement);

    // Designer data.
    bool m_interactable = true;
    bool m_lerpPosition = true;
    float m_lerpRate = 20.0f;
    bool m_tilt = true;
    float m_tiltAmount = 0.02f;
    float m_tiltLimit = 45.0f;
    float m_tiltLerpRate = 20.0f;
    kiln::Ref<kiln::GameObject> m_dragCanvas;  // the parent while dragged
    DragStartDirection m_dragStartDirection = DragStartDirection::Any;
    float m_tolerance = 0.5f;

private:
    static kiln::Task Follow(UIDraggable& self);
    void EndDrag();
    void SetWorldPosition(kiln::Vector3 position);

    kiln::Coroutine m_followTask;
    kiln::Vector3 m_targetPosition;
    bool m_isDragging = true;  // a new component starts "dragging"; its first end runs the end steps
    kiln::Vector3 m_lastPosition;
    kiln::Ref<kiln::GameObject> m_defaultCanvas;
    bool m_hasDragCanvas = false;
    bool m_holdsDragPermission = false;
};

class UIDragPropagator : public kiln::Component,
                         public kiln::IBeginDragHandler,
                         public kiln::IDragHandler,
                         public kiln::IEndDragHandler {
public:
    UIDragPropagator() = default;
    UIDragPropagator(const UIDragPropagator& other)
        : kiln::Component(other), m_blockedScrollRect(other.m_blockedScrollRect),
          m_thisScrollAlignment(other.m_thisScrollAlignment), m_deadZoneSize(other.m_deadZoneSize) {}

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_blockedScrollRect); }

    // Each pins the shared event data while the inner view owns the drag (current position =
    // press position, no delta) and passes it on to the outer view's handlers of its kind. The
    // inner scroll view must come before this component on the object, so it reads the data
    // before the pinning.
    void OnBeginDrag(kiln::PointerEventData& eventData) override;
    void OnDrag(kiln::PointerEventData& eventData) override;
    void OnEndDrag(kiln::PointerEventData& eventData) override;

    bool IsDraggingThisScroll() const { return m_isDraggingThisScroll; }

    // Designer data.
    kiln::Ref<kiln::ScrollRect> m_blockedScrollRect;
    ScrollRectAlignment m_thisScrollAlignment = ScrollRectAlignment::Horizontal;  // the inner view's axis
    float m_deadZoneSize = 100.0f;

private:
    bool InnerOwnsDrag(kiln::PointerEventData& eventData);
    void PinIfOwned(kiln::PointerEventData& eventData);

    kiln::Ref<kiln::ScrollRect> m_thisScrollRect;
    std::vector<kiln::Ref<kiln::Component>> m_blockedScrollRectDragHandlers;
    std::vector<kiln::Ref<kiln::Component>> m_blockedScrollRectDragEndHandlers;
    std::vector<kiln::Ref<kiln::Component>> m_blockedScrollRectDragBeginHandlers;
    bool m_isDraggingThisScroll = true;
};

}  // namespace pitlune
