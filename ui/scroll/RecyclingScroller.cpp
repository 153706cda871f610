/*
 * Keeps a scroll view's real item views attached just to the placeholders near the viewport, and
 * borrows and returns those views through a last-in-first-out pool. List edits change the
 * placeholders at once and put off the view update to a task on the next frame; scroll events run
 * the same update directly. That update measures the viewport, releases views that left the live
 * area, narrows the list to a window of candidates and attaches views there. The placeholder list,
 * the sibling order under the content and the list of view holders describe the same state, so
 * each edit has to keep them in step.
 */
#include "ui/scroll/RecyclingScroller.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/utilities/Extensions.h"

#include <algorithm>
#include <cmath>

namespace UI::RecyclingScroller {

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float On(kiln::Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }
float On(kiln::Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// ---- pool ----

EnsembleViewPool::EnsembleViewPool(kiln::RectTransform& poolTransform, IEnsembleViewFactory& factory)
    : EnsembleViewPool(poolTransform, factory, {}) {}

EnsembleViewPool::EnsembleViewPool(kiln::RectTransform& poolTransform, IEnsembleViewFactory& factory,
                                   const std::vector<IEnsembleView*>& cachedEnsembleViews)
    : m_poolTransform(&poolTransform), m_factory(&factory) {
    // Cached views are hidden here because ReleaseView does not touch visibility; null entries are
    // skipped before the first call on them.
    for (IEnsembleView* view : cachedEnsembleViews) {
        if (view == nullptr) continue;
        view->SetIsVisible(false);
        ReleaseView(view);
    }
}

IEnsembleView& EnsembleViewPool::GetView() {
    // The factory is asked only when nothing is idle. A view handed out is no longer listed here
    // until it is released, so the pool cannot reach views in use.
    if (m_available.empty()) return m_factory->MakeEnsembleView();
    IEnsembleView* view = m_available.back();
    m_available.pop_back();
    return *view;
}

void EnsembleViewPool::ReleaseView(IEnsembleView* view) {
    if (view == nullptr) return;
    // The model is dropped first, so an idle view does not keep its model alive through the pool.
    // If the pool transform is already gone, the view keeps its parent but still becomes
    // available. Entries are not checked for duplicates, so a view must be released once for each
    // time it was taken.
    view->SetModel(nullptr);
    if (kiln::RectTransform* pool = m_poolTransform.Get()) {
        view->RectTransform().GetGameObject().SetParent(&pool->GetGameObject(), false);
    }
    m_available.push_back(view);
}

// ---- placeholder ----

UIPlaceholderView::UIPlaceholderView(const UIPlaceholderView& other)
    : kiln::Component(other), IPlaceholderView(other), m_rectTransform(other.m_rectTransform) {}

kiln::RectTransform& UIPlaceholderView::RectTransform() {
    if (m_rectTransform.Get() == nullptr) m_rectTransform = &kiln::EnsureRectTransform(GetGameObject());
    return *m_rectTransform;
}

void UIPlaceholderView::SetModel(ModelPtr model) {
    m_model = std::move(model);
    // The stored model is passed on, not the parameter, which was moved from on the line above.
    if (m_ensembleView != nullptr) m_ensembleView->SetModel(m_model);
}

void UIPlaceholderView::SetEnsembleView(IEnsembleView* view) {
    m_ensembleView = view;
    // Detaching leaves the old view's parent and model as they are; the pool's ReleaseView resets
    // both. Callers therefore release the view first and then pass null here.
    if (view == nullptr) return;
    view->RectTransform().GetGameObject().SetParent(&RectTransform().GetGameObject(), false);
    view->SetModel(m_model);
}

bool UIPlaceholderView::IsVisible() const { return GetGameObject().IsActiveSelf(); }

void UIPlaceholderView::SetIsVisible(bool visible) { ExtensionMethods::Extensions::SetGameObjectActive(*this, visible); }

// ---- decorator ----

struct UIRecyclingScrollRectDecorator::Geometry {
    // Stays null when the scroll view or its content no longer exists; callers test it before they
    // use the other values.
    kiln::RectTransform* viewport = nullptr;
    // Viewport width and height, the viewport's pivot as fractions, then the content's width and
    // height.
    float vw = 0, vh = 0, vpx = 0, vpy = 0, cw = 0, ch = 0;
    bool horizontal = false, vertical = false;
};

UIRecyclingScrollRectDecorator::UIRecyclingScrollRectDecorator(kiln::ScrollRect& scrollRect, kiln::RectTransform& content,
                                                               IPlaceholderViewFactory& placeholderViewFactory,
                                                               IPlaceholderViewSizeDelegate& placeholderViewSizeDelegate,
                                                               IEnsembleViewPool& ensembleViewPool,
                                                               float viewportScalingFactor)
    : m_scrollRect(&scrollRect),
      m_content(&content),
      m_placeholderViewFactory(&placeholderViewFactory),
      m_placeholderViewSizeDelegate(&placeholderViewSizeDelegate),
      m_ensembleViewPool(&ensembleViewPool),
      m_viewportScalingFactor(viewportScalingFactor) {
    // The spacing is read once, from the first layout group found in this order, and later enters
    // the snapping and past-viewport arithmetic. A change to the group's spacing after
    // construction is not picked up.
    kiln::GameObject& object = content.GetGameObject();
    if (auto* horizontal = object.GetComponent<kiln::HorizontalLayoutGroup>()) {
        m_spacing = {horizontal->GetSpacing(), 0};
    } else if (auto* vertical = object.GetComponent<kiln::VerticalLayoutGroup>()) {
        m_spacing = {0, vertical->GetSpacing()};
    } else if (auto* grid = object.GetComponent<kiln::GridLayoutGroup>()) {
        m_spacing = grid->GetSpacing();
    }
}

UIRecyclingScrollRectDecorator::~UIRecyclingScrollRectDecorator() {
    // Both the pending task and the scroll listener hold a raw pointer to this object, so both
    // must be gone before it is.
    CancelRefresh();
    Unsubscribe();
}

kiln::Vector2 UIRecyclingScrollRectDecorator::GetOffset(ScrollSnapAlignment alignment) {
    switch (alignment) {
        case ScrollSnapAlignment::SnapToTop:
            return {0.5f, 1.0f};
        case ScrollSnapAlignment::SnapToCenter:
            return {0.5f, 0.5f};
        case ScrollSnapAlignment::SnapToBottom:
            return {0.5f, 0.0f};
    }
    return {0.0f, 0.0f};
}

void UIRecyclingScrollRectDecorator::Subscribe() {
    kiln::ScrollRect* scroll = m_scrollRect.Get();
    // The flag makes a second call do nothing, so there is one listener and one id to remove
    // later.
    if (m_subscribed || scroll == nullptr) return;
    m_subscribed = true;
    m_listenerId = scroll->onValueChanged.AddListener([this](kiln::Vector2) {
        // Views are brought up to date before the callback, so that the callback sees the views of
        // the new scroll position.
        UpdateVisibleViews();
        if (m_onScrollChanged) m_onScrollChanged();
    });
}

void UIRecyclingScrollRectDecorator::Unsubscribe() {
    if (!m_subscribed) return;
    // The flag is cleared even when the scroll view is gone, since there is then no listener left
    // to remove.
    m_subscribed = false;
    if (kiln::ScrollRect* scroll = m_scrollRect.Get()) scroll->onValueChanged.RemoveListener(m_listenerId);
}

// ---- refresh ----

kiln::Task UIRecyclingScrollRectDecorator::RefreshTask(UIRecyclingScrollRectDecorator* self) {
    co_await kiln::WaitForNextFrame();
    // Cleared before the update and the callback: if the callback edits the list, ScheduleRefresh
    // must start a new task and not try to stop this one while it runs.
    self->m_refreshPending = false;
    // Changes made outside a frame are laid out only at the end of this one: lay them out now.
    if (kiln::RectTransform* content = self->m_content.Get()) kiln::UISystem::Of(content->GetEngine()).RebuildNow();
    self->UpdateVisibleViews();
    if (self->m_onVisibleViewsUpdated) self->m_onVisibleViewsUpdated();
}

void UIRecyclingScrollRectDecorator::CancelRefresh() {
    if (!m_refreshPending) return;
    m_refreshPending = false;
    pitlune::QZStaticCoroutine::Stop(m_viewsRefreshCoroutine);
    m_viewsRefreshCoroutine = {};
}

void UIRecyclingScrollRectDecorator::ScheduleRefresh() {
    // Dropping the pending task before starting another is what merges several edits into one
    // refresh, counted from the last edit.
    CancelRefresh();
    m_refreshPending = true;
    m_viewsRefreshCoroutine = pitlune::QZStaticCoroutine::Start(RefreshTask(this));
}

UIRecyclingScrollRectDecorator::Geometry UIRecyclingScrollRectDecorator::MeasureGeometry() const {
    Geometry g;
    kiln::ScrollRect* scroll = m_scrollRect.Get();
    if (scroll == nullptr || m_content.Get() == nullptr) return g;
    g.viewport = &scroll->GetViewRect();
    const kiln::Rect view = g.viewport->GetRect();
    g.vw = view.width;
    g.vh = view.height;
    g.vpx = g.viewport->GetPivot().x;
    g.vpy = g.viewport->GetPivot().y;
    g.cw = m_content->GetRect().width;
    g.ch = m_content->GetRect().height;
    g.horizontal = scroll->GetHorizontal();
    g.vertical = scroll->GetVertical();
    return g;
}

kiln::Vector3 UIRecyclingScrollRectDecorator::PositionInViewport(IPlaceholderView& placeholder, const Geometry& g) const {
    // The placeholder's position is its pivot point, taken through world space into the viewport's
    // space, whose origin is the viewport's own pivot.
    return g.viewport->GetTransform().InverseTransformPoint(placeholder.RectTransform().GetTransform().GetPosition());
}

// Treats the position as the rectangle's centre, whatever the pivot is, and compares strictly.
// With a factor of 1 and a viewport 200 high, a placeholder 100 high is live at y = 249 (249 - 50
// = 199) but not at y = 250. Candidates widens its search to allow for the centre assumption.
bool UIRecyclingScrollRectDecorator::InLiveArea(IPlaceholderView& placeholder, const Geometry& g) {
    ++m_lastExamined;
    const kiln::Vector3 p = PositionInViewport(placeholder, g);
    const kiln::Vector2 size = placeholder.RectTransform().GetRect().size();
    const float f = m_viewportScalingFactor;
    return p.x + size.x / 2 > -f * g.vw && p.x - size.x / 2 < f * g.vw && p.y + size.y / 2 > -f * g.vh &&
           p.y - size.y / 2 < f * g.vh;
}

void UIRecyclingScrollRectDecorator::Candidates(const Geometry& g, std::size_t& begin, std::size_t& end) {
    begin = 0;
    end = m_placeholders.size();
    if (g.horizontal == g.vertical || m_placeholders.size() < 2) return;  // both ways or neither: the whole list
    const int axis = g.horizontal ? 0 : 1;
    // The searches below use true edges, while InLiveArea assumes a centred pivot. Adding the
    // largest pivot shift keeps the window from missing a placeholder that InLiveArea would
    // accept. A placeholder 100 high with its pivot at 1 shifts by 50, so a reach of 200 becomes
    // 250.
    const float reach = m_viewportScalingFactor * (axis == 0 ? g.vw : g.vh) + m_pivotShift;
    // The rectangle's two edges along the axis, in viewport space; they run in list order.
    const auto edges = [&](std::size_t i, float& low, float& high) {
        ++m_lastExamined;
        IPlaceholderView& placeholder = *m_placeholders[i];
        kiln::RectTransform& rect = placeholder.RectTransform();
        const float at = On(PositionInViewport(placeholder, g), axis);
        const float size = On(rect.GetRect().size(), axis);
        const float pivot = On(rect.GetPivot(), axis);
        low = at - pivot * size;
        high = at + (1.0f - pivot) * size;
    };
    // The first position from which `holds` fails (it holds for a prefix of the list), searched
    // outward from the hint (last refresh's answer) in doubling steps and then by halves, so a
    // small scroll looks only at placeholders near the window.
    const std::size_t count = m_placeholders.size();
    const auto holdsAt = [&](auto holds, std::size_t i) {
        float low = 0, high = 0;
        edges(i, low, high);
        return holds(low, high);
    };
    const auto partition = [&](auto holds, std::size_t hint) {
        // The hint can exceed the list after removals. Clamped to the count, it takes the backward
        // branch and no position past the end is read.
        hint = std::min(hint, count);
        std::size_t lo = 0;  // holds below lo
        std::size_t hi = 0;  // fails from hi on
        if (hint < count && holdsAt(holds, hint)) {
            lo = hint + 1;
            hi = count;
            // Forward search. With 100 entries, hint 20 and the true answer 23, positions 20 and
            // 21 hold and 23 fails, leaving 22 to the halving loop, which returns 23 after four
            // looks in total.
            for (std::size_t step = 1; lo < count; step *= 2) {
                const std::size_t probe = std::min(count - 1, lo - 1 + step);
                if (!holdsAt(holds, probe)) {
                    hi = probe;
                    break;
                }
                lo = probe + 1;
            }
        } else {
            hi = hint;
            // Backward search, for when the hint already fails. With hint 20 and answer 17,
            // positions 19 and 17 fail and 13 holds, so the halving runs over 14 to 16. If
            // position 0 fails too, both bounds end at 0.
            for (std::size_t step = 1; hi > 0; step *= 2) {
                const std::size_t probe = hi > step ? hi - step : 0;
                if (holdsAt(holds, probe)) {
                    lo = probe + 1;
                    break;
                }
                hi = probe;
            }
        }
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (holdsAt(holds, mid)) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    };
    float firstLow = 0, firstHigh = 0, lastLow = 0, lastHigh = 0;
    edges(0, firstLow, firstHigh);
    edges(m_placeholders.size() - 1, lastLow, lastHigh);
    // The first and last entries decide the direction, which relies on the layout keeping list
    // order along the axis. The direction selects which edge each search tests.
    if (lastLow >= firstLow) {  // rising along the axis (a horizontal list left to right)
        begin = partition([&](float, float high) { return high <= -reach; }, m_windowBegin);
        end = partition([&](float low, float) { return low < reach; }, m_windowEnd);
    } else {  // falling (a vertical list top down)
        // Example with reach 200 and entries 100 high, centred at y = 350, 250, 150, 50, -50,
        // -150, -250: the low edges 300 and 200 are skipped, so begin is 2; the high edge -200 is
        // the first to fail, so end is 6.
        begin = partition([&](float low, float) { return low >= reach; }, m_windowBegin);
        end = partition([&](float, float high) { return high > -reach; }, m_windowEnd);
    }
    // The two searches are independent, so an empty window is normalised before it is stored as
    // the next hint.
    if (end < begin) end = begin;
    m_windowBegin = begin;
    m_windowEnd = end;
}

void UIRecyclingScrollRectDecorator::Release(IPlaceholderView& placeholder) {
    // The view has to go back to the pool while the placeholder still knows it; the next line
    // forgets it.
    m_ensembleViewPool->ReleaseView(placeholder.EnsembleView());
    placeholder.SetEnsembleView(nullptr);
    std::erase(m_viewHolders, &placeholder);
}

void UIRecyclingScrollRectDecorator::UpdateVisibleViews() {
    m_lastExamined = 0;
    const Geometry g = MeasureGeometry();
    if (g.viewport == nullptr) return;
    // Views leave first, so the views entering reuse them.
    for (std::size_t i = 0; i < m_viewHolders.size();) {
        IPlaceholderView& placeholder = *m_viewHolders[i];
        if (InLiveArea(placeholder, g)) {
            ++i;
        } else {
            // Release erases this entry from the list being walked, so the index stays put and
            // already names the next holder.
            Release(placeholder);
        }
    }
    std::size_t begin = 0, end = 0;
    Candidates(g, begin, end);
    for (std::size_t i = begin; i < end; ++i) {
        IPlaceholderView& placeholder = *m_placeholders[i];
        // Candidates gives only a superset, so the exact test is still needed. Placeholders that
        // kept their view in the loop above are passed over.
        if (placeholder.HasView() || !InLiveArea(placeholder, g)) continue;
        placeholder.SetEnsembleView(&m_ensembleViewPool->GetView());
        m_viewHolders.push_back(&placeholder);
    }
}

// ---- list changes ----

void UIRecyclingScrollRectDecorator::MakePlaceholder(ModelPtr model) {
    IPlaceholderView& placeholder = m_placeholderViewFactory->MakePlaceholderView();
    kiln::RectTransform& rect = placeholder.RectTransform();
    // A placeholder without a model keeps the size its factory gave it.
    if (model != nullptr) rect.SetSizeDelta(m_placeholderViewSizeDelegate->GetSizeForModel(*model));
    placeholder.SetModel(std::move(model));
    kiln::GameObject& object = rect.GetGameObject();
    object.SetParent(&m_content->GetGameObject(), false);
    // The current list size becomes the sibling index, so that the layout order matches the list
    // order the window search depends on.
    object.SetSiblingIndex(static_cast<int>(m_placeholders.size()));
    placeholder.SetIsVisible(true);
    m_placeholders.push_back(&placeholder);
    const kiln::Vector2 size = rect.GetRect().size();
    const kiln::Vector2 pivot = rect.GetPivot();
    // This maximum only grows until the list is cleared. A value left over from a removed
    // placeholder merely widens the window, and InLiveArea still decides.
    m_pivotShift = std::max({m_pivotShift, std::abs(0.5f - pivot.x) * size.x, std::abs(0.5f - pivot.y) * size.y});
}

void UIRecyclingScrollRectDecorator::AddViews(const std::vector<ModelPtr>& models) {
    if (m_content.Get() == nullptr) return;
    m_placeholders.reserve(m_placeholders.size() + models.size());
    for (const ModelPtr& model : models) MakePlaceholder(model);
    ScheduleRefresh();
}

void UIRecyclingScrollRectDecorator::AddView(ModelPtr model) {
    if (m_content.Get() == nullptr) return;
    MakePlaceholder(std::move(model));
    ScheduleRefresh();
}

void UIRecyclingScrollRectDecorator::AddViewAt(int index, ModelPtr model) {
    if (m_content.Get() == nullptr) return;
    // The model is copied here, not moved, because the lookup below needs it again. Adding D at 1
    // to A, B, C gives A, D, C, B; an index outside the list leaves the new entry at the end.
    MakePlaceholder(model);
    ScheduleRefresh();
    MoveView(IndexOf(model), index);
}

void UIRecyclingScrollRectDecorator::UpdateViewAt(int index, ModelPtr model) {
    IPlaceholderView* placeholder = nullptr;
    if (!TryGetViewAt(index, placeholder)) return;
    placeholder->SetModel(std::move(model));
    ScheduleRefresh();
}

void UIRecyclingScrollRectDecorator::MoveView(int fromIndex, int toIndex) {
    IPlaceholderView* from = nullptr;
    IPlaceholderView* to = nullptr;
    if (!TryGetViewAt(fromIndex, from) || !TryGetViewAt(toIndex, to)) return;
    kiln::GameObject& a = from->RectTransform().GetGameObject();
    kiln::GameObject& b = to->RectTransform().GetGameObject();
    const int siblingA = a.GetSiblingIndex();
    const int siblingB = b.GetSiblingIndex();
    kiln::GameObject& earlier = siblingA < siblingB ? a : b;
    kiln::GameObject& later = siblingA < siblingB ? b : a;
    const int earlierIndex = std::min(siblingA, siblingB);
    const int laterIndex = std::max(siblingA, siblingB);
    // The later object moves first, which pushes the earlier one along by one place; the second
    // call then puts that one in the vacated slot. Swapping 1 and 4 in A B C D E gives A E B C D,
    // then A E C D B.
    later.SetSiblingIndex(earlierIndex);
    earlier.SetSiblingIndex(laterIndex);
    // The list is exchanged together with the siblings, since the window search reads the list as
    // if it were the layout order.
    std::swap(m_placeholders[static_cast<std::size_t>(fromIndex)], m_placeholders[static_cast<std::size_t>(toIndex)]);
    kiln::LayoutRebuilder::MarkLayoutForRebuild(*m_content);
    ScheduleRefresh();
}

void UIRecyclingScrollRectDecorator::RemoveViewAt(int index) {
    IPlaceholderView* placeholder = nullptr;
    if (!TryGetViewAt(index, placeholder)) return;
    // The view must leave for the pool before the placeholder's object is destroyed, because it is
    // a child of that object.
    if (placeholder->HasView()) Release(*placeholder);
    m_placeholders.erase(m_placeholders.begin() + index);
    // At once, so that the layout at the end of this frame no longer counts it.
    kiln::DestroyImmediate(&placeholder->RectTransform().GetGameObject());
    ScheduleRefresh();
}

void UIRecyclingScrollRectDecorator::RemoveAllViews() {
    for (IPlaceholderView* placeholder : m_placeholders) {
        // Views go back to the pool before the loop below destroys the content's children. That
        // loop removes every child of the content, including objects this class did not create,
        // and runs backwards so that the remaining indices stay valid.
        if (placeholder->HasView()) m_ensembleViewPool->ReleaseView(placeholder->EnsembleView());
        placeholder->SetEnsembleView(nullptr);
    }
    m_placeholders.clear();
    m_viewHolders.clear();
    m_pivotShift = 0.0f;
    if (kiln::RectTransform* content = m_content.Get()) {
        kiln::GameObject& object = content->GetGameObject();
        for (std::size_t i = object.GetChildCount(); i > 0; --i) kiln::DestroyImmediate(&object.GetChild(i - 1));
    }
}

bool UIRecyclingScrollRectDecorator::TryGetViewAt(int index, IPlaceholderView*& view) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_placeholders.size()) {
        view = m_placeholders[static_cast<std::size_t>(index)];
        return true;
    }
    view = nullptr;
    return false;
}

int UIRecyclingScrollRectDecorator::IndexOf(const ModelPtr& model) const {
    for (std::size_t i = 0; i < m_placeholders.size(); ++i) {
        // Compares pointers, not contents, and gives the first match.
        if (m_placeholders[i]->Model() == model) return static_cast<int>(i);
    }
    return -1;
}

std::vector<ModelPtr> UIRecyclingScrollRectDecorator::GetModels() const {
    std::vector<ModelPtr> models;
    models.reserve(m_placeholders.size());
    for (IPlaceholderView* placeholder : m_placeholders) models.push_back(placeholder->Model());
    return models;
}

// ---- positions ----

void UIRecyclingScrollRectDecorator::SnapToIndex(int index, kiln::Vector2 offset) {
    IPlaceholderView* placeholder = nullptr;
    if (!TryGetViewAt(index, placeholder)) return;
    kiln::ScrollRect* scroll = m_scrollRect.Get();
    const Geometry g = MeasureGeometry();
    if (scroll == nullptr || g.viewport == nullptr) return;
    // Halts any movement still under way, so that it does not carry the view off the position set
    // below.
    scroll->StopMovement();
    kiln::RectTransform& rect = placeholder->RectTransform();
    const kiln::Vector2 size = rect.GetRect().size();
    const kiln::Vector2 pivot = rect.GetPivot();
    const kiln::Vector3 local = rect.GetTransform().GetLocalPosition();
    const float x = g.cw + (size.x + m_spacing.x) * (offset.x - pivot.x) - offset.x * g.vw - std::abs(local.x);
    // Distance to scroll up from the bottom. With content 1000 high, a viewport of 200, no
    // spacing, top alignment and a centred placeholder 100 high at local y = -350, this is 1000 +
    // 50 - 200 - 350 = 500, and 500 / 800 gives 0.625.
    const float y = g.ch + (size.y + m_spacing.y) * (offset.y - pivot.y) - offset.y * g.vh - std::abs(local.y);
    const float nx = g.cw - g.vw > 1.0f ? x / (g.cw - g.vw) : 0.0f;
    // Content that exceeds the viewport by one unit or less has no useful range, so the position
    // becomes 0 and a division by zero or a tiny number is avoided.
    const float ny = g.ch - g.vh > 1.0f ? y / (g.ch - g.vh) : 0.0f;
    if (g.horizontal) scroll->SetHorizontalNormalizedPosition(Clamp01(nx));
    if (g.vertical) scroll->SetVerticalNormalizedPosition(Clamp01(ny));
}

kiln::Vector2 UIRecyclingScrollRectDecorator::GetLocalPositionOfIndex(int index, kiln::Vector2 offset) {
    IPlaceholderView* placeholder = nullptr;
    if (!TryGetViewAt(index, placeholder)) return {0, 0};
    const Geometry g = MeasureGeometry();
    if (g.viewport == nullptr) return {0, 0};
    const kiln::Vector3 local = placeholder->RectTransform().GetTransform().GetLocalPosition();
    // The upper bound is raised to at least 0 because std::clamp requires its low bound not to
    // exceed its high one.
    const float x = std::clamp(std::abs(local.x) + g.vw * (offset.x - g.vpx), 0.0f,
                               std::max(0.0f, g.cw + g.vw * (0.5f - g.vpx)));
    // With a viewport 200 high, its pivot at 0.5 and an offset of 1, a local y of -350 gives 350 +
    // 100 = 450 before the limits apply.
    float y = std::abs(local.y) + g.vh * (offset.y - g.vpy);
    y = y < 0.0f ? 0.0f : std::min(y, g.ch + g.vh * (0.0f - g.vpy));
    return {x, y};
}

bool UIRecyclingScrollRectDecorator::IsPastViewport(IPlaceholderView& placeholder, kiln::Vector2 offset,
                                                    const Geometry& g) const {
    kiln::RectTransform& rect = placeholder.RectTransform();
    const kiln::Vector2 size = rect.GetRect().size();
    const kiln::Vector2 pivot = rect.GetPivot();
    const kiln::Vector3 local = rect.GetTransform().GetLocalPosition();
    const bool atStart = (size.x + m_spacing.x) * (0.5f - pivot.x) + local.x + g.vw * (0.5f - g.vpx) + g.cw <= 0.0f ||
                         (size.y + m_spacing.y) * (0.0f - pivot.y) + local.y + g.vh * (0.0f - g.vpy) + g.ch <= 0.0f;
    const kiln::Vector2 used = atStart ? kiln::Vector2{0.5f, 1.0f} : offset;
    const kiln::Vector3 p = PositionInViewport(placeholder, g);
    const float a = p.x + g.vw * (used.x - g.vpx);
    // For a vertical list, the result is true when the placeholder's pivot lies below a line the
    // offset selects. With a viewport 200 high and its pivot at 0.5, an offset of 1 puts the line
    // at y = -100, 0.5 at 0 and 0 at 100.
    const float b = p.y + g.vh * (used.y - g.vpy);
    float measure = a;
    if (g.horizontal && g.vertical) {
        measure = std::sqrt(a * a + b * b);
    } else if (g.vertical) {
        measure = b;
    }
    return measure < 0.0f;
}

int UIRecyclingScrollRectDecorator::IndexBefore(kiln::Vector2 offset, const ModelPredicate& predicate) {
    const Geometry g = MeasureGeometry();
    if (g.viewport == nullptr) return -1;
    // Walks from the front and stops at the first placeholder that passes both tests, or gives -1.
    // A placeholder without a model can match only when no predicate is set.
    for (std::size_t i = 0; i < m_placeholders.size(); ++i) {
        IPlaceholderView& placeholder = *m_placeholders[i];
        if (!IsPastViewport(placeholder, offset, g)) continue;
        if (!predicate || (placeholder.Model() != nullptr && predicate(*placeholder.Model()))) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace UI::RecyclingScroller
