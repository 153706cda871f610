/*
 * Presses buttons of the inbox section by caption in a panel rig and checks what reaches the
 * callbacks it was built with. Those callbacks write into the fixture's vectors, or answer from
 * its flags, so no server takes part. inClub and canSend are read through the captured fixture on
 * each call, which lets a test flip them while the section is open. The generated message is also
 * run through the inbox's own active list, with the clock passed in by the test.
 */
#include "debug/race/progression/DebugClubsInbox.h"

#include "debug/meta/progression/testing/SectionRig.h"
#include "features/clubs/game/ClubsInboxMessages.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// A fixed clock makes the expiry and creation times below exact, so they can be compared for
// equality.
const base::DateTime kNow = *base::DateTime::TryParseIso("2024-05-01T12:00:00Z");

class DebugClubsInboxTest : public ::testing::Test {
protected:
    DebugClubsInboxTest() {
        club = std::make_shared<QZClubModel>();
        club->ClubId = *base::Guid::TryParse("11111111-2222-3333-4444-555555555555");
        club->Name = "Pit Crew";
        DebugClubsInboxServices s;
        s.syncInbox = [this] { calls.push_back("sync"); };
        s.club = [this] { return inClub ? club : nullptr; };
        s.canSendMessages = [this] { return canSend; };
        s.playerId = [] { return *base::Guid::TryParse("99999999-2222-3333-4444-555555555555"); };
        s.serverTime = [] { return kNow; };
        s.routeUnparsedMessages = [this](std::vector<std::shared_ptr<QZ::Clubs::QZClubInboxMessage>> m) { routed = std::move(m); };
        s.sendMessage = [this](const std::string& title, const std::string& text) { calls.push_back(title + ": " + text); };
        s.setMessageCooldownHours = [this](double h) { cooldowns.push_back(h); };
        section = std::make_unique<DebugClubsInbox>(rig.gui, s);
        rig.Open(*section);
    }

    SectionRig rig;
    std::shared_ptr<QZClubModel> club;
    bool inClub = true, canSend = true;
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<QZ::Clubs::QZClubInboxMessage>> routed;
    std::vector<double> cooldowns;
    // Declared last and so destroyed first, while the rig and the vectors its callbacks write to
    // still exist.
    std::unique_ptr<DebugClubsInbox> section;
};

TEST_F(DebugClubsInboxTest, OutOfAClubOnlySyncIsDrawn) {
    inClub = false;
    auto buttons = rig.Captions("button");
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Sync Inbox"), buttons.end());
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "Generate a fake inbox message"), buttons.end());
    ASSERT_TRUE(rig.Press("Sync Inbox"));
    EXPECT_EQ(calls, (std::vector<std::string>{"sync"}));
}

TEST_F(DebugClubsInboxTest, FakeMessageIsParsedAsAServerMessageAndShowsAsActive) {
    ASSERT_TRUE(rig.Press("Generate a fake inbox message"));
    ASSERT_EQ(routed.size(), 1u);
    const auto& m = *routed[0];
    EXPECT_EQ(m.clubId, club->ClubId);
    EXPECT_EQ(m.title, "TEST INBOX MESSAGE");
    EXPECT_EQ(m.expiryDateTime, kNow + base::TimeSpan::FromDays(1));
    EXPECT_EQ(m.createdDateTime, kNow - base::TimeSpan::FromMinutes(5));
    EXPECT_TRUE(m.messageId.IsEmpty());
    // Through the inbox's own reading and its active list, as a synced message goes.
    auto client = std::make_shared<QuarnClubsInbox::ClientInboxMessage>(m);
    QuarnClubsInbox::ClubsInboxActiveList list;
    list.SetAllMessages({client});
    list.Rebuild({}, kNow);
    EXPECT_EQ(list.ActiveMessageCount(), 1);
    EXPECT_EQ(client->SenderName, std::optional<std::string>("A Fake User"));
    // The message expires one day after kNow. The same list rebuilt for two days after kNow
    // therefore counts 0, without the messages being set again.
    list.Rebuild({}, kNow + base::TimeSpan::FromDays(2));
    EXPECT_EQ(list.ActiveMessageCount(), 0);
}

TEST_F(DebugClubsInboxTest, MessagesAndTheCooldown) {
    ASSERT_TRUE(rig.Press("Send message to Club"));  // empty: nothing
    section->m_messageText = "hello";
    ASSERT_TRUE(rig.Press("Send message to Club"));
    // Two presses left one entry, so the press with an empty text was accepted by the panel but
    // sent nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"Test Message: hello"}));
    // A text that is no number still sends a cooldown, of 0. The "soon" row comes after 1.5 on
    // purpose: a press that sent nothing would leave 1.5 at the back and fail the comparison.
    for (const auto& [text, hours] : std::vector<std::pair<std::string, double>>{{"0", 0.0}, {"1.5", 1.5}, {"soon", 0.0}}) {
        section->m_cooldownHours = text;
        ASSERT_TRUE(rig.Press("Set message sending cooldown time (hours)"));
        EXPECT_EQ(cooldowns.back(), hours) << text;
    }
    canSend = false;
    EXPECT_FALSE(rig.Has("Send message to Club"));
}

}  // namespace
}  // namespace pitlune::testing
