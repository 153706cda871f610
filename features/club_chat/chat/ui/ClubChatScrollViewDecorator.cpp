/*
 * Turns the data source's change events into placeholders in the scroll content and keeps pooled
 * views on those in the viewport. Each addition puts a placeholder in the content and schedules
 * one visibility update for the next frame, while a scroll change runs that update at once. The
 * update finds the visible range, takes views back from placeholders that left it, lends views to
 * those that entered, and moves every lent view onto its row. The message-id map, the list of view
 * holders and the last visible range are the state these paths share, so a clear has to empty the
 * map and the holders together.
 */
#include "features/club_chat/chat/ui/ClubChatScrollViewDecorator.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "foundation/QZStaticCoroutine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Quarn::Clubs::Chat {

namespace {

// The engine's float comparison: relative within 1e-6, absolute within 8 of the smallest float.
bool Approximately(float a, float b) {
    // The relative term lets 0.9999995 pass for 1, as the gap of 0.0000005 is under 0.000001.
    // Against zero that term shrinks with the value itself, so 0.0000001 does not pass for 0. The
    // tiny absolute term is there for two equal zeros: the comparison is strict, and without it 0
    // < 0 would fail.
    return std::abs(b - a) <
           std::max(0.000001f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

ClubChatScrollViewDecorator::ClubChatScrollViewDecorator(kiln::ScrollRect& scroll, kiln::RectTransform& content,
                                                         ClubChatScrollerViewDataSource& source, SizeDelegate sizeOf,
                                                         ClubChatMessageViewStackPool& pool, ErrorLog errors)
    : m_scroll(scroll),
      m_content(content),
      m_source(source),
      m_sizeOf(std::move(sizeOf)),
      m_pool(pool),
      m_errors(std::move(errors)) {
    // Kept apart from m_handles because Unsubscribe empties that list, and this handler has to
    // outlast it.
    m_clearedHandle = m_source.OnMessagesCleared.Subscribe([this] { OnMessagesCleared(); });
}

ClubChatScrollViewDecorator::~ClubChatScrollViewDecorator() {
    // The pending coroutine holds a bare pointer to this object, so it has to be stopped before
    // the members go.
    StopDelayedUpdate();
    Unsubscribe();
}

void ClubChatScrollViewDecorator::Subscribe() {
    // A second call would register every handler twice, and each message would then be handled
    // twice.
    if (m_subscribed) return;
    m_subscribed = true;
    m_handles.emplace_back(m_source.OnChatMessageAddedToEnd.Subscribe([this](const ViewModelPtr& m) { OnMessageAddedToEnd(m); }));
    m_handles.emplace_back(m_source.OnChatMessageInsertedAtIndex.Subscribe(
        [this](int index, const ViewModelPtr& m) { OnMessageInsertedAtIndex(index, m); }));
    m_handles.emplace_back(m_source.OnChatMessageChanged.Subscribe([this](const ViewModelPtr& m) { OnChatMessageChanged(m); }));
    m_handles.emplace_back(m_source.OnChatMessagesSet.Subscribe([this](const auto& models) { AddMessageViews(models); }));
    // Older history takes the same path as a full set: placeholders that already exist are found
    // by message id and only moved, so their models, sizes and lent views stay.
    m_handles.emplace_back(m_source.OnMoreChatHistoryReceived.Subscribe([this](const auto& models) { AddMessageViews(models); }));
    if (kiln::ScrollRect* scroll = m_scroll.Get()) {
        m_scrollListener = scroll->onValueChanged.AddListener([this](kiln::Vector2 p) { OnScrollPositionChanged(p); });
    }
}

void ClubChatScrollViewDecorator::Unsubscribe() {
    if (!m_subscribed) return;
    m_subscribed = false;
    m_handles.clear();
    // The scroll view's listener is held by a plain number, not a scoped handle, so clearing
    // m_handles does not remove it.
    if (kiln::ScrollRect* scroll = m_scroll.Get()) scroll->onValueChanged.RemoveListener(m_scrollListener);
}

void ClubChatScrollViewDecorator::Dispose() { m_clearedHandle = {}; }

void ClubChatScrollViewDecorator::OnTransitionOut() { StopDelayedUpdate(); }

// ---- the data source's changes ----

void ClubChatScrollViewDecorator::OnMessageAddedToEnd(const ViewModelPtr& model) {
    // Read before the new row goes in, so it tells where the reader was when the message arrived.
    // Someone reading older messages is left there, and only a reader at the newest end is taken
    // along.
    const bool wasAtBottom = IsAtBottom();
    AddViewToContentViewAt(m_placeholders.size(), GetMessageView(model), true);
    if (wasAtBottom) ForceScrollToLatest();
}

void ClubChatScrollViewDecorator::OnMessageInsertedAtIndex(int index, const ViewModelPtr& model) {
    // A message that already has a placeholder is ignored here, so a repeated insert neither moves
    // nor refreshes it. A negative index becomes 0 below, and one past the end is cut to the last
    // place by AddViewToContentViewAt.
    if (!model || m_placeholders.contains(model->MessageId)) return;
    AddViewToContentViewAt(static_cast<std::size_t>(std::max(index, 0)), GetMessageView(model), true);
}

void ClubChatScrollViewDecorator::OnChatMessageChanged(const ViewModelPtr& model) {
    const auto found = model ? m_placeholders.find(model->MessageId) : m_placeholders.end();
    ChatMessagePlaceholder* placeholder = found != m_placeholders.end() ? found->second.Get() : nullptr;
    // Reached for a null model, an unknown id, or a placeholder whose object is gone. All three
    // are logged and change nothing.
    if (placeholder == nullptr) {
        if (m_errors) m_errors("Message with Guid " + (model ? model->MessageId.ToString() : std::string()) + " not found!");
        return;
    }
    // The placeholder's model is replaced even when it holds no view, because UpdateVisibleViews
    // hands this model to the view lent later. The size is measured again since the new content
    // may need another height.
    placeholder->model = model;
    const kiln::Vector2 size = m_sizeOf(*model);
    kiln::EnsureRectTransform(placeholder->GetGameObject()).SetSizeDelta(size);
    if (placeholder->view) placeholder->view->SetModel(model);
}

void ClubChatScrollViewDecorator::AddMessageViews(const ClubChatScrollerViewDataSource::Snapshot& models) {
    // Each placeholder moves to the end in turn: afterwards the child order is the list order.
    for (const ViewModelPtr& model : models) {
        // With C D in the content and A B C D arriving, the children go C D A, C D A B, D A B C, A
        // B C D. The per-row update is off, so the whole batch costs one delayed update, started
        // after the loop.
        if (model) AddViewToContentViewAt(m_placeholders.size(), GetMessageView(model), false);
    }
    RestartDelayedUpdate();
}

// Views go back to the pool first, while the placeholders that know about them still exist. The
// holder list has bare pointers, so it is emptied before the objects are destroyed; a later update
// would otherwise follow them.
void ClubChatScrollViewDecorator::OnMessagesCleared() {
    for (auto& [id, placeholder] : m_placeholders) {
        if (ChatMessagePlaceholder* p = placeholder.Get(); p != nullptr && p->view) {
            m_pool.ReleaseView(id);
            p->view.reset();
        }
    }
    m_viewHolders.clear();
    m_placeholders.clear();
    if (kiln::RectTransform* content = m_content.Get()) {
        // Taken out of the content at once: the destruction only takes effect at the frame's end,
        // and placeholders made before then must not find them in the child order.
        const std::vector<kiln::GameObject*> children = content->GetGameObject().GetChildren();
        for (kiln::GameObject* child : children) {
            child->SetParent(nullptr, false);
            kiln::Destroy(child);
        }
    }
}

// ---- placement ----

ChatMessagePlaceholder& ClubChatScrollViewDecorator::GetMessageView(const ViewModelPtr& model) {
    // An existing placeholder comes back as it is, with its model and size untouched. A new one is
    // not yet in the content or the map; AddViewToContentViewAt does both.
    if (auto found = m_placeholders.find(model->MessageId); found != m_placeholders.end() && found->second.Get()) {
        return *found->second.Get();
    }
    kiln::GameObject& object = m_content->GetEngine().CreateGameObject("ChatMessagePlaceholder");
    kiln::RectTransform& rect = kiln::EnsureRectTransform(object);
    // The visibility search and ScrollToIndex both take the object's position as the middle of the
    // row, which holds only with a centred pivot.
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(m_sizeOf(*model));
    auto& placeholder = object.AddComponent<ChatMessagePlaceholder>();
    placeholder.model = model;
    return placeholder;
}

void ClubChatScrollViewDecorator::AddViewToContentViewAt(std::size_t index, ChatMessagePlaceholder& placeholder,
                                                         bool updateScroll) {
    kiln::GameObject& object = placeholder.GetGameObject();
    kiln::GameObject& content = m_content->GetGameObject();
    // Parenting comes first so the content has at least one child and the count minus one below
    // cannot wrap round. A new third row asked for index 2 stays at 2; an existing one of three
    // asked for index 3 is cut to 2.
    object.SetParent(&content, false);
    object.SetSiblingIndex(static_cast<int>(std::min(index, content.GetChildCount() - 1)));
    if (!object.IsActiveSelf()) object.SetActive(true);
    m_placeholders.try_emplace(placeholder.model->MessageId, &placeholder);
    if (updateScroll) RestartDelayedUpdate();
}

// Each call replaces the pending update, so a burst of additions within one frame ends in a single
// pass.
void ClubChatScrollViewDecorator::RestartDelayedUpdate() {
    StopDelayedUpdate();
    m_delayedPending = true;
    m_delayedUpdate = pitlune::QZStaticCoroutine::Start(DelayedUpdate(this));
}

void ClubChatScrollViewDecorator::StopDelayedUpdate() {
    // The flag tells whether the stored coroutine is still waiting, so one that has already run is
    // not stopped again.
    if (!m_delayedPending) return;
    m_delayedPending = false;
    pitlune::QZStaticCoroutine::Stop(m_delayedUpdate);
    m_delayedUpdate = {};
}

kiln::Task ClubChatScrollViewDecorator::DelayedUpdate(ClubChatScrollViewDecorator* self) {
    co_await kiln::WaitForNextFrame();
    // Cleared before the work starts, so a stop or restart caused by the layout or the update does
    // not try to stop the coroutine that is running.
    self->m_delayedPending = false;
    // Changes made outside a frame are laid out at the end of the next one: lay them out now.
    if (kiln::RectTransform* content = self->m_content.Get()) kiln::UISystem::Of(content->GetEngine()).RebuildNow();
    self->UpdateVisibleViews();
}

void ClubChatScrollViewDecorator::OnScrollPositionChanged(kiln::Vector2 position) {
    // An empty list also counts as being at an end, so without the second test it would keep
    // asking for history. Listeners to the position come last and see the views already updated.
    if (IsAtTop() && !m_placeholders.empty()) OnMessageHistoryRequired.Invoke();
    UpdateVisibleViews();
    OnScrollRectPositionChanged.Invoke(position);
}

void ClubChatScrollViewDecorator::Release(ChatMessagePlaceholder& placeholder) {
    if (placeholder.view) m_pool.ReleaseView(placeholder.model->MessageId);
    placeholder.view.reset();
}

void ClubChatScrollViewDecorator::UpdateVisibleViews() {
    m_lastExamined = 0;
    kiln::ScrollRect* scroll = m_scroll.Get();
    kiln::RectTransform* content = m_content.Get();
    if (scroll == nullptr || content == nullptr) return;
    kiln::RectTransform& viewport = scroll->GetViewRect();
    const float viewportHeight = viewport.GetRect().height;
    const std::vector<kiln::GameObject*>& children = content->GetGameObject().GetChildren();
    auto placeholderAt = [&children](std::size_t i) { return children[i]->GetComponent<ChatMessagePlaceholder>(); };
    // Brings the row's centre into the viewport's own coordinates, where the range search compares
    // it with the viewport's height. Every call is counted, which is what LastRefreshExamined
    // reports.
    auto spanOf = [&](std::size_t i) {
        ++m_lastExamined;
        kiln::GameObject& child = *children[i];
        const kiln::Vector3 p = viewport.GetTransform().InverseTransformPoint(child.GetTransform().GetPosition());
        return PlaceholderSpan{p.y, kiln::EnsureRectTransform(child).GetRect().height};
    };
    // The range is half open: first is in view, last is one past the end. The previous range is
    // given as the place to start searching, since a scroll step usually moves it by little.
    const auto [first, last] = VisibleRange(children.size(), spanOf, viewportHeight, {m_windowFirst, m_windowLast});
    m_windowFirst = first;
    m_windowLast = last;
    // The placeholders in view are stamped, so keeping a view needs no search for its
    // placeholder's position among thousands of siblings.
    ++m_stamp;
    for (std::size_t i = first; i < last; ++i) {
        if (ChatMessagePlaceholder* placeholder = placeholderAt(i)) placeholder->windowStamp = m_stamp;
    }
    // Views leave first, so the placeholders coming into view reuse them.
    std::vector<ChatMessagePlaceholder*>& holders = m_nextViewHolders;
    holders.clear();
    // When the range goes from 10-15 to 12-17, rows 10 and 11 give their views back here, rows 12
    // to 14 keep theirs, and rows 15 and 16 borrow in the next loop.
    for (ChatMessagePlaceholder* holder : m_viewHolders) {
        if (holder->windowStamp == m_stamp) {
            holders.push_back(holder);
        } else {
            Release(*holder);
        }
    }
    for (std::size_t i = first; i < last; ++i) {
        ChatMessagePlaceholder* placeholder = placeholderAt(i);
        if (placeholder == nullptr || placeholder->view || !placeholder->model) continue;
        placeholder->view = m_pool.GetView(placeholder->model->MessageId);
        // If the pool gives no view, the placeholder stays out of the holders and the next update
        // asks again. Everything in the holder list therefore has a view, which the placing loop
        // relies on.
        if (placeholder->view) {
            placeholder->view->SetModel(placeholder->model);
            holders.push_back(placeholder);
        }
    }
    // Swapping keeps the storage of both lists for the next update.
    std::swap(m_viewHolders, m_nextViewHolders);
    // Views that stayed are placed again too, because scrolling moves their rows on screen even
    // when the range is unchanged.
    for (ChatMessagePlaceholder* holder : m_viewHolders) {
        kiln::RectTransform& rect = kiln::EnsureRectTransform(holder->GetGameObject());
        const kiln::Vector3 world = rect.GetTransform().GetPosition();
        holder->view->Place(world.x, world.y, rect.GetRect().width, rect.GetRect().height);
    }
}

// ---- scrolling ----

float ClubChatScrollViewDecorator::NormalisedPosition() const {
    const kiln::ScrollRect* scroll = m_scroll.Get();
    // Without a scroll view the position reads as 0, so IsAtBottom answers true and IsAtTop false.
    return scroll != nullptr ? scroll->GetVerticalNormalizedPosition() : 0.0f;
}

bool ClubChatScrollViewDecorator::IsAtTop() const {
    const float p = NormalisedPosition();
    // Values above 1 come from dragging past the end and still count as the top; IsAtBottom treats
    // values below 0 in the same way.
    return p > 1.0f || Approximately(p, 1.0f);
}

bool ClubChatScrollViewDecorator::ContentFitsView() const {
    const kiln::ScrollRect* scroll = m_scroll.Get();
    const kiln::RectTransform* content = m_content.Get();
    if (scroll == nullptr || content == nullptr) return true;
    return content->GetRect().height <= scroll->GetViewRect().GetRect().height + 0.001f;
}

bool ClubChatScrollViewDecorator::IsAtBottom() const {
    const float p = NormalisedPosition();
    return p < 0.0f || Approximately(p, 0.0f);
}

void ClubChatScrollViewDecorator::ScrollToIndex(int childIndex) {
    kiln::ScrollRect* scroll = m_scroll.Get();
    kiln::RectTransform* content = m_content.Get();
    if (scroll == nullptr || content == nullptr || childIndex < 0) return;
    kiln::GameObject& parent = content->GetGameObject();
    if (static_cast<std::size_t>(childIndex) >= parent.GetChildCount()) return;
    kiln::GameObject& child = parent.GetChild(static_cast<std::size_t>(childIndex));
    auto* rect = child.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return;
    // Offsets are measured from the content's pivot to the row's centre, so half the height is
    // taken off to reach the row's lower edge. In a content 1000 high, a row 100 high centred 750
    // from the pivot gives (750 - 50) / 1000 = 0.7. The floor of 1 avoids dividing by zero before
    // the content has a height.
    const float offset = std::abs(rect->GetTransform().GetLocalPosition().y);
    const float p = (offset - rect->GetRect().height * 0.5f) / std::max(content->GetRect().height, 1.0f);
    scroll->SetVerticalNormalizedPosition(std::clamp(p, 0.0f, 1.0f));
}

void ClubChatScrollViewDecorator::ScrollToLatest() {
    if (m_placeholders.empty()) return;
    ScrollToIndex(static_cast<int>(m_placeholders.size()) - 1);
}

void ClubChatScrollViewDecorator::ForceScrollToLatest() {
    if (kiln::ScrollRect* scroll = m_scroll.Get()) scroll->SetVerticalNormalizedPosition(0.0f);
}

}  // namespace Quarn::Clubs::Chat
