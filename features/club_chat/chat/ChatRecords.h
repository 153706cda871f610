#pragma once
// The chat socket's payload records that the clubs' wire records do not hold: one chat log
// entry with its profanity hits, a history page, a game-wide announcement, the server's
// answer to a bad client message and the two history requests. Read with the socket bodies'
// reader (wire/clubs/SocketBodyReader.h) by member name.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "base/Record.h"
#include "wire/clubs/ClubSocketBodies.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::Clubs::Chat {

// The report reasons; the backend takes them by name.
enum class ClubChatReportType : int32_t {
    Spam = 0,
    Bullying = 1,
    CheatsOrExploit = 2,
    TradingAccounts = 3,
    SellingInGameCurrencyOrItems = 4,
    EncouragingRuleBreaking = 5,
    InstigatingArguments = 6,
    EncouragingSelfHarm = 7,
    OffensiveLanguage = 8,
    SexualSolicitations = 9,
    SexuallyOrientedActivitiesOrRolePlaying = 10,
    CensorsBypassAttempt = 11,
    OffensiveUsernames = 12,
    SharingPersonalInformation = 13,
    SharingSocialMediaProfiles = 14,
};
BASE_WIRE_ENUM(ClubChatReportType, Spam, Bullying, CheatsOrExploit, TradingAccounts, SellingInGameCurrencyOrItems,
               EncouragingRuleBreaking, InstigatingArguments, EncouragingSelfHarm, OffensiveLanguage,
               SexualSolicitations, SexuallyOrientedActivitiesOrRolePlaying, CensorsBypassAttempt, OffensiveUsernames,
               SharingPersonalInformation, SharingSocialMediaProfiles)

// The member name, or the number for a value outside the table.
std::string ReportTypeName(ClubChatReportType type);

class ProfanityResult {
public:
    std::string Word;
    int32_t WordIndex = 0;
    int32_t WordLenght = 0;  // the server's key
    int32_t SentenceIndex = 0;
    std::vector<std::string> Languages;
    BASE_RECORD(ProfanityResult, Word, WordIndex, WordLenght, SentenceIndex, Languages)
};

class ClubChatLogObject {
public:
    base::Guid MessageId;
    base::Guid QuarnId;
    std::string Region;
    base::DateTime MessageTime;
    int32_t ClubChatMessageType = 0;
    std::string Content;
    std::shared_ptr<std::vector<::Quarn::Clubs::Chat::ProfanityResult>> ProfanityResult;
    int32_t NumReports = 0;
    std::shared_ptr<std::vector<ClubChatReportType>> LastReportReasons;
    std::shared_ptr<std::vector<base::Guid>> LastReportQuarnIds;
    std::string OriginalMessage;
    std::string AdminDisplayName;
    std::string AdminEmail;
    BASE_RECORD(ClubChatLogObject, MessageId, QuarnId, Region, MessageTime, ClubChatMessageType, Content,
                ProfanityResult, NumReports, LastReportReasons, LastReportQuarnIds, OriginalMessage, AdminDisplayName,
                AdminEmail)
};

// One page of chat history; no token on the last page.
class ClubChatLogContinuationObject {
public:
    std::vector<std::shared_ptr<ClubChatLogObject>> Logs;
    base::DateTime SearchStart;
    std::shared_ptr<Clubs::DTOs::TableContinuationToken> Token;
    BASE_RECORD(ClubChatLogContinuationObject, Logs, SearchStart, Token)
};

class GameWideMessage {
public:
    base::Guid MessageId;
    base::DateTime StartTime;
    base::DateTime EndTime;
    int32_t MessageType = 0;
    std::string Content;
    BASE_RECORD(GameWideMessage, MessageId, StartTime, EndTime, MessageType, Content)
};

// The socket payloads: 2, 1000 and 1003, 1001 and 1004, 1002.
class BadClientRequestMessage {
public:
    std::string Message;
    int64_t ClientMessageId = 0;
    BASE_RECORD(BadClientRequestMessage, Message, ClientMessageId)
};

class ChatMessage {
public:
    std::shared_ptr<ClubChatLogObject> Message;
    BASE_RECORD(ChatMessage, Message)
};

class ModeratedChatMessage {
public:
    std::shared_ptr<ClubChatLogObject> Message;
    BASE_RECORD(ModeratedChatMessage, Message)
};

class ChatHistoryMessage {
public:
    std::shared_ptr<ClubChatLogContinuationObject> Message;
    BASE_RECORD(ChatHistoryMessage, Message)
};

class GameWideChatMessage {
public:
    std::shared_ptr<GameWideMessage> Message;
    BASE_RECORD(GameWideChatMessage, Message)
};

// The chat's history request (10002); the club socket's notification request has the same keys.
class MoreHistoryMessage {
public:
    int32_t MaxMessages = 0;
    base::DateTime SearchStart;
    std::shared_ptr<Clubs::DTOs::TableContinuationToken> Token;
};

}  // namespace Quarn::Clubs::Chat
