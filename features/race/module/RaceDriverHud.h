#pragma once
// Each player driver's pit stop panel and duel result pop-ups on the race screen, beside the
// driver widgets: the widgets play their duels' results on the pop-ups (two in turn), and the
// pit panels follow their cars' pit states. The game's race flow (RaceFlowInGame) and
// `pitlune-client race` compose them alike.
//
//     RaceDriverHud extras(services, {widget0, widget1});
//     extras.UpdatePit(d, frame);    // each race screen frame, per driver, after the widget's
//     extras.UpdateDuels(d);         // after the race screen's controls

#include "race/ui/hud/DriverIndicator.h"
#include "race/ui/hud/RaceHud.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

class RaceDriverHud {
public:
    struct Services {
        std::function<std::string(std::string_view)> localise;
        std::function<void(std::string_view)> log;
        std::function<void(std::string_view)> logError;
        // The game time the pop-ups' delays count in, seconds.
        std::function<double()> gameTime;
    };
    // The widgets' duel results go to their pop-ups from here on.
    RaceDriverHud(Services services, std::array<hud::DriverWidget*, 2> widgets);

    void UpdatePit(int32_t driver, const hud::HudFrame& frame);
    void UpdateDuels(int32_t driver);

    const hud::UIRacePitAnimation& Pit(int32_t driver) const { return *m_pits[Index(driver)]; }
    // The pit panel's stop text as it first showed (empty: never shown).
    const std::string& FirstPitStopText(int32_t driver) const { return m_firstPitStopTexts[Index(driver)]; }
    const hud::UIDriverDuelFeedbackSystem& Duels(int32_t driver) const { return *m_duels[Index(driver)]; }
    // The duel results the driver's pop-ups played.
    int32_t DuelResultsPlayed(int32_t driver) const;

private:
    static std::size_t Index(int32_t driver) { return static_cast<std::size_t>(driver); }
    std::array<std::unique_ptr<hud::UIRacePitAnimation>, 2> m_pits;
    std::array<std::unique_ptr<hud::UIDriverDuelFeedbackSystem>, 2> m_duels;
    std::array<std::string, 2> m_firstPitStopTexts;
};

}  // namespace pitlune
