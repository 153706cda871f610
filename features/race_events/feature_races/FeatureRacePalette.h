#pragma once
// The feature races' designers' look: the colour themes a tier's panels and map pin take (by
// theme name, with a default theme for a name no theme has), the icons of the characters who
// speak a tier's line, and the four feature race popups. One palette serves the process: the
// composition installs the designers' one (SetCurrent); until it does, a built-in palette
// stands in, with the default theme only and popups over the texts' own keys. Main thread only.
//
//     FeatureRacePalette::Theme theme;
//     FeatureRacePalette::Current()->TryGetTheme(tier.ThemeName, theme);  // false: the default theme

#include "engine/Math.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/widgets/QuarnGradient.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kiln {
class Sprite;
}

namespace pitlune {

// Who speaks a tier's line (the tier's CharacterType).
enum class FeatureRaceCharacterType : int32_t { Driver = 0, Nadira = 1, TeamPrincipal = 2 };

// The colours of a tier's panels: three gradients and the plain colours of its texts.
struct RacePanelColors {
    QuarnColorGradientSettings MainColor;
    QuarnColorGradientSettings BackgroundColor;
    QuarnColorGradientSettings ListGlow;
    kiln::Color DescriptionTextColor = kiln::Color::White();
    kiln::Color CharacterNameColor = kiln::Color::White();
    kiln::Color CharacterTitleColor = kiln::Color::White();
    kiln::Color CharacterLineColor = kiln::Color::White();
};

// The colours of a race's pin on the world map.
struct MapPinColors {
    kiln::Color BottomGradientColor = kiln::Color::White();
    kiln::Color BackgroundGlowMainColor = kiln::Color::White();
    kiln::Color BackgroundGlowSecondaryColor = kiln::Color::White();
    kiln::Color BottomTextBackgroundColor = kiln::Color::Black();
    kiln::Color TitleColor = kiln::Color::White();
    kiln::Color BodyColor = kiln::Color::White();
};

struct FeatureRaceThemeEntry {
    std::string ThemeName;
    RacePanelColors FeatureRacePanelColors;
    MapPinColors FeatureRaceMapPinColors;
};

class FeatureRacePalette {
public:
    static constexpr const char* k_logSectionName = "FeatureRacePalette";

    using Sprite = std::shared_ptr<kiln::Sprite>;
    using Theme = std::shared_ptr<const FeatureRaceThemeEntry>;
    using Localise = std::function<std::string(std::string_view key)>;

    // What the palette reads from the rest of the game; the composition fills it once. A
    // missing hook finds nothing.
    struct Services {
        // The driver image of the first driver card of the current user season with this name;
        // none when no such card (or image) exists.
        std::function<Sprite(const std::string& driverName)> driverImage;
        // The narrative character image of the sponsor theme under this name; none when no
        // theme has the name.
        std::function<Sprite(const std::string& sponsorName)> sponsorCharacterImage;
        // The texts of the built-in palette's popups by their keys (the keys themselves when empty).
        Localise localise;
    };

    // Designers' content.
    std::map<std::string, Theme, std::less<>> m_themePaletteDict;
    Theme m_defaultTheme;
    Sprite m_narrativeCharacterNadira;
    Sprite m_narrativeCharacterNotFoundIconSmall;
    UIPopupSettings m_featureRaceGetRewardErrorPopup;
    UIPopupSettings m_featureRaceExpiredAfterRaceErrorPopup;
    UIPopupSettings m_featureRaceExpiredNotificationPopup;
    UIPopupSettings m_featureRaceDataNeedsUpdateGenericErrorPopup;

    // The theme stored under the name: true. An empty or unknown name logs that it does not
    // exist, gives the default theme and returns false.
    bool TryGetTheme(std::string_view themeName, Theme& theme) const;
    // The small icon of a tier's speaker: the narrator's icon, a driver's image or a sponsor's
    // character image by the speaker's kind; the fallback icon (with a warning) when none is found.
    Sprite GetCharacterIconSmall(const std::string& characterName, FeatureRaceCharacterType type) const;

    // Never none: a palette without a default theme gives the built-in one.
    const Theme& DefaultTheme() const;
    const UIPopupSettings& FeatureRaceGetRewardErrorPopup() const { return m_featureRaceGetRewardErrorPopup; }
    const UIPopupSettings& FeatureRaceExpiredAfterRaceErrorPopup() const { return m_featureRaceExpiredAfterRaceErrorPopup; }
    const UIPopupSettings& FeatureRaceExpiredNotificationPopup() const { return m_featureRaceExpiredNotificationPopup; }
    const UIPopupSettings& FeatureRaceDataNeedsUpdateGenericErrorPopup() const {
        return m_featureRaceDataNeedsUpdateGenericErrorPopup;
    }

    // The built-in palette: the default theme ("Default": white texts on the gradients' own
    // defaults) and no other, no icons, and the four popups with the texts of
    // "FEATURE_RACE_<name>_TITLE" and "_BODY", an OK button ("GENERAL_BUTTON_OK") that closes
    // it, no close button, and back not taken as no.
    static std::shared_ptr<const FeatureRacePalette> MakeBuiltIn(const Localise& localise);
    static Theme BuiltInDefaultTheme();

    // The installed palette; without one the built-in palette, made again when the texts'
    // language or the services change.
    static std::shared_ptr<const FeatureRacePalette> Current();
    // None goes back to the built-in palette.
    static void SetCurrent(std::shared_ptr<const FeatureRacePalette> palette);
    static void SetServices(Services services);
    static const Services& CurrentServices();
};

}  // namespace pitlune
