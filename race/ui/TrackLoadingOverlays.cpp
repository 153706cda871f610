/*
 * Holds the state behind four track loading overlays and moves it on by time or by router events.
 * The globe's spin is worked out from the seconds since it opened until the static start time is
 * reached; then it turns from the angle it had to the country's marker and stays there. The
 * header, overview and info overlays copy texts from the race or track palette their hooks return,
 * and keep what they had when a hook gives nothing. Subscriptions made in a TransitionIn last
 * until TransitionOut, while those of the header's OnFirstActive are kept.
 */
#include "race/ui/TrackLoadingOverlays.h"

#include "app/QZEventCode.h"
#include "base/Format.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/utilities/TimeUtils.h"
#include "race/ui/RaceFlowScreens.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace pitlune {

namespace {

constexpr float k_radiansToDegrees = 57.29578f;

float Length(const kiln::Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit vector of v; the zero vector when v is not longer than 1e-5.
kiln::Vector3 Normalised(const kiln::Vector3& v) {
    const float length = Length(v);
    // Negated so that a NaN length, which fails the comparison, also ends as the zero vector.
    if (!(length > 1e-5f)) return {};
    return {v.x / length, v.y / length, v.z / length};
}

// A local Euler angle as the engine reads it back: within [0, 360).
float NormalisedAngle(float degrees) {
    // fmod keeps the sign of its input, so a negative remainder is moved up one lap: -850 gives
    // -130, then 230.
    const float angle = std::fmod(degrees, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

// ---------------------------------------------------------------- the globe

void UIMatchmakingGlobeOverlay::AnimateToCountry(std::string countryCode, double now) {
    CountryCode = std::move(countryCode);
    StartTimeCountry = now;
}

std::string UIMatchmakingGlobeOverlay::MarkerKey(std::string_view nameOrCode) {
    // Only the first two bytes count, so a marker's name and a bare code meet under one key:
    // "uk_Marker" becomes "UK" and then "GB". A shorter name gives a shorter key.
    std::string key(nameOrCode.substr(0, 2));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key == "UK" ? std::string("GB") : key;
}

UIMatchmakingGlobeOverlay::UIMatchmakingGlobeOverlay(Services services, std::vector<Marker> markers)
    : m_services(std::move(services)) {
    for (Marker& marker : markers) {
        const std::string key = MarkerKey(marker.name);
        if (m_countryMarkers.count(key) != 0) {
            if (m_services.logWarning) m_services.logWarning("Found the same country marker more than once (" + key + ") - ignoring!");
            continue;
        }
        m_countryMarkers.emplace(key, std::move(marker));
    }
}

std::optional<std::string> UIMatchmakingGlobeOverlay::ShownMarker() const { return m_shown; }

// StartTimeCountry is left alone, so a turn asked for before the opening still takes place. The
// parent's tilt has to be cleared here because the idle spin never writes it and the last turn's
// would stay.
void UIMatchmakingGlobeOverlay::TransitionIn() {
    m_startTime = Now();
    m_shown.reset();
    m_globeEnabled = true;
    m_globeScale = 1.0f;
    m_globeParentEuler = {};
}

void UIMatchmakingGlobeOverlay::TransitionOut() {
    m_isAnimatingToCountry = false;
    // An infinite start time is never reached, so the globe only spins until AnimateToCountry is
    // called again.
    StartTimeCountry = std::numeric_limits<double>::infinity();
    m_globeEnabled = false;
    m_globeScale = 1.0f;
}

void UIMatchmakingGlobeOverlay::LateUpdate() {
    const double now = Now();
    // StartTurn sets the flag only when it finds the marker, so a failed look-up falls into the
    // spin branch below.
    if (!m_isAnimatingToCountry && now >= StartTimeCountry) StartTurn();
    if (!m_isAnimatingToCountry) {
        // Taken from elapsed time rather than added up per frame, so the spin does not depend on
        // the frame rate. At 5 degrees a second it opens at 5 * -180 = -900, which is 180 once
        // normalised.
        m_globeEuler = {0.0f, m_globeRotateSpeed * static_cast<float>(now - m_startTime - 180.0), 0.0f};
        return;
    }
    const float t = Clamp01(static_cast<float>((now - StartTimeCountry) / UITrackLoadingScreen::AnimationDuration));
    const float c = Clamp01(m_globeAnimCurve.Evaluate(t));
    m_globeParentEuler = {c * m_globeCountryRotationX, 0.0f, 0.0f};
    m_globeEuler = {0.0f, m_globeFromRotationY + c * (m_globeCountryRotationY - m_globeFromRotationY), 0.0f};
    // With a zoom of 1 the scale is not written and keeps the 1 set by TransitionIn. A zoom of 1.5
    // halfway along the curve gives 1 + 0.5 * 0.5 = 1.25.
    if (std::fabs(m_zoom - 1.0f) > 1e-6f * std::max(1.0f, std::fabs(m_zoom))) {
        const float f = Clamp01(m_globeZoomCurve.Evaluate(t));
        m_globeScale = 1.0f + f * (m_zoom - 1.0f);
    }
}

void UIMatchmakingGlobeOverlay::StartTurn() {
    // Reset on each attempt so that a country without an override does not inherit the last one's
    // zoom; of several matching overrides the last in the list wins.
    m_zoom = 1.0f;
    const std::string code = MarkerKey(CountryCode);
    for (const CountryZoom& zoom : m_countryZoomOverrides)
        if (zoom.CountryID == code) m_zoom = zoom.ZoomAmount;
    const auto found = m_countryMarkers.find(code);
    if (found == m_countryMarkers.end()) {
        // The globe keeps spinning; the look-up (and this line) repeat each frame.
        if (m_services.logError) m_services.logError("No country marker found for " + code);
        return;
    }
    ++m_animateTriggers;
    m_shown = code;
    m_isAnimatingToCountry = true;
    m_globeFromRotationY = NormalisedAngle(m_globeEuler.y);
    const Marker& marker = found->second;
    if (marker.children.empty()) return;
    kiln::Vector3 point = marker.localPosition;
    for (const MarkerChild& child : marker.children) {
        if (child.name != "PositionMarker") continue;
        point = child.localPosition;
        break;
    }
    const kiln::Vector3 d = Normalised({m_countryRotateTargetPosition.x - m_globePosition.x, m_countryRotateTargetPosition.y - m_globePosition.y,
                                        m_countryRotateTargetPosition.z - m_globePosition.z});
    const kiln::Vector3 m = Normalised(point);
    // The difference of the two headings around the y axis. A marker on +x (0 degrees) with the
    // target at (0, 0, -1) (-90 degrees) needs a turn to 90.
    m_globeCountryRotationY = (std::atan2(m.z, m.x) - std::atan2(d.z, d.x)) * k_radiansToDegrees;
    // The turn keeps the spin's direction: a target behind the current angle is a lap further on.
    if (m_globeCountryRotationY - m_globeFromRotationY < 0.0f) m_globeCountryRotationY += 360.0f;
    // The difference in elevation, applied to the globe's parent so that the tilt stays separate
    // from the turn: a marker 30 degrees up and a level target give -30.
    m_globeCountryRotationX =
        (std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) - std::atan2(m.y, std::sqrt(m.x * m.x + m.z * m.z))) * k_radiansToDegrees;
}

// ---------------------------------------------------------------- the header

UITrackLoadingHeaderOverlay::UITrackLoadingHeaderOverlay(TrackLoadingOverlayServices services, pitlune::EventRouter& router,
                                                         const Palette* palette, int32_t weatherSlots)
    : m_services(std::move(services)), m_router(router) {
    for (int32_t i = 0; i < weatherSlots; ++i) m_weatherRace.push_back(UIWeather{hud::UIWeatherIndicator(palette), {}, {}, {}});
}

void UITrackLoadingHeaderOverlay::OnFirstActive() {
    // The filled list marks the work as done, so later calls do not subscribe a second time.
    if (!m_persistentSubscribers.empty()) return;
    m_persistentSubscribers.emplace_back(m_router, pitlune::EventRouter::Handler1(this, &UITrackLoadingHeaderOverlay::OnRouterEvent),
                                         std::vector<pitlune::EventValue>{QZEventCode::TrackSet, MultiplayerEventCode::RaceQualifyingReceived,
                                                                          QZEventCode::QualifyingTyreSelection});
}

void UITrackLoadingHeaderOverlay::OnRouterEvent(pitlune::EventValue event) {
    if (event.Is<QZEventCode>() && event.As<QZEventCode>() == QZEventCode::QualifyingTyreSelection) {
        if (InPractice()) return;
        RefreshTrackInfo();
        m_lastTrigger = "TyreSelection";
        // Leaving Matchmaking here also stops Update from moving the header to Qualifying
        // afterwards.
        m_currentState = EState::TyreSelection;
        return;
    }
    RefreshTrackInfo();
}

void UITrackLoadingHeaderOverlay::TransitionIn() {
    m_openSubscriptions.clear();
    m_openSubscriptions.emplace_back(m_router, pitlune::EventRouter::Handler1([this](pitlune::EventValue) { RefreshBanner(); }),
                                     std::vector<pitlune::EventValue>{QZEventCode::RaceWeekendStateChanged});
    // Back to Matchmaking, which lets Update make its one move to Qualifying again.
    m_currentState = EState::Matchmaking;
}

void UITrackLoadingHeaderOverlay::RefreshContent() {
    RefreshBanner();
    RefreshTrackInfo();
}

void UITrackLoadingHeaderOverlay::RefreshBanner() {
    if (!m_services.refreshRaceWeekendBanner) return;
    m_services.refreshRaceWeekendBanner();
    ++m_bannerRefreshes;
}

void UITrackLoadingHeaderOverlay::RefreshTrackInfo() {
    ++m_trackInfoRefreshes;
    const QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    // Without a race, or in practice, the earlier texts stay as they are, though the call has been
    // counted above.
    if (!race || InPractice()) return;
    m_lapCount = base::Format("{0:N0}", race->LapCount);
    const std::string symbol(LocalisationUtils::TemperatureSymbol());
    for (std::size_t i = 0; i < m_weatherRace.size(); ++i) {
        UIWeather& slot = m_weatherRace[i];
        const auto index = static_cast<int32_t>(i);
        slot.m_weatherIndicator.SetWeather(race->GetWeather(index));
        slot.m_temperature = base::Format("{0:N0}", LocalisationUtils::LocaliseTemperature(race->GetTemperature(index)));
        slot.m_temperatureSymbol = symbol;
        slot.m_time = TimeUtils::ConvertToMinuteSecondFormat(race->GetWeatherTimeInterval(index));
    }
}

void UITrackLoadingHeaderOverlay::Update() {
    if (m_currentState != EState::Matchmaking) return;
    if (!m_services.currentScreen || m_services.currentScreen() != ScreenNames::QualifyingScreen) return;
    const bool race = m_services.race && m_services.race();
    // In practice the state stays Matchmaking, so this is tested again each frame.
    if (race && !InPractice()) {
        RefreshTrackInfo();
        m_lastTrigger = "Qualifying";
        m_currentState = EState::Qualifying;
    }
}

// ---------------------------------------------------------------- the overview and the info

void UITrackOverviewOverlay::TransitionIn() {
    m_subscriptions.clear();
    m_subscriptions.emplace_back(m_router, pitlune::EventRouter::Handler1([this](pitlune::EventValue) { Refresh(); }),
                                 std::vector<pitlune::EventValue>{QZEventCode::TrackSet, MultiplayerEventCode::RaceQualifyingReceived});
    Refresh();
}

void UITrackOverviewOverlay::Refresh() {
    const QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    // The palette only has to be there for the refresh to go ahead; none of its fields are read
    // here.
    if (!race || !m_services.trackPalette || !m_services.trackPalette()) return;
    m_weather.SetWeather(race->QualifyingWeather);
    m_temperature = base::Format("{0:N0}", LocalisationUtils::LocaliseTemperature(race->QualifyingTemperature));
    m_temperatureSymbol = std::string(LocalisationUtils::TemperatureSymbol());
}

void UITrackInfoOverlay::RefreshContent() {
    const QZSimulation::TrackDataPalette* palette = m_services.trackPalette ? m_services.trackPalette() : nullptr;
    if (!palette) return;
    std::string name = m_services.localise ? m_services.localise(palette->m_nameLocalisationKey) : palette->m_nameLocalisationKey;
    // toupper works a byte at a time and needs the cast, since a negative char is outside the
    // range it accepts.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_trackName = std::move(name);
    m_trackFlag = palette->m_countryFlag;
}

}  // namespace pitlune
