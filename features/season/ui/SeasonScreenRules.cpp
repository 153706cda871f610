/*
 * Decides the season screens' next steps, popup questions and display texts from plain values.
 * SilencePreSeasonPopup is the one function that writes to its caller's data: it stores the year
 * that PreSeasonPopupAsks later compares with the announced one. The track texts round or truncate
 * here and leave unit conversion and the rain chance to the localisation and weather code.
 */
#include "features/season/ui/SeasonScreenRules.h"

#include "base/Exceptions.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "sim/cars/WeatherSystem.h"

#include <cmath>

namespace pitlune {

std::optional<float> SeasonRefreshFieldOfView(float screenWidth, float screenHeight) {
    // The negated comparison also turns away a NaN width, and a zero width never reaches the
    // division.
    if (!(screenWidth > 0.0f)) return std::nullopt;
    const float ratio = screenHeight / screenWidth;
    // A 1080 x 1920 screen has ratio 1.7778, just under the limit, and gets none; 1000 x 2000
    // gives 2 x 22.5 = 45.
    if (!(ratio > 1.778f)) return std::nullopt;
    return ratio * 22.5f;
}

SeasonRefreshNext SeasonRefreshConfirm(bool openedFromSettingsReplay, bool milestoneReached) {
    // A replay goes Home even when a milestone was reached.
    if (openedFromSettingsReplay) return SeasonRefreshNext::Home;
    return milestoneReached ? SeasonRefreshNext::RewardScreen : SeasonRefreshNext::HomeWithNarrator;
}

std::optional<std::string> CrateReductionText(float reduction) {
    if (!(reduction > 0.0f)) return std::nullopt;
    return "-" + std::to_string(static_cast<int64_t>(reduction)) + "%";
}

CrateReductionParams CrateReductionSubParams(float reduction, std::optional<int32_t> milestonePeriod) {
    return {reduction > 0.0f ? static_cast<int64_t>(reduction) : 0, milestonePeriod.value_or(0)};
}

bool PreSeasonPopupAsks(SeasonConfirmPopupPurchaseType type, const PreSeasonSilence& silence, int32_t announcedYear) {
    switch (type) {
        // A record of 0 asks for any positive year. Once 2024 is stored, 2024 no longer asks but
        // 2025 does.
        case SeasonConfirmPopupPurchaseType::Cards: return silence.cardsShownYear < announcedYear;
        case SeasonConfirmPopupPurchaseType::Coins: return silence.coinsShownYear < announcedYear;
        default: return false;
    }
}

bool SilencePreSeasonPopup(SeasonConfirmPopupPurchaseType type, PreSeasonSilence& silence, int32_t announcedYear) {
    switch (type) {
        case SeasonConfirmPopupPurchaseType::Cards: silence.cardsShownYear = announcedYear; return true;
        case SeasonConfirmPopupPurchaseType::Coins: silence.coinsShownYear = announcedYear; return true;
        default: return false;  // "Unknown purchase type: {0}."
    }
}

int32_t PreSeasonHelpPage(SeasonConfirmPopupPurchaseType type) {
    return type == SeasonConfirmPopupPurchaseType::Coins ? 3 : 0;
}

int32_t RoundHalfToEven(float value) {
    const double v = static_cast<double>(value);
    double r = std::floor(v + 0.5);
    // 20.5 first becomes 21, which is odd and drops to 20; 21.5 becomes 22 and stays. For -1.5, r
    // is -1 and fmod gives -1, so the test is against 0, not 1, and the result is -2.
    if (r - v == 0.5 && std::fmod(r, 2.0) != 0.0) r -= 1.0;  // a half: to the even neighbour
    return static_cast<int32_t>(r);
}

std::string TrackTemperatureText(float minCelsius, float maxCelsius) {
    const int32_t low = LocalisationUtils::LocaliseTemperature(RoundHalfToEven(minCelsius));
    return std::to_string(low) + "-" + LocalisationUtils::GetLocalisedTemperatureTextWithSymbol(RoundHalfToEven(maxCelsius));
}

std::string RainChanceParameter(float minFactor, float maxFactor) {
    try {
        const float chance = QZSimulation::WeatherSystem::GetChanceOfRain(minFactor, maxFactor) * 100.0f;
        return std::to_string(static_cast<int32_t>(chance));
    } catch (const base::ArgumentException&) {
        // Only ArgumentException becomes this text; other exceptions leave the function.
        return "??";
    }
}

}  // namespace pitlune
