/*
 * Paints the HUD as plain rectangles into an RGBA buffer. Every shape goes through `Fill`, which
 * clips to the picture and overwrites what is there, so the drawing order decides what stays
 * visible: background, driver panels, rankings rows, then labels. Team and tyre colours live in
 * one palette built on first use, while label colours and panel shades are fixed here. Positions
 * are worked out by the same arithmetic that callers use to find a tyre icon or label again, so
 * layout numbers must change on both sides together.
 */
#include "race/ui/hud/RaceHudCapture.h"

#include "engine/ui/Png.h"
#include "engine/ui/Sprite.h"
#include "race/live/scene/ClientCar.h"

#include <algorithm>

namespace pitlune::hud {

namespace {

// Holds no alpha, because `Fill` writes every pixel as opaque.
struct Rgb {
    uint8_t r, g, b;
};

// Drops the colour's alpha and rounds each channel to the nearest byte: 0.12 gives 30.6 + 0.5 =
// 31.1, stored as 31. The clamp comes first because casting a float outside the byte range is
// undefined.
Rgb ToRgb(const kiln::Color& color) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(color.r), byte(color.g), byte(color.b)};
}

// The loop bounds do the clipping, so callers may pass boxes that hang over an edge: x0 = -6 with
// w = 12 paints columns 0 to 5. A width or height of zero or less paints nothing. `rgba` must
// already hold width * height * 4 bytes.
void Fill(kiln::CaptureImage& image, int x0, int y0, int w, int h, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x) {
            // Rows run from the top, four bytes a pixel: (60, 60) on a 640-wide picture starts at
            // byte (60 * 640 + 60) * 4 = 153840.
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
            image.rgba[at] = colour.r;
            image.rgba[at + 1] = colour.g;
            image.rgba[at + 2] = colour.b;
            image.rgba[at + 3] = 255;
        }
    }
}

constexpr Rgb k_background{18, 22, 30};
constexpr Rgb k_panel{40, 46, 58};
// Serves both as the empty part of the bars and as the unlit pit button.
constexpr Rgb k_barBack{70, 76, 88};
constexpr Rgb k_tyreBar{230, 230, 230};
constexpr Rgb k_batteryBar{80, 200, 255};
constexpr Rgb k_critical{240, 60, 40};
constexpr Rgb k_pitting{255, 200, 0};
constexpr Rgb k_row{52, 58, 72};
constexpr Rgb k_selectedRow{90, 70, 140};

}  // namespace

const Palette& HudPalette() {
    // Built once, on the first call, and then shared, so the returned reference stays valid for
    // later callers.
    static const Palette palette = [] {
        Palette p;
        p.SoftTyres = kiln::Color{0.90f, 0.12f, 0.15f, 1.0f};
        p.MediumTyres = kiln::Color{0.98f, 0.80f, 0.10f, 1.0f};
        p.HardTyres = kiln::Color{0.95f, 0.95f, 0.95f, 1.0f};
        p.WetTyres = kiln::Color{0.10f, 0.45f, 0.95f, 1.0f};
        // Each team's look on the race's rows and stripes: the player's and the rival's in their
        // labels' colours, the AI teams in blues of falling brightness (the last stands for any
        // later team); the names come from the teams' own rows (the profiles, else the team).
        const auto branding = [](Team team, kiln::Color colour) {
            TeamBranding look;
            look.Team = team;
            look.Color = colour;
            return look;
        };
        p.TeamBrandings.push_back(branding(Team::Player, kiln::Color{0.20f, 0.90f, 0.40f, 1.0f}));
        p.TeamBrandings.push_back(branding(Team::Rival, kiln::Color{0.95f, 0.35f, 0.85f, 1.0f}));
        // Relies on the AI team enumerators being consecutive from `AITeam1`. The shade falls by
        // 0.06 a team, from 1.0 for the first to 0.46 for the tenth.
        for (int32_t ai = 0; ai < 10; ++ai) {
            const float shade = 1.0f - 0.06f * static_cast<float>(ai);
            p.TeamBrandings.push_back(branding(static_cast<Team>(static_cast<int32_t>(Team::AITeam1) + ai),
                                               kiln::Color{0.55f * shade, 0.85f * shade, 1.0f * shade, 1.0f}));
        }
        p.SafetyCarBranding = branding(Team::Safety, kiln::Color{1.0f, 0.55f, 0.0f, 1.0f});
        // No driver atlas ships with the race flow: every driver shows this portrait.
        p.FallbackDriverSprite = kiln::Sprite::Create(nullptr, kiln::Rect{0.0f, 0.0f, 128.0f, 128.0f}, {0.5f, 0.5f}, 100.0f, {}, "FallbackDriver");
        return p;
    }();
    return palette;
}

// Repeats the icon's place in `DrawRaceHud`: panel at 20 + 320 * d, icon 20 further in, half of
// its 40 pixels added. Driver 1 gives (380, 60).
std::pair<int, int> TyreIconCentre(int32_t driverIndex) { return {40 + 320 * driverIndex + 20, 40 + 20}; }

// The player, rival and safety car colours repeat the values in `HudPalette`, and the default
// repeats the first AI team's; a change to one needs the same change in the other.
kiln::Color LabelColour(UIRaceHUDDriverIndicatorsOverlay::Label label) {
    using Label = UIRaceHUDDriverIndicatorsOverlay::Label;
    switch (label) {
        case Label::Driver1:
        case Label::Driver2: return kiln::Color{0.20f, 0.90f, 0.40f, 1.0f};
        case Label::Rival1:
        case Label::Rival2: return kiln::Color{0.95f, 0.35f, 0.85f, 1.0f};
        case Label::SafetyCar: return kiln::Color{1.0f, 0.55f, 0.0f, 1.0f};
        default: return kiln::Color{0.55f, 0.85f, 1.0f, 1.0f};
    }
}

std::optional<std::pair<int, int>> LabelCentre(const UIDriverIndicator& indicator, CaptureScreen screen) {
    // The size test also protects the divisions below from a zero screen.
    if (!indicator.ObjectActive() || !indicator.LabelActive() || screen.width <= 0.0f || screen.height <= 0.0f) return std::nullopt;
    const kiln::Vector3 at = indicator.LabelPosition();
    const float x = at.x / screen.width * static_cast<float>(k_captureWidth);
    // Screen y grows upwards and picture y downwards, hence the subtraction. On a 1280 x 720
    // screen, (320, 180) lands at (160, 270).
    const float y = static_cast<float>(k_captureHeight) - at.y / screen.height * static_cast<float>(k_captureHeight);
    // Written as a negated "inside" test so that a NaN coordinate is rejected too, before the
    // casts to int.
    if (!(x >= 0.0f && x < static_cast<float>(k_captureWidth) && y >= 0.0f && y < static_cast<float>(k_captureHeight)))
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(x), static_cast<int>(y)};
}

kiln::CaptureImage DrawRaceHud(const QZSimulation::ClientRace& race, const DriverWidget* driver0, const DriverWidget* driver1,
                               const UILiveRankings& rankings, const UIRaceHUDDriverIndicatorsOverlay* labels,
                               CaptureScreen screen) {
    kiln::CaptureImage image;
    image.width = k_captureWidth;
    image.height = k_captureHeight;
    image.rgba.assign(static_cast<std::size_t>(image.width * image.height * 4), 0);
    Fill(image, 0, 0, image.width, image.height, k_background);
    const DriverWidget* widgets[2] = {driver0, driver1};
    for (int32_t d = 0; d < 2; ++d) {
        const QZSimulation::ClientCar* car = race.Cars.GetLocalPlayerCar(d);
        // A driver without a car leaves the column as bare background.
        if (!car) continue;
        const int x = 20 + 320 * d;
        Fill(image, x, 20, 300, 150, k_panel);
        // The tyre icon: the compound the car runs on, in its palette colour.
        Fill(image, x + 20, 40, 40, 40, ToRgb(HudPalette().TyreColor(car->CurrentTyres)));
        const DriverWidget* widget = widgets[d];
        // Without a widget the bars fall back to the car's own figures, and the tyre bar then
        // keeps its normal colour, since criticalness comes from the widget alone.
        const float tyre = widget ? widget->TyreValue() : car->TyreConditionUI;
        const float battery = widget ? widget->BatteryValue() : car->PowerUnitBatteryUI;
        Fill(image, x + 80, 45, 200, 12, k_barBack);
        // Painted over the full-width back: a value of 0.25 fills 50 of the 200 pixels, and the
        // clamp keeps the bar inside its back.
        Fill(image, x + 80, 45, static_cast<int>(200.0f * std::clamp(tyre, 0.0f, 1.0f)), 12,
             widget && widget->TyreCriticalness() > 0 ? k_critical : k_tyreBar);
        Fill(image, x + 80, 65, 200, 12, k_barBack);
        Fill(image, x + 80, 65, static_cast<int>(200.0f * std::clamp(battery, 0.0f, 1.0f)), 12, k_batteryBar);
        // The pit button lights while the car pits this lap.
        Fill(image, x + 20, 100, 60, 30, car->PittingThisLap() ? k_pitting : k_barBack);
    }
    for (std::size_t i = 0; i < rankings.Rows().size(); ++i) {
        const auto& row = rankings.Rows()[i];
        // Rows start at 200, 240, 280 and so on; a sixth would start at 360 and be clipped away
        // entirely.
        const int y = 200 + static_cast<int>(i) * 40;
        Fill(image, 20, y, 600, 32, row.selected ? k_selectedRow : k_row);
        if (!row.empty && row.tyre != ETyreType::None) Fill(image, 30, y + 6, 20, 20, ToRgb(HudPalette().TyreColor(row.tyre)));
    }
    // The labels over the rest, in the overlay's order (a later label covers an earlier one).
    if (labels) {
        using Label = UIRaceHUDDriverIndicatorsOverlay::Label;
        for (int32_t l = 0; l < static_cast<int32_t>(Label::Count); ++l) {
            const auto centre = LabelCentre(labels->Indicator(static_cast<Label>(l)), screen);
            // The offsets are half the box's 12 x 8 size, which puts it around the centre that
            // `LabelCentre` reports.
            if (centre) Fill(image, centre->first - 6, centre->second - 4, 12, 8, ToRgb(LabelColour(static_cast<Label>(l))));
        }
    }
    return image;
}

bool WriteHudPng(const kiln::CaptureImage& image, const std::filesystem::path& file, std::string& error) {
    return kiln::WritePng(image, file, &error);
}

}  // namespace pitlune::hud
