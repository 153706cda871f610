#pragma once
// Replies of the token sequence, account association, recovery and deletion, and of the
// creator code. All are receive-only. Tokens are never logged or written from them.

#include "base/DateTime.h"
#include "wire/core/messages/CatalogueRecords.h"
#include "wire/core/messages/QZUserAppProfile.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/ReplyTypes.h"

#include <optional>
#include <string_view>

namespace pitlune {

using ProfileResponse = Quarn::ServerResponses::BaseResponse<QZUserAppProfile>;

// The reply to every step of the token sequence and to the device and social logins;
// each step takes the one token it names.
class LoginResponse : public ProfileResponse {
public:
    base::WireText accessToken;        // taken by the login step and the social logins
    base::WireText registrationToken;  // taken by the first step
    base::WireText loginToken;         // taken by the registration step
    base::WireText ip;                 // the client's address as the server saw it
    std::optional<base::DateTime> regionWillSunsetAt;  // the day the player's region closes

    BASE_WIRE(LoginResponse, ProfileResponse, ReceiveOnly, (),
              (accessToken, registrationToken, loginToken, ip, regionWillSunsetAt))
};
PITLUNE_REPLY_TYPE(LoginResponse);

class AssociateResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireText accessToken;  // a token of the account that owns the social sign-in
    std::shared_ptr<QZUserAppProfile> newUser;
    base::WireText socialId;
    base::WireText socialName;

    BASE_WIRE(AssociateResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (),
              (accessToken, newUser, socialId, socialName))
};
PITLUNE_REPLY_TYPE(AssociateResponse);

class AccountRecoverResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireText accessToken;

    BASE_WIRE(AccountRecoverResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (accessToken))
};
PITLUNE_REPLY_TYPE(AccountRecoverResponse);

class AccountDeletionResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireText quarnId;  // the identity of the deleted account

    BASE_WIRE(AccountDeletionResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (quarnId))
};
PITLUNE_REPLY_TYPE(AccountDeletionResponse);

// The outcome of applying a creator code; an unknown number reads and counts as a failure.
enum class CodeApplicationResult : int32_t { Valid = 0, Invalid = 1, DevadDisabled = 2 };
BASE_WIRE_ENUM(CodeApplicationResult, Valid, Invalid, DevadDisabled)

// The text the creator-code manager passes on as the failure text.
std::string_view DescriptionMessage(CodeApplicationResult result);

// The reply to applying a creator code.
class ApplyCodeResponse : public ProfileResponse, public IOfferReceiptsResponse {
public:
    std::shared_ptr<OfferReceiptDTO> offerReceipt;
    base::WireRecordArray<OfferReceiptDTO> offerReceipts;
    CodeApplicationResult resultCode = CodeApplicationResult::Valid;

    PITLUNE_OFFER_RECEIPTS_VIEW

    BASE_WIRE(ApplyCodeResponse, ProfileResponse, ReceiveOnly, (), (offerReceipt, offerReceipts, resultCode))
};
PITLUNE_REPLY_TYPE(ApplyCodeResponse);

class DevadCreatorDTO {
public:
    base::WireText code;
    base::WireText name;

    BASE_WIRE(DevadCreatorDTO, void, ReceiveOnly, (), (code, name))
};

// The creator-code state inside the sync reply.
class DevadDTO {
public:
    base::WireText groupId;
    base::WireText publicApiKey;  // issued to the client by the server
    bool currentCreatorValid = false;
    std::shared_ptr<DevadCreatorDTO> currentCreator;
    base::WireRecordArray<DevadCreatorDTO> topCreators;

    BASE_WIRE(DevadDTO, void, ReceiveOnly, (), (groupId, publicApiKey, currentCreatorValid, currentCreator, topCreators))
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in LoginMessagesWire.cpp,
// and the tests' helpers in LoginMessagesWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_LOGIN_MESSAGES \
    Quarn::ServerResponses::BaseResponse<pitlune::QZUserAppProfile>, \
    Quarn::ServerResponses::BaseResponse<Quarn::DTOs::UserAppProfile>, \
    pitlune::LoginResponse, \
    pitlune::AssociateResponse, \
    pitlune::AccountRecoverResponse, \
    pitlune::AccountDeletionResponse, \
    pitlune::ApplyCodeResponse, \
    pitlune::DevadCreatorDTO, \
    pitlune::DevadDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_LOGIN_MESSAGES)
