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
//   UIRaceHUDSafetyCarOverlay the safety car's banner ("On") and "IsCommentaryVisible";
//   UICommentary and UIRaceHUDCommentaryOverlay  the commentary line: its text (the localised
//                            message with the line's substitutions) and its style's colour;
//   UIRaceHUDPlayerBarOverlay the player's and the rival's clubs and which team leads, every
//                            0.5 s of real time;
//   UIRaceHUDCameraModeOverlay and UIRaceHUDCameraModeAnimation  the camera-mode switch's bools;
//   UIStrategyOverlay        a strategy form for the selected driver: style, pit stop, tyre.

#include "base/Event.h"
#include "foundation/RouterSubscription.h"
#include "race/live/ClientRace.h"
#include "race/live/Commentary.h"
#include "ui/widgets/Palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// A refresh repeated every `period` seconds of real time while running: the first is due at once.
class RepeatingRefresh {
public:
    explicit RepeatingRefresh(double period) : m_period(period) {}
    void Start(double now) {
        m_running = true;
        m_next = now;
    }
    void Stop() { m_running = false; }
    bool Running() const { return m_running; }
    // Whether a refresh is due now; if so, the next is a period away.
    bool Due(double now) {
        if (!m_running || now < m_next) return false;
        m_next = now + m_period;
        return true;
    }

private:
    double m_period;
    bool m_running = false;
    double m_next = 0.0;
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
    // With a race: the router's leaderboard-button toggle and temperature-unit change and the
    // race's weather changes, the unit's symbol, the buttons (off in the first-run practice
    // race), the forecast, the refresh, and the refresh again every 0.5 s of real time (first at
    // once).
    void TransitionIn();
    void TransitionOut();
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
    const std::string& TemperatureSymbol() const { return m_temperatureSymbol; }
    const std::string& Wetness() const { return m_wetness; }
    bool Refreshing() const { return m_refresh.Running(); }
    // The animator's "NextWeather" triggers: a weather change after the race's first second.
    int32_t NextWeatherTriggers() const { return m_nextWeatherTriggers; }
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
    std::string m_temperatureSymbol;
    std::string m_wetness;
    int32_t m_nextWeatherTriggers = 0;
    base::ScopedEventHandle m_weatherChanged;
    std::vector<pitlune::RouterSubscription> m_eventSubscriptions;
    bool m_leaderboardOn = false;
    bool m_pauseOn = false;
    RepeatingRefresh m_refresh{k_refreshSeconds};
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

// A bool parameter of an overlay's animator, written only when it changes (each write counted).
class OverlayBool {
public:
    void Set(bool value) {
        if (m_written && m_value == value) return;
        m_value = value;
        m_written = true;
        ++m_writes;
    }
    bool Value() const { return m_value; }
    int32_t Writes() const { return m_writes; }

private:
    bool m_value = false;
    bool m_written = false;
    int32_t m_writes = 0;
};

class UICommentary {
public:
    // The background of each CommentaryWidgetStyle, in the style's order (designer-set).
    std::array<kiln::Color, 7> m_styleColours{{{0.15f, 0.15f, 0.18f, 0.9f},
                                               {0.10f, 0.45f, 0.20f, 0.9f},
                                               {0.55f, 0.12f, 0.12f, 0.9f},
                                               {0.45f, 0.15f, 0.55f, 0.9f},
                                               {0.85f, 0.65f, 0.10f, 0.9f},
                                               {0.20f, 0.55f, 0.20f, 0.9f},
                                               {0.90f, 0.90f, 0.90f, 0.9f}}};
    // The localised text of a key (empty: the key itself) and where a line's format error goes.
    std::function<std::string(std::string_view)> localise;
    std::function<void(std::string_view)> logError;

    // Shows the box with the line: its text and its style's colour.
    void Display(std::shared_ptr<const QZSimulation::CommentaryComment> comment, std::vector<std::string> texts);
    void Show() { m_shown = true; }
    // Hides the box, back to the neutral colour.
    void Hide();
    // The text again, from the line and its substitutions (the language changed).
    void RefreshLocalisation() { SetText(); }
    static std::string FormatString(std::string text) { return text; }
    static std::vector<std::string> SubstitutePreLocalisedStrings(std::vector<std::string> texts) { return texts; }
    bool Shown() const { return m_shown; }
    const std::string& BodyText() const { return m_bodyText; }
    const kiln::Color& Background() const { return m_background; }

private:
    void SetText();
    std::shared_ptr<const QZSimulation::CommentaryComment> m_currentComment;
    std::vector<std::string> m_currentSubstitutionStrings;
    bool m_shown = false;
    std::string m_bodyText;
    kiln::Color m_background{0.15f, 0.15f, 0.18f, 0.9f};
};

class UIRaceHUDCommentaryOverlay {
public:
    // The router's ShowCommentary ({line, substitutions or none}) and HideCommentary, then the
    // box hidden.
    void TransitionIn(QZSimulation::ClientRace& race);
    void TransitionOut() { m_eventSubscriptions.clear(); }
    void RefreshLocalisation() { m_uiCommentary.RefreshLocalisation(); }
    UICommentary& Commentary() { return m_uiCommentary; }
    const UICommentary& Commentary() const { return m_uiCommentary; }
    // The lines shown since the overlay was made.
    int32_t LinesShown() const { return m_linesShown; }

private:
    UICommentary m_uiCommentary;
    int32_t m_linesShown = 0;
    std::vector<pitlune::RouterSubscription> m_eventSubscriptions;
};

class UIRaceHUDPlayerBarOverlay {
public:
    static constexpr double k_refreshSeconds = 0.5;
    // A club as the bar shows it: its name and its badge's description.
    struct Club {
        std::string name;
        std::string badge;
    };
    struct Services {
        std::function<QZSimulation::ClientRace*()> race;
        std::function<double()> realTime;
        // The player's club (none: not in a club) and the rival profile's (none: no club).
        std::function<std::optional<Club>()> playerClub;
        std::function<std::optional<Club>()> rivalClub;
    };
    explicit UIRaceHUDPlayerBarOverlay(Services services) : m_services(std::move(services)) {}
    // The clubs, the rival's group (with a rival), and the leading refresh every 0.5 s (first at once).
    void TransitionIn();
    void TransitionOut() { m_refresh.Stop(); }
    // Each frame: runs a refresh that is due.
    void Update();

    bool PlayerClubNameShown() const { return m_playerClubShown; }
    bool RivalClubNameShown() const { return m_rivalClubShown; }
    bool RivalGroupActive() const { return m_rivalGroup; }
    const Club& PlayerClub() const { return m_playerClub; }
    const Club& RivalClub() const { return m_rivalClub; }
    const OverlayBool& LeadingPlayer() const { return m_leadingPlayer; }
    const OverlayBool& LeadingRival() const { return m_leadingRival; }
    bool Refreshing() const { return m_refresh.Running(); }

private:
    void Refresh();
    Services m_services;
    bool m_playerClubShown = false;
    bool m_rivalClubShown = false;
    bool m_rivalGroup = false;
    Club m_playerClub;
    Club m_rivalClub;
    OverlayBool m_leadingPlayer;
    OverlayBool m_leadingRival;
    RepeatingRefresh m_refresh{k_refreshSeconds};
};

class UIRaceHUDCameraModeOverlay {
public:
    void ToggleCameraModeHUD(bool isOn) { m_visible = isOn; }
    bool Visible() const { return m_visible; }

private:
    bool m_visible = false;
};

// Bound to the camera-mode animation's events.
class UIRaceHUDCameraModeAnimation {
public:
    // The animator's "isSelected" (its own animation sets it true).
    void SetCameraModeSelectToFalse() { m_isSelected = false; }
    bool IsSelected() const { return m_isSelected; }

private:
    bool m_isSelected = false;
};

class UIStrategyOverlay {
public:
    struct Services {
        std::function<QZSimulation::ClientRace*()> race;
        // The race scene's selected driver and its car (none without one).
        std::function<int32_t()> selectedDriver;
        std::function<QZSimulation::ClientCar*()> selectedCar;
        // Back to the race screen (the router's GoToScreen with the race screen).
        std::function<void()> backToRace;
        std::function<void(std::string_view)> log;
    };
    explicit UIStrategyOverlay(Services services) : m_services(std::move(services)) {}
    // The form from the selected car: its pit status, style and tyre (the next stop's while it
    // pits); the tyre options show while it pits.
    void RefreshContent();
    void SetDrivingStyle(EDrivingStyle style) { m_drivingStyle = style; }
    void SetTyres(ETyreType tyres) { m_tyreType = tyres; }
    void SetPitStatus(bool pit);
    // Sends the pit state for the selected driver (the chosen style is not sent), then back.
    void ClickConfirm();
    void ClickCancel();

    // The toggles as shown: conserve, neutral, attack; no stop, stop; soft, hard, wet.
    const std::array<bool, 3>& DrivingStyleToggles() const { return m_styleToggles; }
    const std::array<bool, 2>& PitModeToggles() const { return m_pitToggles; }
    const std::array<bool, 3>& TyreToggles() const { return m_tyreToggles; }
    bool TyreOptionsShown() const { return m_tyreOptions; }
    // The driver the form's driver widget shows.
    int32_t DriverShown() const { return m_driverShown; }
    ETyreType Tyre() const { return m_tyreType; }
    EDrivingStyle DrivingStyle() const { return m_drivingStyle; }
    bool PitStatus() const { return m_pitStatus; }

private:
    Services m_services;
    QZSimulation::ClientCar* m_car = nullptr;
    ETyreType m_tyreType = ETyreType::None;
    EDrivingStyle m_drivingStyle = EDrivingStyle::None;
    bool m_pitStatus = false;
    std::array<bool, 3> m_styleToggles{};
    std::array<bool, 2> m_pitToggles{};
    std::array<bool, 3> m_tyreToggles{};
    bool m_tyreOptions = false;
    int32_t m_driverShown = 0;
};

}  // namespace pitlune::hud
