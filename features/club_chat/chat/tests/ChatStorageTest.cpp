// Chat entries' equality, hashes and time order, the ordered containers (the walk from the
// newest end gives the places of the walk from the front), unseen counts with muted senders,
// the last-seen id in the save, and the merged views.

#include "features/club_chat/chat/ClubChatMessageHistorySynchroniser.h"
#include "features/club_chat/chat/ClubChatMessagesStorage.h"
#include "foundation/LinkedListExtensions.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace Quarn::Clubs::Chat;

// Times are offsets from one fixed UTC instant, so a greater argument gives a later entry and
// equal arguments give exactly equal times.
base::DateTime At(int seconds) { return base::DateTime(2026, 1, 1, 0, 0, 0, base::DateTimeKind::Utc) + base::TimeSpan::FromSeconds(seconds); }

// MessageId is drawn anew on each call, so two entries with the same time and text are still
// different messages. Where a test needs a second object for the same message it copy-constructs
// the model, which keeps the id.
ChatEntryPtr Entry(int seconds, std::string content = "", base::Guid sender = base::Guid::Empty) {
    auto entry = std::make_shared<ChatEntryModel>();
    entry->MessageId = base::Guid::NewGuid();
    entry->MessageTime = At(seconds);
    entry->Content = std::move(content);
    entry->QuarnId = sender;
    return entry;
}

// Two calls with the same arguments give notifications that don't compare equal. A test that adds
// one notification twice has to keep the pointer or copy the model.
NotificationEntryPtr Note(int seconds, int32_t role = -1) {
    Quarn::Clubs::DTOs::ClubNotification record;
    record.quarnId = base::Guid::NewGuid();
    record.eventTime = At(seconds);
    return std::make_shared<ClubNotificationEntryModel>(record, QZChatMessageType::Notification_MemberJoined, role);
}

// Reduces the list to its texts in list order, so a failed comparison prints names instead of
// pointers. It shows places only as long as the texts differ from one another.
std::vector<std::string> Contents(const std::list<ChatEntryPtr>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e->Content);
    return out;
}

// Plays the save with plain fields: the callbacks read and set lastSeen and count the writes. Both
// capture this, so a rig has to stay where it was built; a moved one would keep callbacks to the
// old object.
struct SaveRig {
    base::Guid lastSeen;
    int writes = 0;
    std::shared_ptr<QZClubChatMessagesPersistentStorage> persistent = std::make_shared<QZClubChatMessagesPersistentStorage>(
        QZClubChatMessagesPersistentStorage::Save{[this] { return lastSeen; }, [this](const base::Guid& id) {
                                                      lastSeen = id;
                                                      ++writes;
                                                  }});
    // Has to stay below persistent, since members are initialised in the order of declaration and
    // MakeDefault takes that pointer.
    std::unique_ptr<ClubChatMessagesStorage> storage = ClubChatMessagesStorage::MakeDefault(persistent);
};

TEST(ChatEntryModelTest, EqualityIsTheMessageIdAndTheRoleForNotifications) {
    auto a = Entry(1, "one");
    auto b = std::make_shared<ChatEntryModel>(*a);
    // The copy keeps the MessageId, so a changed text must leave both equality and hash as they
    // were.
    b->Content = "moderated";
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_TRUE(ChatEntryModel::ModelEqualityComparer(a.get(), b.get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());

    auto note = Note(1);
    note->MessageId = a->MessageId;
    EXPECT_TRUE(a->Equals(note.get()));  // the class is not compared here
    // With the id shared, these two comparisons still tell a notification from a plain entry,
    // while Equals on the plain entry does not. The three are therefore not interchangeable.
    EXPECT_FALSE(a->EqualsObject(note.get()));
    EXPECT_FALSE(ChatEntryModel::ModelEqualityComparer(a.get(), note.get()));

    auto promoted = std::make_shared<ClubNotificationEntryModel>(*note);
    // Id and time are copied, so the role alone makes these two unequal.
    promoted->NewRole = 1;
    EXPECT_FALSE(note->Equals(promoted.get()));
    EXPECT_NE(note->GetHashCode(), promoted->GetHashCode());
    // The notification's hash is the entry's hash times 397, xor the role. The product is taken
    // unsigned so that it wraps on overflow, which is undefined for signed numbers. An entry hash
    // of 2 with role 1 would give 794 ^ 1 = 795.
    EXPECT_EQ(promoted->GetHashCode(), static_cast<int32_t>(static_cast<uint32_t>(a->GetHashCode()) * 397u ^ 1u));
    EXPECT_FALSE(Note(1)->Equals(Note(1).get()));  // fresh ids

    EXPECT_TRUE(EntriesEqual(nullptr, nullptr));
    EXPECT_FALSE(EntriesEqual(a.get(), nullptr));
    EXPECT_EQ(ChatEntryModel::MessageTimeComparer(a.get(), a.get()), 0);
    // Null sorts before an entry, and the mirrored call below has to give the opposite sign to
    // keep the order consistent.
    EXPECT_EQ(ChatEntryModel::MessageTimeComparer(nullptr, a.get()), -1);
    EXPECT_EQ(ChatEntryModel::MessageTimeComparer(a.get(), nullptr), 1);
    // An entry whose time was not set sorts before a dated one.
    ChatEntryModel zero;
    EXPECT_LT(ChatEntryModel::MessageTimeComparer(&zero, a.get()), 0);
}

TEST(ChatEntryModelTest, NotificationTypesConvertToTheirKinds) {
    using T = Quarn::Clubs::DTOs::ClubNotificationType;
    EXPECT_EQ(TryConvert(T::Join), QZChatMessageType::Notification_MemberJoined);
    EXPECT_EQ(TryConvert(T::Kick), QZChatMessageType::Notification_MemberKicked);
    EXPECT_EQ(TryConvert(T::Announcement), QZChatMessageType::Notification_PitPassActivated);
    // A value without a kind gives an empty result, not some default kind, so the caller has to
    // check before using it.
    EXPECT_FALSE(TryConvert(static_cast<T>(7)));
}

TEST(ChatStorageTest, EqualTimesGoBeforeTheirEqualsExceptBeforeTheFirst) {
    SaveRig rig;
    // A goes into the empty list and B lands behind it, because nothing equal may go before the
    // first element. C then goes before B and D before C, which gives A, D, C, B.
    for (const char* name : {"A", "B", "C", "D"}) rig.storage->AddMessage(Entry(5, name));
    EXPECT_EQ(Contents(rig.storage->ChatMessages()), (std::vector<std::string>{"A", "D", "C", "B"}));
    rig.storage->AddMessage(Entry(1, "early"));
    rig.storage->AddMessage(Entry(9, "late"));
    EXPECT_EQ(Contents(rig.storage->ChatMessages()), (std::vector<std::string>{"early", "A", "D", "C", "B", "late"}));
}

// The places the container finds from the newest end equal the ordered insert's from the front,
// also after a replace has moved an element out of order.
TEST(ChatStorageTest, TheWalkFromTheNewestEndFindsTheSamePlaces) {
    // The fixed seed makes the rounds the same on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        SaveRig rig;
        std::list<ChatEntryPtr> reference;
        auto order = [](const ChatEntryPtr& a, const ChatEntryPtr& b) { return ChatEntryModel::MessageTimeComparer(a.get(), b.get()); };
        for (int i = 0; i < 60; ++i) {
            // Sixty entries share twenty possible times, so ties are frequent. The running number
            // as text makes each entry recognisable when the contents are compared.
            auto entry = Entry(static_cast<int>(random() % 20), std::to_string(i));
            // The reference list is left alone here: adding a stored message again must change
            // nothing.
            if (i % 3 == 0 && !reference.empty()) rig.storage->AddMessage(reference.back());  // a duplicate
            rig.storage->AddMessage(entry);
            pitlune::LinkedListExtensions::InsertInOrder(reference, entry, order);
            // After this step the first element has a time of 100 seconds, later than the drawn
            // times of at most 19, yet it stays in front. The 29 inserts that follow therefore run
            // over a list that is no longer sorted, where walks from the two ends could easily
            // disagree.
            if (i == 30) {
                auto moved = std::make_shared<ChatEntryModel>(*reference.front());
                moved->MessageTime = At(100);
                rig.storage->ReplaceMessage(moved);
                // The reference needs the new object too, or its later inserts would compare
                // against the old time.
                reference.front() = moved;
            }
        }
        ASSERT_EQ(Contents(rig.storage->ChatMessages()), Contents(reference)) << round;
    }
}

TEST(ChatStorageTest, AddKeepsTheStoredCopyAndReplaceKeepsThePlace) {
    SaveRig rig;
    auto a = Entry(1, "a");
    auto b = Entry(2, "b");
    rig.storage->AddMessage(a);
    rig.storage->AddMessage(b);
    auto copy = std::make_shared<ChatEntryModel>(*a);
    copy->Content = "changed";
    copy->MessageTime = At(10);
    // The id is already stored, so neither the new text nor the new time is taken over.
    rig.storage->AddMessage(copy);
    EXPECT_EQ(Contents(rig.storage->ChatMessages()), (std::vector<std::string>{"a", "b"}));
    // Replacing swaps the entry where it stands. Its time is now 10 against 2 for b, but it
    // remains first.
    EXPECT_TRUE(rig.storage->ReplaceMessage(copy));
    EXPECT_EQ(Contents(rig.storage->ChatMessages()), (std::vector<std::string>{"changed", "b"}));
    // An unknown id and a null pointer are both answered with false.
    EXPECT_FALSE(rig.storage->ReplaceMessage(Entry(3)));
    EXPECT_FALSE(rig.storage->ReplaceMessage(nullptr));

    auto note = Note(1, 1);
    rig.storage->AddNotificationMessage(note);
    auto otherRole = std::make_shared<ClubNotificationEntryModel>(*note);
    otherRole->NewRole = 2;
    // The same id with another role counts as a separate notification, while the original added
    // again is a duplicate: three adds leave two elements after the first one's repeat is dropped.
    rig.storage->AddNotificationMessage(otherRole);
    rig.storage->AddNotificationMessage(note);
    EXPECT_EQ(rig.storage->NotificationMessages().size(), 2u);
}

TEST(ChatStorageTest, UnseenCountsSkipMutedSendersAndStopAtTheLastSeen) {
    SaveRig rig;
    const base::Guid muted = base::Guid::NewGuid();
    const base::Guid friendly = base::Guid::NewGuid();
    std::set<base::Guid> mutedSet;
    // The set is captured by reference, so the cases below can change who is muted without setting
    // the delegate again.
    rig.storage->SetIsPlayerMutedDelegate([&](const base::Guid& id) { return mutedSet.count(id) > 0; });
    EXPECT_EQ(rig.storage->GetUnseenMessagesCount(), 0);
    auto first = Entry(1, "", friendly);
    rig.storage->AddMessage(first);
    rig.storage->AddMessage(Entry(2, "", muted));
    rig.storage->AddMessage(Entry(3, "", muted));
    auto last = Entry(4, "", friendly);
    rig.storage->AddMessage(last);
    // Newer than the chat entries, yet it must not raise the count: the highest total expected
    // below is 4.
    rig.storage->AddNotificationMessage(Note(10));

    struct Case {
        base::Guid lastSeen;
        bool mute;
        int unseen;
    };
    // The senders in time order are friendly, muted, muted, friendly. With the first message seen,
    // three follow it, or one when the muted sender is skipped. An id that is not stored stops the
    // count nowhere, so the last case gives the same 2 as an empty id.
    for (const Case& c : {Case{base::Guid::Empty, false, 4}, Case{base::Guid::Empty, true, 2}, Case{first->MessageId, false, 3},
                          Case{first->MessageId, true, 1}, Case{last->MessageId, false, 0}, Case{base::Guid::NewGuid(), true, 2}}) {
        rig.lastSeen = c.lastSeen;
        mutedSet = c.mute ? std::set<base::Guid>{muted} : std::set<base::Guid>{};
        EXPECT_EQ(rig.storage->GetUnseenMessagesCount(), c.unseen) << c.lastSeen.ToString() << c.mute;
    }
    rig.lastSeen = base::Guid::Empty;
    rig.writes = 0;
    // Setting the id that is already saved must not write again, so two calls leave one write.
    rig.storage->SetLastSeenMessageId(last->MessageId);
    rig.storage->SetLastSeenMessageId(last->MessageId);
    EXPECT_EQ(rig.writes, 1);
    EXPECT_EQ(rig.storage->GetLastSeenMessage(), last);
}

TEST(ChatStorageTest, MergedViewsKeepChatFirstOnEqualTimes) {
    SaveRig rig;
    QZClubChatMessagesProvider provider(*rig.storage, std::make_shared<ClubMemberCache>());
    EXPECT_TRUE(provider.Messages().empty());
    EXPECT_EQ(provider.LastChatMessage(), nullptr);
    auto note = Note(5);
    // The notification goes in before the chat entry of the same time, so chat coming first in the
    // merged view can't be a result of the order of the adds.
    rig.storage->AddNotificationMessage(note);
    // This is the newest entry of the merged view, so the last chat message can't be found by
    // taking that view's end.
    rig.storage->AddNotificationMessage(Note(50));
    auto chat = Entry(5, "chat");
    rig.storage->AddMessage(chat);
    const auto merged = provider.Messages();
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0], chat);
    EXPECT_EQ(merged[1], note);
    EXPECT_EQ(provider.LastChatMessage(), chat);  // notifications are not chat messages

    ClubChatMessageHistorySynchroniser sync;
    sync.ChatNotificationHistory = {note};
    // One history on its own is already merged and readable; the chat part may still be empty.
    EXPECT_EQ(sync.SynchronisedHistory().size(), 1u);
    sync.ChatMessageHistory = {chat};
    EXPECT_EQ(sync.SynchronisedHistory().front(), chat);
    sync.IsChatMessageHistoryReceived = sync.IsNotificationHistoryReceived = sync.IsSynchronisingInitialHistory = true;
    EXPECT_TRUE(sync.IsMessageHistoryReady());
    // Besides the flags, the two histories are dropped, so nothing from an earlier pass is merged
    // into the next one.
    sync.Reset();
    EXPECT_FALSE(sync.IsMessageHistoryReady() || sync.IsSynchronisingInitialHistory);
    EXPECT_TRUE(sync.SynchronisedHistory().empty());
}

}  // namespace
