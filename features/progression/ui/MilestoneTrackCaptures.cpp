/*
 * Paints the pit pass track and the home button into plain RGBA images whose colours can be read
 * back at known points. For the track, one ensemble view is reused for all rows: its widget
 * callbacks write into a shared picture, and the loop then paints boxes from that picture. The
 * picture has to be cleared before each model is set, or a row would show its predecessor's state.
 * The point functions and the painting code share the same layout numbers, so they must change
 * together.
 */
#include "features/progression/ui/MilestoneTrackCaptures.h"

#include "engine/ui/Png.h"
#include "features/progression/pit_pass/PitPassTrackViews.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace pitlune::track_capture {

using QZ::PitPass::BonusBankState;
using QZ::PitPass::ClaimType;
using QZ::PitPass::PitPass;
using QZ::PitPass::PitPassMilestoneCell;
using QZ::PitPass::PitPassScrollerModel;
using QZ::PitPass::PitPassScrollerModelType;

namespace {

kiln::CaptureImage TrackBlank(int width, int height, Rgb colour) {
    kiln::CaptureImage image;
    image.width = width;
    image.height = height;
    // Filling with 255 sets the alpha of every pixel at once, so the loop below only has to write
    // the three colour bytes.
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
        image.rgba[at] = colour.r;
        image.rgba[at + 1] = colour.g;
        image.rgba[at + 2] = colour.b;
    }
    return image;
}

// The rectangle is clipped to the image, so it may start outside or reach past an edge. The right
// and bottom limits are exclusive: x0 = -5 with w = 10 paints columns 0 to 4.
void TrackFill(kiln::CaptureImage& image, int x0, int y0, int w, int h, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x) {
            // Pixels are stored row by row with four bytes each. Widening before the
            // multiplication keeps the offset from overflowing int.
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
            image.rgba[at] = colour.r;
            image.rgba[at + 1] = colour.g;
            image.rgba[at + 2] = colour.b;
            image.rgba[at + 3] = 255;
        }
    }
}

// Cells are 130 x 32 at x 20 (left, free) and x 190 (right, premium), 6 px under the row's top.
constexpr int k_leftCellX = 20, k_rightCellX = 190, k_cellTop = 6, k_cellWidth = 130, k_cellHeight = 32;

void FillCell(kiln::CaptureImage& image, int32_t position, int x, Rgb colour) {
    TrackFill(image, x, RowTop(position) + k_cellTop, k_cellWidth, k_cellHeight, colour);
}

// What a pit pass row's view set on its widgets.
struct PitPassRowPicture {
    // An empty cell means the row view did not set it up, and then no box is painted for it.
    std::optional<PitPassMilestoneCell> freeCell, premiumCell;
    bool divider = false, extended = false, gradient = false;
    int32_t milestone = -1;
    int32_t unlockCount = 0;
    std::string costText;
    std::string bankTrigger;
};

// The order of the checks decides which look wins. A claimed cell stays claimed even under a
// calendar hold, and a held premium cell shows the hold and not the premium lock. Affordability is
// asked only when none of these apply.
CellLook LookOf(const PitPassMilestoneCell& cell, const PitPass& pass, int32_t milestone) {
    if (cell.Claimed) return CellLook::Claimed;
    if (cell.CalendarRestricted) return CellLook::CalendarHeld;
    // A pass without player data counts as not premium.
    const bool premium = pass.PlayerData() && pass.PlayerData()->IsPremiumUnlocked;
    if (cell.Track == ClaimType::Premium && !premium) return CellLook::LockedPremium;
    return pass.CanAffordMilestone(milestone, false) ? CellLook::Ready : CellLook::Locked;
}

}  // namespace

// Black is returned only for a value outside the enum. No look uses it, so it stands out in a
// picture.
Rgb CellColour(CellLook look) {
    switch (look) {
        case CellLook::Claimed: return {60, 190, 90};
        case CellLook::Ready: return {250, 210, 40};
        case CellLook::Locked: return {90, 90, 100};
        case CellLook::LockedPremium: return {140, 70, 200};
        case CellLook::CalendarHeld: return {30, 50, 110};
    }
    return {0, 0, 0};
}

Rgb RowColour(PitPassScrollerModelType type) {
    switch (type) {
        case PitPassScrollerModelType::Reward: return k_rowPanel;
        case PitPassScrollerModelType::MilestoneUnlockInfo: return {30, 140, 150};
        case PitPassScrollerModelType::SkipMilestone: return {220, 80, 130};
        case PitPassScrollerModelType::BonusBank: return {70, 70, 70};
    }
    return {0, 0, 0};
}

// The names must match the animator triggers the bank row fires. An unknown or empty one gives
// black, which also shows that the row fired nothing.
Rgb BankColour(const std::string& trigger) {
    if (trigger == "isLocked") return {70, 70, 70};
    if (trigger == "isLockedPitPass") return {140, 70, 200};
    if (trigger == "isUnlocked") return {250, 210, 40};
    if (trigger == "isCollectable") return {60, 210, 110};
    if (trigger == "isCollected") return {30, 110, 60};
    if (trigger == "isCollectLocked") return {120, 40, 40};
    return {0, 0, 0};
}

// The rows start 8 pixels down and repeat every 48, so position 2 begins at 8 + 96 = 104.
int RowTop(int32_t position) { return 8 + k_rowHeight * position; }
// For position 0 this is (20 + 65, 8 + 6 + 16) = (85, 30).
std::pair<int, int> FreeCellCentre(int32_t p) { return {k_leftCellX + k_cellWidth / 2, RowTop(p) + k_cellTop + k_cellHeight / 2}; }
std::pair<int, int> PremiumCellCentre(int32_t p) { return {k_rightCellX + k_cellWidth / 2, RowTop(p) + k_cellTop + k_cellHeight / 2}; }
// x = 180 lies in the gap between the cells, which end at 150 and begin again at 190, so on a
// reward row this reads the panel and not a cell.
std::pair<int, int> RowCentre(int32_t p) { return {k_trackWidth / 2, RowTop(p) + 22}; }
std::pair<int, int> DividerPoint(int32_t p) { return {k_trackWidth / 2, RowTop(p) + 44}; }
// x = 4 is left of the divider, which begins at 10, so the extension and the divider can be read
// independently.
std::pair<int, int> ExtensionPoint(int32_t p) { return {4, RowTop(p) + 46}; }
// The gradient strip covers the top 5 pixels and the cells begin at 6, so neither hides the other.
std::pair<int, int> GradientPoint(int32_t p) { return {k_trackWidth / 2, RowTop(p) + 2}; }
// Pips are 12 pixels wide and 20 apart. The first spans x 30 to 41, and the added 6 moves the
// point to its middle at 36.
std::pair<int, int> UnlockPip(int32_t p, int32_t i) { return {30 + 20 * i + 6, RowTop(p) + 22}; }

kiln::CaptureImage DrawPitPassTrack(const std::shared_ptr<PitPass>& pass, const std::vector<PitPassScrollerModel>& rows,
                                    bool isCurrentPass) {
    using namespace QZ::PitPass;
    const int32_t count = static_cast<int32_t>(rows.size());
    // RowTop of the count is where the next row would begin, and the extra 8 mirrors the top
    // margin: three rows give 8 + 144 + 8 = 160.
    auto image = TrackBlank(k_trackWidth, RowTop(count) + 8, k_trackBackground);
    PitPassRowPicture picture;
    PitPassRowServices services;
    services.activePass = [pass] { return pass; };
    // A null current pass stands for viewing a previous one, so the row view sees an active pass
    // that is not the current one.
    services.currentPass = [pass, isCurrentPass] { return isCurrentPass ? pass : nullptr; };
    PitPassRewardRowWidgets reward;
    reward.setMilestoneNumberLabel = [&picture](int32_t i, const PitPass&) { picture.milestone = i; };
    reward.setDividerShown = [&picture](bool b) { picture.divider = b; };
    reward.setExtended = [&picture](bool b) { picture.extended = b; };
    reward.setCalendarGradientShown = [&picture](bool b) { picture.gradient = b; };
    reward.setUpFreeCells = [&picture](const PitPassMilestoneCell& c) { picture.freeCell = c; };
    reward.setUpPremiumCells = [&picture](const PitPassMilestoneCell& c) { picture.premiumCell = c; };
    PitPassCountdownWidget timer;
    timer.setTextManipulation = [&picture](std::function<std::string(const std::string&)> f) {
        // The many-milestones text starts with the count.
        picture.unlockCount = f ? std::max(1, std::atoi(f("").c_str())) : 1;
    };
    PitPassBonusBankRowWidgets bank;
    bank.fireTrigger = [&picture](const char* t) { picture.bankTrigger = t; };
    PitPassEnsembleView ensemble(std::make_unique<PitPassRewardItemView>(services, reward),
                                 std::make_unique<PitPassMilestoneUnlockItemView>(timer),
                                 std::make_unique<PitPassSkipMilestoneItemView>(services, [&picture](const std::string& text) {
                                     picture.costText = text;
                                 }),
                                 std::make_unique<PitPassBonusBankItemView>(services, bank));
    for (int32_t p = 0; p < count; ++p) {
        // The callbacks hold a reference to `picture`, so it is reset by assignment and must stay
        // the same object. This has to come before SetModel, which fills it.
        picture = PitPassRowPicture{};
        const PitPassScrollerModel& row = rows[static_cast<std::size_t>(p)];
        ensemble.SetModel(row);
        const int top = RowTop(p);
        switch (row.Type) {
            case PitPassScrollerModelType::Reward:
                // The panel is 44 of the row's 48 pixels high. It goes first because the cells and
                // the gradient are painted over it.
                TrackFill(image, 0, top, k_trackWidth, 44, k_rowPanel);
                if (picture.freeCell) FillCell(image, p, k_leftCellX, CellColour(LookOf(*picture.freeCell, *pass, row.MilestoneIndex)));
                if (picture.premiumCell) {
                    FillCell(image, p, k_rightCellX, CellColour(LookOf(*picture.premiumCell, *pass, row.MilestoneIndex)));
                }
                if (picture.gradient) TrackFill(image, 0, top, k_trackWidth, 5, k_calendarGradient);
                if (picture.divider) TrackFill(image, 10, top + 44, k_trackWidth - 20, 2, k_divider);
                // The strip is 4 pixels high and fills the gap below the panel, so it reaches the
                // top of the next row.
                if (picture.extended) TrackFill(image, 0, top + 44, 10, 4, k_extension);
                break;
            case PitPassScrollerModelType::MilestoneUnlockInfo:
                TrackFill(image, 0, top, k_trackWidth, 44, RowColour(row.Type));
                // At most 12 pips are drawn; the last one ends at x 261, well inside the track's
                // width of 360.
                for (int32_t i = 0; i < std::min(picture.unlockCount, 12); ++i) {
                    TrackFill(image, UnlockPip(p, i).first - 6, top + 16, 12, 12, k_divider);
                }
                break;
            case PitPassScrollerModelType::SkipMilestone:
                TrackFill(image, 0, top, k_trackWidth, 44, RowColour(row.Type));
                break;
            case PitPassScrollerModelType::BonusBank:
                TrackFill(image, 0, top, k_trackWidth, 44, BankColour(picture.bankTrigger));
                break;
        }
    }
    return image;
}

Rgb ButtonColour(QZ::PitPass::PitPassMainMenuButton::ButtonState state) {
    using S = QZ::PitPass::PitPassMainMenuButton::ButtonState;
    switch (state) {
        case S::ShowingProgressBar: return {50, 90, 160};
        case S::Locked: return {70, 70, 70};
        case S::UnderMaintenance: return {150, 60, 40};
        case S::ReadyToClaim: return {60, 200, 90};
        case S::NewPitPassStarted: return {230, 90, 200};
        case S::MilestoneCompleted: return {250, 150, 40};
        case S::MilestoneCompletedCanClaim: return {250, 240, 120};
    }
    return {0, 0, 0};
}

// The centre of the 160 x 60 box that DrawHomeButton paints at (100, 60).
std::pair<int, int> ButtonCentre() { return {180, 90}; }

kiln::CaptureImage DrawHomeButton(const QZ::PitPass::TrophyBar& bar, QZ::PitPass::PitPassMainMenuButton::ButtonState state) {
    auto image = TrackBlank(k_trackWidth, 140, k_trackBackground);
    TrackFill(image, k_barLeft, k_barTop, k_barWidth, k_barHeight, k_barEmpty);
    // A maximum of zero gives an empty bar instead of a division by zero, and the clamp keeps the
    // fill inside the bar's frame.
    const float share = bar.Maximum() > 0.0f ? std::clamp(bar.Current() / bar.Maximum(), 0.0f, 1.0f) : 0.0f;
    // Adding 0.5 before the cast rounds to the nearest pixel: a share of 1/7 is 42.86 pixels and
    // becomes 43, where a plain cast would give 42. A bar at 5 of 20 fills 75.
    TrackFill(image, k_barLeft, k_barTop, static_cast<int>(static_cast<float>(k_barWidth) * share + 0.5f), k_barHeight, k_barFill);
    TrackFill(image, 100, 60, 160, 60, ButtonColour(state));
    return image;
}

// Alpha is dropped, so the result compares directly with the colour constants.
Rgb PixelAt(const kiln::CaptureImage& image, std::pair<int, int> at) {
    const auto c = image.At(at.first, at.second);
    return {c.r, c.g, c.b};
}

bool WriteTrackPng(const kiln::CaptureImage& image, const std::filesystem::path& file, std::string& error) {
    return kiln::WritePng(image, file, &error);
}

}  // namespace pitlune::track_capture
