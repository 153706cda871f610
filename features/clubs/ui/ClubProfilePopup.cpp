/*
 * Runs a club popup as a small state machine fed by taps and club events. TransitionIn picks the
 * member or non-member side, subscribes to the matching events and fills the member list; the
 * handlers then only update m_controls, m_sorted and m_memberRows or ask the services for popups
 * and notices. A join tap ends in one of three requests: a direct join, a join request or an
 * invite acceptance. Each opens the loading overlay, and the reply handlers close it. A player who
 * has to leave a club first gets there through a leave subscription and a join deferred by one
 * frame, which TransitionOut cancels.
 */
#include "features/clubs/ui/ClubProfilePopup.h"

#include "app/QZEventCode.h"
#include "features/clubs/ui/MemberActions.h"

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;
using Quarn::Clubs::ClubJoinType;
// Used both to test the cool-down and to compute the end time shown, so the two agree.
constexpr double k_messageCooldownHours = 2.0;

// Reads a payload only if it holds exactly T. The pointer form of any_cast yields null for an
// empty or different payload where the value form would throw, so callers choose their own
// fallback.
template <typename T>
std::optional<T> As(const pitlune::EventParameter& p) {
    if (const T* v = std::any_cast<T>(&p)) return *v;
    return std::nullopt;
}
}  // namespace

JoinButton JoinButtonFor(ClubJoinType joinType, bool pendingInvite) {
    switch (joinType) {
        case ClubJoinType::Open: return {true, "JOIN_CLUB"};
        case ClubJoinType::InviteOnly: return {true, pendingInvite ? "JOIN_CLUB" : "CLUBS_REQUEST_TO_JOIN"};
        // An invite opens a closed club too; without one the button is hidden, though its label is
        // still filled in.
        case ClubJoinType::Closed: return {pendingInvite, "JOIN_CLUB"};
    }
    // Reached only by a value outside the enumerators, which hides the button.
    return {};
}

std::optional<ClubNotice> JoinFailureNotice(ClubJoinResult result) {
    switch (result) {
        case ClubJoinResult::Full: return ClubNotice::ClubJoinFailClubIsFull;
        case ClubJoinResult::AlreadyJoinedAnother: return ClubNotice::YouAreAlreadyInAnotherClub;
        case ClubJoinResult::CriteriaFail: return ClubNotice::ClubIneligibleToJoin;
        // HandleJoinFailure handles this value before it dereferences the result of this table.
        // Another case returning nullopt would need the same treatment there.
        case ClubJoinResult::PreviouslyKicked: return std::nullopt;
        case ClubJoinResult::ClubNotFound: return ClubNotice::ClubJoinFailClubNoLongerExists;
        case ClubJoinResult::InviteOnlyClub: return ClubNotice::ClubJoinFailClubIsInviteOnly;
        case ClubJoinResult::ClosedClub: return ClubNotice::ClubJoinRequestErrorClosedClub;
        // Covers Fail too, which HandleJoinFailure substitutes when the payload carries no join
        // result.
        default: return ClubNotice::ClubGenericRequestError;
    }
}

std::optional<ClubNotice> InviteStatusNotice(ClubInviteStatus status) {
    switch (status) {
        case ClubInviteStatus::Fail: return std::nullopt;
        case ClubInviteStatus::Full: return ClubNotice::ClubJoinFailClubIsFull;
        case ClubInviteStatus::MessageAlreadyExists: return ClubNotice::ClubAlreadySentJoinRequest;
        case ClubInviteStatus::IneligibleToJoin: return ClubNotice::ClubIneligibleToJoin;
        case ClubInviteStatus::ClubNotFound: return ClubNotice::ClubJoinFailClubNoLongerExists;
        case ClubInviteStatus::ClosedClub: return ClubNotice::ClubJoinRequestErrorClosedClub;
        // Statuses without a case of their own still tell the player that the request failed; only
        // Fail stays silent.
        default: return ClubNotice::ClubJoinRequestFailed;
    }
}

void ClubProfilePopup::TransitionIn() {
    m_subscriptions.Add({pitlune::QZEventCode::ClubMessageSendStateUpdated},
                        [this](const pitlune::EventParameter&) { SetSendMessageButtonState(); });
    // Decided once per opening. Without a manager the popup takes the non-member side.
    if (m_manager && m_manager->IsOwnClub(m_userClub.get())) {
        m_popupState = PopupState::Member;
        SetupForMember();
        m_subscriptions.Add({E::Club_MemberRoleChanged, E::Club_MembersStatusReceived},
                            [this](const pitlune::EventParameter&) { RefreshMemberStatus(); });
        m_subscriptions.Add({E::Club_UserClubEdited}, [this](const pitlune::EventParameter& p) {
            // The edited club replaces the one held here only on success and when the manager has
            // a club, so a refused edit leaves m_userClub as it was.
            if (As<Quarn::Clubs::ClubUpdateResult>(p) == Quarn::Clubs::ClubUpdateResult::Success && m_manager->UserClub())
                m_userClub = m_manager->UserClub();
        });
    } else {
        m_subscriptions.Add({E::Club_UserClubJoined}, [this](const pitlune::EventParameter& p) { HandleJoinSuccess(p); });
        m_subscriptions.Add({E::Network_ReceivedJoinClubError},
                            [this](const pitlune::EventParameter& p) { HandleJoinFailure(p); });
        m_popupState = PopupState::NonMember;
        SetupForNonMember();
    }
    // Subscribed before GetMembers is called below, so a reply that arrives during that call is
    // not missed.
    m_subscriptions.Add({E::Club_MembersReceived, E::OtherClub_MembersReceived},
                        [this](const pitlune::EventParameter& p) { RefreshMembers(p); });
    if (m_userClub && !m_userClub->ClubMembers().empty()) {
        // Members already loaded take the same path as an event's payload, so sorting and the row
        // count are done in one place.
        RefreshMembers(pitlune::EventParameter(m_userClub->ClubMembers()));
    } else if (m_manager && Club()) {
        m_manager->GetMembers(Club()->ClubId, true);
    }
    // An unset invite hook counts as no invite.
    const bool invite = Club() && m_services.hasPendingInvite && m_services.hasPendingInvite(Club()->ClubId);
    m_controls.join = Club() ? JoinButtonFor(Club()->JoinType, invite) : JoinButton{};
}

// Also run by the destructor, so it has to tolerate a second call: cleared subscriptions and an
// empty m_pendingJoin leave nothing to do.
void ClubProfilePopup::TransitionOut() {
    m_subscriptions.Clear();
    m_leaveClubSubscription.Clear();
    // A join still waiting for its frame belongs to this opening: it goes with it.
    if (m_pendingJoin) {
        // The member is emptied before the cancel function runs, so the function is called once
        // only. The explicit null is needed because a moved-from std::function has an unspecified
        // value.
        auto cancel = std::move(m_pendingJoin);
        m_pendingJoin = nullptr;
        cancel();
    }
}

void ClubProfilePopup::SetupForMember() {
    m_controls.nonMemberObjects = false;
    m_controls.memberObjects = true;
    RefreshClubControls();
    SetSendMessageButtonState();
}

void ClubProfilePopup::SetupForNonMember() {
    m_controls.memberObjects = false;
    m_controls.nonMemberObjects = true;
}

// Accepts the two shapes in which members arrive, a map by id or a plain list. A payload of
// another type is logged and the previous list and row count stay.
void ClubProfilePopup::RefreshMembers(const pitlune::EventParameter& payload) {
    std::vector<QZClubManager::MemberPtr> members;
    if (const auto* map = std::any_cast<QZUserClub::MemberMap>(&payload)) {
        for (const auto& [id, member] : *map) members.push_back(member);
    } else if (const auto* list = std::any_cast<std::vector<QZClubManager::MemberPtr>>(&payload)) {
        members = *list;
    } else {
        m_services.Error("UIClubProfilePopup", "ArgumentException: unexpected member payload");
        return;
    }
    m_sorted = QZClubManager::GetSortedMembersArray(members);
    m_memberRows = static_cast<int32_t>(m_sorted.size());
}

void ClubProfilePopup::RefreshMemberStatus() {
    if (!Club()) return;
    // Takes the club's own count, which can exceed the loaded list: with 30 members and 20 loaded
    // there are 30 rows, and OpenMemberProfile ignores taps on the last 10.
    m_memberRows = Club()->NumMembers;
    RefreshClubControls();
}

void ClubProfilePopup::RefreshClubControls() {
    // Without a manager or a member record for the player there is no role to check, so both
    // buttons are hidden.
    const auto self = m_manager ? m_manager->UserClubMemberData() : nullptr;
    if (!self) {
        m_controls.settingsButton = m_controls.sendMessageButton = false;
        return;
    }
    const auto role = self->ClubRole();
    m_controls.settingsButton = HasPermission(role, QZClubPermissions::EditClubSettings);
    // Needs the permission and a hook that is set and returns true; an unset hook hides the
    // button.
    m_controls.sendMessageButton = HasPermission(role, QZClubPermissions::SendMessages) &&
                                   m_services.canAccessClubInboxUserMessages && m_services.canAccessClubInboxUserMessages();
}

bool ClubProfilePopup::MessageCooldownRunning() const {
    const auto last = m_services.timeOfLastInboxMessageSent ? m_services.timeOfLastInboxMessageSent() : std::nullopt;
    if (!last) return false;
    // The message must be strictly older than two hours. Sent at 10:00, it still blocks at 12:00
    // exactly, since 10:00 is not before 10:00, and stops blocking right after. With no known last
    // message nothing blocks.
    return !(*last < m_services.Now().AddHours(-k_messageCooldownHours));
}

void ClubProfilePopup::SetSendMessageButtonState() { m_controls.sendMessageGreyed = MessageCooldownRunning(); }

void ClubProfilePopup::OpenMemberProfile(int32_t index) {
    const QZClubModel* club = Club();
    if (index < 0 || static_cast<std::size_t>(index) >= m_sorted.size() || !m_sorted[index] || club == nullptr) return;
    // Decided by the tapped member's id in the player's own club, not by m_popupState.
    bool ownClubMember = false;
    if (m_manager != nullptr && m_manager->IsUserInClub()) {
        const auto& own = m_manager->UserClub();
        ownClubMember = own && own->ClubMembers().contains(m_sorted[index]->QuarnId);
    }
    // Declared as the base pointer on purpose: std::any records the exact static type, so a reader
    // has to ask for shared_ptr<QuarnPopupData>, not for the derived type.
    std::shared_ptr<pitlune::QuarnPopupData> data = ClubMembersProfilePopupData(
        m_sorted, index, club->ClubBadge, club->Name.value_or(""),
        ownClubMember ? pitlune::PlayerProfilePopupState::PlayersClubMembers : pitlune::PlayerProfilePopupState::OtherClubMembers);
    m_services.OpenPopup(names::PlayerProfilePopup, std::any(std::move(data)));
}

void ClubProfilePopup::LeaveClub() {
    // When the manager reports that the player cannot leave, the transfer popup opens instead and
    // this popup stays open.
    if (m_manager && m_manager->UnableToLeaveClub()) {
        m_services.OpenPopup(names::ClubPopup_TransferofPower);
        return;
    }
    m_services.OpenPopup(names::ClubPopup_LeaveClub);
    m_services.ClosePopup(names::ClubProfilePopup);
}

void ClubProfilePopup::OpenClubSettings() {
    if (m_userClub) m_services.OpenPopup(names::ClubSettingsPopup, std::any(m_userClub->Club));
}

void ClubProfilePopup::OpenSendMessage() {
    if (MessageCooldownRunning()) {
        // The dereference relies on the check above, which is true only when the hook is set and
        // gave a time. A message sent at 10:00 gives an end of 12:00.
        m_controls.cooldownEndsAt = m_services.timeOfLastInboxMessageSent()->AddHours(k_messageCooldownHours);
        m_controls.errorBanner = true;
        return;
    }
    m_services.OpenPopup(names::ClubsMessagePopup);
}

void ClubProfilePopup::ShareClub() {
    if (Club() && m_services.share) m_services.share("CLUBS_SHARE_TEXT", Club()->Name.value_or(""));
}

void ClubProfilePopup::CopyClubIdToClipboard() {
    if (Club() && m_services.copyToClipboard) m_services.copyToClipboard(Club()->ShortCode.value_or(""));
    m_controls.copiedTooltip = true;
}

// A player already in a club is sent through the leave step only for an open club; for other join
// types the tap falls through to the invite or request below. The full and division checks come
// before the leave popup, so the player is not asked to give up a club for one these checks
// already refuse.
void ClubProfilePopup::OnClickJoinClub() {
    if (!m_manager || !Club()) return;
    const QZClubModel& club = *Club();
    if (m_manager->IsUserInClub()) {
        if (m_manager->UnableToLeaveClub()) {
            m_services.OpenPopup(names::ClubPopup_TransferofPower);
            return;
        }
        if (club.JoinType == ClubJoinType::Open) {
            // A club exactly at the limit is full: 50 members with a limit of 50 is refused, 49
            // passes.
            if (club.NumMembers >= m_manager->MaxClubMemberLimit()) {
                m_services.CloseLoading();
                m_services.Notice(ClubNotice::ClubJoinFailClubIsFull);
                return;
            }
            // An unset hook counts as division 0, which fails a minimum of 1 or more.
            const int32_t highest = m_services.highestDivision ? m_services.highestDivision() : 0;
            if (highest < club.MinWeeklyLeagueDivision) {
                m_services.CloseLoading();
                m_services.Notice(ClubNotice::ClubDivisionNotMet);
                return;
            }
            m_services.OpenPopup(names::ClubPopup_LeaveClub);
            // Repeated taps reuse the waiting subscription. A second one would start a second join
            // for the same leave event.
            if (m_leaveClubSubscription.Empty()) {
                m_leaveClubSubscription.Add({E::Network_ReceivedLeaveClub}, [this](const pitlune::EventParameter&) {
                    // The join starts on the next frame, not inside the leave event's handler. The
                    // returned function is kept so that closing the popup in between cancels the
                    // join.
                    m_pendingJoin = m_services.NextFrame([this] {
                        // Emptied first, because the frame has come and there is nothing left for
                        // TransitionOut to cancel.
                        m_pendingJoin = nullptr;
                        MakeJoinRequest();
                    });
                });
            }
            return;
        }
    }
    // An invite is tested before the join type, so an invited player can enter an invite-only or
    // closed club. This matches the button JoinButtonFor shows.
    if (m_services.hasPendingInvite && m_services.hasPendingInvite(club.ClubId)) {
        AcceptClubInvite();
    } else if (club.JoinType == ClubJoinType::InviteOnly) {
        RequestToJoinClub();
    } else if (club.JoinType == ClubJoinType::Closed) {
        m_services.Error("UIClubProfilePopup", "User requested to join a club, but the club type is closed");
    } else {
        MakeJoinRequest();
    }
}

void ClubProfilePopup::MakeJoinRequest() {
    // Ends the wait for a leave, so that a later leave event does not trigger another join. The
    // club and manager are used unchecked here; OnClickJoinClub tested both before leading here.
    m_leaveClubSubscription.Clear();
    m_manager->SetJoinSource("ClubScreen");
    m_manager->NetworkJoinClub(Club()->ClubId);
    m_services.OpenLoading();
}

void ClubProfilePopup::DropActionSubscriptions() { m_actionSubscriptions.Clear(); }

void ClubProfilePopup::RequestToJoinClub() {
    m_leaveClubSubscription.Clear();
    DropActionSubscriptions();
    // Captured by the success handler, so the notice and the analytics hook get the club that was
    // asked, even if m_userClub changes before the reply.
    const std::shared_ptr<QZClubModel> club = m_userClub->Club;
    // Success and failure are subscribed as a pair before the request goes out. Whichever comes
    // first drops both, so one request is answered once.
    m_actionSubscriptions.Add({E::Network_RequestJoinClubSuccess}, [this, club](const pitlune::EventParameter&) {
        DropActionSubscriptions();
        m_services.CloseLoading();
        m_services.Notice(ClubNotice::ClubJoinRequestSuccess, std::any(club->Name.value_or("")));
        if (m_manager && m_manager->AnalyticsHooks().joinRequestSent) m_manager->AnalyticsHooks().joinRequestSent(*club);
    });
    m_actionSubscriptions.Add({E::Network_RequestJoinClubFailed}, [this](const pitlune::EventParameter& p) {
        DropActionSubscriptions();
        m_services.CloseLoading();
        // A payload without a status becomes Fail, which shows no notice.
        HandleClubInviteStatus(As<ClubInviteStatus>(p).value_or(ClubInviteStatus::Fail));
    });
    m_manager->NetworkRequestJoin(club->ClubId);
    m_services.OpenLoading();
}

void ClubProfilePopup::AcceptClubInvite() {
    m_leaveClubSubscription.Clear();
    DropActionSubscriptions();
    const std::shared_ptr<QZClubModel> club = m_userClub->Club;
    m_actionSubscriptions.Add({E::Network_InviteAcceptSuccess}, [this, club](const pitlune::EventParameter&) {
        DropActionSubscriptions();
        m_services.CloseLoading();
        // Accepting the invite does not finish the join here: the manager is given the club and
        // carries on from there.
        m_manager->JoinClubAfterAcceptingInvite(club, "ClubProfile");
    });
    m_actionSubscriptions.Add({E::Network_InviteAcceptFailed}, [this](const pitlune::EventParameter& p) {
        DropActionSubscriptions();
        m_services.CloseLoading();
        HandleClubInviteStatus(As<ClubInviteStatus>(p).value_or(ClubInviteStatus::Fail));
    });
    // An unset hook sends the default Guid as the message id.
    const base::Guid message =
        m_services.pendingInviteMessageId ? m_services.pendingInviteMessageId(club->ClubId) : base::Guid();
    m_manager->NetworkAcceptClubInvite(message, nullptr, nullptr, nullptr);
    m_services.OpenLoading();
}

void ClubProfilePopup::HandleJoinSuccess(const pitlune::EventParameter& payload) {
    m_services.CloseLoading();
    m_services.ClosePopup(names::ClubProfilePopup);
    // The overlay and popup are closed whatever the payload says. Any result but Success, a
    // missing one included, stops here before the screen change.
    if (As<ClubJoinResult>(payload) != ClubJoinResult::Success) return;
    m_services.Info("Joined a club!");
    m_services.GoToScreen(names::ClubScreen);
    const auto& own = m_manager->UserClub();
    // The confirmation may carry a null club when the manager has no user club at this point.
    m_services.OpenPopup(names::JoinedClubPopup,
                         std::any(QZ::Clubs::ClubJoinCreateConfirmData{own ? own->Club : nullptr, false}));
}

void ClubProfilePopup::HandleJoinFailure(const pitlune::EventParameter& payload) {
    m_services.CloseLoading();
    const ClubJoinResult result = As<ClubJoinResult>(payload).value_or(ClubJoinResult::Fail);
    if (result == ClubJoinResult::PreviouslyKicked) {
        m_services.OpenPopup(names::JoinClubFailedPreviouslyKickedPopup, std::any(m_userClub));
        return;
    }
    const auto notice = JoinFailureNotice(result);
    // The dereference is valid because PreviouslyKicked, the only result without a notice, has
    // returned above.
    if (*notice == ClubNotice::ClubGenericRequestError)
        m_services.Error("UIClubProfilePopup", "Unhandled club join error " +
                                                   EnumName(result));
    // Only the notice for a club that is gone carries a payload, the club's id; the others get an
    // empty one.
    m_services.Notice(*notice, notice == ClubNotice::ClubJoinFailClubNoLongerExists ? std::any(Club()->ClubId) : std::any());
}

void ClubProfilePopup::HandleClubInviteStatus(ClubInviteStatus status) {
    const auto notice = InviteStatusNotice(status);
    // Fail ends here, after the callers have already closed the loading overlay.
    if (!notice) return;
    m_services.Notice(*notice, notice == ClubNotice::ClubJoinFailClubNoLongerExists ? std::any(Club()->ClubId) : std::any());
}

}  // namespace pitlune::clubs_ui
