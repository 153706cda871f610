#pragma once
// The rectangle of a UI object, laid out against its parent's rectangle.
//
// The anchors (anchorMin, anchorMax, fractions of the parent's rectangle) give a reference
// region; the size is that region's size plus sizeDelta; the pivot (a fraction of the own
// rectangle) sits at the anchor reference point (the anchors' point at the pivot fraction)
// plus anchoredPosition. The object's transform takes the resulting local position (x and y;
// z stays), so world positions follow through the transform. A parent without a rectangle
// counts as a rectangle of size zero at its origin.
//
// The rectangle is recomputed at once on every change, and its children with it; when the
// size changes the components of the object hear OnRectTransformDimensionsChange.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"

#include <array>

namespace kiln {

class Camera;

class RectTransform final : public Component, public TransformObserver {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;
    RectTransform(const RectTransform& other);
    ~RectTransform() override;

    Vector2 GetAnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 GetAnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 GetAnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 value);
    Vector2 GetSizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 value);
    Vector2 GetPivot() const { return m_pivot; }
    void SetPivot(Vector2 value);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(Vector2 value);
    // All layout values at once (one recomputation).
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot);
    // Stretches over the whole parent.
    void Stretch() { SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, m_pivot); }

    // The rectangle in the object's own space (its pivot at the origin).
    Rect GetRect() const { return m_rect; }
    Vector2 GetSize() const { return m_rect.size(); }
    // Corners in the object's own space and in world space: bottom-left, top-left, top-right,
    // bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Moves on whenever the rectangle's size or place in the parent changes.
    uint64_t GetLayoutVersion() const { return m_layoutVersion; }

    RectTransform* GetParentRect() const;
    // Recomputes from the parent (the UI layer calls this when a parent's rectangle is set
    // from outside, as a root canvas's is).
    void Recalculate();

    // Screen and rectangle conversions. The camera is the canvas's camera; null for an
    // overlay canvas (screen pixels are world units).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);

    void OnAttached() override;
    void OnEnable() override { MarkParentLayout(); }
    void OnDisable() override { MarkParentLayout(); }
    void OnTransformParentChangedInternal() override;

private:
    void Apply(bool force);
    void MarkParentLayout();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100.0f, 100.0f};
    Vector2 m_pivot{0.5f, 0.5f};
    Rect m_rect{-50.0f, -50.0f, 100.0f, 100.0f};
    uint64_t m_layoutVersion = 1;
};

// The object's rectangle, added when it has none.
RectTransform& EnsureRectTransform(GameObject& object);

}  // namespace kiln
