/*
 * Prepares the track loading screen's globe and its per-track info panels from the track list. For
 * the globe, the tracks' country codes are collected, each is given a point on the sphere, and the
 * resulting composition is copied into a new overlay. For the panels, the race scenes are listed
 * once each and handed to an object that shows one by scene name. That object remembers the last
 * scene played, which ties its calls together: TransitionIn clears it, Play sets it and
 * TransitionOut acts on it.
 */
#include "race/ui/TrackLoadingGlobe.h"

#include "race/live/ClientTrackData.h"
#include "race/ui/RaceFlowScreens.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {

constexpr float k_degreesToRadians = 0.017453292f;
// The fixed spread of countries without a placement: successive golden-angle turns of
// longitude over latitudes within the inhabited band.
constexpr float k_goldenAngleDegrees = 137.50776f;
// Multiplies a sine, so the spread stays between 50 degrees south and 50 degrees north.
constexpr float k_spreadLatitude = 50.0f;

// Degrees in, with y as the polar axis: latitude 0 and longitude 0 give (r, 0, 0), longitude 90
// gives (0, 0, r), and latitude 90 gives (0, r, 0).
kiln::Vector3 SurfacePoint(float latitude, float longitude) {
    const float lat = latitude * k_degreesToRadians;
    const float lon = longitude * k_degreesToRadians;
    const float r = TrackLoadingGlobeComposition::k_globeRadius;
    return {r * std::cos(lat) * std::cos(lon), r * std::sin(lat), r * std::cos(lat) * std::sin(lon)};
}

}  // namespace

// Built on the first call and shared afterwards. Lookups compare the code exactly with a MarkerKey
// result, so a new entry must be written in the form MarkerKey returns.
const std::vector<GlobeCountryPlacement>& GlobeCountryPlacements() {
    static const std::vector<GlobeCountryPlacement> k_placements = {
        {"HO", 60.0f, 15.0f},    // Copse Hollow
        {"CP", -23.0f, -46.6f},  // Crescent Park
        {"LO", -33.5f, 151.0f},  // Lune Oval
        {"PL", 1.3f, 103.8f},    // Port Lune Streets
        {"RW", 37.0f, -120.0f},  // Ridgeway
        {"VS", 24.5f, 54.5f},    // Vale Speedway
        {"IT", 45.6f, 9.3f},     // the track loading screen's fallback
        {"GB", 52.1f, -1.0f},
    };
    return k_placements;
}

// Codes come out in the order the tracks first use them, reduced to their marker keys and without
// repeats. The fallback country goes through the same check at the end, so it is not doubled when
// a track already has it.
std::vector<std::string> GlobeCountriesOf(const QZSimulation::FullTrackList& tracks) {
    std::vector<std::string> codes;
    auto add = [&codes](std::string_view code) {
        if (code.size() < 2) return;
        const std::string key = UIMatchmakingGlobeOverlay::MarkerKey(code);
        if (std::find(codes.begin(), codes.end(), key) == codes.end()) codes.push_back(key);
    };
    for (const auto& palette : tracks.TrackDataPalettes)
        if (palette) add(palette->CountryCode());
    add(UITrackLoadingScreen::k_fallbackCountryCode);
    return codes;
}

TrackLoadingGlobeComposition ComposeTrackLoadingGlobe(const std::vector<std::string>& countryCodes) {
    TrackLoadingGlobeComposition globe;
    int32_t spread = 0;
    for (const std::string& given : countryCodes) {
        if (given.size() < 2) continue;
        const std::string code = UIMatchmakingGlobeOverlay::MarkerKey(given);
        // Filed markers carry a suffix in their names, so both sides are compared by marker key
        // and not as raw text. The given list may therefore contain repeats; the first one places
        // the marker.
        const bool filed = std::any_of(globe.markers.begin(), globe.markers.end(),
                                       [&](const UIMatchmakingGlobeOverlay::Marker& m) { return UIMatchmakingGlobeOverlay::MarkerKey(m.name) == code; });
        if (filed) continue;
        const auto& placements = GlobeCountryPlacements();
        const auto placed = std::find_if(placements.begin(), placements.end(), [&](const GlobeCountryPlacement& p) { return p.code == code; });
        kiln::Vector3 point;
        if (placed != placements.end()) {
            point = SurfacePoint(placed->latitude, placed->longitude);
        } else {
            // The first unplaced country lands at longitude -180, latitude 0; the second at 137.5
            // - 180 = -42.5 and 50 * sin(1.3), about 48.2. Only unplaced countries advance the
            // counter, so their points depend on their order among themselves and not on the
            // placed ones.
            const float turn = std::fmod(static_cast<float>(spread) * k_goldenAngleDegrees, 360.0f) - 180.0f;
            const float latitude = k_spreadLatitude * std::sin(static_cast<float>(spread) * 1.3f);
            point = SurfacePoint(latitude, turn);
            ++spread;
        }
        UIMatchmakingGlobeOverlay::Marker marker;
        marker.name = code + "_CountryMarker";
        marker.children.push_back({"PositionMarker", point});
        globe.markers.push_back(std::move(marker));
    }
    // The small countries and the city circuit come in closer.
    globe.zoomOverrides = {{"PL", 1.6f}, {"HO", 1.25f}, {"GB", 1.25f}};
    return globe;
}

// The first child of a name wins. The warning has to go through m_services, as the parameter has
// already been moved from, and the name is checked before the child itself is moved. Each kept
// child starts hidden, whatever it was given as.
UITrackLoadingTrackInfos::UITrackLoadingTrackInfos(Services services, std::vector<TrackInfo> children) : m_services(std::move(services)) {
    for (TrackInfo& child : children) {
        if (Find(child.name)) {
            if (m_services.logWarning) m_services.logWarning("Found the same UI marker more than once (" + child.name + ") - ignoring!");
            continue;
        }
        child.shown = false;
        m_trackInfos.push_back(std::move(child));
    }
}

// The result points into m_trackInfos, so it must not be held across a change to that vector.
const UITrackLoadingTrackInfos::TrackInfo* UITrackLoadingTrackInfos::Find(std::string_view name) const {
    for (const TrackInfo& info : m_trackInfos)
        if (info.name == name) return &info;
    return nullptr;
}

// The empty check keeps an info with an empty name from matching when nothing has been played.
UITrackLoadingTrackInfos::TrackInfo* UITrackLoadingTrackInfos::Played() {
    for (TrackInfo& info : m_trackInfos)
        if (!m_played.empty() && info.name == m_played) return &info;
    return nullptr;
}

// Forgetting the played scene makes a TransitionOut without a new Play do nothing.
void UITrackLoadingTrackInfos::TransitionIn() {
    m_played.clear();
    for (TrackInfo& info : m_trackInfos) info.shown = false;
}

// Shows its own panel without hiding others, so TransitionIn has to come between two different
// scenes if only one is to be visible. An unknown scene is still remembered, but finds no panel
// here or in TransitionOut.
void UITrackLoadingTrackInfos::Play(std::string_view raceScene) {
    m_played = std::string(raceScene);
    TrackInfo* info = Played();
    if (!info) {
        if (m_services.log) m_services.log("No UI marker found for " + m_played);
        return;
    }
    info->shown = true;
    if (!info->hasAnimator) return;
    // Queued in this order so that Reset is handled ahead of Play.
    info->triggers.emplace_back("Reset");
    info->triggers.emplace_back("Play");
}

// Only queues the trigger; the panel stays marked as shown until the next TransitionIn.
void UITrackLoadingTrackInfos::TransitionOut() {
    if (TrackInfo* info = Played(); info && info->hasAnimator) info->triggers.emplace_back("TransitionOut");
}

// Palettes may share a race scene. Dropping the repeats here means the constructor has no
// duplicates to warn about.
std::vector<UITrackLoadingTrackInfos::TrackInfo> TrackInfosOf(const QZSimulation::FullTrackList& tracks) {
    std::vector<UITrackLoadingTrackInfos::TrackInfo> infos;
    for (const auto& palette : tracks.TrackDataPalettes) {
        if (!palette || palette->RaceScene().empty()) continue;
        const bool listed = std::any_of(infos.begin(), infos.end(), [&](const auto& info) { return info.name == palette->RaceScene(); });
        if (!listed) infos.push_back({palette->RaceScene(), true, false, {}});
    }
    return infos;
}

// The markers must be given at construction, while the speeds, curves and positions are set on the
// finished object. The composition is only read, so it can serve for another globe.
std::unique_ptr<UIMatchmakingGlobeOverlay> MakeTrackLoadingGlobe(UIMatchmakingGlobeOverlay::Services services,
                                                                 const TrackLoadingGlobeComposition& composition) {
    auto globe = std::make_unique<UIMatchmakingGlobeOverlay>(std::move(services), composition.markers);
    globe->m_globeRotateSpeed = composition.globeRotateSpeed;
    globe->m_globeAnimCurve = composition.globeAnimCurve;
    globe->m_globeZoomCurve = composition.globeZoomCurve;
    globe->m_countryZoomOverrides = composition.zoomOverrides;
    globe->m_globePosition = composition.globePosition;
    globe->m_countryRotateTargetPosition = composition.countryRotateTarget;
    return globe;
}

}  // namespace pitlune
