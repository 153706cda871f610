#pragma once
// Pictures of the pit pass track for captures (fixed layout, filled boxes in the looks' colours,
// read back by position). Each row is drawn from what its row view set on its widgets, through a
// real ensemble view (reward cells, divider, extension, calendar gradient, the unlock row's
// milestone count, the skip row, the bank's animator trigger). Also the trophy bar's fill and the
// home button's state. (The collection milestones track is read from the screen the engine
// renders.)

#include "engine/Screen.h"
#include "features/progression/pit_pass/PitPassMainMenuButton.h"
#include "features/progression/pit_pass/PitPassMilestoneTrack.h"
#include "features/progression/pit_pass/TrophyBar.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::track_capture {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline constexpr int k_trackWidth = 360;
inline constexpr int k_rowHeight = 48;
inline constexpr Rgb k_trackBackground{16, 18, 26};
inline constexpr Rgb k_rowPanel{36, 40, 54};
inline constexpr Rgb k_divider{235, 235, 235};
inline constexpr Rgb k_extension{240, 150, 40};
inline constexpr Rgb k_calendarGradient{40, 90, 200};

enum class CellLook : int32_t { Claimed = 0, Ready = 1, Locked = 2, LockedPremium = 3, CalendarHeld = 4 };
Rgb CellColour(CellLook look);
Rgb RowColour(QZ::PitPass::PitPassScrollerModelType type);
Rgb BankColour(const std::string& trigger);

// The rectangle's top left of list position p, and the points the tests read.
int RowTop(int32_t position);
std::pair<int, int> FreeCellCentre(int32_t position);
std::pair<int, int> PremiumCellCentre(int32_t position);
std::pair<int, int> RowCentre(int32_t position);
std::pair<int, int> DividerPoint(int32_t position);
std::pair<int, int> ExtensionPoint(int32_t position);
std::pair<int, int> GradientPoint(int32_t position);
// The i-th pip of the unlock row (one per milestone it unlocks).
std::pair<int, int> UnlockPip(int32_t position, int32_t i);

// The pit pass track: the screen's rows, each shown through an ensemble view over `pass`.
kiln::CaptureImage DrawPitPassTrack(const std::shared_ptr<QZ::PitPass::PitPass>& pass,
                                    const std::vector<QZ::PitPass::PitPassScrollerModel>& rows, bool isCurrentPass);

inline constexpr Rgb k_barFill{250, 200, 50};
inline constexpr Rgb k_barEmpty{60, 60, 70};
Rgb ButtonColour(QZ::PitPass::PitPassMainMenuButton::ButtonState state);
// The trophy bar (300 x 20 at (30, 20)) filled to current / maximum, the button's box under it.
kiln::CaptureImage DrawHomeButton(const QZ::PitPass::TrophyBar& bar, QZ::PitPass::PitPassMainMenuButton::ButtonState state);
inline constexpr int k_barLeft = 30, k_barTop = 20, k_barWidth = 300, k_barHeight = 20;
std::pair<int, int> ButtonCentre();

Rgb PixelAt(const kiln::CaptureImage& image, std::pair<int, int> at);
bool WriteTrackPng(const kiln::CaptureImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace pitlune::track_capture
