#pragma once
// The one object through which the game talks to its backend. It holds one implementation
// (the REST client, or the development decorator around it), forwards every call, re-raises
// the implementation's events under its own names, and owns the send gate: the predicates the
// REST client asks before it takes the next request off its queue.

#include "backend/request/Request.h"
#include "backend/rest/IBackend.h"

#include <functional>
#include <memory>
#include <vector>

namespace pitlune {

class QuarnBackend {
public:
    using HostType = QuarnBackendTypes::HostType;
    using Provider = QuarnSocial::ESocialProvider;

    QuarnBackend() = default;
    ~QuarnBackend();
    QuarnBackend(const QuarnBackend&) = delete;
    QuarnBackend& operator=(const QuarnBackend&) = delete;

    // Installs the implementation, starts it with this facade as owner and attaches the
    // forwarding handlers.
    void Init(std::shared_ptr<IBackend> backendImp);
    IBackend* Implementation() const { return m_backend.get(); }

    // The send gate: true with no predicates; otherwise false at the first predicate that
    // answers false (later ones are not asked).
    bool CanSendRequests() const;
    void AddRequestBlockingLogic(std::function<bool()> predicate) { m_predicates.push_back(std::move(predicate)); }
    void ClearRequestBlockingLogic() { m_predicates.clear(); }

    // Guarded queries: defaults while no implementation is set.
    bool IsConnected() const { return m_backend ? m_backend->IsConnected() : false; }
    bool IsLoggedIn() const { return m_backend ? m_backend->IsLoggedIn() : false; }
    bool IsAssociated() const { return m_backend ? m_backend->IsAssociated() : false; }
    std::string UserId() const { return m_backend ? m_backend->UserId().value_or("") : std::string(); }
    std::string UserToken() const { return m_backend ? m_backend->UserToken() : std::string(); }
    std::string DeviceId() const { return m_backend ? m_backend->DeviceId().value_or("") : std::string(); }
    std::optional<std::string> GetAssociatedSocialID(Provider p) const {
        return m_backend ? m_backend->GetAssociatedSocialID(p) : std::nullopt;
    }
    bool CheckAssociation(Provider p) const { return m_backend ? m_backend->CheckAssociation(p) : false; }
    int32_t NumRequestsQueued() const { return m_backend ? m_backend->NumRequestsQueued() : 0; }
    int32_t NumRequests() const { return m_backend ? m_backend->NumRequests() : 0; }
    int32_t NumSuccessfulRequests() const { return m_backend ? m_backend->NumSuccessfulRequests() : 0; }
    int32_t NumFailedRequests() const { return m_backend ? m_backend->NumFailedRequests() : 0; }
    double RPS() const { return m_backend ? m_backend->RPS() : 0.0; }
    std::pair<std::optional<std::string>, std::optional<std::string>> GetLastErrorResponse() const {
        return m_backend ? m_backend->GetLastErrorResponse() : std::pair<std::optional<std::string>, std::optional<std::string>>{};
    }
    bool RestrictMaxRequestRequeue() const { return m_backend ? m_backend->RestrictMaxRequestRequeue() : false; }
    void SetRestrictMaxRequestRequeue(bool restrict) {
        if (m_backend) m_backend->SetRestrictMaxRequestRequeue(restrict);
    }

    // Forwarded commands: they need an implementation (the game issues them only after the
    // login manager installed one) and fail with InvalidOperation-like errors otherwise.
    std::string Host() const { return Backend().Host(); }
    void SetHost(const std::string& host) { Backend().SetHost(host); }
    HostType Type() const { return Backend().GetHostType(); }
    void SetType(HostType type) { Backend().SetHostType(type); }
    void SetDefaultHeader(const std::string& header, const std::optional<std::string>& value) {
        Backend().SetDefaultHeader(header, value);
    }
    void LogOut() { Backend().LogOut(); }
    void LogInWithDeviceId() { Backend().LogInWithDeviceId(); }
    void LogInWithFacebook(const std::string& token) { Backend().LogInWithFacebook(token); }
    void LogInWithPlayGameServices(const std::string& token) { Backend().LogInWithPlayGameServices(token); }
    void LogInWithApple(const std::string& token) { Backend().LogInWithApple(token); }
    void AssociateFacebook(const std::string& token, bool relogin = true) { Backend().AssociateFacebook(token, relogin); }
    void AssociatePlayGameServices(const std::string& token, bool relogin = true) {
        Backend().AssociatePlayGameServices(token, relogin);
    }
    void AssociateApple(const std::string& token, bool relogin = true) { Backend().AssociateApple(token, relogin); }
    void ForceRefreshLoginToken() { Backend().ForceRefreshLoginToken(); }
    void SetToken(const std::string& token, bool writeToken = true) { Backend().SetToken(token, writeToken); }
    std::string ReadToken(const std::string& key) { return Backend().ReadTokenForKey(key); }
    bool TryReadTokenTypeForKey(const std::string& key, int32_t& value) { return Backend().TryReadTokenTypeForKey(key, value); }
    void AbandonAllRequests(bool shouldFailImmediately = true) { Backend().AbandonAllRequests(shouldFailImmediately); }
    bool AbandonFirstRequestWithURL(const std::string& url, bool shouldFailImmediately = true) {
        return Backend().AbandonFirstRequestWithURL(url, shouldFailImmediately);
    }
    bool IsRequestActiveOrQueued(const std::string& url) const { return Backend().IsRequestActiveOrQueued(url); }

    void Execute(const std::string& function, const std::optional<Payload>& data,
                 IBackend::DictionarySuccess success = nullptr, FailureCallbackFn failure = nullptr,
                 int32_t maxRetries = 10) {
        Backend().Execute(function, data, std::move(success), std::move(failure), maxRetries);
    }
    template <class T>
    void Execute(const std::string& function, const std::optional<std::string>& hash, const std::optional<Payload>& data,
                 std::function<void(const std::shared_ptr<T>&)> success = nullptr, FailureCallbackFn failure = nullptr,
                 int32_t maxRetries = 1) {
        auto record = std::make_shared<RESTAPIRequestGeneric<T>>(std::string(), std::nullopt, HeaderMap{}, std::move(success),
                                                                 std::move(failure), maxRetries);
        Backend().ExecuteTyped(function, hash, data, std::move(record), maxRetries);
    }
    // The road of a game request whose reply type the call carries (the game's request handler).
    void ExecuteRecord(const std::string& function, const std::optional<std::string>& hash,
                       const std::optional<Payload>& data, std::shared_ptr<RESTAPIRequestBase> record, int32_t maxRetries) {
        Backend().ExecuteTyped(function, hash, data, std::move(record), maxRetries);
    }
    template <class T>
    void ExecuteUpload(const std::string& function, std::optional<Payload> metadata, std::optional<std::string> rawData,
                       std::function<void(const std::shared_ptr<T>&)> success = nullptr,
                       FailureCallbackFn failure = nullptr, int32_t maxRetries = 1) {
        auto record = std::make_shared<RESTAPIRequestGeneric<T>>(std::string(), std::nullopt, std::nullopt, HeaderMap{},
                                                                 std::move(success), std::move(failure), maxRetries);
        Backend().ExecuteUpload(function, std::move(metadata), std::move(rawData), std::move(record), maxRetries);
    }

    std::string UserIpAddress;

    // The facade's events, re-raised from the implementation's.
    base::Event<bool, std::shared_ptr<const LoginReply>> ServerLogInSuccess;
    base::Event<QuarnBackendTypes::AuthenticationError, std::shared_ptr<const QuarnBackendTypes::PublicPlayerData>,
                std::shared_ptr<const LoginReply>>
        ServerLogInFail;
    base::Event<Provider> AssociateSuccess;
    base::Event<Provider, QuarnBackendTypes::AssociationError> AssociateFail;
    base::Event<Provider, std::shared_ptr<const AssociateReply>, std::string> AssociateConflict;
    base::Event<std::optional<std::string>> UserChanged;
    base::Event<> UpgradeRequired;
    base::Event<> AccountDeleted;
    base::Event<MultiDeviceErrorType, base::DateTime> MultideviceError;
    base::Event<std::string> ServerLogWritten;
    base::Event<std::string> ServerLogErrorWritten;
    base::Event<std::string> ServerLogWarningWritten;
    base::Event<bool> ConnectionStateChanged;
    // Method, URL and status of each finished exchange (see BackendEvents::RequestFinished).
    base::Event<const std::string&, const std::string&, int32_t> RequestFinished;

private:
    IBackend& Backend() const;

    std::shared_ptr<IBackend> m_backend;
    std::vector<std::function<bool()>> m_predicates;
    std::vector<base::ScopedEventHandle> m_forwarders;
};

}  // namespace pitlune
