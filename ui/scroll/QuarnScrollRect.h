#pragma once
// The platform layer's own list scroller: shows m_numberOfItems data items along one axis
// through a small fixed set of item views (copies of one QuarnScrollerItem template). When the
// content moves, a view that has left the viewport on one side is moved to the other side and
// given its new data index, so a list of any length, or an endless looped list, needs only as
// many views as fit the viewport plus a buffer at each end. Scrolling never creates or
// destroys scene objects; only a change of viewport size rebuilds the views (at the end of
// that frame, with a warning).
//
// It reads the pointer and the wheel itself every frame (not the engine's scroll view): drag,
// inertia (the speed decays per frame), elastic or clamped ends, a focus snap (Snap), an
// auto-scroll driven by a force (AutoScroll), and coordinates re-zeroed past ±32768. A press
// starts a drag only when the front-most UI under it sorts with the scroller's own canvas, so
// a popup above the list keeps its presses. Once a drag has covered more than
// m_dragDisableThreshold the views stop receiving pointer hits until it ends.
//
// Geometry: a horizontal view's anchored position is its left edge, views extend right; a
// vertical view's is its top edge, views extend down. Times are unscaled real time.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/ScrollRect.h"

#include <string_view>
#include <vector>

namespace kiln {
class CanvasGroup;
class Graphic;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class QuarnScrollerItem;

class QuarnScrollRect : public kiln::Component {
public:
    enum class ScrollerType : int32_t { Horizontal = 0, Vertical = 1 };
    enum class ItemScalingMode : int32_t { None = 0, KeepAspectRatio = 1, BreakAspectRatio = 2, Scale = 3 };
    enum class ShortAlignment : int32_t { LeftOrTop = 0, Middle = 1, RightOrBottom = 2 };
    using MovementType = kiln::ScrollRect::MovementType;

    static constexpr std::string_view k_scrollWheelAxis = "Mouse ScrollWheel";
    static constexpr float k_minViewportSize = 5.0f;
    static constexpr float k_smallestFit = 0.1f;
    static constexpr float k_largestFit = 100.0f;
    static constexpr float k_smallestItem = 5.0f;
    static constexpr float k_rezeroThreshold = 32768.0f;

    struct ScrollerComponentsBlock {
        ScrollerComponentsBlock() = default;
        ScrollerComponentsBlock(kiln::RectTransform* viewport, kiln::RectTransform* mask, kiln::RectTransform* content)
            : m_viewport(viewport), m_maskRect(mask), m_content(content) {}
        kiln::Ref<kiln::RectTransform> m_viewport;
        kiln::Ref<kiln::RectTransform> m_maskRect;
        kiln::Ref<kiln::RectTransform> m_content;
    };

    struct AutoscrollBlock {
        float m_autoscrollForce = 5000.0f;
        float m_autoscrollNearLimit = 100.0f;
        float m_autoscrollNearDamping = 0.2f;
        int m_autoscrollTeleportThresh = 100;
    };

    struct ScrollerAdvancedBlock {
        int m_itemBuffer = 1;
        float m_dragDisableThreshold = 40.0f;
        MovementType m_movementType = MovementType::Elastic;
        float m_elasticBuffer = 150.0f;
        float m_elasticConstant = 10.0f;
        bool m_inertia = true;
        float m_decelerationRate = 0.135f;
        float m_scrollSensitivity = 1.0f;
        float m_startPosition = 0.0f;  // kept in the record; nothing reads it
        float m_scrollWheelSensitivity = 20.0f;
        bool m_resetFocusOnEnable = false;
        bool m_setupAtEndOfFrame = true;
        bool m_allowMultipleExpaned = false;
        float m_itemExpansionTime = 0.5f;
        kiln::Ref<kiln::RectTransform> m_overrideHitZone;
        ShortAlignment m_shortAlignment = ShortAlignment::LeftOrTop;
        int m_selectedIndex = -1;
        AutoscrollBlock m_autoscroll;
    };

    QuarnScrollRect() = default;
    // A copy keeps the designer settings; views and motion stay behind (the copy sets up anew).
    QuarnScrollRect(const QuarnScrollRect& other);

    // Designer data.
    ScrollerType m_type = ScrollerType::Horizontal;
    bool m_isLooped = false;
    bool m_isMasked = false;
    kiln::Ref<QuarnScrollerItem> m_itemTemplate;
    float m_spacing = 10.0f;
    float m_padding = 10.0f;
    int m_numberOfItems = 10;
    ItemScalingMode m_itemScalingMode = ItemScalingMode::None;
    float m_scaleItemsToFit = 3.5f;
    float m_startingFocus = 1.0f;
    ScrollerComponentsBlock m_components;
    ScrollerAdvancedBlock m_advanced;

    int ItemCount() const { return m_numberOfItems; }
    void SetItemCount(int count);
    bool IsMasked() const { return m_isMasked; }
    void SetIsMasked(bool masked);
    kiln::GameObject* Content() const;
    QuarnScrollerItem* ItemTemplate() const { return m_itemTemplate.Get(); }
    void SetItemTemplate(QuarnScrollerItem* item) { m_itemTemplate = item; }
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int index);
    int ItemViewIndex() const { return m_itemViewIndex; }
    void SetItemViewIndex(int index);

    void SetComponents(ScrollerComponentsBlock block) { m_components = std::move(block); }
    void RefreshContent();

    // Places the data position (whole part: the index, fraction: a share of that item) at the
    // viewport's centre at once.
    void Snap(float focus);
    void SnapNormalized(float position) { Snap(static_cast<float>(m_numberOfItems) * position - 1.0f); }
    void ResetPosition() { Snap(m_startingFocus - 1.0f); }
    // Drives the content with a force until the data position is centred.
    void AutoScroll(float focus);
    void AutoScrollNormalized(float position) { AutoScroll(static_cast<float>(m_numberOfItems) * position - 1.0f); }

    // For callers that check the state (tests, the debug panel).
    bool IsSetup() const { return m_isSetup; }
    bool IsShort() const { return m_isShort; }
    bool IsDragging() const { return m_isDragging; }
    bool IsAutoScrolling() const { return m_isAutoScrolling; }
    bool IsFocusMovement() const { return m_isFocusMovement; }
    float ScrollSpeed() const { return m_scrollSpeed; }
    float ElasticForce() const { return m_elasticForce; }
    int ViewCount() const { return m_itemCount; }
    // The views in use, in their order along the axis.
    std::vector<QuarnScrollerItem*> Views() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCanvasHierarchyChanged() override;
    void OnRectTransformDimensionsChange() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    // ---- set-up and recycling ----
    void Setup();
    void PrepareTemplate();
    void ScaleItems();
    void CreateItems();
    void GiveIndex(QuarnScrollerItem& view, int index);
    void RebuildScroller(std::vector<QuarnScrollerItem*>& placed, std::vector<QuarnScrollerItem*>& back,
                         std::vector<QuarnScrollerItem*>& front);
    void CheckItemCount();
    void CheckWrapping();
    void ResetToLastSafeIndex();
    void OnItemSelected(int index);
    void OnItemDimensionsChanged(QuarnScrollerItem& view);
    void OnItemExpaned(QuarnScrollerItem& view);
    void CheckSize();
    kiln::Task SetupTask();
    kiln::Task RebuildTask();
    void StopPendingTask();

    // ---- geometry ----
    float ViewportExtent() const;
    float ViewportWidth() const;
    float ViewportHeight() const;
    kiln::Vector2 StartPosition() const;
    float ItemExtent() const { return m_isHorizontal ? m_itemWidth : m_itemHeight; }
    float ViewWidth(QuarnScrollerItem& view) const;
    float ViewHeight(QuarnScrollerItem& view) const;
    float ScaledWidth(QuarnScrollerItem& view) const;
    float ScaledHeight(QuarnScrollerItem& view) const;
    // Edges in viewport space along the axis: horizontal left/right, vertical top/bottom.
    float LeadingEdge(QuarnScrollerItem& view) const;
    float TrailingEdge(QuarnScrollerItem& view) const;
    kiln::Vector2 ContentPosition() const;
    void SetContentPosition(kiln::Vector2 position);

    // ---- motion ----
    void InputStep();
    void DragStep();
    void ForcesStep();
    void KeepExpandingInView();
    void CheckBounds();
    void ApplyOvershoot(float overshoot, MovementType movement);
    void BeginDrag();
    void StopDrag();
    void Drag(float amount);
    void Translate(kiln::Vector2 delta);
    void RezeroTranslate(float correction);
    void MoveContentWorld(kiln::Vector3 worldDelta);
    bool HitTest() const;
    bool PointerInHitZone() const;
    kiln::Vector3 MousePosition() const;
    kiln::Vector2 PointerScreenPosition() const;
    bool PrimaryPointerPressed() const;
    bool PrimaryPointerReleased() const;
    void AutoScrollStep();
    void StopAutoScroll();
    void SetViewsReceiveHits(bool receive);
    bool ViewsReceiveHits() const;
    kiln::Canvas* ScrollerCanvas() const;
    double Now() const;
    float FrameTime() const;

    // Run-time state.
    kiln::Ref<kiln::CanvasGroup> m_contentGroup;
    bool m_isHorizontal = true;
    bool m_isSetup = false;
    bool m_hasGraphic = false;
    bool m_isFocusMovement = false;
    bool m_hasBadViewport = false;
    bool m_rebuildOnAwake = false;
    bool m_hasExpandingItem = false;
    bool m_hasTargetItem = false;
    bool m_isAutoScrolling = false;
    bool m_hitMinBounds = false;
    bool m_hitMaxBounds = false;
    bool m_doesOverrideHitZone = false;
    float m_itemWidth = 0.0f;
    float m_itemHeight = 0.0f;
    int m_itemCount = 0;
    bool m_isDragging = false;
    float m_scrollSpeed = 0.0f;
    kiln::Vector3 m_lastMousePosition;
    std::vector<kiln::Ref<QuarnScrollerItem>> m_itemList;
    int m_lastSafeIndex = 0;
    float m_elasticForce = 0.0f;
    float m_totalDragDistance = 0.0f;
    double m_scrollWheelTimer = 0.0;
    float m_viewportSize = 0.0f;
    float m_sizeDeltaX = 1.0f;
    float m_sizeDeltaY = 1.0f;
    float m_scale = 1.0f;
    kiln::Ref<kiln::Graphic> m_graphic;
    kiln::Coroutine m_coroutine;
    bool m_taskPending = false;
    kiln::Ref<QuarnScrollerItem> m_expandingItem;
    double m_expansionTimer = 0.0;
    float m_autoScrollTarget = 0.0f;
    kiln::Ref<QuarnScrollerItem> m_targetItem;
    int m_selectedIndex = -1;
    bool m_isShort = false;
    kiln::Vector2 m_anchoredPosition;
    int m_itemViewIndex = 0;
    // Scratch lists of the wrapping, kept so that a frame allocates nothing.
    std::vector<QuarnScrollerItem*> m_placed, m_back, m_front;
};

}  // namespace pitlune
