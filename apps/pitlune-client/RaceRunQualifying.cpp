/*
 * Turns what the qualifying parts showed into console lines, while passing overlay and screen
 * events on to those parts. Entering a screen stores a typed pointer to it; closing the globe
 * overlay or leaving a screen reads that pointer together with the parts' records and prints one
 * summary. The order around each forwarded call matters, since some state is read before the parts
 * hear the event and some after.
 */
#include "apps/pitlune-client/RaceRunQualifying.h"

#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/ClientTrackData.h"
#include "race/ui/TrackLoadingGlobe.h"

#include <cstdio>
#include <sstream>

namespace pitlune::client {

namespace {

// Two decimals are kept, so 83.456 becomes "t=83.46 s"; snprintf cuts longer text to fit the
// buffer.
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "t=%.2f s", seconds);
    return text;
}

// The lambda captures the manager pointer by value, so it does not depend on the facts argument
// staying alive.
RaceQualifyingParts::Facts PartsFacts(const RaceRunQualifyingFacts& facts) {
    QZSimulation::MatchMakingManager* manager = facts.manager;
    return {facts.now, facts.race, [manager]() -> const QZSimulation::MatchMakingManager* { return manager; }, facts.booted};
}

}  // namespace

// Members initialise in declaration order, so m_facts is already filled when PartsFacts reads it;
// by then the facts parameter has been moved from. Keep m_facts declared before m_parts.
RaceRunQualifying::RaceRunQualifying(RaceFlowServices& flow, RaceRunQualifyingFacts facts)
    : m_flow(flow), m_facts(std::move(facts)), m_parts(flow, PartsFacts(m_facts)) {}

void RaceRunQualifying::Print(std::string_view line) const {
    if (m_facts.out && !m_facts.quiet) *m_facts.out << line << "\n";
}

void RaceRunQualifying::OverlayOpened(OverlayNames overlay) { m_parts.OverlayOpened(overlay); }

void RaceRunQualifying::OverlayClosed(OverlayNames overlay) {
    // Read before the parts hear of the close, which may change the answer. Closing another
    // overlay, or a globe that was not open, prints nothing.
    const bool globeWasOpen = overlay == OverlayNames::MatchmakingGlobeOverlay && m_parts.GlobeOpen();
    m_parts.OverlayClosed(overlay);
    if (!globeWasOpen || !m_parts.LastGlobe()) return;
    const RaceQualifyingParts::GlobeShown& globe = *m_parts.LastGlobe();
    std::ostringstream line;
    char zoom[16];
    std::snprintf(zoom, sizeof zoom, "%.2f", static_cast<double>(globe.zoom));
    line << "track loading globe: " << globe.markers << " country markers, turned to " << globe.country << ", marker shown "
         << (globe.marker.empty() ? std::string("none") : globe.marker) << ", zoom " << zoom;
    Print(line.str());
    // The track loading screen closes the globe as it leaves, after its track-info marker's
    // "TransitionOut".
    if (!m_trackLoading) return;
    const UITrackLoadingTrackInfos* infos = m_trackLoading->TrackInfos();
    const auto* palette = m_flow.trackPalette ? m_flow.trackPalette() : nullptr;
    // Without a palette hook, or when the hook returns null, the fallback scene name is looked up
    // instead.
    const std::string scene = palette ? palette->RaceScene() : std::string(UITrackLoadingTrackInfos::k_fallbackRaceScene);
    const auto* info = infos ? infos->Find(scene) : nullptr;
    std::ostringstream markers;
    markers << "track loading: " << (infos ? infos->Count() : 0) << " track info markers, " << scene << " "
            << (info && info->shown ? "shown" : "not shown") << ", triggers";
    if (info)
        for (const auto& trigger : info->triggers) markers << " " << trigger;
    Print(markers.str());
    // Forgetting the screen keeps a later globe close from printing this marker line again until
    // another track loading screen has entered.
    m_trackLoading = nullptr;
}

// The casts are unchecked: the screen's name alone decides the type, so each name must stay paired
// with its class.
void RaceRunQualifying::Entered(RaceFlowScreen& screen) {
    switch (screen.Name()) {
        case ScreenNames::TrackLoadingScreen: m_trackLoading = static_cast<UITrackLoadingScreen*>(&screen); break;
        case ScreenNames::QualifyingScreen: m_qualifying = static_cast<UIAutoQualifyingScreen*>(&screen); break;
        case ScreenNames::RaceScreen: m_raceScreen = static_cast<UIRaceScreen*>(&screen); break;
        default: break;
    }
    m_parts.Entered(screen);
}

void RaceRunQualifying::Leaving(RaceFlowScreen& screen) {
    std::ostringstream line;
    switch (screen.Name()) {
        case ScreenNames::QualifyingScreen: {
            static constexpr const char* k_marks[] = {"none", "ready", "not ready"};
            const UIQualifyingStrongStatsDisplay* stats = m_qualifying ? m_qualifying->StrongStats() : nullptr;
            const auto& banner = m_parts.BannerShownAt();
            line << "qualifying: strong stats ";
            if (stats && stats->Shown()) line << "\"" << stats->StatA().text << "\" \"" << stats->StatB().text << "\"";
            else line << "hidden";
            // Visible() indexes k_marks directly, so its values must stay within 0 to 2 and in the
            // table's order; 1 prints "ready".
            line << ", rival marks " << (m_qualifying ? k_marks[static_cast<int32_t>(m_qualifying->RivalMarks().Visible())] : "none")
                 << ", flying-lap banner " << (banner ? "shown at " + Seconds(*banner) : std::string("not shown"));
            m_qualifying = nullptr;
            break;
        }
        case ScreenNames::RaceScreen: {
            const UIDebugToggle* toggle = m_raceScreen ? m_raceScreen->DebugToggle() : nullptr;
            const auto& waiting = m_parts.WaitingForRivalAt();
            // A missing debug toggle counts as controls "on"; only a toggle that reports its UI
            // disabled prints "switched off".
            line << "race screen: challenges panel " << (m_parts.ChallengesPanelShown() ? "shown" : "hidden") << ", mini ranking "
                 << (m_parts.MiniRankingShown() ? "shown" : "hidden") << ", waiting for rival "
                 << (waiting ? "shown at " + Seconds(*waiting) : std::string("not shown")) << ", driver controls "
                 << (toggle && !toggle->IsUIEnabled() ? "switched off" : "on");
            m_raceScreen = nullptr;
            break;
        }
        default: break;
    }
    // The parts are told last because the lines above read the banner, panel and waiting states
    // from them.
    m_parts.Leaving(screen);
    if (!line.str().empty()) Print(line.str());
}

std::unique_ptr<RaceRunQualifying> ComposeQualifyingHooks(RaceFlowServices& flow, RaceRunQualifyingFacts facts) {
    return std::make_unique<RaceRunQualifying>(flow, std::move(facts));
}

}  // namespace pitlune::client
