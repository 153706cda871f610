/*
 * Declares three receive-only reply types on top of ProfileResponse and gathers them in one macro
 * list. Each type names its own wire fields in BASE_WIRE, and the list feeds the extern
 * declaration here as well as the instantiations in ChatRepliesWire.cpp and
 * ChatRepliesWireTesting.cpp. A new reply therefore needs both its own registration and an entry
 * in the list.
 */
#pragma once
// The chat's REST replies as the backend sends them (each a reply with the player's profile),
// read by the backend client's typed reader. The network handler hands their chat fields on.

#include "base/DateTime.h"
#include "base/JsonWire.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ReplyTypes.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <cstdint>
#include <memory>

namespace Quarn::Clubs::Chat::ServerResponses {

using pitlune::ProfileResponse;

class ChatAvailabilityResponse : public ProfileResponse {
public:
    bool chatAvailable = false;
    // Null until a reply fills it, so test it before reading.
    std::shared_ptr<Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject> clubChatPlayerData;
    base::DateTime termsAndConditionsLastUpdated;
    int32_t maxMessageLength = 0;
    BASE_WIRE(ChatAvailabilityResponse, ProfileResponse, ReceiveOnly, (),
              (chatAvailable, clubChatPlayerData, termsAndConditionsLastUpdated, maxMessageLength))
};
PITLUNE_REPLY_TYPE(ChatAvailabilityResponse);

class ChatTermsAndConditionsResponse : public ProfileResponse {
public:
    base::WireText termsAndConditions;
    BASE_WIRE(ChatTermsAndConditionsResponse, ProfileResponse, ReceiveOnly, (), (termsAndConditions))
};
PITLUNE_REPLY_TYPE(ChatTermsAndConditionsResponse);

class ClubChatPlayerDataResponse : public ProfileResponse {
public:
    std::shared_ptr<Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject> clubChatPlayerData;
    BASE_WIRE(ClubChatPlayerDataResponse, ProfileResponse, ReceiveOnly, (), (clubChatPlayerData))
};
PITLUNE_REPLY_TYPE(ClubChatPlayerDataResponse);

}  // namespace Quarn::Clubs::Chat::ServerResponses

// The names are fully qualified because the list is expanded outside the namespace, here and in
// both .cpp files.
#define PITLUNE_WIRE_CHAT_REPLIES \
    Quarn::Clubs::Chat::ServerResponses::ChatAvailabilityResponse, \
    Quarn::Clubs::Chat::ServerResponses::ChatTermsAndConditionsResponse, \
    Quarn::Clubs::Chat::ServerResponses::ClubChatPlayerDataResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_CHAT_REPLIES)
