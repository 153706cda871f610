#pragma once
// The qualifying presentation's pieces that follow the race: the viewpoints on the track's four
// compass extremes, the countdown that ends qualifying (smooth bar, the server's whole counts,
// the countdown beep from 3) and the HUD's lap counter. Main thread only.

#include "sim/math/HVector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QZSimulation {

using KilnEngineNetStandard::HVector3;

struct CompassMarkers {
    // Indices into the track points: greatest z, greatest x, smallest z, smallest x; the
    // earliest point wins ties. All -1 without points.
    int32_t north = -1, east = -1, south = -1, west = -1;
    static CompassMarkers Place(const std::vector<HVector3>& trackPoints);
};

class QualifyingCountdown {
public:
    struct Services {
        // Whether a current race exists, and whether its mode is before the race countdown.
        std::function<bool()> raceExists;
        std::function<bool()> beforeRaceCountdown;
        std::function<void()> playCountdownSound;
        std::function<void(const std::string&)> setText;
    };
    QualifyingCountdown(Services services, float qualificationEndCountdown)
        : m_services(std::move(services)), m_total(qualificationEndCountdown), m_countdown(qualificationEndCountdown) {}

    // Each rendered frame: attaches while a race is before its countdown, runs the bar down.
    void Update(float dt);
    // The server's countdown message.
    void OnQualifyFinishCountdown(int32_t count);
    void Detach();

    bool Attached() const { return m_attached; }
    int32_t LastServerCount() const { return m_lastServerCount; }
    float BarFill() const { return m_fill; }

private:
    void Refresh();
    Services m_services;
    float m_total;
    float m_countdown;
    int32_t m_lastServerCount = 0;
    float m_fill = 0.0f;
    bool m_attached = false;
};

// The lap counter's current lap: the highest lap clamped to [1, n].
int32_t LapCounterCurrent(int32_t highestLap, int32_t lapCount);

}  // namespace QZSimulation
