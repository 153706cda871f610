#pragma once
// The inbox hub (campaigns, the clubs inbox, web-store purchases) with its tabs, unseen counts
// and the clubs inbox sync at most once per 30 s of server time, and the club-wide message
// composer with its title and body limits. Main thread only.

#include "features/clubs/ui/ClubsScreen.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace pitlune::clubs_ui {

struct InboxHubServices {
    std::function<void()> syncClubsInbox;
    std::function<int32_t()> unseenClubsMessages;
    std::function<void()> setCurrentMessagesAsSeen;
    std::function<int32_t()> unopenedCampaigns;
    // Empty members: the web-store inbox is absent.
    std::function<bool()> webStoreInboxVisible;
    std::function<bool()> webStoreHasUnclaimedPurchases;
    std::function<void()> webStoreInboxViewed;
};

class CombinedInboxPopup {
public:
    enum class InboxState : int32_t { Campaigns = 0, Clubs = 1, WebStore = 2 };
    static constexpr double k_syncLockoutDelaySeconds = 30;
    struct View {
        bool clubsButton = false;
        bool clubsBadge = false;
        std::string clubsCount;
        bool campaignsBadge = false;
        std::string campaignsCount;
        bool webStoreButton = false;
        bool webStoreBadge = false;
        bool backButton = false;
        bool tabsRoot = true;
        std::array<bool, 3> tabOn{};
        std::array<bool, 3> panelActive{};
    };

    CombinedInboxPopup(ClubUiServices services, InboxHubServices inbox)
        : m_services(std::move(services)), m_inbox(std::move(inbox)) {}

    void TransitionIn();
    void TransitionOut() { m_subscriptions.Clear(); }
    void TrySyncInbox();
    // Whether a sync may go now (the clubs on, 30 s of server time past the last): the clubs
    // panel's refresh button takes taps only then.
    bool CanSyncInbox() const;
    void RefreshNotifications();
    void SelectCampaigns();
    void SelectClubs();
    void SelectWebStore();
    void SetBackButtonState(bool active) { m_view.backButton = active; }
    void SetTabsRootState(bool active) { m_view.tabsRoot = active; }

    InboxState CurrentInboxState = InboxState::Campaigns;
    const View& ViewState() const { return m_view; }
    int32_t Syncs() const { return m_syncs; }

private:
    void SwitchToTab(InboxState state);
    void RefreshWebStoreUI();

    ClubUiServices m_services;
    InboxHubServices m_inbox;
    ScopedSubscriptions m_subscriptions;
    bool m_runFirstTimeSetup = false;
    std::optional<base::DateTime> m_lastSyncDateTime;  // none: the earliest time
    View m_view;
    int32_t m_syncs = 0;
};

class ClubInboxMessagePopup {
public:
    static constexpr int32_t m_minCharacters = 1;
    static constexpr int32_t m_maxCharactersTitle = 25;
    static constexpr int32_t m_maxCharactersBody = 140;

    ClubInboxMessagePopup(ClubUiServices services, QZClubManager* manager)
        : m_services(std::move(services)), m_manager(manager) {}

    void TransitionIn();
    void TransitionOut() {
        m_subscriptions.Clear();
        m_textEntry.Clear();
    }
    void OpenTitleTextEntry() { OpenTextEntry(true); }
    void OpenBodyTextEntry() { OpenTextEntry(false); }
    void SendClubMessage();

    // The labels: the text, or the placeholder key when empty.
    std::string TitleLabel() const { return m_messageTitle.empty() ? "ENTER_MESSAGE_TITLE" : m_messageTitle; }
    std::string BodyLabel() const { return m_messageBody.empty() ? "ENTER_MESSAGE_TEXT" : m_messageBody; }
    bool SendInteractable() const { return m_sendInteractable; }
    bool EnteringText() const { return !m_textEntry.Empty(); }

    static bool Valid(const std::string& title, const std::string& body);

private:
    void OpenTextEntry(bool title);
    void UpdateText() { m_sendInteractable = Valid(m_messageTitle, m_messageBody); }

    ClubUiServices m_services;
    QZClubManager* m_manager;
    ScopedSubscriptions m_subscriptions;
    ScopedSubscriptions m_textEntry;
    std::string m_messageTitle, m_messageBody;
    bool m_sendInteractable = false;
};

// What the composer opens the text entry popup with.
struct TextEntryRequest {
    std::string text;
    std::string key;
    int32_t minimum = 0, maximum = 0;
};

}  // namespace pitlune::clubs_ui
