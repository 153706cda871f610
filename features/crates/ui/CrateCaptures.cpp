/*
 * Paints a flat picture of the crate opening popup from filled rectangles. The centre functions
 * repeat the drawing's layout numbers, so both must change together.
 */
#include "features/crates/ui/CrateCaptures.h"

namespace pitlune::capture {

Rgb RewardColour(RewardData::Type type) {
    switch (type) {
        case RewardData::Type::SoftCurrency: return {250, 210, 40};
        case RewardData::Type::HardCurrency: return {60, 210, 110};
        case RewardData::Type::Boost: return {230, 70, 200};
        case RewardData::Type::Driver: return {70, 140, 250};
        case RewardData::Type::CarPart: return {250, 130, 50};
        default: return {200, 200, 200};
    }
}

// The card drawn at 240, 60 with size 160 x 180 has its centre at 320, 150.
std::pair<int, int> OpenCrateCardCentre() { return {320, 150}; }
std::pair<int, int> PrizePipCentre(int32_t i) { return {40 + 30 * i + 10, 320}; }

kiln::CaptureImage DrawOpenCratePopup(const UIOpenCrateAnimation& popup) {
    auto image = Blank(k_crateCaptureWidth, k_crateCaptureHeight);
    Fill(image, 220, 40, 200, 220, k_panel);
    if (const auto& reward = popup.CurrentReward()) Fill(image, 240, 60, 160, 180, RewardColour(reward->RewardType));
    // Eighteen pips stay inside the picture: the last starts at 40 + 30 * 17 = 550 and ends at
    // 570.
    for (int32_t i = 0; i < popup.PrizesLeft() && i < 18; ++i) Fill(image, 40 + 30 * i, 310, 20, 20, {255, 255, 255});
    return image;
}

}  // namespace pitlune::capture
