#pragma once
// Club roles and what they allow: the permission table, the member action rules the player
// profile popup applies to a member it shows (buttons, the "IsAdmin" flag, the confirmation
// popup and its text), the role-change confirmation (kick, promote, demote, new president) and
// the leave confirmation. Main thread only.

#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/game/QZClubPermissions.h"
#include "features/clubs/ui/ClubsScreen.h"

#include <functional>
#include <optional>
#include <string>

namespace pitlune::clubs_ui {

using QZ::Clubs::QZClubRole;

using QZ::Clubs::QZClubPermissions;

// The game club manager's permission table (QZClubPermissions.h), which the debug panel reads too.
inline bool HasPermission(QZClubRole role, QZClubPermissions permission) {
    return QZ::Clubs::QZClubExtensions::HasPermission(role, permission);
}

// The confirmation a member action button opens.
struct RoleChangeTarget {
    std::string popup;
    std::string key;
    bool operator==(const RoleChangeTarget&) const = default;
};

// What a member profile offers for member M seen by a viewer with role R.
struct MemberActionButtons {
    bool kick = false, promote = false, demote = false, invite = false;
    bool isAdmin = false;
    std::optional<RoleChangeTarget> kickTarget, promoteTarget, demoteTarget;
    bool operator==(const MemberActionButtons&) const = default;
};

struct MemberActionContext {
    std::optional<QZClubRole> viewerRole;  // none: the viewer has no member record
    bool viewerInClub = false;
    bool memberInViewersClub = false;  // M is a member of the viewer's club
    QZClubRole memberRole = QZClubRole::Member;
};

// The buttons for M; `previous` is kept for a member whose role is None (its buttons stay).
MemberActionButtons MemberActions(const MemberActionContext& context, const MemberActionButtons& previous = {});

// The role-change confirmation under one of its four popup names.
class ClubChangeMemberRolePopup {
public:
    ClubChangeMemberRolePopup(ClubUiServices services, QZClubManager* manager, QZClubManager::MemberPtr member,
                              std::string locKey)
        : m_services(std::move(services)), m_manager(manager), m_member(std::move(member)), m_locKey(std::move(locKey)) {}

    void TransitionIn();
    // Each closes this popup (the popup's own name is given by the opener).
    void KickMember(const std::string& ownName);
    void PromoteMember(const std::string& ownName);
    void DemoteMember(const std::string& ownName);

    const LocText& ConfirmationMessage() const { return m_message; }
    QZClubManager::MemberPtr MemberBeingChanged() const { return m_member; }
    QZClubManager::MemberPtr MemberMakingChanges() const { return m_self; }
    bool ListeningForKickAnswer() const { return !m_kickAnswer.Empty(); }

private:
    ClubUiServices m_services;
    QZClubManager* m_manager;
    QZClubManager::MemberPtr m_member;
    std::string m_locKey;
    LocText m_message;
    QZClubManager::MemberPtr m_self;
    // One per popup: dropped on the kick's success (Club_MemberKicked) or its refusal.
    ScopedSubscriptions m_kickAnswer;
    // The kick's transport failure may come after the popup is gone, or after a later kick
    // of it: it reaches the popup through this token and clears only its own kick's answer.
    std::shared_ptr<int32_t> m_kickToken = std::make_shared<int32_t>(0);
};

// The leave confirmation; a custom leave action runs in place of the plain leave request.
class ClubLeavePopup {
public:
    using LeaveAction = std::function<void()>;
    struct View {
        LocText clubName;
        std::string repToLose;
        QZ::Clubs::QZClubBadge badge;
        bool lastMemberWarning = false;
        std::string leaveButtonKey;
    };

    ClubLeavePopup(ClubUiServices services, QZClubManager* manager, LeaveAction customLeaveClubAction = nullptr)
        : m_services(std::move(services)), m_manager(manager), m_custom(std::move(customLeaveClubAction)) {}

    void TransitionIn();
    void TransitionOut() { m_subscriptions.Clear(); }
    void LeaveClub();
    const View& ViewState() const { return m_view; }

private:
    ClubUiServices m_services;
    QZClubManager* m_manager;
    LeaveAction m_custom;
    ScopedSubscriptions m_subscriptions;
    View m_view;
};

}  // namespace pitlune::clubs_ui
