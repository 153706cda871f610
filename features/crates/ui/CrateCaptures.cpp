#include "features/crates/ui/CrateCaptures.h"

namespace pitlune::capture {

Rgb SlotColour(UICrateSlot::State state) {
    switch (state) {
        case UICrateSlot::State::Empty: return {60, 60, 60};
        case UICrateSlot::State::Ready: return {60, 200, 90};
        case UICrateSlot::State::Unlocking: return {60, 120, 230};
        case UICrateSlot::State::Locked: return {120, 40, 40};
        case UICrateSlot::State::Unlockable: return {230, 200, 60};
        case UICrateSlot::State::UnlockingWatchAd: return {160, 80, 220};
        case UICrateSlot::State::InQueue: return {40, 180, 200};
        case UICrateSlot::State::ReadyToQueue: return {230, 130, 40};
    }
    return {0, 0, 0};
}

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

std::pair<int, int> CrateSlotCentre(int32_t slot) { return {30 + 150 * slot + 65, 110 + 70}; }
std::pair<int, int> OpenCrateCardCentre() { return {320, 150}; }
std::pair<int, int> PrizePipCentre(int32_t i) { return {40 + 30 * i + 10, 320}; }

kiln::CaptureImage DrawCrateSlots(const std::array<const UICrateSlot*, 4>& slots) {
    auto image = Blank(k_crateCaptureWidth, k_crateCaptureHeight);
    for (int32_t i = 0; i < 4; ++i) {
        Fill(image, 20 + 150 * i, 100, 150, 160, k_panel);
        const auto state = slots[static_cast<std::size_t>(i)] ? slots[static_cast<std::size_t>(i)]->CurrentState()
                                                              : UICrateSlot::State::Empty;
        Fill(image, 30 + 150 * i, 110, 130, 140, SlotColour(state));
        // The ready glow: a white frame under a ready crate.
        if (slots[static_cast<std::size_t>(i)] && slots[static_cast<std::size_t>(i)]->GlowShown())
            Fill(image, 30 + 150 * i, 252, 130, 6, {255, 255, 255});
    }
    return image;
}

kiln::CaptureImage DrawOpenCratePopup(const UIOpenCrateAnimation& popup) {
    auto image = Blank(k_crateCaptureWidth, k_crateCaptureHeight);
    Fill(image, 220, 40, 200, 220, k_panel);
    if (const auto& reward = popup.CurrentReward()) Fill(image, 240, 60, 160, 180, RewardColour(reward->RewardType));
    for (int32_t i = 0; i < popup.PrizesLeft() && i < 18; ++i) Fill(image, 40 + 30 * i, 310, 20, 20, {255, 255, 255});
    return image;
}

}  // namespace pitlune::capture
