/*
 * Turns a crate record from the wire into the game's crate and finds how it looks. The constructor
 * copies the record with defaults for missing values and works out a theme, which together with
 * the record's own name, icon and material forms the crate's visual information. The name, icon
 * and material lookups pass that information to the current palette and, when the crate is null or
 * the palette has no answer, log an error and ask again with a fallback type. Race weekend crates
 * are assembled by two factories without a record.
 */
#include "features/crates/Crate.h"

#include "base/AsciiCase.h"
#include "features/crates/CrateTexts.h"
#include "features/crates/CratesPalette.h"
#include "features/crates/Iso8601Duration.h"
#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <functional>

namespace pitlune {

namespace {

// A missing list gives an empty one. A null entry becomes an empty string and is kept, so the
// length and positions match the record.
std::vector<std::string> ListOf(const base::WireArray<base::WireText>& list) {
    std::vector<std::string> out;
    if (!list) return out;
    out.reserve(list->size());
    for (const auto& entry : *list) out.push_back(entry.value_or(std::string()));
    return out;
}

std::string Lower(std::string_view text) { return base::AsciiLowered(text); }

}  // namespace

// ---- the look ----

CrateVisualInformation::CrateVisualInformation(CrateType type) : m_crateType(type) {}

CrateVisualInformation::CrateVisualInformation(CrateType type, const std::string& nameKey, std::string closedIconName,
                                               std::string materialName)
    : m_crateType(type),
      m_nameLocalisation(nameKey),
      m_closedIconName(std::move(closedIconName)),
      m_materialName(std::move(materialName)) {}

const CrateVisualInformation& CrateVisualInformation::None() {
    static const CrateVisualInformation none(CrateType::None);
    return none;
}

// All three parts are needed: a name and an icon without a material don't count as custom visuals.
bool CrateVisualInformation::HasCustomVisuals() const {
    return m_nameLocalisation.IsValid() && !m_closedIconName.empty() && !m_materialName.empty();
}

bool CrateVisualInformation::PredefinedVisualInformationValid() const {
    return m_crateType != CrateType::None && !CrateTypeExtensions::IsObsolete(m_crateType);
}

// Full custom visuals are valid whatever the type, even None or an obsolete one; without them the
// type has to be usable by itself.
bool CrateVisualInformation::IsValid() const {
    return HasCustomVisuals() || (m_crateType != CrateType::None && PredefinedVisualInformationValid());
}

// Hashes the lowered icon and material names because operator== ignores ASCII case: "Gold" and
// "gold" compare equal and so must hash the same. A field added here has to be compared there as
// well.
std::size_t CrateVisualInformation::GetHashCode() const {
    std::size_t hash = std::hash<int32_t>()(static_cast<int32_t>(m_crateType));
    hash = hash * 31 + m_nameLocalisation.GetHashCode();
    hash = hash * 31 + std::hash<std::string>()(Lower(m_closedIconName));
    hash = hash * 31 + std::hash<std::string>()(Lower(m_materialName));
    return hash;
}

bool operator==(const CrateVisualInformation& a, const CrateVisualInformation& b) {
    return a.m_crateType == b.m_crateType && a.m_nameLocalisation == b.m_nameLocalisation &&
           Lower(a.m_closedIconName) == Lower(b.m_closedIconName) && Lower(a.m_materialName) == Lower(b.m_materialName);
}

// ---- the crate ----

CrateType Crate::ParseTheme(const CrateDTO& dto) {
    if (!dto.customCrateType || dto.customCrateType->empty()) return static_cast<CrateType>(dto.type);
    if (const auto parsed = CrateTypeExtensions::Parse(*dto.customCrateType)) return *parsed;
    // An unknown name does not fall back to the numeric type. The None returned here leaves the
    // crate with valid visuals only if its record brings a full custom set.
    QZLogUtil::LogError(k_logSection, "Unknown theme '" + *dto.customCrateType + "' set for crate with id " +
                                          dto.id.value_or(std::string()) + ".");
    return CrateType::None;
}

// Members are initialised in the order the class declares them, and m_visualInformation reads
// m_theme, so m_theme has to be declared first. m_type keeps the record's numeric type while
// m_theme may come from the custom name, so the two can differ. A featured drop rate counts as
// guaranteed above 99: 100 does, 99 does not.
Crate::Crate(const CrateDTO& dto)
    : m_guid(dto.id.value_or(std::string())),
      m_name(dto.name.value_or(std::string())),
      m_type(static_cast<CrateType>(dto.type)),
      m_series(dto.series),
      m_minSeries(dto.minSeries.value_or(0)),
      m_numberOfPrizes(dto.numberOfPrizes),
      m_softCurrencyChance(dto.softCurrencyChance),
      m_softCurrencyAmountExpression(dto.softCurrencyAmountExpression.value_or(std::string())),
      m_hardCurrencyChance(dto.hardCurrencyChance),
      m_hardCurrencyAmountExpression(dto.hardCurrencyAmountExpression.value_or(std::string())),
      m_boostChance(dto.boostChance),
      m_boostAmountExpression(dto.boostAmountExpression.value_or(std::string())),
      m_possibleBoosts(ListOf(dto.possibleBoosts)),
      m_totalCards(dto.totalCards),
      m_guaranteedRares(dto.guaranteedRares),
      m_guaranteedEpics(dto.guaranteedEpics),
      m_bonusRareChance(dto.bonusRareChance),
      m_bonusEpicChance(dto.bonusEpicChance),
      m_bonusLegendaryChance(dto.bonusLegendaryChance),
      m_bonusLegendaryAmountExpression(dto.bonusLegendaryAmountExpression.value_or(std::string())),
      m_openingDurationText(dto.openingDurationISO8061.value_or(std::string())),
      m_usePlayerSeriesToGenerate(dto.usePlayerSeriesToGenerate),
      m_increasedDropChanceCards(ListOf(dto.increasedDropChanceCards)),
      m_guaranteedFeaturedAssetDrop(dto.featuredAssetDropRate > 99),
      m_bonusLegendaryCards(ListOf(dto.bonusLegendaryCards)),
      m_highlightedCards(ListOf(dto.highlights)),
      m_theme(ParseTheme(dto)),
      m_visualInformation(m_theme, dto.localisationKey.value_or(std::string()), dto.spriteName.value_or(std::string()),
                          dto.materialName.value_or(std::string())) {
    // Null prizes are dropped here, unlike null strings in ListOf.
    if (dto.guaranteedPrizes) {
        for (const auto& prize : *dto.guaranteedPrizes) {
            if (prize) m_guaranteedPrizes.emplace_back(*prize);
        }
    }
}

// The type serves as the theme too, and the visual information gets no names, so the look comes
// from the type alone. The series stays at -1 unless MakeRaceWeekendCrate replaces it.
std::shared_ptr<Crate> Crate::MakeRaceWeekendResultsCrate(std::string crateName, CrateType crateType, int32_t numPrizes) {
    auto crate = std::make_shared<Crate>();
    crate->m_name = std::move(crateName);
    crate->m_type = crateType;
    crate->m_series = -1;
    crate->m_numberOfPrizes = numPrizes;
    crate->m_theme = crateType;
    crate->m_visualInformation = CrateVisualInformation(crateType);
    return crate;
}

std::shared_ptr<Crate> Crate::MakeRaceWeekendCrate(std::string crateName, CrateType crateType, int32_t series,
                                                   int32_t numRewards, int32_t softCurrencyChance,
                                                   std::string softCurrencyAmountExpression, int32_t boostChance,
                                                   std::string boostAmountExpression,
                                                   std::vector<std::string> possibleBoosts, int32_t totalCards,
                                                   int32_t guaranteedRares, int32_t guaranteedEpics) {
    auto crate = MakeRaceWeekendResultsCrate(std::move(crateName), crateType, numRewards);
    crate->m_series = series;
    crate->m_softCurrencyChance = static_cast<float>(softCurrencyChance);
    crate->m_softCurrencyAmountExpression = std::move(softCurrencyAmountExpression);
    // This crate gives no hard currency: the chance is 0 and so is the amount.
    crate->m_hardCurrencyChance = 0.0f;
    crate->m_hardCurrencyAmountExpression = "0";
    crate->m_boostChance = static_cast<float>(boostChance);
    crate->m_boostAmountExpression = std::move(boostAmountExpression);
    crate->m_possibleBoosts = std::move(possibleBoosts);
    crate->m_totalCards = totalCards;
    crate->m_guaranteedRares = guaranteedRares;
    crate->m_guaranteedEpics = guaranteedEpics;
    return crate;
}

base::TimeSpan Crate::OpeningDuration() const {
    // Zero ticks mean not parsed yet. The text is parsed on first use and the result kept, so
    // later calls return here; a text that gives zero or cannot be parsed is tried again at each
    // call, and the latter logs each time and returns zero.
    if (m_openingDuration.Ticks() != 0) return m_openingDuration;
    if (const auto parsed = ParseIso8601Duration(m_openingDurationText)) {
        m_openingDuration = *parsed;
    } else {
        QZLogUtil::LogError(k_logSection, "FormatException: The string '" + m_openingDurationText +
                                              "' is not a valid TimeSpan value.");
    }
    return m_openingDuration;
}

std::string Crate::GetDisplayName() const {
    if (IsAssetPack()) return CrateTexts::Localise("ASSET_BUNDLE");
    return CrateTexts::Localise("CRATE_TYPE_LABEL", {CrateExtensions::GetLocalisedName(this, CrateType::Standard)});
}

// An asset pack spans a range: with m_minSeries 2 and m_series 5 it reads 2-5, another crate just
// 5.
std::string Crate::GetDisplaySeries() const {
    const std::string series =
        IsAssetPack() ? std::to_string(m_minSeries) + "-" + std::to_string(m_series) : std::to_string(m_series);
    return CrateTexts::Localise("CARDSTATSPOPUP_SERIES_UNLOCK", {series});
}

// ---- lookups ----

std::string CrateExtensions::GetLocalisedName(const Crate* crate, CrateType fallbackType) {
    // Null and a crate without a valid handle both end at the fallback type's name; they differ in
    // the error logged. The fallback's handle is used without a check of its own.
    auto palette = CratesPalette::CurrentOrFallback();
    if (crate != nullptr) {
        const LocalisationHandle handle = palette->CrateNameLocalisation(crate->VisualInformation());
        if (handle.IsValid()) return CrateTexts::Localise(handle);
        QZLogUtil::LogError(Crate::k_logSection, "Unable to obtain name localisation handle for crate '" + crate->Name() + "'.");
    } else {
        QZLogUtil::LogError(Crate::k_logSection, "Unable to obtain name localisation key as crate was null.");
    }
    return CrateTexts::Localise(palette->CrateNameLocalisation(CrateVisualInformation(fallbackType)));
}

std::shared_ptr<kiln::Asset> CrateExtensions::GetIconClosedSprite(const Crate* crate, CrateType fallbackType) {
    auto palette = CratesPalette::CurrentOrFallback();
    if (crate != nullptr) {
        if (auto icon = palette->CrateClosedIcon(crate->VisualInformation())) return icon;
        QZLogUtil::LogError(Crate::k_logSection, "Unable to obtain closed icon for crate '" + crate->Name() + "'.");
    } else {
        QZLogUtil::LogError(Crate::k_logSection, "Unable to obtain closed icon as crate was null.");
    }
    // The fallback's icon is passed on without the test made above.
    return palette->CrateClosedIcon(CrateVisualInformation(fallbackType));
}

std::shared_ptr<kiln::Asset> CrateExtensions::GetMaterial(const Crate* crate, CrateType fallbackType) {
    auto palette = CratesPalette::CurrentOrFallback();
    if (crate != nullptr) {
        if (auto material = palette->CrateMaterial(crate->VisualInformation())) return material;
        QZLogUtil::LogError(Crate::k_logSection, "Unable to obtain material for crate '" + crate->Name() + "'.");
    } else {
        QZLogUtil::LogError(Crate::k_logSection, "Unable to obtain material as crate was null.");
    }
    return palette->CrateMaterial(CrateVisualInformation(fallbackType));
}

// Asks without logging an error here, and null counts as unsupported.
bool CrateExtensions::IsVisualInformationSupported(const Crate* crate) {
    return crate != nullptr && CratesPalette::CurrentOrFallback()->IsCrateVisualInformationSupported(crate->VisualInformation());
}

// Highlighted cards win over cards with a raised drop chance, and just one list is returned. The
// pointer leads into the crate itself, so it is valid while the crate lives and its list is
// unchanged; with None it is null.
std::pair<CrateFeaturedAssetsType, const std::vector<std::string>*> CrateExtensions::TryGetFeaturedAssets(const Crate* crate) {
    if (crate == nullptr) return {CrateFeaturedAssetsType::None, nullptr};
    if (!crate->HighlightedCards().empty()) return {CrateFeaturedAssetsType::Highlighted, &crate->HighlightedCards()};
    if (!crate->IncreasedDropChanceCards().empty()) {
        return {crate->GuaranteedFeaturedAssetDrop() ? CrateFeaturedAssetsType::Guaranteed : CrateFeaturedAssetsType::NotGuaranteed,
                &crate->IncreasedDropChanceCards()};
    }
    return {CrateFeaturedAssetsType::None, nullptr};
}

// Reports the numeric type and not the theme, so a crate with a custom theme name is counted under
// its record's type; null reports None.
std::string CrateExtensions::GetAnalyticsCrateType(const Crate* crate) {
    return CrateTypeExtensions::Name(crate != nullptr ? crate->Type() : CrateType::None);
}

}  // namespace pitlune
