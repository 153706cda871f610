#pragma once
// The client's picture of the current club tournament: the event model read from every
// tournament section the server sends (login sync, club join, race round-up, its own sync),
// syncs on request behind a 30 s cool-down, model-changed events at the event's start and end,
// the clean-up when the player leaves the club, prize claims with their analytics, and the
// saved last-seen reputations. The wrapper switches between the real manager and the dummy
// by the feature flag. The game's neighbours come through ClubTournamentServices (each member
// may stay empty). Main thread only.

#include "app/game/ICurrentTimeProvider.h"
#include "backend/request/Request.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"
#include "foundation/ICoroutineScheduler.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZ::ClubTournaments {

enum class ClubTournamentEventCode : int32_t { FeatureStatusChanged = 0, EventInfoModelChanged = 1 };
enum class ClubTournamentRewardSource : int32_t { ClubTournamentClubReward = 0, ClubTournamentPlayerReward = 1 };
const char* RewardSourceName(ClubTournamentRewardSource source);

struct ClubTournamentEndpoints {
    static inline const PostEndpoint Register{"api/game/clubtournaments/register"};
    static inline const PostEndpoint ClaimPrize{"api/game/clubtournaments/claimprize"};
    static inline const GetEndpoint Sync{"api/game/clubtournaments/player/sync"};
    // The server's test paths, for the debug panel only: defined only in builds with the debug
    // tools (ClubTournamentManager.cpp), so the shipped client carries none of them.
    static const PostEndpoint DebugRegister;
    static const PostEndpoint DebugAddPendingResult;
};

using Failure = std::function<void(int32_t status, const std::string& message)>;

class IClubTournamentNetworkHandler {
public:
    virtual ~IClubTournamentNetworkHandler() = default;
    // False when the request layer refused the request (then no callback runs).
    virtual bool ClaimPrizes(const base::Guid& eventId,
                             std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeResponse>&)> ok,
                             Failure fail) = 0;
    virtual bool Sync(std::function<void(const std::shared_ptr<ClubTournamentSyncResponse>&)> ok, Failure fail) = 0;
};

class ClubTournamentNetworkHandler final : public IClubTournamentNetworkHandler {
public:
    explicit ClubTournamentNetworkHandler(IRequestHandler* handler = nullptr) : m_handler(handler) {}
    bool ClaimPrizes(const base::Guid& eventId,
                     std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeResponse>&)> ok,
                     Failure fail) override;
    bool Sync(std::function<void(const std::shared_ptr<ClubTournamentSyncResponse>&)> ok, Failure fail) override;

private:
    IRequestHandler* m_handler;
};

struct ClubTournamentClaimPrizeInfoModelFactory {
    // A reply without a result or a prize definition leaves that member absent.
    static std::shared_ptr<ClubTournamentClaimPrizeInfoModel> Make(const ClubTournamentClaimPrizeResponse& response);
};

struct ClubTournamentServices {
    std::shared_ptr<const ICurrentTimeProvider> time;
    std::shared_ptr<ICoroutineScheduler> scheduler;
    std::shared_ptr<IClubTournamentNetworkHandler> network;
    ClubTournamentInfoServices infoServices;
    // The club state provider: whether the player is in a club, and its id.
    std::function<bool()> isUserInClub;
    std::function<base::Guid()> clubId;
    // EventInfoModelChanged carries the model, FeatureStatusChanged whether the real manager is on.
    std::function<void(ClubTournamentEventCode, const std::shared_ptr<ClubTournamentInfoModel>&, bool)> route;
    // The save's persistent model; store writes the save at once, save writes it as it stands.
    std::function<std::optional<ClubTournamentPersistentModel>()> loadPersistentModel;
    std::function<void(const std::optional<ClubTournamentPersistentModel>&)> storePersistentModel;
    std::function<void()> savePersistentModel;
    // The claim's card records (the card manager applies them and fires its events).
    std::function<void(const std::vector<std::shared_ptr<CardRecordDTO>>&)> updateCardRecords;
    // Analytics: one claim event per prize with rewards, then one report per currency, boost
    // or crate reward of it.
    std::function<void(const ClubTournamentMemberResultModel&, ClubTournamentRewardSource, const RewardData& first)>
        rewardClaimed;
    std::function<void(ClubTournamentRewardSource, const RewardData&)> rewardGiven;
};

class IClubTournamentManager {
public:
    using Done = std::function<void()>;
    using Claimed = std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeInfoModel>&)>;
    virtual ~IClubTournamentManager() = default;
    virtual std::shared_ptr<ClubTournamentInfoModel> EventModel() const = 0;
    virtual void SetEventModel(std::shared_ptr<ClubTournamentInfoModel> model) = 0;
    virtual std::optional<ClubTournamentPersistentModel> PersistentModel() const = 0;
    virtual void SetPersistentModel(const std::optional<ClubTournamentPersistentModel>& model) = 0;
    virtual void InitSubscriptions() = 0;
    virtual void DisposeSubscriptions() = 0;
    virtual void ParseTournament(const ClubTournamentInfoDTO& info) = 0;
    virtual void ClaimPrizes(const ClubTournamentMemberResultModel* result, Claimed onSuccess, Done onFailure) = 0;
    virtual void CallSync(Done onSuccess, Done onFailure) = 0;
    virtual void CallImmediateSync(Done onSuccess, Done onFailure) = 0;
    virtual void SavePersistentModel() = 0;
    // The club events the manager hears while subscribed (the composition root forwards them).
    virtual void OnJoinClubResponse(int32_t result, const std::shared_ptr<ClubTournamentInfoDTO>& section) = 0;
    virtual void OnUserClubLeft() = 0;
};

class ClubTournamentManagerImpl final : public IClubTournamentManager {
public:
    static constexpr double s_syncCooldownSeconds = 30.0;
    static constexpr const char* k_logSectionName = "ClubTournamentManagerImpl";

    explicit ClubTournamentManagerImpl(ClubTournamentServices services);
    ~ClubTournamentManagerImpl() override;

    std::shared_ptr<ClubTournamentInfoModel> EventModel() const override { return m_eventModel; }
    void SetEventModel(std::shared_ptr<ClubTournamentInfoModel> model) override;
    std::optional<ClubTournamentPersistentModel> PersistentModel() const override;
    void SetPersistentModel(const std::optional<ClubTournamentPersistentModel>& model) override;
    void InitSubscriptions() override { m_subscribed = true; }
    void DisposeSubscriptions() override;
    void ParseTournament(const ClubTournamentInfoDTO& info) override;
    void ClaimPrizes(const ClubTournamentMemberResultModel* result, Claimed onSuccess, Done onFailure) override;
    void CallSync(Done onSuccess, Done onFailure) override;
    void CallImmediateSync(Done onSuccess, Done onFailure) override;
    void SavePersistentModel() override;
    void OnJoinClubResponse(int32_t result, const std::shared_ptr<ClubTournamentInfoDTO>& section) override;
    void OnUserClubLeft() override;

    base::DateTime NextSyncTimestamp = base::DateTime::MinValue;
    bool IsSubscribed() const { return m_subscribed; }
    bool IsSyncScheduled() const { return m_syncRoutine.has_value(); }
    bool IsSyncInFlight() const { return m_syncInFlight; }

private:
    base::DateTime Now() const { return m_services.time->Now(); }
    void Route(ClubTournamentEventCode code, bool flag = false) const;
    void RefreshPersistentModel();
    void Schedule(std::optional<kiln::Coroutine>& handle, base::DateTime moment, bool start);
    void Cancel(std::optional<kiln::Coroutine>& handle);
    void OnEventStarted();
    void OnEventEnded();
    void SendSync();
    void AnswerSyncs(bool success);
    void CleanUp();
    void ReportClaim(const ClubTournamentMemberResultModel& result);

    ClubTournamentServices m_services;
    std::shared_ptr<ClubTournamentManagerImpl*> m_alive;
    std::vector<std::pair<Done, Done>> m_syncCallbacks;  // a stack: the back is the most recent
    std::shared_ptr<ClubTournamentInfoModel> m_eventModel;
    std::optional<kiln::Coroutine> m_startRoutine, m_endRoutine, m_syncRoutine;
    bool m_syncInFlight = false;
    bool m_subscribed = false;
};

class DummyClubTournamentManagerImpl : public IClubTournamentManager {
public:
    std::shared_ptr<ClubTournamentInfoModel> EventModel() const override;
    void SetEventModel(std::shared_ptr<ClubTournamentInfoModel>) override {}
    std::optional<ClubTournamentPersistentModel> PersistentModel() const override { return ClubTournamentPersistentModel{}; }
    void SetPersistentModel(const std::optional<ClubTournamentPersistentModel>&) override {}
    void InitSubscriptions() override {}
    void DisposeSubscriptions() override {}
    void ParseTournament(const ClubTournamentInfoDTO&) override {}
    void ClaimPrizes(const ClubTournamentMemberResultModel*, Claimed, Done onFailure) override {
        if (onFailure) onFailure();
    }
    void CallSync(Done, Done onFailure) override {
        if (onFailure) onFailure();
    }
    void CallImmediateSync(Done, Done onFailure) override {
        if (onFailure) onFailure();
    }
    void SavePersistentModel() override {}
    void OnJoinClubResponse(int32_t, const std::shared_ptr<ClubTournamentInfoDTO>&) override {}
    void OnUserClubLeft() override {}
};

class ClubTournamentManagerWrapper final : public IClubTournamentManager {
public:
    explicit ClubTournamentManagerWrapper(ClubTournamentServices services);
    ~ClubTournamentManagerWrapper() override { Dispose(); }

    // Picks the real manager when the flag is on; a repeated value changes nothing.
    void RefreshImplementation(bool isFeatureEnabled);
    void Dispose() { Implementation().DisposeSubscriptions(); }
    IClubTournamentManager& Implementation() const { return *m_implementation; }
    ClubTournamentManagerImpl& Actual() const { return *m_actual; }

    std::shared_ptr<ClubTournamentInfoModel> EventModel() const override { return Implementation().EventModel(); }
    void SetEventModel(std::shared_ptr<ClubTournamentInfoModel> m) override { Implementation().SetEventModel(std::move(m)); }
    std::optional<ClubTournamentPersistentModel> PersistentModel() const override { return Implementation().PersistentModel(); }
    void SetPersistentModel(const std::optional<ClubTournamentPersistentModel>& m) override {
        Implementation().SetPersistentModel(m);
    }
    void InitSubscriptions() override { Implementation().InitSubscriptions(); }
    void DisposeSubscriptions() override { Implementation().DisposeSubscriptions(); }
    void ParseTournament(const ClubTournamentInfoDTO& info) override { Implementation().ParseTournament(info); }
    void ClaimPrizes(const ClubTournamentMemberResultModel* r, Claimed ok, Done fail) override {
        Implementation().ClaimPrizes(r, std::move(ok), std::move(fail));
    }
    void CallSync(Done ok, Done fail) override { Implementation().CallSync(std::move(ok), std::move(fail)); }
    void CallImmediateSync(Done ok, Done fail) override { Implementation().CallImmediateSync(std::move(ok), std::move(fail)); }
    void SavePersistentModel() override { Implementation().SavePersistentModel(); }
    void OnJoinClubResponse(int32_t result, const std::shared_ptr<ClubTournamentInfoDTO>& s) override {
        Implementation().OnJoinClubResponse(result, s);
    }
    void OnUserClubLeft() override { Implementation().OnUserClubLeft(); }

private:
    void SetImplementation(IClubTournamentManager* implementation);

    std::function<void(ClubTournamentEventCode, const std::shared_ptr<ClubTournamentInfoModel>&, bool)> m_route;
    std::unique_ptr<DummyClubTournamentManagerImpl> m_dummy;
    std::unique_ptr<ClubTournamentManagerImpl> m_actual;
    IClubTournamentManager* m_implementation = nullptr;
    std::optional<bool> m_flag;
};

}  // namespace QZ::ClubTournaments
