#pragma once
// "Season Change": the season the server runs and the one the account is in, the per-account
// testing season on the server, the account's season stat, the highest season this build
// supports (client only, in memory), the season-score popup marks, a restart, and forced
// season refreshes. Every value is read afresh on each pass; the section holds no state.

#include "backend/persistence/Save.h"
#include "backend/request/Request.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "engine/Task.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/SeasonTransition.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

// The season refresh and testing-season requests: each reply's season (-1 when it carries
// none) becomes the schedule's server season; a failure is logged under "SeasonSchedule" and
// leaves the schedule as it was.
class SeasonScheduleDebugRequests {
public:
    static constexpr const char* k_logSectionName = "SeasonSchedule";
    using LogError = std::function<void(const std::string& section, const std::string& message)>;

    SeasonScheduleDebugRequests(SeasonSchedule& schedule, IRequestHandler* handler, LogError logError)
        : m_schedule(schedule), m_handler(handler), m_logError(std::move(logError)) {}

    void RefreshTestingSeason();
    void IncrementUserTestingSeason() { SendOverride(m_schedule.CurrentSeason + 1); }
    void DecrementUserTestingSeason() { SendOverride(m_schedule.CurrentSeason - 1); }
    void RemoveUserTestingSeason() { SendOverride(std::nullopt); }

private:
    void SendOverride(std::optional<int32_t> season);

    SeasonSchedule& m_schedule;
    IRequestHandler* m_handler;
    LogError m_logError;
};

struct DebugSeasonServices {
    SeasonSchedule* schedule = nullptr;                 // Game.SeasonSchedule
    SeasonScoreCalculator* calculator = nullptr;        // Game.SeasonScoreCalculator
    std::function<int32_t()> userSeason;                // SessionState.UserSeason
    std::function<Save*()> save;                        // the current save; null when none
    std::function<void()> writeSave;                    // SaveManager.Save
    std::function<void(int32_t delta)> changeUserSeason;  // BackendAPI.Debug_ChangeUserSeason
    // Game.HandleSeasonRefresh: caches the rewards, saves and restarts.
    std::function<void(const nlohmann::ordered_json& progress, const nlohmann::ordered_json& rewards)>
        handleSeasonRefresh;
    std::function<void()> setHasJustLaunchedApp;        // UIHomeScreen.HasJustLaunchedApp = true
    std::function<void(kiln::Task)> startOnGame;        // a task on the Game's scene object
    std::function<void()> restartGame;                  // Game.Restart
    std::function<void()> equipTestLoadout;             // LoadoutManager.EquipTestLoadout(0)
    std::function<void(const std::string& section, const std::string& message)> logError;
    IRequestHandler* requestHandler = nullptr;          // the process-wide one when none
    std::function<void(const std::string&)> logException;  // the refresh service's failures
};

class DebugSeason : public DebugSectionBehaviour {
public:
    DebugSeason(DebugGui& gui, DebugSeasonServices services);

    void incrementSupportedSeason();
    void decrementSupportedSeason();
    // The calculator's debug season stage is not built: the toggle and the next stage do nothing.
    void ToggleUseDebugSeasonStage() {}
    void NextSeasonStage() {}
    static bool IsUsingDebugSeasonStage() { return false; }
    // Sends one forced season refresh; its outcome reaches HandleSeasonRefresh, a failure nothing.
    void ForceSeasonRefresh(int32_t percentage);
    kiln::Task DelayedRestartGame();

protected:
    void draw() override;

private:
    void DrawServerBlock();
    void DrawBuildBlock();
    void DrawStageBlock();
    void DrawPopupBlock();
    void DrawPopupMark(const std::string& caption, int32_t Save::*mark);
    void DrawMilestoneBlock();

    DebugSeasonServices m_services;
    SeasonScheduleDebugRequests m_requests;
};

}  // namespace pitlune
