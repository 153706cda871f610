#pragma once
// The REST client: the game's one road to its backend. It queues request records and sends one
// at a time from a task the engine steps once per frame: connectivity and settling, the next
// step of the token sequence, the send gate, the attempt limit, body and headers, the exchange
// over the shared transport with a time-out on unscaled frame time, the nonce scan, the status
// table with its retries and back-off, and the sleep after every attempt.
//
// File map: QuarnBackend_RESTAPI.cpp (construction, queueing, abandoning, queries),
// RestSendRoutine.cpp (the send routine and status table), RestTokens.cpp (token sequence,
// token store, claims, associations), RestLog.cpp (log lines with secrets masked).

#include "backend/rest/IBackend.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/RestClientSettings.h"
#include "engine/Task.h"

#include <array>
#include <deque>
#include <memory>

namespace pitlune {

class QuarnBackend_RESTAPI final : public IBackend {
public:
    static constexpr int32_t ERROR_UNKNOWN = 0;
    static constexpr int32_t ERROR_DESERIALIZING_RESPONSE = -1;
    static constexpr int32_t ERROR_BAD_REQUEST = 400;
    static constexpr int32_t ERROR_CODE_BANNED = 403;
    static constexpr int32_t ERROR_INVALID_ASSET_HASH = 406;
    static constexpr int32_t ERROR_MULTIDEVICE_SESSION_OR_RACE = 423;
    static constexpr int32_t ERROR_NEW_SEASON_AVAILABLE = 442;
    static constexpr int32_t ERROR_UNSUPPORTED_IN_REGION = 451;
    static constexpr int32_t ERROR_CLIENT_ABANDONED_REQUEST = 499;
    static constexpr int32_t ERROR_SERVER_DOWN = 503;
    static constexpr int32_t ERROR_GATEWAY_TIMEOUT = 504;
    static constexpr const char* kSection = "QuarnBackend_RESTAPI";

    QuarnBackend_RESTAPI(HostType hostType, std::string host, std::vector<std::shared_ptr<IOfflineRequestCache>> caches,
                         RestClientSettings settings, std::shared_ptr<IResponseRecorder> recorder = nullptr);
    ~QuarnBackend_RESTAPI() override;

    // The prefix of a host type from the settings.
    static std::string HostPrefix(const RestClientSettings& settings, HostType type) {
        return settings.hostPrefixes[static_cast<size_t>(type)];
    }

    BackendEvents& Events() override { return m_events; }
    void Init(QuarnBackend* owner) override;
    void Connect() override { throw base::NotImplementedException(); }
    void Disconnect() override { throw base::NotImplementedException(); }
    void Reconnect() override { throw base::NotImplementedException(); }
    void LogOut() override {}
    void SetDefaultHeader(const std::string& header, const std::optional<std::string>& value) override;

    void LogInWithDeviceId() override;
    void LogInWithFacebook(const std::string& accessToken) override;
    void LogInWithPlayGameServices(const std::string& accessToken) override;
    void LogInWithApple(const std::string& accessToken) override;
    void LogInWithGameCenter() override { throw base::NotImplementedException(); }
    void LogInWithCredentials(const std::string&, const std::string&) override { throw base::NotImplementedException(); }
    void ForceRefreshLoginToken() override {}
    void AssociateFacebook(const std::string& accessToken, bool relogin) override;
    void AssociatePlayGameServices(const std::string& accessToken, bool relogin) override;
    void AssociateApple(const std::string& accessToken, bool relogin) override;
    void AssociateGameCenter() override { throw base::NotImplementedException(); }
    void RegisterAccount() override { throw base::NotImplementedException(); }
    void RegisterForPushNotifications() override { throw base::NotImplementedException(); }
    void UnregisterForPushNotifications() override { throw base::NotImplementedException(); }
    void SetToken(const std::string& token, bool writeToken) override;
    std::string ReadTokenForKey(const std::string& tokenKey) override;
    bool TryReadTokenTypeForKey(const std::string& tokenTypeKey, int32_t& value) override;
    // Empties the "backend" store of the running client (or, without one, the store the
    // settings open), so no later save writes the tokens back.
    void DeleteTokens();
    // Reads the "backend" store's file again, without writing: after its file was replaced on
    // disk (a debug save slot loaded), the tokens held in memory must not be written back over it.
    void ReloadTokens();

    void Execute(const std::string& name, const std::optional<Payload>& data, DictionarySuccess success,
                 FailureCallbackFn failure, int32_t maxRetries) override;
    void ExecuteTyped(const std::string& name, const std::optional<std::string>& hash, const std::optional<Payload>& data,
                      std::shared_ptr<RESTAPIRequestBase> record, int32_t maxRetries) override;
    void ExecuteUpload(const std::string& name, std::optional<Payload> metadata, std::optional<std::string> rawData,
                       std::shared_ptr<RESTAPIRequestBase> record, int32_t maxRetries) override;

    std::pair<std::optional<std::string>, std::optional<std::string>> GetLastErrorResponse() override {
        return m_lastErrorResponse;
    }
    void AbandonAllRequests(bool shouldFailImmediately) override;
    bool AbandonFirstRequestWithURL(const std::string& requestUrl, bool shouldFailImmediately) override;
    bool IsRequestActiveOrQueued(const std::string& requestUrl) const override;

    std::optional<std::string> UserId() const override;
    std::optional<std::string> DeviceId() const override;
    bool IsAssociated() const override;
    bool CheckAssociation(Provider provider) const override;
    std::optional<std::string> GetAssociatedSocialID(Provider provider) const override;
    std::string UserToken() const override { return m_token; }
    bool IsConnected() const override { return m_connected; }
    bool IsLoggedIn() const override;
    HostType GetHostType() const override { return m_hostType; }
    void SetHostType(HostType type) override;
    std::string Host() const override { return m_hostPath; }
    void SetHost(const std::string& host) override { m_hostPath = host; }
    int32_t NumRequestsQueued() const override { return static_cast<int32_t>(m_requests.size()); }
    int32_t NumRequests() const override { return m_numRequests; }
    int32_t NumSuccessfulRequests() const override { return m_numSuccessfulRequests; }
    int32_t NumFailedRequests() const override { return m_numFailedRequests; }
    double RPS() const override;
    bool RestrictMaxRequestRequeue() const override { return m_restrictMaxRequestRequeue; }
    void SetRestrictMaxRequestRequeue(bool restrict) override { m_restrictMaxRequestRequeue = restrict; }

    // For tests and the debug panel.
    RESTAPIConnectionState State() const { return m_state; }
    RESTAPIConnectionState TokenType() const { return m_tokenType; }
    const std::optional<std::string>& NextSessionNonce() const { return m_nextSessionNonce; }
    float CurrentBackoffSeconds() const { return m_backoffStrategy[static_cast<size_t>(m_backOffStrategyIndex)]; }
    bool IsUpgradeRequired() const { return m_upgradeRequired; }
    bool IsAccountDeleted() const { return m_accountDeleted; }
    // A request is on the wire: sent, its reply not yet read.
    bool IsExchangeUnderWay() const { return m_activeExchange != nullptr; }

private:
    struct StepInfo;
    struct Outcome;

    // Send routine (RestSendRoutine.cpp).
    kiln::Task SendRoutine();
    void QueueLoginStepIfNeeded();
    void BuildBodyAndHeaders(RESTAPIRequestBase& record, std::optional<std::string>& body);
    // Ends a record that was taken off the queue and never sent (its callback, no counting).
    void EndUnsent(const std::shared_ptr<RESTAPIRequestBase>& record, int32_t status, const std::string& message);
    void EndBroken(const std::shared_ptr<RESTAPIRequestBase>& record, const std::string& message);
    // Reads the finished exchange and acts on its status; true when the record was put back.
    bool TakeReply(const std::shared_ptr<RESTAPIRequestBase>& record, Outcome& outcome, bool timedOut, bool hadBody,
                   const std::string& startError, const std::string& method);
    void ReadOutcome(RESTAPIRequestBase& record, const platform::HttpExchange* exchange, bool timedOut, bool hadBody,
                     Outcome& outcome);
    // True when the record was put back at the head.
    bool HandleStatus(const std::shared_ptr<RESTAPIRequestBase>& record, const Outcome& outcome);
    void Retry(const std::shared_ptr<RESTAPIRequestBase>& record, int32_t status, const std::string& message,
               bool dropNonce);
    void Fail(RESTAPIRequestBase& record, int32_t status, const std::string& message);
    void RaiseMultiDeviceError(const std::string& url, const std::optional<Payload>& errorBody);
    void QueueRefreshAhead(const std::shared_ptr<RESTAPIRequestBase>& record);
    void AdvanceBackoff();
    int32_t AttemptLimit(const RESTAPIRequestBase& record) const;

    // Token sequence (RestTokens.cpp).
    bool AdoptStoredToken();
    void MigrateTokens();
    void QueueStep(RESTAPIConnectionState forState, const std::string& path, Payload body, const std::string& tokenKey,
                   RESTAPIConnectionState nextState);
    void AddCommonEntries(Payload& body, const std::string& path, int32_t& deltaSeconds);
    void OnStepSuccess(const std::shared_ptr<const LoginResponse>& reply, const std::string& tokenKey,
                       RESTAPIConnectionState nextState, const std::string& path, int32_t deltaSeconds);
    void OnStepFailure(int32_t status, const std::string& message, const std::string& path, bool isRefresh);
    void WriteToken();
    void DecodeClaims(const std::string& token);
    void SocialLogin(Provider provider, const std::string& accessToken);
    void Associate(Provider provider, const std::string& accessToken, bool relogin);
    std::optional<std::string> ClaimText(const char* claim) const;

    // Logging (RestLog.cpp): every line has its secrets masked.
    std::string Mask(std::string_view text) const;
    void LogDebug(const std::string& line);
    // Whether anyone reads the debug lines: the logging hub writes plain records of the
    // client's section (verbose remote logging, a test's watch), or LogWritten has a listener
    // beyond the facade's own forward that nobody hears. The traffic lines (the headers as JSON,
    // the bodies, each masked) cost a reply's frame more than the rest of its reading, so they
    // are built only then.
    bool DebugLinesRead() const;
    template <class Build>
    void LogDebugBuilt(Build&& build) {
        if (DebugLinesRead()) LogDebug(build());
    }
    void LogWarning(const std::string& line);
    void LogErrorDebug(const std::string& line);
    void LogHubError(const std::string& section, const std::string& line);
    void LogInfo(const std::string& line);
    // Runs a caller's callback; false when it threw (logged).
    template <class F>
    bool Guarded(const char* what, F&& call);
    // The owner's send gate, asked every frame a record waits; a gate that throws counts as
    // closed (logged as a failed callback).
    bool SendGateOpen();
    [[gnu::cold, gnu::noinline]] void LogCallbackFailure(const char* what, const char* error);
    // Runs a stage of the send routine's pass; false with the error's text when it threw.
    template <class F>
    static bool Stage(std::string& error, F&& call);

    RestClientSettings m_settings;
    BackendEvents m_events;
    QuarnBackend* m_owner = nullptr;
    HostType m_hostType;
    std::string m_hostPath;
    std::deque<std::shared_ptr<RESTAPIRequestBase>> m_requests;
    std::shared_ptr<RESTAPIRequestBase> m_activeRequest;
    RESTAPIConnectionState m_state = RESTAPIConnectionState::Unknown;
    RESTAPIConnectionState m_tokenType = RESTAPIConnectionState::Unknown;
    bool m_connected = false;
    bool m_previouslyConnected = false;
    float m_timeConnected = 0.0f;
    bool m_restrictMaxRequestRequeue = false;
    int32_t m_overrideRetryAttempts = 3;
    bool m_upgradeRequired = false;
    bool m_accountDeleted = false;
    std::optional<std::string> m_nextSessionNonce;
    std::array<float, 6> m_backoffStrategy = {0.2f, 1.0f, 2.0f, 3.0f, 5.0f, 10.0f};
    int32_t m_backOffStrategyIndex = 0;
    base::DateTime m_sessionStart;
    int32_t m_numRequests = 0;
    int32_t m_numSuccessfulRequests = 0;
    int32_t m_numFailedRequests = 0;
    HeaderMap m_defaultHeaders;
    std::vector<std::shared_ptr<IOfflineRequestCache>> m_offlineRequestCaches;
    std::shared_ptr<IResponseRecorder> m_responseRecorder;
    std::pair<std::optional<std::string>, std::optional<std::string>> m_lastErrorResponse;

    std::string m_token;
    std::optional<Payload> m_tokenProperties;
    std::shared_ptr<IKeyValueStore> m_tokenPrefs;
    bool m_newPlayer = true;
    std::optional<std::string> m_previousUserId;
    // The one login-flow step (factory, register or login) queued, active or waiting for its retry.
    std::shared_ptr<RESTAPIRequestBase> m_pendingStep;
    // The one token refresh queued or active, and the records put back to wait for it.
    std::shared_ptr<RESTAPIRequestBase> m_pendingRefresh;
    std::vector<std::weak_ptr<RESTAPIRequestBase>> m_waitingForRefresh;

    std::shared_ptr<platform::HttpExchange> m_activeExchange;
    // The active typed request's body, taken in (and its reply read) on the receiving thread.
    struct ReplyReader;
    std::shared_ptr<ReplyReader> m_activeReply;
    kiln::Coroutine m_routine;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
