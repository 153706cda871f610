#pragma once
// Automatic layout: elements report sizes, controllers (layout groups, content size fitters)
// set rectangles. Marked dirty by the changes that affect them, rebuilt once at the end of
// the frame: first every size is gathered bottom-up and set top-down along x, then along y.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Sprite.h"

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
};

}  // namespace kiln
