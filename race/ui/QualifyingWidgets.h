#pragma once
// The qualifying screen's small components, as state the captures and tests read:
//   QualifyingLapSubscriber             turns the race's lap completions into the designers'
//                                       events: a lap, and both player cars qualified;
//   UIQualifyingTimer                   the sector the leading flying lap is in and the race clock;
//   UIQualifyingTrackInfoHeaderOverlay  laps, the series' number and the current weather in each
//                                       of its slots.

#include "base/Event.h"
#include "race/live/ClientRace.h"
#include "race/ui/hud/RaceOverlays.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class QualifyingLapSubscriber {
public:
    // The designers' events (empty: none).
    std::function<void()> OnLapCompleted;
    std::function<void()> OnBothDriversCompleted;
    explicit QualifyingLapSubscriber(std::function<QZSimulation::ClientRace*()> race) : m_race(std::move(race)) {}
    // While enabled and a race exists, every lap the race reports raises OnLapCompleted, then
    // OnBothDriversCompleted once the player's two cars have qualified (a single-driver race:
    // once its one car has).
    void OnEnable();
    void OnDisable() { m_lapHandle = {}; }

private:
    void OnLap();
    std::function<QZSimulation::ClientRace*()> m_race;
    base::ScopedEventHandle m_lapHandle;
};

class UIQualifyingTimer {
public:
    explicit UIQualifyingTimer(std::function<QZSimulation::ClientRace*()> race) : m_race(std::move(race)) {}
    // Clears both texts, reads the sectors' end points from the race track's layout and takes the
    // player's and the rival's cars.
    void OnEnable();
    // Each frame while a race runs: the sector of the leading car still on its flying lap
    // (progress strictly between 0 and 1; otherwise the text stays) and the race time as a lap time.
    void Update();
    const std::string& SectorName() const { return m_sectorName; }
    const std::string& Timer() const { return m_timer; }

private:
    std::function<QZSimulation::ClientRace*()> m_race;
    float m_sector1FinishPointProgress = 1.0f / 3.0f;
    float m_sector2FinishPointProgress = 2.0f / 3.0f;
    std::array<QZSimulation::ClientCar*, 4> m_cars{};
    std::string m_sectorName;
    std::string m_timer;
};

class UIQualifyingTrackInfoHeaderOverlay {
public:
    struct Slot {
        hud::UIWeatherIndicator m_weatherIndicator;
        std::string m_temperature;
        std::string m_temperatureSymbol;
    };
    // The current series' number (none: no current series).
    UIQualifyingTrackInfoHeaderOverlay(std::function<QZSimulation::ClientRace*()> race, std::function<std::optional<int32_t>()> seriesNumber,
                                       const Palette* palette, int32_t slots = 1);
    void TransitionIn();
    const std::string& LapCount() const { return m_lapCount; }
    const std::string& SeriesName() const { return m_seriesName; }
    const std::vector<Slot>& WeatherRace() const { return m_weatherRace; }

private:
    std::function<QZSimulation::ClientRace*()> m_race;
    std::function<std::optional<int32_t>()> m_seriesNumber;
    std::string m_lapCount;
    std::string m_seriesName;
    std::vector<Slot> m_weatherRace;
};

}  // namespace pitlune
