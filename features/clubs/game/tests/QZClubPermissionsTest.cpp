// The role rules: each permission against every role, by the lowest role that holds it.
#include "features/clubs/game/QZClubPermissions.h"

#include <gtest/gtest.h>

namespace {

using namespace QZ::Clubs;
using P = QZClubPermissions;
using R = QZClubRole;

TEST(QZClubPermissionsTest, EachPermissionFromItsLowestRoleUp) {
    const std::pair<P, R> lowest[] = {
        {P::KickMember, R::ViceCaptain},          {P::KickViceCaptain, R::Captain},
        {P::KickCaptain, R::President},           {P::PromoteMemberToViceCaptain, R::Captain},
        {P::PromoteViceCaptainToCaptain, R::Captain}, {P::PromoteCaptainToPresident, R::President},
        {P::DemoteViceCaptainToMember, R::Captain}, {P::DemoteCaptainToViceCaptain, R::President},
        {P::SendMessages, R::Captain},            {P::AcceptJoinRequests, R::ViceCaptain},
        {P::SendInvites, R::ViceCaptain},         {P::EditClubSettings, R::Captain},
        {P::EditClubName, R::President},
    };
    for (const auto& [permission, from] : lowest) {
        for (R role : {R::None, R::Member, R::ViceCaptain, R::Captain, R::President}) {
            EXPECT_EQ(QZClubExtensions::HasPermission(role, permission), role >= from)
                << static_cast<int>(permission) << " for role " << static_cast<int>(role);
        }
    }
    EXPECT_FALSE(QZClubExtensions::HasPermission(R::President, static_cast<P>(13)));
    EXPECT_FALSE(QZClubExtensions::HasPermission(R::President, static_cast<P>(-1)));
    EXPECT_TRUE(QZClubExtensions::CanSendInvites(R::ViceCaptain));
    EXPECT_FALSE(QZClubExtensions::CanSendMessages(R::ViceCaptain));
}

}  // namespace
