// The race flow's overlays by their names (see RaceFlowOverlays.h).

#include "features/race/module/RaceFlowOverlays.h"

#include "foundation/EventRouter.h"
#include "race/live/ClientRace.h"
#include "sim/race/RaceEnums.h"
#include "race/ui/hud/RaceHudCapture.h"

#include <utility>

namespace pitlune {

// Takes the services by value and moves them into m_services, so the body must read m_services and
// not the moved-from parameter. Each overlay gets copies of just the callbacks it needs. The race
// is handed on as a callback, not as a pointer, so the overlays can be built before a race exists.
RaceFlowOverlays::RaceFlowOverlays(Services services, EventRouter& router) : m_services(std::move(services)) {
    hud::UIRaceHUDWeatherOverlay::Services weather;
    weather.race = m_services.race;
    weather.realTime = m_services.realTime;
    weather.weatherName = [](WeatherType type) { return std::string(ToString(type)); };
    m_weather = std::make_unique<hud::UIRaceHUDWeatherOverlay>(std::move(weather), &hud::HudPalette());
    m_commentary.Commentary().localise = m_services.localise;
    m_commentary.Commentary().logError = m_services.logError;
    hud::UIRaceHUDPlayerBarOverlay::Services bar;
    bar.race = m_services.race;
    bar.realTime = m_services.realTime;
    m_playerBar = std::make_unique<hud::UIRaceHUDPlayerBarOverlay>(std::move(bar));
    TrackLoadingOverlayServices step;
    step.race = m_services.race;
    step.trackPalette = m_services.trackPalette;
    step.localise = m_services.localise;
    step.currentScreen = m_services.currentScreen;
    // The step services are passed unmoved because the overview overlay below is built from the
    // same object.
    m_header = std::make_unique<UITrackLoadingHeaderOverlay>(step, router, &hud::HudPalette());
    m_header->OnFirstActive();
    m_overview = std::make_unique<UITrackOverviewOverlay>(step, router, &hud::HudPalette());
}

// Gates Open, so a name added here also needs its case in Open and Close. Without one it would be
// recorded as open while their default branches run no transition.
bool RaceFlowOverlays::Holds(OverlayNames overlay) {
    switch (overlay) {
        case OverlayNames::RaceHUDWeatherOverlay:
        case OverlayNames::RaceHUDSafetyCarOverlay:
        case OverlayNames::RaceHUDCommentaryOverlay:
        case OverlayNames::RaceHUDPlayerBarOverlay:
        case OverlayNames::TrackLoadingHeaderOverlay:
        case OverlayNames::TrackOverviewOverlay: return true;
        default: return false;
    }
}

bool RaceFlowOverlays::Open(OverlayNames overlay) {
    // Holds is tested first so that a foreign name never enters m_open. The insert reports false
    // for a name already there, so a second Open returns false and does not replay the transition.
    if (!Holds(overlay) || !m_open.insert(overlay).second) return false;
    // Null when the callback is unset or returns no race. The safety car and commentary overlays
    // then skip their transition in, yet they stay recorded as open and Open still returns true.
    QZSimulation::ClientRace* race = m_services.race ? m_services.race() : nullptr;
    switch (overlay) {
        case OverlayNames::RaceHUDWeatherOverlay: m_weather->TransitionIn(); break;
        case OverlayNames::RaceHUDSafetyCarOverlay:
            if (race != nullptr) m_safetyCar.TransitionIn(*race);
            break;
        case OverlayNames::RaceHUDCommentaryOverlay:
            if (race != nullptr) m_commentary.TransitionIn(*race);
            break;
        case OverlayNames::RaceHUDPlayerBarOverlay: m_playerBar->TransitionIn(); break;
        case OverlayNames::TrackLoadingHeaderOverlay:
            m_header->TransitionIn();
            m_header->RefreshContent();
            break;
        case OverlayNames::TrackOverviewOverlay: m_overview->TransitionIn(); break;
        default: break;
    }
    return true;
}

bool RaceFlowOverlays::Close(OverlayNames overlay) {
    // Erasing nothing means the overlay was not open, so a repeated Close, or one for a foreign
    // name, returns false without a transition out.
    if (m_open.erase(overlay) == 0) return false;
    switch (overlay) {
        case OverlayNames::RaceHUDWeatherOverlay: m_weather->TransitionOut(); break;
        case OverlayNames::RaceHUDSafetyCarOverlay: m_safetyCar.TransitionOut(); break;
        case OverlayNames::RaceHUDCommentaryOverlay: m_commentary.TransitionOut(); break;
        case OverlayNames::RaceHUDPlayerBarOverlay: m_playerBar->TransitionOut(); break;
        case OverlayNames::TrackLoadingHeaderOverlay: m_header->TransitionOut(); break;
        case OverlayNames::TrackOverviewOverlay: m_overview->TransitionOut(); break;
        default: break;
    }
    return true;
}

void RaceFlowOverlays::Update() {
    if (IsOpen(OverlayNames::RaceHUDWeatherOverlay)) m_weather->Update();
    // Latches: once On() is true in a frame while the overlay is open, the flag stays true here.
    // For example, On() giving false, true, false leaves false, true, true.
    if (IsOpen(OverlayNames::RaceHUDSafetyCarOverlay)) m_safetyCarShown = m_safetyCarShown || m_safetyCar.On();
    if (IsOpen(OverlayNames::RaceHUDPlayerBarOverlay)) m_playerBar->Update();
    if (IsOpen(OverlayNames::TrackLoadingHeaderOverlay)) m_header->Update();
}

}  // namespace pitlune
