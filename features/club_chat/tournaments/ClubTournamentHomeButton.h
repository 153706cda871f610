#pragma once
// The club tournament button of the home screen's event container, without its view: which
// state it shows for the event model, what it reports to the container, the sync loop while
// results are awaited, the reputation count-up and the tap. The view (animator triggers,
// label, countdown) and the screens come through HomeButtonServices. Main thread only.

#include "features/club_chat/tournaments/ClubTournamentManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QZ::ClubTournaments {

enum class EventButtonState : int32_t { Disabled = 0, Open = 1, Participating = 2, PendingReward = 3 };

struct HomeButtonServices {
    IClubTournamentManager* manager = nullptr;
    std::shared_ptr<const ICurrentTimeProvider> time;
    std::shared_ptr<ICoroutineScheduler> scheduler;
    std::function<bool()> featureEnabled;
    std::function<std::optional<base::Guid>()> playerClubId;  // none outside a club
    std::function<std::optional<ClubTournamentClubFacts>()> playerClub;
    std::function<base::Guid()> playerId;
    // The view.
    std::function<void(const std::string& trigger)> fireTrigger;
    std::function<void(int64_t reputation)> showReputation;
    std::function<void(std::optional<base::DateTime> end)> setCountdown;  // none: disabled
    // Screens: the loading popup, the results screen after a claim, and the other routes.
    std::function<void(bool open)> loadingPopup;
    std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeInfoModel>&, std::function<void()> onClose)>
        openResults;
    std::function<void(const std::string& route)> open;  // "AwaitingResultsPopup", "LeaderboardScreen", "InfoPopup"
};

class ClubTournamentHomeButton {
public:
    static constexpr const char* s_notEnrolled = "NotEnrolled";
    static constexpr const char* s_enrolled = "Enrolled";
    static constexpr const char* s_rewardsClaimable = "RewardsClaimable";
    static constexpr const char* s_collectReputation = "CollectReputation";
    static constexpr const char* s_awaitingResults = "AwaitingResults";

    explicit ClubTournamentHomeButton(HomeButtonServices services);
    ~ClubTournamentHomeButton();

    // Designers' values.
    float _syncIntervalSeconds = 30.0f;
    float _updateDurationInSeconds = 2.0f;
    float _updateStartDelayInSeconds = 2.0f;

    static const char* GetStateForModel(const ClubTournamentInfoModel* model);
    void SetModel(std::shared_ptr<ClubTournamentInfoModel> model);
    const std::shared_ptr<ClubTournamentInfoModel>& Model() const { return m_model; }
    EventButtonState CurrentEventState() const;
    void SetVisible(bool visible);
    void OnEventTimerReachedZero();
    void OnButtonPressed();
    const std::string& CurrentState() const { return m_currentState; }
    bool IsSyncScheduled() const { return m_syncRoutine.has_value(); }

private:
    void RefreshUI();
    // The label shows the club's reputation; the last-seen club value is compared with it.
    int64_t ClubReputation() const;
    int64_t MemberReputation() const;
    bool IsSyncRoutineLaunchAllowed() const;
    void TryScheduleSyncRoutine();
    void StartDelayedSyncCoroutine();
    void OnSyncCallback();
    void Cancel(std::optional<kiln::Coroutine>& handle);
    void Fire(const char* state);
    kiln::Task AnimateReputationChange(int64_t startPoints, int64_t endPoints, float duration);
    void FinishCountUp();

    HomeButtonServices m_services;
    std::shared_ptr<ClubTournamentHomeButton*> m_alive;
    std::shared_ptr<ClubTournamentInfoModel> m_model;
    std::string m_currentState;
    std::optional<kiln::Coroutine> m_reputationRoutine, m_syncRoutine;
    base::DateTime m_lastSyncTimestamp = base::DateTime::MinValue;
};

}  // namespace QZ::ClubTournaments
