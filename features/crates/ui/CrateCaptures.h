#pragma once
// A picture of the crate opening popup for captures (640 x 360, fixed layout): the card in the
// colour of the reward type on it and one pip per prize left. (The crate slots are pictured by
// the engine from the home screen's template.)

#include "features/crates/ui/OpenCrateSequence.h"
#include "ui/widgets/EconomyCapture.h"

#include <utility>

namespace pitlune::capture {

inline constexpr int k_crateCaptureWidth = 640;
inline constexpr int k_crateCaptureHeight = 360;

Rgb RewardColour(RewardData::Type type);
std::pair<int, int> OpenCrateCardCentre();
// The centre of the i-th prize-left pip.
std::pair<int, int> PrizePipCentre(int32_t i);

kiln::CaptureImage DrawOpenCratePopup(const UIOpenCrateAnimation& popup);

}  // namespace pitlune::capture
