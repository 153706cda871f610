/*
 * Keeps the challenges panel and the mini ranking in step with the race by forwarding router
 * events to the service hooks. SetRaceType decides which widgets show, and OnRouterEvent serves
 * both subscriptions, telling them apart by event code. TransitionIn clears the challenge
 * subscription that SetRaceType makes, so SetRaceType has to come after it.
 */
#include "race/ui/FeatureRaceScreenPanels.h"

#include "app/QZEventCode.h"
#include "race/live/ClientRace.h"
#include "race/ui/hud/HudFrame.h"

namespace pitlune {

using QZSimulation::ClientRace;

void FeatureRaceScreenPanels::TransitionIn() {
    // Cleared before the race lookup, so that with no race nothing from an earlier one is still
    // heard.
    m_switchDriver = RouterSubscription();
    m_challengesUpdate = RouterSubscription();
    if (ClientRace* race = Race())
        m_switchDriver = RouterSubscription(hud::RaceRouter(*race), EventRouter::Handler2(this, &FeatureRaceScreenPanels::OnRouterEvent),
                                            std::vector<EventValue>{MultiplayerEventCode::SwitchDriver});
}

void FeatureRaceScreenPanels::SetRaceType(RaceType type) {
    const bool feature = type == RaceType::FeatureRace;
    m_challengesPanelShown = feature && m_services.hasChallengesPanel && m_services.hasChallengesPanel();
    m_miniRankingShown = feature;
    // Both show hooks run for either type, since a regular race has to hide what a feature race
    // left visible.
    if (m_services.showChallengesPanel) m_services.showChallengesPanel(m_challengesPanelShown);
    if (m_services.showMiniRanking) m_services.showMiniRanking(m_miniRankingShown);
    m_challengesUpdate = RouterSubscription();
    if (!feature) return;
    ClientRace* race = Race();
    if (race)
        m_challengesUpdate = RouterSubscription(hud::RaceRouter(*race), EventRouter::Handler2(this, &FeatureRaceScreenPanels::OnRouterEvent),
                                                std::vector<EventValue>{MultiplayerEventCode::FeatureRacesChallengesUpdate});
    // The single-driver flag is true only when a race exists and its second local car is missing;
    // with no race it is false.
    if (m_challengesPanelShown && m_services.initChallengesPanel)
        m_services.initChallengesPanel(race && race->Cars.GetLocalPlayerCar(1) == nullptr);
    if (m_services.initMiniRanking) m_services.initMiniRanking();
}

void FeatureRaceScreenPanels::TransitionOut() {
    m_switchDriver = RouterSubscription();
    m_challengesUpdate = RouterSubscription();
}

void FeatureRaceScreenPanels::OnRouterEvent(EventValue event, const EventParameter& payload) {
    if (event == EventValue(MultiplayerEventCode::FeatureRacesChallengesUpdate)) {
        if (m_challengesPanelShown && m_services.updateChallengeProgress) m_services.updateChallengeProgress(payload);
        return;
    }
    if (event != EventValue(MultiplayerEventCode::SwitchDriver)) return;
    // The mode is read from the race at the time of the switch, not from the flags SetRaceType
    // stored.
    const ClientRace* race = Race();
    const bool feature = race && race->RaceType == RaceType::FeatureRace;
    if (feature && m_services.hasChallengesPanel && m_services.hasChallengesPanel() && m_services.updateFocusedDriver)
        m_services.updateFocusedDriver(m_services.selectedDriver ? m_services.selectedDriver() : 0);
    if (m_services.updateMiniRankingCar) m_services.updateMiniRankingCar();
}

}  // namespace pitlune
