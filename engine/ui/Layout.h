#pragma once
// Automatic layout: elements report sizes, controllers (layout groups, content size fitters)
// set rectangles. Marked dirty by the changes that affect them, rebuilt once at the end of
// the frame: first every size is gathered bottom-up and set top-down along x, then along y.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <vector>

namespace kiln {

class RectTransform;

// Reports sizes for layouts; -1 means "no opinion".
class ILayoutElement {
public:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float GetMinWidth() const { return -1.0f; }
    virtual float GetPreferredWidth() const { return -1.0f; }
    virtual float GetFlexibleWidth() const { return -1.0f; }
    virtual float GetMinHeight() const { return -1.0f; }
    virtual float GetPreferredHeight() const { return -1.0f; }
    virtual float GetFlexibleHeight() const { return -1.0f; }
    // Among several elements on one object the highest priority with an opinion wins.
    virtual int GetLayoutPriority() const { return 1; }

protected:
    ~ILayoutElement() = default;
};

// Sets rectangles: its own (fitters) or its children's (groups).
class ILayoutController {
public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

protected:
    ~ILayoutController() = default;
};

// What an object's layout elements report, axis 0 horizontal, 1 vertical.
struct LayoutUtility {
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
};

struct LayoutRebuilder {
    // Marks the layout that the object belongs to for rebuilding at the end of the frame.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Rebuilds the layouts of these rectangles now (the UI layer calls this at frame end).
    static void Rebuild(const std::vector<Ref<RectTransform>>& rects);
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Marks the parent's layout of a child whose size or presence changed, when the parent
    // holds an active layout group: only a group's layout depends on its children, so a list
    // of many children under a plain parent is not laid out again for each child's change.
    static void MarkParentForRebuild(GameObject& child);
};

}  // namespace kiln

namespace kiln {

// Overrides the sizes an object reports to layouts (-1: no override), or takes it out of them.
class LayoutElement final : public Component, public ILayoutElement {
public:
    bool GetIgnoreLayout() const { return m_ignoreLayout; }
    void SetIgnoreLayout(bool value) { m_ignoreLayout = value; Dirty(); }
    void SetMinWidth(float v) { m_minWidth = v; Dirty(); }
    void SetMinHeight(float v) { m_minHeight = v; Dirty(); }
    void SetPreferredWidth(float v) { m_preferredWidth = v; Dirty(); }
    void SetPreferredHeight(float v) { m_preferredHeight = v; Dirty(); }
    void SetFlexibleWidth(float v) { m_flexibleWidth = v; Dirty(); }
    void SetFlexibleHeight(float v) { m_flexibleHeight = v; Dirty(); }
    void SetLayoutPriority(int v) { m_priority = v; Dirty(); }
    float GetMinWidth() const override { return m_minWidth; }
    float GetPreferredWidth() const override { return m_preferredWidth; }
    float GetFlexibleWidth() const override { return m_flexibleWidth; }
    float GetMinHeight() const override { return m_minHeight; }
    float GetPreferredHeight() const override { return m_preferredHeight; }
    float GetFlexibleHeight() const override { return m_flexibleHeight; }
    int GetLayoutPriority() const override { return m_priority; }
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }

private:
    void Dirty();
    bool m_ignoreLayout = false;
    float m_minWidth = -1, m_minHeight = -1, m_preferredWidth = -1, m_preferredHeight = -1;
    float m_flexibleWidth = -1, m_flexibleHeight = -1;
    int m_priority = 1;
};

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// Places its active children (those not ignoring layout).
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset GetPadding() const { return m_padding; }
    void SetPadding(RectOffset padding) { m_padding = padding; SetDirty(); }
    // Upper left 0 ... lower right 8, as TextAnchor.
    int GetChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(int alignment) { m_childAlignment = alignment; SetDirty(); }

    void CalculateLayoutInputHorizontal() override;
    float GetMinWidth() const override { return m_totalMin[0]; }
    float GetPreferredWidth() const override { return m_totalPreferred[0]; }
    float GetFlexibleWidth() const override { return m_totalFlexible[0]; }
    float GetMinHeight() const override { return m_totalMin[1]; }
    float GetPreferredHeight() const override { return m_totalPreferred[1]; }
    float GetFlexibleHeight() const override { return m_totalFlexible[1]; }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    const std::vector<RectTransform*>& GetRectChildren() const { return m_children; }

protected:
    void SetDirty();
    void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    void SetChildAlongAxis(RectTransform& child, int axis, float position);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    RectTransform& Rect() const;

    RectOffset m_padding;
    int m_childAlignment = 0;
    std::vector<RectTransform*> m_children;
    float m_totalMin[2] = {0, 0};
    float m_totalPreferred[2] = {0, 0};
    float m_totalFlexible[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float GetSpacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; SetDirty(); }
    void SetChildControl(bool width, bool height) { m_controlWidth = width; m_controlHeight = height; SetDirty(); }
    void SetChildForceExpand(bool width, bool height) { m_expandWidth = width; m_expandHeight = height; SetDirty(); }
    bool GetReverseArrangement() const { return m_reverse; }
    void SetReverseArrangement(bool value) { m_reverse = value; SetDirty(); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float m_spacing = 0.0f;
    bool m_controlWidth = true;
    bool m_controlHeight = true;
    bool m_expandWidth = true;
    bool m_expandHeight = true;
    bool m_reverse = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Cells of one size in rows (filled from the upper left, row by row), or columns.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    Vector2 GetCellSize() const { return m_cellSize; }
    void SetCellSize(Vector2 size) { m_cellSize = size; SetDirty(); }
    Vector2 GetSpacing() const { return m_spacing; }
    void SetSpacing(Vector2 spacing) { m_spacing = spacing; SetDirty(); }
    void SetConstraint(Constraint constraint, int count) { m_constraint = constraint; m_constraintCount = std::max(1, count); SetDirty(); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

private:
    void SetCells(int axis);
    int Columns() const;

    Vector2 m_cellSize{100, 100};
    Vector2 m_spacing;
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

// Sizes its own rectangle to what its layout elements report.
class ContentSizeFitter final : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode GetHorizontalFit() const { return m_horizontal; }
    void SetHorizontalFit(FitMode mode) { m_horizontal = mode; SetDirty(); }
    FitMode GetVerticalFit() const { return m_vertical; }
    void SetVerticalFit(FitMode mode) { m_vertical = mode; SetDirty(); }
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void SetDirty();
    void Fit(int axis);
    FitMode m_horizontal = FitMode::Unconstrained;
    FitMode m_vertical = FitMode::Unconstrained;
};

}  // namespace kiln
