#pragma once
// The chat list's logic, apart from the engine's scroll view: the view model of one message,
// the data source that keeps the list of view models in time order and announces each change,
// the stack pool that lends message views by message id (last released, first lent), and the
// live window: the placeholders that overlap the viewport, found by binary search over their
// positions in list order (the list is laid out top to bottom, so both edges fall with the
// index), which gives the same placeholders as a walk over all of them.

#include "base/DateTime.h"
#include "base/Event.h"
#include "base/Guid.h"
#include "features/club_chat/chat/ChatEntryModel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Quarn::Clubs::Chat {

class IChatSettingsProvider;

struct MessageViewModel {
    base::Guid MessageId;
    base::Guid QuarnId;
    std::optional<std::string> Region;
    base::DateTime MessageTime;
    QZChatMessageType ClubChatMessageType = QZChatMessageType::Text;
    std::string Content;
    std::shared_ptr<std::vector<::Quarn::Clubs::Chat::ProfanityResult>> ProfanityResult;
    int32_t NumReports = 0;
    std::vector<ClubChatReportType> LastReportReasons;
    std::vector<base::Guid> LastReportQuarnIds;
    std::string OriginalMessage;
    std::string AdminDisplayName;
    std::string AdminEmail;
    bool IsMuted = false;
    int32_t NewRole = -1;
};
using ViewModelPtr = std::shared_ptr<MessageViewModel>;

class QZClubChatMessageViewModelFactory {
public:
    explicit QZClubChatMessageViewModelFactory(const IChatSettingsProvider& settings) : m_settings(settings) {}
    ViewModelPtr MakeMessageViewModel(const ChatEntryModel& entry) const;

private:
    const IChatSettingsProvider& m_settings;
};

class ClubChatScrollerViewDataSource {
public:
    using ModelFactory = std::function<ViewModelPtr(const ChatEntryModel&)>;
    using Snapshot = std::vector<ViewModelPtr>;

    explicit ClubChatScrollerViewDataSource(ModelFactory factory) : m_modelFactory(std::move(factory)) {}

    base::Event<const ViewModelPtr&> OnChatMessageAddedToEnd;
    base::Event<int, const ViewModelPtr&> OnChatMessageInsertedAtIndex;
    base::Event<const ViewModelPtr&> OnChatMessageChanged;
    base::Event<const Snapshot&> OnChatMessagesSet;
    base::Event<const Snapshot&> OnMoreChatHistoryReceived;
    base::Event<> OnMessagesCleared;

    void AddMessage(const ChatEntryModel& entry);
    void ReplaceMessage(const ChatEntryModel& entry);
    void OverwriteMessage(const ChatEntryModel& entry, const std::string& content);
    void ReplaceWithMessages(const std::vector<ChatEntryPtr>& entries);
    void AddHistoryMessages(const std::vector<ChatEntryPtr>& entries);
    void ClearMessages();
    void MutePlayerMessages(const base::Guid& player, bool isMuted);
    // 0-based position of the first model with the id; -1 without one.
    int GetMessageIndex(const base::Guid& id) const;
    Snapshot Models() const { return Snapshot(m_messages.begin(), m_messages.end()); }

private:
    void AddMessages(const std::vector<ChatEntryPtr>& entries);
    bool Swap(const ChatEntryModel& entry, const std::string* content);

    ModelFactory m_modelFactory;
    std::list<ViewModelPtr> m_messages;
};

// A message view as the pool lends it.
class IPooledMessageView {
public:
    virtual ~IPooledMessageView() = default;
    virtual void SetModel(const ViewModelPtr& model) = 0;
    virtual void ToggleVisibility(bool visible) = 0;
    // Moves the view onto its placeholder (world position of the placeholder's pivot) with its size.
    virtual void Place(float worldX, float worldY, float width, float height) {
        (void)worldX, (void)worldY, (void)width, (void)height;
    }
};

class ClubChatMessageViewStackPool {
public:
    using Factory = std::function<std::shared_ptr<IPooledMessageView>()>;  // makes and wires a view
    using ErrorLog = std::function<void(const std::string&)>;

    ClubChatMessageViewStackPool(Factory factory, std::vector<std::shared_ptr<IPooledMessageView>> made,
                                 std::function<void(IPooledMessageView&)> init, ErrorLog errors);

    std::shared_ptr<IPooledMessageView> GetView(const base::Guid& id);
    void ReleaseView(const base::Guid& id);
    std::size_t Available() const { return m_availableViews.size(); }
    std::size_t Lent() const { return m_unavailableViews.size(); }

private:
    Factory m_factory;
    ErrorLog m_errors;
    std::vector<std::shared_ptr<IPooledMessageView>> m_availableViews;  // top is the back
    std::unordered_map<base::Guid, std::shared_ptr<IPooledMessageView>> m_unavailableViews;
};

// One placeholder in list order: its pivot's vertical position in the viewport's coordinates
// (pivots at the centres) and its height.
struct PlaceholderSpan {
    float y = 0.0f;
    float height = 0.0f;
};

bool Overlaps(const PlaceholderSpan& span, float viewportHeight);
// [first, last) of the placeholders that overlap the viewport.
std::pair<std::size_t, std::size_t> VisibleRange(std::span<const PlaceholderSpan> spans, float viewportHeight);
// The same over `count` placeholders whose spans are measured on demand: two binary searches,
// so a frame measures about 2 log2(count) of them instead of all. The searches start at `hint`
// (last frame's range) and widen in doubling steps, so a small scroll measures a few near it;
// any hint gives the same range.
std::pair<std::size_t, std::size_t> VisibleRange(std::size_t count, const std::function<PlaceholderSpan(std::size_t)>& spanOf,
                                                 float viewportHeight, std::pair<std::size_t, std::size_t> hint = {0, 0});

}  // namespace Quarn::Clubs::Chat
