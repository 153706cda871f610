/*
 * Serves theme and icon lookups from one process-wide slot that holds the installed palette, the
 * service hooks and a cached built-in palette. Current picks the installed palette first and
 * otherwise builds or reuses the built-in one, whose popup texts are fixed when it is made.
 * Changing the services or the texts' revision therefore makes the next Current build it afresh.
 * Lookups that find nothing log it and answer with a default instead of failing.
 */
#include "features/race_events/feature_races/FeatureRacePalette.h"

#include "foundation/localisation/LocalisationRevision.h"
#include "foundation/logging/QZLogUtil.h"

#include <cstdint>
#include <utility>

namespace pitlune {

namespace {

// builtInRevision means something only while builtIn is set: it is the texts' revision that
// palette was made under.
struct FeatureRacePaletteSlots {
    std::shared_ptr<const FeatureRacePalette> installed;
    FeatureRacePalette::Services services;
    std::shared_ptr<const FeatureRacePalette> builtIn;
    uint64_t builtInRevision = 0;
};

// The slot is made on first use, so code running during static initialisation can reach it too.
FeatureRacePaletteSlots& FeatureRacePaletteSlot() {
    static FeatureRacePaletteSlots slots;
    return slots;
}

// A feature race notice: its stem's title and body, one OK button that closes it.
UIPopupSettings FeatureRaceBuiltInPopup(const FeatureRacePalette::Localise& localise, const std::string& stem) {
    // The keys are temporaries passed as string views: a localise hook may read its key only
    // during the call.
    UIPopupSettings settings;
    settings.Title = LocalisedString(localise(stem + "_TITLE"));
    settings.Content = LocalisedString(localise(stem + "_BODY"));
    settings.ShowCloseButton = false;
    settings.DoesBackButtonBehaveAsNo = false;
    settings.ShowYesButton = true;
    settings.DoesYesButtonClose = true;
    settings.YesButtonText = LocalisedString(localise("GENERAL_BUTTON_OK"));
    settings.ShowNoButton = false;
    return settings;
}

}  // namespace

bool FeatureRacePalette::TryGetTheme(std::string_view themeName, Theme& theme) const {
    if (!themeName.empty()) {
        const auto it = m_themePaletteDict.find(themeName);
        // A name stored with a null theme counts as unknown, so a true result comes with a usable
        // theme.
        if (it != m_themePaletteDict.end() && it->second != nullptr) {
            theme = it->second;
            return true;
        }
    }
    QZLogUtil::Log(k_logSectionName, "Theme [" + (themeName.empty() ? std::string("empty or null") : std::string(themeName)) +
                                         "] doesn't exist in FeatureRacePalette! Returning default theme.");
    theme = DefaultTheme();
    return false;
}

FeatureRacePalette::Sprite FeatureRacePalette::GetCharacterIconSmall(const std::string& characterName,
                                                                     FeatureRaceCharacterType type) const {
    const Services& services = CurrentServices();
    Sprite icon;
    switch (type) {
        // The narrator has a single icon, so characterName is not looked at here.
        case FeatureRaceCharacterType::Nadira: icon = m_narrativeCharacterNadira; break;
        case FeatureRaceCharacterType::Driver:
            if (services.driverImage) icon = services.driverImage(characterName);
            break;
        case FeatureRaceCharacterType::TeamPrincipal:
            if (services.sponsorCharacterImage) icon = services.sponsorCharacterImage(characterName);
            break;
    }
    // A missing hook, a hook that finds nothing and a type outside the enum all arrive here with
    // no icon. The fallback may itself be null, as it is in the built-in palette, so callers must
    // cope with null.
    if (icon != nullptr) return icon;
    QZLogUtil::LogWarning(k_logSectionName, "Character icon not found: " + characterName + ", returning default icon");
    return m_narrativeCharacterNotFoundIconSmall;
}

// The reference may point into this palette, so copy the pointer if it must outlive the palette.
const FeatureRacePalette::Theme& FeatureRacePalette::DefaultTheme() const {
    if (m_defaultTheme != nullptr) return m_defaultTheme;
    static const Theme builtIn = BuiltInDefaultTheme();
    return builtIn;
}

FeatureRacePalette::Theme FeatureRacePalette::BuiltInDefaultTheme() {
    auto theme = std::make_shared<FeatureRaceThemeEntry>();
    theme->ThemeName = "Default";
    // Plain white gradients multiplied over the panels leave their own colours as they are.
    const kiln::Gradient plain({{kiln::Color::White(), 0.0f}, {kiln::Color::White(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    // Only the gradients are set: the text and map pin colours keep their members' initial values.
    for (QuarnColorGradientSettings* settings : {&theme->FeatureRacePanelColors.MainColor, &theme->FeatureRacePanelColors.BackgroundColor,
                                                 &theme->FeatureRacePanelColors.ListGlow})
        settings->Gradient = plain;
    return theme;
}

std::shared_ptr<const FeatureRacePalette> FeatureRacePalette::MakeBuiltIn(const Localise& localise) {
    // Calling an empty std::function throws, so a missing hook is replaced by one that returns the
    // key itself.
    const Localise texts = localise ? localise : Localise([](std::string_view key) { return std::string(key); });
    auto palette = std::make_shared<FeatureRacePalette>();
    palette->m_defaultTheme = BuiltInDefaultTheme();
    palette->m_featureRaceGetRewardErrorPopup = FeatureRaceBuiltInPopup(texts, "FEATURE_RACE_GET_REWARD_ERROR");
    palette->m_featureRaceExpiredAfterRaceErrorPopup = FeatureRaceBuiltInPopup(texts, "FEATURE_RACE_EXPIRED_AFTER_RACE_ERROR");
    palette->m_featureRaceExpiredNotificationPopup = FeatureRaceBuiltInPopup(texts, "FEATURE_RACE_EXPIRED_NOTIFICATION");
    palette->m_featureRaceDataNeedsUpdateGenericErrorPopup = FeatureRaceBuiltInPopup(texts, "FEATURE_RACE_OUT_OF_SYNC");
    return palette;
}

std::shared_ptr<const FeatureRacePalette> FeatureRacePalette::Current() {
    FeatureRacePaletteSlots& slots = FeatureRacePaletteSlot();
    if (slots.installed != nullptr) return slots.installed;
    const uint64_t revision = LocalisationRevision::Current();
    // If the cached palette was made at revision 4 and the revision is now 5, it is rebuilt.
    // Holders of the old pointer keep the old texts, so ask for Current again rather than storing
    // it.
    if (slots.builtIn == nullptr || slots.builtInRevision != revision) {
        slots.builtIn = MakeBuiltIn(slots.services.localise);
        slots.builtInRevision = revision;
    }
    return slots.builtIn;
}

void FeatureRacePalette::SetCurrent(std::shared_ptr<const FeatureRacePalette> palette) {
    FeatureRacePaletteSlot().installed = std::move(palette);
}

void FeatureRacePalette::SetServices(Services services) {
    FeatureRacePaletteSlots& slots = FeatureRacePaletteSlot();
    slots.services = std::move(services);
    // The cached popups hold texts from the former localise hook. The image hooks need no such
    // reset, as they are read at each icon lookup.
    slots.builtIn.reset();
}

const FeatureRacePalette::Services& FeatureRacePalette::CurrentServices() { return FeatureRacePaletteSlot().services; }

}  // namespace pitlune
