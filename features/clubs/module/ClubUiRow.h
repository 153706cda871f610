#pragma once
// The club screens in the live game: `ClubUiServices` filled from the game (the club manager
// of row 27 with the inbox and league it owns, the chat of row 28, the save, the session, the
// feature flags, the server clock and the screen manager by name), the clubs screen with its
// members, league and chat overlays and the join and create screen as screen components on their
// code-built templates, and the entry point the home's clubs button calls.
//
//     UseGameClubScreens();   // once, before the scene is built (RegisterClubRows calls it)
//     OpenClubsScreen();      // the clubs button
//
// Main thread only.

#include "features/club_chat/module/ClubChatTabRow.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/ui/ClubBadgePalette.h"
#include "features/clubs/ui/ClubForm.h"
#include "features/clubs/ui/ClubUiServices.h"
#include "features/clubs/ui/ClubsScreen.h"
#include "features/clubs/ui/JoinCreate.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"
#include "engine/Math.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The user club's member list over REST, asked once while the club holds none (the club socket's
// sync, which brings it otherwise, has not come): the answer fills the club the player is still
// in, and raises the members' and their status's events as the sync would, so the screens that
// show the player's own controls (by his role) read them again. Drop forgets an answer on its way.
class UserClubMembersRequest {
public:
    void AskIfNoneHeld(QZ::Clubs::QZClubManager& manager);
    void Drop() {
        m_reply.clear();
        m_awaiting.reset();
    }

private:
    void Take(const EventParameter& payload);

    std::vector<RouterSubscription> m_reply;
    std::optional<base::Guid> m_awaiting;  // the club whose member list was asked for
};

// Every member reads the game at its call, so the services outlive a session restart.
// Overlays are the screens' own (the clubs screen opens its tabs' logic itself).
clubs_ui::ClubUiServices MakeGameClubUiServices();

// The localisation keys of a club result notice's title and body (the body of a join request's
// success takes the club's name as {0}).
struct ClubNoticeKeys {
    const char* title;
    const char* body;
};
ClubNoticeKeys ClubNoticeTextKeys(clubs_ui::ClubNotice notice);

// The clubs button: the clubs screen for a player in a club, else join and create; nothing
// (logged) while the clubs feature flag is off or before the club manager's row exists.
void OpenClubsScreen();

// Every later scene build shows the clubs screen and the join and create screen from these
// templates (HeadlessClientScene's program templates). `paletteFile`: the badge palette asset;
// empty or unreadable: every new club starts with the zero badge (logged).
void UseGameClubScreens(std::string paletteFile);

// The badge palette the templates read (none before UseGameClubScreens, or when it failed).
const clubs_ui::ClubBadgePalette* GameClubBadgePalette();

// What the clubs screen's template shows: the header band's colour while no badge palette is
// loaded (with one, the club badge's background), the tab buttons' colours, on and off, the
// chat tab's badge, and the tab buttons' names and caption keys in the tabs' order (chat,
// members, league, search) under "Canvas/Tabs".
struct ClubScreenLook {
    static constexpr kiln::Color Header{0.16f, 0.18f, 0.23f, 1.0f};
    static constexpr kiln::Color TabOn{0.98f, 0.78f, 0.16f, 1.0f};
    static constexpr kiln::Color TabOff{0.27f, 0.30f, 0.35f, 1.0f};
    static constexpr kiln::Color ChatBadge{0.9f, 0.16f, 0.16f, 1.0f};
    static constexpr std::array<const char*, 4> k_tabNames{"ChatTab", "MembersTab", "LeagueTab", "SearchTab"};
    static constexpr std::array<const char*, 4> k_tabCaptions{"CLUB_SCREEN_TAB_CHAT", "CLUB_SCREEN_TAB_MEMBERS", "CLUB_SCREEN_TAB_LEAGUE",
                                                             "CLUB_SCREEN_TAB_SEARCH"};
};

// "ClubScreen": the clubs screen of a player in a club. Its logic is made on each transition in
// and dropped on the transition out; a player in no club is sent on to join and create.
class UIGameClubScreen : public QuarnScreenBase {
public:
    UIGameClubScreen() = default;
    UIGameClubScreen(const UIGameClubScreen& other) : QuarnScreenBase(other) {}

    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    const clubs_ui::ClubsScreen* Screen() const { return m_screen.get(); }
    clubs_ui::ClubsScreen* Screen() { return m_screen.get(); }
    const clubs_ui::ClubMembersOverlay* Members() const { return m_members.get(); }
    const clubs_ui::ClubLeagueOverlay* League() const { return m_league.get(); }
    // The overlay shown: one of ClubsScreen::k_tabOverlays, or empty.
    const std::string& OpenOverlayName() const { return m_openOverlay; }
    // The chat tab, once it was first opened.
    Quarn::Clubs::Chat::UIClubScreenChatTab* ChatTab() const { return m_chatTab.Tab(); }
    // The search tab (open while its overlay is).
    const GameClubSearchTab& SearchTab() const { return m_searchTab; }

private:
    void Drop();
    void ShowView();
    void OpenOverlay(const std::string& overlay);
    void CloseOverlay(const std::string& overlay);

    std::unique_ptr<clubs_ui::ClubsScreen> m_screen;
    std::unique_ptr<clubs_ui::ClubMembersOverlay> m_members;
    std::unique_ptr<clubs_ui::ClubLeagueOverlay> m_league;
    GameClubChatTab m_chatTab;
    GameClubSearchTab m_searchTab;
    kiln::Ref<kiln::GameObject> m_memberRows;  // the members overlay's rows of this showing
    std::string m_openOverlay;
    UserClubMembersRequest m_membersRequest;
    std::function<void()> m_redirect;  // cancels the pending move to join and create
};

// What the join and create screen's template shows: the two tab buttons under "Canvas/Tabs"
// (on and off as the clubs screen's tabs), the join panel's club cards ("Canvas/JoinPanel/Cards",
// "Card1" on, with the club's name, members, reputation, region, division and three activity
// pips) and the create panel's form ("Canvas/CreatePanel").
struct ClubJoinCreateLook {
    static constexpr kiln::Color Card{0.14f, 0.16f, 0.20f, 1.0f};
    static constexpr kiln::Color PipOn{0.35f, 0.85f, 0.40f, 1.0f};
    static constexpr kiln::Color PipOff{0.30f, 0.32f, 0.36f, 1.0f};
    static constexpr kiln::Color Field{0.22f, 0.25f, 0.32f, 1.0f};
    static constexpr kiln::Color Submit{0.20f, 0.55f, 0.30f, 1.0f};
    static constexpr int32_t k_cardsShown = 6;  // the cards the join panel has room for
    static constexpr std::array<const char*, 2> k_tabNames{"JoinTab", "CreateTab"};
    static constexpr std::array<const char*, 2> k_tabCaptions{"CLUB_JOIN_TAB", "CLUB_CREATE_TAB"};
};

// "ClubJoinCreateScreen": the join panel (the recommended or searched clubs, a card a club,
// whose tap opens that club's profile with its join button) and the create form.
class UIGameClubJoinCreateScreen : public QuarnScreenBase {
public:
    UIGameClubJoinCreateScreen() = default;
    UIGameClubJoinCreateScreen(const UIGameClubJoinCreateScreen& other) : QuarnScreenBase(other) {}

    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    const clubs_ui::ClubJoinCreateScreen* Screen() const { return m_screen.get(); }
    clubs_ui::ClubJoinCreateScreen* Screen() { return m_screen.get(); }
    clubs_ui::ClubFormController* Form() { return m_form.get(); }
    // The names of the clubs the join panel lists, in the search's order.
    std::vector<std::string> JoinListNames() const;

private:
    void Drop();
    // The logic's tabs, cards and form onto the template's parts.
    void ShowView();
    std::shared_ptr<QZClubModel> Edited() const { return m_form ? m_form->GetClub() : nullptr; }

    std::unique_ptr<clubs_ui::ClubFormController> m_form;
    std::unique_ptr<clubs_ui::ClubJoinCreateScreen> m_screen;
};

}  // namespace pitlune
