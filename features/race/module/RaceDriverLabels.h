#pragma once
// The race screen's driver-indicators overlay (the labels over the player's, the rival's and the
// safety car's cars and the two cars next to the selected driver) and the labels' frame the race
// screen's and qualifying's labels project through. The labels project through an overhead view
// of the race's track layout, in the HUD's 1280 x 720 pixels: the race scene's camera is the
// director's and has no projection the HUD reads. The game's race flow (RaceFlowInGame) and
// `pitlune-client race` compose them alike.
//
//     RaceDriverLabels labels(services);
//     labels.Open(hudFrame);                      // RaceHUDDriverIndicatorsOverlay opened
//     labels.AfterFrame(hudFrame);                // each frame after all frame updates
//     qualifying.LateUpdate(labels.Frame(hudFrame));

#include "race/ui/hud/DriverIndicator.h"
#include "race/ui/hud/DriverIndicatorsOverlay.h"
#include "race/ui/hud/HudFrame.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QZSimulation {
class ClientRace;
class TrackLayout;
}  // namespace QZSimulation

namespace pitlune {

class RaceDriverLabels {
public:
    struct Services {
        std::function<QZSimulation::ClientRace*()> race;
        // The frame's length the labels fade by, seconds.
        std::function<float()> frameTime;
        // The duel feedback feature flag, and whether the first-run practice race runs.
        std::function<bool()> duelFeedbackEnabled;
        std::function<bool()> inPracticeRace;
    };
    explicit RaceDriverLabels(Services services);
    RaceDriverLabels(const RaceDriverLabels&) = delete;
    RaceDriverLabels& operator=(const RaceDriverLabels&) = delete;

    // The overlay in (its labels follow their cars from here) and out; each only once.
    void Open(const hud::HudFrame& frame);
    void Close();
    bool IsOpen() const { return m_open; }
    // While open: the adjacent choice and every label's frame step, then the count of labels shown.
    void AfterFrame(const hud::HudFrame& frame);
    // The labels' frame on the HUD's frame (the overhead view of the frame's race's track).
    hud::IndicatorFrame Frame(const hud::HudFrame& frame);

    const hud::UIRaceHUDDriverIndicatorsOverlay& Overlay() const { return *m_overlay; }
    // The labels shown after the last frame step, and the most shown in one frame since made.
    int32_t Shown() const { return m_shown; }
    int32_t MostShown() const { return m_mostShown; }
    // The view the labels project through (invalid before a race's track is in).
    const hud::CameraView& View() const { return m_view; }
    static constexpr float k_width = 1280.0f;
    static constexpr float k_height = 720.0f;

private:
    Services m_services;
    std::unique_ptr<hud::UIRaceHUDDriverIndicatorsOverlay> m_overlay;
    hud::CameraView m_view;
    const QZSimulation::TrackLayout* m_viewOf = nullptr;
    bool m_open = false;
    int32_t m_shown = 0;
    int32_t m_mostShown = 0;
};

}  // namespace pitlune
