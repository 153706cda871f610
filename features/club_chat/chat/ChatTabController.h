#pragma once
// The chat tab of the club screen apart from drawing: which of its five states it shows
// (maintenance, age restricted, rules, banned, open), the list's data fed from the chat
// manager's events while open, the welcome line at the top of a history loaded to its start,
// the seen marker, the reporter's view of a moderated message, history paging at most every
// 5 s, and the emote and loadout sends. The screen calls Show and Hide and fills the hooks;
// leaving the club empties the list even while the tab is hidden. Main thread only.

#include "app/game/ICurrentTimeProvider.h"
#include "features/club_chat/chat/ChatViewRules.h"
#include "features/club_chat/chat/ClubChatDispatchers.h"
#include "features/club_chat/chat/ClubChatListModel.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "foundation/EventRouter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat {

struct ChatTabHooks {
    std::function<void(ChatTabState, base::DateTime bannedUntil)> showState;
    std::function<void()> openLoading;
    std::function<void()> closeLoading;
    std::function<void(const std::string& rulesText, bool isReviewMode)> openRules;
    std::function<std::string(const std::string& key)> localise;
};

class ChatTabController {
public:
    ChatTabController(ClubChatManager& manager, ClubChatScrollerViewDataSource& list, const pitlune::ICurrentTimeProvider& time,
                      ChatAgeGate canAccessClubChat, base::Guid ownId, ChatTabHooks hooks,
                      std::shared_ptr<pitlune::ILogger> logger);
    ~ChatTabController();

    void Show();
    void Hide();
    void Refresh();
    bool IsOpen() const { return m_shown; }
    ChatTabState State() const { return m_state; }

    // Controls.
    bool SendEmoteMessage(EmoteCode code) { return m_emotes->SendMessage(code); }
    ClubChatClientMessageDispatcher<std::string>& TextDispatcher() { return *m_texts; }
    // The list reached its top: asks for an older page when allowed.
    bool RequestMoreHistory();

private:
    using Handler = pitlune::EventRouter::Handler2;
    void Listen(std::vector<std::pair<Handler, std::vector<pitlune::EventValue>>>& into, Handler handler,
                std::vector<pitlune::EventValue> values);
    void Drop(std::vector<std::pair<Handler, std::vector<pitlune::EventValue>>>& list);
    void OnOpenStateEvent(pitlune::EventValue event, const pitlune::EventParameter& payload);
    std::vector<ChatEntryPtr> WithWelcome(std::vector<ChatEntryPtr> messages) const;
    void RefreshMessagesSeen();
    void RequestRulesConsent();

    ClubChatManager& m_manager;
    ClubChatScrollerViewDataSource& m_list;
    const pitlune::ICurrentTimeProvider& m_time;
    ChatAgeGate m_canAccessClubChat;
    base::Guid m_ownId;
    ChatTabHooks m_hooks;
    std::shared_ptr<pitlune::ILogger> m_logger;
    QZClubChatSocketMessageDispatcher m_socket;
    std::unique_ptr<ClubChatClientMessageDispatcher<std::string>> m_texts;
    std::unique_ptr<ClubChatClientMessageDispatcher<EmoteCode>> m_emotes;
    std::unique_ptr<ClubChatClientMessageDispatcher<ShareLoadoutMessageModel>> m_loadouts;
    ClubChatMoreHistoryMessageDispatcher m_moreHistory;
    HistoryPager m_pager;
    bool m_shown = false;
    ChatTabState m_state = ChatTabState::Maintenance;
    std::vector<std::pair<Handler, std::vector<pitlune::EventValue>>> m_shownSubscriptions;
    std::vector<std::pair<Handler, std::vector<pitlune::EventValue>>> m_chatSubscriptions;
    std::vector<std::pair<Handler, std::vector<pitlune::EventValue>>> m_lifeSubscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quarn::Clubs::Chat
