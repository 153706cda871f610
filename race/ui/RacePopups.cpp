/*
 * Drives three in-race popups through state that getters expose and through optional service
 * callbacks, so a missing callback skips its step and leaves the rest running. Opening the forfeit
 * popup turns plain facts into stakes and then into display text; confirming it sends the command
 * and leads to the results. The settings popup passes slider and toggle changes through handlers
 * to the save, the audio callbacks and routed events, and expects its opening and closing calls to
 * alternate. The rankings popup builds its rows on opening, then redraws just the chosen tab on a
 * countdown.
 */
#include "race/ui/RacePopups.h"

#include "base/Format.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "race/ui/RaceFinishedTeamRows.h"

#include <algorithm>

namespace pitlune {

// A series takes precedence over a race weekend when both are present. With neither, the stakes
// keep their defaults: no flags, no coins, no trophies.
ForfeitStakes ComputeForfeitStakes(const ForfeitFacts& facts) {
    ForfeitStakes stakes;
    if (facts.series) {
        stakes.flagsLost = facts.series->flagsLostOnLoss;
        stakes.coins = facts.series->wager;
        // Trophies are at stake only in the series right after the highest one reached: with 4
        // reached, series 5 counts, while 4 and 6 do not.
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
    // The feature race text wins even when trophies are at stake. The key is kept as a view, which
    // is sound because each choice is a string literal.
    m_descriptionKey = !regular         ? "POPUP_FORFEIT_TEXT_MOMENTS"
                       : stakes.trophies ? "POPUP_FORFEIT_TROPHY_TEXT"
                                         : "POPUP_FORFEIT_TEXT";
    m_popupDescription = m_services.localise ? m_services.localise(m_descriptionKey) : std::string(m_descriptionKey);
    // Negated in 64 bits: the smallest 32-bit loss has no 32-bit opposite.
    m_losesFlags = base::Format("{0:N0}", -static_cast<int64_t>(stakes.flagsLost));
    m_losesCoins = base::Format("{0:N0}", stakes.coins);
}

void UIRaceForfeitPopup::ForfeitRace() {
    // Without a race only the command is skipped; the popup still closes and the flow still moves
    // on to the results.
    if (QZSimulation::ClientRace* race = m_flow.race ? m_flow.race() : nullptr) race->CmdForfeitRace();
    if (m_services.analyticsRaceForfeited) m_services.analyticsRaceForfeited("manualForfeit");
    if (m_flow.closePopup) m_flow.closePopup(PopupNames::RaceForfeitPopup);
    if (m_services.stopAmbient) m_services.stopAmbient();
    if (m_services.playMusic) m_services.playMusic("Race_Ended");
    if (m_flow.goToScreen) m_flow.goToScreen(ScreenNames::RaceFinishedTransitionScreen);
}

UIInRaceSettingsPopup::UIInRaceSettingsPopup(InRaceSettingsSave& save, std::function<void()> writeSave, Services services)
    : m_save(save), m_writeSave(std::move(writeSave)), m_services(std::move(services)) {
    // Both callbacks capture this popup's address, so it must stay where it was constructed.
    m_musicSlider.SetOnChanged([this](float volume) { SetMusicVolume(volume); });
    m_sfxSlider.SetOnChanged([this](float volume) { SetSFXVolume(volume); });
}

void UIInRaceSettingsPopup::SetMusicVolume(float volume) {
    // Reads the slider rather than the argument; the slider stores its new value before it calls
    // back, so the icon is current.
    m_musicSpeakerAnimator.Set(m_musicSlider.NormalizedValue());
    if (m_services.setMusicVolume) m_services.setMusicVolume(volume);
}

void UIInRaceSettingsPopup::SetSFXVolume(float volume) {
    m_sfxSpeakerAnimator.Set(m_sfxSlider.NormalizedValue());
    if (m_services.setSfxVolume) m_services.setSfxVolume(volume);
}

void UIInRaceSettingsPopup::OpenForfeit() {
    if (m_services.closePopup) m_services.closePopup(PopupNames::InRaceSettingsPopup);
    if (m_services.openPopup) m_services.openPopup(PopupNames::RaceForfeitPopup);
}

void UIInRaceSettingsPopup::TransitionIn() {
    // Set silently, or opening would send the volumes straight back to the audio callbacks. The
    // speakers therefore have to be set by hand below.
    m_musicSlider.SetValueWithoutNotify(m_services.musicVolume ? m_services.musicVolume() : 1.0f);
    m_sfxSlider.SetValueWithoutNotify(m_services.sfxVolume ? m_services.sfxVolume() : 1.0f);
    m_musicSpeakerAnimator.Set(m_musicSlider.NormalizedValue());
    m_sfxSpeakerAnimator.Set(m_sfxSlider.NormalizedValue());
    // Set from the save first: the handlers are not attached yet, so nothing is written back.
    m_temperature.SetIsOn(!m_save.m_useCelcius);
    m_speedometerUnits.SetIsOn(m_save.m_useSpeedometerMph);
    m_haptic.SetIsOn(m_save.m_enableHapticFeedback);
    m_targetFPS.SetIsOn(m_save.m_use60FPS);
    m_temperature.SetHandler([this](bool on) {
        // The toggle is the inverse of the saved flag: on means Celsius is off.
        m_save.m_useCelcius = !on;
        // Saved before the event goes out, so a listener that reads the save finds the new value.
        Write();
        Route(QZEventCode::TemperatureUnitsChanged);
    });
    m_speedometerUnits.SetHandler([this](bool on) {
        m_save.m_useSpeedometerMph = on;
        // Marks the unit as the player's own choice on any change, even one back to the default;
        // nothing here clears it.
        m_save.m_userSetSpeedometerUnits = true;
        Write();
        Route(QZEventCode::SpeedometerUnitsChanged);
    });
    m_haptic.SetHandler([this](bool on) {
        m_save.m_enableHapticFeedback = on;
        Write();
    });
    m_targetFPS.SetHandler([this](bool on) {
        m_save.m_use60FPS = on;
        m_save.m_userSetFPS = true;
        Write();
        Route(QZEventCode::TargetFPSChanged);
    });
}

void UIInRaceSettingsPopup::TransitionOut() {
    // Detaching lets the next opening load the toggles from the save without triggering a write.
    for (SettingsToggle* toggle : {&m_temperature, &m_speedometerUnits, &m_haptic, &m_targetFPS}) toggle->SetHandler({});
}

// The palette is held by pointer and must outlive the popup. The team list takes the race callback
// from the member, since the parameter has been moved from by then; this relies on the member
// being declared before the list.
UIRankingsPopup::UIRankingsPopup(hud::UILiveRankingItem::Services rows, const Palette& palette, TeamScrollerServices teamRowLooks)
    : m_rowServices(std::move(rows)),
      m_palette(&palette),
      m_teamItems(RaceTeamScrollerServices(m_rowServices.race, std::move(teamRowLooks))) {}

void UIRankingsPopup::TransitionIn(bool featureRace) {
    m_teamsTabShown = !featureRace;
    // The tab is kept between openings, so a Teams choice from an earlier race must fall back when
    // that tab is hidden.
    if (!m_teamsTabShown && m_tab == Tab::Teams) m_tab = Tab::Drivers;
    if (m_palette) {
        // One row per car but the safety car.
        QZSimulation::ClientRace* race = Race();
        // The clamp keeps a negative count from becoming a huge size in the reserve below.
        const int32_t rows = race ? std::max(0, race->Cars.NumCarsExceptSafety()) : 0;
        m_driverRankings.clear();
        m_driverRankings.reserve(static_cast<std::size_t>(rows));
        for (int32_t i = 0; i < rows; ++i) {
            m_driverRankings.emplace_back(m_rowServices, *m_palette);
            m_driverRankings.back().SetIndex(i);
        }
    }
    if (isFirstShow) {
        ShowDrivers();
        isFirstShow = false;
    }
    MatchTeamRows();
    RefreshRows();
    ScrollToPlayer();
}

void UIRankingsPopup::ShowDrivers() {
    m_tab = Tab::Drivers;
    RefreshRows();
    ScrollToPlayer();
}

void UIRankingsPopup::ShowTeams() {
    if (!m_teamsTabShown) return;
    MatchTeamRows();
    m_tab = Tab::Teams;
    RefreshRows();
}

void UIRankingsPopup::MatchTeamRows() {
    // Rows removed from the end or added until there is one per team, then all refreshed; without
    // a race the rows are kept as they are.
    if (Race()) m_teamItems.Match();
}

void UIRankingsPopup::RefreshRows() {
    // Each panel's rows only while it shows.
    if (m_tab == Tab::Teams) {
        m_teamItems.RefreshAll();
        return;
    }
    for (std::size_t i = 0; i < m_driverRankings.size(); ++i) m_driverRankings[i].Refresh(static_cast<int32_t>(i));
}

void UIRankingsPopup::ScrollToPlayer() {
    QZSimulation::ClientRace* race = Race();
    // Leaves any earlier scroll position in place.
    if (!race || m_driverRankings.empty()) return;
    // The better-placed of the player's cars; a race with one player car scrolls to it.
    int32_t best = 0;
    for (int32_t driver = 0; driver < 2; ++driver) {
        const QZSimulation::ClientCar* car = race->Cars.GetLocalPlayerCar(driver);
        if (car && car->RaceRank() >= 1 && (best == 0 || car->RaceRank() < best)) best = car->RaceRank();
    }
    // Ranks start at 1 and rows at 0: cars ranked 7 and 4 give row 3, or row 2 if the list has
    // just three rows.
    if (best >= 1) m_scrolledTo = std::min(best - 1, static_cast<int32_t>(m_driverRankings.size()) - 1);
}

void UIRankingsPopup::Update(float frameTime) {
    m_timeToNextRefresh -= frameTime;
    if (m_timeToNextRefresh > 0.0f) return;
    // Restarts in full instead of carrying the overshoot: two frames of 0.3 s reach -0.1, refresh
    // once and wait another 0.5 s. A long frame thus causes one refresh, not several.
    m_timeToNextRefresh = k_refreshFrequencySeconds;
    ++m_refreshes;
    RefreshRows();
}

}  // namespace pitlune
