#pragma once
// A crate definition from the content (or made locally for race weekends) and how it is
// drawn. Definitions are rebuilt whole with every content delivery; the opening duration is
// the one member parsed later, on first read.

#include "base/DateTime.h"
#include "features/crates/CrateType.h"
#include "foundation/localisation/LocalisationHandle.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/RewardData.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class Asset;
}

namespace pitlune {

// How a crate is drawn: predefined by its type, or custom (its own icon, material and name key).
class CrateVisualInformation {
public:
    explicit CrateVisualInformation(CrateType type = CrateType::None);
    CrateVisualInformation(CrateType type, const std::string& nameKey, std::string closedIconName, std::string materialName);
    static const CrateVisualInformation& None();

    CrateType Type() const { return m_crateType; }
    const LocalisationHandle& NameLocalisation() const { return m_nameLocalisation; }
    const std::string& ClosedIconName() const { return m_closedIconName; }
    const std::string& MaterialName() const { return m_materialName; }

    bool HasCustomVisuals() const;
    bool HasPredefinedVisuals() const { return m_crateType != CrateType::None; }
    bool PredefinedVisualInformationValid() const;
    bool IsValid() const;
    std::size_t GetHashCode() const;

    // Types and handles equal, both names equal ignoring case.
    friend bool operator==(const CrateVisualInformation& a, const CrateVisualInformation& b);

private:
    CrateType m_crateType = CrateType::None;
    LocalisationHandle m_nameLocalisation{std::string()};
    std::string m_closedIconName;
    std::string m_materialName;
};

enum class CrateFeaturedAssetsType : int32_t { None = 1, Guaranteed = 2, NotGuaranteed = 4, Highlighted = 8 };

class Crate {
public:
    static constexpr std::string_view DynamicCratePrefix = "Dynamic";
    static constexpr std::string_view k_logSection = "Crate";

    Crate() = default;
    explicit Crate(const CrateDTO& dto);

    static std::shared_ptr<Crate> MakeRaceWeekendResultsCrate(std::string crateName, CrateType crateType, int32_t numPrizes);
    static std::shared_ptr<Crate> MakeRaceWeekendCrate(std::string crateName, CrateType crateType, int32_t series,
                                                       int32_t numRewards, int32_t softCurrencyChance,
                                                       std::string softCurrencyAmountExpression, int32_t boostChance,
                                                       std::string boostAmountExpression,
                                                       std::vector<std::string> possibleBoosts, int32_t totalCards,
                                                       int32_t guaranteedRares, int32_t guaranteedEpics);

    const std::string& GUID() const { return m_guid; }
    const std::string& Name() const { return m_name; }
    CrateType Type() const { return m_type; }
    int32_t Series() const { return m_series; }
    int32_t MinSeries() const { return m_minSeries; }
    int32_t NumberOfPrizes() const { return m_numberOfPrizes; }
    float SoftCurrencyChance() const { return m_softCurrencyChance; }
    const std::string& SoftCurrencyAmountExpression() const { return m_softCurrencyAmountExpression; }
    float HardCurrencyChance() const { return m_hardCurrencyChance; }
    const std::string& HardCurrencyAmountExpression() const { return m_hardCurrencyAmountExpression; }
    float BoostChance() const { return m_boostChance; }
    const std::string& BoostAmountExpression() const { return m_boostAmountExpression; }
    // Absent lists read as empty.
    const std::vector<std::string>& PossibleBoosts() const { return m_possibleBoosts; }
    int32_t TotalCards() const { return m_totalCards; }
    int32_t GuaranteedRares() const { return m_guaranteedRares; }
    int32_t GuaranteedEpics() const { return m_guaranteedEpics; }
    float BonusRareChance() const { return m_bonusRareChance; }
    float BonusEpicChance() const { return m_bonusEpicChance; }
    float BonusLegendaryChance() const { return m_bonusLegendaryChance; }
    const std::string& BonusLegendaryAmountExpression() const { return m_bonusLegendaryAmountExpression; }
    const std::vector<RewardData>& GuaranteedPrizes() const { return m_guaranteedPrizes; }
    const std::string& OpeningDurationText() const { return m_openingDurationText; }
    bool UsePlayerSeriesToGenerate() const { return m_usePlayerSeriesToGenerate; }
    const std::vector<std::string>& IncreasedDropChanceCards() const { return m_increasedDropChanceCards; }
    bool GuaranteedFeaturedAssetDrop() const { return m_guaranteedFeaturedAssetDrop; }
    const std::vector<std::string>& BonusLegendaryCards() const { return m_bonusLegendaryCards; }
    const std::vector<std::string>& HighlightedCards() const { return m_highlightedCards; }
    CrateType Theme() const { return m_theme; }
    const CrateVisualInformation& VisualInformation() const { return m_visualInformation; }
    // Parsed from the duration text while it is zero: a text that does not parse logs and
    // stays zero, so the next read tries again.
    base::TimeSpan OpeningDuration() const;

    bool IsFTUECrate() const { return m_type == CrateType::FTUE; }
    bool IsFreeCrate() const { return m_type == CrateType::Free; }
    bool IsRaceCrate() const { return m_type == CrateType::Race; }
    bool HasDivisionBonus() const { return m_type != CrateType::FTUE; }
    bool IsAssetPack() const { return CrateTypeExtensions::IsAssetPack(m_type); }

    std::string GetDisplayName() const;
    std::string GetDisplaySeries() const;

    // The theme of a content entry: "customCrateType" parsed as a member name (case-sensitive)
    // or number when present and not empty, else "type"; an unknown name logs and gives None.
    static CrateType ParseTheme(const CrateDTO& dto);

private:
    std::string m_guid;
    std::string m_name;
    CrateType m_type = CrateType::None;
    int32_t m_series = 0;
    int32_t m_minSeries = 0;
    int32_t m_numberOfPrizes = 0;
    float m_softCurrencyChance = 0.0f;
    std::string m_softCurrencyAmountExpression;
    float m_hardCurrencyChance = 0.0f;
    std::string m_hardCurrencyAmountExpression;
    float m_boostChance = 0.0f;
    std::string m_boostAmountExpression;
    std::vector<std::string> m_possibleBoosts;
    int32_t m_totalCards = 0;
    int32_t m_guaranteedRares = 0;
    int32_t m_guaranteedEpics = 0;
    float m_bonusRareChance = 0.0f;
    float m_bonusEpicChance = 0.0f;
    float m_bonusLegendaryChance = 0.0f;
    std::string m_bonusLegendaryAmountExpression;
    std::vector<RewardData> m_guaranteedPrizes;
    std::string m_openingDurationText;
    bool m_usePlayerSeriesToGenerate = true;
    std::vector<std::string> m_increasedDropChanceCards;
    bool m_guaranteedFeaturedAssetDrop = false;
    std::vector<std::string> m_bonusLegendaryCards;
    std::vector<std::string> m_highlightedCards;
    CrateType m_theme = CrateType::None;
    CrateVisualInformation m_visualInformation;
    mutable base::TimeSpan m_openingDuration;
};

class CratesPalette;

// Lookups on a crate that may be absent; the palette is the game's (Game::CratesPalette),
// as installed on CratesPalette.
class CrateExtensions {
public:
    static std::string GetLocalisedName(const Crate* crate, CrateType fallbackType);
    static std::shared_ptr<kiln::Asset> GetIconClosedSprite(const Crate* crate, CrateType fallbackType);
    static std::shared_ptr<kiln::Asset> GetMaterial(const Crate* crate, CrateType fallbackType);
    static bool IsVisualInformationSupported(const Crate* crate);
    static std::pair<CrateFeaturedAssetsType, const std::vector<std::string>*> TryGetFeaturedAssets(const Crate* crate);
    static std::string GetAnalyticsCrateType(const Crate* crate);
};

}  // namespace pitlune
