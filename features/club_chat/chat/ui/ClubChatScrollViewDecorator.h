#pragma once
// The chat list on the engine's scroll view. Every message of the data source gets a light
// placeholder in the scroll content, sized by the size delegate for its model, so the content's
// vertical layout lays out the whole history; a pooled view is lent only to the placeholders that
// overlap the viewport, and moved onto them after every scroll change and one frame after every
// addition (the layout places new placeholders at the end of the frame).
//
// The content is laid out top to bottom in list order with its pivot at its bottom edge: the
// normalised position 0 is the newest message, and history added at the top leaves the messages
// in view where they are. The viewport's and the placeholders' pivots sit at their centres. The
// placeholders in view are found by binary search in the content's child order, which gives the
// same placeholders as a walk over all of them.
//
// Main thread only. The decorator lives as long as the chat tab; while the tab is hidden only
// the cleared handler stays attached (Subscribe / Unsubscribe), so a clear still returns every
// view and removes the placeholders.

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "features/club_chat/chat/ClubChatListModel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {
class RectTransform;
class ScrollRect;
}  // namespace kiln

namespace Quarn::Clubs::Chat {

// A message's row in the scroll content: its model and, while in view, the view lent to it.
class ChatMessagePlaceholder : public kiln::Component {
public:
    ViewModelPtr model;
    std::shared_ptr<IPooledMessageView> view;
    uint64_t windowStamp = 0;  // the decorator's count of the last visibility update that found it in view
};

class ClubChatScrollViewDecorator {
public:
    using SizeDelegate = std::function<kiln::Vector2(const MessageViewModel&)>;
    using ErrorLog = std::function<void(const std::string&)>;

    ClubChatScrollViewDecorator(kiln::ScrollRect& scroll, kiln::RectTransform& content, ClubChatScrollerViewDataSource& source,
                                SizeDelegate sizeOf, ClubChatMessageViewStackPool& pool, ErrorLog errors);
    ~ClubChatScrollViewDecorator();
    ClubChatScrollViewDecorator(const ClubChatScrollViewDecorator&) = delete;
    ClubChatScrollViewDecorator& operator=(const ClubChatScrollViewDecorator&) = delete;

    // Fired on every position change while at the top of a non-empty list (the tab rate-limits it).
    base::Event<> OnMessageHistoryRequired;
    base::Event<kiln::Vector2> OnScrollRectPositionChanged;

    void Subscribe();
    void Unsubscribe();
    void Dispose();
    // Stops the pending delayed visibility update.
    void OnTransitionOut();

    // At the bottom end, or the whole list fits the view (its normalised position is then 0 or 1
    // by the rounding of its corners alone).
    bool IsOnLatestMessage() const { return ContentFitsView() || IsAtBottom(); }
    bool ContentFitsView() const;
    bool IsAtTop() const;
    bool IsAtBottom() const;
    void ScrollToIndex(int childIndex);
    void ScrollToLatest();
    void ForceScrollToLatest();

    void UpdateVisibleViews();

    std::size_t PlaceholderCount() const { return m_placeholders.size(); }
    std::size_t ViewHolderCount() const { return m_viewHolders.size(); }
    // Placeholders measured by the last visibility update.
    std::size_t LastRefreshExamined() const { return m_lastExamined; }

private:
    void OnMessageAddedToEnd(const ViewModelPtr& model);
    void OnMessageInsertedAtIndex(int index, const ViewModelPtr& model);
    void OnChatMessageChanged(const ViewModelPtr& model);
    void AddMessageViews(const ClubChatScrollerViewDataSource::Snapshot& models);
    void OnMessagesCleared();
    void OnScrollPositionChanged(kiln::Vector2 position);

    ChatMessagePlaceholder& GetMessageView(const ViewModelPtr& model);
    void AddViewToContentViewAt(std::size_t index, ChatMessagePlaceholder& placeholder, bool updateScroll);
    void RestartDelayedUpdate();
    void StopDelayedUpdate();
    static kiln::Task DelayedUpdate(ClubChatScrollViewDecorator* self);
    void Release(ChatMessagePlaceholder& placeholder);
    float NormalisedPosition() const;

    kiln::Ref<kiln::ScrollRect> m_scroll;
    kiln::Ref<kiln::RectTransform> m_content;
    ClubChatScrollerViewDataSource& m_source;
    SizeDelegate m_sizeOf;
    ClubChatMessageViewStackPool& m_pool;
    ErrorLog m_errors;
    std::unordered_map<base::Guid, kiln::Ref<ChatMessagePlaceholder>> m_placeholders;
    std::vector<ChatMessagePlaceholder*> m_viewHolders;
    std::vector<ChatMessagePlaceholder*> m_nextViewHolders;  // kept between updates: no allocation a frame
    std::size_t m_windowFirst = 0, m_windowLast = 0;          // last update's range: where the next one searches
    uint64_t m_stamp = 0;
    base::ScopedEventHandle m_clearedHandle;
    std::vector<base::ScopedEventHandle> m_handles;
    uint32_t m_scrollListener = 0;
    bool m_subscribed = false;
    kiln::Coroutine m_delayedUpdate;
    bool m_delayedPending = false;
    std::size_t m_lastExamined = 0;
};

}  // namespace Quarn::Clubs::Chat
