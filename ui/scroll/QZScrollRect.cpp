/*
 * Drives a list on top of the engine's scroll view: rows are measured in Awake, spawned or reused
 * by SpawnItems, and brought to an item either by velocity or by setting the position. The
 * measured row size plus the layout spacing is the pitch on which snapping and both moves depend,
 * so Awake has to run before them. With a snap type set and no drag under way, Update steers the
 * content through Snap. Snap and the moves report to SetSelectedIndex, which also lights the page
 * dot. The page dots hold their own list, adjusted when SpawnItems passes on its count.
 */
#include "ui/scroll/QZScrollRect.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/utilities/Extensions.h"
#include "ui/core/QuarnAnimatedUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitlune {

// ---- item ----

bool QZScrollRectItem::SetIndex(int index) {
    // The base version accepts any index, so a plain item is shown at every position it is given;
    // an override can refuse one by returning false.
    m_index = index;
    return true;
}

kiln::RectTransform& QZScrollRectItem::RectTransform() {
    // Looked up on first use and kept in the Ref; if the Ref resolves to null, the lookup is made
    // again.
    if (m_rectTransform.Get() == nullptr) m_rectTransform = &kiln::EnsureRectTransform(GetGameObject());
    return *m_rectTransform;
}

// ---- scroller ----

QZScrollRect::QZScrollRect(const QZScrollRect& other)
    : kiln::Component(other),
      kiln::IBeginDragHandler(other),
      kiln::IEndDragHandler(other),
      m_scrollRect(other.m_scrollRect),
      m_layoutGroup(other.m_layoutGroup),
      m_useDynamicItemSpawning(other.m_useDynamicItemSpawning),
      m_templateItem(other.m_templateItem),
      m_pageIndicator(other.m_pageIndicator),
      m_snapType(other.m_snapType),
      m_alignment(other.m_alignment),
      m_autoSpacingToScreenSize(other.m_autoSpacingToScreenSize),
      m_autoSpacingInset(other.m_autoSpacingInset),
      m_autoSpacingMin(other.m_autoSpacingMin),
      m_autoSpacingMax(other.m_autoSpacingMax) {}

// Covers the Refs that the copy constructor takes over. A new Ref setting needs an entry both
// there and here, or a copied scroller would keep pointing at the objects of its source.
void QZScrollRect::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_scrollRect);
    remap(m_layoutGroup);
    remap(m_templateItem);
    remap(m_pageIndicator);
}

// The speed decays as v × rate^t, so the distance covered until it reaches 1 is (1 − v) /
// ln(rate). With a rate of 0.135, whose logarithm is about −2.0, a speed of 1001 gives about 500.
// The rate must lie strictly between 0 and 1, since ln(1) = 0 would divide by zero. A speed below
// 1 gives a small negative distance.
float QZScrollRect::CalculateMovementDelta(float startVelocity, float decelerationRate) {
    return (1.0f - startVelocity) / std::log(decelerationRate);
}

// Solves the formula of CalculateMovementDelta for the speed: at a rate of 0.135 a distance of 100
// needs about 201, and feeding 201 back gives 100 again.
float QZScrollRect::CalculateVelocityToReachTarget(float distance, float decelerationRate) {
    return 1.0f - std::log(decelerationRate) * distance;
}

// Entries keep the positions they have in m_items, so one whose Ref no longer resolves appears as
// null and callers have to check for it.
std::vector<QZScrollRectItem*> QZScrollRect::Items() const {
    std::vector<QZScrollRectItem*> items;
    for (const kiln::Ref<QZScrollRectItem>& item : m_items) items.push_back(item.Get());
    return items;
}

void QZScrollRect::Awake() {
    kiln::HorizontalOrVerticalLayoutGroup* group = m_layoutGroup.Get();
    if (!m_useDynamicItemSpawning) {
        m_numItemsInScroller = group != nullptr ? static_cast<int>(group->GetGameObject().GetChildCount()) : 0;
        if (m_numItemsInScroller > 0) {
            // The first child stands for all of them: its extent along the scroll axis becomes the
            // size used in every pitch calculation.
            const kiln::Rect rect = kiln::EnsureRectTransform(group->GetGameObject().GetChild(0)).GetRect();
            m_scrollItemSize = Vertical() ? rect.height : rect.width;
        } else {
            QZLogUtil::LogWarning("No scroll items present for non-dynamic scroll rect.");
        }
    } else if (kiln::GameObject* item = m_templateItem.Get(); item == nullptr) {
        QZLogUtil::LogError("Template item not set for dynamic spawning, on scroll rect '" + GetName() + "'");
    } else {
        const kiln::Rect rect = kiln::EnsureRectTransform(*item).GetRect();
        m_scrollItemSize = Vertical() ? rect.height : rect.width;
        // A template outside the layout group is only a pattern and is hidden. One that sits
        // inside the group is already a row, so it stays visible and is listed as an item, with a
        // warning.
        if (group == nullptr || item->GetParent() != &group->GetGameObject()) {
            item->SetActive(false);
        } else {
            if (auto* listed = item->GetComponent<QZScrollRectItem>()) m_items.emplace_back(listed);
            QZLogUtil::LogWarning("Trying to use a template item at " + ExtensionMethods::Extensions::FullPath(*item) +
                                  " which is a child of the scroll rect - please fix");
        }
    }
    if (kiln::ScrollRect* scroll = m_scrollRect.Get()) {
        // Remembers which axes the view was set up to scroll, so that SetIsScrollable(true) does
        // not switch on an axis that was off from the start. Until this has run, SetIsScrollable
        // changes nothing.
        m_hasHorizontalScrolling = scroll->GetHorizontal();
        m_hasVerticalScrolling = scroll->GetVertical();
        // The listener holds a Ref and not a bare pointer, and forwards the event only while that
        // Ref still resolves to a scroller.
        const kiln::Ref<QZScrollRect> self(this);
        m_valueListener = scroll->onValueChanged.AddListener([self](kiln::Vector2 position) {
            if (QZScrollRect* scroller = self.Get()) scroller->OnScrollRectValueChanged.Invoke(position);
        });
        m_listening = true;
    }
}

void QZScrollRect::OnDestroy() {
    // The flag, not the listener id, tells whether there is something to remove, as the id is 0 by
    // default and Awake adds no listener without a scroll view.
    if (!m_listening) return;
    m_listening = false;
    if (kiln::ScrollRect* scroll = m_scrollRect.Get()) scroll->onValueChanged.RemoveListener(m_valueListener);
}

void QZScrollRect::OnEnable() {
    kiln::HorizontalOrVerticalLayoutGroup* group = m_layoutGroup.Get();
    if (!m_autoSpacingToScreenSize || group == nullptr) return;
    const kiln::Screen& screen = GetEngine().GetScreen();
    const kiln::Canvas* canvas = kiln::Canvas::Of(GetGameObject());
    // Screen pixels are divided by the canvas scale to get layout units. Without a canvas, or with
    // a scale that is not positive, 1 is used, which also avoids a division by zero.
    const float scale = canvas != nullptr && canvas->GetScaleFactor() > 0.0f ? canvas->GetScaleFactor() : 1.0f;
    const float available = static_cast<float>(Vertical() ? screen.GetHeight() : screen.GetWidth()) / scale;
    // With an item centred, half the free room lies on each side, and the inset is how much of the
    // neighbour remains visible there. A screen of 1080 at scale 2 gives 540; an item of 400
    // leaves 70 a side, and an inset of 30 gives a spacing of 40. The limits below then apply, so
    // an item wider than the screen ends at the minimum.
    float spacing = (available - m_scrollItemSize) * 0.5f - m_autoSpacingInset;
    if (spacing < m_autoSpacingMin) {
        spacing = m_autoSpacingMin;
    } else if (spacing > m_autoSpacingMax) {
        spacing = m_autoSpacingMax;
    }
    group->SetSpacing(spacing);
}

// ---- items ----

void QZScrollRect::SpawnItems(int numItems) {
    if (!m_useDynamicItemSpawning) {
        QZLogUtil::LogWarning("Spawning scroll items not supported when dynamic item spawning set to false.");
        return;
    }
    kiln::GameObject* templateItem = m_templateItem.Get();
    if (templateItem == nullptr) {
        QZLogUtil::LogWarning("Cannot spawn scroll items as template item is not set.");
        return;
    }
    kiln::HorizontalOrVerticalLayoutGroup* group = m_layoutGroup.Get();
    if (group == nullptr) {
        QZLogUtil::LogWarning("Cannot spawn scroll items as the layout group is not set.");
        return;
    }
    kiln::GameObject& parent = group->GetGameObject();
    m_numItemsInScroller = 0;
    // Surplus children are switched off, not destroyed, so that a later and longer list can reuse
    // them. A negative count is treated as 0 and switches off every child.
    for (std::size_t k = parent.GetChildCount(); k > static_cast<std::size_t>(std::max(numItems, 0)); --k) {
        parent.GetChild(k - 1).SetActive(false);
    }
    for (int i = 0; i < numItems; ++i) {
        bool show = false;
        kiln::GameObject* object = nullptr;
        if (static_cast<std::size_t>(i) < parent.GetChildCount()) {
            object = &parent.GetChild(static_cast<std::size_t>(i));
            if (object->GetComponent<QZScrollRectItemIgnore>() != nullptr) {
                // An ignored child uses up a pass of the loop, so the limit grows by one to make
                // up for it: with a header at child 0 and a count of 3, the loop runs to 4 and
                // still handles three rows.
                ++numItems;
                continue;
            }
            auto* item = object->GetComponent<QZScrollRectItem>();
            show = item != nullptr && item->SetIndex(i);
        } else {
            object = &GetEngine().Instantiate(*templateItem, &parent);
            // Awake may have hidden the template, so the copy is switched on here, before SetIndex
            // fills it.
            object->SetActive(true);
            auto* item = object->GetComponent<QZScrollRectItem>();
            if (item != nullptr) m_items.emplace_back(item);
            show = item != nullptr && item->SetIndex(i);
        }
        if (object->IsActiveSelf() != show) object->SetActive(show);
        // Only rows that accepted their index count. If two of five return false, the total is 3,
        // and both the page dots and the list length in SnapToIndex go by that number.
        if (show) ++m_numItemsInScroller;
    }
    if (QZScrollRectPageIndicatorGroup* dots = m_pageIndicator.Get()) dots->SetNumItemsInScroll(m_numItemsInScroller);
}

void QZScrollRect::SetSelectedIndex(int index) {
    if (QZScrollRectPageIndicatorGroup* dots = m_pageIndicator.Get()) dots->SetIndexSelected(index);
    // The event is raised only for a changed index that has an entry in m_items; −1 or an index
    // past the end is stored silently. Handlers run before the new value is stored, so
    // SelectedIndex() still returns the old one inside them.
    if (index >= 0 && index != m_currentSelectedIndex && static_cast<std::size_t>(index) < m_items.size()) {
        OnSelectedIndexChanged.Invoke(index, m_items[static_cast<std::size_t>(index)].Get());
    }
    m_currentSelectedIndex = index;
}

void QZScrollRect::SetIsScrollable(bool canScroll) {
    kiln::ScrollRect* scroll = m_scrollRect.Get();
    if (scroll == nullptr) return;
    if (m_hasHorizontalScrolling) scroll->SetHorizontal(canScroll);
    if (m_hasVerticalScrolling) scroll->SetVertical(canScroll);
}

void QZScrollRect::DeleteAllItems() {
    if (kiln::HorizontalOrVerticalLayoutGroup* group = m_layoutGroup.Get()) {
        kiln::GameObject& parent = group->GetGameObject();
        // Runs from the last child down, so a removal cannot shift the children still to be
        // visited. It takes every child of the group, including those marked as ignored.
        for (std::size_t k = parent.GetChildCount(); k > 0; --k) GetEngine().Destroy(&parent.GetChild(k - 1));
    }
    // Dropped together with the objects, so that the list does not keep entries for destroyed rows
    // and SpawnItems starts filling it from the front.
    m_items.clear();
}

// ---- moves ----

kiln::HorizontalOrVerticalLayoutGroup* QZScrollRect::MatchingLayoutGroup() const {
    // A group of the wrong direction is treated like a missing one, which makes Snap and
    // SnapToIndex return without touching the view.
    kiln::HorizontalOrVerticalLayoutGroup* group = m_layoutGroup.Get();
    if (group == nullptr) return nullptr;
    const bool matches = Vertical() ? dynamic_cast<kiln::VerticalLayoutGroup*>(group) != nullptr
                                    : dynamic_cast<kiln::HorizontalLayoutGroup*>(group) != nullptr;
    return matches ? group : nullptr;
}

float QZScrollRect::RestOffset(int index, float pitch) const {
    const float offset = static_cast<float>(index) * pitch;
    // With a pitch of 110, item 2 rests at 220 in a vertical list and at −220 in a horizontal one.
    return Vertical() ? offset : -offset;
}

float QZScrollRect::ContentPosition() const {
    // Does not check the scroll view or its content, so callers must do that first, as Snap and
    // AnimateToIndex do.
    const kiln::Vector3 local = m_scrollRect->GetContent()->GetTransform().GetLocalPosition();
    return Vertical() ? local.y : local.x;
}

void QZScrollRect::Update() {
    // During a drag the content follows the pointer, and velocity added here would work against
    // it.
    if (m_snapType == SnapType::NoSnapping || m_isDragging) return;
    Snap();
}

void QZScrollRect::Snap() {
    kiln::HorizontalOrVerticalLayoutGroup* group = MatchingLayoutGroup();
    kiln::ScrollRect* scroll = m_scrollRect.Get();
    if (group == nullptr || scroll == nullptr || scroll->GetContent() == nullptr) return;
    const int children = static_cast<int>(group->GetGameObject().GetChildCount());
    if (children == 0) return;
    const float rate = scroll->GetDecelerationRate();
    const kiln::Vector2 velocity = scroll->GetVelocity();
    const float v = Vertical() ? velocity.y : velocity.x;
    const float x = ContentPosition();
    const float s = v >= 0.0f ? 1.0f : -1.0f;
    // Predicts where the content would stop by itself. The formula takes a speed without sign, so
    // the direction s is applied afterwards.
    const float rest = x + s * CalculateMovementDelta(std::abs(v), rate);
    const float pitch = Pitch(*group);
    // Below a speed of 60 the direction of travel no longer matters, and the list settles on
    // whichever item is nearest.
    const bool directional = m_snapType == SnapType::SnapToNearestInCurrentDirection && std::abs(v) > 60.0f;
    int nearestCurrent = 0;
    float nearestCurrentDistance = std::numeric_limits<float>::infinity();
    float nearest = 0.0f;
    float nearestDistance = std::numeric_limits<float>::infinity();
    bool hasDirectional = false;
    float directionalOffset = 0.0f;
    for (int i = 0; i < children; ++i) {
        const float u = RestOffset(i, pitch);
        const float d = u - rest;
        // At speed 0 the prediction falls slightly behind the content, by about 0.5 at a rate of
        // 0.135, which is why a tolerance of 1 is used and not an exact match. While nothing is
        // selected yet the exit is skipped, so a list that never moved still gets a selected item.
        if (m_currentSelectedIndex != -1 && std::abs(d) < 1.0f && v == 0.0f) return;  // resting on an item
        // Two distances are tracked: from the present position, which decides the selected index,
        // and from the predicted stop, which decides where to steer.
        if (std::abs(u - x) < nearestCurrentDistance) {
            nearestCurrentDistance = std::abs(u - x);
            nearestCurrent = i;
        }
        if (std::abs(d) < nearestDistance) {
            nearestDistance = std::abs(d);
            nearest = d;
        }
        if (directional && (d >= 0.0f ? 1.0f : -1.0f) == s && (!hasDirectional || std::abs(d) < std::abs(directionalOffset))) {
            hasDirectional = true;
            directionalOffset = d;
        }
    }
    SetSelectedIndex(nearestCurrent);
    // Prefers the item ahead unless the stop is already within 2 of an item. With a pitch of 100,
    // a position of 100 and a predicted stop of 130, the nearest item is 30 back, but an upward
    // fling takes the one 70 ahead.
    if (directional && hasDirectional && std::abs(nearest) > 2.0f) nearest = directionalOffset;
    const float push = CalculateVelocityToReachTarget(nearest, rate);
    // Added to the present velocity, not put in its place: the prediction already includes that
    // speed, so the push only has to cover the remaining gap. The other axis keeps its velocity.
    scroll->SetVelocity(Vertical() ? kiln::Vector2{velocity.x, velocity.y + push} : kiln::Vector2{velocity.x + push, velocity.y});
}

void QZScrollRect::SnapToIndex(int index, ScrollSnapAlignment snapAlignment) {
    kiln::HorizontalOrVerticalLayoutGroup* group = MatchingLayoutGroup();
    kiln::ScrollRect* scroll = m_scrollRect.Get();
    if (group == nullptr || scroll == nullptr || scroll->GetContent() == nullptr) return;
    const kiln::Vector3 local = scroll->GetContent()->GetTransform().GetLocalPosition();
    float a = local.x;
    float b = local.y;
    // Ends any fling still running, which would otherwise carry the content away from the position
    // set below.
    scroll->StopMovement();
    const kiln::Rect view = scroll->GetViewRect().GetRect();
    const float e = Vertical() ? view.height : view.width;
    const float p = Pitch(*group);
    float f = p * static_cast<float>(index);
    bool known = true;
    // The offset starts as the one that puts the item at the start of the view. With a view of
    // 300, a pitch of 100 and index 4 that is 400; centring gives 400 − 100 = 300 and the far end
    // 400 − 200 = 200. An unknown alignment keeps the present position.
    switch (snapAlignment) {
        case ScrollSnapAlignment::SnapToTop:
            break;
        case ScrollSnapAlignment::SnapToCenter:
            f -= (e - p) / 2.0f;
            break;
        case ScrollSnapAlignment::SnapToBottom:
            f -= e - p;
            break;
        default:
            known = false;
            break;
    }
    if (known) (Vertical() ? b : a) = Vertical() ? f : -f;
    // The scrollable length: ten rows of pitch 100 in a view of 300 leave 700. The offset is
    // clamped to this range, so the first and last items cannot pull the list past its ends.
    // Vertical positions count down from 1 at the top, so 400 becomes 1 − 400 / 700, about 0.43;
    // horizontal ones count up from 0. The row count must be current, so SpawnItems comes first in
    // a dynamic list.
    const float c = p * static_cast<float>(m_numItemsInScroller) - e;
    if (Vertical()) {
        scroll->SetNormalizedPosition(kiln::Vector2{0.0f, c > 0.0f ? 1.0f - std::min(std::max(b, 0.0f), c) / c : 1.0f});
    } else {
        scroll->SetNormalizedPosition(kiln::Vector2{c > 0.0f ? std::max(std::min(a, 0.0f), -c) / -c : 0.0f, 0.0f});
    }
    SetSelectedIndex(index);
}

void QZScrollRect::AnimateToIndex(int index) {
    kiln::HorizontalOrVerticalLayoutGroup* group = m_layoutGroup.Get();
    kiln::ScrollRect* scroll = m_scrollRect.Get();
    if (group == nullptr || scroll == nullptr || scroll->GetContent() == nullptr) return;
    const float x = ContentPosition();
    // Moves the view just off either exact end before the velocity is set.
    scroll->SetVerticalNormalizedPosition(std::clamp(scroll->GetVerticalNormalizedPosition(), 0.0001f, 0.9999f));
    scroll->SetHorizontalNormalizedPosition(std::clamp(scroll->GetHorizontalNormalizedPosition(), 0.0001f, 0.9999f));
    const float push = CalculateVelocityToReachTarget(RestOffset(index, Pitch(*group)) - x, scroll->GetDecelerationRate());
    // Replaces the velocity, so an earlier fling has no effect on the distance. From 0 to item 3
    // at a pitch of 100 and a rate of 0.135, the push is about 602.
    scroll->SetVelocity(Vertical() ? kiln::Vector2{0, push} : kiln::Vector2{push, 0});
    // Selected at once, before the content arrives. With a snap type set, Snap goes on choosing
    // the nearest item while the list moves.
    SetSelectedIndex(index);
}

// ---- page dots ----

void QZScrollRectPageIndicator::SetSelected(bool isSelected) {
    // The animator takes precedence; the highlight object is switched only when there is no
    // animator.
    if (QuarnAnimatedUI* animator = m_animator.Get()) {
        animator->SetBool(kiln::Animator::StringToHash(k_onParameter), isSelected);
    } else if (kiln::GameObject* highlight = m_highlightObject.Get()) {
        highlight->SetActive(isSelected);
    }
}

void QZScrollRectPageIndicator::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_highlightObject);
}

// The list of spawned dots is not copied, because those belong to the source group. A copy
// collects its own in Awake.
QZScrollRectPageIndicatorGroup::QZScrollRectPageIndicatorGroup(const QZScrollRectPageIndicatorGroup& other)
    : kiln::Component(other),
      m_pageIndicatorTemplate(other.m_pageIndicatorTemplate),
      m_indicatorParent(other.m_indicatorParent) {}

void QZScrollRectPageIndicatorGroup::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_pageIndicatorTemplate);
    remap(m_indicatorParent);
}

std::vector<QZScrollRectPageIndicator*> QZScrollRectPageIndicatorGroup::Indicators() const {
    std::vector<QZScrollRectPageIndicator*> out;
    for (const kiln::Ref<QZScrollRectPageIndicator>& dot : m_spawnedIndicators) out.push_back(dot.Get());
    return out;
}

void QZScrollRectPageIndicatorGroup::Awake() {
    m_spawnedIndicators.clear();
    kiln::LayoutGroup* parent = m_indicatorParent.Get();
    // With no dots placed beforehand the list stays empty until SetNumItemsInScroll fills it.
    if (parent == nullptr || parent->GetGameObject().GetChildCount() == 0) return;
    for (QZScrollRectPageIndicator* dot : parent->GetGameObject().GetComponentsInChildren<QZScrollRectPageIndicator>()) {
        m_spawnedIndicators.emplace_back(dot);
    }
    SetIndexSelected(0);
}

void QZScrollRectPageIndicatorGroup::SetNumItemsInScroll(int numItems) {
    kiln::LayoutGroup* group = m_indicatorParent.Get();
    kiln::GameObject* dotTemplate = m_pageIndicatorTemplate.Get();
    if (group == nullptr || dotTemplate == nullptr) return;
    kiln::GameObject& parent = group->GetGameObject();
    const std::size_t keep = static_cast<std::size_t>(std::max(numItems, 0));
    // At once, so that the counts below no longer see them; the template itself is kept.
    for (std::size_t k = parent.GetChildCount(); k > keep; --k) {
        kiln::GameObject& child = parent.GetChild(k - 1);
        if (&child != dotTemplate) kiln::DestroyImmediate(&child);
    }
    // Active while it is being copied, so that the new dots start active; it is hidden again once
    // the row is complete.
    dotTemplate->SetActive(true);
    for (std::size_t i = parent.GetChildCount(); i < keep; ++i) {
        kiln::GameObject& copy = GetEngine().Instantiate(*dotTemplate, &parent);
        if (auto* dot = copy.GetComponent<QZScrollRectPageIndicator>()) m_spawnedIndicators.emplace_back(dot);
    }
    // Walks backwards because erasing an entry shifts the ones after it. Entries whose dot was
    // destroyed above no longer resolve and are dropped here.
    for (std::size_t k = m_spawnedIndicators.size(); k > 0; --k) {
        QZScrollRectPageIndicator* dot = m_spawnedIndicators[k - 1].Get();
        if (dot == nullptr) {
            m_spawnedIndicators.erase(m_spawnedIndicators.begin() + static_cast<std::ptrdiff_t>(k - 1));
        } else {
            dot->GetGameObject().SetActive(k - 1 < keep);
        }
    }
    dotTemplate->SetActive(false);
    SetIndexSelected(0);
}

// Exactly one dot can match, and an index outside the row, such as −1, turns all of them off.
void QZScrollRectPageIndicatorGroup::SetIndexSelected(int index) {
    for (std::size_t k = 0; k < m_spawnedIndicators.size(); ++k) {
        if (QZScrollRectPageIndicator* dot = m_spawnedIndicators[k].Get()) dot->SetSelected(static_cast<int>(k) == index);
    }
}

TemplateScrollContent AddTemplateScrollContent(kiln::GameObject& viewport, ScrollRectAlignment alignment, float spacing) {
    kiln::GameObject& content = viewport.GetEngine().CreateGameObject("Content", &viewport);
    kiln::RectTransform& rect = kiln::EnsureRectTransform(content);
    const bool horizontal = alignment == ScrollRectAlignment::Horizontal;
    kiln::HorizontalOrVerticalLayoutGroup* layout = nullptr;
    if (horizontal) {
        // Anchored to the left edge over the full height, with the pivot on that edge, so the
        // content grows to the right as items are added. The vertical case does the same from the
        // top edge downwards.
        rect.SetLayout({0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
        layout = &content.AddComponent<kiln::HorizontalLayoutGroup>();
        content.AddComponent<kiln::ContentSizeFitter>().SetHorizontalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
    } else {
        rect.SetLayout({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1.0f});
        layout = &content.AddComponent<kiln::VerticalLayoutGroup>();
        content.AddComponent<kiln::ContentSizeFitter>().SetVerticalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
    }
    // Rows keep their own size, and spare room is not shared out among them, so the distance
    // between items stays equal to the pitch.
    layout->SetChildControl(false, false);
    layout->SetChildForceExpand(false, false);
    layout->SetSpacing(spacing);
    return {rect, *layout};
}

QZScrollRect& AddTemplateScroller(kiln::GameObject& viewport, kiln::RectTransform& content,
                                  kiln::HorizontalOrVerticalLayoutGroup& layout, kiln::GameObject& itemTemplate,
                                  ScrollRectAlignment alignment, const char* name, QZScrollRect::SnapType snap) {
    auto& scroll = viewport.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(&content);
    // The axes are set before the scroller wakes, because its Awake records them as the ones it
    // may switch on and off.
    scroll.SetHorizontal(alignment == ScrollRectAlignment::Horizontal);
    scroll.SetVertical(alignment == ScrollRectAlignment::Vertical);
    kiln::GameObject& scrollerObject = viewport.GetEngine().CreateGameObject(name, &viewport);
    // Inactive until the fields are filled: Awake reads the scroll view, the layout group and the
    // template, and would log an error if the template were still null.
    scrollerObject.SetActive(false);
    auto& scroller = scrollerObject.AddComponent<QZScrollRect>();
    scroller.m_scrollRect = &scroll;
    scroller.m_layoutGroup = &layout;
    scroller.m_templateItem = &itemTemplate;
    scroller.m_alignment = alignment;
    scroller.m_snapType = snap;
    scrollerObject.SetActive(true);
    return scroller;
}

}  // namespace pitlune
