/*
 * Checks how club, member, sync and notification records are filled from JSON by two readers with
 * different rules. The REST reader wants exact enumeration names and leaves a member's clubPoints
 * and onlineState alone; the socket reader accepts keys and names in any letter case and fills
 * both fields. Several tests feed the same text to both readers to show where they part. Others
 * cover cloning, merging updates into a member, roles, equality and hashing. The device language
 * source is the one piece of shared state, and it is installed for a single scope.
 */
#include "base/Exceptions.h"
#include "base/JsonDocument.h"
#include "base/JsonText.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/clubs/ClubSocketBodies.h"
#include "wire/clubs/SocketBodyReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Quarn::Clubs;
using namespace Quarn::Clubs::DTOs;
using namespace Quarn::Clubs::ServerResponses;
using namespace QZ::Clubs;
using pitlune::clubs::ReadSocketBody;

// A document of null may end up as an empty optional or as a text holding null; ReadSocketBody
// gives no record for either.
std::optional<base::JsonText> Body(std::string_view json) {
    return base::JsonText::FromValue(base::JsonDocument::Parse(json, "body").Root());
}

// Installs a device language for the lifetime of one test.
class DeviceLanguage {
public:
    // The source belongs to Club as a whole, not to one record, and the destructor sets null
    // instead of restoring an earlier source. Two of these objects must therefore not overlap.
    explicit DeviceLanguage(Club::DeviceLanguageSource source) { Club::SetDeviceLanguageSource(source); }
    // Runs even when an ASSERT leaves the test early, so the language does not leak into the next
    // test.
    ~DeviceLanguage() { Club::SetDeviceLanguageSource(nullptr); }
};

// Carries clubPoints and onlineState beside the REST keys, so the same text shows which reader
// takes them.
const char* const kMemberJson =
    R"({"profileFrame":"f1","pitPassProId":"p","quarnId":"6f9619ff-8b86-d011-b42d-00c04fc964ff",)"
    R"("displayName":"Ann","socialId":null,"role":3,"region":"EU","clubPoints":250,"onlineState":1})";

// Both count and position are checked, so adding, removing or moving a member in a record's table
// means updating the numbers here.
TEST(ClubRecordsTest, KeyTablesInOrder) {
    const auto clubKeys = base::WireKeys<QZClub>();
    ASSERT_EQ(clubKeys.size(), 17u);
    EXPECT_EQ(clubKeys[0], "minWeeklyLeagueDivision");
    EXPECT_EQ(clubKeys[9], "createdAtDate");
    EXPECT_EQ(clubKeys[10], "clubId");
    EXPECT_EQ(clubKeys[16], "joinType");
    const auto memberKeys = base::WireKeys<QZClubMember>();
    ASSERT_EQ(memberKeys.size(), 7u);  // "clubPoints" and "onlineState" are not REST keys
    EXPECT_EQ(memberKeys[0], "profileFrame");
    EXPECT_EQ(memberKeys[2], "quarnId");
    EXPECT_EQ(memberKeys[6], "region");
    const auto syncKeys = base::WireKeys<QZClubSyncMessage>();
    ASSERT_EQ(syncKeys.size(), 6u);
    EXPECT_EQ(syncKeys[5], "clubLeaderboard");
    // Receive-only: nothing is written.
    EXPECT_EQ(base::WriteWire(QZClubMember{}), "");
}

TEST(ClubRecordsTest, EmptyClubAndLocaleDefault) {
    {
        const auto club = base::ReadWire<QZClub>("{}", "QZClub");
        ASSERT_TRUE(club);
        EXPECT_TRUE(club->clubId.IsEmpty());
        EXPECT_FALSE(club->name);
        EXPECT_FALSE(club->locale);  // no platform core: no default
        EXPECT_EQ(club->joinType, ClubJoinType::Open);
        EXPECT_EQ(club->clubBadge, QZClubBadge(0, 0, 0, 0, 0));
        EXPECT_FALSE(club->createdAtDate);
        EXPECT_FALSE(club->hidden);
    }
    // The locale default is set while a record is being constructed, so the source must be in
    // place before the reads below, and must not be in place for the block above. "PT-br" gives
    // "pt": the part before the hyphen, in lower case.
    DeviceLanguage language([]() -> std::optional<std::string> { return "PT-br"; });
    EXPECT_EQ(base::ReadWire<QZClub>("{}", "QZClub")->locale, "pt");
    // Both readers take the default, and a reply's locale replaces it unchanged.
    EXPECT_EQ(ReadSocketBody<QZClub>(Body("{}"), "club")->locale, "pt");
    EXPECT_EQ(base::ReadWire<QZClub>(R"({"locale":"EN-gb"})", "QZClub")->locale, "EN-gb");
    EXPECT_EQ(Club::LocaleOfLanguage("en"), "en");
    // The cut is at the first hyphen, so further parts of the tag are dropped too.
    EXPECT_EQ(Club::LocaleOfLanguage("en-GB-x"), "en");
    EXPECT_EQ(Club::LocaleOfLanguage(std::nullopt), std::nullopt);
}

TEST(ClubRecordsTest, ClubFieldForms) {
    // The createdAt flag says whether the date should have a value at all; the date itself is not
    // compared.
    struct Case {
        const char* json;
        ClubJoinType joinType;
        bool createdAt;
    };
    const Case cases[] = {
        {R"({"joinType":"InviteOnly","createdAtDate":null})", ClubJoinType::InviteOnly, false},
        {R"({"joinType":1})", ClubJoinType::InviteOnly, false},
        {R"({"joinType":2,"createdAtDate":"2025-03-01T10:00:00Z"})", ClubJoinType::Closed, true},
        {R"({"joinType":7})", static_cast<ClubJoinType>(7), false},  // read unchanged
    };
    for (const auto& c : cases) {
        const auto club = base::ReadWire<QZClub>(c.json, "QZClub");
        EXPECT_EQ(club->joinType, c.joinType) << c.json;
        EXPECT_EQ(club->createdAtDate.has_value(), c.createdAt) << c.json;
    }
    const auto badge = base::ReadWire<QZClub>(R"({"clubBadge":{"outlineColor":4}})", "QZClub");
    // The four parts that were not sent keep their zero, and outlineColor is the last constructor
    // argument.
    EXPECT_EQ(badge->clubBadge, QZClubBadge(0, 0, 0, 0, 4));
    // The badge is held by value, so there is no empty state for null to map to. This reader
    // reports it with another exception type than the socket reader, which throws
    // base::FormatException.
    EXPECT_THROW(base::ReadWire<QZClub>(R"({"clubBadge":null})", "QZClub"), base::InvalidOperationException);
    EXPECT_THROW(base::ReadWire<QZClub>(R"({"numMembers":"3"})", "QZClub"), base::Exception);
}

TEST(ClubRecordsTest, CloneKeepsDynamicType) {
    QZClub club;
    club.name = "Pit Crew";
    club.clubRep = 12;
    // Called through a Club reference so that the copy has to follow the object's real type; a
    // clone made as a plain Club would make the cast below return null.
    const std::shared_ptr<Club> copy = static_cast<const Club&>(club).Clone();
    const auto* qz = dynamic_cast<const QZClub*>(copy.get());
    ASSERT_NE(qz, nullptr);
    EXPECT_EQ(qz->name, "Pit Crew");
    EXPECT_EQ(qz->clubRep, 12);
}

TEST(ClubRecordsTest, MemberPointsAndStateOnlyFromSocketBodies) {
    const auto rest = base::ReadWire<QZClubMember>(kMemberJson, "QZClubMember");
    // The JSON says 250 and 1, yet both fields keep their constructor defaults, because neither
    // key is in the REST key table.
    EXPECT_EQ(rest->clubPoints, 0);
    EXPECT_EQ(rest->onlineState, ClubMemberOnlineStateObject::Unknown);
    EXPECT_EQ(rest->Role(), QZClubRole::President);
    EXPECT_EQ(rest->profileFrame, "f1");
    EXPECT_EQ(rest->displayName, "Ann");
    const auto socket = ReadSocketBody<QZClubMember>(Body(kMemberJson), "member");
    EXPECT_EQ(socket->clubPoints, 250);
    EXPECT_EQ(socket->onlineState, ClubMemberOnlineStateObject::Online);
    EXPECT_EQ(socket->quarnId, rest->quarnId);
    EXPECT_EQ(ReadSocketBody<QZClubMember>(Body(R"({"onlineState":"oFFline","role":7})"), "m")->onlineState,
              ClubMemberOnlineStateObject::Offline);
    // The role is stored as the number sent, even when it is one that Role() may not know.
    EXPECT_EQ(ReadSocketBody<QZClubMember>(Body(R"({"role":7})"), "m")->role, 7);
    // The defaults differ by record: a status starts as Offline, whereas a member starts as
    // Unknown.
    EXPECT_EQ(base::ReadWire<ClubMemberStatusObject>("{}", "s")->onlineState, ClubMemberOnlineStateObject::Offline);
}

TEST(ClubRecordsTest, MemberOperations) {
    QZClubMember member;
    member.clubPoints = 120;
    // Points can rise but not fall through this call: 100 against 120 leaves 120, then 130
    // replaces it.
    member.UpdateClubPoints(100);
    EXPECT_EQ(member.clubPoints, 120);
    member.UpdateClubPoints(130);
    EXPECT_EQ(member.clubPoints, 130);
    auto entry = std::make_shared<ClubLeaderboardEntryObject>();
    entry->clubPoints = 90;
    member.UpdateData(entry);
    // An entry follows the same rule, so its 90 does not lower the 130 already held.
    EXPECT_EQ(member.clubPoints, 130);
    // The null pointer is given a type because a bare nullptr would not say whether an entry or a
    // status is meant. The call must cope with it and change nothing.
    member.UpdateData(std::shared_ptr<ClubLeaderboardEntryObject>());
    auto status = std::make_shared<ClubMemberStatusObject>();
    status->onlineState = ClubMemberOnlineStateObject::Online;
    member.UpdateData(status);
    EXPECT_EQ(member.onlineState, ClubMemberOnlineStateObject::Online);

    QZClub club;
    // A fresh id keeps the owner apart from the member above, whose quarnId was left at its
    // default.
    club.ownerId = base::Guid::NewGuid();
    QZClubMember owner;
    owner.quarnId = club.ownerId;
    EXPECT_EQ(GetMemberRole(club, &owner), ClubMemberRole::Owner);
    EXPECT_EQ(GetMemberRole(club, &member), ClubMemberRole::Member);
    EXPECT_EQ(GetMemberRole(club, nullptr), ClubMemberRole::None);
}

TEST(ClubRecordsTest, SyncBodyBothReaders) {
    // The first piece is wrapped in std::string because two string literals cannot be joined with
    // +, and kMemberJson is a pointer, not a literal.
    const std::string json = std::string(R"({"clubsConfig":{"clubMaxMembers":30,"cohort":"B"},)") +
                             R"("club":{"name":"Apex","joinType":"inviteonly","clubBadge":{"foregroundIcon":2}},)" +
                             R"("clubPlayerData":{"rank":2,"clubPoints":900,"lastRepActivity":"2025-01-02T03:04:05Z"},)" +
                             R"("clubMembers":[)" + kMemberJson + R"(,null],)" +
                             R"("memberStatus":[{"quarnId":"6f9619ff-8b86-d011-b42d-00c04fc964ff","onlineState":"Online"}],)" +
                             R"("clubLeaderboard":[{"quarnId":"6f9619ff-8b86-d011-b42d-00c04fc964ff","clubPoints":250}]})";
    const auto sync = ReadSocketBody<QZClubSyncMessage>(Body(json), "sync");
    ASSERT_TRUE(sync && sync->club && sync->clubMembers && sync->clubsConfig && sync->clubPlayerData);
    EXPECT_EQ(sync->clubsConfig->clubMaxMembers, 30);
    EXPECT_EQ(sync->club->joinType, ClubJoinType::InviteOnly);  // a name in any letter case
    EXPECT_EQ(sync->club->clubBadge.foregroundIcon, 2);
    EXPECT_EQ(sync->clubPlayerData->clubPoints, 900);
    ASSERT_EQ(sync->clubMembers->size(), 2u);
    EXPECT_EQ((*sync->clubMembers)[0]->clubPoints, 250);
    // The null element keeps its place as a null pointer, so the size is 2 and code that walks the
    // members must test each one.
    EXPECT_FALSE((*sync->clubMembers)[1]);
    EXPECT_EQ((*sync->memberStatus)[0]->onlineState, ClubMemberOnlineStateObject::Online);
    EXPECT_EQ((*sync->clubLeaderboard)[0]->clubPoints, 250);
    // The REST reader of the same document: exact enumeration names only.
    EXPECT_THROW(base::ReadWire<QZClubSyncMessage>(json, "sync"), base::Exception);

    EXPECT_FALSE(ReadSocketBody<QZClubSyncMessage>(Body("null"), "sync"));
    EXPECT_FALSE(ReadSocketBody<QZClubSyncMessage>(std::nullopt, "sync"));
    // The root is an array, so the check for an object at the start of ReadBodyRecord fails before
    // any field is read.
    EXPECT_THROW(ReadSocketBody<QZClubSyncMessage>(Body("[1]"), "sync"), base::FormatException);
    // A null rank is an error even inside a nested record, and it costs the whole body: no partly
    // filled record is returned.
    EXPECT_THROW(ReadSocketBody<QZClubSyncMessage>(Body(R"({"clubPlayerData":{"rank":null}})"), "sync"),
                 base::FormatException);
}

TEST(ClubRecordsTest, SmallSocketBodies) {
    const auto joined = ReadSocketBody<ChannelJoinedMessage>(Body(R"({"channelId":[10000,10001]})"), "ack");
    ASSERT_TRUE(joined->channelId);
    // The numbers 10000 and 10001 are cast straight to the enumeration, while the next body
    // reaches the same member by its name.
    EXPECT_EQ(*joined->channelId,
              (std::vector<ClubSocketChannel>{ClubSocketChannel::MemberStatus, ClubSocketChannel::ClubLeaderboard}));
    EXPECT_EQ(*ReadSocketBody<ChannelLeftMessage>(Body(R"({"channelId":["MemberStatus"]})"), "ack")->channelId,
              std::vector<ClubSocketChannel>{ClubSocketChannel::MemberStatus});
    // An unlisted number can be kept as it is, but an unlisted name has no value to store, so it
    // throws.
    EXPECT_THROW(ReadSocketBody<ChannelLeftMessage>(Body(R"({"channelId":["Nope"]})"), "ack"), base::FormatException);

    const auto id = base::Guid::NewGuid();
    const auto leave = ReadSocketBody<MemberLeaveClubMessage>(Body(R"({"QUARNID":")" + id.ToString() + "\"}"), "l");
    EXPECT_EQ(leave->quarnId, id);
    // A missing key is no error, so a handler has to be ready for an empty id.
    EXPECT_TRUE(ReadSocketBody<MemberLeaveClubMessage>(Body("{}"), "l")->quarnId.IsEmpty());

    const auto deltas = ReadSocketBody<ClubLeaderboardDeltasMessage>(
        Body(R"({"clubId":")" + id.ToString() + R"(","quarnIds":[")" + id.ToString() + R"(",")" + id.ToString() +
             R"("],"scores":[5],"isFullLeaderboard":true})"),
        "d");
    // Two ids arrive with one score. The reader fills the lists independently and does not compare
    // their lengths, so code that pairs them must do so itself.
    EXPECT_EQ(deltas->quarnIds->size(), 2u);
    EXPECT_EQ(deltas->scores->size(), 1u);
    EXPECT_TRUE(deltas->isFullLeaderboard);

    const auto update = ReadSocketBody<ClubUpdateMessage<QZClub>>(Body(R"({"club":{"clubRep":4}})"), "u");
    EXPECT_EQ(update->club->clubRep, 4);
    EXPECT_THROW(ReadSocketBody<ClubUpdateMessage<QZClub>>(Body(R"({"club":{"clubId":"nope"}})"), "u"),
                 base::FormatException);
    // The badge is a value: null is an error, in a socket body as in a REST reply.
    EXPECT_THROW(ReadSocketBody<QZClub>(Body(R"({"clubBadge":null})"), "u"), base::FormatException);
    // The key matches in another letter case, and backgroundColor is the fourth constructor
    // argument.
    EXPECT_EQ(ReadSocketBody<QZClub>(Body(R"({"CLUBBADGE":{"backgroundColor":3}})"), "u")->clubBadge,
              QZClubBadge(0, 0, 0, 3, 0));
    const auto pitPass = ReadSocketBody<PitPassActivatedClubMessage>(
        Body(R"({"clubMember":{"displayName":"B"},"pitPassId":"pp1"})"), "p");
    EXPECT_EQ(pitPass->clubMember->displayName, "B");
    EXPECT_EQ(pitPass->pitPassId, "pp1");
}

TEST(ClubRecordsTest, NotificationPagesAndEquality) {
    // One event type comes by name and the other by number, and the second entry has no metadata,
    // so its other fields stay at their defaults.
    const auto page = ReadSocketBody<NotificationHistoryMessage>(
        Body(R"({"Message":{"Logs":[{"eventType":"Promoted","region":"EU","metadataObjects":{"oldRole":0,"newRole":1}},)"
             R"({"eventType":1}],"SearchStart":"2025-01-01T00:00:00Z","Token":null}})"),
        "history");
    ASSERT_TRUE(page->Message && page->Message->Logs);
    EXPECT_FALSE(page->Message->Token);
    const auto& logs = *page->Message->Logs;
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]->eventType, ClubNotificationType::Promoted);
    EXPECT_EQ(logs[0]->metadataObjects->newRole, 1);

    const auto rest = base::ReadWire<ClubNotificationLogContinuationObject>(
        R"({"Token":{"NextRowKey":"r"},"Logs":[{"eventType":"Kick"}]})", "page");
    EXPECT_EQ(rest->Token->NextRowKey, "r");
    EXPECT_EQ((*rest->Logs)[0]->eventType, ClubNotificationType::Kick);

    auto a = std::make_shared<ClubNotification>();
    a->region = "EU";
    // A copy at a different address, so equality and hash have to come from the contents and not
    // from the pointers.
    auto b = std::make_shared<ClubNotification>(*a);
    EXPECT_TRUE(NotificationsEqual(a, b));
    EXPECT_EQ(a->Hash(), b->Hash());
    b->region = "eu";
    EXPECT_FALSE(NotificationsEqual(a, b));
    // Restored so that the metadata set next is the one remaining difference.
    b->region = "EU";
    // Metadata that is present but holds only defaults is not equal to having none.
    b->metadataObjects = std::make_shared<NotificationMetaData>();
    EXPECT_FALSE(NotificationsEqual(a, b));
    EXPECT_FALSE(NotificationsEqual(a, nullptr));
    EXPECT_TRUE(NotificationsEqual(nullptr, nullptr));
    EXPECT_TRUE(NotificationsEqual(a, a));
    NotificationMetaData meta{2, 3};
    // 2 * 397 is 794, and 794 ^ 3 is 793. The multiplication makes the order of the roles count:
    // by the same formula 3 and 2 would give 1191 ^ 2, which is 1189.
    EXPECT_EQ(meta.Hash(), (2 * 397) ^ 3);
}

}  // namespace
