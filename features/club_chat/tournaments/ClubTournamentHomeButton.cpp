/*
 * Derives one state string from the event model and drives the view, the sync loop and the tap
 * from it. SetModel is the hub: it refreshes the view, sets the countdown and, while results are
 * awaited, schedules a sync whose answer schedules the next. A changed club reputation starts a
 * count-up coroutine that ends by saving the new value and calling SetModel again. Callbacks that
 * may outlive the button reach it through m_alive, which the destructor nulls.
 */
#include "features/club_chat/tournaments/ClubTournamentHomeButton.h"

#include "base/Format.h"
#include "engine/Engine.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace QZ::ClubTournaments {

namespace {
constexpr const char* kClubTournamentHomeButtonSection = "UIClubTournamentHomeButton";

// Zero or negative seconds still wait one frame, so an overdue action runs on a later frame and
// not inside the call that starts the coroutine.
kiln::Task DelayedAction(float seconds, std::function<void()> action) {
    if (seconds > 0.0f) co_await kiln::WaitForSeconds(seconds);
    else co_await kiln::WaitForNextFrame();
    action();
}
}  // namespace

// m_alive is a shared cell holding this; sync callbacks copy the cell, not the bare pointer, and
// check it before each use.
ClubTournamentHomeButton::ClubTournamentHomeButton(HomeButtonServices services)
    : m_services(std::move(services)), m_alive(std::make_shared<ClubTournamentHomeButton*>(this)) {}

// Stopping the routines does not recall a sync request already sent; its answer finds the nulled
// cell and does nothing.
ClubTournamentHomeButton::~ClubTournamentHomeButton() {
    Cancel(m_syncRoutine);
    Cancel(m_reputationRoutine);
    *m_alive = nullptr;
}

// The order of the checks is the priority: claimable results win over awarding, and awarding over
// participation. A null model reads as not enrolled.
const char* ClubTournamentHomeButton::GetStateForModel(const ClubTournamentInfoModel* model) {
    if (!model) return s_notEnrolled;
    if (model->HasResults()) return s_rewardsClaimable;
    if (model->IsAwarding()) return s_awaitingResults;
    if (model->IsParticipating()) return s_enrolled;
    return s_notEnrolled;
}

// The handle is emptied even without a scheduler, since an empty handle is what
// TryScheduleSyncRoutine takes as leave to start.
void ClubTournamentHomeButton::Cancel(std::optional<kiln::Coroutine>& handle) {
    if (handle && m_services.scheduler) m_services.scheduler->Stop(*handle);
    handle.reset();
}

void ClubTournamentHomeButton::Fire(const char* state) {
    m_currentState = state;
    if (m_services.fireTrigger) m_services.fireTrigger(state);
}

// A null model is stored but leaves the last state, countdown and routines as they were. A running
// event gets a countdown to its end date; otherwise the countdown is switched off and the sync
// routine lives on only while awarding.
void ClubTournamentHomeButton::SetModel(std::shared_ptr<ClubTournamentInfoModel> model) {
    m_model = std::move(model);
    if (!m_model) return;
    RefreshUI();
    if (m_model->IsEventRunning()) {
        if (m_services.setCountdown) m_services.setCountdown(m_model->ClubTournament->EndDate);
        return;
    }
    if (m_services.setCountdown) m_services.setCountdown(std::nullopt);
    if (m_model->IsAwarding()) TryScheduleSyncRoutine();
    else Cancel(m_syncRoutine);
}

// Applies the same model once more, so that state, countdown and sync are worked out anew now that
// the end has come.
void ClubTournamentHomeButton::OnEventTimerReachedZero() {
    if (m_services.setCountdown) m_services.setCountdown(std::nullopt);
    SetModel(m_model);
}

// Hiding stops both routines; showing applies the stored model again, which starts them afresh
// where they are still needed.
void ClubTournamentHomeButton::SetVisible(bool visible) {
    if (visible) {
        SetModel(m_model);
        return;
    }
    Cancel(m_syncRoutine);
    Cancel(m_reputationRoutine);
}

int64_t ClubTournamentHomeButton::ClubReputation() const {
    const auto club = m_services.playerClubId ? m_services.playerClubId() : std::nullopt;
    return m_model && club ? m_model->GetPlayerClubReputation(*club) : 0;
}

int64_t ClubTournamentHomeButton::MemberReputation() const {
    return m_model && m_services.playerId ? m_model->GetPlayerMemberReputation(m_services.playerId()) : 0;
}

// Needs a non-null m_model, which SetModel and its callers ensure. A count-up under way is
// cancelled, and a new one starts from the saved last-seen value, because that value is written
// only when a count-up finishes.
void ClubTournamentHomeButton::RefreshUI() {
    Fire(GetStateForModel(m_model.get()));
    Cancel(m_reputationRoutine);
    if (!m_model->IsParticipating()) return;
    const int64_t current = ClubReputation();
    const auto saved = m_services.manager ? m_services.manager->PersistentModel() : std::nullopt;
    const int64_t lastSeen = saved ? saved->LastSeenClubReputation : 0;
    // With nothing to count, or no scheduler to run the count, the label gets the final value at
    // once.
    if (current == lastSeen || !m_services.scheduler) {
        if (m_services.showReputation) m_services.showReputation(current);
        return;
    }
    m_reputationRoutine = m_services.scheduler->Start(AnimateReputationChange(lastSeen, current, _updateDurationInSeconds));
}

kiln::Task ClubTournamentHomeButton::AnimateReputationChange(int64_t startPoints, int64_t endPoints, float duration) {
    co_await kiln::WaitForSeconds(_updateStartDelayInSeconds);
    Fire(s_collectReputation);
    float elapsed = 0.0f;
    // Linear steps by frame time: from 100 to 300 over 2 seconds, at 0.5 seconds t is 0.25 and the
    // label shows 150. A duration of zero skips the loop, so the division is not reached.
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        const float value = static_cast<float>(startPoints) + t * static_cast<float>(endPoints - startPoints);
        if (m_services.showReputation) m_services.showReputation(static_cast<int64_t>(value));
        elapsed += kiln::Engine::Current().GetTime().GetDeltaTime();
        co_await kiln::WaitForNextFrame();
    }
    // The last step of the loop falls short of the end and goes through float, so the exact end
    // value is shown separately.
    if (m_services.showReputation) m_services.showReputation(endPoints);
    co_await kiln::WaitForSeconds(0.3f);
    FinishCountUp();
}

void ClubTournamentHomeButton::FinishCountUp() {
    // The handle is dropped first because this runs inside that very coroutine; otherwise SetModel
    // below would reach Cancel and stop the routine it is called from.
    m_reputationRoutine.reset();
    if (m_services.manager) {
        if (auto saved = m_services.manager->PersistentModel()) {
            saved->LastSeenClubReputation = ClubReputation();
            saved->LastSeenMemberReputation = MemberReputation();
            m_services.manager->SetPersistentModel(saved);
            m_services.manager->SavePersistentModel();
        }
    }
    // With the new value saved as last seen, RefreshUI finds no difference and returns the view
    // from the collecting state to the model's own state.
    SetModel(m_model);
}

EventButtonState ClubTournamentHomeButton::CurrentEventState() const {
    if (!(m_services.featureEnabled && m_services.featureEnabled()) || !m_model) return EventButtonState::Disabled;
    // Rewards and awaited results are answered before the running check, because they must show
    // even when the event no longer runs.
    if (m_currentState == s_rewardsClaimable) return EventButtonState::PendingReward;
    if (m_currentState == s_awaitingResults) return EventButtonState::Participating;
    if (!m_model->IsEventRunning()) return EventButtonState::Disabled;
    // A player who has not joined sees the event as open only if the model allows taking part and,
    // for a club member, the club is eligible. Without a club the eligibility test is skipped.
    if (!m_model->IsParticipating()) {
        const bool inClub = m_services.playerClubId && m_services.playerClubId();
        const auto club = inClub && m_services.playerClub ? m_services.playerClub() : std::nullopt;
        if (!m_model->CanParticipate() || (inClub && !m_model->IsClubEligibleToParticipate(club ? &*club : nullptr))) {
            return EventButtonState::Disabled;
        }
    }
    if (m_currentState == s_notEnrolled) return EventButtonState::Open;
    if (m_currentState == s_enrolled) return EventButtonState::Participating;
    QZLogUtil::LogError(kClubTournamentHomeButtonSection, "Unsupported state: " + m_currentState);
    return EventButtonState::Disabled;
}

// Awarding alone is enough. The running-event case serves the rescheduling in OnSyncCallback,
// since SetModel asks for a sync only while awarding.
bool ClubTournamentHomeButton::IsSyncRoutineLaunchAllowed() const {
    if (!m_model) return false;
    if (m_model->IsAwarding()) return true;
    const bool inClub = m_services.playerClubId && m_services.playerClubId();
    const auto club = inClub && m_services.playerClub ? m_services.playerClub() : std::nullopt;
    return m_model->IsEventRunning() && m_model->CanParticipate() && !m_model->ClubTournamentData && inClub &&
           m_model->IsClubEligibleToParticipate(club ? &*club : nullptr);
}

// A sync already scheduled is kept, so repeated SetModel calls do not push it back.
void ClubTournamentHomeButton::TryScheduleSyncRoutine() {
    if (IsSyncRoutineLaunchAllowed() && !m_syncRoutine) StartDelayedSyncCoroutine();
}

void ClubTournamentHomeButton::StartDelayedSyncCoroutine() {
    Cancel(m_syncRoutine);
    if (m_model && m_model->HasResults()) {
        QZLogUtil::Log(kClubTournamentHomeButtonSection, "Can't start sync coroutine, event has results");
        return;
    }
    if (!m_services.scheduler || !m_services.time) return;
    // Waits out the rest of the interval: with 30 seconds and a last sync 10 seconds ago the delay
    // is 20. Before the first sync the timestamp is MinValue, so the delay is negative and the
    // sync runs on the next frame.
    const float delay = static_cast<float>(
        (m_lastSyncTimestamp.AddSeconds(_syncIntervalSeconds) - m_services.time->Now()).TotalSeconds());
    auto alive = m_alive;
    m_syncRoutine = m_services.scheduler->Start(DelayedAction(delay, [alive] {
        ClubTournamentHomeButton* self = *alive;
        if (!self || !self->m_services.manager) return;
        // Success and failure share one callback, so a failed sync is tried again after the
        // interval too.
        auto done = [alive] {
            if (*alive) (*alive)->OnSyncCallback();
        };
        self->m_services.manager->CallSync(done, done);
    }));
    QZLogUtil::Log(kClubTournamentHomeButtonSection, base::Format("Scheduled sync in {0} seconds", delay));
}

void ClubTournamentHomeButton::OnSyncCallback() {
    // The handle stays set from scheduling until the answer; it must be cleared here or
    // TryScheduleSyncRoutine would refuse to go on.
    Cancel(m_syncRoutine);
    m_lastSyncTimestamp = m_services.time->Now();
    TryScheduleSyncRoutine();
}

void ClubTournamentHomeButton::OnButtonPressed() {
    if (!m_model) return;
    auto open = [this](const std::string& route) {
        if (m_services.open) m_services.open(route);
    };
    // Holds a copy of the services, not this, because the claim's answer may come after the button
    // is gone and must still close the popup.
    auto loading = [services = m_services](bool on) {
        if (services.loadingPopup) services.loadingPopup(on);
    };
    if (m_currentState == s_rewardsClaimable) {
        if (m_model->Results.empty() || !m_services.manager) {
            QZLogUtil::LogError(kClubTournamentHomeButtonSection, "No results found");
            return;
        }
        loading(true);
        // The callbacks keep this raw pointer, so the manager has to outlive the claim and the
        // results screen.
        auto* manager = m_services.manager;
        auto openResults = m_services.openResults;
        // One tap claims the first result only. Closing the results screen then syncs at once
        // behind the loading popup, which closes on either outcome.
        manager->ClaimPrizes(
            m_model->Results.front().get(),
            [loading, manager, openResults](const std::shared_ptr<ClubTournamentClaimPrizeInfoModel>& info) {
                loading(false);
                QZLogUtil::Log(kClubTournamentHomeButtonSection, "Successfully claimed prizes");
                if (!openResults) return;
                openResults(info, [loading, manager] {
                    loading(true);
                    manager->CallImmediateSync([loading] { loading(false); }, [loading] { loading(false); });
                });
            },
            [loading] {
                loading(false);
                QZLogUtil::LogError(kClubTournamentHomeButtonSection, "Failed to claim prizes");
            });
        return;
    }
    if (m_currentState == s_awaitingResults) return open("AwaitingResultsPopup");
    if (m_model->IsParticipating()) return open("LeaderboardScreen");
    open("InfoPopup");
}

}  // namespace QZ::ClubTournaments
