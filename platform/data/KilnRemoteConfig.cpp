/*
 * Runs one remote configuration fetch at a time as a chain of asynchronous steps. FetchData starts
 * the initialisation, whose completion leads through OnInitialized and OnSignedIn to the request,
 * while the configs themselves arrive separately through the services' event and end in
 * OnDataFetched. The steps share a fetch number and an in-progress flag, and a completion that no
 * longer matches them does nothing. EndFailed can close the fetch from each step, or from
 * IsFetchComplete when the time is up.
 */
#include "platform/data/KilnRemoteConfig.h"

#include "engine/Engine.h"

#include <nlohmann/json.hpp>

namespace pitlune {
namespace {

// The task FetchData returns: it ends when the configs have been requested or the fetch failed.
class FetchOperation final : public kiln::AsyncOperation {
public:
    void End(bool ok, const std::string& error = {}) { Finish(ok ? Status::Succeeded : Status::Failed, error); }
};

std::shared_ptr<kiln::AsyncOperation> CompletedFetch() {
    auto operation = std::make_shared<FetchOperation>();
    operation->End(true);
    return operation;
}

}  // namespace

KilnRemoteConfig::KilnRemoteConfig(std::shared_ptr<IKilnServices> services, KilnRemoteConfigSettings settings)
    : m_services(std::move(services)), m_settings(std::move(settings)) {
    m_alive->self = this;
}

KilnRemoteConfig::~KilnRemoteConfig() {
    // A continuation that has locked the Alive block keeps it in existence past this destructor,
    // so the pointer inside is cleared too.
    m_alive->self = nullptr;
    // The event's handler captures a bare `this`, and the shared services may outlive the client.
    m_fetchCompleted.Unsubscribe();
}

// With neither a clock nor an engine the time reads 0, so between two such readings no silence is
// measured.
double KilnRemoteConfig::Now() const {
    if (m_settings.now) return m_settings.now();
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
}

bool KilnRemoteConfig::IsFetchComplete() const {
    // The limit is checked only when someone asks, and counts from FetchData, not from the latest
    // step. With a limit of 30 and a start at 100, the fetch still runs at 130 and ends at 130.5.
    if (m_isFetchInProgress && Now() - m_fetchStarted > m_settings.silenceLimitSeconds) {
        EndFailed("the services gave no answer within " + std::to_string(m_settings.silenceLimitSeconds) + " s");
    }
    return m_isFetchComplete;
}

// An empty callback still gets a handle of its own but is not stored; removing that handle does
// nothing.
int KilnRemoteConfig::AddOnDataFetchedCallback(DataFetchedCallback callback) {
    const int handle = m_nextHandle++;
    if (callback) m_onDataFetched.emplace(handle, std::move(callback));
    return handle;
}

void KilnRemoteConfig::RemoveOnDataFetchedCallback(int handle) { m_onDataFetched.erase(handle); }

std::shared_ptr<kiln::AsyncOperation> KilnRemoteConfig::FetchData(const std::string& environmentId, const std::string& userId,
                                                                  RemoteConfigUserAttributes userAttributes) {
    // A call during a running fetch starts nothing: its ids and attributes are ignored, and the
    // operation returned has already succeeded, though the configs may still be on their way.
    if (m_isFetchInProgress) return CompletedFetch();
    m_logger.Log("FetchData begun with envId: " + environmentId + " and uid: " + userId + ".");
    m_isFetchComplete = false;
    m_isFetchInProgress = true;
    m_fetchStarted = Now();
    m_attributes = userAttributes;
    const uint64_t fetch = ++m_fetch;
    m_operation = std::make_shared<FetchOperation>();
    // Without a poster the whole chain may run inside Initialize, and a data callback may then
    // begin another fetch that replaces m_operation; this copy still returns the operation of this
    // call.
    auto operation = m_operation;
    if (!m_services) {
        EndFailed("no services are installed");
        return operation;
    }
    m_services->SetCustomUserId(userId);
    m_services->SetEnvironmentId(environmentId);
    m_logger.Log("Initializing Kiln Services.");
    m_services->Initialize(Continue(fetch, &KilnRemoteConfig::OnInitialized));
    return operation;
}

// The checks sit in `run`, after the posting, so the client's state is read where the step will
// run, not on the completing thread. If fetch 3 fails, m_fetch becomes 4, and a completion still
// carrying 3 is dropped.
IKilnServices::Done KilnRemoteConfig::Continue(uint64_t fetch, void (KilnRemoteConfig::*step)(uint64_t, const std::string&)) {
    std::weak_ptr<Alive> alive = m_alive;
    auto run = [alive, fetch, step](const std::string& error) {
        const auto held = alive.lock();
        if (!held || !held->self || held->self->m_fetch != fetch || !held->self->m_isFetchInProgress) return;
        (held->self->*step)(fetch, error);
    };
    return [run, poster = m_settings.mainThread](const std::string& error) {
        if (!poster) {
            run(error);
            return;
        }
        // Once the executor is gone with the platform core, nothing is left to continue.
        (void)poster.Append([run, error] { run(error); });
    };
}

void KilnRemoteConfig::OnInitialized(uint64_t fetch, const std::string& error) {
    if (!error.empty()) return EndFailed("initializing the services failed: " + error);
    m_logger.Log("Kiln Services initialized, beginning Sign In.");
    if (!m_services->IsSignedIn()) {
        m_services->SignInAnonymously(Continue(fetch, &KilnRemoteConfig::OnSignedIn));
        return;
    }
    OnSignedIn(fetch, {});
}

void KilnRemoteConfig::OnSignedIn(uint64_t fetch, const std::string& error) {
    if (!error.empty()) return EndFailed("signing in failed: " + error);
    m_logger.Log("Beginning to fetch configs.");
    m_fetchCompleted.Unsubscribe();
    // Subscribed before the request goes out, so an answer raised from within FetchConfigs is not
    // missed.
    m_fetchCompleted = m_services->FetchCompleted.Subscribe([this, fetch](const std::string& origin) {
        // Only an answer to the fetch in progress applies: one that comes after its silence ended
        // it (or after a newer fetch began) is dropped, and the last data stays.
        if (m_fetch != fetch || !m_isFetchInProgress) {
            m_logger.Log("Dropped configs (origin: " + origin + ") that came after their fetch ended.");
            return;
        }
        OnDataFetched(origin);
    });
    m_services->FetchConfigs({{"MaxSeriesZeroIndexed", m_attributes.MaxSeriesZeroIndexed}},
                             Continue(fetch, &KilnRemoteConfig::OnRequested));
}

// Success ends only the operation; the fetch stays in progress until the configs arrive or it
// fails.
void KilnRemoteConfig::OnRequested(uint64_t, const std::string& error) {
    if (!error.empty()) return EndFailed("requesting the configs failed: " + error);
    if (auto* operation = static_cast<FetchOperation*>(m_operation.get())) operation->End(true);
}

void KilnRemoteConfig::OnDataFetched(const std::string& origin) {
    const std::string text = m_services->AppConfigJson();
    // The configuration holds no secrets: it is what every player of the environment receives.
    m_logger.Log("Fetched configs (origin: " + origin + "): " + text);
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so takes the same error path as a valid array.
    auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        m_remoteConfigData = std::make_shared<const RemoteConfigData::Json>(std::move(parsed));
    } else {
        m_logger.LogError("The fetched configs are not a JSON object; the last data stays.");
    }
    // Both flags change before the callbacks run, so a callback sees the fetch as complete and can
    // start the next one.
    m_isFetchInProgress = false;
    m_isFetchComplete = true;
    // Needed when the configs arrive before the request's own completion, which Continue then
    // drops.
    if (auto* operation = static_cast<FetchOperation*>(m_operation.get())) operation->End(true);
    const RemoteConfigData data(m_remoteConfigData);
    // Iterating over a copy lets a callback add or remove registrations; one removed during the
    // round is still called in it. The callbacks also run after rejected text, with the last data.
    const auto callbacks = m_onDataFetched;
    for (const auto& [handle, callback] : callbacks) callback(data);
}

// Const because IsFetchComplete calls it, hence the mutable members. The data callbacks are not
// called on failure.
void KilnRemoteConfig::EndFailed(const std::string& why) const {
    m_logger.LogError("The remote configuration fetch ended: " + why + "; the last data stays.");
    m_isFetchInProgress = false;
    m_isFetchComplete = true;
    ++m_fetch;  // a late answer of the abandoned fetch is dropped
    if (auto* operation = static_cast<FetchOperation*>(m_operation.get())) operation->End(false, why);
}

std::shared_ptr<IRemoteConfigImpl> RemoteConfigTypeExtensions::GetImpl(RemoteConfigType type, std::shared_ptr<IKilnServices> services,
                                                                     KilnRemoteConfigSettings settings) {
    if (type == RemoteConfigType::Kiln && services) return std::make_shared<KilnRemoteConfig>(std::move(services), std::move(settings));
    return std::make_shared<DisabledRemoteConfig>();
}

}  // namespace pitlune
