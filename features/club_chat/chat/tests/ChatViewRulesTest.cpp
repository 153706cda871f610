// The views' and the tab's decisions: sub-views, posted times, sender headers with ex-member
// names, emotes, the welcome line, the tab's state and the spacing of history requests.

#include "features/club_chat/chat/ChatViewRules.h"
#include "features/club_chat/chat/ClubChatNotificationMessagesHandler.h"

#include <gtest/gtest.h>

namespace {

using namespace Quarn::Clubs::Chat;
using base::TimeSpan;

TEST(ChatViewRulesTest, SubViewsByKindAndOwner) {
    using K = QZChatMessageType;
    using V = QZChatMessageViewType;
    EXPECT_EQ(ChooseSubView(K::Text, true), V::PlayerText);
    // For text, the owner flag decides between the player's and the member's view.
    EXPECT_EQ(ChooseSubView(K::Text, false), V::MemberText);
    EXPECT_EQ(ChooseSubView(K::Loadout, false), V::MemberLoadout);
    // A kick is shown with the same view as a member who left.
    EXPECT_EQ(ChooseSubView(K::Notification_MemberKicked, false), V::MemberLeft);
    EXPECT_EQ(ChooseSubView(K::Unowned_Localised_Text, false), V::UnownedLocalised);
    // A kind without a view gives None instead of failing.
    EXPECT_EQ(ChooseSubView(static_cast<K>(42), false), V::None);
    EXPECT_TRUE(HasControlMenu(ChooseSubView(K::Text, false)));
    // The menu belongs to other people's messages: the player's own text and notifications go
    // without it.
    EXPECT_FALSE(HasControlMenu(ChooseSubView(K::Text, true)));
    EXPECT_FALSE(HasControlMenu(ChooseSubView(K::Notification_MemberJoined, false)));
}

TEST(ChatViewRulesTest, PostedTimes) {
    const base::DateTime now(2026, 5, 5, 12, 0, 0, base::DateTimeKind::Utc);
    struct Case {
        TimeSpan age;
        LocalisedText text;
    };
    // Ages are cut down to whole minutes and units of zero size are left out at the front. 61
    // seconds give 1 minute, and 25 hours and 3 minutes give 1 day, 1 hour, 3 minutes. A message
    // dated after now, as when two clocks differ, reads as just now instead of a negative age.
    const std::vector<Case> cases = {
        {TimeSpan::FromSeconds(59), {"CLUB_CHAT_MESSAGE_DATE_JUST_NOW", {}}},
        {TimeSpan::FromSeconds(61), {"CLUB_CHAT_MESSAGE_DATE_M", {"1"}}},
        {TimeSpan::FromMinutes(61), {"CLUB_CHAT_MESSAGE_DATE_H_M", {"1", "1"}}},
        {TimeSpan::FromHours(25) + TimeSpan::FromMinutes(3), {"CLUB_CHAT_MESSAGE_DATE_D_H_M", {"1", "1", "3"}}},
        {TimeSpan::FromSeconds(-30), {"CLUB_CHAT_MESSAGE_DATE_JUST_NOW", {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(PostedTime(now - c.age, now), c.text) << c.age.TotalSeconds();
}

TEST(ChatViewRulesTest, SenderHeadersAndExMemberNames) {
    const base::Guid own = base::Guid::Parse("ABCDEF12-0000-4000-8000-000000000001");
    const base::Guid mate = base::Guid::Parse("12345678-0000-4000-8000-000000000002");
    SenderFacts facts{own, "Me", true, std::string("pass-7")};
    QZChatMemberModel member;
    member.QuarnId = mate;
    member.DisplayName = "Mate";
    member.Role = 2;
    member.PitPassProId = "pass-7";
    MessageViewModel model;
    model.QuarnId = mate;
    auto header = MakeSenderHeader(model, &member, facts);
    EXPECT_EQ(header.name, "Mate");
    EXPECT_EQ(header.colour, TextColour::Golden);
    EXPECT_TRUE(header.showRoleTag);
    EXPECT_EQ(header.role, 2);
    // Another member is golden while their pass id matches the one in the facts, so an old id
    // falls back to white.
    member.PitPassProId = "old-pass";
    EXPECT_EQ(MakeSenderHeader(model, &member, facts).colour, TextColour::White);

    // For the player's own message the name and colour come from the facts. The member record
    // still says Mate and holds an old pass, yet the header reads Me in gold.
    model.QuarnId = own;
    member.QuarnId = own;
    header = MakeSenderHeader(model, &member, facts);
    EXPECT_EQ(header.name, "Me");
    EXPECT_EQ(header.colour, TextColour::Golden);
    facts.ownHasPremiumPitPass = false;
    // Without the premium pass the player's own name is black, where another member's would be
    // white.
    EXPECT_EQ(MakeSenderHeader(model, &member, facts).colour, TextColour::Black);

    // With no member record even the player's own id is treated as an ex-member's.
    header = MakeSenderHeader(model, nullptr, facts);
    EXPECT_TRUE(header.useExMemberName);
    EXPECT_FALSE(header.showRoleTag);
    // The name is made from the id's first five characters in lower case: ABCDEF12 gives abcde.
    EXPECT_EQ(ExMemberName(own), (LocalisedText{"CLUB_CHAT_MESSAGE_EXMEMBER", {"abcde"}}));
    // Admin details take precedence over the ex-member name when there is no member.
    model.AdminDisplayName = "Mod";
    model.AdminEmail = "mod@example.org";
    header = MakeSenderHeader(model, nullptr, facts);
    EXPECT_FALSE(header.useExMemberName);
    EXPECT_EQ(header.name, "Mod <mod@example.org>");
}

TEST(ChatViewRulesTest, EmotesWelcomeTabStateAndPaging) {
    EXPECT_EQ(ParseEmote("3").emoji, 3);
    // Being a number and having an emoji are separate answers: 30 parses but stands for no emoji,
    // while words and empty text don't parse.
    EXPECT_TRUE(ParseEmote("30").isNumber);
    EXPECT_FALSE(ParseEmote("30").emoji);
    EXPECT_FALSE(ParseEmote("smile").isNumber);
    EXPECT_FALSE(ParseEmote("").isNumber);

    const auto welcome = MakeWelcomeMessageModel();
    EXPECT_TRUE(welcome->MessageId.IsEmpty());
    EXPECT_EQ(welcome->Content, "CLUB_CHAT_FIRST_MESSAGE");
    EXPECT_EQ(welcome->ClubChatMessageType, 10);
    // The earliest possible time keeps the welcome line ahead of dated messages in time order.
    EXPECT_EQ(welcome->MessageTime, base::DateTime::MinValue);

    // The checks run from left to right and the first one that fails decides. Here several fail at
    // once and maintenance wins; a ban shows only after age and rules are settled.
    EXPECT_EQ(ChooseTabState(false, false, false, true), ChatTabState::Maintenance);
    EXPECT_EQ(ChooseTabState(true, false, false, true), ChatTabState::AgeRestricted);
    EXPECT_EQ(ChooseTabState(true, true, false, true), ChatTabState::Rules);
    EXPECT_EQ(ChooseTabState(true, true, true, true), ChatTabState::Banned);
    EXPECT_EQ(ChooseTabState(true, true, true, false), ChatTabState::Open);

    HistoryPager pager;
    const base::DateTime t(2026, 1, 1, base::DateTimeKind::Utc);
    // A request that is not allowed must not start the waiting time, or the first one in the loop,
    // at the same moment, would be refused too.
    EXPECT_FALSE(pager.TryRequest(t, false));
    int sent = 0;
    // Tries from 0 to 4.8 seconds in steps of a tenth: the first goes out and the other 48 are
    // held back. Exactly 5 seconds after it, the next is let through.
    for (int tenth = 0; tenth < 49; ++tenth) sent += pager.TryRequest(t + TimeSpan::FromSeconds(tenth / 10.0), true) ? 1 : 0;
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(pager.TryRequest(t + TimeSpan::FromSeconds(5), true));
}

}  // namespace
