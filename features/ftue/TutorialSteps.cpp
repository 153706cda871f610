#include "features/ftue/TutorialSteps.h"

#include <algorithm>

namespace pitlune::Tutorials {
namespace {

const char* KeyName(TutorialKey k) {
    switch (k) {
        case TutorialKey::AutomaticPitStopTutorial: return "AutomaticPitStopTutorial";
        case TutorialKey::AutomaticPitStopSecondDriver: return "AutomaticPitStopSecondDriver";
        case TutorialKey::DrsTutorial: return "DrsTutorial";
        case TutorialKey::ObjectivesTutorial: return "ObjectivesTutorial";
    }
    return "";
}

}  // namespace

std::optional<int> RunDriverIndex(const RunData& data) {
    const auto it = data.find(DataKey::DriverIndex);
    if (it == data.end()) return std::nullopt;
    const int* index = std::any_cast<int>(&it->second);
    return index ? std::optional<int>(*index) : std::nullopt;
}

void ShowNadira::ShowStep() {
    m_waiting = true;
    if (m_services->requestNarratorOverlay) m_services->requestNarratorOverlay();
}

// Waits for the overlay within the configured limit: an overlay that never loads would hold
// every tutorial of this trigger until a restart.
bool ShowNadira::HasFinished(float deltaTime) {
    if (!m_waiting) return true;
    m_elapsed += deltaTime;
    if (!m_shown) {
        if (m_services->narratorOverlayLoaded && m_services->narratorOverlayLoaded()) {
            if (m_services->showNarratorDialog) m_services->showNarratorDialog(m_config.m_message);
            m_shown = true;
            m_elapsed = 0.0f;
            return false;
        }
        if (m_elapsed >= m_services->overlayLoadLimitSeconds) {
            LogError("Tutorials Overlay is not defined.");
            m_waiting = false;
            return true;
        }
        return false;
    }
    if (m_config.m_messageVisibleSeconds > 0.0f && m_elapsed >= m_config.m_messageVisibleSeconds) {
        if (m_services->closeNarratorDialog) m_services->closeNarratorDialog();
        m_waiting = false;
        return true;
    }
    const bool visible = m_services->narratorDialogVisible && m_services->narratorDialogVisible();
    if (!visible) m_waiting = false;
    return !visible;
}

void WaitConfirmPitStopEvent::ShowStep() {
    if (!m_services->subscribeConfirmPitStop) return;
    m_services->subscribeConfirmPitStop([this](int driver, int tyre) { StoreData(driver, tyre); });
    m_subscribed = true;
}

void WaitConfirmPitStopEvent::Dispose() {
    if (m_subscribed && m_services->disposeConfirmPitStop) m_services->disposeConfirmPitStop();
    m_subscribed = false;
}

void WaitConfirmPitStopEvent::StoreData(int driverIndex, int tyreType) {
    if (m_finished || !m_data) return;
    (*m_data)[DataKey::DriverIndex] = driverIndex;
    (*m_data)[DataKey::TyreType] = tyreType;
    Log("Data Stored for ConfirmPitStopTyreEventData for " + std::to_string(driverIndex));
    m_finished = true;
}

// Without a stored driver, a race or the car, the step could never finish: the run ends.
bool WaitPlayerDriverPitLane::Setup(const std::string& logSection, RunData& data, const TutorialServices& services) {
    TutorialStep::Setup(logSection, data, services);
    const std::optional<int> driver = RunDriverIndex(data);
    if (!driver) {
        LogError("No DriverIndex stored in this run");
        return false;
    }
    auto car = services.playerCarInPitLane ? services.playerCarInPitLane(*driver) : std::nullopt;
    if (!car) {
        LogError("No race or no player car for driver " + std::to_string(*driver));
        return false;
    }
    m_inPitLane = std::move(*car);
    return true;
}

void SetFTUEServerFlag::ShowStep() {
    Log(TutorialLabel());
    if (m_config._flagState != EFTUEFlagState::NotStarted && m_services->setServerFlag)
        m_services->setServerFlag(m_config._serverFeatureFlagKey, m_config._flagState);
}

std::string SetFTUEServerFlag::TutorialLabel() const {
    return "Set " + std::string(FTUEServerFlagName(m_config._serverFeatureFlagKey).value_or("")) + " to " +
           std::string(FTUEFlagStateName(m_config._flagState).value_or(""));
}

void SetSaveState::ShowStep() {
    Log(TutorialLabel());
    Save* save = m_services->SaveNow();
    if (!save) return;
    auto& seen = save->m_tutorialsSeen;
    const auto it = std::find(seen.begin(), seen.end(), m_config.m_saveKey);
    if (m_config.m_state && it == seen.end()) seen.push_back(m_config.m_saveKey);
    if (!m_config.m_state && it != seen.end()) seen.erase(it);
}

std::string SetSaveState::TutorialLabel() const {
    return std::string("Set ") + KeyName(m_config.m_saveKey) + " to " + (m_config.m_state ? "True" : "False");
}

}  // namespace pitlune::Tutorials
