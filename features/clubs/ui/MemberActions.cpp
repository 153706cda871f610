/*
 * Decides which actions a member profile offers and carries out the ones the player confirms.
 * MemberActions combines the role table's answer with the popup and text key from TargetsFor. The
 * two popups prepare their texts in TransitionIn, then send requests through the club manager and
 * close without waiting for the answer. Answers come back later as routed events or callbacks, so
 * much of the code deals with how long those may touch the popup.
 */
#include "features/clubs/ui/MemberActions.h"

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;
using P = QZClubPermissions;
using R = QZClubRole;

// The confirmations the promote and demote buttons open, by M's role; which buttons show is the
// club manager's member actions table (QZClubExtensions::MemberRoleActions).
struct RoleTargets {
    RoleChangeTarget promote;
    std::optional<RoleChangeTarget> demote;
};

// The tables are static, so the returned pointers stay valid. Null means a role that has no
// confirmations.
const RoleTargets* TargetsFor(R role) {
    static const RoleTargets member{{names::ClubPopup_PromoteMember, "PROMOTE_VICECAPTAIN"}, std::nullopt};
    static const RoleTargets vice{{names::ClubPopup_PromoteMember, "PROMOTE_CAPTAIN"},
                                  RoleChangeTarget{names::ClubPopup_DemoteMember, "DEMOTE_MEMBER"}};
    static const RoleTargets captain{{names::ClubPopup_NewPresident, "NEW_PRESIDENT_BODY"},
                                     RoleChangeTarget{names::ClubPopup_DemoteMember, "DEMOTE_VICECAPTAIN"}};
    switch (role) {
        case R::Member: return &member;
        case R::ViceCaptain: return &vice;
        case R::Captain: return &captain;
        default: return nullptr;
    }
}
}  // namespace

MemberActionButtons MemberActions(const MemberActionContext& c, const MemberActionButtons& previous) {
    MemberActionButtons b;
    if (!c.memberInViewersClub) {
        // The role is tested before it is dereferenced; a viewer without a role or a club cannot
        // invite. The other flags stay false here.
        b.invite = c.viewerRole && c.viewerInClub && HasPermission(*c.viewerRole, P::SendInvites);
        return b;
    }
    const std::optional<QZ::Clubs::QZMemberRoleActions> actions =
        QZ::Clubs::QZClubExtensions::MemberRoleActions(c.viewerRole.value_or(R::None), c.memberRole);
    // Hands back the earlier buttons whole, with their targets, so the caller must pass what it
    // currently shows to keep them.
    if (!actions) return previous;
    // Set before the target check, so a member without confirmations still carries the flag.
    b.isAdmin = actions->isAdmin;
    const RoleTargets* targets = TargetsFor(c.memberRole);
    if (!targets) return b;  // the president: no action
    b.kick = actions->kick;
    b.promote = actions->promote;
    // A button is offered only with a target behind it. A plain member has no demote target, so
    // the flag stays false even if the table allows it.
    b.demote = actions->demote && targets->demote.has_value();
    if (b.kick) b.kickTarget = RoleChangeTarget{names::ClubPopup_KickMember, "KICK_MESSAGE"};
    if (b.promote) b.promoteTarget = targets->promote;
    if (b.demote) b.demoteTarget = targets->demote;
    return b;
}

// --- the role-change confirmation -----------------------------------------------------------

void ClubChangeMemberRolePopup::TransitionIn() {
    // The name fills the key's placeholder; a missing member or name gives an empty text.
    m_message = {m_locKey, {m_member ? m_member->DisplayName.value_or("") : ""}};
    m_self = m_manager ? m_manager->UserClubMemberData() : nullptr;
}

void ClubChangeMemberRolePopup::KickMember(const std::string& ownName) {
    // A second kick from this popup replaces the first one's subscription, never adds one.
    m_kickAnswer.Clear();
    const auto kicked = m_member;
    // Both listeners are added before the request goes out, so an answer that arrives during the
    // call is not missed.
    m_kickAnswer.Add({E::Club_MemberKicked}, [this, kicked](const pitlune::EventParameter& p) {
        const auto* member = std::any_cast<QZClubManager::MemberPtr>(&p);
        // Compared by id, because the event may carry another object for the same member. The kick
        // of someone else leaves the subscription in place.
        if (member && *member && kicked && (*member)->QuarnId == kicked->QuarnId) m_kickAnswer.Clear();
    });
    m_kickAnswer.Add({E::Network_ReceivedKickMemberFailed}, [this](const pitlune::EventParameter& p) {
        // Any refusal ends the listening, even one whose payload or status leads to no notice.
        m_kickAnswer.Clear();
        const auto* status = std::any_cast<Quarn::Clubs::KickMemberStatus>(&p);
        if (!status) return;
        if (*status == Quarn::Clubs::KickMemberStatus::InsufficientRights) {
            m_services.Notice(ClubNotice::ClubInsufficientRights);
        } else if (*status == Quarn::Clubs::KickMemberStatus::Fail) {
            m_services.Notice(ClubNotice::ClubMemberAlreadyKicked);
        }
    });
    // A kick lost in transport answers nothing on the router: its failure drops the
    // subscription here (the central error handling reports the failure).
    const int32_t kick = ++*m_kickToken;
    // Weak, so that the callback does not keep the counter alive: once the popup is destroyed,
    // lock() gives null and this is never touched.
    std::weak_ptr<int32_t> token = m_kickToken;
    if (m_manager)
        m_manager->NetworkKickMember(m_member, [this, token, kick](int32_t, const std::string&) {
            if (auto alive = token.lock(); alive && *alive == kick) m_kickAnswer.Clear();
        });
    // m_kickAnswer is not cleared here, so a refusal can still show its notice while this object
    // exists.
    m_services.ClosePopup(ownName);
    m_services.ClosePopup(names::PlayerProfilePopup);
}

void ClubChangeMemberRolePopup::PromoteMember(const std::string& ownName) {
    if (m_manager) m_manager->NetworkPromoteMember(m_member);
    m_services.ClosePopup(ownName);
}

void ClubChangeMemberRolePopup::DemoteMember(const std::string& ownName) {
    if (m_manager) m_manager->NetworkDemoteMember(m_member);
    m_services.ClosePopup(ownName);
}

// --- the leave confirmation -----------------------------------------------------------------

void ClubLeavePopup::TransitionIn() {
    // The club is dereferenced below, so this check has to come first. Outside a club the view
    // keeps its previous values.
    if (!m_manager || !m_manager->IsUserInClub()) return;
    const auto& club = *m_manager->UserClub()->Club;
    m_view.clubName = {"LEAVE_CLUB_WILL_KEEP", {club.Name.value_or("")}};
    const auto self = m_manager->UserClubMemberData();
    // Own points over the club's total, such as "10/250"; a player without a member record shows
    // 0.
    m_view.repToLose = std::to_string(self ? self->Points : 0) + "/" + std::to_string(ClubPoints(m_manager, &club));
    m_view.badge = club.ClubBadge;
    // With one member left, leaving gets the delete button text instead of the accept one.
    m_view.lastMemberWarning = club.NumMembers == 1;
    m_view.leaveButtonKey = m_view.lastMemberWarning ? "CLUB_LEAVE_BUTTON_DELETE" : "CLUB_LEAVE_BUTTON_ACCEPT";
}

void ClubLeavePopup::LeaveClub() {
    // The club socket stays open until the leave succeeds: the club manager closes it when it
    // drops the club, so a refused or lost leave keeps the player's live updates.
    m_services.ClosePopup(names::ClubPopup_LeaveClub);
    m_services.OpenLoading();
    if (m_custom) {
        // Subscribed before the custom action runs, in case that action raises the event at once.
        // TransitionOut clears this subscription, so it is added after ClosePopup.
        m_subscriptions.Add({E::Network_ReceivedLeaveClub}, [this](const pitlune::EventParameter&) { m_services.CloseLoading(); });
        m_custom();
    } else if (m_manager) {
        // The callbacks hold their own copy of the services rather than this, so they can close
        // the loading display after the popup is gone, on success and on failure.
        auto services = m_services;
        m_manager->LeaveUserClub([services] { services.CloseLoading(); },
                                 [services](int32_t, const std::string&) { services.CloseLoading(); });
    }
}

}  // namespace pitlune::clubs_ui
