#include "race/ui/QualifyingWidgets.h"

#include "base/Format.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/utilities/Extensions.h"
#include "race/live/scene/ClientCar.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>

namespace pitlune {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

// ---------------------------------------------------------------- laps

void QualifyingLapSubscriber::OnEnable() {
    ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    m_lapHandle = race->OnCarHasFinishedLap.Subscribe([this](int32_t) { OnLap(); });
}

void QualifyingLapSubscriber::OnLap() {
    if (OnLapCompleted) OnLapCompleted();
    const ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    const ClientCar* first = race->Cars.GetLocalPlayerCar(0);
    const ClientCar* second = race->Cars.GetLocalPlayerCar(1);
    // A single-driver race has no second car to wait for.
    const bool both = first && first->DidQualify && (!second || second->DidQualify);
    if (both && OnBothDriversCompleted) OnBothDriversCompleted();
}

// ---------------------------------------------------------------- the timer

void UIQualifyingTimer::OnEnable() {
    m_sectorName.clear();
    m_timer.clear();
    m_cars = {};
    ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    if (race->Track() && race->Track()->Layout()) {
        m_sector1FinishPointProgress = race->Track()->Layout()->GetSectorEndPointProgress(0);
        m_sector2FinishPointProgress = race->Track()->Layout()->GetSectorEndPointProgress(1);
    }
    m_cars = {race->Cars.GetLocalPlayerCar(0), race->Cars.GetLocalPlayerCar(1), race->Cars.GetRivalCar(0), race->Cars.GetRivalCar(1)};
}

void UIQualifyingTimer::Update() {
    const ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    float progress = 0.0f;
    for (const ClientCar* car : m_cars)
        if (car && !car->DidQualify) progress = std::max(progress, car->LapProgress());
    if (progress > 0.0f && progress < 1.0f) {
        m_sectorName = progress > m_sector2FinishPointProgress   ? "SECTOR 3"
                       : progress > m_sector1FinishPointProgress ? "SECTOR 2"
                                                                 : "SECTOR 1";
    }
    m_timer = ExtensionMethods::Extensions::ToLapTimeString(race->RaceTime);
}

// ---------------------------------------------------------------- the header

UIQualifyingTrackInfoHeaderOverlay::UIQualifyingTrackInfoHeaderOverlay(std::function<ClientRace*()> race,
                                                                       std::function<std::optional<int32_t>()> seriesNumber,
                                                                       const Palette* palette, int32_t slots)
    : m_race(std::move(race)), m_seriesNumber(std::move(seriesNumber)) {
    for (int32_t i = 0; i < slots; ++i) m_weatherRace.push_back(Slot{hud::UIWeatherIndicator(palette), {}, {}});
}

void UIQualifyingTrackInfoHeaderOverlay::TransitionIn() {
    if (const std::optional<int32_t> series = m_seriesNumber ? m_seriesNumber() : std::nullopt) m_seriesName = std::to_string(*series);
    const ClientRace* race = m_race ? m_race() : nullptr;
    if (!race) return;
    m_lapCount = base::Format("{0:N0}", race->LapCount);
    // Every slot shows the same current weather.
    const std::string temperature = base::Format("{0:N0}", LocalisationUtils::LocaliseTemperature(race->Temperature));
    for (Slot& slot : m_weatherRace) {
        slot.m_weatherIndicator.SetWeather(race->CurrentWeather());
        slot.m_temperature = temperature;
        slot.m_temperatureSymbol = std::string(LocalisationUtils::TemperatureSymbol());
    }
}

}  // namespace pitlune
