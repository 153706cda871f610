#include "race/ui/RacePopups.h"

namespace pitlune {

ForfeitStakes ComputeForfeitStakes(const ForfeitFacts& facts) {
    ForfeitStakes stakes;
    if (facts.series) {
        stakes.flagsLost = facts.series->flagsLostOnLoss;
        stakes.coins = facts.series->wager;
        stakes.trophies = facts.passActive && facts.series->seriesNumber == facts.highestSeriesReached + 1;
    } else if (facts.raceWeekend) {
        stakes.coins = facts.pricePerRace.value_or(0);
        stakes.trophies = facts.passActive;
    }
    return stakes;
}

void ForfeitRace(RaceFlowServices& services) {
    if (QZSimulation::ClientRace* race = services.race ? services.race() : nullptr) race->CmdForfeitRace();
    if (services.closePopup) services.closePopup(PopupNames::RaceForfeitPopup);
    if (services.goToScreen) services.goToScreen(ScreenNames::RaceFinishedTransitionScreen);
}

void UIInRaceSettingsPopup::TransitionIn() {
    // Set from the save first: the handlers are not attached yet, so nothing is written back.
    m_temperature.SetIsOn(!m_save.m_useCelcius);
    m_speedometerUnits.SetIsOn(m_save.m_useSpeedometerMph);
    m_haptic.SetIsOn(m_save.m_enableHapticFeedback);
    m_targetFPS.SetIsOn(m_save.m_use60FPS);
    m_temperature.SetHandler([this](bool on) {
        m_save.m_useCelcius = !on;
        Write();
    });
    m_speedometerUnits.SetHandler([this](bool on) {
        m_save.m_useSpeedometerMph = on;
        m_save.m_userSetSpeedometerUnits = true;
        Write();
    });
    m_haptic.SetHandler([this](bool on) {
        m_save.m_enableHapticFeedback = on;
        Write();
    });
    m_targetFPS.SetHandler([this](bool on) {
        m_save.m_use60FPS = on;
        m_save.m_userSetFPS = true;
        Write();
    });
}

void UIInRaceSettingsPopup::TransitionOut() {
    for (SettingsToggle* toggle : {&m_temperature, &m_speedometerUnits, &m_haptic, &m_targetFPS}) toggle->SetHandler({});
}

void UIRankingsPopup::TransitionIn(bool featureRace) {
    m_teamsTabShown = !featureRace;
    if (!m_teamsTabShown && m_tab == Tab::Teams) m_tab = Tab::Drivers;
    if (isFirstShow) {
        ShowDrivers();
        isFirstShow = false;
    }
}

void UIRankingsPopup::Update(float frameTime) {
    m_timeToNextRefresh -= frameTime;
    if (m_timeToNextRefresh > 0.0f) return;
    m_timeToNextRefresh = k_refreshFrequencySeconds;
    ++m_refreshes;
}

}  // namespace pitlune
