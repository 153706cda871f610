/*
 * Holds what the race HUD's overlays display (weather, safety car, commentary, player bar and
 * strategy) as texts, colours and flags. Overlays mostly take their data through service
 * callbacks, which are tested before use, so an unset one falls back to a default. `TransitionIn`
 * comes first: it fills the opening state and, depending on the overlay, subscribes to race events
 * or starts a refresh timer that `Update` then polls. Where there is a `TransitionOut`, it drops
 * the subscriptions again.
 */
#include "race/ui/hud/RaceOverlays.h"

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/utilities/TimeUtils.h"
#include "race/live/scene/ClientCar.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/hud/HudFrame.h"
#include "sim/cars/WeatherSystem.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <span>

namespace pitlune::hud {

void UIWeatherIndicator::SetWeather(WeatherType weather) {
    // A repeated weather changes nothing, so `m_writes` counts real changes. Without a palette the
    // type is still recorded, but icon and colour stay as they were.
    if (weather == m_weatherType) return;
    m_weatherType = weather;
    ++m_writes;
    if (!m_palette) return;
    m_icon = m_palette->WeatherIcon(weather);
    if (m_applyColourTint) m_colour = m_palette->WeatherColor(weather);
}

namespace {
// A forecast figure rounded half to even; a value past the int range (or not a number) reads as 0.
int32_t RoundedForecastFigure(float value) {
    const float rounded = std::nearbyint(value);
    // The bound lies below the int32 limit of 2147483647, because casting a float beyond that
    // limit is undefined.
    return std::isfinite(rounded) && std::fabs(rounded) < 2.0e9f ? static_cast<int32_t>(rounded) : 0;
}
}  // namespace

// Takes a single reading of one forecast entry; the texts then stand until the next call. The
// temperature is rounded before it is localised, so the conversion works on whole degrees.
void UITrackWeatherPreview::Setup(const QZSimulation::WeatherSystem& weather, int32_t weatherIndex) {
    m_weatherIndicator.SetWeather(weather.GetWeather(weatherIndex));
    m_temperature = std::to_string(LocalisationUtils::LocaliseTemperature(RoundedForecastFigure(weather.GetTemperature(weatherIndex))));
    m_temperatureSymbol = std::string(LocalisationUtils::TemperatureSymbol());
    m_time = TimeUtils::ConvertToMinuteSecondFormat(RoundedForecastFigure(weather.GetWeatherDuration(weatherIndex)));
}

// Minutes are not split into hours: 125 gives "2:05" and 3725 gives "62:05".
std::string MinuteSecondText(int64_t seconds) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    // `snprintf` returns a negative count on failure, which becomes an empty text here instead of
    // a huge length.
    return std::string(text, static_cast<std::size_t>(std::max(0, n)));
}

// Rounds down, so 59.9 shows "0:59", and negative times show "0:00". Infinity and NaN also read as
// zero. The 1.0e12 cap keeps the cast to int64 in range.
std::string WeatherProgressText(float secondsLeft) {
    const float t = std::max(secondsLeft, 0.0f);
    const int64_t whole = std::isfinite(t) ? static_cast<int64_t>(std::floor(std::min(t, 1.0e12f))) : 0;
    return MinuteSecondText(whole);
}

void UIWeatherTime::Update(const QZSimulation::ClientRace& race) {
    const RaceMode mode = race.GetRaceMode();
    // In other modes the text keeps its last value.
    if (mode != RaceMode::Race && mode != RaceMode::FeatureRace) return;
    SetTimeLeft(race.TimeToNextWeather());
}

void UIWeatherTime::SetTimeLeft(float left) {
    // Truncated to whole seconds; a time past the int range shows as more than an hour.
    const int32_t s = std::isfinite(left) && std::fabs(left) < 2.0e9f ? static_cast<int32_t>(left) : k_maxDisplayableTime;
    // Calls within the same second stop here: 90.9 followed by 90.2 both truncate to 90, which
    // makes one write and one new text.
    if (s == m_time) return;
    m_time = s;
    ++m_writes;
    // From the limit upwards the text is left empty. An infinite or NaN time was mapped to exactly
    // the limit above, so it ends up here as well.
    if (s < k_maxDisplayableTime) {
        m_text = MinuteSecondText(s);
    } else {
        m_text.clear();
    }
}

void TrackRainMeter::Refresh(const QZSimulation::ClientRace& race) { m_fill = std::clamp(race.TrackWetness, 0.0f, 1.0f); }

// The palette is kept as a plain pointer and handed on to each icon, so it must outlive the
// overlay.
UIRaceHUDWeatherOverlay::UIRaceHUDWeatherOverlay(Services services, const Palette* palette, int32_t forecastIcons)
    : m_services(std::move(services)), m_palette(palette) {
    for (int32_t i = 0; i < forecastIcons; ++i) m_forecastIcons.emplace_back(palette);
}

// Subscribes first and then reads the present state directly, because the events report only later
// changes. The timer is stopped up front so that it does not keep running when there is no race.
void UIRaceHUDWeatherOverlay::TransitionIn() {
    m_refresh.Stop();
    QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    if (!race) return;
    // Dropping the earlier handles keeps a second `TransitionIn` from handling each event twice.
    m_eventSubscriptions.clear();
    // The handler captures `this`, so the overlay must stay at the same address while subscribed.
    m_eventSubscriptions.emplace_back(
        RaceRouter(*race), pitlune::EventRouter::Handler2([this](pitlune::EventValue event, const pitlune::EventParameter& payload) {
            // The type test is enough, as `TemperatureUnitsChanged` is the one `QZEventCode` in
            // the subscription list below.
            if (event.Is<pitlune::QZEventCode>()) {
                // The player's unit changed: its symbol, and the figures in it.
                m_temperatureSymbol = std::string(LocalisationUtils::TemperatureSymbol());
                Refresh();
                return;
            }
            // {widget type, bool}: the leaderboard button's own type switches it.
            const auto* values = std::any_cast<std::vector<std::any>>(&payload);
            if (!values || values->size() != 2) return;
            // The pointer form of `any_cast` yields null on a type mismatch instead of throwing,
            // so a payload of another shape falls through unused.
            const auto* type = std::any_cast<UIRaceScreen::EWidgetType>(&(*values)[0]);
            const auto* on = std::any_cast<bool>(&(*values)[1]);
            if (type && on && *type == UIRaceScreen::EWidgetType::LeaderboardButton) ToggleLeaderboardButton(*on);
        }),
        std::vector<pitlune::EventValue>{pitlune::QuarnUIEventCode::ToggleHUDWidget, pitlune::QZEventCode::TemperatureUnitsChanged});
    m_weatherChanged = race->OnWeatherChanged.Subscribe([this](pitlune::WeatherType) {
        Forecast();
        // The race is fetched again through the service instead of being captured. Changes in the
        // first second of race time update the forecast but are not counted.
        const QZSimulation::ClientRace* now = m_services.race ? m_services.race() : nullptr;
        if (now && now->RaceTime > 1.0f) ++m_nextWeatherTriggers;
    });
    m_temperatureSymbol = std::string(LocalisationUtils::TemperatureSymbol());
    // Practice hides both buttons; with no service set, the race counts as not being practice.
    const bool practice = m_services.inPracticeRace && m_services.inPracticeRace();
    ToggleLeaderboardButton(!practice);
    TogglePauseButton(!practice);
    Forecast();
    Refresh();
    // The repetition's first refresh runs at once.
    m_refresh.Start(m_services.realTime ? m_services.realTime() : 0.0);
    // With the timer just started, this refreshes again. If the race mode is still `None`, that
    // refresh stops the timer once more.
    Update();
}

// Assigning an empty handle ends the weather subscription. The texts and icons keep their last
// values.
void UIRaceHUDWeatherOverlay::TransitionOut() {
    m_eventSubscriptions.clear();
    m_weatherChanged = {};
    m_refresh.Stop();
}

void UIRaceHUDWeatherOverlay::Forecast() {
    const QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    if (!race) return;
    for (std::size_t i = 0; i < m_forecastIcons.size(); ++i) {
        const WeatherType weather = race->GetWeather(static_cast<int32_t>(i));
        m_forecastIcons[i].SetWeather(weather);
        // Entry 0 is the current weather, so it also supplies the name and its colour.
        if (i == 0) {
            m_currentWeatherName = m_services.weatherName ? m_services.weatherName(weather) : std::string();
            if (m_palette) m_currentWeatherColour = m_palette->WeatherColor(weather);
        }
    }
}

void UIRaceHUDWeatherOverlay::Update() {
    if (m_refresh.Due(m_services.realTime ? m_services.realTime() : 0.0)) Refresh();
}

void UIRaceHUDWeatherOverlay::Refresh() {
    const QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    // Stopping the timer here means later `Update` calls do nothing until `TransitionIn` starts it
    // again. A change of temperature units still gets through, as its handler calls this method
    // directly.
    if (!race || race->GetRaceMode() == RaceMode::None) {
        m_refresh.Stop();
        return;
    }
    ++m_refreshes;
    m_progress = WeatherProgressText(race->TimeToNextWeather());
    const int32_t degrees = m_services.temperature ? m_services.temperature(race->Temperature) : race->Temperature;
    char text[24];
    // Single digits are padded to two places: 7 shows "07", while -3 and 12 are printed as they
    // are.
    std::snprintf(text, sizeof text, degrees >= 0 && degrees <= 9 ? "%02d" : "%d", degrees);
    m_temperature = text;
    const float wet = std::nearbyint(race->TrackWetness * 100.0f);
    // The wide clamp is there for the cast to int, not to limit the percentage; a NaN or infinite
    // wetness shows 0.
    std::snprintf(text, sizeof text, "%d", std::isfinite(wet) ? static_cast<int>(std::clamp(wet, -1.0e6f, 1.0e6f)) : 0);
    m_wetness = text;
}

void UIRaceHUDSafetyCarOverlay::TransitionIn(QZSimulation::ClientRace& race) {
    // Starts as off and then follows the race's change event.
    m_on = false;
    m_eventSubscriptions.clear();
    m_eventSubscriptions.emplace_back(
        RaceRouter(race), pitlune::EventRouter::Handler1([this](pitlune::EventValue event) {
            // The event value can carry several code types, so its type is checked before `As`
            // reads it.
            if (!event.Is<pitlune::MultiplayerEventCode>()) return;
            const auto code = event.As<pitlune::MultiplayerEventCode>();
            if (code == pitlune::MultiplayerEventCode::ShowCommentary) m_commentaryVisible = true;
            if (code == pitlune::MultiplayerEventCode::HideCommentary) m_commentaryVisible = false;
        }),
        std::vector<pitlune::EventValue>{pitlune::MultiplayerEventCode::ShowCommentary, pitlune::MultiplayerEventCode::HideCommentary});
    m_safetyCar = race.OnSafetyCarChanged.Subscribe([this](bool isOut) { m_on = isOut; });
}

void UIRaceHUDSafetyCarOverlay::TransitionOut() {
    m_eventSubscriptions.clear();
    m_safetyCar = {};
}

// ---------------------------------------------------------------- commentary

void UICommentary::Display(std::shared_ptr<const QZSimulation::CommentaryComment> comment, std::vector<std::string> texts) {
    Show();
    // Both members must be set before `SetText`, which reads them instead of taking parameters.
    // With a null comment the widget is shown but keeps its previous text and background.
    m_currentComment = std::move(comment);
    m_currentSubstitutionStrings = std::move(texts);
    SetText();
    if (!m_currentComment) return;
    const auto style = static_cast<std::size_t>(m_currentComment->Style);
    // A style outside the colour table leaves the background alone; a negative one becomes a huge
    // index in the cast and fails the same test.
    if (style < m_styleColours.size()) m_background = m_styleColours[style];
}

void UICommentary::Hide() {
    m_shown = false;
    // The text stays, but the background returns to neutral, so the next line does not inherit
    // this one's colour if its own style has none.
    m_background = m_styleColours[static_cast<std::size_t>(QZSimulation::CommentaryWidgetStyle::Neutral)];
}

void UICommentary::SetText() {
    if (!m_currentComment) return;
    const std::string message = FormatString(localise ? localise(m_currentComment->Message) : m_currentComment->Message);
    const std::vector<std::string> texts = SubstitutePreLocalisedStrings(m_currentSubstitutionStrings);
    // With nothing to insert, the message skips the composite formatter, so braces in it cannot
    // raise a format error.
    if (texts.empty()) {
        m_bodyText = message;
        return;
    }
    std::vector<base::format_detail::Arg> args;
    args.reserve(texts.size());
    for (const std::string& text : texts) args.push_back(base::format_detail::MakeArg(text));
    try {
        // Fills the numbered places from the list: "{0} pits" with "Car 7" reads "Car 7 pits".
        m_bodyText = base::format_detail::FormatComposite(message, std::span<const base::format_detail::Arg>(args));
    } catch (const base::FormatException& error) {
        // A line whose substitutions do not fit its text shows the text as it stands.
        std::string joined;
        // Used for the log line alone; each text is followed by a comma, so "A" and "B" give "A,
        // B, ".
        for (const std::string& text : texts) joined += text + ", ";
        if (logError)
            logError(base::Format("FormatException ({0}) when insert strings into \"{1}\" {2}", error.what(), m_currentComment->Message, joined));
        m_bodyText = message;
    }
}

void UIRaceHUDCommentaryOverlay::TransitionIn(QZSimulation::ClientRace& race) {
    m_eventSubscriptions.clear();
    m_eventSubscriptions.emplace_back(
        RaceRouter(race), pitlune::EventRouter::Handler2([this](pitlune::EventValue event, const pitlune::EventParameter& payload) {
            if (!event.Is<pitlune::MultiplayerEventCode>()) return;
            // Tested before the payload is looked at, since hiding needs none.
            if (event.As<pitlune::MultiplayerEventCode>() == pitlune::MultiplayerEventCode::HideCommentary) {
                m_uiCommentary.Hide();
                return;
            }
            // {line, substitutions or none}; any other payload is ignored.
            const auto* items = std::any_cast<std::vector<std::any>>(&payload);
            if (!items || items->empty()) return;
            // `any_cast` wants the exact type, so the sender must store a `shared_ptr` to const;
            // one to a non-const comment is ignored.
            const auto* line = std::any_cast<std::shared_ptr<const QZSimulation::CommentaryComment>>(&(*items)[0]);
            // Tests the cast, not the comment: a null `shared_ptr` passes and is dealt with in
            // `Display`.
            if (!line) return;
            // A missing second item, or one of another type, counts as no substitutions.
            const auto* texts = items->size() > 1 ? std::any_cast<std::vector<std::string>>(&(*items)[1]) : nullptr;
            m_uiCommentary.Display(*line, texts ? *texts : std::vector<std::string>{});
            ++m_linesShown;
        }),
        std::vector<pitlune::EventValue>{pitlune::MultiplayerEventCode::ShowCommentary, pitlune::MultiplayerEventCode::HideCommentary});
    // Begins hidden, so nothing shows until the first `ShowCommentary` event.
    m_uiCommentary.Hide();
}

// ---------------------------------------------------------------- player bar

void UIRaceHUDPlayerBarOverlay::TransitionIn() {
    const std::optional<Club> player = m_services.playerClub ? m_services.playerClub() : std::nullopt;
    // When no club is known, `m_playerClub` keeps its old value, and this flag tells whether it
    // may be shown.
    m_playerClubShown = player.has_value();
    if (player) m_playerClub = *player;
    const QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    // The rival's club is asked for only when the race has a rival.
    m_rivalGroup = race && race->HasRival();
    if (m_rivalGroup) {
        const std::optional<Club> rival = m_services.rivalClub ? m_services.rivalClub() : std::nullopt;
        m_rivalClubShown = rival.has_value();
        if (rival) m_rivalClub = *rival;
    }
    m_refresh.Start(m_services.realTime ? m_services.realTime() : 0.0);
    // Polls straight after the start, so the leader marks need not wait for the next `Update`.
    Update();
}

void UIRaceHUDPlayerBarOverlay::Update() {
    if (m_refresh.Due(m_services.realTime ? m_services.realTime() : 0.0)) Refresh();
}

void UIRaceHUDPlayerBarOverlay::Refresh() {
    // Marks a rank that could not be read. A real rank of 99 would be taken as unknown.
    constexpr int32_t k_absent = 99;
    const QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    int32_t player = k_absent;
    int32_t rival = k_absent;
    // Ranks are looked up only once there is a car other than the safety car.
    if (race && race->Cars.NumCarsExceptSafety() > 0) {
        if (const auto team = race->PlayerTeam()) player = race->Cars.GetTeamRank(team->Index());
        if (race->RivalTeamIndex >= 0) rival = race->Cars.GetTeamRank(race->RivalTeamIndex);
    }
    const bool known = player != k_absent && rival != k_absent;
    // The lower rank leads: player 2 against rival 5 lights the player. Equal ranks go to the
    // rival, and if either rank is unknown neither mark is lit.
    m_leadingPlayer.Set(known && player < rival);
    m_leadingRival.Set(known && player >= rival);
}

// ---------------------------------------------------------------- strategy

void UIStrategyOverlay::RefreshContent() {
    m_car = m_services.selectedCar ? m_services.selectedCar() : nullptr;
    m_driverShown = m_services.selectedDriver ? m_services.selectedDriver() : 0;
    // Without a car the toggles and choices stay as they were last filled.
    if (!m_car) return;
    m_pitStatus = m_car->PittingThisLap();
    m_drivingStyle = m_car->DrivingStyle;
    // While the car is due to pit, the choice shown is the set booked for the stop: running Soft
    // with Hard booked highlights Hard.
    m_tyreType = m_pitStatus ? m_car->NextPitTyres : m_car->CurrentTyres;
    m_tyreOptions = m_pitStatus;
    if (m_services.log) m_services.log(pitlune::ToString(m_tyreType) + " should now be highlighted");
    // The order is Soft, Hard, Wet; a tyre of any other type lights none of them.
    m_tyreToggles = {m_tyreType == ETyreType::Soft, m_tyreType == ETyreType::Hard, m_tyreType == ETyreType::Wet};
    m_styleToggles = {m_drivingStyle == EDrivingStyle::Conserve, m_drivingStyle == EDrivingStyle::Neutral,
                      m_drivingStyle == EDrivingStyle::Attack};
    // The first toggle means staying out, the second pitting, so exactly one is on.
    m_pitToggles = {!m_pitStatus, m_pitStatus};
}

// Changes the overlay's own state; nothing is sent to the race here.
void UIStrategyOverlay::SetPitStatus(bool pit) {
    m_pitStatus = pit;
    m_tyreOptions = pit;
}

void UIStrategyOverlay::ClickConfirm() {
    // The driver is read again at the click, not taken from `m_driverShown`. Without a race no
    // command is sent, but the overlay still closes through `ClickCancel`.
    if (QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr)
        race->CmdSetPitState(m_services.selectedDriver ? m_services.selectedDriver() : 0, m_tyreType);
    ClickCancel();
}

void UIStrategyOverlay::ClickCancel() {
    if (m_services.backToRace) m_services.backToRace();
}

}  // namespace pitlune::hud
