#pragma once
// The backend implementation behind the facade: in this system the REST client, or the
// development decorator that answers some paths from files. Typed requests arrive as records
// already holding the caller's callbacks (their reply type is fixed there), so the interface
// needs no templates.

#include "backend/request/RestRecords.h"
#include "backend/rest/BackendTypes.h"
#include "base/Exceptions.h"

#include <utility>

namespace pitlune {

class QuarnBackend;

class IBackend {
public:
    using HostType = QuarnBackendTypes::HostType;
    using Provider = QuarnSocial::ESocialProvider;
    using DictionarySuccess = std::function<void(const std::optional<Payload>&)>;

    virtual ~IBackend() = default;

    virtual BackendEvents& Events() = 0;

    virtual void Init(QuarnBackend* owner) = 0;
    virtual void Connect() = 0;
    virtual void SetDefaultHeader(const std::string& header, const std::optional<std::string>& value) = 0;
    virtual void LogInWithDeviceId() = 0;
    virtual void LogInWithFacebook(const std::string& accessToken) = 0;
    virtual void LogInWithPlayGameServices(const std::string& accessToken) = 0;
    virtual void LogInWithApple(const std::string& accessToken) = 0;
    virtual void LogInWithGameCenter() = 0;
    virtual void LogInWithCredentials(const std::string& username, const std::string& password) = 0;
    virtual void ForceRefreshLoginToken() = 0;
    virtual void AssociateFacebook(const std::string& accessToken, bool relogin) = 0;
    virtual void AssociatePlayGameServices(const std::string& accessToken, bool relogin) = 0;
    virtual void AssociateApple(const std::string& accessToken, bool relogin) = 0;
    virtual void AssociateGameCenter() = 0;
    virtual void RegisterAccount() = 0;
    virtual void RegisterForPushNotifications() = 0;
    virtual void UnregisterForPushNotifications() = 0;
    virtual void SetToken(const std::string& token, bool writeToken) = 0;
    virtual std::string ReadTokenForKey(const std::string& tokenKey) = 0;
    virtual bool TryReadTokenTypeForKey(const std::string& tokenTypeKey, int32_t& value) = 0;

    // Untyped request: the reply reaches the success callback as a dictionary (none when it is
    // not a JSON object).
    virtual void Execute(const std::string& name, const std::optional<Payload>& data, DictionarySuccess success,
                         FailureCallbackFn failure, int32_t maxRetries) = 0;
    // Typed JSON request: the record (made by RESTAPIRequestGeneric<T>) gets its URL, body,
    // headers and retry budget here and is queued.
    virtual void ExecuteTyped(const std::string& name, const std::optional<std::string>& hash,
                              const std::optional<Payload>& data, std::shared_ptr<RESTAPIRequestBase> record,
                              int32_t maxRetries) = 0;
    // Typed raw-data upload.
    virtual void ExecuteUpload(const std::string& name, std::optional<Payload> metadata,
                               std::optional<std::string> rawData, std::shared_ptr<RESTAPIRequestBase> record,
                               int32_t maxRetries) = 0;

    virtual std::pair<std::optional<std::string>, std::optional<std::string>> GetLastErrorResponse() = 0;
    virtual void AbandonAllRequests(bool shouldFailImmediately) = 0;
    virtual bool AbandonFirstRequestWithURL(const std::string& requestUrl, bool shouldFailImmediately) = 0;
    virtual bool IsRequestActiveOrQueued(const std::string& requestUrl) const = 0;
    virtual void LogOut() = 0;
    virtual void Disconnect() = 0;
    virtual void Reconnect() = 0;

    virtual std::optional<std::string> UserId() const = 0;
    virtual std::optional<std::string> DeviceId() const = 0;
    virtual bool IsAssociated() const = 0;
    virtual bool CheckAssociation(Provider provider) const = 0;
    virtual std::optional<std::string> GetAssociatedSocialID(Provider provider) const = 0;
    virtual std::string UserToken() const = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual HostType GetHostType() const = 0;
    virtual void SetHostType(HostType type) = 0;
    virtual std::string Host() const = 0;
    virtual void SetHost(const std::string& host) = 0;
    virtual int32_t NumRequestsQueued() const = 0;
    virtual int32_t NumRequests() const = 0;
    virtual int32_t NumSuccessfulRequests() const = 0;
    virtual int32_t NumFailedRequests() const = 0;
    virtual double RPS() const = 0;
    virtual bool RestrictMaxRequestRequeue() const = 0;
    virtual void SetRestrictMaxRequestRequeue(bool restrict) = 0;
};

}  // namespace pitlune
