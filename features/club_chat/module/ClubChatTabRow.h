#pragma once
// The club chat's tab and popups in the live game: the chat tab of the clubs screen over the
// chat manager of row 28 (the player's own id from the save, the server clock, the club and its
// members from the club manager of row 27), and the rules and report popups as the screen
// manager's templates. Main thread only.
//
//     UseGameClubChatPopups();   // once, before the scene is built (UseGameClubScreens calls it)

#include "engine/Object.h"
#include "features/club_chat/chat/ui/ClubScreenChatTab.h"

namespace kiln {
class GameObject;
}

namespace pitlune {

void UseGameClubChatPopups();

// The chat tab of one clubs screen: made under the screen's canvas the first time the tab
// opens (when the chat's row exists), shown and hidden with the tab, gone with the screen.
class GameClubChatTab {
public:
    ~GameClubChatTab();
    void Open(kiln::GameObject& screenRoot);
    void Close();
    void Destroy();
    Quarn::Clubs::Chat::UIClubScreenChatTab* Tab() const { return m_tab.Get(); }

private:
    kiln::Ref<Quarn::Clubs::Chat::UIClubScreenChatTab> m_tab;
};

}  // namespace pitlune
