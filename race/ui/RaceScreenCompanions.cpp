/*
 * Drives the countdown lights, the check of a screen against the race's mode, and the
 * poor-connection warning. The countdown overlay subscribes to the race on transition in and holds
 * the handles until transition out. The race is fetched anew at each use and may be null, in which
 * case the sounds and haptics are skipped.
 */
#include "race/ui/RaceScreenCompanions.h"

#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/RaceHud.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/UIFeedback.h"

#include <algorithm>

namespace pitlune {

// ---------------------------------------------------------------- the countdown overlay

void UICountdownScreen::TransitionIn() {
    if (m_services.closeAllPopups) m_services.closeAllPopups();
    m_lastCountdownReceived = -1;
    m_lights = {};
    // Handles from an earlier opening go first, so that opening twice does not handle each number
    // twice.
    m_handles.clear();
    QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    if (!race) return;
    m_handles.push_back(race->OnRaceCountDown.Subscribe([this](int32_t n) { OnRaceCountDown(n); }));
    m_handles.push_back(race->OnRaceStarted.Subscribe([this] { OnRaceStarted(); }));
}

void UICountdownScreen::TransitionOut() { m_handles.clear(); }

void UICountdownScreen::OnRaceCountDown(int32_t n) {
    if (n == m_lastCountdownReceived) return;
    m_lastCountdownReceived = n;
    if (QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr) RouteCountdownFeedback(hud::RaceRouter(*race), n);
    // Number 3 gives 2 pairs, so lights 0 to 3 come on; numbers of 5 or more light none, and
    // numbers below 0 light all 5.
    const int32_t pairs = std::clamp(kLights - n, 0, kLights);
    for (int32_t light = 0; light < 2 * pairs; ++light) m_lights[static_cast<std::size_t>(light)].shown = true;
}

void UICountdownScreen::OnRaceStarted() {
    if (QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr)
        hud::RaceRouter(*race).RouteEvent(QuarnUIEventCode::HapticFeedback, EventParameter(HapticFeedbackType::ImpactMedium));
}

int32_t UICountdownScreen::LitPairs() const {
    int32_t pairs = 0;
    // A pair counts when both of its lights are shown.
    for (int32_t pair = 0; pair < kLights; ++pair)
        if (m_lights[static_cast<std::size_t>(2 * pair)].shown && m_lights[static_cast<std::size_t>(2 * pair + 1)].shown) ++pairs;
    return pairs;
}

// ---------------------------------------------------------------- mode-synced screens

void MultiplayerModeSyncedScreen::SyncWithRaceMode() {
    const QZSimulation::ClientRace* race = Race();
    if (!race || !m_current) return;
    const RaceMode mode = race->GetRaceMode();
    const std::vector<RaceMode> valid = ValidModes();
    if (std::find(valid.begin(), valid.end(), mode) != valid.end()) return;
    Log("Mismatch between race mode " + std::string(pitlune::ToString(mode)) + " and Current screen " + std::string(UIEnumName(Name())) +
        ", attempting to fix");
    // Runs again on every update until the mode is valid or the screen has transitioned out, so
    // overrides must cope with repeated calls.
    MatchScreenToCurrentServerMode(mode);
}

// ---------------------------------------------------------------- poor connectivity

void UIPoorConnectivity::OnEnable() {
    // Later activations return here, so a warning already on show survives the object being
    // disabled and enabled again.
    if (m_enabledOnce) return;
    m_enabledOnce = true;
    m_textShown = m_imageShown = false;
}

void UIPoorConnectivity::set(bool isGoodConnection) {
    // The stored state starts as good, so a first report of a good connection changes nothing;
    // hiding the objects at the start is up to OnEnable.
    if (isGoodConnection == m_isGoodConnection) return;
    m_isGoodConnection = isGoodConnection;
    m_textShown = m_imageShown = !isGoodConnection;
}

}  // namespace pitlune
