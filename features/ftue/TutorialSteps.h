#pragma once
// The tutorial steps: the narrator dialog, the race screen's team radio and driver focus,
// opening screens, popups and overlays and waiting for them, waiting a time, for a confirmed pit
// stop and for the player's car in the pit lane, hiding the first-run overlay, writing server
// flags and save keys, the tutorial analytics and log lines.

#include "features/ftue/Tutorials.h"

namespace pitlune::Tutorials {

class ShowNadira : public StepOf<ShowNadira> {
public:
    struct Config {
        std::string m_message;
        float m_messageVisibleSeconds = 0.0f;  // 0 or less: until the player taps
    } m_config;
    void ShowStep() override;
    bool HasFinished(float deltaTime) override;
    void Dispose() override { m_waiting = false; }
    std::string TutorialLabel() const override { return "Show Nadira for " + m_config.m_message; }

private:
    bool m_waiting = false;
    bool m_shown = false;
    float m_elapsed = 0.0f;
};

class WaitConfirmPitStopEvent : public StepOf<WaitConfirmPitStopEvent> {
public:
    struct Config {
    } m_config;
    // The race client's confirmed pit stop: only the first after ShowStep is stored.
    void StoreData(int driverIndex, int tyreType);
    void ShowStep() override;
    void Dispose() override;
    bool HasFinished(float) override { return m_finished; }
    std::string TutorialLabel() const override { return "Wait Confirm Pit Stop"; }

private:
    bool m_finished = false;
    bool m_subscribed = false;
};

class WaitPlayerDriverPitLane : public StepOf<WaitPlayerDriverPitLane> {
public:
    struct Config {
    } m_config;
    bool Setup(const std::string& logSection, RunData& data, const TutorialServices& services) override;
    bool HasFinished(float) override { return m_inPitLane && m_inPitLane(); }
    std::string TutorialLabel() const override { return "Wait to enter Pit Lane"; }

private:
    std::function<bool()> m_inPitLane;
};

class SetFTUEServerFlag : public StepOf<SetFTUEServerFlag> {
public:
    struct Config {
        EFTUEServerFlag _serverFeatureFlagKey = EFTUEServerFlag::None;
        EFTUEFlagState _flagState = EFTUEFlagState::NotStarted;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

class SetSaveState : public StepOf<SetSaveState> {
public:
    struct Config {
        TutorialKey m_saveKey = TutorialKey::AutomaticPitStopTutorial;
        bool m_state = false;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

// A step that reads the run's driver index: without one stored by an earlier step the run ends.
template <typename Derived>
class DriverStepOf : public StepOf<Derived> {
public:
    bool Setup(const std::string& logSection, RunData& data, const TutorialServices& services) override;

protected:
    int m_driverIndex = 0;
};

class ShowTeamRadio : public DriverStepOf<ShowTeamRadio> {
public:
    struct Config {
        std::string m_message;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override { return "Show Team Radio for Driver"; }
};

class FocusDriver : public DriverStepOf<FocusDriver> {
public:
    struct Config {
        int m_cameraMode = 0;  // 0 Default, 1 Cinematic
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

class OpenScreen : public StepOf<OpenScreen> {
public:
    struct Config {
        ScreenNames m_targetScreen = ScreenNames::None;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class OpenPopup : public StepOf<OpenPopup> {
public:
    struct Config {
        PopupNames m_targetPopup = PopupNames::None;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class OpenOverlay : public StepOf<OpenOverlay> {
public:
    struct Config {
        OverlayNames m_targetOverlay = OverlayNames::None;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class DeactivateFtueOverlay : public StepOf<DeactivateFtueOverlay> {
public:
    struct Config {
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override { return "Deactivate FTUE Overlay"; }
};

class WaitSeconds : public StepOf<WaitSeconds> {
public:
    struct Config {
        float m_secondsToWait = 0.0f;
    } m_config;
    void ShowStep() override { m_timeElapsed = m_config.m_secondsToWait; }
    bool HasFinished(float deltaTime) override;
    std::string TutorialLabel() const override;

private:
    float m_timeElapsed = 0.0f;  // the time still to wait
};

class WaitScreenOpened : public StepOf<WaitScreenOpened> {
public:
    struct Config {
        ScreenNames _screenName = ScreenNames::None;
    } m_config;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class WaitPopupOpened : public StepOf<WaitPopupOpened> {
public:
    struct Config {
        PopupNames m_popupName = PopupNames::None;
    } m_config;
    bool HasFinished(float) override;
    std::string TutorialLabel() const override;
};

class SendAnalyticsTutorialStep : public StepOf<SendAnalyticsTutorialStep> {
public:
    // The analytics' tutorial names, screens and actions by number; the action's text names the
    // step in its label.
    struct Config {
        int m_tutorialName = 0;
        int m_tutorialScreen = 0;
        int m_tutorialAction = 0;
        std::string m_actionText;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override {
        return "Send Analytics for Tutorial.Step (" + m_config.m_actionText + ")";
    }
};

class LogMessage : public StepOf<LogMessage> {
public:
    enum class ShowLogSeverity : int32_t { Info = 0, Warning = 1, Error = 2 };
    struct Config {
        std::string m_logMessage;
        ShowLogSeverity m_severity = ShowLogSeverity::Info;
    } m_config;
    void ShowStep() override;
    bool HasFinished(float) override { return true; }
    std::string TutorialLabel() const override;
};

// The run's driver index; none (logged by the caller) when no earlier step stored one.
std::optional<int> RunDriverIndex(const RunData& data);

}  // namespace pitlune::Tutorials
