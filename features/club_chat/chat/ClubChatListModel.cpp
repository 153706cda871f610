/*
 * Turns chat entries into view models, keeps them in one list, and works out which of them need a
 * view on screen. An entry passes through the model factory into the data source's list, and an
 * event then hands listeners the view model or a snapshot of the whole list. Events follow the
 * change, so a listener that reads the list sees its new state. The pool lends views by message id
 * and takes them back for reuse, while the VisibleRange searches give the window of placeholders
 * to fill.
 */
#include "features/club_chat/chat/ClubChatListModel.h"

#include "features/club_chat/chat/ClubChatManager.h"
#include "foundation/LinkedListExtensions.h"

#include <algorithm>

namespace Quarn::Clubs::Chat {

namespace {

int ByTime(const ViewModelPtr& a, const ViewModelPtr& b) {
    return a->MessageTime < b->MessageTime ? -1 : (b->MessageTime < a->MessageTime ? 1 : 0);
}

}  // namespace

ViewModelPtr QZClubChatMessageViewModelFactory::MakeMessageViewModel(const ChatEntryModel& entry) const {
    auto model = std::make_shared<MessageViewModel>();
    model->MessageId = entry.MessageId;
    model->QuarnId = entry.QuarnId;
    model->Region = entry.Region;
    model->MessageTime = entry.MessageTime;
    model->ClubChatMessageType = static_cast<QZChatMessageType>(entry.ClubChatMessageType);
    model->Content = entry.Content;
    model->ProfanityResult = entry.ProfanityResult;
    model->NumReports = entry.NumReports;
    if (entry.LastReportReasons) model->LastReportReasons = *entry.LastReportReasons;
    if (entry.LastReportQuarnIds) model->LastReportQuarnIds = *entry.LastReportQuarnIds;
    model->OriginalMessage = entry.OriginalMessage;
    model->AdminDisplayName = entry.AdminDisplayName;
    model->AdminEmail = entry.AdminEmail;
    // The mute flag is a snapshot taken when the model is built; MutePlayerMessages updates models
    // already in the list.
    model->IsMuted = m_settings.IsPlayerMuted(entry.QuarnId);
    // Only a notification entry carries a role; for others NewRole keeps its default of -1.
    if (const auto* note = dynamic_cast<const ClubNotificationEntryModel*>(&entry)) model->NewRole = note->NewRole;
    return model;
}

void ClubChatScrollerViewDataSource::AddMessage(const ChatEntryModel& entry) {
    ViewModelPtr model = m_modelFactory(entry);
    // Only a message strictly older than the last one takes the ordered insert, so equal times
    // keep their order of arrival. With 10:00 and 10:05 in the list, a message of 10:05 is
    // appended, while one of 10:03 goes between them and is announced at index 1.
    if (!m_messages.empty() && ByTime(m_messages.back(), model) > 0) {
        pitlune::LinkedListExtensions::InsertInOrder(m_messages, model, ByTime);
        OnChatMessageInsertedAtIndex(GetMessageIndex(entry.MessageId), model);
        return;
    }
    m_messages.push_back(model);
    OnChatMessageAddedToEnd(model);
}

bool ClubChatScrollerViewDataSource::Swap(const ChatEntryModel& entry, const std::string* content) {
    for (ViewModelPtr& model : m_messages) {
        if (model->MessageId != entry.MessageId) continue;
        // A new view model takes the old one's place, so the position stays even if the entry's
        // time differs, and whoever still holds the old pointer sees no change.
        model = m_modelFactory(entry);
        if (content) model->Content = *content;
        OnChatMessageChanged(model);
        return true;
    }
    return false;
}

void ClubChatScrollerViewDataSource::ReplaceMessage(const ChatEntryModel& entry) { Swap(entry, nullptr); }

void ClubChatScrollerViewDataSource::OverwriteMessage(const ChatEntryModel& entry, const std::string& content) {
    Swap(entry, &content);
}

// Puts a batch in front of the list in its given order, without sorting and without raising an
// event; the callers announce the whole list once. The batch must therefore be oldest first and no
// newer than what the list holds, or the time order AddMessage relies on is lost.
void ClubChatScrollerViewDataSource::AddMessages(const std::vector<ChatEntryPtr>& entries) {
    if (entries.empty() || !entries.front()) return;
    const ChatEntryModel& first = *entries.front();
    auto at = m_messages.insert(m_messages.begin(), m_modelFactory(first));
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // Repeats of the first entry are dropped, so [A, B, A] put before [X] gives A, B, X.
        if (!entries[i] || EntriesEqual(entries[i].get(), &first)) continue;
        at = m_messages.insert(std::next(at), m_modelFactory(*entries[i]));
    }
}

void ClubChatScrollerViewDataSource::ReplaceWithMessages(const std::vector<ChatEntryPtr>& entries) {
    ClearMessages();
    AddMessages(entries);
    OnChatMessagesSet(Models());
}

void ClubChatScrollerViewDataSource::AddHistoryMessages(const std::vector<ChatEntryPtr>& entries) {
    AddMessages(entries);
    OnMoreChatHistoryReceived(Models());
}

void ClubChatScrollerViewDataSource::ClearMessages() {
    m_messages.clear();
    OnMessagesCleared();
}

void ClubChatScrollerViewDataSource::MutePlayerMessages(const base::Guid& player, bool isMuted) {
    for (const ViewModelPtr& model : m_messages) {
        // Models whose flag already matches are skipped, so repeating a mute raises no events.
        if (model->QuarnId != player || model->IsMuted == isMuted) continue;
        model->IsMuted = isMuted;
        OnChatMessageChanged(model);
    }
}

int ClubChatScrollerViewDataSource::GetMessageIndex(const base::Guid& id) const {
    int index = 0;
    for (const ViewModelPtr& model : m_messages) {
        if (model->MessageId == id) return index;
        ++index;
    }
    return -1;
}

ClubChatMessageViewStackPool::ClubChatMessageViewStackPool(Factory factory,
                                                           std::vector<std::shared_ptr<IPooledMessageView>> made,
                                                           std::function<void(IPooledMessageView&)> init, ErrorLog errors)
    : m_factory(std::move(factory)), m_errors(std::move(errors)) {
    for (auto& view : made) {
        if (!view) continue;
        if (init) init(*view);
        view->ToggleVisibility(false);
        m_availableViews.push_back(std::move(view));
    }
}

std::shared_ptr<IPooledMessageView> ClubChatMessageViewStackPool::GetView(const base::Guid& id) {
    if (const auto lent = m_unavailableViews.find(id); lent != m_unavailableViews.end()) {
        // The list never asks twice for one id; the view already lent serves again.
        if (m_errors) m_errors("View for modelGuid " + id.ToString() + " already added!");
        return lent->second;
    }
    std::shared_ptr<IPooledMessageView> view;
    if (!m_availableViews.empty()) {
        view = std::move(m_availableViews.back());
        m_availableViews.pop_back();
    } else {
        view = m_factory();
    }
    // The pool keeps its own reference while the view is lent, so ReleaseView can find it by id
    // alone.
    m_unavailableViews[id] = view;
    view->ToggleVisibility(true);
    return view;
}

void ClubChatMessageViewStackPool::ReleaseView(const base::Guid& id) {
    const auto lent = m_unavailableViews.find(id);
    if (lent == m_unavailableViews.end()) {
        if (m_errors) m_errors("Trying to release view for modelGuid " + id.ToString() + " that is not used!");
        return;
    }
    // Take the view out before the erase, which destroys the map entry and invalidates the
    // iterator.
    std::shared_ptr<IPooledMessageView> view = std::move(lent->second);
    m_unavailableViews.erase(lent);
    // Detaches the message before the view waits for reuse, so every view must accept a null
    // model.
    view->SetModel(nullptr);
    view->ToggleVisibility(false);
    m_availableViews.push_back(std::move(view));
}

// Positions are centres, y grows upwards, and the viewport is centred on 0. Both tests are strict,
// so touching edges do not count: with a viewport of 100, a span of height 20 at y 60 has its
// bottom edge at 50 and is outside, while at y 59 it is inside.
bool Overlaps(const PlaceholderSpan& span, float viewportHeight) {
    return span.y + span.height / 2 > -viewportHeight / 2 && span.y - span.height / 2 < viewportHeight / 2;
}

std::pair<std::size_t, std::size_t> VisibleRange(std::span<const PlaceholderSpan> spans, float viewportHeight) {
    // Top to bottom: the bottom edge falls with the index, so the first one below the
    // viewport's top is a lower bound; the top edge falls too, so the end is the first one
    // whose top is at or below the viewport's bottom.
    const auto first = std::partition_point(spans.begin(), spans.end(), [viewportHeight](const PlaceholderSpan& s) {
        return !(s.y - s.height / 2 < viewportHeight / 2);
    });
    // Searching on from first means last is never before it. For a viewport of 100 and heights of
    // 40 at 80, 40, 0, -40 and -80, the result is {1, 4}.
    const auto last = std::partition_point(first, spans.end(), [viewportHeight](const PlaceholderSpan& s) {
        return s.y + s.height / 2 > -viewportHeight / 2;
    });
    return {static_cast<std::size_t>(first - spans.begin()), static_cast<std::size_t>(last - spans.begin())};
}

std::pair<std::size_t, std::size_t> VisibleRange(std::size_t count, const std::function<PlaceholderSpan(std::size_t)>& spanOf,
                                                 float viewportHeight, std::pair<std::size_t, std::size_t> hint) {
    // The first index in [low, count) for which `below` holds, given that it holds from some
    // index on: bracketed outward from the hint in doubling steps, then halved, so a frame that
    // scrolled a little measures only placeholders near last frame's window.
    auto partition = [&](std::size_t low, std::size_t near, const auto& below) {
        std::size_t high = count;
        // A hint from a longer list may lie past the end; clamped to count, it is not measured and
        // the halving below does all the work.
        near = std::clamp(near, low, count);
        if (near < count && below(spanOf(near))) {
            high = near;
            // From a hint of 40 with the answer 37, this measures 39, 37 and 33 after the hint
            // itself, which leaves [34, 37) to halve.
            for (std::size_t step = 1; high > low; step *= 2) {
                const std::size_t probe = high - low > step ? high - step : low;
                if (!below(spanOf(probe))) {
                    low = probe + 1;
                    break;
                }
                high = probe;
            }
        } else if (near < count) {
            low = near + 1;
            for (std::size_t step = 1; low < high; step *= 2) {
                const std::size_t probe = std::min(count - 1, low - 1 + step);
                if (below(spanOf(probe))) {
                    high = probe;
                    break;
                }
                low = probe + 1;
            }
        }
        // Everything before low fails the test and everything from high on passes it; count stands
        // for a pass that is never measured.
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (below(spanOf(mid))) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        return low;
    };
    const std::size_t first = partition(0, hint.first, [viewportHeight](const PlaceholderSpan& s) {
        return s.y - s.height / 2 < viewportHeight / 2;
    });
    const std::size_t last = partition(first, std::max(first, hint.second), [viewportHeight](const PlaceholderSpan& s) {
        return !(s.y + s.height / 2 > -viewportHeight / 2);
    });
    return {first, last};
}

}  // namespace Quarn::Clubs::Chat
