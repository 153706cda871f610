#pragma once
// The world map's globe as the track loading step places it, built in code: one marker per
// country the track list races in (and the track loading screen's fallback country), each a
// marker object at the globe's centre with its "PositionMarker" child on the surface at the
// country's latitude and longitude; the rotate target in front of the globe, the idle spin, the
// turn's and zoom's curves and the countries zoomed in closer. A country without a placement of
// its own is spread over the globe in a fixed order, so every track's country has a marker.
// Beside the globe, the track loading screen's track-info markers (UITrackLoadingTrackInfos):
// one per track, named after its race scene, the race's one shown and played over the map.

#include "race/ui/TrackLoadingOverlays.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {
struct FullTrackList;
}

namespace pitlune {

struct GlobeCountryPlacement {
    std::string_view code;
    float latitude = 0.0f;   // degrees, north positive
    float longitude = 0.0f;  // degrees, east positive
};

struct TrackLoadingGlobeComposition {
    static constexpr float k_globeRadius = 1.0f;
    std::vector<UIMatchmakingGlobeOverlay::Marker> markers;
    std::vector<UIMatchmakingGlobeOverlay::CountryZoom> zoomOverrides;
    kiln::Vector3 globePosition;
    kiln::Vector3 countryRotateTarget{0.0f, 0.0f, -1.0f};
    float globeRotateSpeed = 5.0f;
    kiln::AnimationCurve globeAnimCurve = kiln::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    kiln::AnimationCurve globeZoomCurve = kiln::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
};

// The designers' placements of the countries they know.
const std::vector<GlobeCountryPlacement>& GlobeCountryPlacements();

// The countries of the track list's presentations in list order, each once by its marker code,
// then the track loading screen's fallback country.
std::vector<std::string> GlobeCountriesOf(const QZSimulation::FullTrackList& tracks);

// The globe's markers for those countries (by marker code, each once) and the rest of its layout.
TrackLoadingGlobeComposition ComposeTrackLoadingGlobe(const std::vector<std::string>& countryCodes);

// The track-info markers of the track loading screen: one object per track under one parent,
// each named after its race scene, hidden until the screen plays the race's.
class UITrackLoadingTrackInfos {
public:
    static constexpr std::string_view kLogSectionName = "UITrackLoadingScreen";
    // The race scene shown while the race or its track data is not known yet.
    static constexpr std::string_view k_fallbackRaceScene = "Monza_Branded";
    struct Services {
        // Lines under the screen's section.
        std::function<void(std::string_view)> logWarning;
        std::function<void(std::string_view)> log;
    };
    // A marker object: its name, whether it has an animator, and what the screen did with it.
    struct TrackInfo {
        std::string name;
        bool hasAnimator = true;
        bool shown = false;
        std::vector<std::string> triggers;
    };
    // Files the children by name (a repeated name logged and the first kept), all hidden.
    UITrackLoadingTrackInfos(Services services, std::vector<TrackInfo> children);
    // The screen comes in: every marker hidden.
    void TransitionIn();
    // The screen is in: the race scene's marker shown, "Reset" then "Play" on its animator (a
    // missing marker is logged; one without an animator is only shown).
    void Play(std::string_view raceScene);
    // The screen leaves: "TransitionOut" on the played marker's animator.
    void TransitionOut();
    // By name (null: none).
    const TrackInfo* Find(std::string_view name) const;
    std::size_t Count() const { return m_trackInfos.size(); }

private:
    TrackInfo* Played();
    Services m_services;
    std::vector<TrackInfo> m_trackInfos;
    std::string m_played;
};

// The track-info markers for the track list: each presentation's race scene once, in list order.
std::vector<UITrackLoadingTrackInfos::TrackInfo> TrackInfosOf(const QZSimulation::FullTrackList& tracks);

// The globe overlay laid out from a composition.
std::unique_ptr<UIMatchmakingGlobeOverlay> MakeTrackLoadingGlobe(UIMatchmakingGlobeOverlay::Services services,
                                                                 const TrackLoadingGlobeComposition& composition);

}  // namespace pitlune
