// The clubs and the chat share one definition of the chat records: a translation unit holds
// both sides' headers, a socket body read by the clubs' reader becomes the chat's entry, the
// chat's history request sends back the chat's own continuation token, and the chat replies
// are known to the development mock by the names the chat registered before.

#include "features/club_chat/chat/ChatEntryModel.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/club_chat/chat/ClubChatNotificationMessagesHandler.h"
#include "features/clubs/game/QZClubChatAnalyticsCollector.h"
#include "wire/clubs/ClubChatRecords.h"
#include "wire/clubs/ClubChatSocketBodies.h"
#include "wire/clubs/SocketBodyReader.h"
#include "wire/core/messages/ReplyTypes.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using namespace Quarn::Clubs::Chat;

static_assert(std::is_same_v<ClubChatLogObject, DTOs::ClubChatLogObject>);
static_assert(std::is_same_v<ChatHistoryMessage, ServerResponses::ChatHistoryMessage>);
static_assert(std::is_same_v<MoreHistoryMessage, ServerResponses::MoreHistoryMessage>);

TEST(SharedChatRecordsTest, ASocketBodyReadByTheClubsBecomesTheChatsEntry) {
    const base::JsonText body = base::JsonText::FromTrustedText(
        R"({"Message":{"MessageId":"6f1c2b9e-1111-4a2b-9c3d-000000000001","QuarnId":"6f1c2b9e-1111-4a2b-9c3d-000000000002",)"
        R"("Region":"eu","MessageTime":"2026-01-01T10:00:00Z","ClubChatMessageType":1,"Content":"hi cat",)"
        R"("ProfanityResult":[{"Word":"cat","WordIndex":3,"WordLenght":3,"SentenceIndex":0,"Languages":["en"]}],)"
        R"("NumReports":2,"LastReportReasons":["Spam",8],"LastReportQuarnIds":[]}})");
    const auto message = pitlune::clubs::ReadSocketBody<ChatMessage>(body, "ServerChat");
    ASSERT_TRUE(message && message->Message);
    const ChatEntryModel entry(*message->Message);
    EXPECT_EQ(entry.Content, "hi cat");
    EXPECT_EQ(entry.Region, std::optional<std::string>("eu"));
    ASSERT_TRUE(entry.ProfanityResult);
    ASSERT_EQ(entry.ProfanityResult->size(), 1u);
    EXPECT_EQ(entry.ProfanityResult->front().Word, std::optional<std::string>("cat"));
    ASSERT_TRUE(entry.LastReportReasons);
    EXPECT_EQ(*entry.LastReportReasons, (std::vector<ClubChatReportType>{ClubChatReportType::Spam,
                                                                         ClubChatReportType::OffensiveLanguage}));
    EXPECT_EQ(ReportTypeName(entry.LastReportReasons->back()), "OffensiveLanguage");
    EXPECT_EQ(Quarn::Clubs::QZClubChatAnalyticsCollector::MessageTypeName(
                  static_cast<QZ::Clubs::QZChatMessageType>(entry.ClubChatMessageType)),
              Quarn::Clubs::QZClubChatAnalyticsCollector::MessageTypeName(QZ::Clubs::QZChatMessageType::Emote));
    // Absent lists stay absent: nothing invents an empty list the server did not send.
    ClubChatLogObject bare;
    EXPECT_EQ(ChatEntryModel(bare).ProfanityResult, nullptr);
}

TEST(SharedChatRecordsTest, TheChatHistoryRequestSendsBackTheChatsToken) {
    const base::JsonText body = base::JsonText::FromTrustedText(
        R"({"Message":{"Logs":[],"SearchStart":"2026-01-01T00:00:00Z",)"
        R"("Token":{"NextPartitionKey":"p","NextRowKey":"r","NextTableName":null}}})");
    const auto page = pitlune::clubs::ReadSocketBody<ChatHistoryMessage>(body, "ServerChatHistory");
    ASSERT_TRUE(page && page->Message && page->Message->Token);
    const auto request = HistoryRequestBody(20, page->Message->SearchStart, page->Message->Token);
    EXPECT_EQ(request.dump(),
              R"({"MaxMessages":20,"SearchStart":")" + page->Message->SearchStart.ToString("O") +
                  R"(","Token":{"NextPartitionKey":"p","NextRowKey":"r","NextTableName":null}})");
}

TEST(SharedChatRecordsTest, TheChatRepliesKeepTheirRegisteredNames) {
    for (const char* name : {"ChatAvailabilityResponse", "ChatTermsAndConditionsResponse", "ClubChatPlayerDataResponse",
                             "ClubChatLogResponse"}) {
        EXPECT_TRUE(pitlune::ReplyTypeRegistry::Global().Contains(name)) << name;
    }
}

}  // namespace
