/*
 * Drives the active message list of the clubs inbox with a clock passed in as an argument, so no
 * test waits for real time. SetAllMessages only hands over the messages; the tests call Rebuild
 * after it, with the cleared entries and the current time, before they read the active list. The
 * caller owns the cleared and viewed maps, and the list filters, counts or updates them on
 * request.
 */
#include "features/clubs/game/ClubsInboxMessages.h"

#include <gtest/gtest.h>

namespace QuarnClubsInbox {
namespace {

// The day is fixed, so tests differ in the clock time alone.
base::DateTime At(const char* time) { return base::DateTime::ParseIso(std::string("2026-03-01T") + time + "Z"); }

ClubsInboxActiveList::Message Message(const char* created, const char* expiry) {
    ClubInboxMessage record;
    record.messageId = base::Guid::NewGuid();
    record.createdDateTime = At(created);
    record.expiryDateTime = At(expiry);
    return std::make_shared<ClientInboxMessage>(record);
}

TEST(ClubsInboxActiveListTest, NewestFirstAndExpiry) {
    const auto ten = Message("10:00:00", "18:00:00");
    const auto eleven = Message("11:00:00", "12:00:00");
    const auto gone = Message("09:00:00", "09:30:00");  // the server still sends it
    ClubsInboxActiveList list;
    list.SetAllMessages({ten, eleven, gone});
    list.Rebuild({}, At("11:30:00"));
    EXPECT_EQ(list.Active(), (std::vector<ClubsInboxActiveList::Message>{eleven, ten}));
    EXPECT_EQ(list.NextMessageToExpire(), eleven);
    // At 12:00:00 no rebuild is asked for yet, though a Rebuild with that same time already drops
    // the message.
    EXPECT_FALSE(list.NeedsRebuild(At("12:00:00")));
    EXPECT_TRUE(list.NeedsRebuild(At("12:00:01")));
    list.Rebuild({}, At("12:00:00"));  // expiry is exclusive: at 12:00 the message has expired
    EXPECT_EQ(list.Active(), (std::vector<ClubsInboxActiveList::Message>{ten}));
    EXPECT_EQ(list.GetInboxMessageAtIndex(-1), nullptr);
    EXPECT_EQ(list.GetInboxMessageAtIndex(list.ActiveMessageCount()), nullptr);

    // A cleared message stays hidden until its expiry, then its entry lapses.
    std::map<base::Guid, base::DateTime> cleared{{ten->MessageId, ten->ExpiryDateTime}};
    list.Rebuild(cleared, At("12:00:00"));
    EXPECT_EQ(list.ActiveMessageCount(), 0);
    EXPECT_EQ(list.NextMessageToExpire(), nullptr);
    EXPECT_EQ(ClubsInboxActiveList::DropExpired(cleared, At("17:59:59")).size(), 1u);
    EXPECT_TRUE(ClubsInboxActiveList::DropExpired(cleared, At("18:00:01")).empty());
}

TEST(ClubsInboxActiveListTest, UnseenCounts) {
    const auto a = Message("10:00:00", "18:00:00");
    const auto b = Message("11:00:00", "18:00:00");
    ClubsInboxActiveList list;
    list.SetAllMessages({a});
    list.Rebuild({}, At("11:30:00"));
    std::map<base::Guid, std::optional<std::string>> viewed{{base::Guid::NewGuid(), "old"}};
    EXPECT_EQ(list.CountUnseen(viewed), 1);
    list.MarkSeen(viewed);
    // The random id was not active, so MarkSeen removed it and put in the id of a.
    EXPECT_EQ(viewed.size(), 1u);  // exactly the active messages
    EXPECT_EQ(list.CountUnseen(viewed), 0);
    list.SetAllMessages({a, b});
    list.Rebuild({}, At("11:30:00"));
    // Of a and b, b alone is missing from viewed.
    EXPECT_EQ(list.CountUnseen(viewed), 1);
}

}  // namespace
}  // namespace QuarnClubsInbox
