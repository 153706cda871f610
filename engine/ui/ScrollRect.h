#pragma once
// The scroll view: a content rectangle moved inside a viewport by pointer drags and the scroll
// wheel, horizontally, vertically or both. Past the content's ends it runs free (unrestricted),
// pulls back with a spring (elastic, `elasticity` is the spring's time in seconds) or stops
// hard (clamped). After a release the content coasts: each frame the velocity becomes
// velocity × decelerationRate^dt (unscaled real time) and it stops once below 1 unit per second;
// list scrollers compute fling distances from exactly this rule. The normalised position is 0
// at the content's left/bottom end and 1 at its right/top end; every change of position or
// content size raises onValueChanged. Scroll bars, when set, show and move the position.

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace kiln {

// Moves the value towards the target like a critically damped spring that reaches it in about
// `smoothTime` seconds; `velocity` carries the state between calls. Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

class Scrollbar;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ScrollRect() = default;
    // A copy takes the settings and references, not a drag or motion in progress.
    ScrollRect(const ScrollRect& other);

    UIEvent<Vector2> onValueChanged;

    RectTransform* GetContent() const { return m_content.Get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    // The visible area; without one the scroll view's own rectangle.
    RectTransform* GetViewport() const { return m_viewport.Get(); }
    void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
    RectTransform& GetViewRect() const;
    bool GetHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool value) { m_horizontal = value; }
    bool GetVertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    MovementType GetMovementType() const { return m_movementType; }
    void SetMovementType(MovementType type) { m_movementType = type; }
    float GetElasticity() const { return m_elasticity; }
    void SetElasticity(float seconds) { m_elasticity = seconds; }
    bool GetInertia() const { return m_inertia; }
    void SetInertia(bool value) { m_inertia = value; }
    float GetDecelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float rate) { m_decelerationRate = rate; }
    float GetScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float value) { m_scrollSensitivity = value; }
    Scrollbar* GetHorizontalScrollbar() const { return m_horizontalScrollbar.Get(); }
    void SetHorizontalScrollbar(Scrollbar* scrollbar);
    Scrollbar* GetVerticalScrollbar() const { return m_verticalScrollbar.Get(); }
    void SetVerticalScrollbar(Scrollbar* scrollbar);

    // Units per second along each axis; written velocity is used from the next frame.
    Vector2 GetVelocity() const { return m_velocity; }
    void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = {}; }
    bool IsDragging() const { return m_dragging; }

    Vector2 GetNormalizedPosition() const { return {GetHorizontalNormalizedPosition(), GetVerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 value);
    float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float GetVerticalNormalizedPosition() const { return GetNormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    float GetNormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);

    // The content's and the viewport's rectangles in the viewport's local space (the content's
    // grown to the viewport's size around its pivot when smaller).
    Rect GetContentBounds() const;
    Rect GetViewBounds() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    void LateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    // Moves the content (only along scrolling axes).
    virtual void SetContentAnchoredPosition(Vector2 position);

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    Bounds ContentBounds() const;
    Bounds ViewBounds() const;
    // How far the content must move (by `delta` more) to sit within the view's ends.
    Vector2 CalculateOffset(Vector2 delta) const;
    void UpdateScrollbars();
    void ReadScrollbars();
    bool Active() const;

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 1.0f;
    Ref<Scrollbar> m_horizontalScrollbar;
    Ref<Scrollbar> m_verticalScrollbar;

    Vector2 m_velocity;
    bool m_dragging = false;
    int m_dragPointer = 0;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_prevPosition;
    Bounds m_prevContentBounds;
    Bounds m_prevViewBounds;
    bool m_hasPrev = false;
    float m_scrollbarShown[2] = {-1.0f, -1.0f};
};

// The scroll bar: a handle of `size` (0 to 1 of the track) standing at `value` (0 to 1) along
// its direction. A drag on the handle moves the value; a press on the track beside the handle
// pages one handle size towards the press. numberOfSteps > 1 rounds the value to that many
// steps.
class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Scrollbar() = default;
    Scrollbar(const Scrollbar& other) = default;

    UIEvent<float> onValueChanged;

    float GetValue() const;
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float GetSize() const { return m_size; }
    void SetSize(float size);
    int GetNumberOfSteps() const { return m_numberOfSteps; }
    void SetNumberOfSteps(int steps);
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction);
    RectTransform* GetHandleRect() const { return m_handleRect.Get(); }
    // The handle lives in a sliding area (its parent) that is the track.
    void SetHandleRect(RectTransform* handle);
    int Axis() const { return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1; }

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void RemapReferences(const ReferenceRemap& remap) override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    bool Reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }
    RectTransform* Track() const;

    float m_value = 0.0f;
    float m_size = 0.2f;
    int m_numberOfSteps = 0;
    Direction m_direction = Direction::LeftToRight;
    Ref<RectTransform> m_handleRect;
    Vector2 m_grabOffset;
    bool m_dragOnHandle = false;
};

}  // namespace kiln
