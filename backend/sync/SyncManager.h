#pragma once
// The full sync: one quiet GET of "api/game/sync_v2" whose reply is spread over the game's
// managers in a fixed order (the steps in SyncManager.cpp), through the receivers of
// SyncReceivers.h. The boot calls SyncServer once and waits for HasSynced, then for IsReady;
// the race-weekend manager reads IsReady, the collection milestones listen to OnSyncComplete.
// The composition root wraps it in its ISyncManager.
//
// One sync at a time: a call while one is under way does nothing. The game's request handler
// drops a body-less request to a path already active or queued (the account linker's profile
// refresh GETs the same path), so SyncServer first waits, a frame at a time, until no request
// to the path is left; a wait longer than the limit, or a request the handler refuses, ends as
// a failed sync with status 0, so a later SyncServer can run again.
//
// Each step of applying a reply runs guarded: a manager that throws is logged and the later
// steps still run, so IsReady and OnSyncComplete are always reached.

#include "backend/request/Request.h"
#include "backend/sync/SyncReceivers.h"
#include "base/Event.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

class EventRouter;

struct SyncManagerSettings {
    // How long SyncServer waits for another request to the sync path to end (unscaled seconds):
    // longer than the REST client takes to give up on one request (3 retries of 31 s with back-off).
    double requestWaitLimitSeconds = 120.0;
};

class SyncManager {
public:
    static constexpr std::string_view k_logSectionName = "SyncManager";
    // The status of a sync that never reached the server (refused by the request handler, or
    // still waiting for the path at the limit): the failure of a request without a reply.
    static constexpr int32_t k_statusNotSent = 0;

    using PathBusyQuery = std::function<bool(const std::string& path)>;

    // `pathBusy` tells whether a request to a path is active or queued in the backend client
    // (QuarnBackend::IsRequestActiveOrQueued); without one the path counts as free. The request
    // handler defaults to the process-wide one (read when the sync is sent), the router to the
    // process-wide one.
    SyncManager(SyncReceivers receivers, PathBusyQuery pathBusy, IRequestHandler* handler = nullptr,
                EventRouter* router = nullptr, SyncManagerSettings settings = {});
    ~SyncManager();
    SyncManager(const SyncManager&) = delete;
    SyncManager& operator=(const SyncManager&) = delete;

    // True once a sync reply has been applied in this session.
    bool HasSynced() const { return m_hasSynced; }
    // True when the synced data may be used: set at the end of a sync, or later, once the
    // race-weekend manager has refreshed an expired player record.
    bool IsReady() const { return m_isReady; }
    // A sync is under way (waiting for the path, sent, or being applied).
    bool IsSyncing() const { return m_isSyncing; }

    // Starts a sync unless one is under way; clears IsReady.
    void SyncServer();
    // The race-weekend refresh has completed: sets IsReady and stops listening.
    void GameReady();

    // The reply handlers; public so that a reply decoded elsewhere (a benchmark, a replay) can
    // be applied the same way.
    void OnSyncSuccess(const SyncResponse& reply);
    void OnSyncFailure(int32_t status, const std::string& message);

    SyncReceivers& Receivers() { return m_receivers; }

    // Raised after a successful sync has been applied.
    base::Event<> OnSyncComplete;

private:
    kiln::Task WaitForPathThenSend();
    void Send();
    void ApplySteps(const SyncResponse& reply);
    void ApplyOffers(const SyncResponse& reply);
    void ApplyReadiness();
    void ApplyClubs(const SyncResponse& reply);
    void ApplyCollectionMilestones(const SyncResponse& reply);
    void StartDataPlatformSession(const SyncResponse& reply);
    bool FlagOn(std::string_view flag) const;
    void StopWaiting();

    SyncReceivers m_receivers;
    PathBusyQuery m_pathBusy;
    IRequestHandler* m_handler;
    EventRouter* m_router;
    SyncManagerSettings m_settings;

    bool m_isReady = false;
    bool m_hasSynced = false;
    bool m_isSyncing = false;
    kiln::Coroutine m_wait;
    base::ScopedEventHandle m_gameReadyHandle;
    // Held by the reply callbacks, so that a reply after this manager is gone finds nothing.
    std::shared_ptr<SyncManager*> m_self;
};

// The session state's part of a sync, over the state the provider gives (the composition root
// makes a new one on every restart).
class SessionState;
class SessionStateSyncReceiver final : public ISyncSession {
public:
    explicit SessionStateSyncReceiver(std::function<SessionState*()> state) : m_state(std::move(state)) {}
    int32_t UserSeason() const override;
    void SetNextAssetsTradeTimestamp(base::DateTime tradeInResetTime) override;
    void UpdateWinsRemainingCounter(int32_t winsRemainingToUnlock) override;

private:
    SessionState& State() const;
    std::function<SessionState*()> m_state;
};

}  // namespace pitlune
