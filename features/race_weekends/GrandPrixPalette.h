#pragma once
// The designers' map of a race weekend theme to its visuals (panel and banner sprites, title and
// header templates, medal flags, analytics type, boosted team), the override-aware lookups that
// the event's remote theme overrides feed, the medal palette (difficulty tier and rank to image
// and material) and the event theming functions. Sprites, templates and textures are named by
// their asset address; the asset loader of the client resolves them.

#include "engine/Math.h"
#include "features/race_weekends/RaceWeekendData.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

enum class GPAssetType : int32_t { Sprite = 0, SceneObject = 1, Texture = 2 };

struct MedalFlagConfig {
    std::string FlagSprite;
    std::string FlagSpriteUnowned;
    std::string FlagTexturePath;
    bool IsInvalid(std::string& invalidReasons) const;
};

struct GrandPrixSetup {
    std::string Name;
    std::string GPThemeName;
    std::string AnalyticsEventType = "GP";
    std::string BuffedTeamName;
    std::string GameModePanelAddress;
    std::string EventBannerAddress;
    std::string TitlePrefabAddress;
    std::string HeaderPrefabResourcesPath;
    MedalFlagConfig MedalFlags;
    // The theme's text colour and the gradient its celebrations' particles start in.
    kiln::Color GPTextColor = kiln::Color::White();
    kiln::Gradient GPGradient;
    // Set only on the fallback setup.
    std::string FallbackGameModePanel;
    std::string FallbackEventBanner;
    std::string FallbackTitlePrefab;

    std::string GameModePanelSprite() const { return FallbackGameModePanel.empty() ? GameModePanelAddress : FallbackGameModePanel; }
    std::string EventBannerSprite() const { return FallbackEventBanner.empty() ? EventBannerAddress : FallbackEventBanner; }
    std::string TitlePrefab() const { return FallbackTitlePrefab.empty() ? TitlePrefabAddress : FallbackTitlePrefab; }
    static GrandPrixSetup MakeFallbackGrandPrixSetup(std::string theme, std::string panel, std::string banner,
                                                     std::string title);
};

class GrandPrixPalette {
public:
    struct Services {
        // Whether an asset address loads from the downloaded content (never waits on the network).
        std::function<bool(const std::string& address)> assetLoads;
        // Whether a built-in resource path exists.
        std::function<bool(const std::string& path)> resourceExists;
        std::function<void(const std::string&)> logWarning;
        std::function<void(const std::string&)> logError;
    };

    GrandPrixPalette(GrandPrixSetup defaultSetup, std::vector<GrandPrixSetup> setups, Services services = {});

    const GrandPrixSetup* TryGetGPSetup(const std::string& themeName) const;
    std::map<std::string, GPAssetType> GetAddressesToLoadRequiredBundlesForTheme(const std::string& themeName) const;
    std::string GetBannerSprite(const std::string& themeName) const;
    std::string GetPanelSprite(const std::string& themeName) const;
    std::string GetBannerSprite(const std::string& themeName, const std::string& bannerSpriteOverride) const;
    std::string GetPanelSprite(const std::string& themeName, const std::string& panelSpriteOverride) const;
    std::string TitlePrefab(const std::string& themeName) const;
    // Empty: no header.
    std::string HeaderPrefab(const std::string& themeName) const;
    // "None" shows no header; an override that does not exist falls back to the theme's, logged.
    std::string HeaderPrefab(const std::string& themeName, const std::string& headerPrefabOverride) const;
    std::string GetEventTypeAnalyticsString(const std::string& themeName) const;
    // The theme's text colour and particle gradient; the default setup's for a theme without one.
    kiln::Color GetGPTextColor(const std::string& themeName) const;
    kiln::Gradient GetGPGradient(const std::string& themeName) const;
    std::string GetMedalFlagSprite(const std::string& flagCode) const;
    std::string GetUnownedMedalFlagSprite(const std::string& flagCode) const;
    std::string GetMedalFlagTexture(const std::string& flagCode) const;
    std::string GetTeamEventForTheme(const std::string& themeName) const;
    static std::string GetDifficultyNameFromDivisionKey(Division division);
    static std::string GetDifficultyAnalyticsNameFromDivision(Division division);
    static std::string GetDifficultyNameKey(int32_t difficultyTier);

    const GrandPrixSetup& DefaultGrandPrixSetup() const { return m_default; }
    const std::vector<GrandPrixSetup>& GrandPrixSetups() const { return m_setups; }

private:
    const GrandPrixSetup& SetupOrDefault(const std::string& themeName) const;
    bool Loads(const std::string& address) const { return m_services.assetLoads && m_services.assetLoads(address); }

    GrandPrixSetup m_default;
    std::vector<GrandPrixSetup> m_setups;
    Services m_services;
};

enum class MedalRank : int32_t { Rank1 = 0, Rank2, Rank3, Rank4, Rank5, Rank6 };

struct MedalImageConfig {
    MedalRank m_medalRank = MedalRank::Rank1;
    std::string m_medalSprite;
    std::string m_medalMaterialPath;
};
struct MedalImageConfigGroup {
    int32_t m_weekendEventDifficultyTierIndex = 0;  // Difficulty1 .. Difficulty4
    std::vector<MedalImageConfig> m_medalImageConfigs;
};

class MedalsPalette {
public:
    MedalsPalette(std::string unownedMedalSprite, std::vector<MedalImageConfigGroup> groups,
                  std::function<void(const std::string&)> logError = {});

    // "Difficulty2_Rank1".
    static std::string GetMedalKey(int32_t difficultyTierIndex, int32_t medalRank);
    const std::string& UnownedMedalSprite() const { return m_unownedMedalSprite; }
    // The unowned sprite (logged) for an unknown key.
    std::string GetMedalSprite(int32_t difficultyTierIndex, int32_t medalRank) const;
    // The material path; none (logged) for an unknown key; an ArgumentException for a known key
    // without a path.
    std::optional<std::string> GetMedalMaterial(int32_t difficultyTierIndex, int32_t medalRank) const;

private:
    void TryInit() const;

    std::string m_unownedMedalSprite;
    std::vector<MedalImageConfigGroup> m_groups;
    std::function<void(const std::string&)> m_logError;
    mutable std::map<std::string, std::pair<std::string, std::string>> m_lookup;  // key -> sprite, material path
    mutable bool m_isSetup = false;
};

// The event theming functions over an event's theme overrides.
struct RaceWeekendDataThemingExtensions {
    struct Colour {
        int32_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Colour&) const = default;
    };
    static bool HasThemeOverrides(const RaceWeekendData* data) { return data && !data->ThemeOverrides.ThemeName.empty(); }
    static std::string GetActiveThemeName(const RaceWeekendData& data);
    static std::string GetBannerSprite(const RaceWeekendData* data, const GrandPrixPalette& palette);
    static std::string GetPanelSprite(const RaceWeekendData* data, const GrandPrixPalette& palette);
    static std::string LoadCustomHeader(const RaceWeekendData* data, const GrandPrixPalette& palette);
    // localise turns a key into its text: (text, true) for a known key, (text, false) for a dynamic key.
    static bool TryOverrideTitle(const RaceWeekendData* data,
                                 const std::function<std::string(const std::string& key, bool isKnownKey)>& localise,
                                 const std::function<bool(const std::string& key)>& isKnownKey,
                                 std::string& titleOverrideText, std::optional<Colour>& titleOverrideColor);
    // Only "Black"/"black", "Red"/"red", "White"/"white" name a colour.
    static std::optional<Colour> TitleColour(const std::string& name);
};

}  // namespace pitlune
