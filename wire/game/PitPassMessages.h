#pragma once
// A club mate's gift tied to a pit pass, as the clubs inbox sync lists it in
// "pitPassActivationGifts". Receive-only. The inbox shows a gift only while the player is in a
// club and only when its "pitPassId" is the current pass's id.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"

#include <cstdint>
#include <optional>

namespace pitlune {

class PitPassGiftInboxMessage {
public:
    base::Guid receiverId;  // not used by the client
    base::Guid pitPassId;
    base::Guid id;
    base::Guid messageId;
    base::Guid senderId;
    base::WireText senderSocialName;
    std::optional<base::DateTime> claimedAt;  // none: not claimed yet
    std::optional<int32_t> claimedAtSeries;            // not used by the client
    std::optional<int32_t> claimedSoftCurrencyAmount;  // not used by the client
    base::DateTime sentAt;  // the inbox message's creation time

    BASE_WIRE(PitPassGiftInboxMessage, void, ReceiveOnly,
              (receiverId, pitPassId, id, messageId, senderId, senderSocialName, claimedAt, claimedAtSeries,
               claimedSoftCurrencyAmount, sentAt),
              ())
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in PitPassMessagesWire.cpp,
// and the tests' helpers in PitPassMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_GAME_PIT_PASS_MESSAGES pitlune::PitPassGiftInboxMessage
BASE_WIRE_EXTERN(PITLUNE_WIRE_GAME_PIT_PASS_MESSAGES)
