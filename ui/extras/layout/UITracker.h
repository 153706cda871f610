#pragma once
// UITracker keeps a UI element on top of another, moving element (a card over a scrolling
// slot, a badge over a car). Each frame, after the other per-frame work, it moves to the
// target's world position; with a visibility rectangle it shows only while the target's screen
// rectangle overlaps that one: hidden, it stays where the target left it, its canvases are
// disabled and the animators of its cards sleep. It follows the target's own active flag.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <vector>

namespace kiln {
class Canvas;
class RectTransform;
}  // namespace kiln

namespace pitlune {

// A component below a tracker whose animator sleeps while the tracker is hidden (the loot
// cards of the collection implement it).
class ITrackedAnimatorOwner {
public:
    virtual void EnableAnimator(bool enable) = 0;

protected:
    ~ITrackedAnimatorOwner() = default;
};

class UITracker : public kiln::Component {
public:
    UITracker() = default;
    // A copy (Instantiate) takes the designer data and gathers its own children when it wakes.
    UITracker(const UITracker& other)
        : kiln::Component(other),
          m_trackedTransform(other.m_trackedTransform),
          m_visibilityRect(other.m_visibilityRect),
          m_staticParentTransform(other.m_staticParentTransform),
          m_isTemplate(other.m_isTemplate) {}

    void Awake() override;
    void LateUpdate() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Moves under the static parent, keeping the world position (a template too).
    void Setup();
    // Gathers every canvas and every animator owner at and below it, inactive ones included.
    void GetChildComponents();

    bool IsVisible() const { return m_isVisible; }
    bool RefreshesChildren() const { return m_refreshChildren; }
    std::size_t GatheredCanvasCount() const { return m_allCanvases.size(); }

    // The screen rectangle of a rectangle transform, its y axis running down from the top of
    // the screen: x = world x - w * pivot x, y = screen height - world y - h * (1 - pivot y),
    // with w and h the rectangle's size times its world scale.
    static kiln::Rect ScreenRect(const kiln::RectTransform& rect, float screenHeight);
    // Strict overlap on both axes.
    static bool Overlaps(const kiln::Rect& a, const kiln::Rect& b);

    // Designer data.
    kiln::Ref<kiln::RectTransform> m_trackedTransform;
    kiln::Ref<kiln::RectTransform> m_visibilityRect;          // optional
    kiln::Ref<kiln::RectTransform> m_staticParentTransform;   // optional
    bool m_isTemplate = false;

private:
    kiln::RectTransform* m_transform = nullptr;
    kiln::Ref<kiln::Canvas> m_canvas;
    std::vector<kiln::Ref<kiln::Canvas>> m_allCanvases;
    std::vector<kiln::Ref<kiln::Component>> m_allLootCards;
    bool m_isVisible = false;
    // Once a gathered child is found destroyed the lists are gathered again every frame (the
    // flag is never cleared: cards come and go under a tracker for its whole life).
    bool m_refreshChildren = false;
};

}  // namespace pitlune
