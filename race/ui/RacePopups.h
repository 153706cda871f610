#pragma once
// The in-race popups' logic: the forfeit popup's stakes and the forfeit itself, the in-race
// settings (toggles set from the save before their handlers attach, so opening the popup never
// writes the save), and the rankings popup's refresh twice a second with the chosen tab kept
// between openings.

#include "race/ui/RaceFlowScreens.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pitlune {

// What the player stakes by forfeiting, as the forfeit popup shows it.
struct ForfeitStakes {
    int32_t flagsLost = 0;
    int64_t coins = 0;
    bool trophies = false;
};
struct ForfeitFacts {
    bool passActive = false;
    // The current series: its flags lost on a loss, its wager and its number (none: no series).
    struct Series {
        int32_t flagsLostOnLoss = 0;
        int64_t wager = 0;
        int32_t seriesNumber = 0;
    };
    std::optional<Series> series;
    int32_t highestSeriesReached = 0;
    bool raceWeekend = false;
    std::optional<int64_t> pricePerRace;  // the player's tier of the current race weekend
};
ForfeitStakes ComputeForfeitStakes(const ForfeitFacts& facts);

// The forfeit: the race ends lost, the popup closes, the results open through the transition screen.
void ForfeitRace(RaceFlowServices& services);

// A toggle of the settings popup: its value, and the handler attached while the popup is open.
class SettingsToggle {
public:
    void SetIsOnWithoutNotify(bool on) { m_on = on; }
    // The player's tap (or code setting it): the handler runs when attached and the value changes.
    void SetIsOn(bool on) {
        if (on == m_on) return;
        m_on = on;
        if (m_handler) m_handler(on);
    }
    void SetHandler(std::function<void(bool)> handler) { m_handler = std::move(handler); }
    bool IsOn() const { return m_on; }

private:
    bool m_on = false;
    std::function<void(bool)> m_handler;
};

struct InRaceSettingsSave {
    bool m_useCelcius = true;
    bool m_userSetSpeedometerUnits = false;
    bool m_useSpeedometerMph = false;
    bool m_enableHapticFeedback = true;
    bool m_userSetFPS = false;
    bool m_use60FPS = false;
};

class UIInRaceSettingsPopup {
public:
    // `writeSave` stores the save at once (each change is saved).
    UIInRaceSettingsPopup(InRaceSettingsSave& save, std::function<void()> writeSave)
        : m_save(save), m_writeSave(std::move(writeSave)) {}
    void TransitionIn();
    void TransitionOut();
    SettingsToggle m_temperature, m_speedometerUnits, m_haptic, m_targetFPS;

private:
    void Write() {
        if (m_writeSave) m_writeSave();
    }
    InRaceSettingsSave& m_save;
    std::function<void()> m_writeSave;
};

class UIRankingsPopup {
public:
    static constexpr float k_refreshFrequencySeconds = 0.5f;
    enum class Tab { Drivers, Teams };
    void TransitionIn(bool featureRace);
    // Every frame while the popup object is active.
    void Update(float frameTime);
    void ShowDrivers() { m_tab = Tab::Drivers; }
    void ShowTeams() {
        if (m_teamsTabShown) m_tab = Tab::Teams;
    }
    Tab ChosenTab() const { return m_tab; }
    bool TeamsTabShown() const { return m_teamsTabShown; }
    int32_t Refreshes() const { return m_refreshes; }

private:
    bool isFirstShow = true;
    bool m_teamsTabShown = true;
    Tab m_tab = Tab::Drivers;
    float m_timeToNextRefresh = k_refreshFrequencySeconds;
    int32_t m_refreshes = 0;
};

}  // namespace pitlune
