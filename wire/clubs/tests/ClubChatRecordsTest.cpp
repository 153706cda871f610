/*
 * Runs chat and inbox records through base::ReadWire for REST documents and ReadSocketBody for
 * socket bodies, and compares the fields that result. One sample log and one set of expectations
 * serve both routes, so a difference between the two readers fails in just one of the two calls.
 * Other tests check how messages are identified and ordered, the exact text that client messages
 * write, and how a received history page becomes the request for the next one. The tests share
 * constants and helpers but no changing state.
 */
#include "base/JsonDocument.h"
#include "base/JsonText.h"
#include "base/JsonWireReader.h"
#include "wire/clubs/ClubChatRecords.h"
#include "wire/clubs/ClubChatSocketBodies.h"
#include "wire/clubs/SocketBodyReader.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Quarn::Clubs::Chat::DTOs;
using namespace Quarn::Clubs::Chat::ServerResponses;

// Also spliced into larger documents further down, so it must remain one complete JSON object. It
// mixes a number for the message kind, a nested array of records, enumeration values given by
// name, a null list and a null string.
const char* const kLog =
    R"({"MessageId":"6f9619ff-8b86-d011-b42d-00c04fc964ff","QuarnId":"6f9619ff-8b86-d011-b42d-00c04fc96400",)"
    R"("Region":"EU","MessageTime":"2026-03-01T10:00:00Z","ClubChatMessageType":42,"Content":"hi",)"
    R"("ProfanityResult":[{"Word":"w","WordIndex":1,"WordLenght":4,"SentenceIndex":2,"Languages":["en","de"]}],)"
    R"("NumReports":2,"LastReportReasons":["Bullying","SharingSocialMediaProfiles"],"LastReportQuarnIds":null,)"
    R"("OriginalMessage":"hi!","AdminDisplayName":null,"AdminEmail":"a@b"})";

// ASSERT_TRUE returns from this helper alone: it protects the front() call below, but the calling
// test carries on after the failure.
void ExpectLog(const ClubChatLogObject& log) {
    EXPECT_EQ(log.MessageId, base::Guid::Parse("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    EXPECT_EQ(log.ClubChatMessageType, 42);  // an unknown kind is kept as sent
    ASSERT_TRUE(log.ProfanityResult && log.ProfanityResult->size() == 1);
    const auto& hit = *log.ProfanityResult->front();
    EXPECT_EQ(hit.WordLenght, 4);
    EXPECT_EQ(hit.SentenceIndex, 2);
    EXPECT_EQ(hit.Languages, (std::vector<std::string>{"en", "de"}));
    EXPECT_EQ(log.LastReportReasons,
              (std::vector<ClubChatReportType>{ClubChatReportType::Bullying,
                                               ClubChatReportType::SharingSocialMediaProfiles}));
    // A null list leaves the optional without a value, which is not the same as an empty list.
    EXPECT_FALSE(log.LastReportQuarnIds.has_value());
    EXPECT_EQ(log.AdminEmail, "a@b");
}

TEST(ClubChatRecordsTest, LogReadsAlikeOverRestAndSocket) {
    ExpectLog(*base::ReadWire<ClubChatLogObject>(kLog, "log"));
    // The parsed document is a temporary that is gone when this statement ends, so the body must
    // stay usable without it.
    const auto body = base::JsonText::FromValue(base::JsonDocument::Parse(kLog, "body").Root());
    const auto fromSocket = pitlune::clubs::ReadSocketBody<ClubChatLogObject>(body, "log");
    ASSERT_TRUE(fromSocket);
    ExpectLog(*fromSocket);

    const auto page = base::ReadWire<ClubChatLogContinuationObject>(
        std::string(R"({"Logs":[)") + kLog + "," + kLog + R"(],"SearchStart":"2026-03-01T09:00:00Z","Token":null})",
        "page");
    EXPECT_EQ(page->LogList().size(), 2u);
    EXPECT_EQ(page->Token, nullptr);
    // Here the Logs key is absent altogether; LogList() still gives an empty list, so a caller can
    // loop over it without first testing for a value.
    const auto next = base::ReadWire<ClubChatLogContinuationObject>(
        R"({"Token":{"NextPartitionKey":"p","NextRowKey":"r","NextTableName":"t"}})", "page");
    EXPECT_EQ(next->Token->NextRowKey, "r");
    EXPECT_TRUE(next->LogList().empty());
}

TEST(ClubChatRecordsTest, Replies) {
    const auto availability = base::ReadWire<QZChatAvailabilityResponse>(
        R"({"chatAvailable":true,"maxMessageLength":140,"termsAndConditionsLastUpdated":"2026-01-01T00:00:00Z",)"
        R"("clubChatPlayerData":{"quarnId":"6f9619ff-8b86-d011-b42d-00c04fc964ff","numChatBans":1},"serverId":"s"})",
        "availability");
    EXPECT_TRUE(availability->chatAvailable);
    EXPECT_EQ(availability->maxMessageLength, 140);
    EXPECT_EQ(availability->clubChatPlayerData->numChatBans, 1);
    EXPECT_EQ(availability->serverId, "s");
    EXPECT_EQ(base::ReadWire<QZChatTermsAndConditionsResponse>(R"({"termsAndConditions":"T"})", "t")->termsAndConditions,
              "T");
    EXPECT_EQ(base::ReadWire<QZClubChatLogResponse>(std::string(R"({"ClubChatLogObject":)") + kLog + "}", "l")
                  ->ClubChatLogObject->Content,
              "hi");
    // An empty object still yields a record, so the reply can be dereferenced; it is the nested
    // pointer that is null.
    EXPECT_EQ(base::ReadWire<QZClubChatPlayerDataResponse>(R"({})", "p")->clubChatPlayerData, nullptr);
}

// Identity and order rest on different fields. Messages a and sameId share an id but start a day
// apart and are equal; sameId and b start together but have different ids.
TEST(ClubChatRecordsTest, GameWideMessageIdentityAndOrder) {
    const auto make = [](const char* id, const char* start) {
        auto m = std::make_shared<GameWideMessage>();
        m->MessageId = base::Guid::Parse(id);
        m->StartTime = base::DateTime::ParseIso(start);
        // Filling in the fields has to happen before this conversion, because the pointer handed
        // out is to a const message.
        return std::shared_ptr<const GameWideMessage>(m);
    };
    const auto a = make("00000000-0000-0000-0000-000000000001", "2026-03-02T00:00:00Z");
    const auto sameId = make("00000000-0000-0000-0000-000000000001", "2026-03-01T00:00:00Z");
    const auto b = make("00000000-0000-0000-0000-000000000002", "2026-03-01T00:00:00Z");
    EXPECT_TRUE(GameWideMessage::Equals(a, sameId));
    EXPECT_FALSE(GameWideMessage::Equals(a, b));
    EXPECT_FALSE(GameWideMessage::Equals(a, nullptr));
    EXPECT_TRUE(GameWideMessage::Equals(nullptr, nullptr));
    // Equal messages must give the same value here, as with a hash; otherwise a hashed container
    // could hold the same message twice.
    EXPECT_EQ(GameWideMessage::MessageComparer()(a), GameWideMessage::MessageComparer()(sameId));
    const GameWideMessage::StartTimeComparer before;
    EXPECT_TRUE(before(nullptr, a));
    EXPECT_FALSE(before(a, nullptr));
    // A strict order must answer false for a message against itself, since std::set uses that to
    // recognise an entry it already holds.
    EXPECT_FALSE(before(a, a));
    EXPECT_TRUE(before(b, a));
    // Null sorts before any message, then the earlier start: a, b, null go in and null, b (1
    // March), a (2 March) come out.
    std::set<GameWideMessage::Ptr, GameWideMessage::StartTimeComparer> ordered{a, b, nullptr};
    EXPECT_EQ(*ordered.begin(), nullptr);
    EXPECT_EQ(*ordered.rbegin(), a);
}

}  // namespace

namespace {

using namespace Quarn::Clubs::Chat::ServerResponses;
using pitlune::clubs::ReadSocketBody;

// The text is parsed here once and again inside ReadSocketBody, which works from the body's own
// text.
std::optional<base::JsonText> SocketBody(const std::string& json) {
    return base::JsonText::FromValue(base::JsonDocument::Parse(json, "body").Root());
}

TEST(ClubChatSocketBodiesTest, ServerBodies) {
    const auto bad = ReadSocketBody<BadClientRequestMessage>(SocketBody(R"({"Message":"no","ClientMessageId":12})"), "b");
    EXPECT_EQ(bad->ClientMessageId, 12);
    EXPECT_EQ(bad->Message, "no");
    // A lower-case key still finds its member on the socket.
    const auto chat = ReadSocketBody<ChatMessage>(
        SocketBody(R"({"Message":{"messageid":"6f9619ff-8b86-d011-b42d-00c04fc964ff","Content":"x"}})"), "c");
    EXPECT_EQ(chat->Message->MessageId, base::Guid::Parse("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    // The key is absent, so the reader never touches this field and it keeps its default of no
    // value.
    EXPECT_FALSE(chat->Message->ProfanityResult.has_value());
    const auto history = ReadSocketBody<ChatHistoryMessage>(
        SocketBody(R"({"Message":{"Logs":[{"Content":"A"},{"Content":"B"},{"Content":"C"}],"Token":null}})"), "h");
    std::string order;
    for (const auto& log : history->Message->LogList()) order += *log->Content;
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(MoreHistoryMessage::After(*history->Message, 20), nullptr);  // the history has ended
}

TEST(ClubChatSocketBodiesTest, ClientBodies) {
    EXPECT_EQ(QuarnKeepAliveMessage::ToBodyJson(), "{}");
    ClientChatMessage chat;
    chat.Content = "say \"hi\"";
    chat.MessageType = 1;
    // The backslashes in the raw string are literal: the quotes inside Content must be written
    // escaped, or they would end the JSON string early.
    EXPECT_EQ(chat.ToBodyJson(), R"({"Content":"say \"hi\"","MessageType":1})");

    Quarn::Clubs::Chat::DTOs::ClubChatLogContinuationObject page;
    page.SearchStart = base::DateTime::ParseIso("2026-03-01T09:00:00.5Z");
    page.Token = std::make_shared<Quarn::Clubs::Chat::DTOs::TableContinuationToken>();
    page.Token->NextPartitionKey = "p";
    page.Token->NextTableName = "t";
    const auto next = MoreHistoryMessage::After(page, 25);
    ASSERT_TRUE(next);
    // Comparing the whole text fixes the key order, the seven-digit fraction (.5 becomes .5000000)
    // and the unset NextRowKey being written as null instead of left out.
    EXPECT_EQ(next->ToBodyJson(), R"({"MaxMessages":25,"SearchStart":"2026-03-01T09:00:00.5000000Z",)"
                                  R"("Token":{"NextPartitionKey":"p","NextRowKey":null,"NextTableName":"t"}})");
}

}  // namespace

#include "wire/clubs/ClubInboxRecords.h"

namespace {

TEST(ClubInboxRecordsTest, SyncReplyAndGiftClaim) {
    const auto reply = base::ReadWire<QZInboxSyncResponse>(
        R"({"serverId":"s","pitPassActivationClaimed":2,"pitPassActivationPayout":5000000000,)"
        R"("pitPassActivationGifts":[{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","claimedAt":null}],)"
        R"("messages":[{"clubBadge":{"outlineColor":4},"senderPitPassProId":"pro","inboxMessageType":7,)"
        R"("messageId":"6f9619ff-8b86-d011-b42d-00c04fc96400","title":"Kicked",)"
        R"("expiryDateTime":"2026-03-01T11:00:00Z","createdDateTime":"2026-03-01T10:00:00Z","senderRole":2}]})",
        "inbox");
    EXPECT_EQ(reply->serverId, "s");
    EXPECT_EQ(reply->pitPassActivationClaimed, 2);
    // 5000000000 is beyond the 32-bit range, so this catches a payout field or a read that is too
    // narrow.
    EXPECT_EQ(reply->pitPassActivationPayout, 5000000000);
    ASSERT_TRUE(reply->pitPassActivationGifts && reply->pitPassActivationGifts->size() == 1);
    EXPECT_FALSE(reply->pitPassActivationGifts->front()->claimedAt.has_value());
    ASSERT_TRUE(reply->messages && reply->messages->size() == 1);
    const auto& message = *reply->messages->front();
    EXPECT_EQ(message.inboxMessageType, 7);  // an unknown kind kept as sent
    EXPECT_EQ(message.clubBadge.outlineColor, 4);
    EXPECT_EQ(message.senderPitPassProId, "pro");
    EXPECT_EQ(message.title, "Kicked");
    // 11:00 less 10:00 is one hour, so one comparison covers both dates.
    EXPECT_EQ(message.expiryDateTime - message.createdDateTime, base::TimeSpan::FromHours(1));
    EXPECT_FALSE(base::ReadWire<QZInboxSyncResponse>(R"({})", "inbox")->messages.has_value());

    const auto claim = base::ReadWire<QZClaimClubmateGiftResponse>(R"({"legacyPoints":null,"cardRecords":[]})", "claim");
    const pitlune::ICardRecordsResponse& cards = *claim;
    // An empty array counts as a value while the null legacyPoints does not, so callers can tell
    // "no cards" from "not sent".
    EXPECT_TRUE(cards.CardRecords().has_value());
    EXPECT_FALSE(claim->LegacyPoints().has_value());
}

}  // namespace
