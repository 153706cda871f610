#pragma once
// A picture of the store page for captures (640 x 480, fixed layout): one band per section in
// page order (offers, crates, boosts, coins, cash, power-ups), its items as boxes in the
// section's colour laid out in the section's rows; an empty section draws no band.

#include "features/store/ui/StoreScreen.h"
#include "ui/widgets/EconomyCapture.h"

#include <utility>

namespace pitlune::capture {

inline constexpr int k_storeCaptureWidth = 640;
inline constexpr int k_storeCaptureHeight = 480;
enum class StoreBand { Offers = 0, Crates, Boosts, Coins, Cash, PowerUps };

Rgb StoreBandColour(StoreBand band);
// The centre of item i of a band (its row and place from the section's layout).
std::pair<int, int> StoreItemCentre(StoreBand band, int32_t row, int32_t place);
kiln::CaptureImage DrawStoreScreen(const store::UIStoreScreen& screen);

}  // namespace pitlune::capture
