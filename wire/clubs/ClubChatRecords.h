#pragma once
// The club chat's records as the chat service stores them (a message, a page of history, a
// game-wide announcement, a profanity hit, a history continuation) and the chat replies of the
// game backend. Only read. The same records arrive inside chat socket bodies, read there by
// the socket body reader (SocketBodyReader.h) with the same keys. The player's chat state
// (`ClubChatPlayerDataObject`) lives with the sync records in wire/core.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "base/Record.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ReplyTypes.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace Quarn::Clubs::Chat::DTOs {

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

// One profanity hit; "WordLenght" is the service's spelling of the key.
class ProfanityResult {
public:
    base::WireText Word;
    int32_t WordIndex = 0;
    int32_t WordLenght = 0;
    int32_t SentenceIndex = 0;
    base::WireArray<std::string> Languages;

    BASE_WIRE(ProfanityResult, void, ReceiveOnly, (Word, WordIndex, WordLenght, SentenceIndex, Languages), ())
    BASE_RECORD(ProfanityResult, Word, WordIndex, WordLenght, SentenceIndex, Languages)
};

// Sent back unchanged with the next history request.
class TableContinuationToken {
public:
    base::WireText NextPartitionKey;
    base::WireText NextRowKey;
    base::WireText NextTableName;

    BASE_WIRE(TableContinuationToken, void, ReceiveOnly, (NextPartitionKey, NextRowKey, NextTableName), ())
    BASE_RECORD(TableContinuationToken, NextPartitionKey, NextRowKey, NextTableName)
};

// "ClubChatMessageType" is a QZChatMessageType number; any number is kept as sent.
class ClubChatLogObject {
public:
    base::Guid MessageId;
    base::Guid QuarnId;
    base::WireText Region;
    base::DateTime MessageTime;
    int32_t ClubChatMessageType = 0;
    base::WireText Content;
    base::WireRecordArray<::Quarn::Clubs::Chat::DTOs::ProfanityResult> ProfanityResult;
    int32_t NumReports = 0;
    base::WireArray<ClubChatReportType> LastReportReasons;
    base::WireArray<base::Guid> LastReportQuarnIds;
    base::WireText OriginalMessage;
    base::WireText AdminDisplayName;
    base::WireText AdminEmail;

    BASE_WIRE(ClubChatLogObject, void, ReceiveOnly,
              (MessageId, QuarnId, Region, MessageTime, ClubChatMessageType, Content, ProfanityResult, NumReports,
               LastReportReasons, LastReportQuarnIds, OriginalMessage, AdminDisplayName, AdminEmail),
              ())
    BASE_RECORD(ClubChatLogObject, MessageId, QuarnId, Region, MessageTime, ClubChatMessageType, Content,
                ProfanityResult, NumReports, LastReportReasons, LastReportQuarnIds, OriginalMessage, AdminDisplayName,
                AdminEmail)
};

// One page of history; no "Token" means no further page.
class ClubChatLogContinuationObject {
public:
    base::WireRecordArray<ClubChatLogObject> Logs;
    base::DateTime SearchStart;
    std::shared_ptr<TableContinuationToken> Token;

    // The page's messages as the chat keeps them, in array order.
    std::list<std::shared_ptr<ClubChatLogObject>> LogList() const;

    BASE_WIRE(ClubChatLogContinuationObject, void, ReceiveOnly, (Logs, SearchStart, Token), ())
    BASE_RECORD(ClubChatLogContinuationObject, Logs, SearchStart, Token)
};

// An announcement for every player. Two announcements are the same when both exist and share
// "MessageId"; two absent ones are equal too.
class GameWideMessage {
public:
    base::Guid MessageId;
    base::DateTime StartTime;
    base::DateTime EndTime;
    int32_t MessageType = 0;
    base::WireText Content;

    using Ptr = std::shared_ptr<const GameWideMessage>;
    static bool Equals(const Ptr& a, const Ptr& b);
    // By id, as the chat storage's set of announcements needs.
    struct MessageComparer {
        bool operator()(const Ptr& a, const Ptr& b) const { return Equals(a, b); }
        std::size_t operator()(const Ptr& m) const { return m ? std::hash<base::Guid>()(m->MessageId) : 0; }
    };
    // Earlier start first; an absent announcement before any present one.
    struct StartTimeComparer {
        bool operator()(const Ptr& a, const Ptr& b) const;
    };

    BASE_WIRE(GameWideMessage, void, ReceiveOnly, (MessageId, StartTime, EndTime, MessageType, Content), ())
    BASE_RECORD(GameWideMessage, MessageId, StartTime, EndTime, MessageType, Content)
};

}  // namespace Quarn::Clubs::Chat::DTOs

namespace QZ::Clubs {

enum class QZChatMessageType : int32_t {
    Text = 0,
    Emote = 1,
    Loadout = 2,
    Notification_MemberJoined = 3,
    Notification_MemberLeft = 4,
    Notification_MemberKicked = 5,
    Notification_MemberPromoted = 6,
    Notification_MemberDemoted = 7,
    Notification_PitPassActivated = 8,
    Unowned_Text = 9,
    Unowned_Localised_Text = 10,
};

}  // namespace QZ::Clubs

namespace Quarn::Clubs::Chat::ServerResponses {

using Quarn::ServerResponses::BaseResponse;

template <typename T>
class ChatAvailabilityResponse : public BaseResponse<T> {
public:
    bool chatAvailable = false;
    std::shared_ptr<DTOs::ClubChatPlayerDataObject> clubChatPlayerData;
    base::DateTime termsAndConditionsLastUpdated;
    int32_t maxMessageLength = 0;

    BASE_WIRE(ChatAvailabilityResponse, BaseResponse<T>, ReceiveOnly, (),
              (chatAvailable, clubChatPlayerData, termsAndConditionsLastUpdated, maxMessageLength))
};

template <typename T>
class ChatTermsAndConditionsResponse : public BaseResponse<T> {
public:
    base::WireText termsAndConditions;

    BASE_WIRE(ChatTermsAndConditionsResponse, BaseResponse<T>, ReceiveOnly, (), (termsAndConditions))
};

template <typename T>
class ClubChatPlayerDataResponse : public BaseResponse<T> {
public:
    std::shared_ptr<DTOs::ClubChatPlayerDataObject> clubChatPlayerData;

    BASE_WIRE(ClubChatPlayerDataResponse, BaseResponse<T>, ReceiveOnly, (), (clubChatPlayerData))
};

template <typename T>
class ClubChatLogResponse : public BaseResponse<T> {
public:
    std::shared_ptr<DTOs::ClubChatLogObject> ClubChatLogObject;

    BASE_WIRE(ClubChatLogResponse, BaseResponse<T>, ReceiveOnly, (), (ClubChatLogObject))
};

// The game's profile type; these are the names the replies register under.
using QZChatAvailabilityResponse = ChatAvailabilityResponse<pitlune::QZUserAppProfile>;
using QZChatTermsAndConditionsResponse = ChatTermsAndConditionsResponse<pitlune::QZUserAppProfile>;
using QZClubChatPlayerDataResponse = ClubChatPlayerDataResponse<pitlune::QZUserAppProfile>;
using QZClubChatLogResponse = ClubChatLogResponse<pitlune::QZUserAppProfile>;

// The development mock names stored replies by these simple names.
PITLUNE_REPLY_TYPE(ChatAvailabilityResponse);
PITLUNE_REPLY_TYPE(ChatTermsAndConditionsResponse);
PITLUNE_REPLY_TYPE(ClubChatPlayerDataResponse);
PITLUNE_REPLY_TYPE(ClubChatLogResponse);

}  // namespace Quarn::Clubs::Chat::ServerResponses

// Compiled once in ClubChatRecordsWire.cpp, the tests' helpers in ClubChatRecordsWireTesting.cpp.
#define PITLUNE_WIRE_CLUB_CHAT_RECORDS \
    Quarn::Clubs::Chat::DTOs::ProfanityResult, \
    Quarn::Clubs::Chat::DTOs::TableContinuationToken, \
    Quarn::Clubs::Chat::DTOs::ClubChatLogObject, \
    Quarn::Clubs::Chat::DTOs::ClubChatLogContinuationObject, \
    Quarn::Clubs::Chat::DTOs::GameWideMessage, \
    Quarn::Clubs::Chat::ServerResponses::QZChatAvailabilityResponse, \
    Quarn::Clubs::Chat::ServerResponses::QZChatTermsAndConditionsResponse, \
    Quarn::Clubs::Chat::ServerResponses::QZClubChatPlayerDataResponse, \
    Quarn::Clubs::Chat::ServerResponses::QZClubChatLogResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_CHAT_RECORDS)
