#include "features/crates/ui/CrateCaptures.h"

#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

namespace pitlune {
namespace {

// Slot records on a fixed server clock: the captures read the looks back by pixel colour.
struct CaptureWorld : CrateRecordContext {
    base::DateTime now{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc};
    const Crate* FindCrate(const std::string&) const override { return nullptr; }
    uint64_t ContentGeneration() const override { return 1; }
    base::DateTime ServerTime() const override { return now; }
    bool IsCrateRecordInUnlockQueue(const CrateRecord*) const override { return false; }
    bool HasActiveCrateTimeReduction() const override { return false; }
    float CrateTimeReductionPercent() const override { return 0.0f; }
};

std::filesystem::path CaptureFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("pitlune-" + name + "-" + std::to_string(::getpid()) + ".png");
}

capture::Rgb ReadBack(const kiln::CaptureImage& image, const std::string& name, std::pair<int, int> at) {
    const auto file = CaptureFile(name);
    std::string error;
    EXPECT_TRUE(capture::WritePng(image, file, error)) << error;
    const auto read = kiln::ReadPng(file);
    std::filesystem::remove(file);
    if (!read) return {};
    return capture::PixelAt(*read, at.first, at.second);
}

TEST(CrateCapturesTest, TheSlotsCaptureShowsEachSlotsLook) {
    CaptureWorld world;
    std::map<int32_t, std::shared_ptr<CrateRecord>> records{
        {0, std::make_shared<CrateRecord>("r0", "c", CrateType::Gold, world.now + base::TimeSpan::FromSeconds(60), 0, 0, &world)},
        {1, std::make_shared<CrateRecord>("r1", "c", CrateType::Gold, std::nullopt, 1, 0, &world)},
        {2, std::make_shared<CrateRecord>("r2", "c", CrateType::Gold, world.now, 2, 0, &world)}};
    CrateSlotServices services;
    services.recordInSlot = [&](int32_t i) { return records.contains(i) ? records[i] : nullptr; };
    services.hasServerData = [] { return true; };
    services.numUnlocking = [] { return 1; };
    UICratesSlotStateManager states;
    std::vector<std::unique_ptr<UICrateSlot>> slots;
    for (int32_t i = 0; i < 4; ++i) {
        slots.push_back(std::make_unique<UICrateSlot>(i, states, services));
        slots.back()->Refresh();
    }
    const auto image = capture::DrawCrateSlots({slots[0].get(), slots[1].get(), slots[2].get(), slots[3].get()});
    const UICrateSlot::State expected[] = {UICrateSlot::State::Unlocking, UICrateSlot::State::Locked,
                                           UICrateSlot::State::Ready, UICrateSlot::State::Empty};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(ReadBack(image, "slots", capture::CrateSlotCentre(i)), capture::SlotColour(expected[i])) << i;
    EXPECT_EQ(capture::PixelAt(image, 95, 255), capture::k_panel) << "no glow under an unlocking crate";
    EXPECT_EQ(capture::PixelAt(image, 30 + 300 + 65, 255), (capture::Rgb{255, 255, 255})) << "the ready glow";
}

TEST(CrateCapturesTest, TheOpeningCaptureShowsTheCardOnScreenAndThePrizesLeft) {
    OpenCrateServices services;
    UIOpenCrateAnimation popup(services);
    popup.RefreshData({{{std::make_shared<RewardData>(RewardData::Type::Boost, "b", 2),
                         std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 50),
                         std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 60)},
                        CrateType::Gold}});
    popup.OnTapButton();
    popup.OnShowStart();
    const auto image = capture::DrawOpenCratePopup(popup);
    EXPECT_EQ(ReadBack(image, "opening", capture::OpenCrateCardCentre()), capture::RewardColour(RewardData::Type::Boost));
    EXPECT_EQ(capture::PixelAt(image, capture::PrizePipCentre(1).first, capture::PrizePipCentre(1).second),
              (capture::Rgb{255, 255, 255}));
    EXPECT_EQ(capture::PixelAt(image, capture::PrizePipCentre(2).first, capture::PrizePipCentre(2).second),
              capture::k_background) << "two prizes left";
}

}  // namespace
}  // namespace pitlune
