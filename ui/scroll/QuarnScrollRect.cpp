// Set-up, the view pool and the recycling rules of the list scroller; the motion is in
// QuarnScrollRectMotion.cpp.
#include "ui/scroll/QuarnScrollRect.h"

#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/utilities/Extensions.h"
#include "ui/scroll/QuarnScrollerItem.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {

namespace Ext = ExtensionMethods::Extensions;

// Rounds to the nearest whole number, halves to the even one.
int RoundHalfEven(float value) {
    const float lower = std::floor(value);
    const float diff = value - lower;
    // Both std::floor and the remainder test hold for negative values too. An exact half moves up
    // when the lower number is odd: 2.5 has lower 2 and stays 2, 3.5 has lower 3 and becomes 4.
    int result = static_cast<int>(lower);
    if (diff > 0.5f || (diff == 0.5f && (result % 2) != 0)) ++result;
    return result;
}

}  // namespace

// Members left out of this list take their defaults from the class, so m_isSetup is false and
// m_selectedIndex is -1 in the copy. A new designer field has to be added here by hand, or copies
// silently get its default.
QuarnScrollRect::QuarnScrollRect(const QuarnScrollRect& other)
    : kiln::Component(other),
      m_type(other.m_type),
      m_isLooped(other.m_isLooped),
      m_isMasked(other.m_isMasked),
      m_itemTemplate(other.m_itemTemplate),
      m_spacing(other.m_spacing),
      m_padding(other.m_padding),
      m_numberOfItems(other.m_numberOfItems),
      m_itemScalingMode(other.m_itemScalingMode),
      m_scaleItemsToFit(other.m_scaleItemsToFit),
      m_startingFocus(other.m_startingFocus),
      m_components(other.m_components),
      m_advanced(other.m_advanced),
      m_itemViewIndex(other.m_itemViewIndex) {}

// The copied references still name the source's objects until they pass through here. The run-time
// references need no remapping, because the copy constructor leaves them empty.
void QuarnScrollRect::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_itemTemplate);
    remap(m_components.m_viewport);
    remap(m_components.m_maskRect);
    remap(m_components.m_content);
    remap(m_advanced.m_overrideHitZone);
}

// ---- properties ----

void QuarnScrollRect::SetItemCount(int count) {
    m_numberOfItems = count;
    // The pool keeps its size; this switches its views on or off and lays out a short list again.
    // Before set-up the pool is empty, so in effect just the number is stored for CreateItems.
    CheckItemCount();
}

void QuarnScrollRect::SetIsMasked(bool masked) {
    m_isMasked = masked;
    kiln::RectTransform* viewport = m_components.m_viewport.Get();
    kiln::RectTransform* mask = m_components.m_maskRect.Get();
    kiln::RectTransform* content = m_components.m_content.Get();
    // The flag is stored even when a component is unset, but nothing in the scene changes then.
    if (viewport == nullptr || mask == nullptr || content == nullptr) return;
    kiln::GameObject& contentObject = content->GetGameObject();
    kiln::GameObject* parent = contentObject.GetParent();
    // The content hangs under the mask while masked and under the viewport otherwise. If its
    // parent already fits the flag, the method returns and the clipping component's enabled state
    // stays as it is.
    if (masked && parent != &mask->GetGameObject()) {
        contentObject.SetParent(&mask->GetGameObject());
    } else if (!masked && parent == &mask->GetGameObject()) {
        contentObject.SetParent(&viewport->GetGameObject());
    } else {
        return;
    }
    // A RectMask2D takes precedence; a stencil Mask on the same object is switched when there is
    // no RectMask2D.
    if (auto* clip = mask->GetComponent<kiln::RectMask2D>()) {
        clip->SetEnabled(masked);
    } else if (auto* stencil = mask->GetComponent<kiln::Mask>()) {
        stencil->SetEnabled(masked);
    }
}

kiln::GameObject* QuarnScrollRect::Content() const {
    kiln::RectTransform* content = m_components.m_content.Get();
    return content != nullptr ? &content->GetGameObject() : nullptr;
}

void QuarnScrollRect::SetSelectedIndex(int index) {
    if (index == m_selectedIndex) return;
    // Selecting needs views, so a set-up that is still waiting for the end of the frame is done at
    // once; the waiting task then finds m_isSetup true and returns.
    if (!m_isSetup) Setup();
    for (int k = 0; k < m_itemCount && k < static_cast<int>(m_itemList.size()); ++k) {
        QuarnScrollerItem* view = m_itemList[static_cast<std::size_t>(k)].Get();
        if (view != nullptr && view->Index() == index) {
            // The view has to be selected before OnItemSelected runs, which reads an unselected
            // view with this index as a deselection and would reset m_selectedIndex to -1. If no
            // view shows the index, the number is just stored, and GiveIndex selects the view that
            // later receives it.
            view->Select(true, true);
            break;
        }
    }
    OnItemSelected(index);
}

void QuarnScrollRect::SetItemViewIndex(int index) {
    m_itemViewIndex = index;
    // This walks the whole pool, including views past m_itemCount, since those come back into use
    // when the item count changes. CreateItems hands the stored value to views made later.
    for (const kiln::Ref<QuarnScrollerItem>& view : m_itemList) {
        if (QuarnScrollerItem* item = view.Get()) item->SetViewIndex(index);
    }
}

std::vector<QuarnScrollerItem*> QuarnScrollRect::Views() const {
    std::vector<QuarnScrollerItem*> views;
    // Both bounds are needed: PrepareTemplate sets m_itemCount before CreateItems has filled the
    // list. Entries can be null, so callers check them.
    for (int k = 0; k < m_itemCount && k < static_cast<int>(m_itemList.size()); ++k) {
        views.push_back(m_itemList[static_cast<std::size_t>(k)].Get());
    }
    return views;
}

void QuarnScrollRect::RefreshContent() {
    if (!m_isSetup) return;
    for (QuarnScrollerItem* view : Views()) {
        // Giving a view the index it already has passes it through SetIndex again and, while
        // something is selected, brings its selected state back in line with m_selectedIndex.
        if (view != nullptr) GiveIndex(*view, view->Index());
    }
}

// ---- start and set-up ----

void QuarnScrollRect::Start() {
    if (m_itemTemplate.Get() == nullptr) {
        const std::string path = Ext::FullPath(GetGameObject());
        kiln::Debug::LogError(
            "No item template was set for Quarn Scroll Rect searching for a valid template!\nSearching is expensive! It is "
            "much better to assign the template in the Quarn Scroll Rect directly.\n" +
            path);
        // The template found here is kept in m_itemTemplate, so a later rebuild does not search
        // again.
        m_itemTemplate = GetComponentInChildren<QuarnScrollerItem>(true);
        if (m_itemTemplate.Get() == nullptr) {
            kiln::Debug::LogError("No valid template found!\n" + path);
            m_isSetup = false;
            SetEnabled(false);
            return;
        }
    }
    if (m_advanced.m_setupAtEndOfFrame) {
        StopPendingTask();
        m_taskPending = true;
        m_coroutine = StartCoroutine(SetupTask());
    } else {
        Setup();
    }
    // SetSelectedIndex calls Setup itself when needed, so a starting selection of 0 or more brings
    // the set-up forward even if m_setupAtEndOfFrame is on.
    if (m_advanced.m_selectedIndex >= 0) SetSelectedIndex(m_advanced.m_selectedIndex);
}

kiln::Task QuarnScrollRect::SetupTask() {
    co_await kiln::WaitForEndOfFrame();
    // Cleared before Setup, because from here on m_coroutine is no longer a task that
    // StopPendingTask should stop.
    m_taskPending = false;
    Setup();
}

void QuarnScrollRect::StopPendingTask() {
    // SetupTask and RebuildTask share one handle, and m_taskPending tells whether it is still
    // waiting. Code that starts either task stops the pending one first, so that two set-ups do
    // not queue up.
    if (m_taskPending) StopCoroutine(m_coroutine);
    m_taskPending = false;
}

void QuarnScrollRect::Setup() {
    if (m_isSetup) return;
    if (m_components.m_viewport.Get() == nullptr || m_components.m_content.Get() == nullptr ||
        m_itemTemplate.Get() == nullptr) {
        kiln::Debug::LogError("Quarn Scroll Rect needs a viewport, a content and an item template!\n" +
                              Ext::FullPath(GetGameObject()));
        return;
    }
    // The axis must be known before ViewportExtent is called, since that picks width or height by
    // m_isHorizontal. The measured size is kept for CheckSize to compare against.
    m_isHorizontal = m_type == ScrollerType::Horizontal;
    m_viewportSize = ViewportExtent();
    m_doesOverrideHitZone = m_advanced.m_overrideHitZone.Get() != nullptr;
    if (m_viewportSize <= k_minViewportSize) {
        // This flag lets CheckSize through although m_isSetup is false, so set-up is tried again
        // once the viewport has another size. A viewport of exactly 5 is still refused.
        m_hasBadViewport = true;
        kiln::Debug::LogWarning("Unable to build Scroll Rect because the viewport is too small!");
        return;
    }
    // Set before the views are built, so a nested call to Setup during the build returns at the
    // top.
    m_isSetup = true;
    m_hasBadViewport = false;
    m_contentGroup = m_components.m_content->GetComponent<kiln::CanvasGroup>();
    m_graphic = GetComponentInChildren<kiln::Graphic>();
    m_hasGraphic = m_graphic.Get() != nullptr;
    PrepareTemplate();
    CreateItems();
    // The starting focus counts from 1 and Snap from 0: a focus of 3 snaps to data position 2.
    // Values up to 1 keep the layout CreateItems made, with item 0 at the start edge.
    if (m_startingFocus > 1.0f) Snap(m_startingFocus - 1.0f);
}

void QuarnScrollRect::PrepareTemplate() {
    kiln::RectTransform& item = m_itemTemplate->RectTransform();
    m_itemWidth = item.GetRect().width;
    m_itemHeight = item.GetRect().height;
    // Read before the template is laid out anew. The coordinate across the scroll axis is reused
    // for the views; the one along the axis is zeroed below.
    m_anchoredPosition = item.GetAnchoredPosition();
    // Must run before the view count is worked out, because it changes m_itemWidth and
    // m_itemHeight, and with them ItemExtent.
    ScaleItems();

    kiln::RectTransform& content = *m_components.m_content;
    if (m_isHorizontal) {
        // The content is pinned to the left edge by anchor and pivot and stretches over the full
        // height; the vertical case pins it to the top and stretches over the width. The edge
        // functions rely on this to turn content positions into viewport positions.
        content.SetLayout({0, 0}, {0, 1}, StartPosition(), {ViewportWidth(), 0}, {0, 0.5f});
    } else {
        content.SetLayout({0, 1}, {1, 1}, StartPosition(), {0, ViewportHeight()}, {0.5f, 1});
    }
    const kiln::Vector2 amin = item.GetAnchorMin();
    const kiln::Vector2 amax = item.GetAnchorMax();
    const kiln::Vector2 pivot = item.GetPivot();
    if (m_isHorizontal) {
        // Moving the anchor and pivot to the leading edge makes an anchored position mean that
        // edge, which the placement arithmetic depends on. Values across the axis stay as
        // designed. Copies inherit this, so it has to come before CreateItems.
        item.SetLayout({0, amin.y}, {0, amax.y}, item.GetAnchoredPosition(), item.GetSizeDelta(), {0, pivot.y});
        m_anchoredPosition.x = 0.0f;
    } else {
        item.SetLayout({amin.x, 1}, {amax.x, 1}, item.GetAnchoredPosition(), item.GetSizeDelta(), {pivot.x, 1});
        m_anchoredPosition.y = 0.0f;
    }
    // Views that span the viewport, plus a buffer at both ends. With a viewport of 1000, items of
    // 180, a spacing of 10 and a buffer of 1: 1000 / 200 = 5, plus 2, gives 7. Very large items
    // would give fewer, so 3 is the minimum.
    const float fit = m_viewportSize / (ItemExtent() + 2.0f * m_spacing);
    m_itemCount = std::max(3, RoundHalfEven(fit) + 2 * m_advanced.m_itemBuffer);
}

void QuarnScrollRect::ScaleItems() {
    if (m_itemScalingMode == ItemScalingMode::None) return;
    if (m_scaleItemsToFit < k_smallestFit) {
        kiln::Debug::LogWarning("Target item scale too small! <b>" + base::Format("{0:#0.0}", m_scaleItemsToFit) +
                                " < 0.1</b>\nItem scaling disabled!");
        // A refused setting switches the mode itself to None, and it stays that way for later
        // rebuilds. CreateItems reads the same field, so the copies are left unscaled too.
        m_itemScalingMode = ItemScalingMode::None;
    } else if (m_scaleItemsToFit > k_largestFit) {
        kiln::Debug::LogWarning("Target item scale too large! <b>" + base::Format("{0}", m_scaleItemsToFit) +
                                " > 100</b>\nItem scaling disabled!");
        m_itemScalingMode = ItemScalingMode::None;
    }
    // The fit is the number of item slots, spacing included, that span the viewport: 700 / 3.5 -
    // 10 gives a target of 190. A refused fit still reaches this division, but the mode is None by
    // then and the result goes unused.
    const float target = m_viewportSize / m_scaleItemsToFit - m_spacing;
    if (m_itemScalingMode != ItemScalingMode::None && target < k_smallestItem) {
        kiln::Debug::LogWarning("Unable to fit items due to item spacing!\nItem scaling disabled!");
        m_itemScalingMode = ItemScalingMode::None;
    }
    switch (m_itemScalingMode) {
        case ItemScalingMode::Scale:
            // Scale sets a local scale and leaves the rect's own size alone; the other two modes
            // stretch the size delta, along the scroll axis alone or in both directions. An item
            // of 95 with a target of 190 gets a factor of 2.
            m_scale = target / ItemExtent();
            break;
        case ItemScalingMode::BreakAspectRatio:
            if (m_isHorizontal) {
                m_sizeDeltaX = target / m_itemWidth;
            } else {
                m_sizeDeltaY = target / m_itemHeight;
            }
            break;
        case ItemScalingMode::KeepAspectRatio:
            m_sizeDeltaX = m_sizeDeltaY = target / ItemExtent();
            break;
        case ItemScalingMode::None:
            break;
    }
    // From here on these are the displayed sizes, which the view count and the wrapping limits
    // use.
    m_itemWidth *= m_sizeDeltaX * m_scale;
    m_itemHeight *= m_sizeDeltaY * m_scale;
}

void QuarnScrollRect::CreateItems() {
    kiln::GameObject& content = m_components.m_content->GetGameObject();
    kiln::GameObject& templateObject = m_itemTemplate->GetGameObject();
    // The callbacks capture this reference instead of a bare pointer and test it on each call, so
    // they do nothing once it yields null.
    const kiln::Ref<QuarnScrollRect> self(this);
    m_itemList.clear();
    std::vector<QuarnScrollerItem*> placed, back, front;
    for (int k = 0; k < m_itemCount; ++k) {
        kiln::GameObject& copy = GetEngine().Instantiate(templateObject, &content);
        copy.SetName(GetName() + " - Item " + std::to_string(k));
        auto* view = copy.GetComponent<QuarnScrollerItem>();
        if (m_itemScalingMode != ItemScalingMode::None) {
            kiln::RectTransform& rect = view->RectTransform();
            const kiln::Vector2 size = rect.GetSizeDelta();
            rect.SetSizeDelta({size.x * m_sizeDeltaX, size.y * m_sizeDeltaY});
            copy.GetTransform().SetLocalScale({m_scale, m_scale, m_scale});
        }
        view->SetDimensionChangedCallback([self](QuarnScrollerItem& item) {
            if (QuarnScrollRect* scroller = self.Get()) scroller->OnItemDimensionsChanged(item);
        });
        view->SetExpandCallback([self](QuarnScrollerItem& item) {
            if (QuarnScrollRect* scroller = self.Get()) scroller->OnItemExpaned(item);
        });
        view->SetSelectCallback([self](int index) {
            if (QuarnScrollRect* scroller = self.Get()) scroller->OnItemSelected(index);
        });
        view->SetViewIndex(m_itemViewIndex);
        GiveIndex(*view, k);
        // RebuildScroller chains views onto ones already placed, so the first is positioned by
        // hand at the content's start. The others go in as back views and get their final index
        // and position there; k is an interim index.
        if (k == 0) {
            view->RectTransform().SetAnchoredPosition(m_anchoredPosition);
            placed.push_back(view);
        } else {
            back.push_back(view);
        }
    }
    RebuildScroller(placed, back, front);
    // Runs after the placement because it walks the list in axis order, hides surplus views and
    // lays out a short list. It sets the active state of each copy itself, which matters on a
    // rebuild, where the template is already inactive.
    CheckItemCount();
    templateObject.SetActive(false);
}

void QuarnScrollRect::GiveIndex(QuarnScrollerItem& view, int index) {
    // The index goes in before the selection, so the view already carries its new item when Select
    // is called. This is how a recycled view loses the highlight of the item it showed before.
    view.SetIndex(index);
    if (m_selectedIndex < 0) return;
    if (index == m_selectedIndex) {
        view.Select(true, true);
    } else if (view.IsSelected()) {
        view.Select(false, true);
    }
}

// Needs at least one view in placed, as the anchor for position and index. Front views are put
// before it one by one, back views after it, each next to the one placed last. Views already in
// placed keep their index and position. The three lists are changed in the process.
void QuarnScrollRect::RebuildScroller(std::vector<QuarnScrollerItem*>& placed, std::vector<QuarnScrollerItem*>& back,
                                      std::vector<QuarnScrollerItem*>& front) {
    // Views beyond those in use (a short run that did not fit) stay at the end of the list.
    std::vector<kiln::Ref<QuarnScrollerItem>> unused;
    if (m_itemCount < static_cast<int>(m_itemList.size())) {
        unused.assign(m_itemList.begin() + m_itemCount, m_itemList.end());
    }
    const int n = m_numberOfItems;
    const int views = static_cast<int>(placed.size() + back.size() + front.size());
    // With fewer items than views some indices must be clamped or repeated, which is expected, so
    // the bad-index error is held back.
    const bool silent = n < views;
    if (!m_isLooped) {
        // Without looping, the front can hold as many views as there are items before the first
        // placed one. With that view at index 2 and three front views, the third moves to the
        // back.
        for (std::size_t i = 0; i < front.size();) {
            if (static_cast<int>(i) >= placed.front()->Index()) {
                back.push_back(front[i]);
                front.erase(front.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // The back takes views up to index n - 1. With n = 10 and the last placed view at 7, two
        // fit (8 and 9) and the rest go to the front. This cannot overfill the front when there
        // are at least as many items as views.
        for (std::size_t i = 0; i < back.size();) {
            if (static_cast<int>(i) + placed.back()->Index() + 1 < n) {
                ++i;
            } else {
                front.push_back(back[i]);
                back.erase(back.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (QuarnScrollerItem* view : front) {
        QuarnScrollerItem& first = *placed.front();
        int index = first.Index() - 1;
        if (index < 0) {
            if (m_isLooped) {
                // Looping wraps below zero: in a list of 10, the view before item 0 shows item 9.
                index += n;
            } else {
                index = 0;
                if (!silent) kiln::Debug::LogError("Bad index detected!");
            }
        }
        GiveIndex(*view, index);
        kiln::RectTransform& rect = view->RectTransform();
        const kiln::Vector2 at = first.RectTransform().GetAnchoredPosition();
        if (m_isHorizontal) {
            // A front view is placed by its own scaled width: before a view at 0, one of 180 with
            // a spacing of 10 goes to -190. The width is read after GiveIndex, so a size that
            // changes with the item is taken into account.
            rect.SetAnchoredPosition({at.x - ScaledWidth(*view) - m_spacing, m_anchoredPosition.y});
        } else {
            rect.SetAnchoredPosition({m_anchoredPosition.x, at.y + ScaledHeight(*view) + m_spacing});
        }
        placed.insert(placed.begin(), view);
    }
    for (QuarnScrollerItem* view : back) {
        QuarnScrollerItem& last = *placed.back();
        int index = last.Index() + 1;
        if (index >= n) {
            if (m_isLooped) {
                index -= n;
            } else {
                index = n - 1;
                if (!silent) kiln::Debug::LogError("Bad index detected!");
            }
        }
        GiveIndex(*view, index);
        kiln::RectTransform& rect = view->RectTransform();
        const kiln::Vector2 at = last.RectTransform().GetAnchoredPosition();
        const kiln::Vector3 scale = view->GetTransform().GetLocalScale();
        if (m_isHorizontal) {
            // A back view starts where the last placed one ends: after a view at 0 that is 180
            // wide, with a spacing of 10, it goes to 190. Vertically the sign turns, because y
            // falls towards later items.
            rect.SetAnchoredPosition({at.x + ViewWidth(last) * scale.x + m_spacing, m_anchoredPosition.y});
        } else {
            rect.SetAnchoredPosition({m_anchoredPosition.x, at.y - ViewHeight(last) * scale.y - m_spacing});
        }
        placed.push_back(view);
    }
    // The list is rewritten in axis order, which Views, CheckWrapping and OnItemDimensionsChanged
    // rely on.
    m_itemList.clear();
    for (QuarnScrollerItem* view : placed) m_itemList.emplace_back(view);
    m_itemList.insert(m_itemList.end(), unused.begin(), unused.end());
    // Remembered so that ResetToLastSafeIndex has an item to restart from.
    m_lastSafeIndex = placed.front()->Index();
}

void QuarnScrollRect::CheckItemCount() {
    // Starts again from the whole pool, because an earlier call may have lowered m_itemCount to
    // the number of items.
    m_itemCount = static_cast<int>(m_itemList.size());
    for (int k = 0; k < m_itemCount; ++k) {
        if (QuarnScrollerItem* view = m_itemList[static_cast<std::size_t>(k)].Get()) {
            view->GetGameObject().SetActive(k < m_numberOfItems);
        }
    }
    m_isShort = m_numberOfItems < m_itemCount;
    // With enough items to fill the pool, the scroll position and the view indices are left alone.
    if (!m_isShort || m_components.m_content.Get() == nullptr) return;
    SetContentPosition(StartPosition());
    float x = 0.0f;
    float y = 0.0f;
    float run = 0.0f;
    // Lays the views out from item 0. Hidden ones are numbered and placed too, but do not count
    // towards run, the far edge of the last item. Three items of 180 with a spacing of 10 start at
    // 0, 190 and 380, so run is 560.
    for (int k = 0; k < m_itemCount; ++k) {
        QuarnScrollerItem* view = m_itemList[static_cast<std::size_t>(k)].Get();
        if (view == nullptr) continue;
        view->SetIndex(k);
        if (m_isHorizontal) {
            view->RectTransform().SetAnchoredPosition({x, m_anchoredPosition.y});
            if (k < m_numberOfItems) run = x + ViewWidth(*view);
            x += ViewWidth(*view) + m_spacing;
        } else {
            view->RectTransform().SetAnchoredPosition({m_anchoredPosition.x, y});
            if (k < m_numberOfItems) run = -(y - ViewHeight(*view));
            y -= ViewHeight(*view) + m_spacing;
        }
    }
    const float extent = ViewportExtent();
    // The list has fewer items than views but is still longer than the viewport, so it must
    // scroll. Lowering m_itemCount keeps the hidden views out of the wrapping, and the content
    // stays at its start position.
    if (run > extent - m_padding) {
        m_isShort = false;
        m_itemCount = m_numberOfItems;
        return;
    }
    kiln::Vector2 position = StartPosition();
    // With an extent of 1000, a run of 560 and a padding of 10, the offset is 10 for LeftOrTop,
    // 220 for Middle and 430 for RightOrBottom. Vertical offsets are negative, as y points up.
    switch (m_advanced.m_shortAlignment) {
        case ShortAlignment::LeftOrTop:
            break;
        case ShortAlignment::Middle:
            (m_isHorizontal ? position.x : position.y) = (m_isHorizontal ? 1.0f : -1.0f) * (extent - run) / 2.0f;
            break;
        case ShortAlignment::RightOrBottom:
            (m_isHorizontal ? position.x : position.y) = (m_isHorizontal ? 1.0f : -1.0f) * (extent - run - m_padding);
            break;
    }
    SetContentPosition(position);
}

// Sorts the views in use into those that stay and those past a limit, then has RebuildScroller
// attach the latter at the opposite end. Nothing is written when no view has passed a limit.
void QuarnScrollRect::CheckWrapping() {
    const int candidates = std::min(m_itemCount, static_cast<int>(m_itemList.size()));
    if (candidates == 0) return;
    m_placed.clear();
    m_back.clear();
    m_front.clear();
    for (int k = 0; k < candidates; ++k) m_placed.push_back(m_itemList[static_cast<std::size_t>(k)].Get());
    const float b = static_cast<float>(m_advanced.m_itemBuffer);
    const int n = m_numberOfItems;
    bool moved = false;
    if (m_isHorizontal) {
        // The limits lie outside the viewport by half an item less than the buffer. With a
        // viewport of 1000, items of 180, a spacing of 10 and a buffer of 1, a view leaves on the
        // left when its right edge is below -100, and on the right when its left edge is above
        // 1090.
        const float backLimit = -(b - 0.5f) * m_itemWidth - m_spacing * b;
        const float frontLimit = ViewportWidth() + (b - 0.5f) * m_itemWidth;
        for (std::size_t i = 0; i < m_placed.size();) {
            QuarnScrollerItem& view = *m_placed[i];
            // The sign of the speed keeps views from being moved against the direction of travel;
            // at speed 0 both ends are checked. Without looping, recycling stops once the last
            // item (or the first, at the other end) has a view, as there is no further item to
            // show.
            if (m_scrollSpeed <= 0.0f && TrailingEdge(view) < backLimit && (m_isLooped || m_placed.back()->Index() < n - 1)) {
                m_back.push_back(&view);
            } else if (LeadingEdge(view) > frontLimit && m_scrollSpeed >= 0.0f &&
                       (m_isLooped || m_placed.front()->Index() > 0)) {
                m_front.push_back(&view);
            } else {
                ++i;
                continue;
            }
            // The index is not advanced after an erase, since the next view has slid into the same
            // slot.
            m_placed.erase(m_placed.begin() + static_cast<std::ptrdiff_t>(i));
            moved = true;
        }
    } else {
        // Vertical positions are negative below the viewport's top. With a height of 600, items of
        // 100, a spacing of 10 and a buffer of 1, the limits are -660 and 60. Views leaving at the
        // bottom go to the front, those leaving at the top to the back.
        const float lowerLimit = -ViewportHeight() - (b - 0.5f) * m_itemHeight - m_spacing * b;
        const float upperLimit = m_spacing * b + (b - 0.5f) * m_itemHeight;
        for (std::size_t i = 0; i < m_placed.size();) {
            QuarnScrollerItem& view = *m_placed[i];
            if (m_scrollSpeed <= 0.0f && LeadingEdge(view) < lowerLimit && (m_isLooped || m_placed.front()->Index() > 0)) {
                m_front.push_back(&view);
            } else if (TrailingEdge(view) > upperLimit && m_scrollSpeed >= 0.0f &&
                       (m_isLooped || m_placed.back()->Index() < n - 1)) {
                m_back.push_back(&view);
            } else {
                ++i;
                continue;
            }
            m_placed.erase(m_placed.begin() + static_cast<std::ptrdiff_t>(i));
            moved = true;
        }
    }
    if (!moved) return;
    // A jump larger than the whole run of views leaves none in place, so RebuildScroller would
    // have no anchor.
    if (m_placed.empty()) {
        ResetToLastSafeIndex();
        return;
    }
    RebuildScroller(m_placed, m_back, m_front);
}

// The list must not be empty, which CheckWrapping has checked. The first view is put at the
// viewport's start edge with the remembered index, and the others are chained to it.
void QuarnScrollRect::ResetToLastSafeIndex() {
    SetContentPosition({0, 0});
    m_placed.clear();
    m_back.clear();
    m_front.clear();
    QuarnScrollerItem& first = *m_itemList.front();
    GiveIndex(first, m_lastSafeIndex);
    first.RectTransform().SetAnchoredPosition(m_anchoredPosition);
    m_placed.push_back(&first);
    // The placement gives each of these its index, so none is shown an interim index.
    const int count = std::min(m_itemCount, static_cast<int>(m_itemList.size()));
    // All others are offered as front views, and without looping RebuildScroller moves the surplus
    // to the back. With 7 views, 10 items and a remembered index of 4, four views take 3 down to 0
    // and two take 5 and 6.
    for (int k = 1; k < count; ++k) m_front.push_back(m_itemList[static_cast<std::size_t>(k)].Get());
    RebuildScroller(m_placed, m_back, m_front);
}

void QuarnScrollRect::OnItemSelected(int index) {
    m_selectedIndex = index;
    bool deselected = false;
    for (QuarnScrollerItem* view : Views()) {
        if (view == nullptr) continue;
        if (view->Index() != index) {
            view->Select(false, true);
        } else if (!view->IsSelected()) {
            // One callback serves both selecting and deselecting: if the view that shows this
            // index is not selected, the call is taken as a deselection and the stored index is
            // cleared after the loop.
            deselected = true;
        }
    }
    if (deselected) m_selectedIndex = -1;
}

void QuarnScrollRect::OnItemDimensionsChanged(QuarnScrollerItem& view) {
    const std::vector<QuarnScrollerItem*> views = Views();
    const int count = static_cast<int>(views.size());
    int found = -1;
    // The last view is left out of the search because no view follows it. A view that is not in
    // use ends the same way, with nothing to move.
    for (int k = 0; k < count - 1; ++k) {
        if (views[static_cast<std::size_t>(k)] == &view) {
            found = k;
            break;
        }
    }
    if (found < 0) return;
    // Views before the changed one stay put and each later one is chained to its predecessor. If a
    // view at 0 grows from 180 to 300 with a spacing of 10, the next moves from 190 to 310.
    for (int k = found + 1; k < count; ++k) {
        QuarnScrollerItem* previous = views[static_cast<std::size_t>(k - 1)];
        QuarnScrollerItem* current = views[static_cast<std::size_t>(k)];
        if (previous == nullptr || current == nullptr) return;
        const kiln::Vector2 at = previous->RectTransform().GetAnchoredPosition();
        if (m_isHorizontal) {
            current->RectTransform().SetAnchoredPosition({at.x + ViewWidth(*previous) + m_spacing, m_anchoredPosition.y});
        } else {
            current->RectTransform().SetAnchoredPosition({m_anchoredPosition.x, at.y - ViewHeight(*previous) - m_spacing});
        }
    }
}

void QuarnScrollRect::OnItemExpaned(QuarnScrollerItem& view) {
    if (!m_advanced.m_allowMultipleExpaned) {
        for (QuarnScrollerItem* other : Views()) {
            if (other != nullptr && other != &view) other->Expand(false);
        }
    }
    if (m_advanced.m_itemExpansionTime > 0.0f) {
        m_expandingItem = &view;
        m_hasExpandingItem = true;
        // This is a point in time and not a remaining duration: an expansion at 12.0 with a time
        // of 0.5 gives 12.5. With a time of zero or less no expanding view is recorded.
        m_expansionTimer = Now() + m_advanced.m_itemExpansionTime;
    }
}

// ---- size and canvas changes ----

void QuarnScrollRect::OnRectTransformDimensionsChange() { CheckSize(); }

void QuarnScrollRect::CheckSize() {
    // Before a first set-up there is nothing to rebuild, and Setup will measure the viewport
    // itself. The same holds while RebuildTask waits with m_isSetup cleared.
    if (!m_isSetup && !m_hasBadViewport) return;
    // Just the extent along the scroll axis is compared, so a change across it does not cause a
    // rebuild.
    if (m_components.m_viewport.Get() == nullptr || ViewportExtent() == m_viewportSize) return;
    if (IsActiveAndEnabled()) {
        StopPendingTask();
        m_taskPending = true;
        m_coroutine = StartCoroutine(RebuildTask());
    } else {
        // A disabled scroller leaves the rebuild for OnCanvasHierarchyChanged to pick up when it
        // is enabled again.
        m_rebuildOnAwake = true;
    }
}

kiln::Task QuarnScrollRect::RebuildTask() {
    // References to views and the motion state are dropped before the wait, because the views are
    // about to be destroyed. Clearing m_isSetup is also what lets Setup run again at the end.
    m_expandingItem = nullptr;
    m_hasExpandingItem = false;
    m_isSetup = false;
    m_scrollSpeed = 0.0f;
    m_elasticForce = 0.0f;
    co_await kiln::WaitForEndOfFrame();
    m_taskPending = false;
    kiln::Debug::LogWarning(Ext::FullPath(GetGameObject()) +
                            "\nScroll Rect Dimensions have changed! Destroying and resetting the item list.\nThis is "
                            "expensive! Size changes should be done before the Scroll Rect is enabled.");
    for (const kiln::Ref<QuarnScrollerItem>& view : m_itemList) {
        if (QuarnScrollerItem* item = view.Get()) GetEngine().Destroy(&item->GetGameObject());
    }
    m_itemList.clear();
    m_itemCount = 0;
    // Setup starts from the designer's focus, so the scroll position is not kept. The selection
    // is: m_selectedIndex is untouched and GiveIndex applies it to the new views.
    Setup();
}

void QuarnScrollRect::OnCanvasHierarchyChanged() {
    if (!GetEngine().GetApplication().IsFocused() || !m_hasGraphic) return;
    // The graphic found in Setup can be gone by now, for instance when it belonged to a view that
    // a rebuild destroyed. If no other is found, the flag makes later calls return early until
    // Setup looks again.
    if (m_graphic.Get() == nullptr) {
        m_graphic = GetComponentInChildren<kiln::Graphic>();
        if (m_graphic.Get() == nullptr) {
            m_hasGraphic = false;
            return;
        }
    }
    kiln::Graphic& graphic = *m_graphic;
    if (graphic.IsActiveAndEnabled()) {
        // The scroller's own enabled state follows the canvas above its graphic, and the steps
        // below depend on the result.
        if (auto* canvas = graphic.GetGameObject().GetComponentInParent<kiln::Canvas>(true)) SetEnabled(canvas->IsEnabled());
    }
    if (!IsEnabled()) {
        StopDrag();
    } else if (m_rebuildOnAwake) {
        // Cleared before the call, because CheckSize may set it again if the scroller is still not
        // active.
        m_rebuildOnAwake = false;
        CheckSize();
    }
    if (m_isSetup && IsEnabled() && m_advanced.m_resetFocusOnEnable) Snap(m_startingFocus - 1.0f);
    RefreshContent();
}

void QuarnScrollRect::OnDisable() {
    if (!m_rebuildOnAwake && m_taskPending) {
        m_rebuildOnAwake = true;
        StopPendingTask();
    }
}

void QuarnScrollRect::OnDestroy() {
    // Drops the references without destroying the view objects, which are children of the content.
    m_expandingItem = nullptr;
    m_hasExpandingItem = false;
    m_targetItem = nullptr;
    m_hasTargetItem = false;
    m_itemList.clear();
}

// ---- geometry ----

float QuarnScrollRect::ViewportWidth() const { return m_components.m_viewport->GetRect().width; }
float QuarnScrollRect::ViewportHeight() const { return m_components.m_viewport->GetRect().height; }
// Depends on m_isHorizontal, which Setup derives from m_type; until then it has its default and
// gives the width.
float QuarnScrollRect::ViewportExtent() const { return m_isHorizontal ? ViewportWidth() : ViewportHeight(); }

kiln::Vector2 QuarnScrollRect::StartPosition() const {
    // The vertical padding is negative because moving down from the top edge lowers y.
    return m_isHorizontal ? kiln::Vector2{m_padding, 0} : kiln::Vector2{0, -m_padding};
}

// The rect's own size, without local scale. Code that needs the displayed size in Scale mode has
// to use ScaledWidth or ScaledHeight.
float QuarnScrollRect::ViewWidth(QuarnScrollerItem& view) const { return view.RectTransform().GetRect().width; }
float QuarnScrollRect::ViewHeight(QuarnScrollerItem& view) const { return view.RectTransform().GetRect().height; }
float QuarnScrollRect::ScaledWidth(QuarnScrollerItem& view) const {
    return ViewWidth(view) * view.GetTransform().GetLocalScale().x;
}
float QuarnScrollRect::ScaledHeight(QuarnScrollerItem& view) const {
    return ViewHeight(view) * view.GetTransform().GetLocalScale().y;
}

float QuarnScrollRect::LeadingEdge(QuarnScrollerItem& view) const {
    kiln::RectTransform& rect = view.RectTransform();
    const kiln::Vector3 scale = view.GetTransform().GetLocalScale();
    // Adding the content's position turns a place in the content into one in the viewport. A view
    // at 190 whose rect starts at 0, in content moved to -300, has its left edge at -110.
    if (m_isHorizontal) return rect.GetRect().xMin() * scale.x + rect.GetAnchoredPosition().x + ContentPosition().x;
    return rect.GetRect().yMax() * scale.y + rect.GetAnchoredPosition().y + ContentPosition().y;
}

float QuarnScrollRect::TrailingEdge(QuarnScrollerItem& view) const {
    kiln::RectTransform& rect = view.RectTransform();
    const kiln::Vector3 scale = view.GetTransform().GetLocalScale();
    // The far side of the same view: with a width of 180 and a scale of 1, 180 + 190 - 300 gives
    // 70, so it still shows.
    if (m_isHorizontal) return rect.GetRect().xMax() * scale.x + rect.GetAnchoredPosition().x + ContentPosition().x;
    return rect.GetRect().yMin() * scale.y + rect.GetAnchoredPosition().y + ContentPosition().y;
}

// Needs the content to be set, which Setup checks before it builds anything.
kiln::Vector2 QuarnScrollRect::ContentPosition() const { return m_components.m_content->GetAnchoredPosition(); }
void QuarnScrollRect::SetContentPosition(kiln::Vector2 position) { m_components.m_content->SetAnchoredPosition(position); }

// A double, since a float would lose fractions of a second as the running time grows.
double QuarnScrollRect::Now() const { return GetEngine().GetTime().GetUnscaledTimeAsDouble(); }
float QuarnScrollRect::FrameTime() const { return GetEngine().GetTime().GetUnscaledDeltaTime(); }

}  // namespace pitlune
