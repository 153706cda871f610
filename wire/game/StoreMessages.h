#pragma once
// The store's coin price quote: the reply of a GET of "api/game/currencyprice" with the payload
// "softCurrency" (the coins wanted). Receive-only; it carries no shared reply capability.

#include "base/JsonWire.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/ReplyTypes.h"

#include <cstdint>

namespace pitlune {

class GetCurrencyPriceResponse : public ProfileResponse {
public:
    int64_t hardCurrencyPrice = 0;  // cash needed for the coins asked for

    BASE_WIRE(GetCurrencyPriceResponse, ProfileResponse, ReceiveOnly, (), (hardCurrencyPrice))
};
PITLUNE_REPLY_TYPE(GetCurrencyPriceResponse);

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in StoreMessagesWire.cpp,
// and the tests' helpers in StoreMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_GAME_STORE_MESSAGES pitlune::GetCurrencyPriceResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_GAME_STORE_MESSAGES)
