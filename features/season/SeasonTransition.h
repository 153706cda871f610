#pragma once
// Moving the player into a new season after a request answered 442: the season clean-up, then
// the season refresh, whose final progress and rewards go to the game's season refresh handler
// (which stores them in the save and restarts the session). SeasonSchedule's sync update lives
// here too.
//
// One change-over at a time: the burst of 442s that follows a rollover (every request in flight
// answers it) must not run parallel clean-ups, refreshes and restarts. SeasonChangeOver starts a
// service only when none is running; a 442 meeting one in flight is logged and starts nothing.

#include "backend/request/Request.h"
#include "backend/sync/SyncReceivers.h"
#include "features/season/ISeasonServices.h"
#include "features/season/SeasonScoreCalculator.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

// The current season (-1 when unknown) and the next season's start (the minimum date when unknown).
void SetSeasonScheduleFromSyncResponse(SeasonSchedule& schedule, const std::shared_ptr<SeasonDTO>& currentSeason,
                                       const std::shared_ptr<SeasonDTO>& nextSeason);

// The schedule as the sync fans out to it (just before the season score calculator).
class SeasonScheduleSyncReceiver : public ISyncSeasons {
public:
    explicit SeasonScheduleSyncReceiver(SeasonSchedule& schedule) : m_schedule(schedule) {}
    void SetFromSyncResponse(const std::shared_ptr<SeasonDTO>& currentSeason,
                             const std::shared_ptr<SeasonDTO>& nextSeason) override {
        SetSeasonScheduleFromSyncResponse(m_schedule, currentSeason, nextSeason);
    }

private:
    SeasonSchedule& m_schedule;
};

// SeasonRewards in its save form: the members in this order are the save format.
nlohmann::ordered_json SeasonRewardsJson(const SeasonRefreshResponse& reply, const SeasonScoreProgressData& progress);
// SeasonScoreProgressData in its save form (the property names; "OverallProgress" picks the milestone).
nlohmann::ordered_json SeasonProgressJson(const SeasonScoreProgressData& progress);

class SeasonTransitionService : public std::enable_shared_from_this<SeasonTransitionService> {
public:
    using Json = nlohmann::ordered_json;

    struct Services {
        IRequestHandler* requestHandler = nullptr;  // the process-wide one when none
        // Logged as exceptions: "Season cleanup failed {0}: {1}", "Season refresh failed {0}: {1}".
        std::function<void(const std::string&)> logException;
    };

    explicit SeasonTransitionService(Services services) : m_services(std::move(services)) {}

    // Raised once: with (progress, rewards) in their save forms, or the failure.
    std::function<void(const Json& progress, const Json& rewards)> OnSeasonRefreshed;
    std::function<void()> OnSeasonRefreshedFailed;

    // The clean-up, then (on its success only) the refresh. The request on its way keeps the
    // service alive until one of its outcomes has been raised (or the backend drops it). Made by
    // std::make_shared.
    void RefreshSeason();

private:
    void SendRefresh();
    void Fail(const std::string& text);
    bool Send(const RequestCall& call);

    Services m_services;
};

// The single gate in front of the services. Start() begins a change-over unless one is running
// (then it logs and returns false); the outcome handlers run before the gate opens again, so a
// 442 raised while they restart the session starts nothing more. A change-over runs as long as
// its service lives: a restart that drops its request unanswered (Game::Restart abandons every
// request without calling back) frees the service and so opens the gate for the next game.
class SeasonChangeOver {
public:
    using Json = nlohmann::ordered_json;

    struct Hooks {
        SeasonTransitionService::Services service;
        std::function<void(const std::string&)> log;
    };

    explicit SeasonChangeOver(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // onRefreshed: Game.HandleSeasonRefresh (stores the rewards, restarts); onFailed:
    // Game.HandleSeasonRefreshFailure. False (and nothing sent) while a change-over runs.
    bool Start(std::function<void(const Json& progress, const Json& rewards)> onRefreshed, std::function<void()> onFailed);
    bool InProgress() const { return m_inProgress && !m_running.expired(); }

private:
    Hooks m_hooks;
    bool m_inProgress = false;
    std::weak_ptr<SeasonTransitionService> m_running;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~SeasonChangeOver() { *m_alive = false; }
};

}  // namespace pitlune
