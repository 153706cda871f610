#pragma once
// The game's shared look-up of the colours, sprites and materials that stand for game items:
// tyres, teams, card rarities, drivers, components and boosts, weather, currencies and store
// offers, race-weekend rounds, divisions, card stats and profile frames. A configuration asset
// whose values the designers set; the composition root holds the one instance (Game.Palette).
//
// Each look-up keyed by a game enumeration has a stated fallback for a value it does not know
// (a default picture or colour, none, a logged error, or an argument error where the look-up
// has no sensible answer). An empty TeamBrandings or SpecialOfferUIInfo list gives an empty
// look and logs an error, never a fault.
//
// The two driver atlases come as downloadable content at start (LoadAssetBundles); the event
// AddressableEventCodes::DriverSpritesLoaded is routed once, when the second has arrived.
// Offer backgrounds and helmet materials load from the engine's resources on first use and are
// dropped on a scene change.
//
// Sprites, materials and atlases reach the engine's resources wrapped in PaletteResource<T>.
// Card, livery, club and race records of features not built yet are taken by the fields the
// look-ups read (icon names, season, series, legendary flag, division number).

#include "engine/ContentHandle.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Task.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "sim/race/RaceEnums.h"
#include "wire/core/messages/RewardData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {
class Material;
class Sprite;
class SpriteAtlas;
class GameObject;
}  // namespace kiln

namespace pitlune {

// An engine resource holding one object of a kind the engine has no asset type for.
template <typename T>
class PaletteResource final : public kiln::Asset {
public:
    explicit PaletteResource(std::shared_ptr<T> value) : m_value(std::move(value)) {}
    const std::shared_ptr<T>& Value() const { return m_value; }

private:
    std::shared_ptr<T> m_value;
};

using SpritePtr = std::shared_ptr<kiln::Sprite>;
using MaterialPtr = std::shared_ptr<kiln::Material>;
using SpriteAtlasPtr = std::shared_ptr<kiln::SpriteAtlas>;

// A team's livery as the palette uses it (the livery feature's settings implement it).
class ITeamLivery {
public:
    virtual ~ITeamLivery() = default;
    virtual MaterialPtr GetMaterial() = 0;
};

struct TeamBranding {
    ::pitlune::Team Team = ::pitlune::Team::Player;
    std::string Name;
    std::string Initials;
    kiln::Color Color;
    SpritePtr Icon;
    MaterialPtr Helmet1Material;
    MaterialPtr Helmet2Material;
    std::shared_ptr<ITeamLivery> TeamLivery;
    std::string Helmet1MaterialPath;
    std::string Helmet2MaterialPath;
    MaterialPtr Helmet1MaterialInstance;
    MaterialPtr Helmet2MaterialInstance;

    MaterialPtr GetMaterial() const { return TeamLivery ? TeamLivery->GetMaterial() : nullptr; }
    MaterialPtr GetHelmet1Material();
    MaterialPtr GetHelmet2Material();
    void ReleaseAssets();
};

struct LeaderboardRowStyle {
    kiln::Color BackgroundColor;
    kiln::Color TextColor;
};

struct PlayerFrameInfo {
    std::string PlayerFrameID;
    SpritePtr SmallFrameSprite;
    SpritePtr LargeFrameSprite;
    std::string PlayerFrameName;  // localisation key text
};

class OfferUIInfo {
public:
    std::string ReadableName;
    kiln::Color ItemBackgroundTint;
    kiln::Color TextTint;
    std::string BackgroundSpritePath;
    SpritePtr ButtonBackgroundSprite;
    kiln::Color ButtonTint;
    kiln::Color ButtonTintTop;
    kiln::Color ButtonTextTint;

    // Loaded from the engine's resources on first use.
    const SpritePtr& BackgroundSprite();
    void ReleaseBackgroundSprite() { m_bgSprite.reset(); }
    bool HasCachedBackground() const { return m_bgSprite != nullptr; }

private:
    SpritePtr m_bgSprite;
};

class OfferButtonIcon {
public:
    std::string ReadableName;
    int32_t IconAnimId = 0;
    RewardData::Type IconType = static_cast<RewardData::Type>(0);
};

class Palette {
public:
    static constexpr std::string_view k_logSection = "Palette";

    enum class EItemType : int32_t {
        SoftTyres = 0, HardTyres = 1, WetTyres = 2, MediumTyres = 3, CommonCard = 4, RareCard = 5, EpicCard = 6,
        PlayerTeam = 7, RivalTeam = 8, LowRating = 9, MedRating = 10, HighRating = 11, GainResourceColor = 12,
        LoseResourceColor = 13, EmptyCrate = 14, FreeCrate = 15, StandardCrate = 16, GoldCrate = 17, EpicCrate = 18,
        RaceCrate = 19, SoftCurrency = 20, PremiumCurrency = 21, CCCurrency = 22, SafetyCar = 23,
        CompareDeltaPositive = 24, CompareDeltaNegative = 25, StarterCard = 26, RaceWeekendRoundQualifying = 27,
        RaceWeekendRoundOpening = 28, RaceWeekendRoundAllOut = 29, Boost = 30, RaceWeekendTierChampion = 31,
        RaceWeekendTierContender = 32, RaceWeekendTierChallenger = 33, RaceWeekendTierJunior = 34, Reputation = 35,
        LegacyPoints = 36, LegendaryCard = 37,
    };
    // The keys of neighbours' enumerations that the look-ups take (numbers as the features have them).
    enum class BoostEffectType : int32_t {
        None = 0, Overtake = 1, Block = 2, TyreUse = 3, RaceStart = 4, Speed = 5, Cornering = 6, PowerUnit = 7,
        Reliability = 8, PitStopTime = 9, Drs = 10,
    };
    struct BoostModifier {
        BoostEffectType Type = BoostEffectType::None;
        int32_t Tier = 0;
    };
    enum class CarpartType : int32_t {
        Gearbox = 0, Brakes = 1, Engine = 2, Suspension = 3, FrontWing = 4, RearWing = 5, Max = 6, None = 7,
    };
    enum class ERaceWeekendRoundType : int32_t {
        QualifyingRound1 = 0, QualifyingRound2 = 1, QualifyingRound3 = 2, OpeningRound = 3, AllOutRound = 4,
    };
    enum class ERaceWeekendState : int32_t {
        NoneRunning = 0, NotStarted = 1, Qualifying1 = 2, PostQualifying1 = 3, Qualifying2 = 4, PostQualifying2 = 5,
        Qualifying3 = 6, PostQualifying3 = 7, Opening = 8, PostOpening = 9, AllOut = 10, PostAllOut = 11,
        Finished = 12,
    };
    enum class ComparisonMode : int32_t { Normal = 0, Upgrade = 1, Max = 2, Boost = 3 };
    enum class StatBoostMode : int32_t { None = 0, FeaturedAssetBoost = 1, LoadoutChallengeBoost = 2, DualBoost = 3 };

    // Colours by item type; a crate type (or any value without a colour) is an ArgumentException.
    kiln::Color GetColor(EItemType item);

    // Tyres.
    kiln::Color TyreColor(ETyreType tyre) const;
    const SpritePtr& TyreSprite(ETyreType tyre) const;
    static EItemType TyreType(ETyreType tyre);
    const SpritePtr& TyreBarSprite(ETyreType tyre) const;

    // Teams. The branding is a copy of the entry: helmet materials loaded through it stay with the copy.
    TeamBranding GetTeamBranding(Team team) const;
    kiln::Color TeamColor(Team team) const { return GetTeamBranding(team).Color; }
    std::string TeamName(Team team) const { return GetTeamBranding(team).Name; }
    std::string TeamInitials(Team team) const { return GetTeamBranding(team).Initials; }
    MaterialPtr TeamMaterial(Team team) const { return GetTeamBranding(team).GetMaterial(); }
    std::shared_ptr<ITeamLivery> TeamLivery(Team team) const { return GetTeamBranding(team).TeamLivery; }
    SpritePtr TeamIcon(Team team) const { return GetTeamBranding(team).Icon; }
    MaterialPtr GetTeamHelmetMaterial(Team team, int32_t driverIndex) const;
    const LeaderboardRowStyle& GetLeaderboardTeamStyle(Team team) const;

    PlayerFrameInfo GetPlayerFrame(std::string_view playerFrameID) const;

    // Rarities; isStarter gives the starter picture whatever the rarity.
    kiln::Color CardRarity(Rarity rarity) const;
    const SpritePtr& CardRarityImage(Rarity rarity, bool isStarter) const;
    const SpritePtr& CardRaritySmallImage(Rarity rarity, bool isStarter) const;
    const SpritePtr& CardRarityHeaderImage(Rarity rarity, bool isStarter) const;
    const SpritePtr& CardRarityHUDImage(Rarity rarity, bool isStarter) const;
    kiln::Color CardRarityMotif(Rarity rarity) const;
    static std::string GetRarityName(Rarity rarity);

    // Card pictures.
    SpritePtr DriverImage(bool isLegendary, int32_t season, std::string_view driverIcon) const;
    SpritePtr DriverImage(int32_t season, std::string_view driverIcon) const;
    SpritePtr TeamPrincipalImage(std::string_view icon) const;
    SpritePtr BoostImage(std::string_view boostIcon) const;
    SpritePtr ComponentImage(std::string_view componentIcon) const;
    // A component card: by its icon, or when that is empty by its part type, season and series.
    SpritePtr ComponentImage(std::string_view icon, CarpartType componentType, int32_t season, int32_t series) const;
    SpritePtr ComponentImage(CarpartType componentType, int32_t season, int32_t series) const;
    SpritePtr GetPowerUpIcon(std::string_view iconKey) const;
    SpritePtr GetClubRegionFlag(std::string_view locationName) const;

    // Weather.
    SpritePtr WeatherIcon(WeatherType weatherType) const;
    kiln::Color WeatherColor(WeatherType weatherType) const;

    // Boosts.
    SpritePtr GetBoostTier(const BoostModifier& modifier) const;
    SpritePtr GetBoostHUDTier(const BoostModifier& modifier) const;
    SpritePtr GetBoostEffect(const BoostModifier& modifier) const;

    // Race weekends.
    const SpritePtr& GetRoundSprite(ERaceWeekendRoundType roundType) const;
    const SpritePtr& GetRoundSprite(ERaceWeekendState state) const;
    static EItemType GetRoundColorItemType(ERaceWeekendState round);
    kiln::Color GetRoundColor(ERaceWeekendRoundType round) const;

    // Currencies and the store.
    SpritePtr GetCurrencySprite(std::string_view currencySpriteName) const;
    SpritePtr GetFreeSpinSprite() const { return GetCurrencySprite("Spinner_Ticket"); }
    SpritePtr GetGoldSpinSprite() const { return GetCurrencySprite("Spinner_Ticket_Golden"); }
    SpritePtr GetLegacyPointsSprite(int64_t pointsAmount) const;
    std::pair<SpritePtr, kiln::Color> GetOfferBackgroundAndTextTintByName(std::string_view name);
    SpritePtr GetOfferBackgroundByName(std::string_view name) { return GetOfferBackgroundAndTextTintByName(name).first; }
    OfferUIInfo& FindOfferUIInfo(const std::optional<std::string>& name);

    // Divisions.
    SpritePtr GetDivisionIcon(Division division) const;
    const SpritePtr& GetDivisionGroupIcon(Division division) const;
    SpritePtr GetClubDivisionIcon(int32_t clubDivision) const;

    // Card stats.
    SpritePtr GetCarPartTypeIcon(CarpartType type) const;
    SpritePtr GetCardStatIcon(ECarStat cardStat) const;
    // Four corners for rich text: bottom-left, top-left, top-right, bottom-right.
    std::array<kiln::Color, 4> DualStatBoostModeColorGradient() const;
    kiln::Color GetPositiveDeltaStatColour(ComparisonMode comparisonMode, StatBoostMode statBoostMode) const;

    // Loading and release.
    kiln::Task LoadAssetBundles();
    bool DriverSpritesLoaded() const { return _currentSeasonDriveSpritesLoaded && _legendaryDriverSpritesLoaded; }
    SpriteAtlasPtr CurrentSeasonDriverSpriteAtlas() const;
    SpriteAtlasPtr LegendaryDriverSpriteAtlas() const;
    void Dispose();
    void ReleaseSpecialOfferBackgroundSprites();
    void ReleaseTeamBrandingAssets();

    // Designer data.
    kiln::Color SoftTyres, HardTyres, WetTyres, MediumTyres;
    SpritePtr SoftTyresSprite, HardTyresSprite, WetTyresSprite, MediumTyresSprite;
    SpritePtr SoftTyresBarSprite, HardTyresBarSprite, WetTyresBarSprite, MediumTyresBarSprite;
    TeamBranding SafetyCarBranding;
    std::vector<TeamBranding> TeamBrandings;
    LeaderboardRowStyle PlayerLeaderboardStyle, RivalLeaderboardStyle, AITeamLeaderboardStyle;
    std::vector<PlayerFrameInfo> PlayerFrames;
    SpritePtr DefaultProfileImage;
    kiln::Color StarterCard;
    SpritePtr StarterCardImage, StarterCardSmallImage, StarterCardPopupHeader, StarterCardHUDImage;
    kiln::Color StarterCardMotifColor;
    kiln::Color CommonCard;
    SpritePtr CommonCardImage, CommonCardSmallImage, CommonCardPopupHeader, CommonCardHUDImage;
    kiln::Color CommonCardMotifColor;
    kiln::Color RareCard;
    SpritePtr RareCardImage, RareCardSmallImage, RareCardPopupHeader, RareCardHUDImage;
    kiln::Color RareCardMotifColor;
    kiln::Color EpicCard;
    SpritePtr EpicCardImage, EpicCardSmallImage, EpicCardPopupHeader, EpicCardHUDImage;
    kiln::Color EpicCardMotifColor;
    kiln::Color LegendaryCard;
    SpritePtr LegendaryCardImage, LegendaryCardSmallImage, LegendaryCardPopupHeader, LegendaryCardHUDImage;
    kiln::AssetReference CurrentSeasonDriverSpriteAtlasReference, LegendaryDriverSpriteAtlasReference;
    SpriteAtlasPtr TeamPrincipalSpriteAtlas, BoostSpriteAtlas, ComponentSpriteAtlas, PowerUpSpriteAtlas,
        ClubRegionSpriteAtlas;
    std::vector<std::string> PreviousSeasonDriverAtlases;
    int32_t CurrentSeasonNumber = 0;
    std::vector<std::string> CurrentFrontWingImages, CurrentRearWingImages, CurrentSuspensionImages,
        CurrentBrakesImages, CurrentEngineImages, CurrentGearboxImages;
    int32_t PreviousSeasonNumber = 0;
    std::vector<std::string> PreviousFrontWingImages, PreviousRearWingImages, PreviousSuspensionImages,
        PreviousBrakesImages, PreviousEngineImages, PreviousGearboxImages;
    kiln::Color LowRating, MedRating, HighRating, GainResourceColor, LoseResourceColor;
    SpritePtr IconSunny, IconPartlyCloudy, IconCloudy, IconLightRain, IconHeavyRain;
    kiln::Color ColorSunny, ColorPartlyCloudy, ColorCloudy, ColorLightRain, ColorHeavyRain;
    kiln::Color SoftCurrency, PremiumCurrency, CCCurrency, LegacyPoints;
    SpritePtr SoftCurrencyIcon, PremiumCurrencyIcon, CCCurrencyIcon, LegacyPointsIcon;
    int32_t LegacyPointRange01 = 150, LegacyPointRange02 = 500, LegacyPointRange03 = 1500, LegacyPointRange04 = 4000;
    kiln::Color Reputation;
    SpritePtr ReputationIcon;
    SpritePtr CratesOfferBackground, CoinsOfferBackground;
    kiln::Color ColourBoosts;
    SpritePtr BoostEffectOvertake, BoostEffectBlock, BoostEffectSpeed, BoostEffectCorners, BoostEffectTyreUse,
        BoostEffectPitStopTime, BoostEffectPowerUnit, BoostEffectRaceStart, BoostEffectDrs;
    std::vector<SpritePtr> BoostTiers = std::vector<SpritePtr>(5);
    std::vector<SpritePtr> BoostHUDTiers = std::vector<SpritePtr>(5);
    kiln::Color RaceWeekendRoundQualifying;
    SpritePtr RaceWeekendRoundQualifyingBanner;
    kiln::Color RaceWeekendRoundOpening;
    SpritePtr RaceWeekendRoundOpeningBanner;
    kiln::Color RaceWeekendRoundAllOut;
    SpritePtr RaceWeekendRoundAllOutBanner;
    kiln::Color ColourRaceWeekendTierChampion, ColourRaceWeekendTierContender, ColourRaceWeekendTierChallenger,
        ColourRaceWeekendTierJunior;
    std::vector<SpritePtr> DivisionSprites;
    SpritePtr DivisionGroupSpriteBeginner, DivisionGroupSpriteJunior, DivisionGroupSpriteChallenger,
        DivisionGroupSpriteContender, DivisionGroupSpriteChampion;
    std::vector<SpritePtr> ClubDivisionSprites;
    kiln::Color CardUpgradeReady, CardUpgradeReadyText, CardUpgradeNotReady, CardUpgradeNotReadyText;
    SpritePtr Driver, FrontWing, RearWing, Suspension, Brakes, Engine, Gearbox;
    SpritePtr Overtaking, Defending, Cornering, Qualifying, TyreManagement, RaceStart, Speed, PowerUnit, PitStopTime;
    kiln::Color CompareDeltaPositive, CompareDeltaNegative, UpgradeCardComparison, MaxCardComparison,
        FeaturedAssetStatBuffCardComparison, LoadoutChallengeStatBuffCardComparison;
    SpritePtr DualStatBuffCardStatComparisonSprite;
    std::vector<OfferUIInfo> SpecialOfferUIInfo;
    OfferUIInfo DefaultSpecialOfferUIInfo;
    std::vector<OfferButtonIcon> SpecialOfferButtonIcons;
    OfferButtonIcon DefaultOfferButtonIcon;
    SpritePtr DefaultOfferButtonCoinsIcon, DefaultOfferButtonBucksIcon, DefaultOfferButtonLegacyPointsIcon,
        DefaultOfferButtonGenericIcon;
    SpritePtr FallbackCrateSprite;
    MaterialPtr FallbackCrateMaterial;
    std::string FallbackCrateLocKey;
    SpritePtr FallbackGPGameModePanel, FallbackGPEventBanner;
    kiln::Ref<kiln::GameObject> FallbackGPTitlePrefab;
    SpritePtr FallbackDriverSprite;

    // Runtime: the two driver atlases have loaded.
    bool _currentSeasonDriveSpritesLoaded = false;
    bool _legendaryDriverSpritesLoaded = false;

private:
    SpriteAtlasPtr LoadedAtlas(const kiln::AssetReference& reference) const;
    const std::vector<std::string>* ComponentImages(CarpartType type, int32_t season) const;
    void OnDriverAtlasLoaded(bool& flag, const bool& other);
};

}  // namespace pitlune
