#pragma once
// The account's own replies. Receive-only.

#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ReplyTypes.h"

namespace pitlune {

// The answer to the account deletion: the id of the account the server deleted.
class AccountDeletionResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireText quarnId;

    BASE_WIRE(AccountDeletionResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (quarnId))
};
PITLUNE_REPLY_TYPE(AccountDeletionResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in AccountMessagesWire.cpp,
// and the tests' helpers in AccountMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_ACCOUNT_MESSAGES \
    pitlune::AccountDeletionResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_ACCOUNT_MESSAGES)
