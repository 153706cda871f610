#pragma once
// A picture of the race HUD for captures: the two driver columns (tyre icon in its compound's
// palette colour, tyre and power-unit bars, the pit button's state) and the three-row rankings
// window, drawn in software on a 640 x 360 picture. The layout is fixed, so a capture can be
// read back by position (`TyreIconCentre`).

#include "engine/Screen.h"
#include "race/live/ClientRace.h"
#include "race/ui/hud/RaceHud.h"
#include "ui/widgets/Palette.h"

#include <filesystem>
#include <string>

namespace pitlune::hud {

inline constexpr int k_captureWidth = 640;
inline constexpr int k_captureHeight = 360;

// The HUD's palette: the tyre compounds' colours.
const Palette& HudPalette();
// The centre of driver d's tyre icon on a capture.
std::pair<int, int> TyreIconCentre(int32_t driverIndex);

kiln::CaptureImage DrawRaceHud(const QZSimulation::ClientRace& race, const DriverWidget* driver0, const DriverWidget* driver1,
                               const UILiveRankings& rankings);
bool WriteHudPng(const kiln::CaptureImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace pitlune::hud
