/*
 * Keeps the inbox popup's view state and the club message composer in step with router events and
 * service callbacks. Opening the popup may start a clubs sync, then fills the badges, subscribes
 * to the events that change them and restores a tab. The counts are not stored apart from the
 * view: a refresh asks the callbacks again. The composer hands a field's text to a separate entry
 * popup, takes the result back through an event, and revalidates both fields before sending is
 * offered.
 */
#include "features/clubs/ui/InboxHub.h"

#include "app/QZEventCode.h"
#include "base/Utf16.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/store/webstore/WebStoreModels.h"

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;
}

void CombinedInboxPopup::TransitionIn() {
    // The sync starts before the subscriptions exist, so the explicit refresh after it picks up
    // whatever the sync has already changed; later changes arrive through the events.
    TrySyncInbox();
    RefreshNotifications();
    m_subscriptions.Add({QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated, pitlune::QZEventCode::RefreshCampaignInbox,
                         pitlune::QZEventCode::ViewedInboxMessages, pitlune::store::WebStoreEventCode::HasUnclaimedPurchasesChanged},
                        [this](const pitlune::EventParameter&) { RefreshNotifications(); });
    m_view.clubsButton = m_services.ClubsEnabled();
    m_view.backButton = false;
    m_view.tabsRoot = true;
    // The first opening lands on campaigns; later ones return to the tab held in
    // CurrentInboxState, running its selection side effects again.
    if (!m_runFirstTimeSetup) {
        SelectCampaigns();
        m_runFirstTimeSetup = true;
    } else if (CurrentInboxState == InboxState::Clubs) {
        SelectClubs();
    } else if (CurrentInboxState == InboxState::WebStore) {
        SelectWebStore();
    } else {
        SelectCampaigns();
    }
    RefreshWebStoreUI();
}

bool CombinedInboxPopup::CanSyncInbox() const {
    if (!m_services.ClubsEnabled()) return false;
    // The bound is inclusive: after a sync at 12:00:00, 12:00:29 is refused and 12:00:30 is
    // allowed. With no sync yet, there is nothing to wait for.
    return !m_lastSyncDateTime || m_services.Now() >= m_lastSyncDateTime->AddSeconds(k_syncLockoutDelaySeconds);
}

void CombinedInboxPopup::TrySyncInbox() {
    if (!CanSyncInbox()) return;
    if (m_inbox.syncClubsInbox) m_inbox.syncClubsInbox();
    ++m_syncs;
    // The lockout counts from the request, not from its reply, so a sync that fails still holds
    // off the next one.
    m_lastSyncDateTime = m_services.Now();
}

void CombinedInboxPopup::RefreshNotifications() {
    const int32_t n = m_inbox.unseenClubsMessages ? m_inbox.unseenClubsMessages() : 0;
    m_view.clubsBadge = n > 0;
    m_view.clubsCount = std::to_string(n);
    const int32_t m = m_inbox.unopenedCampaigns ? m_inbox.unopenedCampaigns() : 0;
    m_view.campaignsBadge = m > 0;
    m_view.campaignsCount = std::to_string(m);
    RefreshWebStoreUI();
}

void CombinedInboxPopup::SwitchToTab(InboxState state) {
    CurrentInboxState = state;
    for (int32_t i = 0; i < 3; ++i) {
        // The enum values double as array indices: Clubs (1) gives {false, true, false} in both
        // arrays.
        m_view.tabOn[static_cast<std::size_t>(i)] = i == static_cast<int32_t>(state);
        m_view.panelActive[static_cast<std::size_t>(i)] = i == static_cast<int32_t>(state);
    }
}

void CombinedInboxPopup::SelectCampaigns() { SwitchToTab(InboxState::Campaigns); }

void CombinedInboxPopup::SelectClubs() {
    SwitchToTab(InboxState::Clubs);
    // Marking as seen comes before the event, because the event's handler rereads the unseen count
    // and would otherwise show the old one.
    if (m_inbox.setCurrentMessagesAsSeen) m_inbox.setCurrentMessagesAsSeen();
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::ViewedInboxMessages);
}

void CombinedInboxPopup::SelectWebStore() {
    SwitchToTab(InboxState::WebStore);
    if (!m_inbox.webStoreInboxVisible) m_view.panelActive[2] = false;  // no web-store panel
    if (m_inbox.webStoreInboxViewed) m_inbox.webStoreInboxViewed();
}

void CombinedInboxPopup::RefreshWebStoreUI() {
    const bool visible = m_inbox.webStoreInboxVisible && m_inbox.webStoreInboxVisible();
    m_view.webStoreButton = visible;
    m_view.webStoreBadge = visible && m_inbox.webStoreHasUnclaimedPurchases && m_inbox.webStoreHasUnclaimedPurchases();
}

// --- the composer ---------------------------------------------------------------------------

bool ClubInboxMessagePopup::Valid(const std::string& title, const std::string& body) {
    // Lengths are in UTF-16 units, not bytes or visible characters: an emoji outside the basic
    // plane counts as 2, so 13 of them make 26 and overrun the 25-unit title.
    const auto t = base::Utf16Length(title);
    const auto b = base::Utf16Length(body);
    return b >= m_minCharacters && b <= m_maxCharactersBody && t >= m_minCharacters && t <= m_maxCharactersTitle;
}

void ClubInboxMessagePopup::TransitionIn() {
    m_subscriptions.Add({E::Network_MessageSendSuccess}, [this](const pitlune::EventParameter&) {
        m_services.CloseLoading();
        m_services.ClosePopup(names::ClubsMessagePopup);
    });
    // Also Fail (-1), a send that ended in transport: the composer stays with its texts.
    m_subscriptions.Add({E::Network_MessageSendFailed}, [this](const pitlune::EventParameter&) { m_services.CloseLoading(); });
    m_messageTitle.clear();
    m_messageBody.clear();
    UpdateText();
}

void ClubInboxMessagePopup::OpenTextEntry(bool title) {
    // Dropping the previous entry's handlers keeps one field listening at a time; otherwise a
    // completed text would land in both title and body.
    m_textEntry.Clear();
    m_textEntry.Add({pitlune::QZEventCode::TextInputCompleted}, [this, title](const pitlune::EventParameter& p) {
        if (const auto* text = std::any_cast<std::string>(&p)) {
            (title ? m_messageTitle : m_messageBody) = *text;
            UpdateText();
        }
        m_textEntry.Clear();
    });
    m_textEntry.Add({pitlune::QZEventCode::TextInputClosed}, [this](const pitlune::EventParameter&) { m_textEntry.Clear(); });
    const TextEntryRequest request = title ? TextEntryRequest{m_messageTitle, "MESSAGE_TITLE", m_minCharacters, m_maxCharactersTitle}
                                           : TextEntryRequest{m_messageBody, "MESSAGE_BODY", m_minCharacters, m_maxCharactersBody};
    m_services.OpenPopup("TextInputPopup", std::any(request));
}

void ClubInboxMessagePopup::SendClubMessage() {
    // Loading opens first so that a reply has a loading popup to close.
    m_services.OpenLoading();
    if (m_manager) m_manager->NetworkSendMessage(m_messageTitle, m_messageBody);
}

}  // namespace pitlune::clubs_ui
