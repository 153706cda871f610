#include "ui/widgets/Palette.h"

#include "app/core/QZLogger.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/ui/Sprite.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnText.h"

#include <algorithm>

namespace pitlune {

namespace {

const SpritePtr k_noSprite;
// TyreColor returns this after logging an unknown tyre, so the gap shows up on screen instead of
// stopping the UI.
const kiln::Color k_magenta{1, 0, 1, 1};
const kiln::Color k_white{1, 1, 1, 1};
const kiln::Color k_clear{0, 0, 0, 0};

void LogError(const std::string& message) { QZLogUtil::LogError(Palette::k_logSection, message); }

// A resource of the engine by path, when the engine holds one of that kind there.
template <typename T>
std::shared_ptr<T> LoadResource(const std::string& path) {
    // TryCurrent may yield no engine, and an empty path means nothing was assigned; both give
    // null, as does a failed load. Callers get no log line from here and must handle null
    // themselves.
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (engine == nullptr || path.empty()) return nullptr;
    auto resource = engine->GetResources().Load<PaletteResource<T>>(path);
    return resource ? resource->Value() : nullptr;
}

// Accepting a null atlas lets callers pass the result of ScreenManagerAtlas or an unassigned field
// straight in. A missing atlas then gives a null sprite.
SpritePtr FromAtlas(const SpriteAtlasPtr& atlas, std::string_view name) { return atlas ? atlas->GetSprite(name) : nullptr; }

// Asks the screen manager for a shared atlas by asset name. Without a manager, or when it holds no
// such asset, the result is null.
SpriteAtlasPtr ScreenManagerAtlas(const std::string& name) {
    QuarnScreenManager* manager = WidgetServices::ScreenManager();
    if (manager == nullptr) return nullptr;
    auto resource = manager->GetKilnAsset<PaletteResource<kiln::SpriteAtlas>>(name);
    return resource ? resource->Value() : nullptr;
}

// Returns a pointer into the list, with an index beyond either end moved to the nearest entry.
// With five entries, index 7 gives entry 4 and index -1 gives entry 0. The pointer is valid while
// the list is not resized.
template <typename T>
const T* ClampedEntry(const std::vector<T>& list, int64_t index) {
    // This check must come first: with an empty list the upper bound would be -1, below the lower
    // bound of 0, which std::clamp does not allow.
    if (list.empty()) return nullptr;
    return &list[static_cast<std::size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(list.size()) - 1))];
}

// Gives the name used in GetColor's exception text. The table is indexed by the enum's numeric
// value, so its order must match EItemType: 0 reads SoftTyres and 3 reads MediumTyres. A value
// outside the table, such as 99, is printed as the number.
std::string ItemTypeName(Palette::EItemType item) {
    static constexpr std::string_view k_names[] = {
        "SoftTyres", "HardTyres", "WetTyres", "MediumTyres", "CommonCard", "RareCard", "EpicCard", "PlayerTeam",
        "RivalTeam", "LowRating", "MedRating", "HighRating", "GainResourceColor", "LoseResourceColor", "EmptyCrate",
        "FreeCrate", "StandardCrate", "GoldCrate", "EpicCrate", "RaceCrate", "SoftCurrency", "PremiumCurrency",
        "CCCurrency", "SafetyCar", "CompareDeltaPositive", "CompareDeltaNegative", "StarterCard",
        "RaceWeekendRoundQualifying", "RaceWeekendRoundOpening", "RaceWeekendRoundAllOut", "Boost",
        "RaceWeekendTierChampion", "RaceWeekendTierContender", "RaceWeekendTierChallenger", "RaceWeekendTierJunior",
        "Reputation", "LegacyPoints", "LegendaryCard"};
    const auto index = static_cast<int32_t>(item);
    if (index >= 0 && index < static_cast<int32_t>(std::size(k_names))) return std::string(k_names[index]);
    return std::to_string(index);
}

// Works like ItemTypeName, with the table in CarpartType order. Max and None have entries too, so
// GetCarPartTypeIcon can name them when it logs that they have no icon.
std::string CarpartTypeName(Palette::CarpartType type) {
    static constexpr std::string_view k_names[] = {"Gearbox", "Brakes", "Engine", "Suspension", "FrontWing",
                                                   "RearWing", "Max", "None"};
    const auto index = static_cast<int32_t>(type);
    if (index >= 0 && index < static_cast<int32_t>(std::size(k_names))) return std::string(k_names[index]);
    return std::to_string(index);
}

}  // namespace

// --- Records -------------------------------------------------------------------------------

MaterialPtr TeamBranding::GetHelmet1Material() {
    // Loads on the first call and keeps the result in this record. A failed load leaves the
    // pointer null, so the next call tries again.
    if (!Helmet1MaterialInstance) Helmet1MaterialInstance = LoadResource<kiln::Material>(Helmet1MaterialPath);
    return Helmet1MaterialInstance;
}

MaterialPtr TeamBranding::GetHelmet2Material() {
    if (!Helmet2MaterialInstance) Helmet2MaterialInstance = LoadResource<kiln::Material>(Helmet2MaterialPath);
    return Helmet2MaterialInstance;
}

// Drops this record's hold on both materials; anyone else sharing one keeps it alive. The paths
// stay, so a later getter call loads the material again.
void TeamBranding::ReleaseAssets() {
    Helmet1MaterialInstance.reset();
    Helmet2MaterialInstance.reset();
}

// Loads the background on first use and returns a reference to the record's own pointer, so the
// record must outlive the reference. The reference may hold null when the load fails, and the load
// is then tried again on the next call.
const SpritePtr& OfferUIInfo::BackgroundSprite() {
    if (!m_bgSprite) m_bgSprite = LoadResource<kiln::Sprite>(BackgroundSpritePath);
    return m_bgSprite;
}

// --- Colours and tyres ---------------------------------------------------------------------

kiln::Color Palette::GetColor(EItemType item) {
    switch (item) {
        case EItemType::SoftTyres: return SoftTyres;
        case EItemType::HardTyres: return HardTyres;
        case EItemType::WetTyres: return WetTyres;
        case EItemType::MediumTyres: return MediumTyres;
        case EItemType::CommonCard: return CommonCard;
        case EItemType::RareCard: return RareCard;
        case EItemType::EpicCard: return EpicCard;
        case EItemType::StarterCard: return StarterCard;
        case EItemType::LegendaryCard: return LegendaryCard;
        case EItemType::PlayerTeam: return GetTeamBranding(Team::Player).Color;
        case EItemType::RivalTeam: return GetTeamBranding(Team::Rival).Color;
        case EItemType::LowRating: return LowRating;
        case EItemType::MedRating: return MedRating;
        case EItemType::HighRating: return HighRating;
        case EItemType::GainResourceColor: return GainResourceColor;
        case EItemType::LoseResourceColor: return LoseResourceColor;
        case EItemType::SoftCurrency: return SoftCurrency;
        case EItemType::PremiumCurrency: return PremiumCurrency;
        case EItemType::CCCurrency: return CCCurrency;
        case EItemType::LegacyPoints: return LegacyPoints;
        case EItemType::Reputation: return Reputation;
        case EItemType::SafetyCar: return SafetyCarBranding.Color;
        case EItemType::CompareDeltaPositive: return CompareDeltaPositive;
        case EItemType::CompareDeltaNegative: return CompareDeltaNegative;
        case EItemType::RaceWeekendRoundQualifying: return RaceWeekendRoundQualifying;
        case EItemType::RaceWeekendRoundOpening: return RaceWeekendRoundOpening;
        case EItemType::RaceWeekendRoundAllOut: return RaceWeekendRoundAllOut;
        case EItemType::Boost: return ColourBoosts;
        case EItemType::RaceWeekendTierChampion: return ColourRaceWeekendTierChampion;
        case EItemType::RaceWeekendTierContender: return ColourRaceWeekendTierContender;
        case EItemType::RaceWeekendTierChallenger: return ColourRaceWeekendTierChallenger;
        case EItemType::RaceWeekendTierJunior: return ColourRaceWeekendTierJunior;
        // The crate types, from EmptyCrate to RaceCrate, have no case above and end in the
        // exception, as does a number outside the enum. A new item type needs a case here as well
        // as a name in ItemTypeName.
        default: break;
    }
    throw base::ArgumentException("Provided item type [" + ItemTypeName(item) + "] doesn't have a colour!");
}

kiln::Color Palette::TyreColor(ETyreType tyre) const {
    switch (tyre) {
        case ETyreType::Soft: return SoftTyres;
        case ETyreType::Hard: return HardTyres;
        case ETyreType::Wet: return WetTyres;
        case ETyreType::Medium: return MediumTyres;
        default: break;
    }
    // Unlike TyreSprite and TyreType, which throw for an unset tyre, this logs and carries on with
    // magenta.
    LogError(base::Format("Tyre type [{0}] not set", ToString(tyre)));
    return k_magenta;
}

const SpritePtr& Palette::TyreSprite(ETyreType tyre) const {
    switch (tyre) {
        case ETyreType::Soft: return SoftTyresSprite;
        case ETyreType::Hard: return HardTyresSprite;
        case ETyreType::Wet: return WetTyresSprite;
        case ETyreType::Medium: return MediumTyresSprite;
        default: break;
    }
    // The function returns a reference to a palette field, and no field stands for an unset tyre,
    // so it throws.
    throw base::ArgumentOutOfRangeException("tyre");
}

Palette::EItemType Palette::TyreType(ETyreType tyre) {
    switch (tyre) {
        case ETyreType::Soft:
        case ETyreType::Hard:
        case ETyreType::Wet:
        // Relies on the four tyre enumerators running in the same order as the first item types
        // and sitting one higher. If Medium is 4, the result is 3, the MediumTyres slot.
        // Reordering either enum breaks this without any error, so change both together.
        case ETyreType::Medium: return static_cast<EItemType>(static_cast<int32_t>(tyre) - 1);
        default: break;
    }
    throw base::ArgumentOutOfRangeException("tyre");
}

const SpritePtr& Palette::TyreBarSprite(ETyreType tyre) const {
    switch (tyre) {
        case ETyreType::Soft: return SoftTyresBarSprite;
        case ETyreType::Hard: return HardTyresBarSprite;
        case ETyreType::Wet: return WetTyresBarSprite;
        case ETyreType::Medium: return MediumTyresBarSprite;
        default: break;
    }
    // An unset tyre borrows the soft bar after logging, so the caller still gets a reference to a
    // real field.
    LogError(base::Format("Tyre type [{0}] not set", ToString(tyre)));
    return SoftTyresBarSprite;
}

// --- Teams and frames ----------------------------------------------------------------------

TeamBranding Palette::GetTeamBranding(Team team) const {
    // The safety car has its own field and is answered before the list is searched, so an entry
    // for it in TeamBrandings would go unread here.
    if (team == Team::Safety) return SafetyCarBranding;
    const auto found = std::find_if(TeamBrandings.begin(), TeamBrandings.end(),
                                    [&](const TeamBranding& entry) { return entry.Team == team; });
    if (found != TeamBrandings.end()) return *found;
    // Must be checked before the fallback below, since back() on an empty vector is undefined
    // behaviour. The caller gets a default record, which GetColor then turns into that record's
    // default colour.
    if (TeamBrandings.empty()) {
        LogError("No team brandings are set: team " + ToString(team) + " has no look.");
        return {};
    }
    // A team without an entry takes the look of the last one in the list, with no log. The order
    // of TeamBrandings therefore matters: its last entry doubles as the general look.
    return TeamBrandings.back();
}

MaterialPtr Palette::GetTeamHelmetMaterial(Team team, int32_t driverIndex) const {
    TeamBranding branding = GetTeamBranding(team);
    // Index 0 picks the first helmet and every other value, including a negative one, picks the
    // second.
    return driverIndex == 0 ? branding.GetHelmet1Material() : branding.GetHelmet2Material();
}

const LeaderboardRowStyle& Palette::GetLeaderboardTeamStyle(Team team) const {
    if (team == Team::Rival) return RivalLeaderboardStyle;
    if (team == Team::Player) return PlayerLeaderboardStyle;
    // Every team other than the rival and the player gets the AI style, including the safety car.
    return AITeamLeaderboardStyle;
}

// Compares IDs exactly and returns a copy of the first match, so a duplicate ID later in the list
// has no effect. An unknown ID gives a default record without a log, and callers have to recognise
// that themselves.
PlayerFrameInfo Palette::GetPlayerFrame(std::string_view playerFrameID) const {
    for (const PlayerFrameInfo& frame : PlayerFrames) {
        if (frame.PlayerFrameID == playerFrameID) return frame;
    }
    return {};
}

// --- Rarities ------------------------------------------------------------------------------

kiln::Color Palette::CardRarity(Rarity rarity) const {
    switch (rarity) {
        case Rarity::Starter: return StarterCard;
        case Rarity::Common: return CommonCard;
        case Rarity::Rare: return RareCard;
        case Rarity::Epic: return EpicCard;
        case Rarity::Legendary: return LegendaryCard;
    }
    // The switch has no default, so this is reached just by a number outside the five rarities,
    // for example one cast from bad data.
    throw base::ArgumentOutOfRangeException("rarity");
}

namespace {
// One of the four per-rarity picture sets: starter, common, rare, epic, legendary.
const SpritePtr& RarityPicture(Rarity rarity, bool isStarter, const std::array<const SpritePtr*, 5>& set) {
    // The starter flag wins over the rarity, which is then not even range-checked: a Rare card
    // flagged as starter shows the starter picture.
    if (isStarter) return *set[0];
    const auto index = static_cast<int32_t>(rarity);
    // The rarity's number is used as a position, so Rarity must run from starter at 0 to legendary
    // at 4, in the order of each set. Checking the sign before the cast to size_t keeps a negative
    // value from becoming a huge index.
    if (index < 0 || index > 4) throw base::ArgumentOutOfRangeException("Rarity");
    return *set[static_cast<std::size_t>(index)];
}
}  // namespace

// This and the three functions below share RarityPicture and differ just in the fields they list.
// Each list must keep the order starter, common, rare, epic, legendary, or cards show another
// rarity's picture.
const SpritePtr& Palette::CardRarityImage(Rarity rarity, bool isStarter) const {
    return RarityPicture(rarity, isStarter,
                         {&StarterCardImage, &CommonCardImage, &RareCardImage, &EpicCardImage, &LegendaryCardImage});
}

const SpritePtr& Palette::CardRaritySmallImage(Rarity rarity, bool isStarter) const {
    return RarityPicture(rarity, isStarter,
                         {&StarterCardSmallImage, &CommonCardSmallImage, &RareCardSmallImage, &EpicCardSmallImage,
                          &LegendaryCardSmallImage});
}

const SpritePtr& Palette::CardRarityHeaderImage(Rarity rarity, bool isStarter) const {
    return RarityPicture(rarity, isStarter,
                         {&StarterCardPopupHeader, &CommonCardPopupHeader, &RareCardPopupHeader, &EpicCardPopupHeader,
                          &LegendaryCardPopupHeader});
}

const SpritePtr& Palette::CardRarityHUDImage(Rarity rarity, bool isStarter) const {
    return RarityPicture(rarity, isStarter,
                         {&StarterCardHUDImage, &CommonCardHUDImage, &RareCardHUDImage, &EpicCardHUDImage,
                          &LegendaryCardHUDImage});
}

kiln::Color Palette::CardRarityMotif(Rarity rarity) const {
    switch (rarity) {
        case Rarity::Starter: return StarterCardMotifColor;
        case Rarity::Common: return CommonCardMotifColor;
        case Rarity::Rare: return RareCardMotifColor;
        case Rarity::Epic: return EpicCardMotifColor;
        // Legendary is a known rarity without a motif, so it is logged and drawn fully
        // transparent, while a number outside the enum throws.
        case Rarity::Legendary:
            LogError("Legendary Rarity does not support getting a Motif Color!");
            return k_clear;
    }
    throw base::ArgumentOutOfRangeException("rarity");
}

// Looks the text up on each call, so the result follows whatever Localise gives at that moment. A
// new rarity needs a key here, or the call throws.
std::string Palette::GetRarityName(Rarity rarity) {
    switch (rarity) {
        case Rarity::Starter: return QuarnText::Localise("CARD_RARITY_STARTER");
        case Rarity::Common: return QuarnText::Localise("CARD_RARITY_COMMON");
        case Rarity::Rare: return QuarnText::Localise("CARD_RARITY_RARE");
        case Rarity::Epic: return QuarnText::Localise("CARD_RARITY_EPIC");
        case Rarity::Legendary: return QuarnText::Localise("CARD_RARITY_LEGENDARY");
    }
    throw base::ArgumentException("No name set up for rarity: " + ToString(rarity));
}

// --- Card pictures -------------------------------------------------------------------------

SpritePtr Palette::DriverImage(bool isLegendary, int32_t season, std::string_view driverIcon) const {
    // Non-legendary drivers are looked up by season. For legendary ones the season is ignored,
    // since one atlas holds them all.
    if (!isLegendary) return DriverImage(season, driverIcon);
    const SpriteAtlasPtr atlas = LegendaryDriverSpriteAtlas();
    // The fallback portrait covers a missing atlas, for example before loading ends. Once the
    // atlas is there, its own answer for the icon is returned unchanged.
    return atlas ? atlas->GetSprite(driverIcon) : FallbackDriverSprite;
}

SpritePtr Palette::DriverImage(int32_t season, std::string_view driverIcon) const {
    const auto& services = WidgetServices::Current();
    // Two seasons count as current: the user's own and the highest one supported. Each hook is
    // tested before it is called because calling an empty std::function throws; with neither set,
    // no season is current and the lookup moves on to the older atlases.
    const bool current = (services.userSeason && season == services.userSeason()) ||
                         (services.highestSupportedSeason && season == services.highestSupportedSeason());
    if (current) {
        const SpriteAtlasPtr atlas = CurrentSeasonDriverSpriteAtlas();
        return atlas ? atlas->GetSprite(driverIcon) : FallbackDriverSprite;
    }
    // The season number is the list position, so season 2 reads entry 2 and the list needs an
    // entry for each earlier number. The sign test comes first because a negative number cast to
    // size_t would be huge.
    if (season >= 0 && static_cast<std::size_t>(season) < PreviousSeasonDriverAtlases.size()) {
        // An atlas that cannot be loaded does not end the lookup here; control falls through to
        // the fallback test and the error below.
        if (SpriteAtlasPtr atlas = LoadResource<kiln::SpriteAtlas>(PreviousSeasonDriverAtlases[static_cast<std::size_t>(season)])) {
            return atlas->GetSprite(driverIcon);
        }
    }
    // A palette that lists no driver art at all (the race flow's own, on a build that ships no
    // driver atlases) shows its fallback portrait: nothing is missing from what it ships.
    if (CurrentSeasonDriverSpriteAtlasReference.key.empty() && PreviousSeasonDriverAtlases.empty()) return FallbackDriverSprite;
    LogError(base::Format("Couldn't find driver image {0} in season {1}", driverIcon, season));
    return nullptr;
}

SpritePtr Palette::TeamPrincipalImage(std::string_view icon) const { return FromAtlas(TeamPrincipalSpriteAtlas, icon); }
SpritePtr Palette::BoostImage(std::string_view boostIcon) const { return FromAtlas(BoostSpriteAtlas, boostIcon); }
SpritePtr Palette::ComponentImage(std::string_view componentIcon) const {
    return FromAtlas(ComponentSpriteAtlas, componentIcon);
}
SpritePtr Palette::GetPowerUpIcon(std::string_view iconKey) const { return FromAtlas(PowerUpSpriteAtlas, iconKey); }
SpritePtr Palette::GetClubRegionFlag(std::string_view locationName) const {
    return FromAtlas(ClubRegionSpriteAtlas, locationName);
}

SpritePtr Palette::ComponentImage(std::string_view icon, CarpartType componentType, int32_t season,
                                  int32_t series) const {
    // A named icon wins, and then type, season and series are not looked at. The name is just
    // tried in ComponentSpriteAtlas: if it is not found there, the series lookup is not used as a
    // second attempt.
    if (!icon.empty()) return ComponentImage(icon);
    return ComponentImage(componentType, season, series);
}

// Returns the palette's own list of sprite names, indexed by series, or null for a type that is
// not a real part, such as Max or None. The caller must not keep the pointer beyond the palette's
// life.
const std::vector<std::string>* Palette::ComponentImages(CarpartType type, int32_t season) const {
    // Any season other than CurrentSeasonNumber, even a later one, uses the Previous lists. This
    // test reads the palette's field, whereas DriverImage asks the services.
    const bool current = season == CurrentSeasonNumber;
    switch (type) {
        case CarpartType::Gearbox: return current ? &CurrentGearboxImages : &PreviousGearboxImages;
        case CarpartType::Brakes: return current ? &CurrentBrakesImages : &PreviousBrakesImages;
        case CarpartType::Engine: return current ? &CurrentEngineImages : &PreviousEngineImages;
        case CarpartType::Suspension: return current ? &CurrentSuspensionImages : &PreviousSuspensionImages;
        case CarpartType::FrontWing: return current ? &CurrentFrontWingImages : &PreviousFrontWingImages;
        case CarpartType::RearWing: return current ? &CurrentRearWingImages : &PreviousRearWingImages;
        default: return nullptr;
    }
}

SpritePtr Palette::ComponentImage(CarpartType componentType, int32_t season, int32_t series) const {
    const SpriteAtlasPtr atlas = ScreenManagerAtlas("Components");
    if (!atlas) return nullptr;
    const std::vector<std::string>* names = ComponentImages(componentType, season);
    // A series outside the list gives null and is not moved to the nearest entry, unlike the boost
    // tiers. With three names, series 2 is the last that finds a picture.
    if (names == nullptr || series < 0 || static_cast<std::size_t>(series) >= names->size()) return nullptr;
    return atlas->GetSprite((*names)[static_cast<std::size_t>(series)]);
}

// --- Weather and boosts --------------------------------------------------------------------

SpritePtr Palette::WeatherIcon(WeatherType weatherType) const {
    switch (weatherType) {
        case WeatherType::Sunny: return IconSunny;
        case WeatherType::PartlyCloudy: return IconPartlyCloudy;
        case WeatherType::Cloudy: return IconCloudy;
        case WeatherType::LightRain: return IconLightRain;
        case WeatherType::HeavyRain: return IconHeavyRain;
        // Unknown weather gives no icon and no log. WeatherColor answers the same case with white,
        // which leaves a tinted image unchanged.
        default: return nullptr;
    }
}

kiln::Color Palette::WeatherColor(WeatherType weatherType) const {
    switch (weatherType) {
        case WeatherType::Sunny: return ColorSunny;
        case WeatherType::PartlyCloudy: return ColorPartlyCloudy;
        case WeatherType::Cloudy: return ColorCloudy;
        case WeatherType::LightRain: return ColorLightRain;
        case WeatherType::HeavyRain: return ColorHeavyRain;
        default: return k_white;
    }
}

SpritePtr Palette::GetBoostTier(const BoostModifier& modifier) const {
    // Tiers count from 1 and the list from 0, so tier 1 reads entry 0. Tier 0 becomes -1 and is
    // clamped to the first entry, and a tier above the list shows the last one. Widening before
    // the subtraction lets the result go below zero whatever the field's type. Null means the list
    // is empty.
    const SpritePtr* entry = ClampedEntry(BoostTiers, static_cast<int64_t>(modifier.Tier) - 1);
    return entry ? *entry : nullptr;
}

SpritePtr Palette::GetBoostHUDTier(const BoostModifier& modifier) const {
    const SpritePtr* entry = ClampedEntry(BoostHUDTiers, static_cast<int64_t>(modifier.Tier) - 1);
    return entry ? *entry : nullptr;
}

SpritePtr Palette::GetBoostEffect(const BoostModifier& modifier) const {
    switch (modifier.Type) {
        case BoostEffectType::Overtake: return BoostEffectOvertake;
        case BoostEffectType::Block: return BoostEffectBlock;
        case BoostEffectType::TyreUse: return BoostEffectTyreUse;
        case BoostEffectType::RaceStart: return BoostEffectRaceStart;
        case BoostEffectType::Speed: return BoostEffectSpeed;
        case BoostEffectType::Cornering: return BoostEffectCorners;
        case BoostEffectType::PowerUnit: return BoostEffectPowerUnit;
        case BoostEffectType::PitStopTime: return BoostEffectPitStopTime;
        case BoostEffectType::Drs: return BoostEffectDrs;
        default: return nullptr;
    }
}

// --- Race weekends -------------------------------------------------------------------------

const SpritePtr& Palette::GetRoundSprite(ERaceWeekendRoundType roundType) const {
    if (roundType == ERaceWeekendRoundType::AllOutRound) return RaceWeekendRoundAllOutBanner;
    if (roundType == ERaceWeekendRoundType::OpeningRound) return RaceWeekendRoundOpeningBanner;
    // The three qualifying rounds share this banner, and an unknown round type receives it too.
    return RaceWeekendRoundQualifyingBanner;
}

const SpritePtr& Palette::GetRoundSprite(ERaceWeekendState state) const {
    // Choosing by the state's item type keeps the banner in step with the round colour: a change
    // to the grouping in GetRoundColorItemType reaches both.
    switch (GetRoundColorItemType(state)) {
        case EItemType::RaceWeekendRoundOpening: return RaceWeekendRoundOpeningBanner;
        case EItemType::RaceWeekendRoundAllOut: return RaceWeekendRoundAllOutBanner;
        default: return RaceWeekendRoundQualifyingBanner;
    }
}

// Groups weekend states by the round they belong to. The state after a round keeps that round's
// look, and Finished stays with the all-out round; every other state counts as qualifying.
Palette::EItemType Palette::GetRoundColorItemType(ERaceWeekendState round) {
    switch (round) {
        case ERaceWeekendState::Opening:
        case ERaceWeekendState::PostOpening: return EItemType::RaceWeekendRoundOpening;
        case ERaceWeekendState::AllOut:
        case ERaceWeekendState::PostAllOut:
        case ERaceWeekendState::Finished: return EItemType::RaceWeekendRoundAllOut;
        default: return EItemType::RaceWeekendRoundQualifying;
    }
}

kiln::Color Palette::GetRoundColor(ERaceWeekendRoundType round) const {
    switch (round) {
        case ERaceWeekendRoundType::QualifyingRound1:
        case ERaceWeekendRoundType::QualifyingRound2:
        case ERaceWeekendRoundType::QualifyingRound3: return RaceWeekendRoundQualifying;
        case ERaceWeekendRoundType::OpeningRound: return RaceWeekendRoundOpening;
        case ERaceWeekendRoundType::AllOutRound: return RaceWeekendRoundAllOut;
    }
    // A number outside the enum gives a transparent colour here, while GetRoundSprite falls back
    // to the qualifying banner.
    return k_clear;
}

// --- Currencies and the store --------------------------------------------------------------

SpritePtr Palette::GetCurrencySprite(std::string_view currencySpriteName) const {
    return FromAtlas(ScreenManagerAtlas("Currency"), currencySpriteName);
}

SpritePtr Palette::GetLegacyPointsSprite(int64_t pointsAmount) const {
    const SpriteAtlasPtr atlas = ScreenManagerAtlas("Currency");
    if (!atlas) return nullptr;
    // Stays null for zero and negative amounts, which match no branch below, so they end up
    // without a picture.
    const char* name = nullptr;
    // Each limit belongs to the lower picture. If LegacyPointRange01 were 100, then 100 points
    // would show picture 01 and 101 points picture 02. The limits must rise from 01 to 04, or some
    // pictures can no longer be reached.
    if (pointsAmount >= 1 && pointsAmount <= LegacyPointRange01) {
        name = "LegacyCoinsStore01";
    } else if (pointsAmount > LegacyPointRange01 && pointsAmount <= LegacyPointRange02) {
        name = "LegacyCoinsStore02";
    } else if (pointsAmount > LegacyPointRange02 && pointsAmount <= LegacyPointRange03) {
        name = "LegacyCoinsStore03";
    } else if (pointsAmount > LegacyPointRange03 && pointsAmount <= LegacyPointRange04) {
        name = "LegacyCoinsStore04";
    } else if (pointsAmount > LegacyPointRange04) {
        name = "LegacyCoinsStore05";
    }
    return name != nullptr ? atlas->GetSprite(name) : nullptr;
}

std::pair<SpritePtr, kiln::Color> Palette::GetOfferBackgroundAndTextTintByName(std::string_view name) {
    // Guards the front() call below, which needs at least one entry.
    if (SpecialOfferUIInfo.empty()) {
        LogError("No special offer looks are set: the offer " + std::string(name) + " has no background.");
        return {nullptr, kiln::Color{}};
    }
    auto found = std::find_if(SpecialOfferUIInfo.begin(), SpecialOfferUIInfo.end(),
                              [&](const OfferUIInfo& entry) { return entry.ReadableName == name; });
    // An unknown name takes the first offer's look, whereas FindOfferUIInfo falls back to
    // DefaultSpecialOfferUIInfo. Binding by reference matters: BackgroundSprite stores the loaded
    // sprite in the palette's entry, where ReleaseSpecialOfferBackgroundSprites can later drop it.
    OfferUIInfo& info = found != SpecialOfferUIInfo.end() ? *found : SpecialOfferUIInfo.front();
    return {info.BackgroundSprite(), info.TextTint};
}

// Returns the palette's own record, not a copy, so a background loaded through it stays cached
// there. The reference is valid until SpecialOfferUIInfo is resized. No name, an empty name and an
// unknown name all give the default record.
OfferUIInfo& Palette::FindOfferUIInfo(const std::optional<std::string>& name) {
    if (!name || name->empty()) return DefaultSpecialOfferUIInfo;
    auto found = std::find_if(SpecialOfferUIInfo.begin(), SpecialOfferUIInfo.end(),
                              [&](const OfferUIInfo& entry) { return entry.ReadableName == *name; });
    return found != SpecialOfferUIInfo.end() ? *found : DefaultSpecialOfferUIInfo;
}

// --- Divisions and card stats --------------------------------------------------------------

SpritePtr Palette::GetDivisionIcon(Division division) const {
    // The division's number is the list position with no offset, unlike the boost tiers. A
    // division beyond the list shows the last icon, and null means that no icons are set.
    const SpritePtr* entry = ClampedEntry(DivisionSprites, static_cast<int64_t>(division));
    return entry ? *entry : nullptr;
}

const SpritePtr& Palette::GetDivisionGroupIcon(Division division) const {
    switch (division) {
        case Division::ProspectI:
        case Division::ProspectII:
        case Division::ProspectIII: return DivisionGroupSpriteJunior;
        case Division::ChallengerI:
        case Division::ChallengerII:
        case Division::ChallengerIII: return DivisionGroupSpriteChallenger;
        case Division::ExpertI:
        case Division::ExpertII:
        case Division::ExpertIII: return DivisionGroupSpriteContender;
        case Division::Champion:
        case Division::SuperChampion:
        case Division::Legend: return DivisionGroupSpriteChampion;
        // Divisions outside the four named groups share the beginner icon, so a newly added
        // division shows it until it is given a case.
        default: return DivisionGroupSpriteBeginner;
    }
}

SpritePtr Palette::GetClubDivisionIcon(int32_t clubDivision) const {
    // Out-of-range numbers are refused and logged here, not clamped as in GetDivisionIcon, so a
    // wrong club division does not pass for a neighbouring one.
    if (clubDivision >= 0 && static_cast<std::size_t>(clubDivision) < ClubDivisionSprites.size()) {
        return ClubDivisionSprites[static_cast<std::size_t>(clubDivision)];
    }
    LogError("Couldn't find sprite for club division " + std::to_string(clubDivision));
    return nullptr;
}

SpritePtr Palette::GetCarPartTypeIcon(CarpartType type) const {
    switch (type) {
        case CarpartType::Gearbox: return Gearbox;
        case CarpartType::Brakes: return Brakes;
        case CarpartType::Engine: return Engine;
        case CarpartType::Suspension: return Suspension;
        case CarpartType::FrontWing: return FrontWing;
        case CarpartType::RearWing: return RearWing;
        default: break;
    }
    LogError(base::Format("Unsupported component type: {0}", CarpartTypeName(type)));
    return nullptr;
}

SpritePtr Palette::GetCardStatIcon(ECarStat cardStat) const {
    switch (cardStat) {
        case ECarStat::Speed: return Speed;
        case ECarStat::Cornering: return Cornering;
        case ECarStat::PowerUnit: return PowerUnit;
        case ECarStat::PitStopTime: return PitStopTime;
        case ECarStat::Qualifying: return Qualifying;
        case ECarStat::Overtaking: return Overtaking;
        // The field names differ from the stat names for this stat and the next: Blocking uses the
        // Defending icon and TyreUse the TyreManagement icon.
        case ECarStat::Blocking: return Defending;
        case ECarStat::TyreUse: return TyreManagement;
        case ECarStat::RaceStart: return RaceStart;
        default: break;
    }
    LogError(base::Format("Unsupported card stat: {0}", ToString(cardStat)));
    return nullptr;
}

// Pairs the colours of the two boosts that can apply together: the first two entries are the
// featured asset's, the last two the loadout challenge's. Callers depend on that order when they
// assign the entries to corners.
std::array<kiln::Color, 4> Palette::DualStatBoostModeColorGradient() const {
    return {FeaturedAssetStatBuffCardComparison, FeaturedAssetStatBuffCardComparison,
            LoadoutChallengeStatBuffCardComparison, LoadoutChallengeStatBuffCardComparison};
}

// The boost mode matters just when the comparison mode is Boost. With Normal, for instance, the
// result is CompareDeltaPositive whatever boost is passed.
kiln::Color Palette::GetPositiveDeltaStatColour(ComparisonMode comparisonMode, StatBoostMode statBoostMode) const {
    switch (comparisonMode) {
        case ComparisonMode::Normal: return CompareDeltaPositive;
        case ComparisonMode::Upgrade: return UpgradeCardComparison;
        case ComparisonMode::Max: return MaxCardComparison;
        case ComparisonMode::Boost:
            switch (statBoostMode) {
                case StatBoostMode::FeaturedAssetBoost: return FeaturedAssetStatBuffCardComparison;
                case StatBoostMode::LoadoutChallengeBoost: return LoadoutChallengeStatBuffCardComparison;
                // A single colour cannot show both boosts, so this gives neutral white;
                // DualStatBoostModeColorGradient supplies the two colours.
                case StatBoostMode::DualBoost: return k_white;
                default: return k_clear;
            }
    }
    return k_clear;
}

// --- Loading and release -------------------------------------------------------------------

SpriteAtlasPtr Palette::LoadedAtlas(const kiln::AssetReference& reference) const {
    // Nothing is handed out until the driver sprites count as loaded, so the callers' fallback
    // portrait covers the whole loading time.
    if (!DriverSpritesLoaded()) return nullptr;
    const auto& loaded = WidgetServices::Current().loadedAsset;
    if (!loaded) return nullptr;
    // The hook returns a general resource, so the cast checks its kind. An asset that is absent or
    // is not a sprite atlas gives null.
    auto resource = std::dynamic_pointer_cast<PaletteResource<kiln::SpriteAtlas>>(loaded(reference));
    return resource ? resource->Value() : nullptr;
}

SpriteAtlasPtr Palette::CurrentSeasonDriverSpriteAtlas() const {
    return LoadedAtlas(CurrentSeasonDriverSpriteAtlasReference);
}

SpriteAtlasPtr Palette::LegendaryDriverSpriteAtlas() const { return LoadedAtlas(LegendaryDriverSpriteAtlasReference); }

// Called once for each finished atlas, with that atlas's flag first and the other one's second. If
// the season atlas lands first, the legendary flag is still false and nothing is sent; when the
// legendary atlas follows, the event goes out. Either order of arrival works.
void Palette::OnDriverAtlasLoaded(bool& flag, const bool& other) {
    flag = true;
    // The second atlas to arrive announces both.
    if (other) EventRouter::Global().RouteEvent(AddressableEventCodes::DriverSpritesLoaded);
}

kiln::Task Palette::LoadAssetBundles() {
    const auto& load = WidgetServices::Current().loadAddressableAssetBundles;
    // Without a loader the task ends normally after logging, so awaiting it is no proof that the
    // atlases are there.
    if (!load) {
        LogError("No content loader: the driver pictures stay on their fallback.");
        co_return;
    }
    LoadRequirements requirements;
    // The callbacks capture this palette, so it must stay alive until the load has finished. The
    // two pass the same flags in opposite order, which is what lets whichever comes second see the
    // first.
    requirements.emplace_back(AssetReferenceInfo::FromReference(CurrentSeasonDriverSpriteAtlasReference), [this] {
        OnDriverAtlasLoaded(_currentSeasonDriveSpritesLoaded, _legendaryDriverSpritesLoaded);
    });
    requirements.emplace_back(AssetReferenceInfo::FromReference(LegendaryDriverSpriteAtlasReference), [this] {
        OnDriverAtlasLoaded(_legendaryDriverSpritesLoaded, _currentSeasonDriveSpritesLoaded);
    });
    // As a local of the coroutine, the logger lives until the await below has finished, so it
    // outlasts the load that was given it.
    QZLogger logger{std::string(k_logSection)};
    kiln::Task loading = load(std::move(requirements), logger);
    co_await std::move(loading);
}

void Palette::Dispose() {
    const auto& services = WidgetServices::Current();
    for (const kiln::AssetReference* reference : {&CurrentSeasonDriverSpriteAtlasReference, &LegendaryDriverSpriteAtlasReference}) {
        // Unloads just what the services report as loaded, so calling Dispose before loading, or
        // twice, does not ask for an absent asset to be unloaded. Both hooks are tested because
        // either may be unset.
        if (services.unloadAsset && services.loadedAsset && services.loadedAsset(*reference)) services.unloadAsset(*reference);
    }
    // With both flags cleared, a later LoadAssetBundles again waits for both atlases before it
    // sends the event.
    _currentSeasonDriveSpritesLoaded = false;
    _legendaryDriverSpritesLoaded = false;
}

void Palette::ReleaseSpecialOfferBackgroundSprites() {
    // The loop variable is a reference so that the palette's own entries are released, not copies.
    // DefaultSpecialOfferUIInfo is outside this list and keeps its background.
    for (OfferUIInfo& info : SpecialOfferUIInfo) info.ReleaseBackgroundSprite();
}

void Palette::ReleaseTeamBrandingAssets() {
    // Covers the records in TeamBrandings; SafetyCarBranding is a separate field and is not
    // touched.
    for (TeamBranding& branding : TeamBrandings) branding.ReleaseAssets();
}

}  // namespace pitlune
