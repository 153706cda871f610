#pragma once
// The race HUD's weather widgets and two of its overlays, as state refreshed from the client race:
//   UIWeatherIndicator       a weather icon (the palette's sprite and, tinted, its colour),
//                            written only when the weather shown changes;
//   UITrackWeatherPreview    one forecast entry of a weather system: its icon, temperature
//                            (in the player's unit, with the unit's symbol) and length;
//   UIWeatherTime            the time to the next weather change as minutes and seconds (empty
//                            from an hour on), written when the whole second changes;
//   TrackRainMeter           the track's wetness as a fill, 0..1;
//   UIRaceHUDWeatherOverlay  the forecast icons, the current weather's name, and every 0.5 s of
//                            real time the time to the next change, the temperature and the
//                            wetness; the leaderboard and pause buttons;
//   UIRaceHUDSafetyCarOverlay the safety car's banner ("On") and "IsCommentaryVisible".

#include "base/Event.h"
#include "foundation/RouterSubscription.h"
#include "race/live/ClientRace.h"
#include "ui/widgets/Palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QZSimulation {
class WeatherSystem;
}

namespace pitlune::hud {

class UIWeatherIndicator {
public:
    explicit UIWeatherIndicator(const Palette* palette = nullptr, bool applyColourTint = true)
        : m_palette(palette), m_applyColourTint(applyColourTint) {}
    WeatherType Weather() const { return m_weatherType; }
    void SetWeather(WeatherType weather);
    const SpritePtr& Icon() const { return m_icon; }
    const kiln::Color& Colour() const { return m_colour; }
    int32_t Writes() const { return m_writes; }

private:
    const Palette* m_palette;
    bool m_applyColourTint;
    WeatherType m_weatherType = WeatherType::None;
    SpritePtr m_icon;
    kiln::Color m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_writes = 0;
};

class UITrackWeatherPreview {
public:
    explicit UITrackWeatherPreview(const Palette* palette = nullptr) : m_weatherIndicator(palette) {}
    // Entry `weatherIndex`: the icon shows its weather; its temperature and length are rounded
    // to whole numbers (halves to the even neighbour), the temperature in the player's unit.
    void Setup(const QZSimulation::WeatherSystem& weather, int32_t weatherIndex);
    const UIWeatherIndicator& WeatherIndicator() const { return m_weatherIndicator; }
    const std::string& Temperature() const { return m_temperature; }
    const std::string& TemperatureSymbol() const { return m_temperatureSymbol; }
    const std::string& Time() const { return m_time; }

private:
    UIWeatherIndicator m_weatherIndicator;
    std::string m_temperature;
    std::string m_temperatureSymbol;
    std::string m_time;
};

// "{0}:{1:00}": minutes and seconds of whole seconds.
std::string MinuteSecondText(int64_t seconds);
// The weather overlay's time to the next change: max(t, 0) in whole minutes and seconds (187.9 s
// shows 3:07).
std::string WeatherProgressText(float secondsLeft);

class UIWeatherTime {
public:
    static constexpr int32_t k_maxDisplayableTime = 3600;
    // Every frame: in the race modes, the race's time to the next weather, truncated to seconds.
    void Update(const QZSimulation::ClientRace& race);
    // The time left shown: written only when its whole second changes.
    void SetTimeLeft(float seconds);
    const std::string& Text() const { return m_text; }
    int32_t TextWrites() const { return m_writes; }

private:
    int32_t m_time = -1;
    std::string m_text;
    int32_t m_writes = 0;
};

class TrackRainMeter {
public:
    void Refresh(const QZSimulation::ClientRace& race);
    float Fill() const { return m_fill; }

private:
    float m_fill = 0.0f;
};

class UIRaceHUDWeatherOverlay {
public:
    static constexpr double k_refreshSeconds = 0.5;
    struct Services {
        std::function<QZSimulation::ClientRace*()> race;
        std::function<double()> realTime;
        std::function<bool()> inPracticeRace;
        std::function<std::string(pitlune::WeatherType)> weatherName;  // empty: none
        std::function<int32_t(int32_t celsius)> temperature;           // empty: the Celsius value
    };
    UIRaceHUDWeatherOverlay(Services services, const Palette* palette, int32_t forecastIcons = 3);
    // With a race: the buttons (off in the first-run practice race), the forecast, the refresh,
    // and the refresh again every 0.5 s of real time (first at once).
    void TransitionIn();
    void TransitionOut() { m_refreshing = false; }
    // Each frame: runs a refresh that is due; with no race mode the repetition stops.
    void Update();
    void Forecast();
    bool LeaderboardButtonOn() const { return m_leaderboardOn; }
    bool PauseButtonOn() const { return m_pauseOn; }
    void ToggleLeaderboardButton(bool isOn) { m_leaderboardOn = isOn; }
    void TogglePauseButton(bool isOn) { m_pauseOn = isOn; }
    const std::vector<UIWeatherIndicator>& ForecastIcons() const { return m_forecastIcons; }
    const std::string& CurrentWeatherName() const { return m_currentWeatherName; }
    const kiln::Color& CurrentWeatherColour() const { return m_currentWeatherColour; }
    const std::string& TimeToNextWeather() const { return m_progress; }
    const std::string& Temperature() const { return m_temperature; }
    const std::string& Wetness() const { return m_wetness; }
    bool Refreshing() const { return m_refreshing; }
    int64_t Refreshes() const { return m_refreshes; }

private:
    void Refresh();
    Services m_services;
    const Palette* m_palette;
    std::vector<UIWeatherIndicator> m_forecastIcons;
    std::string m_currentWeatherName;
    kiln::Color m_currentWeatherColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_progress;
    std::string m_temperature;
    std::string m_wetness;
    bool m_leaderboardOn = false;
    bool m_pauseOn = false;
    bool m_refreshing = false;
    double m_nextRefresh = 0.0;
    int64_t m_refreshes = 0;
};

class UIRaceHUDSafetyCarOverlay {
public:
    // "On" false, then the race's safety-car changes and the router's commentary events.
    void TransitionIn(QZSimulation::ClientRace& race);
    void TransitionOut();
    bool On() const { return m_on; }
    bool CommentaryVisible() const { return m_commentaryVisible; }

private:
    bool m_on = false;
    bool m_commentaryVisible = false;
    base::ScopedEventHandle m_safetyCar;
    std::vector<pitlune::RouterSubscription> m_eventSubscriptions;
};

}  // namespace pitlune::hud
