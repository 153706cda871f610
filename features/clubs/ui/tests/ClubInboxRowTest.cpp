// The clubs inbox rows of the hub: each message kind's trigger, set while the row is shown or
// kept for its next enable; the hub's closing hides a claimed gift (it leaves the inbox until
// its expiry) and keeps an unclaimed one; a row without a message shows nothing.

#include "features/clubs/ui/ClubInboxRow.h"

#include "ui/core/UIEnums.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using namespace QZ::Clubs;
using pitlune::EventParameter;
using pitlune::PopupNames;
using pitlune::QuarnUIEventCode;

// Builds inbox messages by hand, shows them in rows wired to a recording hub, and checks which
// trigger each row sets and what the hub's closing hides. Parsed records cover the kinds 0 to 4,
// while gifts are constructed directly. Rows read messages through the hub's callbacks and hear
// popup closings through its router, so a test fills the message list first, then gives a row its
// index, then routes events.
std::shared_ptr<QZClubInboxMessage> Record(int32_t type) {
    auto r = std::make_shared<QZClubInboxMessage>();
    r->messageId = base::Guid::NewGuid();
    r->inboxMessageType = type;
    r->clubId = base::Guid::NewGuid();
    r->senderQuarnId = base::Guid::NewGuid();
    r->expiryDateTime = base::DateTime::ParseIso("2026-03-02T00:00:00Z");
    return r;
}

// The claim time alone separates the two gift variants. The club's name is what a claim later
// passes on.
ClubInboxRow::Message Gift(bool claimed) {
    QuarnClubsInbox::ClubInboxMessage base;
    base.messageId = base::Guid::NewGuid();
    pitlune::PitPassGiftInboxMessage gift;
    gift.id = base::Guid::NewGuid();
    if (claimed) gift.claimedAt = base::DateTime::ParseIso("2026-03-01T09:00:00Z");
    QZClubModel club;
    club.Name = "Ours";
    return std::make_shared<ClubmateGiftMessage>(base, gift, &club);
}

// Every row's callbacks point back into this object, so it must stay in place and outlive the rows
// made from it. Its own router keeps closings routed here away from other tests.
struct Hub {
    pitlune::EventRouter router;
    std::vector<ClubInboxRow::Message> messages;
    std::vector<base::Guid> hidden;
    std::vector<std::string> claims;

    ClubInboxRow Row() {
        InboxBehaviourServices s;
        s.router = &router;
        s.openPopup = [](PopupNames, std::shared_ptr<pitlune::QuarnPopupData>) {};
        s.closePopup = [](PopupNames) {};
        s.hideMessage = [this](const base::Guid& id, const base::DateTime&) { hidden.push_back(id); };
        s.networkClaimClubmateGift = [this](const base::Guid&, const std::string& club) { claims.push_back(club); };
        return ClubInboxRow(ClubInboxRow::Inbox{[this](int32_t i) -> ClubInboxRow::Message {
                                                    // An index outside the list yields null, which is
                                                    // what makes SetIndex return false for 7 and -1
                                                    // below.
                                                    if (i < 0 || i >= static_cast<int32_t>(messages.size())) return nullptr;
                                                    return messages[static_cast<std::size_t>(i)];
                                                },
                                                [] { return 1; }},
                            std::move(s));
    }
    // The tests read the hidden list straight after this call, so they rely on the event being
    // handled before it returns.
    void Close(PopupNames popup) { router.RouteEvent(QuarnUIEventCode::OnPopupClosed, EventParameter(popup)); }
};

TEST(ClubInboxRowTest, EachKindSetsItsTriggerAtOnceOrWhenTheRowIsNextEnabled) {
    Hub hub;
    hub.messages = QZInboxMessageParser().ParseMessages({Record(0), Record(1), Record(2), Record(3), Record(4)});
    ASSERT_EQ(hub.messages.size(), 5u);
    hub.messages.push_back(Gift(false));
    hub.messages.push_back(Gift(true));
    // Positions must line up with the messages: 0 to 4 are the parsed kinds in order, 5 is the
    // unclaimed gift and 6 the claimed one.
    const std::vector<std::string> expected = {"FromPlayer",         "ClubInvite",       "JoinRequest",       "AcceptedJoinRequest",
                                               "DeclinedJoinRequest", "PitPassGiftClaim", "PitPassGiftClaimed"};
    for (int32_t i = 0; i < static_cast<int32_t>(expected.size()); ++i) {
        ClubInboxRow shown = hub.Row();
        ASSERT_TRUE(shown.SetIndex(i, true)) << i;
        EXPECT_NE(shown.Behaviour(), nullptr) << i;
        EXPECT_EQ(shown.TriggersSet(), std::vector<std::string>{expected[static_cast<std::size_t>(i)]}) << i;

        // SetIndex succeeds for a row that isn't shown, but its trigger has to wait: the list
        // stays empty until OnEnable delivers it.
        ClubInboxRow hiddenRow = hub.Row();
        ASSERT_TRUE(hiddenRow.SetIndex(i, false)) << i;
        EXPECT_TRUE(hiddenRow.TriggersSet().empty()) << i;
        hiddenRow.OnEnable();
        hiddenRow.OnEnable();  // set once
        EXPECT_EQ(hiddenRow.TriggersSet(), std::vector<std::string>{expected[static_cast<std::size_t>(i)]}) << i;
    }
    ClubInboxRow past = hub.Row();
    EXPECT_FALSE(past.SetIndex(7, true));
    EXPECT_FALSE(past.SetIndex(-1, true));
    EXPECT_EQ(past.Behaviour(), nullptr);
}

TEST(ClubInboxRowTest, TheHubsClosingHidesAClaimedGiftAndKeepsTheRest) {
    Hub hub;
    hub.messages = {Gift(true), Gift(false)};
    ClubInboxRow claimed = hub.Row();
    ClubInboxRow unclaimed = hub.Row();
    ASSERT_TRUE(claimed.SetIndex(0, true));
    ASSERT_TRUE(unclaimed.SetIndex(1, true));
    unclaimed.OnClickAccept();
    // The claim carries the club's name from the gift, and only the row that was clicked sends
    // one.
    EXPECT_EQ(hub.claims, std::vector<std::string>{"Ours"});

    hub.Close(PopupNames::LoadingPopup);  // another popup: nothing
    EXPECT_TRUE(hub.hidden.empty());
    hub.Close(PopupNames::InboxHub);
    // Both rows hear the closing, yet only the gift with a claim time is hidden. The clicked one
    // still has none, since the claim callback here merely records the call.
    EXPECT_EQ(hub.hidden, std::vector<base::Guid>{hub.messages[0]->MessageId});
    hub.Close(PopupNames::InboxHub);  // the disable step ran: once only
    EXPECT_EQ(hub.hidden.size(), 1u);

    // A row given another index drops its behaviour and follows the new message.
    ASSERT_TRUE(claimed.SetIndex(1, true));
    // This row now shows the unclaimed gift, so closing again adds nothing; a leftover behaviour
    // for the first gift could have hidden it a second time.
    hub.Close(PopupNames::InboxHub);
    EXPECT_EQ(hub.hidden.size(), 1u);
}

}  // namespace
