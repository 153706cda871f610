#pragma once
// The bases of every backend reply. QuarnResponse carries the four members every reply
// has; BaseResponse<T> adds the player's profile `user`, whose key comes first, so such
// replies begin "user", "serverId", "requestId", "serverTime", "nextSessionNonce". Both are
// receive-only: the client never writes a reply.

#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/ReplyTypes.h"

#include <memory>

namespace Quarn::ServerResponses {

class QuarnResponse {
public:
    virtual ~QuarnResponse() = default;

    base::WireText serverId;    // the server instance that answered
    base::Guid requestId;       // the request's identifier
    // The server's UTC time, "yyyy-MM-ddTHH:mm:ss.fffZ"; the composition root stores it as
    // the latest server time of every reply.
    base::WireText serverTime;
    // The nonce the next request must send (the REST client reads it from the raw body).
    base::WireText nextSessionNonce;

    BASE_WIRE(QuarnResponse, void, ReceiveOnly, (serverId, requestId, serverTime, nextSessionNonce), ())
};
PITLUNE_REPLY_TYPE(QuarnResponse);

template <typename T>
class BaseResponse : public QuarnResponse {
public:
    std::shared_ptr<T> user;  // the profile as the server holds it after the request

    BASE_WIRE(BaseResponse, QuarnResponse, ReceiveOnly, (user), ())
};

}  // namespace Quarn::ServerResponses

// The records of this file: their wire reader and writer are compiled once, in QuarnResponseWire.cpp,
// and the tests' helpers in QuarnResponseWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_QUARN_RESPONSE \
    Quarn::ServerResponses::QuarnResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_QUARN_RESPONSE)
