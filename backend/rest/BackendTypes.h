#pragma once
// Types the backend facade, its implementation and their listeners share.

#include "app/GameEventCode.h"
#include "backend/request/Payload.h"
#include "base/DateTime.h"
#include "base/Event.h"
#include "wire/core/messages/LoginMessages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

enum class RESTAPIConnectionState : int32_t { Unknown = 0, Factory = 1, Register = 2, Login = 3, Refresh = 4, Access = 5 };
enum class MultiDeviceErrorType : int32_t { Session = 0, Race = 1 };

namespace QuarnSocial {
// Social providers as flags; k_eAll holds every flag the platform layer may define.
enum class ESocialProvider : int32_t {
    k_eNone = 0,
    k_eUnassigned = 1,
    k_eFacebook = 2,
    k_eTwitter = 4,
    k_eGameCenter = 8,
    k_eGameCircle = 16,
    k_eGooglePlayGameServices = 32,
    k_eShare = 64,
    k_eGetSocial = 128,
    k_eAmazon = 256,
    k_eApple = 512,
    k_eAll = 268435455,
};
// The provider's name as log lines write it ("k_eFacebook"); "Unknown" for a value not listed.
const char* ProviderName(ESocialProvider provider);
// The backend's social type key: "facebook", "googleplay", "applesignin"; none for the others.
std::optional<std::string> SocialTypeKey(ESocialProvider provider);
}  // namespace QuarnSocial

// The replies the login events carry.
using LoginReply = LoginResponse;
using AssociateReply = AssociateResponse;

namespace QuarnBackendTypes {
enum class HostType : int32_t { Dev = 0, Test = 1, Prod = 2, Local = 3, Dev2026 = 4, Test2 = 5 };
enum class AuthenticationError : int32_t { Unknown = 0, NoResponse = 1, SwitchDisallowed = 2 };
enum class AssociationError : int32_t { Unknown = 0, NoResponse = 1, SameAccount = 2, AlreadyAssociated = 3 };

struct PublicPlayerData {
    std::string UserId;
    std::string DisplayName;
    std::optional<bool> Online;
    std::vector<std::string> Achievements;
};

const char* HostTypeName(HostType type);
constexpr HostType kAllHostTypes[] = {HostType::Dev, HostType::Test, HostType::Prod,
                                      HostType::Local, HostType::Dev2026, HostType::Test2};
}  // namespace QuarnBackendTypes

// The events of a backend implementation; the facade re-raises each under its own name.
struct BackendEvents {
    using HostType = QuarnBackendTypes::HostType;
    base::Event<bool, std::shared_ptr<const LoginReply>> LogInSuccess;
    base::Event<QuarnBackendTypes::AuthenticationError, std::shared_ptr<const QuarnBackendTypes::PublicPlayerData>,
                std::shared_ptr<const LoginReply>>
        LogInFailure;
    base::Event<QuarnSocial::ESocialProvider> AssociateSuccess;
    base::Event<QuarnSocial::ESocialProvider, QuarnBackendTypes::AssociationError> AssociateFailure;
    base::Event<QuarnSocial::ESocialProvider, std::shared_ptr<const AssociateReply>, std::string> AssociateConflict;
    base::Event<bool> ConnectionStateChanged;
    base::Event<std::optional<std::string>> UserChanged;
    base::Event<> UpgradeRequired;
    base::Event<> AccountDeleted;
    base::Event<MultiDeviceErrorType, base::DateTime> MultiDeviceError;
    base::Event<std::string> LogWritten;
    base::Event<std::string> LogErrorWritten;
    base::Event<std::string> LogWarningWritten;
    // Each exchange the send routine finished: method, URL and the status it ended with (0 without
    // a reply); a retried request reports each attempt. Watched by the client program's request log.
    // The texts are the send routine's own, lent for the call.
    base::Event<const std::string&, const std::string&, int32_t> RequestFinished;
};

// Re-raises every call of one event on another with the same arguments (only when the other
// has listeners); the handle detaches the forwarding.
template <class... Args>
base::ScopedEventHandle ForwardEvent(base::Event<Args...>& from, base::Event<Args...>& to) {
    return from.Subscribe([&to](Args... args) {
        if (to.HasHandlers()) to.Invoke(args...);
    });
}

}  // namespace pitlune
