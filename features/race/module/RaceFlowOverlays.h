#pragma once
// The race flow's overlays by their names: the track loading step's header and the qualifying
// track overview, and the race screen's weather, safety-car, commentary and player bar overlays.
// The flow's widget rule opens and closes them by name; each comes in and goes with its name,
// and the open ones are updated once a frame. The game's race flow (RaceFlowInGame) and
// `pitlune-client race` compose them alike.
//
//     RaceFlowOverlays overlays(services);
//     flow.openOverlay = [&](OverlayNames name) { overlays.Open(name); };
//     overlays.Update();   // each frame, after the race's step

#include "race/ui/TrackLoadingOverlays.h"
#include "race/ui/hud/RaceOverlays.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace pitlune {

class EventRouter;

class RaceFlowOverlays {
public:
    struct Services {
        std::function<QZSimulation::ClientRace*()> race;
        // The realtime clock of the overlays' refreshes, seconds.
        std::function<double()> realTime;
        std::function<std::string(std::string_view)> localise;
        std::function<void(std::string_view)> logError;
        std::function<const QZSimulation::TrackDataPalette*()> trackPalette;
        // The header's step follows the current screen.
        std::function<ScreenNames()> currentScreen;
    };
    // The header's and the overview's lifelong subscriptions go on `router`.
    RaceFlowOverlays(Services services, EventRouter& router);

    // Whether the name is one of these overlays.
    static bool Holds(OverlayNames overlay);
    // Brings it in (false: not one of these, or already open) and out (false: not open).
    bool Open(OverlayNames overlay);
    bool Close(OverlayNames overlay);
    bool IsOpen(OverlayNames overlay) const { return m_open.count(overlay) != 0; }
    // The open ones' frame: the weather's and the player bar's refreshes, the header's step, and
    // whether the safety car's banner was seen on.
    void Update();

    const hud::UIRaceHUDWeatherOverlay& Weather() const { return *m_weather; }
    const hud::UIRaceHUDSafetyCarOverlay& SafetyCar() const { return m_safetyCar; }
    // The safety car's banner was on in a frame while its overlay was open.
    bool SafetyCarShown() const { return m_safetyCarShown; }
    const hud::UIRaceHUDCommentaryOverlay& Commentary() const { return m_commentary; }
    const hud::UIRaceHUDPlayerBarOverlay& PlayerBar() const { return *m_playerBar; }
    const UITrackLoadingHeaderOverlay& Header() const { return *m_header; }
    const UITrackOverviewOverlay& Overview() const { return *m_overview; }

private:
    Services m_services;
    std::unique_ptr<hud::UIRaceHUDWeatherOverlay> m_weather;
    hud::UIRaceHUDSafetyCarOverlay m_safetyCar;
    bool m_safetyCarShown = false;
    hud::UIRaceHUDCommentaryOverlay m_commentary;
    std::unique_ptr<hud::UIRaceHUDPlayerBarOverlay> m_playerBar;
    std::unique_ptr<UITrackLoadingHeaderOverlay> m_header;
    std::unique_ptr<UITrackOverviewOverlay> m_overview;
    std::set<OverlayNames> m_open;
};

}  // namespace pitlune
