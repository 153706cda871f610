#pragma once
// The game layer's scroller for lists and carousels of equal-sized items, on top of the
// engine's scroll view (dragging, inertia, elastic ends) and one of its horizontal or vertical
// layout groups (placing the items). It adds item spawning from a template, an optional snap
// to the nearest item after a fling (steered by adding velocity to the scroll view every frame
// until the list rests on an item), immediate and animated moves to an item, a selected index
// that follows the content, layout spacing fitted to the screen, and a row of page dots.
//
// Item i rests at content offset p × i along the axis: upward (+) for a vertical list, leftward
// (−) for a horizontal one, where the pitch p is the layout spacing plus one item's extent. The
// immediate move measures the viewport's height for a vertical list and its width for a
// horizontal one; when the items do not fill the viewport it goes to the list's start.
//
// The game's list rows derive from QZScrollRectItem and fill themselves in SetIndex.

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "ui/core/HitZones.h"
#include "ui/scroll/ScrollRectAlignment.h"
#include "ui/scroll/ScrollSnapAlignment.h"

#include <vector>

namespace pitlune {

class QuarnAnimatedUI;
class QZScrollRectPageIndicatorGroup;

// A row of a QZScrollRect list.
class QZScrollRectItem : public kiln::Component, public IItemEventListener {
public:
    QZScrollRectItem() = default;
    QZScrollRectItem(const QZScrollRectItem& other) = default;

    void ToggleExpanded() override {}
    int Index() const override { return m_index; }
    bool IsSelected() const override { return true; }
    // Fills the row for a data position; false hides it.
    virtual bool SetIndex(int index);
    void ToggleSelected() override { m_isSelected = !m_isSelected; }
    void SetIndexValue(int index) { m_index = index; }
    kiln::RectTransform& RectTransform();

protected:
    int m_index = 0;
    bool m_isSelected = false;

private:
    kiln::Ref<kiln::RectTransform> m_rectTransform;
};

// Marks a child of the layout group that is not an item (a header, a divider).
class QZScrollRectItemIgnore : public kiln::Component {
public:
    QZScrollRectItemIgnore() = default;
    QZScrollRectItemIgnore(const QZScrollRectItemIgnore& other) = default;
};

class QZScrollRect : public kiln::Component, public kiln::IBeginDragHandler, public kiln::IEndDragHandler {
public:
    enum class SnapType : int32_t { NoSnapping = 0, SnapToNearest = 1, SnapToNearestInCurrentDirection = 2 };

    QZScrollRect() = default;
    // A copy keeps the designer settings; items, listeners and the drag stay behind.
    QZScrollRect(const QZScrollRect& other);

    // Designer data.
    kiln::Ref<kiln::ScrollRect> m_scrollRect;
    kiln::Ref<kiln::HorizontalOrVerticalLayoutGroup> m_layoutGroup;
    bool m_useDynamicItemSpawning = true;
    kiln::Ref<kiln::GameObject> m_templateItem;
    kiln::Ref<QZScrollRectPageIndicatorGroup> m_pageIndicator;
    SnapType m_snapType = SnapType::NoSnapping;
    ScrollRectAlignment m_alignment = ScrollRectAlignment::Vertical;
    bool m_autoSpacingToScreenSize = false;
    float m_autoSpacingInset = 30.0f;
    float m_autoSpacingMin = 10.0f;
    float m_autoSpacingMax = 200.0f;

    base::Event<int, QZScrollRectItem*> OnSelectedIndexChanged;
    base::Event<kiln::Vector2> OnScrollRectValueChanged;

    std::vector<QZScrollRectItem*> Items() const;
    int SelectedIndex() const { return m_currentSelectedIndex; }
    kiln::GameObject* TemplateItem() const { return m_templateItem.Get(); }
    kiln::ScrollRect* KilnScrollRect() const { return m_scrollRect.Get(); }
    int NumItemsInScroller() const { return m_numItemsInScroller; }
    float ScrollItemSize() const { return m_scrollItemSize; }
    bool IsDragging() const { return m_isDragging; }

    // The distance the scroll view still travels from a speed until its speed falls to 1.
    static float CalculateMovementDelta(float startVelocity, float decelerationRate);
    // The speed that makes the scroll view travel the distance before its speed falls to 1.
    static float CalculateVelocityToReachTarget(float distance, float decelerationRate);

    void SpawnItems(int numItems);
    void SetSelectedIndex(int index);
    void SetIsScrollable(bool canScroll);
    void SnapToIndex(int index, ScrollSnapAlignment snapAlignment);
    void AnimateToIndex(int index);
    void DeleteAllItems();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnBeginDrag(kiln::PointerEventData& data) override { m_isDragging = true; }
    void OnEndDrag(kiln::PointerEventData& data) override { m_isDragging = false; }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    bool Vertical() const { return m_alignment == ScrollRectAlignment::Vertical; }
    // The layout group when it is of the kind the alignment needs; null otherwise.
    kiln::HorizontalOrVerticalLayoutGroup* MatchingLayoutGroup() const;
    float Pitch(const kiln::HorizontalOrVerticalLayoutGroup& group) const { return group.GetSpacing() + m_scrollItemSize; }
    // Where item i rests along the axis.
    float RestOffset(int index, float pitch) const;
    float ContentPosition() const;
    void Snap();

    int m_numItemsInScroller = 0;
    bool m_isDragging = false;
    bool m_hasHorizontalScrolling = false;
    bool m_hasVerticalScrolling = false;
    float m_scrollItemSize = 0.0f;
    int m_currentSelectedIndex = -1;
    std::vector<kiln::Ref<QZScrollRectItem>> m_items;
    uint32_t m_valueListener = 0;
    bool m_listening = false;
};

// One page dot.
class QZScrollRectPageIndicator : public kiln::Component {
public:
    static constexpr std::string_view k_onParameter = "On";

    QZScrollRectPageIndicator() = default;
    QZScrollRectPageIndicator(const QZScrollRectPageIndicator& other) = default;

    kiln::Ref<QuarnAnimatedUI> m_animator;
    kiln::Ref<kiln::GameObject> m_highlightObject;

    void SetSelected(bool isSelected);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// One dot per shown item; the selected one highlighted.
class QZScrollRectPageIndicatorGroup : public kiln::Component {
public:
    QZScrollRectPageIndicatorGroup() = default;
    QZScrollRectPageIndicatorGroup(const QZScrollRectPageIndicatorGroup& other);

    kiln::Ref<kiln::GameObject> m_pageIndicatorTemplate;
    kiln::Ref<kiln::LayoutGroup> m_indicatorParent;

    void SetNumItemsInScroll(int numItems);
    void SetIndexSelected(int index);
    std::vector<QZScrollRectPageIndicator*> Indicators() const;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    std::vector<kiln::Ref<QZScrollRectPageIndicator>> m_spawnedIndicators;
};

// The content of a code-built template's scroller: a child "Content" of `viewport`, anchored at
// the list's start and sized to its items along `alignment`, laid out by a layout group that
// sizes no child and puts `spacing` between them.
struct TemplateScrollContent {
    kiln::RectTransform& rect;
    kiln::HorizontalOrVerticalLayoutGroup& layout;
};
TemplateScrollContent AddTemplateScrollContent(kiln::GameObject& viewport, ScrollRectAlignment alignment, float spacing);

// The scroller of a code-built template: the engine's scroll view on `viewport`, moving
// `content` along `alignment` only, and on a new child `name` of the viewport the QZScrollRect
// that spawns copies of `itemTemplate` into `layout`. The child wakes with every field set.
QZScrollRect& AddTemplateScroller(kiln::GameObject& viewport, kiln::RectTransform& content,
                                  kiln::HorizontalOrVerticalLayoutGroup& layout, kiln::GameObject& itemTemplate,
                                  ScrollRectAlignment alignment, const char* name = "Scroller",
                                  QZScrollRect::SnapType snap = QZScrollRect::SnapType::NoSnapping);

}  // namespace pitlune
