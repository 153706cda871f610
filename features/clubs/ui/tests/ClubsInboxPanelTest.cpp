// The clubs tab of the inbox hub: the age rule hides the send bar; the bar is greyed outside the
// roles that may message the club and during the two-hour cool-down; a tap tells a member who
// may send, shows a captain the cool-down's end while it runs, and opens the composer after it.

#include "features/clubs/ui/ClubInboxPanels.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using namespace pitlune::clubs_ui::testing;
using QZ::Clubs::QZClubRole;

TEST(ClubsInboxPanelTest, TheSendBarFollowsTheAgeRuleTheRoleAndTheCooldown) {
    struct Case {
        QZClubRole role;
        bool consent;
        std::optional<double> hoursSinceLastMessage;
        bool sendBar, greyed;
        const char* tap;  // what a tap on the bar does: "composer", "rights" or "cooldown"
    };
    const Case cases[] = {
        {QZClubRole::Member, true, std::nullopt, true, true, "rights"},
        {QZClubRole::ViceCaptain, true, std::nullopt, true, true, "rights"},
        {QZClubRole::Captain, true, std::nullopt, true, false, "composer"},
        {QZClubRole::President, true, 3.0, true, false, "composer"},
        {QZClubRole::Captain, true, 2.0, true, true, "cooldown"},  // exactly two hours: still cooling down
        {QZClubRole::Captain, true, 1.5, true, true, "cooldown"},
        {QZClubRole::President, false, std::nullopt, false, false, "composer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.role)) + (c.consent ? " allowed" : " restricted") + " " +
                     std::to_string(c.hoursSinceLastMessage.value_or(-1)));
        ClubUiRig rig;
        rig.inboxConsent = c.consent;
        if (c.hoursSinceLastMessage) rig.lastMessageSent = rig.now.AddHours(-*c.hoursSinceLastMessage);
        rig.JoinByMembers(c.role, {});
        int rightsNotices = 0;
        ClubsInboxPanel panel(rig.Services(), rig.manager.get(), [] { return 2; }, [&rightsNotices] { ++rightsNotices; });
        panel.Refresh();
        EXPECT_EQ(panel.ViewState().ageRestricted, !c.consent);
        EXPECT_EQ(panel.ViewState().sendMessageButton, c.sendBar);
        EXPECT_EQ(panel.ViewState().sendGreyed, c.greyed);
        EXPECT_EQ(panel.ViewState().rows, 2);
        EXPECT_FALSE(panel.ViewState().noMessages);
        panel.OpenSendMessagePopup();
        const std::string tap = c.tap;
        EXPECT_EQ(rig.Saw("open ClubsMessagePopup"), tap == "composer");
        EXPECT_EQ(rightsNotices, tap == "rights" ? 1 : 0);
        EXPECT_EQ(panel.ViewState().cooldownBanner, tap == "cooldown");
        if (tap == "cooldown") {
            EXPECT_EQ(panel.ViewState().cooldownEndsAt, rig.lastMessageSent->AddHours(2));
        }
    }
}

TEST(ClubsInboxPanelTest, APlayerInNoClubIsToldWhoMaySendAndAnEmptyInboxSaysSo) {
    ClubUiRig rig;
    int rightsNotices = 0;
    ClubsInboxPanel panel(rig.Services(), rig.manager.get(), [] { return 0; }, [&rightsNotices] { ++rightsNotices; });
    panel.Refresh();
    EXPECT_TRUE(panel.ViewState().noMessages);
    EXPECT_TRUE(panel.ViewState().sendGreyed);
    panel.OpenSendMessagePopup();
    EXPECT_EQ(rightsNotices, 1);
    EXPECT_FALSE(rig.Saw("open ClubsMessagePopup"));
}

}  // namespace
