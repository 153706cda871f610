#pragma once
// The club profile popup: one club's texts and member list, the controls of the player's own
// club (settings, club-wide message with its 2-hour cool-down, leave, share, copy the short
// code) or, for another club, the join button by the join-button table, and every reply of a
// join, join request or invite acceptance turned into its result popup. Main thread only.

#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/ui/ClubsScreen.h"

#include <optional>
#include <string>

namespace pitlune::clubs_ui {

using Quarn::Clubs::ClubInviteStatus;
using Quarn::Clubs::ClubJoinResult;

struct JoinButton {
    bool shown = false;
    std::string label;  // a localisation key
    bool operator==(const JoinButton&) const = default;
};

// The join button of a club with the join type, with or without a pending invite to it.
JoinButton JoinButtonFor(Quarn::Clubs::ClubJoinType joinType, bool pendingInvite);
// The result popup of a refused join (PreviouslyKicked opens its own popup instead: none here).
std::optional<ClubNotice> JoinFailureNotice(ClubJoinResult result);
// The result popup of a refused join request or invite acceptance; none for Fail (-1), a
// request that ended in transport, which the central error handling already reports.
std::optional<ClubNotice> InviteStatusNotice(ClubInviteStatus status);

class ClubProfilePopup {
public:
    enum class PopupState : int32_t { NonMember = 0, Member = 1 };
    struct Controls {
        bool memberObjects = false;
        bool nonMemberObjects = false;
        bool settingsButton = false;
        bool sendMessageButton = false;
        bool sendMessageGreyed = false;
        bool errorBanner = false;
        std::optional<base::DateTime> cooldownEndsAt;
        JoinButton join;
        bool copiedTooltip = false;
    };

    ClubProfilePopup(ClubUiServices services, QZClubManager* manager, std::shared_ptr<QZUserClub> userClub)
        : m_services(std::move(services)), m_manager(manager), m_userClub(std::move(userClub)) {}
    ~ClubProfilePopup() { TransitionOut(); }

    void TransitionIn();
    void TransitionOut();

    void OnClickJoinClub();
    void LeaveClub();
    void OpenClubSettings();
    void OpenSendMessage();
    void ShareClub();
    void CopyClubIdToClipboard();

    PopupState State() const { return m_popupState; }
    const Controls& View() const { return m_controls; }
    const std::vector<QZClubManager::MemberPtr>& SortedClubMembers() const { return m_sorted; }
    int32_t MemberRows() const { return m_memberRows; }
    // A member row's tap: the player profile popup over the popup's sorted members, starting at
    // `index`, with this club's badge and name; in the own club's state when the player is in a
    // club and the tapped member is one of its members, else in another club's. Nothing past the
    // list.
    void OpenMemberProfile(int32_t index);
    bool HasLeaveSubscription() const { return !m_leaveClubSubscription.Empty(); }
    bool MessageCooldownRunning() const;

private:
    const QZClubModel* Club() const { return m_userClub ? m_userClub->Club.get() : nullptr; }
    void SetupForMember();
    void SetupForNonMember();
    void RefreshMembers(const pitlune::EventParameter& payload);
    void RefreshMemberStatus();
    void RefreshClubControls();
    void SetSendMessageButtonState();
    void MakeJoinRequest();
    void RequestToJoinClub();
    void AcceptClubInvite();
    void HandleJoinSuccess(const pitlune::EventParameter& payload);
    void HandleJoinFailure(const pitlune::EventParameter& payload);
    void HandleClubInviteStatus(ClubInviteStatus status);
    void DropActionSubscriptions();

    ClubUiServices m_services;
    QZClubManager* m_manager;
    std::shared_ptr<QZUserClub> m_userClub;
    PopupState m_popupState = PopupState::NonMember;
    ScopedSubscriptions m_subscriptions;
    ScopedSubscriptions m_leaveClubSubscription;
    ScopedSubscriptions m_actionSubscriptions;  // the success and the failure of one request
    std::function<void()> m_pendingJoin;         // cancels the join one frame after the leave
    Controls m_controls;
    std::vector<QZClubManager::MemberPtr> m_sorted;
    int32_t m_memberRows = 0;
};

}  // namespace pitlune::clubs_ui
