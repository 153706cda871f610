/*
 * Turns the power-ups cache into JSON text for the save and back. Reading checks each duration and
 * the hide-until time on its own, so a bad entry is dropped without losing the others, while text
 * that is no JSON object gives an empty cache. Writing puts out both members even when no power-up
 * has minutes.
 */
#include "features/collection/module/PowerUpsCacheText.h"

#include "foundation/logging/QZLogUtil.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace pitlune::rows {
namespace {

constexpr std::string_view kPowerUpsCacheTextSection = "FeatureRows";
constexpr const char* kDurationsKey = "m_powerUpTypeForDurationDictionary";
constexpr const char* kHiddenUntilKey = "m_expiredPopupHiddenUntil";

}  // namespace

PowerUpsInfoCache ReadPowerUpsCache(const base::JsonText* text) {
    PowerUpsInfoCache cache;
    if (text == nullptr || text->IsNull() || text->Text().empty()) return cache;
    // With exceptions turned off, malformed text yields a discarded value, which the is_object
    // test below turns away.
    const nlohmann::json json = nlohmann::json::parse(text->Text(), nullptr, false);
    if (!json.is_object()) {
        QZLogUtil::LogError(kPowerUpsCacheTextSection, "The saved power-ups cache is no JSON object; it starts empty.");
        return cache;
    }
    if (auto durations = json.find(kDurationsKey); durations != json.end() && durations->is_object()) {
        for (const auto& [key, minutes] : durations->items()) {
            char* end = nullptr;
            const long type = std::strtol(key.c_str(), &end, 10);
            const auto powerUp = static_cast<PowerUpType>(type);
            // The whole key has to be a number: "1" passes, "1x" stops at the x and an empty key
            // moves nothing, so both of those are skipped.
            if (end == key.c_str() || *end != '\0' || !PowerUpExtensions::IsValid(powerUp) || !minutes.is_number()) {
                QZLogUtil::LogError(kPowerUpsCacheTextSection, "The saved power-ups cache has no power-up minutes under \"" + key + "\"; skipped.");
                continue;
            }
            cache.SetDurationPowerUp(powerUp, minutes.get<double>());
        }
    }
    if (auto hidden = json.find(kHiddenUntilKey); hidden != json.end() && hidden->is_string()) {
        if (auto until = base::DateTime::TryParseIso(hidden->get<std::string>())) {
            cache.m_expiredPopupHiddenUntil = *until;
        } else {
            QZLogUtil::LogError(kPowerUpsCacheTextSection, "The saved power-ups cache's hide-until time is no date; the popup is not hidden.");
        }
    }
    return cache;
}

std::string WritePowerUpsCache(const PowerUpsInfoCache& cache) {
    nlohmann::json durations = nlohmann::json::object();
    for (const auto& [type, minutes] : cache.m_powerUpTypeForDurationDictionary) {
        // JSON object keys are strings, so type 1 is written as "1", which the reader turns back
        // with strtol.
        durations[std::to_string(static_cast<int32_t>(type))] = minutes;
    }
    return nlohmann::json{{kDurationsKey, durations}, {kHiddenUntilKey, cache.m_expiredPopupHiddenUntil.ToIsoString()}}.dump();
}

}  // namespace pitlune::rows
