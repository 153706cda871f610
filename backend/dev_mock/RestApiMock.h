/*
 * Splits the work into a context that holds the configuration list, a repository that filters the
 * list by path and reads the files, a mock that picks a configuration and counts deliveries, and a
 * decorator that wraps the mock and a real backend behind IBackend. Configurations travel by value
 * and also serve as the keys of the delivery counts, so their comparison operators are part of the
 * behaviour. The parts are joined by shared pointers at construction, which are used without a
 * null test.
 */
#pragma once
// Development stand-ins for the backend: configurations that answer chosen paths from JSON
// files under the engine's data folder, and a decorator that puts them in front of the real
// REST client. A configured answer is delivered inside Execute, before it returns; the queue,
// headers, login gate and retries are not involved.

#include "backend/dev_mock/ResponseTypeRegistry.h"
#include "backend/rest/IBackend.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::dev_mock {

// Error lines of the mock layer (the development tools log only errors).
using ErrorLog = std::function<void(const std::string&)>;
// Error lines to the logging hub under a section (the mock, repository or recorder class name).
ErrorLog HubErrorLog(std::string section);

// Ties one request path to one file, with an optional limit on deliveries. It is a plain value
// compared by content, so a copy leads to the same count in RestApiMock as the entry it was made
// from.
struct SerialisableRestApiResponseConfig {
    // Zero means no limit. It is the default, so a limit applies only with a positive maximum and
    // the infinite flag off.
    static constexpr int64_t InfiniteActivationCount = 0;

    std::string _configName;
    bool _isEnabled = true;
    // When set, the maximum is ignored. The flag takes no part in the comparisons below, so
    // flipping it keeps the count gathered so far.
    bool _isInfiniteActivations = false;
    int64_t _maxActivationsCount = InfiniteActivationCount;
    bool _isCustomEndpointPath = false;
    std::string _endpointNameClass;   // the request path it answers
    std::string _responsePathString;  // relative to the data folder
    std::string _responseClassName;   // simple name of the reply type

    bool IsActive() const { return _isEnabled; }
    bool IsInfiniteActivations() const { return _isInfiniteActivations; }
    int64_t MaxActivationsCount() const { return _maxActivationsCount; }
    const std::string& ConfigName() const { return _configName; }
    const std::string& EndpointPath() const { return _endpointNameClass; }
    const std::string& ResponsePathRelative() const { return _responsePathString; }
    std::filesystem::path ResponsePathAbsolute(const std::filesystem::path& dataFolder) const {
        // Standard path joining applies: "mocks/first.json" lands under the folder, while an
        // absolute path takes the folder's place.
        return dataFolder / _responsePathString;
    }
    const std::string& ResponseClassName() const { return _responseClassName; }
    std::string Description() const;
    // The whole text must match, case included: "api/x" answers neither "API/X" nor "api/x/1".
    bool HasSupport(const std::string& endpoint) const { return _endpointNameClass == endpoint; }
    // log may be empty here, and then the result alone tells the outcome. The default registry is
    // the process-wide one; another can be passed to check against a different set of types.
    bool IsValid(const ErrorLog& log, const ResponseTypeRegistry& types = ResponseTypeRegistry::Global()) const;

    // Equal when name, enabled flag, maximum count, path, response path and type name agree.
    friend bool operator==(const SerialisableRestApiResponseConfig& a, const SerialisableRestApiResponseConfig& b) {
        return a._configName == b._configName && a._isEnabled == b._isEnabled &&
               a._maxActivationsCount == b._maxActivationsCount && a._endpointNameClass == b._endpointNameClass &&
               a._responsePathString == b._responsePathString && a._responseClassName == b._responseClassName;
    }
    // Orders the keys of the mock's count map, so it must cover the same fields as operator==, or
    // unequal configurations could share a count. Changing one of these fields, such as a maximum
    // from 2 to 3, makes a new key that starts at 0. Two identical entries in a list share one
    // count.
    friend bool operator<(const SerialisableRestApiResponseConfig& a, const SerialisableRestApiResponseConfig& b) {
        return std::tie(a._configName, a._isEnabled, a._maxActivationsCount, a._endpointNameClass, a._responsePathString,
                        a._responseClassName) < std::tie(b._configName, b._isEnabled, b._maxActivationsCount,
                                                         b._endpointNameClass, b._responsePathString, b._responseClassName);
    }
};

struct SerialisableRestApiContext {
    std::vector<SerialisableRestApiResponseConfig> _mockResponseConfigs;
    // Returns a copy, so a loop over the result is not disturbed if the context is edited
    // meanwhile.
    std::vector<SerialisableRestApiResponseConfig> MockResponseConfigs() const { return _mockResponseConfigs; }
};

// The editor check of a mock asset: one error listing every invalid configuration, or a note
// that all are valid; nothing when no configuration is active.
void ValidateContext(const SerialisableRestApiContext& context, const ErrorLog& log);

// Keeps neither the filtered list nor any file text between calls, so an edit to the context or to
// a mock file shows at the next request.
class RestApiResponseRepository {
public:
    RestApiResponseRepository(std::shared_ptr<const SerialisableRestApiContext> context, std::filesystem::path dataFolder,
                              ErrorLog log)
        : m_context(std::move(context)), m_dataFolder(std::move(dataFolder)), m_log(std::move(log)) {}

    // Empty text stands for a null configuration, a missing file, a failed read and an empty file
    // alike; only the log tells the first three apart. The log function must not be empty, since
    // it is called without a test.
    std::string GetRawResponse(const SerialisableRestApiResponseConfig* config) const;
    std::vector<SerialisableRestApiResponseConfig> GetActiveResponseConfigs(const std::string& endpoint) const;

private:
    // Const only through this pointer: whoever else holds the context can still change the list.
    std::shared_ptr<const SerialisableRestApiContext> m_context;
    std::filesystem::path m_dataFolder;
    ErrorLog m_log;
};

class RestApiMock {
public:
    RestApiMock(std::shared_ptr<RestApiResponseRepository> repository, ErrorLog log)
        : m_repository(std::move(repository)), m_log(std::move(log)) {}

    // Makes the same choice as Execute but neither logs nor raises a count, so asking does not use
    // anything up. True promises a configuration, not a readable file.
    bool CanExecute(const std::string& endpoint) const { return !ChooseConfigs(endpoint).empty(); }
    // Answers the record from the first usable configuration: decoded into the record's reply
    // type and handed to its success callback, or a failure (404 without a configuration, 500
    // for a file that is missing, empty or not a valid reply).
    void Execute(const std::string& endpoint, RESTAPIRequestBase& record);
    // Reports deliveries that succeeded, plus one still in progress when asked from a success
    // callback. It searches without inserting, so asking about an unknown configuration leaves the
    // map unchanged.
    int64_t ActivationCount(const SerialisableRestApiResponseConfig& config) const {
        auto at = m_executionMeta.find(config);
        return at == m_executionMeta.end() ? 0 : at->second;
    }

private:
    // The active configurations for this path that are not used up, in list order; both CanExecute
    // and Execute rely on it, so they agree while nothing changes between them.
    std::vector<SerialisableRestApiResponseConfig> ChooseConfigs(const std::string& endpoint) const;

    std::shared_ptr<RestApiResponseRepository> m_repository;
    ErrorLog m_log;
    // Gains an entry when a configuration's text is first handed over for decoding. No method
    // clears it, so a used-up configuration stays used up for the life of the mock.
    std::map<SerialisableRestApiResponseConfig, int64_t> m_executionMeta;
};

// The backend with the mock in front of its typed JSON requests; everything else goes to it.
class RestApiDecorator final : public IBackend {
public:
    // Links the backend's events to those of the decorator one by one, so backend must not be
    // null. An event added to BackendEvents needs its own link there, or subscribers to the
    // decorator will not hear it.
    RestApiDecorator(std::shared_ptr<RestApiMock> mock, std::shared_ptr<IBackend> backend);

    // The decorator's own events, not the backend's: subscribers here hear the backend through the
    // links made in the constructor.
    BackendEvents& Events() override { return m_events; }
    void Init(QuarnBackend* owner) override { m_backend->Init(owner); }
    void Connect() override { m_backend->Connect(); }
    void SetDefaultHeader(const std::string& h, const std::optional<std::string>& v) override { m_backend->SetDefaultHeader(h, v); }
    void LogInWithDeviceId() override { m_backend->LogInWithDeviceId(); }
    void LogInWithFacebook(const std::string& t) override { m_backend->LogInWithFacebook(t); }
    void LogInWithPlayGameServices(const std::string& t) override { m_backend->LogInWithPlayGameServices(t); }
    void LogInWithApple(const std::string& t) override { m_backend->LogInWithApple(t); }
    void LogInWithGameCenter() override { m_backend->LogInWithGameCenter(); }
    void LogInWithCredentials(const std::string& u, const std::string& p) override { m_backend->LogInWithCredentials(u, p); }
    void ForceRefreshLoginToken() override { m_backend->ForceRefreshLoginToken(); }
    void AssociateFacebook(const std::string& t, bool r) override { m_backend->AssociateFacebook(t, r); }
    void AssociatePlayGameServices(const std::string& t, bool r) override { m_backend->AssociatePlayGameServices(t, r); }
    void AssociateApple(const std::string& t, bool r) override { m_backend->AssociateApple(t, r); }
    void AssociateGameCenter() override { m_backend->AssociateGameCenter(); }
    void RegisterAccount() override { m_backend->RegisterAccount(); }
    void RegisterForPushNotifications() override { m_backend->RegisterForPushNotifications(); }
    void UnregisterForPushNotifications() override { m_backend->UnregisterForPushNotifications(); }
    void SetToken(const std::string& t, bool w) override { m_backend->SetToken(t, w); }
    std::string ReadTokenForKey(const std::string& k) override { return m_backend->ReadTokenForKey(k); }
    bool TryReadTokenTypeForKey(const std::string& k, int32_t& v) override { return m_backend->TryReadTokenTypeForKey(k, v); }
    // Untyped requests skip the mock, even when a configuration exists for the path.
    void Execute(const std::string& name, const std::optional<Payload>& data, DictionarySuccess s, FailureCallbackFn f,
                 int32_t retries) override {
        m_backend->Execute(name, data, std::move(s), std::move(f), retries);
    }
    // The one method that consults the mock before the backend.
    void ExecuteTyped(const std::string& name, const std::optional<std::string>& hash, const std::optional<Payload>& data,
                      std::shared_ptr<RESTAPIRequestBase> record, int32_t maxRetries) override;
    // Uploads go straight to the backend as well, although they carry the same kind of record as a
    // typed request.
    void ExecuteUpload(const std::string& name, std::optional<Payload> metadata, std::optional<std::string> raw,
                       std::shared_ptr<RESTAPIRequestBase> record, int32_t retries) override {
        m_backend->ExecuteUpload(name, std::move(metadata), std::move(raw), std::move(record), retries);
    }
    // A 404 or 500 made by the mock goes to the request's failure callback and is not reflected
    // here.
    std::pair<std::optional<std::string>, std::optional<std::string>> GetLastErrorResponse() override {
        return m_backend->GetLastErrorResponse();
    }
    // Reaches backend requests only; a mocked request is already finished when ExecuteTyped
    // returns, so it leaves nothing to abandon.
    void AbandonAllRequests(bool f) override { m_backend->AbandonAllRequests(f); }
    bool AbandonFirstRequestWithURL(const std::string& u, bool f) override { return m_backend->AbandonFirstRequestWithURL(u, f); }
    bool IsRequestActiveOrQueued(const std::string& u) const override { return m_backend->IsRequestActiveOrQueued(u); }
    void LogOut() override { m_backend->LogOut(); }
    void Disconnect() override { m_backend->Disconnect(); }
    void Reconnect() override { m_backend->Reconnect(); }
    std::optional<std::string> UserId() const override { return m_backend->UserId(); }
    std::optional<std::string> DeviceId() const override { return m_backend->DeviceId(); }
    bool IsAssociated() const override { return m_backend->IsAssociated(); }
    bool CheckAssociation(Provider p) const override { return m_backend->CheckAssociation(p); }
    std::optional<std::string> GetAssociatedSocialID(Provider p) const override { return m_backend->GetAssociatedSocialID(p); }
    std::string UserToken() const override { return m_backend->UserToken(); }
    bool IsConnected() const override { return m_backend->IsConnected(); }
    bool IsLoggedIn() const override { return m_backend->IsLoggedIn(); }
    HostType GetHostType() const override { return m_backend->GetHostType(); }
    void SetHostType(HostType t) override { m_backend->SetHostType(t); }
    std::string Host() const override { return m_backend->Host(); }
    void SetHost(const std::string& h) override { m_backend->SetHost(h); }
    // This and the figures below come from the backend alone, so mocked requests do not show in
    // them.
    int32_t NumRequestsQueued() const override { return m_backend->NumRequestsQueued(); }
    int32_t NumRequests() const override { return m_backend->NumRequests(); }
    int32_t NumSuccessfulRequests() const override { return m_backend->NumSuccessfulRequests(); }
    int32_t NumFailedRequests() const override { return m_backend->NumFailedRequests(); }
    double RPS() const override { return m_backend->RPS(); }
    bool RestrictMaxRequestRequeue() const override { return m_backend->RestrictMaxRequestRequeue(); }
    void SetRestrictMaxRequestRequeue(bool r) override { m_backend->SetRestrictMaxRequestRequeue(r); }

private:
    std::shared_ptr<RestApiMock> m_mock;
    std::shared_ptr<IBackend> m_backend;
    BackendEvents m_events;
    // Declared last so that the handles are destroyed first, while m_events and m_backend, the two
    // ends of each link, still exist.
    std::vector<base::ScopedEventHandle> m_forwarders;
};

}  // namespace pitlune::dev_mock
