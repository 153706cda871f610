/*
 * Paints a still picture of the store from widget counts alone: DrawStoreScreen starts with a
 * blank image and passes each section's count to DrawBand, which splits it into rows with
 * StoreRowLayout. StoreItemCentre and StoreBandColour then give each box its place and colour.
 */
#include "features/store/ui/StoreCapture.h"

namespace pitlune::capture {
namespace {

constexpr int k_bandHeight = 78;
constexpr int k_rowHeight = 24;

void DrawBand(kiln::CaptureImage& image, StoreBand band, std::size_t count) {
    if (count == 0) return;
    // Bands start 78 apart, so PowerUps (5) starts at 6 + 390 = 396 and its 72-high panel ends at
    // 468, inside the 480 height.
    const int top = 6 + static_cast<int>(band) * k_bandHeight;
    Fill(image, 10, top, 620, k_bandHeight - 6, k_panel);
    const auto rows = store::StoreRowLayout(count);
    // Three rows fill the panel: the third box ends 14 + 48 + 9 = 71 below the top, and further
    // rows are left out.
    for (std::size_t r = 0; r < rows.size() && r < 3; ++r)
        for (int32_t p = 0; p < rows[r]; ++p) {
            const auto [x, y] = StoreItemCentre(band, static_cast<int32_t>(r), p);
            Fill(image, x - 40, y - 9, 80, 18, StoreBandColour(band));
        }
}

}  // namespace

Rgb StoreBandColour(StoreBand band) {
    // Indexed by the enum value, so the order must follow StoreBand.
    static constexpr Rgb colours[] = {{200, 60, 160}, {230, 170, 40}, {200, 70, 230},
                                      {250, 210, 40}, {60, 210, 110}, {60, 170, 240}};
    return colours[static_cast<int>(band)];
}

std::pair<int, int> StoreItemCentre(StoreBand band, int32_t row, int32_t place) {
    return {70 + 100 * place, 6 + static_cast<int>(band) * k_bandHeight + 14 + k_rowHeight * row};
}

kiln::CaptureImage DrawStoreScreen(const store::UIStoreScreen& screen) {
    auto image = Blank(k_storeCaptureWidth, k_storeCaptureHeight);
    DrawBand(image, StoreBand::Offers, screen.offers.Widgets().size());
    DrawBand(image, StoreBand::Crates, screen.crates.Widgets().size());
    DrawBand(image, StoreBand::Boosts, screen.boosts.Widgets().size());
    DrawBand(image, StoreBand::Coins, screen.softCurrency.Widgets().size());
    DrawBand(image, StoreBand::Cash, screen.premiumCurrency.Widgets().size());
    DrawBand(image, StoreBand::PowerUps, screen.powerUps.Widgets().size());
    return image;
}

}  // namespace pitlune::capture
