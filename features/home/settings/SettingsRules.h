#pragma once
// The settings popup's small decisions: the speaker icon's level from a slider, the speaker tap,
// and the panel mode chosen by the account-deletion flag.

#include <cstdint>
#include <string_view>

namespace pitlune {

enum class SpeakerLevel : int32_t { Muted, Level0, Level1, Level2, Level3 };

// The animator bool each level sets ("IsMuted", "IsSpeakerLevel0" ... "IsSpeakerLevel3").
std::string_view SpeakerAnimatorBool(SpeakerLevel level);

// From the slider's normalised value in 0..1.
constexpr SpeakerLevel SpeakerLevelOf(float v) {
    if (v <= 0.0f) return SpeakerLevel::Muted;
    if (v <= 0.25f) return SpeakerLevel::Level0;
    if (v <= 0.5f) return SpeakerLevel::Level1;
    if (v <= 0.75f) return SpeakerLevel::Level2;
    return SpeakerLevel::Level3;
}

// Tapping a speaker: a muted slider goes to full volume, any other is muted.
constexpr float SpeakerTapValue(float current) { return current <= 0.0f ? 1.0f : 0.0f; }

enum class SettingsTab : int32_t { Game = 0, Community = 1, Management = 2 };
enum class SettingsMode : int32_t { TwoTabs = 0, ThreeTabs = 1 };

constexpr SettingsMode SettingsModeFor(bool accountDeletionEnabled) {
    return accountDeletionEnabled ? SettingsMode::ThreeTabs : SettingsMode::TwoTabs;
}

// The management tab's consent blocks, one per age group (the consent platform's groups 0 to 3,
// -1 for none): while the consent platform is required or may be shown again, the block of the
// player's group is shown, and with the 16-17 group its tracking block too when the
// tracking-permission popup may be shown; otherwise none.
struct ConsentBlocks {
    bool zeroToTwelve = false, thirteenToFifteen = false, sixteenToSeventeen = false, sixteenToSeventeenTracking = false,
         eighteenPlus = false;
    friend constexpr bool operator==(const ConsentBlocks&, const ConsentBlocks&) = default;
};

constexpr ConsentBlocks ConsentBlocksFor(bool consentPlatformShowable, int32_t ageGroup, bool trackingPopupAllowed) {
    ConsentBlocks shown;
    if (!consentPlatformShowable) return shown;
    shown.zeroToTwelve = ageGroup == 0;
    shown.thirteenToFifteen = ageGroup == 1;
    shown.sixteenToSeventeen = ageGroup == 2;
    shown.sixteenToSeventeenTracking = ageGroup == 2 && trackingPopupAllowed;
    shown.eighteenPlus = ageGroup == 3;
    return shown;
}

}  // namespace pitlune
