#pragma once
// Pictures of the crate slots and the opening popup for captures (640 x 360, fixed layout):
// each slot is a box in its look's colour; the opening popup shows the card in the colour of
// the reward type on it and one pip per prize left.

#include "features/crates/ui/CrateSlotView.h"
#include "features/crates/ui/OpenCrateSequence.h"
#include "ui/widgets/EconomyCapture.h"

#include <array>
#include <utility>

namespace pitlune::capture {

inline constexpr int k_crateCaptureWidth = 640;
inline constexpr int k_crateCaptureHeight = 360;

Rgb SlotColour(UICrateSlot::State state);
Rgb RewardColour(RewardData::Type type);
std::pair<int, int> CrateSlotCentre(int32_t slot);
std::pair<int, int> OpenCrateCardCentre();
// The centre of the i-th prize-left pip.
std::pair<int, int> PrizePipCentre(int32_t i);

kiln::CaptureImage DrawCrateSlots(const std::array<const UICrateSlot*, 4>& slots);
kiln::CaptureImage DrawOpenCratePopup(const UIOpenCrateAnimation& popup);

}  // namespace pitlune::capture
