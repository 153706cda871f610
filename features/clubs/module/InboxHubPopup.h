#pragma once
// The inbox hub in the live game: the popup "InboxHub" the bars' inbox button opens, on its
// code-built template. Three tabs (campaigns, the clubs inbox, web-store purchases) with their
// captions and unseen-count badges, the panel of the chosen tab over the game's rows (the
// campaign manager of row 32, the clubs inbox of the club manager of row 27, the web store
// manager of row 52), each panel's empty state, and a close button. The hub's logic
// (clubs_ui::CombinedInboxPopup) lives as long as the popup object: the hub opens on the tab it
// showed last and syncs the clubs inbox at most once per 30 s.
//
//     module.install = InstallInboxHub;   // the clubs module, before the scene is built
//
// Main thread only.

#include "app/compose/FeatureModule.h"
#include "engine/Math.h"
#include "features/clubs/inbox/InboxBehaviours.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/ui/ClubInboxPanels.h"
#include "features/clubs/ui/ClubInboxRow.h"
#include "features/clubs/ui/InboxHub.h"
#include "features/store/ui/WebStoreInboxPanel.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

// What the hub's template shows, in the tabs' order (campaigns, clubs, web store): the tab
// buttons' names and caption keys under "Canvas/Tabs" (each with its "Badge"), the panels'
// names under "Canvas/Panels" (each with its "Empty" label and key, and its "Rows"), and the
// colours: the shade over the screen, the backdrop, the panels, the tabs on and off, the badges, the rows.
struct InboxHubLook {
    static constexpr kiln::Color Shade{0.0f, 0.0f, 0.0f, 0.6f};
    static constexpr kiln::Color Backdrop{0.12f, 0.13f, 0.17f, 1.0f};
    static constexpr kiln::Color PanelColour{0.19f, 0.21f, 0.26f, 1.0f};
    static constexpr kiln::Color TabOn{0.98f, 0.78f, 0.16f, 1.0f};
    static constexpr kiln::Color TabOff{0.27f, 0.30f, 0.35f, 1.0f};
    static constexpr kiln::Color Badge{0.9f, 0.16f, 0.16f, 1.0f};
    static constexpr kiln::Color Row{0.30f, 0.33f, 0.40f, 1.0f};
    static constexpr kiln::Color Button{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr std::array<const char*, 3> k_tabNames{"CampaignsTab", "ClubsTab", "WebStoreTab"};
    static constexpr std::array<const char*, 3> k_tabCaptions{"INBOX_TAB_CAMPAIGNS", "INBOX_TAB_CLUBS", "INBOX_TAB_WEB_STORE"};
    static constexpr std::array<const char*, 3> k_panelNames{"CampaignsPanel", "ClubsPanel", "WebStorePanel"};
    static constexpr std::array<const char*, 3> k_emptyKeys{"INBOX_CAMPAIGNS_EMPTY", "INBOX_CLUBS_EMPTY", "INBOX_WEB_STORE_EMPTY"};
    // The rows a panel shows, from the top.
    static constexpr std::size_t k_rowsShown = 5;
};

// The localisation keys of an inbox answer's notice (the popup the game opens with them).
ClubNoticeKeys InboxNoticeTextKeys(QZ::Clubs::ClubNotice notice);

// What the inbox rows' behaviours reach of the game: the screen manager, the notices, the club
// manager of row 27 with its inbox, the session's highest division.
QZ::Clubs::InboxBehaviourServices GameInboxBehaviourServices();

// Registers the hub's template (a module's install step).
void InstallInboxHub(const compose::ModuleParties& parties);

class UIGameInboxHub final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameInboxHub() = default;
    UIGameInboxHub(const UIGameInboxHub& other) : QuarnPopupBase(other) {}

    void Awake() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    // None before the first opening.
    const clubs_ui::CombinedInboxPopup* Hub() const { return m_hub.get(); }
    // What the rows of a tab's panel were made from, all of them (also those past the shown ones):
    // the campaigns' titles, the club messages' senders, the web store purchases' ids.
    const std::vector<std::string>& RowTexts(std::size_t tab) const { return m_rowTexts[tab]; }

private:
    void SelectTab(std::size_t tab);
    void ShowView();
    void ShowRows(std::size_t tab, std::vector<std::string> texts, bool withClaim);
    // The clubs panel: its send-message bar or the age rule's note, and one row per active
    // message with the buttons its kind offers (made again when the messages change).
    void ShowClubsPanel();
    void MakeClubRows();

    std::unique_ptr<clubs_ui::CombinedInboxPopup> m_hub;
    std::unique_ptr<store::WebStoreInboxPanel> m_webStorePanel;
    std::array<std::vector<std::string>, 3> m_rowTexts;
    std::array<kiln::Ref<kiln::GameObject>, 3> m_rows;
    std::array<bool, 3> m_rowsMade{};
    std::unique_ptr<clubs_ui::ClubsInboxPanel> m_clubsPanel;
    std::vector<std::unique_ptr<clubs_ui::ClubInboxRow>> m_clubRows;
    // The shown rows' messages, each with whether it is a claimed gift (a claim's resync turns
    // its row into the claimed one).
    std::vector<std::pair<base::Guid, bool>> m_clubRowIds;
    // The send bar reads the player's role: the club's members are asked for once an opening.
    UserClubMembersRequest m_membersRequest;
    bool m_membersAsked = false;
    bool m_webStoreShown = false;
};

}  // namespace pitlune
