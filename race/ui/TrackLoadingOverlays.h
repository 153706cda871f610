#pragma once
// The overlays of the track loading step, as state the captures and tests read:
//   UIMatchmakingGlobeOverlay    the world map's globe: an idle spin, then a turn (and zoom) that
//                                brings the race's country marker round to the rotate target over
//                                the loading animation's time;
//   UITrackLoadingHeaderOverlay  the header: laps and the weather forecast, the race-weekend
//                                banner, and its step (matchmaking, qualifying, tyre selection);
//   UITrackOverviewOverlay       the qualifying weather and temperature;
//   UITrackInfoOverlay           the grand prix's name and country flag.
// Their race data comes through hooks (null race, no palette: nothing shown).

#include "engine/Math.h"
#include "engine/Vector.h"
#include "engine/ui/AnimationCurve.h"
#include "foundation/RouterSubscription.h"
#include "race/live/ClientRace.h"
#include "race/live/ClientTrackData.h"
#include "race/ui/hud/RaceOverlays.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class UIMatchmakingGlobeOverlay {
public:
    // The country the open globe turns to, from the game time given (the track loading screen
    // sets both as its animation starts).
    static inline std::string CountryCode;
    static inline double StartTimeCountry = std::numeric_limits<double>::infinity();
    static void AnimateToCountry(std::string countryCode, double now);

    struct CountryZoom {
        std::string CountryID;
        float ZoomAmount = 1.0f;
    };
    // A country marker object under the countries' parent: its name (its first two letters are
    // the country's code), local position and children (a "PositionMarker" child is the point
    // that turns to the target).
    struct MarkerChild {
        std::string name;
        kiln::Vector3 localPosition;
    };
    struct Marker {
        std::string name;
        kiln::Vector3 localPosition;
        std::vector<MarkerChild> children;
    };
    struct Services {
        std::function<double()> gameTime;
        std::function<void(std::string_view)> logWarning;
        std::function<void(std::string_view)> logError;
    };

    // Files the markers by code ("UK" read as "GB"; a repeated code logged and the first kept),
    // all hidden, the globe disabled.
    UIMatchmakingGlobeOverlay(Services services, std::vector<Marker> markers);
    OverlayNames Name() const { return OverlayNames::MatchmakingGlobeOverlay; }

    // Designer-set.
    float m_globeRotateSpeed = 5.0f;
    kiln::AnimationCurve m_globeAnimCurve = kiln::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    kiln::AnimationCurve m_globeZoomCurve = kiln::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<CountryZoom> m_countryZoomOverrides;
    kiln::Vector3 m_globePosition;
    kiln::Vector3 m_countryRotateTargetPosition{0.0f, 0.0f, -1.0f};

    void TransitionIn();
    // After all frame updates, each frame: the spin, or the turn once its time has come.
    void LateUpdate();
    void TransitionOut();

    bool GlobeEnabled() const { return m_globeEnabled; }
    bool IsAnimatingToCountry() const { return m_isAnimatingToCountry; }
    const kiln::Vector3& GlobeEuler() const { return m_globeEuler; }
    const kiln::Vector3& GlobeParentEuler() const { return m_globeParentEuler; }
    float GlobeScale() const { return m_globeScale; }
    float Zoom() const { return m_zoom; }
    float TargetRotationX() const { return m_globeCountryRotationX; }
    float TargetRotationY() const { return m_globeCountryRotationY; }
    // The shown marker's code (none: none shown) and the animator's "AnimateToCountry" count.
    std::optional<std::string> ShownMarker() const;
    int32_t AnimateToCountryTriggers() const { return m_animateTriggers; }
    // The code a marker's name or a country code files under.
    static std::string MarkerKey(std::string_view nameOrCode);

private:
    void StartTurn();
    double Now() const { return m_services.gameTime ? m_services.gameTime() : 0.0; }
    Services m_services;
    std::map<std::string, Marker> m_countryMarkers;
    std::optional<std::string> m_shown;
    bool m_isAnimatingToCountry = false;
    bool m_globeEnabled = false;
    float m_globeFromRotationY = 0.0f;
    float m_globeCountryRotationX = 0.0f;
    float m_globeCountryRotationY = 0.0f;
    double m_startTime = 0.0;
    float m_zoom = 1.0f;
    kiln::Vector3 m_globeEuler;
    kiln::Vector3 m_globeParentEuler;
    float m_globeScale = 1.0f;
    int32_t m_animateTriggers = 0;
};

// The race's track palette as the header, overview and info overlays read it (none: no track data).
struct TrackLoadingOverlayServices {
    std::function<QZSimulation::ClientRace*()> race;
    std::function<const QZSimulation::TrackDataPalette*()> trackPalette;
    std::function<bool()> inPracticeRace;
    std::function<std::string(std::string_view)> localise;
    // The header's step follows the screen manager's current screen.
    std::function<ScreenNames()> currentScreen;
    // The race-weekend banner: the current race weekend's info and title set up (empty: no banner).
    std::function<void()> refreshRaceWeekendBanner;
};

class UITrackLoadingHeaderOverlay {
public:
    enum class EState : int32_t { Hidden = 0, Matchmaking = 1, Qualifying = 2, TyreSelection = 3 };
    struct UIWeather {
        hud::UIWeatherIndicator m_weatherIndicator;
        std::string m_temperature;
        std::string m_temperatureSymbol;
        std::string m_time;
    };
    // The lifelong subscriptions go on `router` (the track set, qualifying received, tyre selection).
    UITrackLoadingHeaderOverlay(TrackLoadingOverlayServices services, pitlune::EventRouter& router, const Palette* palette,
                                int32_t weatherSlots = 3);
    void OnFirstActive();
    void TransitionIn();
    void TransitionOut() { m_openSubscriptions.clear(); }
    void RefreshContent();
    // Each frame: from matchmaking to qualifying once the qualifying screen is current.
    void Update();
    void RefreshTrackInfo();

    EState State() const { return m_currentState; }
    const std::string& LapCount() const { return m_lapCount; }
    const std::vector<UIWeather>& WeatherRace() const { return m_weatherRace; }
    const std::string& LastTrigger() const { return m_lastTrigger; }
    int32_t TrackInfoRefreshes() const { return m_trackInfoRefreshes; }
    int32_t BannerRefreshes() const { return m_bannerRefreshes; }

private:
    void OnRouterEvent(pitlune::EventValue event);
    void RefreshBanner();
    bool InPractice() const { return m_services.inPracticeRace && m_services.inPracticeRace(); }
    TrackLoadingOverlayServices m_services;
    pitlune::EventRouter& m_router;
    EState m_currentState = EState::Hidden;
    std::string m_lapCount;
    std::vector<UIWeather> m_weatherRace;
    std::string m_lastTrigger;
    int32_t m_trackInfoRefreshes = 0;
    int32_t m_bannerRefreshes = 0;
    std::vector<pitlune::RouterSubscription> m_persistentSubscribers;
    std::vector<pitlune::RouterSubscription> m_openSubscriptions;
};

class UITrackOverviewOverlay {
public:
    UITrackOverviewOverlay(TrackLoadingOverlayServices services, pitlune::EventRouter& router, const Palette* palette)
        : m_services(std::move(services)), m_router(router), m_weather(palette) {}
    // The refresh, then again on the track set and qualifying received while open.
    void TransitionIn();
    void TransitionOut() { m_subscriptions.clear(); }
    void Refresh();
    const hud::UIWeatherIndicator& Weather() const { return m_weather; }
    const std::string& Temperature() const { return m_temperature; }
    const std::string& TemperatureSymbol() const { return m_temperatureSymbol; }

private:
    TrackLoadingOverlayServices m_services;
    pitlune::EventRouter& m_router;
    hud::UIWeatherIndicator m_weather;
    std::string m_temperature;
    std::string m_temperatureSymbol;
    std::vector<pitlune::RouterSubscription> m_subscriptions;
};

class UITrackInfoOverlay {
public:
    explicit UITrackInfoOverlay(TrackLoadingOverlayServices services) : m_services(std::move(services)) {}
    // With track data: the grand prix's localised name in upper case and the country's flag.
    void RefreshContent();
    const std::string& TrackName() const { return m_trackName; }
    const std::string& TrackFlag() const { return m_trackFlag; }

private:
    TrackLoadingOverlayServices m_services;
    std::string m_trackName;
    std::string m_trackFlag;
};

}  // namespace pitlune
