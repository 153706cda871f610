// The role rules: each permission against every role, by the lowest role that holds it; the
// names of roles and join types, with the values a server may send that name none.
#include "features/clubs/game/QZClubDisplayNames.h"
#include "features/clubs/game/QZClubPermissions.h"

#include <gtest/gtest.h>

#include "foundation/logging/testing/LogTestSupport.h"  // after GoogleTest, whose fixture it derives

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace QZ::Clubs;
using P = QZClubPermissions;
using R = QZClubRole;
using Quarn::Clubs::DTOs::ClubJoinType;

TEST(QZClubPermissionsTest, EachPermissionFromItsLowestRoleUp) {
    // Each row settles five outcomes, one for each role, so the thirteen rows make 65 checks. A
    // permission without a row goes unchecked by this loop.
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
            // This relies on the role values rising from None to President. For KickViceCaptain,
            // listed from Captain, the first three roles must give false and the last two true.
            EXPECT_EQ(QZClubExtensions::HasPermission(role, permission), role >= from)
                << static_cast<int>(permission) << " for role " << static_cast<int>(role);
        }
    }
    // The president passes every row above, so a refusal here comes from the number itself: an
    // unlisted value must end in false, whatever the rank.
    EXPECT_FALSE(QZClubExtensions::HasPermission(R::President, static_cast<P>(13)));
    EXPECT_FALSE(QZClubExtensions::HasPermission(R::President, static_cast<P>(-1)));
    // The two shortcuts are tried on either side of one boundary: inviting starts at ViceCaptain,
    // sending messages one role higher.
    EXPECT_TRUE(QZClubExtensions::CanSendInvites(R::ViceCaptain));
    EXPECT_FALSE(QZClubExtensions::CanSendMessages(R::ViceCaptain));
}

// A role or join type the client does not know is logged once and shows as empty text.
class QZClubDisplayNamesTest : public pitlune::test::HubTest {};

TEST_F(QZClubDisplayNamesTest, RolesAndJoinTypesByKeyAndUnknownValuesAsEmptyText) {
    // The recorder goes in before the first lookup, so the log lines compared at the end are
    // captured from the start.
    auto recorder = AddRecorder();
    // The angle brackets prove that a text went through the localiser, since a bare key would come
    // back without them.
    const Localiser localise = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    struct RoleCase {
        int32_t value;
        std::optional<std::string> key;
    };
    for (const RoleCase& c : std::vector<RoleCase>{{0, "MEMBER"}, {1, "VICECAPTAIN"}, {2, "CAPTAIN"}, {3, "PRESIDENT"},
                                                   {-1, std::nullopt}, {7, std::nullopt}}) {
        const auto role = static_cast<R>(c.value);
        EXPECT_EQ(QZClubRoleExtensions::LocKey(role), c.key) << c.value;
        // An unknown role must give wholly empty text, not an empty pair of brackets.
        EXPECT_EQ(QZClubRoleExtensions::ToLocalisedString(role, localise), c.key ? "<" + *c.key + ">" : "") << c.value;
    }
    struct JoinCase {
        int32_t value;
        std::optional<std::string> key;
    };
    // 3 lies just past the last known join type, although the same number is a valid role above.
    for (const JoinCase& c : std::vector<JoinCase>{{0, "CLUBSETTING_OPEN"}, {1, "CLUBSETTING_INVITEONLY"},
                                                   {2, "CLUBSETTING_CLOSED"}, {3, std::nullopt}, {-1, std::nullopt}}) {
        const auto type = static_cast<ClubJoinType>(c.value);
        EXPECT_EQ(JoinTypeExtensions::GetLocKeyForJoinType(type), c.key) << c.value;
        EXPECT_EQ(JoinTypeExtensions::LocalizedName(type, localise), c.key ? "<" + *c.key + ">" : "") << c.value;
    }
    // Without a localiser the key itself is the text, so the null function must not be called.
    EXPECT_EQ(QZClubRoleExtensions::ToLocalisedString(R::President, nullptr), "PRESIDENT");

    std::vector<std::string> errors;
    for (const std::string& call : recorder->Calls()) {
        // With position 0, rfind can match only at the start, so this keeps the error lines and
        // drops other recorded calls.
        if (call.rfind("LogError|", 0) == 0) errors.push_back(call);
    }
    // Each unknown value went through two calls, key and text, yet leaves one line, so the pair
    // must log once between them. The comparison also fixes the order, which follows the case
    // tables.
    EXPECT_EQ(errors, (std::vector<std::string>{"LogError|QZClubRoleExtensions|Can't get localisation key for role: -1",
                                                "LogError|QZClubRoleExtensions|Can't get localisation key for role: 7",
                                                "LogError|JoinTypeExtensions|Can't get localisation key for join type: 3",
                                                "LogError|JoinTypeExtensions|Can't get localisation key for join type: -1"}));
}

}  // namespace
