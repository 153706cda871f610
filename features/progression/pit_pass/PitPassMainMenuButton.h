#pragma once
// The pit pass entry of the home screen, without its widgets: which state the button shows
// (progress bar, ready to claim, a new pass, a completed milestone, maintenance), the animator
// trigger of each, the milestone number the celebrating bar shows, and where a tap leads. The
// home screen calls it on its events and frames; the widgets follow the triggers.

#include "features/progression/pit_pass/PitPass.h"
#include "features/progression/pit_pass/TrophyBar.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QZ::PitPass {

class PitPassMainMenuButton {
public:
    enum class ButtonState : int32_t {
        ShowingProgressBar = 0,
        Locked = 1,
        UnderMaintenance = 2,
        ReadyToClaim = 3,
        NewPitPassStarted = 4,
        MilestoneCompleted = 5,
        MilestoneCompletedCanClaim = 6,
    };
    // The animator trigger of a state (none for Locked).
    static const char* TriggerOf(ButtonState state);

    struct Services {
        std::function<bool()> inMaintenance;
        std::function<bool()> featureEnabledAndUnlocked;
        std::function<std::shared_ptr<PitPass>()> activePass;   // the pass the player is on
        std::function<std::shared_ptr<PitPass>()> currentPass;  // the running pass
        std::function<PitPassInfoCache*()> infoCache;
        std::function<void()> saveInfoCache;
        std::function<void(const char* trigger)> setTrigger;
        std::function<void(int32_t exhibitionNumber)> showExhibitionNumber;  // the pass's index + 1
        std::function<void()> openMaintenancePopup;
        std::function<void(const std::shared_ptr<PitPass>& pass)> openMilestoneScreen;
    };
    explicit PitPassMainMenuButton(Services services) : m_services(std::move(services)) {}

    // On showing the home screen and on the pit pass's data, maintenance and calendar events.
    void Refresh();
    // When the bar's fill reached a newly completed milestone.
    void SetStateMilestoneCompleted();
    void SetStateNewPitPass() { SetState(ButtonState::NewPitPassStarted); }
    void OnMilestoneCompletedAnimEnd();
    void OnMilestoneCompletedCanClaimAnimEnd();
    void OpenMilestoneScreen() const;

    ButtonState State() const { return m_buttonState; }
    TrophyBar& Bar() { return m_trophyBar; }
    const TrophyBar& Bar() const { return m_trophyBar; }
    // The milestone number the celebrating bar shows.
    int32_t CompletedMilestoneNumber() const { return m_completedMilestoneNumber; }

private:
    void SetState(ButtonState state);

    Services m_services;
    TrophyBar m_trophyBar;
    ButtonState m_buttonState = ButtonState::ShowingProgressBar;
    bool m_firstSet = false;
    int32_t m_completedMilestoneNumber = 0;
};

}  // namespace QZ::PitPass
