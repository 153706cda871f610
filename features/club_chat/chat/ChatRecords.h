#pragma once
// The chat's names for the chat records. The records themselves are the clubs' wire records
// (wire/clubs/ClubChatRecords.h: log entries, history pages, announcements, the chat replies;
// wire/clubs/ClubChatSocketBodies.h: the socket bodies), named here in the chat's namespace so
// that the chat and the clubs share one definition. The chat adds the moderated message body
// (1003), which only the chat reads, and the report reasons' names.

#include "base/Record.h"
#include "wire/clubs/ClubChatRecords.h"
#include "wire/clubs/ClubChatSocketBodies.h"
#include "wire/clubs/ClubSocketBodies.h"

#include <memory>
#include <string>

namespace Quarn::Clubs::Chat {

using DTOs::ClubChatLogContinuationObject;
using DTOs::ClubChatLogObject;
using DTOs::ClubChatReportType;
using DTOs::GameWideMessage;
using DTOs::ProfanityResult;
using DTOs::TableContinuationToken;
using ServerResponses::BadClientRequestMessage;
using ServerResponses::ChatHistoryMessage;
using ServerResponses::ChatMessage;
using ServerResponses::GameWideChatMessage;
using ServerResponses::MoreHistoryMessage;

// The member name, or the number for a value outside the table (the backend takes reasons by name).
std::string ReportTypeName(ClubChatReportType type);

// Type 1003: the moderated form of a message the chat already holds.
class ModeratedChatMessage {
public:
    std::shared_ptr<ClubChatLogObject> Message;
    BASE_RECORD(ModeratedChatMessage, Message)
};

}  // namespace Quarn::Clubs::Chat
