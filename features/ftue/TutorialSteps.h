#pragma once
// The tutorial steps built so far: the narrator dialog, waiting for a confirmed pit stop and for
// the player's car in the pit lane, and writing server flags and save keys.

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

// The run's driver index; none (logged by the caller) when no earlier step stored one.
std::optional<int> RunDriverIndex(const RunData& data);

}  // namespace pitlune::Tutorials
