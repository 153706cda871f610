/*
 * Turns a race weekend theme name into asset addresses, colours and analytics names, and a medal's
 * tier and rank into its sprite and material. Most theme lookups pass through TryGetGPSetup,
 * either directly, where an unknown theme gives an empty or fixed result, or through
 * SetupOrDefault, which substitutes the default setup. Overrides are tried first and count only
 * once a service confirms that the asset exists; otherwise the theme's own value is used. The
 * medal palette builds its key map on the first lookup. The theming functions at the end take an
 * event's data, handle a null event and pass its theme and overrides to the palette.
 */
#include "features/race_weekends/GrandPrixPalette.h"

#include "base/Exceptions.h"

namespace pitlune {

bool MedalFlagConfig::IsInvalid(std::string& invalidReasons) const {
    // Clearing first lets a caller reuse one string for several configs. Every missing field adds
    // its own sentence, so one call reports them all.
    invalidReasons.clear();
    if (FlagSprite.empty()) invalidReasons += "FlagSprite is not set. ";
    if (FlagSpriteUnowned.empty()) invalidReasons += "FlagSpriteUnowned is not set. ";
    if (FlagTexturePath.empty()) invalidReasons += "FlagTexture is not set. ";
    return !invalidReasons.empty();
}

GrandPrixSetup GrandPrixSetup::MakeFallbackGrandPrixSetup(std::string theme, std::string panel, std::string banner,
                                                          std::string title) {
    // The three fallback fields win over the address fields in the setup's accessors. The
    // addresses stay empty, so this setup adds nothing to the list of bundles to load.
    GrandPrixSetup s;
    s.Name = "Fallback";
    s.GPThemeName = std::move(theme);
    s.FallbackGameModePanel = std::move(panel);
    s.FallbackEventBanner = std::move(banner);
    s.FallbackTitlePrefab = std::move(title);
    return s;
}

GrandPrixPalette::GrandPrixPalette(GrandPrixSetup defaultSetup, std::vector<GrandPrixSetup> setups, Services services)
    : m_default(std::move(defaultSetup)), m_setups(std::move(setups)), m_services(std::move(services)) {}

// Null means that setups exist but none has this theme. The pointer refers into the palette, so it
// must not outlive it.
const GrandPrixSetup* GrandPrixPalette::TryGetGPSetup(const std::string& themeName) const {
    // Without any setups, every theme name resolves to the default one, with a warning instead of
    // an error.
    if (m_setups.empty()) {
        if (m_services.logWarning) m_services.logWarning("No GrandPrixSetups configured - must be using fallback palette");
        return &m_default;
    }
    for (const GrandPrixSetup& s : m_setups) {
        // A setup with an empty theme name is skipped, so an empty request never matches and ends
        // in the error below. The comparison is case-sensitive, and the first of several setups
        // with the same name wins.
        if (!s.GPThemeName.empty() && s.GPThemeName == themeName) return &s;
    }
    if (m_services.logError) m_services.logError("Could not find Grand Prix with theme '" + themeName + "'");
    return nullptr;
}

const GrandPrixSetup& GrandPrixPalette::SetupOrDefault(const std::string& themeName) const {
    const GrandPrixSetup* s = TryGetGPSetup(themeName);
    return s ? *s : m_default;
}

std::map<std::string, GPAssetType> GrandPrixPalette::GetAddressesToLoadRequiredBundlesForTheme(const std::string& themeName) const {
    std::map<std::string, GPAssetType> out;
    const GrandPrixSetup* s = TryGetGPSetup(themeName);
    // An unknown theme requests nothing, not even the default setup's assets.
    if (s == nullptr) return out;
    // The map is keyed by address, so a banner and a panel that share one address are listed once.
    // The address fields are read directly, which leaves out the fallback values.
    if (!s->EventBannerAddress.empty()) out[s->EventBannerAddress] = GPAssetType::Sprite;
    if (!s->GameModePanelAddress.empty()) out[s->GameModePanelAddress] = GPAssetType::Sprite;
    if (!s->TitlePrefabAddress.empty()) out[s->TitlePrefabAddress] = GPAssetType::SceneObject;
    return out;
}

kiln::Color GrandPrixPalette::GetGPTextColor(const std::string& themeName) const { return SetupOrDefault(themeName).GPTextColor; }
kiln::Gradient GrandPrixPalette::GetGPGradient(const std::string& themeName) const { return SetupOrDefault(themeName).GPGradient; }

std::string GrandPrixPalette::GetBannerSprite(const std::string& themeName) const { return SetupOrDefault(themeName).EventBannerSprite(); }
std::string GrandPrixPalette::GetPanelSprite(const std::string& themeName) const { return SetupOrDefault(themeName).GameModePanelSprite(); }

std::string GrandPrixPalette::GetBannerSprite(const std::string& themeName, const std::string& bannerSpriteOverride) const {
    if (!bannerSpriteOverride.empty()) {
        // Loads is also false when no assetLoads service was given; every override then falls back
        // to the theme's sprite.
        if (Loads(bannerSpriteOverride)) return bannerSpriteOverride;
        if (m_services.logError) {
            m_services.logError("Attempting to load a GP Banner Sprite override " + bannerSpriteOverride +
                                ", but it could not be found in an asset bundle.  Falling back to the Theme " + themeName +
                                "'s preset Banner Sprite");
        }
    }
    return GetBannerSprite(themeName);
}

std::string GrandPrixPalette::GetPanelSprite(const std::string& themeName, const std::string& panelSpriteOverride) const {
    if (!panelSpriteOverride.empty()) {
        if (Loads(panelSpriteOverride)) return panelSpriteOverride;
        if (m_services.logError) {
            m_services.logError("Attempting to load a GP Panel Sprite override " + panelSpriteOverride +
                                ", but it could not be found in an asset bundle.  Falling back to the Theme " + themeName +
                                "'s preset Panel Sprite");
        }
    }
    return GetPanelSprite(themeName);
}

std::string GrandPrixPalette::TitlePrefab(const std::string& themeName) const { return SetupOrDefault(themeName).TitlePrefab(); }

std::string GrandPrixPalette::HeaderPrefab(const std::string& themeName) const {
    const GrandPrixSetup* s = TryGetGPSetup(themeName);
    // An unknown theme gets no header at all, whereas TitlePrefab would take the default setup's.
    return s ? s->HeaderPrefabResourcesPath : std::string();
}

std::string GrandPrixPalette::HeaderPrefab(const std::string& themeName, const std::string& headerPrefabOverride) const {
    if (!headerPrefabOverride.empty()) {
        // Tested before the existence check, so "None" is never looked up as a resource path.
        if (headerPrefabOverride == "None") return std::string();
        if (m_services.resourceExists && m_services.resourceExists(headerPrefabOverride)) return headerPrefabOverride;
        if (m_services.logError) {
            m_services.logError("Attempting to load a Header Prefab override " + headerPrefabOverride +
                                ", but it could not be found in Resources.  Falling back to the Theme " + themeName +
                                "'s preset Header Prefab.");
        }
    }
    return HeaderPrefab(themeName);
}

std::string GrandPrixPalette::GetEventTypeAnalyticsString(const std::string& themeName) const {
    const GrandPrixSetup* s = TryGetGPSetup(themeName);
    // "GP" is also the field's initial value, so an unknown theme reports the same type as a setup
    // that never set one.
    return s ? s->AnalyticsEventType : std::string("GP");
}

std::string GrandPrixPalette::GetMedalFlagSprite(const std::string& flagCode) const {
    // The flag code is matched against the setups' theme names. An unknown or empty code gives the
    // default setup's flag.
    return SetupOrDefault(flagCode).MedalFlags.FlagSprite;
}
std::string GrandPrixPalette::GetUnownedMedalFlagSprite(const std::string& flagCode) const {
    return SetupOrDefault(flagCode).MedalFlags.FlagSpriteUnowned;
}
std::string GrandPrixPalette::GetMedalFlagTexture(const std::string& flagCode) const {
    const GrandPrixSetup* s = TryGetGPSetup(flagCode);
    // No default here: an unknown code gives an empty path, unlike the two flag sprites above.
    return s ? s->MedalFlags.FlagTexturePath : std::string();
}

std::string GrandPrixPalette::GetTeamEventForTheme(const std::string& themeName) const {
    // Searches the setups directly, so a theme without a setup gives an empty name with nothing
    // logged, and the default setup is never consulted.
    for (const GrandPrixSetup& s : m_setups) {
        if (s.GPThemeName == themeName) return s.BuffedTeamName;
    }
    return std::string();
}

std::string GrandPrixPalette::GetDifficultyNameFromDivisionKey(Division division) {
    // Divisions are grouped in threes from 4 to 12; whatever lies outside, such as 0 to 3 or 13,
    // gets the first difficulty. Division 8 falls in 7 to 9 and gives RACE_WEEKEND_DIFFICULTY_3.
    const auto d = static_cast<int32_t>(division);
    if (d >= 4 && d <= 6) return "RACE_WEEKEND_DIFFICULTY_2";
    if (d >= 7 && d <= 9) return "RACE_WEEKEND_DIFFICULTY_3";
    if (d >= 10 && d <= 12) return "RACE_WEEKEND_DIFFICULTY_4";
    return "RACE_WEEKEND_DIFFICULTY_1";
}

std::string GrandPrixPalette::GetDifficultyAnalyticsNameFromDivision(Division division) {
    // These bands have to stay equal to those in GetDifficultyNameFromDivisionKey, or analytics
    // and the displayed name would disagree. Division 11 is "Champion" here and
    // RACE_WEEKEND_DIFFICULTY_4 there.
    const auto d = static_cast<int32_t>(division);
    if (d >= 4 && d <= 6) return "Challenger";
    if (d >= 7 && d <= 9) return "Contender";
    if (d >= 10 && d <= 12) return "Champion";
    return "Junior";
}

std::string GrandPrixPalette::GetDifficultyNameKey(int32_t difficultyTier) {
    // Tiers count from zero and keys from one: tier 0 gives RACE_WEEKEND_DIFFICULTY_1 and tier 3
    // gives RACE_WEEKEND_DIFFICULTY_4. Tiers outside that range have no key.
    if (difficultyTier < 0 || difficultyTier > 3) return std::string();
    return "RACE_WEEKEND_DIFFICULTY_" + std::to_string(difficultyTier + 1);
}

// ---- medals palette ----

MedalsPalette::MedalsPalette(std::string unownedMedalSprite, std::vector<MedalImageConfigGroup> groups,
                             std::function<void(const std::string&)> logError)
    : m_unownedMedalSprite(std::move(unownedMedalSprite)), m_groups(std::move(groups)), m_logError(std::move(logError)) {}

std::string MedalsPalette::GetMedalKey(int32_t difficultyTierIndex, int32_t medalRank) {
    // Both arguments count from zero and are raised by one, so (1, 0) becomes "Difficulty2_Rank1".
    // Nothing is range checked; a pair that isn't configured just yields a key the map lacks.
    return "Difficulty" + std::to_string(difficultyTierIndex + 1) + "_Rank" + std::to_string(medalRank + 1);
}

// Runs at the start of both lookups and does its work once. The map and the flag are mutable so
// that const lookups can fill them.
void MedalsPalette::TryInit() const {
    if (m_isSetup) return;
    for (const MedalImageConfigGroup& group : m_groups) {
        for (const MedalImageConfig& config : group.m_medalImageConfigs) {
            // A later group or configuration with the same key replaces the earlier one.
            m_lookup[GetMedalKey(group.m_weekendEventDifficultyTierIndex, static_cast<int32_t>(config.m_medalRank))] = {
                config.m_medalSprite, config.m_medalMaterialPath};
        }
    }
    // A separate flag, not a test for an empty map, keeps a palette without any configurations
    // from being rebuilt on every lookup.
    m_isSetup = true;
}

std::string MedalsPalette::GetMedalSprite(int32_t difficultyTierIndex, int32_t medalRank) const {
    TryInit();
    const auto it = m_lookup.find(GetMedalKey(difficultyTierIndex, medalRank));
    if (it != m_lookup.end()) return it->second.first;
    if (m_logError) {
        // The message shows the zero-based arguments, so "Difficulty: 1" here belongs to a
        // "Difficulty2" key.
        m_logError("trying to load medal image for Difficulty: " + std::to_string(difficultyTierIndex) +
                   ", Medal Rank: " + std::to_string(medalRank) + ", but found none matching that criteria.");
    }
    return m_unownedMedalSprite;
}

std::optional<std::string> MedalsPalette::GetMedalMaterial(int32_t difficultyTierIndex, int32_t medalRank) const {
    TryInit();
    const std::string key = GetMedalKey(difficultyTierIndex, medalRank);
    const auto it = m_lookup.find(key);
    if (it == m_lookup.end()) {
        if (m_logError) {
            m_logError("trying to load medal material for Difficulty: " + std::to_string(difficultyTierIndex) +
                       ", Medal Rank: " + std::to_string(medalRank) + ", but found none matching that criteria.");
        }
        return std::nullopt;
    }
    // Only the material half of the entry is checked; GetMedalSprite still returns the sprite of
    // the same entry without throwing.
    if (it->second.second.empty()) throw base::ArgumentException("No medal material setup for key: " + key);
    return it->second.second;
}

// ---- theming ----

std::string RaceWeekendDataThemingExtensions::GetActiveThemeName(const RaceWeekendData& data) {
    // An override yields the fixed text "ThemeOverride", not the override's own name.
    return data.ThemeOverrides.ThemeName.empty() ? data.ThemeName : std::string("ThemeOverride");
}

std::string RaceWeekendDataThemingExtensions::GetBannerSprite(const RaceWeekendData* data, const GrandPrixPalette& palette) {
    // The lookup uses the event's base ThemeName, not GetActiveThemeName, whose "ThemeOverride"
    // text is a marker rather than the event's theme. A null event gives an empty address.
    return data ? palette.GetBannerSprite(data->ThemeName, data->ThemeOverrides.BannerSpriteAddress) : std::string();
}

std::string RaceWeekendDataThemingExtensions::GetPanelSprite(const RaceWeekendData* data, const GrandPrixPalette& palette) {
    return data ? palette.GetPanelSprite(data->ThemeName, data->ThemeOverrides.PanelSpriteAddress) : std::string();
}

std::string RaceWeekendDataThemingExtensions::LoadCustomHeader(const RaceWeekendData* data, const GrandPrixPalette& palette) {
    // Returns a resource path and loads nothing itself. It is empty for a null event, for an
    // override of "None" and for a theme without a header.
    return data ? palette.HeaderPrefab(data->ThemeName, data->ThemeOverrides.HeaderPrefabName) : std::string();
}

std::optional<RaceWeekendDataThemingExtensions::Colour> RaceWeekendDataThemingExtensions::TitleColour(const std::string& name) {
    if (name == "Black" || name == "black") return Colour{29, 29, 29, 255};
    if (name == "Red" || name == "red") return Colour{224, 6, 0, 255};
    if (name == "White" || name == "white") return Colour{255, 255, 255, 255};
    return std::nullopt;
}

bool RaceWeekendDataThemingExtensions::TryOverrideTitle(
    const RaceWeekendData* data, const std::function<std::string(const std::string&, bool)>& localise,
    const std::function<bool(const std::string&)>& isKnownKey, std::string& titleOverrideText,
    std::optional<Colour>& titleOverrideColor) {
    // Both outputs are reset before the null check, so a caller never sees values left from an
    // earlier event.
    titleOverrideText.clear();
    titleOverrideColor.reset();
    if (data == nullptr) return false;
    const std::string& key = data->ThemeOverrides.TitleTextLocKey;
    if (!key.empty()) {
        // Without isKnownKey each key counts as dynamic, and without localise the raw key becomes
        // the title.
        const bool known = isKnownKey && isKnownKey(key);
        titleOverrideText = localise ? localise(key, known) : key;
    }
    titleOverrideColor = TitleColour(data->ThemeOverrides.TitleColor);
    // Either part is enough, so callers have to check both: a colour of "Red" with no text key
    // returns true with an empty text.
    return !titleOverrideText.empty() || titleOverrideColor.has_value();
}

}  // namespace pitlune
