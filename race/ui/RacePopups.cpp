#include "race/ui/RacePopups.h"

#include "base/Format.h"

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

void UIRaceForfeitPopup::TransitionIn(const ForfeitFacts& facts, RaceType raceType) {
    m_lostFlags = !facts.raceWeekend;
    m_raceweekendPoints = facts.raceWeekend;
    const ForfeitStakes stakes = ComputeForfeitStakes(facts);
    const bool regular = raceType != RaceType::FeatureRace;
    m_flagsRoot = regular;
    m_coinsRoot = regular;
    m_descriptionKey = !regular         ? "POPUP_FORFEIT_TEXT_MOMENTS"
                       : stakes.trophies ? "POPUP_FORFEIT_TROPHY_TEXT"
                                         : "POPUP_FORFEIT_TEXT";
    m_popupDescription = m_services.localise ? m_services.localise(m_descriptionKey) : std::string(m_descriptionKey);
    // Negated in 64 bits: the smallest 32-bit loss has no 32-bit opposite.
    m_losesFlags = base::Format("{0:N0}", -static_cast<int64_t>(stakes.flagsLost));
    m_losesCoins = base::Format("{0:N0}", stakes.coins);
}

void UIRaceForfeitPopup::ForfeitRace() {
    if (QZSimulation::ClientRace* race = m_flow.race ? m_flow.race() : nullptr) race->CmdForfeitRace();
    if (m_services.analyticsRaceForfeited) m_services.analyticsRaceForfeited("manualForfeit");
    if (m_flow.closePopup) m_flow.closePopup(PopupNames::RaceForfeitPopup);
    if (m_services.stopAmbient) m_services.stopAmbient();
    if (m_services.playMusic) m_services.playMusic("Race_Ended");
    if (m_flow.goToScreen) m_flow.goToScreen(ScreenNames::RaceFinishedTransitionScreen);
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
