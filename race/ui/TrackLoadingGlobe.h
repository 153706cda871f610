#pragma once
// The world map's globe as the track loading step places it, built in code: one marker per
// country the track list races in (and the track loading screen's fallback country), each a
// marker object at the globe's centre with its "PositionMarker" child on the surface at the
// country's latitude and longitude; the rotate target in front of the globe, the idle spin, the
// turn's and zoom's curves and the countries zoomed in closer. A country without a placement of
// its own is spread over the globe in a fixed order, so every track's country has a marker.

#include "race/ui/TrackLoadingOverlays.h"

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

// The globe overlay laid out from a composition.
std::unique_ptr<UIMatchmakingGlobeOverlay> MakeTrackLoadingGlobe(UIMatchmakingGlobeOverlay::Services services,
                                                                 const TrackLoadingGlobeComposition& composition);

}  // namespace pitlune
