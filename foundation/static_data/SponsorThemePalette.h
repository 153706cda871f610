#pragma once
// The sponsor themes feature screens dress themselves in (loadout challenges, feature races,
// objective campaigns), looked up by name, with a default theme for any name not found. The
// composition root holds the palette; main thread only.
//
//     std::shared_ptr<const SponsorThemeConfig> theme;
//     palette.TryGetTheme("Volt", theme);   // false (and the default theme) when no theme has it

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/localisation/LocalisationHandle.h"

namespace pitlune {

// An RGBA colour, channels 0 to 1.
struct ThemeColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    static constexpr ThemeColour White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    bool operator==(const ThemeColour&) const = default;
};

// One sponsor theme. Sprites are named by their asset names; colours are transparent black
// unless said otherwise.
struct SponsorThemeConfig {
    std::string Name;
    std::string PortalName;
    LocalisationKeysClass CoinNameLocalisationKey;
    ThemeColour CoinSectionColourMain, CoinSectionColourSecondary;
    LocalisationKeysClass SponsorNameLocalisationKey;
    std::string SponsorLogoImage;
    ThemeColour SponsorHeaderBackgroundColour, SponsorTitleTextColour, TimerTextColour, BestDealTextColour,
        WeeklySponsorStripColour, WeeklySponsorStripTextColour, WeeklySponsorTextColour, StoreItemCarouselColour;
    LocalisationKeysClass NarrativeCharacterNameLocalisationKey, NarrativeCharacterTitleLocalisationKey;
    ThemeColour CharacterNameColour, NarrativeBackgroundPrimaryColour, NarrativeBackgroundSecondaryColour;
    std::string NarrativeSponsorCharacterImage;
    ThemeColour NarrativeBodyTextColour;
    LocalisationKeysClass ConvertToCoinsTitleLocalisationKey;
    ThemeColour ConvertCoinsShieldColour;
    LocalisationKeysClass StoreHeaderDialogLocalisationKey;
    ThemeColour StoreWeeklySponsorStripColour, StoreWeeklySponsorStripTextColour, StoreWeeklySponsorBodyTextColour,
        StoreHeaderBackgroundPrimaryColour, StoreHeaderBackgroundSecondaryColour, StoreHeaderBackgroundTertiaryColour;
    std::string SponsorIcon;
    ThemeColour SponsorNameLabelColour = ThemeColour::White();
    ThemeColour BackgroundColour, BackgroundTriangleColour, TextHighlightColour;
    ThemeColour TextColour = ThemeColour::White();
};

class SponsorThemePalette {
public:
    using Theme = std::shared_ptr<const SponsorThemeConfig>;

    SponsorThemePalette() = default;
    SponsorThemePalette(Theme defaultTheme, std::vector<Theme> themes)
        : _defaultTheme(std::move(defaultTheme)), _themes(std::move(themes)) {}

    const Theme& DefaultTheme() const { return _defaultTheme; }
    // The default theme, then the themes; built on first use and kept while not empty.
    const std::vector<Theme>& AllThemes() const;

    // The first theme whose Name or PortalName is the name (exact comparison): true. Otherwise
    // false with the default theme, logged under "SponsorThemePalette"; a missing entry is
    // logged and skipped.
    bool TryGetTheme(std::string_view name, Theme& theme) const;

private:
    Theme _defaultTheme;
    std::vector<Theme> _themes;
    mutable std::vector<Theme> _allThemesCache;
};

}  // namespace pitlune
