#pragma once
// The engine vendor's remote-configuration client over a layer of the service's calls. A
// fetch initialises the services, signs in anonymously when nobody is signed in, subscribes
// to the service's fetch-completed event and requests the configs with the user attribute
// "MaxSeriesZeroIndexed". The service's completions may come on any thread: each continuation
// is posted to the main-thread executor. A failed initialisation, sign-in or request, or a
// service silent past the limit, ends the fetch: the last data stays, the fetch counts as
// complete (the boot waits on it), and the failure is logged.

#include "app/MainThreadExecutor.h"
#include "app/core/QZLogger.h"
#include "backend/remote_config/RemoteConfigProviders.h"
#include "base/Event.h"
#include "platform/data/IPlatformDataServices.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

// The vendor's services as the client calls them. Completions may run on any thread.
class IKilnServices {
public:
    // Called with the error text, empty on success.
    using Done = std::function<void(const std::string& error)>;

    virtual ~IKilnServices() = default;
    virtual void Initialize(Done done) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignInAnonymously(Done done) = 0;
    virtual void SetCustomUserId(const std::string& userId) = 0;
    virtual void SetEnvironmentId(const std::string& environmentId) = 0;
    // Requests the configs; `requested` tells whether the request went out, the answer comes
    // through FetchCompleted.
    virtual void FetchConfigs(const std::map<std::string, int32_t>& userAttributes, Done requested) = 0;
    // The current application configuration as JSON text.
    virtual std::string AppConfigJson() const = 0;
    // Raised with the answer's origin ("Remote", "Cached", "Default").
    base::Event<const std::string&> FetchCompleted;
};

struct KilnRemoteConfigSettings {
    // How long a fetch may wait on the services before it ends as failed.
    double silenceLimitSeconds = 30.0;
    // Seconds on a steady clock; the current engine's real time when not set.
    std::function<double()> now;
    // Where continuations run; inline when empty (tests on one thread).
    MainThreadExecutor::Poster mainThread;
};

class KilnRemoteConfig final : public IRemoteConfigImpl {
public:
    KilnRemoteConfig(std::shared_ptr<IKilnServices> services, KilnRemoteConfigSettings settings = {});
    ~KilnRemoteConfig() override;

    // False before the first fetch and while one runs. Asked while a fetch runs, it also ends
    // a fetch the services have left silent past the limit.
    bool IsFetchComplete() const override;
    RemoteConfigData FetchedData() const override { return RemoteConfigData(m_remoteConfigData); }
    std::shared_ptr<kiln::AsyncOperation> FetchData(const std::string& environmentId, const std::string& userId,
                                                    RemoteConfigUserAttributes userAttributes) override;
    int AddOnDataFetchedCallback(DataFetchedCallback callback) override;
    void RemoveOnDataFetchedCallback(int handle) override;
    bool IsFetchInProgress() const { return m_isFetchInProgress; }

private:
    void OnInitialized(uint64_t fetch, const std::string& error);
    void OnSignedIn(uint64_t fetch, const std::string& error);
    void OnRequested(uint64_t fetch, const std::string& error);
    void OnDataFetched(const std::string& origin);
    void EndFailed(const std::string& why) const;
    // The step, run on the main thread while this client lives and that fetch is current.
    IKilnServices::Done Continue(uint64_t fetch, void (KilnRemoteConfig::*step)(uint64_t, const std::string&));
    double Now() const;

    // Continuations hold it weakly: one that arrives after the client is gone is dropped.
    struct Alive {
        KilnRemoteConfig* self = nullptr;
    };

    std::shared_ptr<IKilnServices> m_services;
    KilnRemoteConfigSettings m_settings;
    mutable QZLogger m_logger{"KilnRemoteConfig"};
    std::shared_ptr<const RemoteConfigData::Json> m_remoteConfigData;
    std::map<int, DataFetchedCallback> m_onDataFetched;
    int m_nextHandle = 1;
    mutable bool m_isFetchComplete = false;
    mutable bool m_isFetchInProgress = false;
    mutable uint64_t m_fetch = 0;
    double m_fetchStarted = 0.0;
    RemoteConfigUserAttributes m_attributes;
    mutable std::shared_ptr<kiln::AsyncOperation> m_operation;
    base::EventHandle m_fetchCompleted;
    std::shared_ptr<Alive> m_alive = std::make_shared<Alive>();
};

// The client a configured type selects: Kiln gives the vendor's client over the services
// (the disabled one when none are given), any other value the disabled one.
struct RemoteConfigTypeExtensions {
    static std::shared_ptr<IRemoteConfigImpl> GetImpl(RemoteConfigType type, std::shared_ptr<IKilnServices> services = nullptr,
                                                      KilnRemoteConfigSettings settings = {});
};

}  // namespace pitlune
