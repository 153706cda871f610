// Each player driver's pit stop panel and duel result pop-ups (see RaceDriverHud.h).

#include "features/race/module/RaceDriverHud.h"

#include "race/ui/hud/RaceHudCapture.h"

#include <utility>
#include <vector>

namespace pitlune {

// Both drivers' parts are built from the same services, so the callbacks are copied on each turn
// of the loop instead of moved.
RaceDriverHud::RaceDriverHud(Services services, std::array<hud::DriverWidget*, 2> widgets) {
    for (int32_t d = 0; d < 2; ++d) {
        m_pits[Index(d)] = std::make_unique<hud::UIRacePitAnimation>(
            d, hud::PitAnimationServices{&hud::HudPalette(), services.localise, services.log, services.logError, {}});
        std::vector<hud::UIDriverDuelFeedbackIndicator> pops;
        for (int32_t i = 0; i < 2; ++i)
            pops.emplace_back(services.localise("DUEL_FEEDBACK_ATTACK"), services.localise("DUEL_FEEDBACK_DEFENSE"));
        m_duels[Index(d)] = std::make_unique<hud::UIDriverDuelFeedbackSystem>(std::move(pops), services.gameTime);
        // A null widget is allowed: its driver still gets a pit panel and pop-ups, with no widget
        // connected to them here.
        if (hud::DriverWidget* widget = widgets[Index(d)]) {
            widget->m_isDuelFeedbackEnabled = true;
            // The widget keeps a plain pointer into m_duels, so this object must outlive the
            // widget's use of it.
            widget->m_duelFeedbackSystem = m_duels[Index(d)].get();
        }
    }
}

void RaceDriverHud::UpdatePit(int32_t driver, const hud::HudFrame& frame) {
    hud::UIRacePitAnimation& pit = *m_pits[Index(driver)];
    pit.Update(frame);
    std::string& first = m_firstPitStopTexts[Index(driver)];
    // Kept once: a later stop's text does not replace it.
    if (pit.Visible() && first.empty()) first = pit.PitStopNumberText();
}

void RaceDriverHud::UpdateDuels(int32_t driver) { m_duels[Index(driver)]->Update(); }

int32_t RaceDriverHud::DuelResultsPlayed(int32_t driver) const {
    int32_t played = 0;
    // For pop-ups that played 2 and 1 results the sum is 3.
    for (const auto& pop : m_duels[Index(driver)]->Indicators()) played += pop.Plays();
    return played;
}

}  // namespace pitlune
