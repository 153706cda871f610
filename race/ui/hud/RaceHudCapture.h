#pragma once
// A picture of the race HUD for captures: the two driver columns (tyre icon in its compound's
// palette colour, tyre and power-unit bars, the pit button's state), the three-row rankings
// window and the driver-indicators overlay's shown labels (each a box in its kind's colour where
// the label sits on the screen, the screen scaled to the picture), drawn in software on a
// 640 x 360 picture. The layout is fixed, so a capture can be read back by position
// (`TyreIconCentre`, `LabelCentre`).

#include "engine/Screen.h"
#include "race/live/ClientRace.h"
#include "race/ui/hud/DriverIndicatorsOverlay.h"
#include "race/ui/hud/RaceHud.h"
#include "ui/widgets/Palette.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pitlune::hud {

inline constexpr int k_captureWidth = 640;
inline constexpr int k_captureHeight = 360;

// The HUD's palette: the tyre compounds' colours.
const Palette& HudPalette();
// The centre of driver d's tyre icon on a capture.
std::pair<int, int> TyreIconCentre(int32_t driverIndex);

// The labels' screen (their positions are in its pixels, from the lower left).
struct CaptureScreen {
    float width = 1280.0f;
    float height = 720.0f;
};
// The colour of a label's box: the player's labels, the rival's, the safety car's, the adjacent cars'.
kiln::Color LabelColour(UIRaceHUDDriverIndicatorsOverlay::Label label);
// Where a shown label's box sits on a capture (none: the label is not shown or off the picture).
std::optional<std::pair<int, int>> LabelCentre(const UIDriverIndicator& indicator, CaptureScreen screen = {});

kiln::CaptureImage DrawRaceHud(const QZSimulation::ClientRace& race, const DriverWidget* driver0, const DriverWidget* driver1,
                               const UILiveRankings& rankings, const UIRaceHUDDriverIndicatorsOverlay* labels = nullptr,
                               CaptureScreen screen = {});
bool WriteHudPng(const kiln::CaptureImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace pitlune::hud
