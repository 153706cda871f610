#pragma once
// The club screen's chat tab as the player sees it: the tab's template (list, buttons, pickers,
// state overlays) with the recycling list of message rows fed by the tab's controller from the
// chat manager, the message menu a long press on a clubmate's row opens, the composer on the
// keyboard, the emote picker and the scroll-to-newest arrow. The club screen calls Show and
// Hide as the tab opens and closes; the list and its rows live as long as the tab's object.
// Main thread only.

#include "app/core/QZLogger.h"
#include "app/game/ICurrentTimeProvider.h"
#include "engine/Component.h"
#include "features/club_chat/chat/ChatComposer.h"
#include "features/club_chat/chat/ChatTabController.h"
#include "features/club_chat/chat/ui/ChatMessageMenuViews.h"
#include "features/club_chat/chat/ui/ChatViewTemplates.h"
#include "features/club_chat/chat/ui/ClubChatScrollViewDecorator.h"
#include "foundation/EventRouter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat {

struct ClubScreenChatTabServices {
    ClubChatManager* manager = nullptr;
    const pitlune::ICurrentTimeProvider* time = nullptr;
    ChatAgeGate canAccessClubChat;
    base::Guid ownId;
    std::function<std::string(const std::string& key)> localise;  // empty: keys as they stand
    std::function<void()> openLoading;
    std::function<void()> closeLoading;
    std::function<void(const std::string& rulesText, bool isReviewMode)> openRules;
    ChatMenuViewServices menu;
    KeyboardOpener openKeyboard;  // empty: the text button opens nothing
    // The loadout button's action (the share-loadout overlay shown, its slots refreshed), and
    // its hiding with the tab's other overlays (also once a loadout is shared); empty
    // openShareLoadout: the button is hidden.
    std::function<void()> openShareLoadout;
    std::function<void()> hideShareLoadout;
    std::function<bool()> shareLoadoutShown;  // the loadout button closes a shown picker
    std::shared_ptr<IClubChatMessageTextFilter> textFilter;  // empty: the text as typed
    // The sender's header of a text, emote or loadout row, and a role's text for its role tag;
    // empty: the rows name no sender. While the tab shows, the rows ask again after each of the
    // events of `senderChanges` (a profile or the club's member list changed).
    UIQZClubChatViewEnsemble::SenderLookup senderHeader;
    std::function<std::string(int32_t role)> roleText;
    std::vector<pitlune::EventValue> senderChanges;
    std::shared_ptr<pitlune::ILogger> logger;
};

class UIClubScreenChatTab : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIClubScreenChatOverlay";
    static constexpr float k_longPressSeconds = 0.5f;

    ~UIClubScreenChatTab() override;

    void Show();
    void Hide();
    bool IsShown() const { return m_shown; }
    void Update() override;
    void OnDestroy() override;

    // The long press of a row: the menu beside it, for a clubmate's own message.
    void ShowMessageControlMenu(UIQZClubChatViewEnsemble& row);
    void CloseMessageControlMenu();
    void HideOverlays();
    void OpenKeyboard();
    void SendEmote(EmoteCode code);
    // The rows holding a message show it again (their senders' names and roles asked anew).
    void RefreshRows();

    UIClubChatOverlayView& View() { return *m_view; }
    ChatTabController& Controller() { return *m_controller; }
    ClubChatScrollViewDecorator& List() { return *m_list; }
    ClubChatScrollerViewDataSource& Source() { return *m_source; }
    UIQZClubChatMessageControlMenu& Menu() { return *m_menu; }
    ChatComposer& Composer() { return *m_composer; }
    // The rows made so far (pooled or lent), in making order.
    const std::vector<UIQZClubChatViewEnsemble*>& Rows() const { return m_rows; }

private:
    friend UIClubScreenChatTab& BuildClubScreenChatTab(kiln::GameObject&, ClubScreenChatTabServices);
    void Compose(ClubScreenChatTabServices services);
    void Detach();

    ClubScreenChatTabServices m_services;
    UIClubChatOverlayView* m_view = nullptr;
    UIQZClubChatViewEnsemble* m_sizer = nullptr;
    std::unique_ptr<QZClubChatMessageViewModelFactory> m_models;
    std::unique_ptr<ClubChatScrollerViewDataSource> m_source;
    std::unique_ptr<ClubChatMessageViewStackPool> m_pool;
    std::unique_ptr<ClubChatScrollViewDecorator> m_list;
    std::unique_ptr<ChatTabController> m_controller;
    std::unique_ptr<ChatComposer> m_composer;
    UIQZClubChatMessageControlMenu* m_menu = nullptr;
    std::vector<UIQZClubChatViewEnsemble*> m_rows;
    std::vector<base::ScopedEventHandle> m_listHandles;
    pitlune::EventRouter::Handler2 m_hideMenu;
    pitlune::EventRouter::Handler2 m_sendersChanged;
    pitlune::EventRouter::Handler2 m_loadoutShared;
    bool m_shown = false;
};

// Builds the tab on `root` (stretched over its parent); `services.manager` and `services.time`
// must outlive the tab.
UIClubScreenChatTab& BuildClubScreenChatTab(kiln::GameObject& root, ClubScreenChatTabServices services);

}  // namespace Quarn::Clubs::Chat
