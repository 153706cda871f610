/*
 * Picks and orders the cards a banner rotates through, words the featured-asset texts, and gives a
 * crate icon its sprite once the palette is loaded. SetUpBanner builds m_shown, and each rotation
 * step walks that list modulo its size, so the tiles hold indices into it, not copies. The icon
 * can hold two palette subscriptions, one taken by the setter and one by OnEnable, and both lead
 * to Refresh.
 */
#include "features/crates/ui/CrateBanner.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

void CrateFeaturedAssetsBanner::SetUpBanner(const std::vector<FeaturedCrateEntry>& crates) {
    m_shown.clear();
    std::size_t highlighted = 0, guaranteed = 0;
    for (const auto& c : crates) {
        highlighted += c.type == FeaturedAssetsType::Highlighted ? 1 : 0;
        guaranteed += c.type == FeaturedAssetsType::Guaranteed ? 1 : 0;
    }
    // One highlighted crate is enough to shut out the guaranteed and not-guaranteed ones. Type
    // None is in neither set, so its assets are not shown.
    auto inMask = [&](FeaturedAssetsType t) {
        if (highlighted > 0) return t == FeaturedAssetsType::Highlighted;
        return t == FeaturedAssetsType::Guaranteed || t == FeaturedAssetsType::NotGuaranteed;
    };
    auto rarest = [](const FeaturedAssetView& a, const FeaturedAssetView& b) { return a.rarity > b.rarity; };
    for (bool drivers : {true, false}) {
        // Marks where this pass's group starts, so the second sort cannot move components ahead of
        // drivers: after two drivers it starts at index 2. Being stable, the sort keeps crate
        // order among equal rarities.
        const auto from = static_cast<std::ptrdiff_t>(m_shown.size());
        for (const auto& c : crates)
            if (inMask(c.type))
                for (const auto& a : c.assets)
                    if (a.isDriver == drivers) m_shown.push_back(a);
        std::stable_sort(m_shown.begin() + from, m_shown.end(), rarest);
    }
    if (!m_shown.empty()) {
        m_topCardIndex = 0;
        FillTiles(0);
        m_displayName = m_shown[0].name;
    }
    // Without the empty check, no crates would compare 0 == 0 and get the guaranteed title.
    m_titleKey = !crates.empty() && guaranteed == crates.size() ? "GUARANTEED_FEATURED_ASSET_TITLE" : "FEATURED_ASSEETS_TITLE";
}

// Needs a non-empty m_shown for the modulo; both callers check that first. Fewer cards than tiles
// repeat: two cards on three tiles from index 1 give 1, 0, 1.
void CrateFeaturedAssetsBanner::FillTiles(std::size_t from) {
    for (std::size_t i = 0; i < m_tiles.size(); ++i) m_tiles[i] = static_cast<int32_t>((from + i) % m_shown.size());
}

void CrateFeaturedAssetsBanner::OnCardRotationStart() {
    if (m_shown.empty()) return;
    // The tiles are filled from the old top index before it advances, while the name already
    // belongs to the next card. With four cards, three tiles and top 3, the tiles become 3, 0, 1
    // and the top wraps to 0.
    FillTiles(static_cast<std::size_t>(m_topCardIndex));
    m_topCardIndex = (m_topCardIndex + 1) % static_cast<int32_t>(m_shown.size());
    m_displayName = m_shown[static_cast<std::size_t>(m_topCardIndex)].name;
}

const char* FeaturedAssetsInfoDescriptionKey(const std::vector<FeaturedCrateInfo>& crates) {
    const auto guaranteed = std::count_if(crates.begin(), crates.end(), [](const FeaturedCrateInfo& crate) { return crate.type == FeaturedAssetsType::Guaranteed; });
    const bool single = crates.size() < 2;
    if (static_cast<std::size_t>(guaranteed) == crates.size())
        return single ? "FEATURED_ASSETS_GUARANTEED_INFO_POPUP_DESCRIPTION" : "FEATURED_ASSETS_GUARANTEED_INFO_POPUP_DESCRIPTION_MULTIPLE_CRATES";
    return single ? "FEATURED_ASSETS_INFO_POPUP_DESCRIPTION" : "FEATURED_ASSETS_INFO_POPUP_DESCRIPTION_MUTLIPLE_CRATES";
}

std::string FeaturedPercentText(float p) {
    // The negated test also catches NaN, which p <= 0 would let through to lround.
    if (!(p > 0.0f)) return "0%";
    if (p < 1.0f) return "<1%";
    if (p > 100.0f) return "100%";
    return std::to_string(static_cast<int32_t>(std::lround(p))) + "%";
}

// The logger is chosen from m_services, not from the moved-from parameter; this relies on
// m_services being declared before m_logger.
UICrateIcon::UICrateIcon(CrateIconServices services)
    : m_services(std::move(services)),
      m_logger(m_services.logger ? m_services.logger : std::make_shared<QZLogger>("UICrateIcon")) {}

// The palette callbacks capture this, so a subscription still held has to be dropped before the
// icon goes.
UICrateIcon::~UICrateIcon() {
    for (auto* s : {&m_setterSubscription, &m_shownSubscription})
        if (*s) (*s)();
}

void UICrateIcon::SetCrateVisualInformation(CrateVisualInformation visual) {
    m_visual = std::move(visual);
    if (m_services.paletteLoaded && m_services.paletteLoaded()) {
        Refresh();
        return;
    }
    // One subscription for the setter: the palette's arrival refreshes once and drops it.
    if (m_setterSubscription || !m_services.subscribePaletteLoaded) return;
    m_setterSubscription = m_services.subscribePaletteLoaded([this] {
        Refresh();
        auto drop = std::move(m_setterSubscription);
        m_setterSubscription = nullptr;
        if (drop) drop();
    });
}

// Unlike the setter's subscription, this one is kept after the palette arrives and ends in
// OnDisable or the destructor.
void UICrateIcon::OnEnable() {
    if (m_services.paletteLoaded && m_services.paletteLoaded()) Refresh();
    else if (!m_shownSubscription && m_services.subscribePaletteLoaded)
        m_shownSubscription = m_services.subscribePaletteLoaded([this] { Refresh(); });
}

void UICrateIcon::OnDisable() {
    if (m_shownSubscription) m_shownSubscription();
    m_shownSubscription = nullptr;
}

// Both refusals log and leave the former sprite in place, as does an empty closedIconName.
void UICrateIcon::Refresh() {
    if (!m_visual.IsValid() && m_visual.Type() == CrateType::Custom) {
        m_logger->LogError("Attempting to use CrateType Custom in the UICrateIcon script, but this is not supported.  An "
                           "actual Crate is required to provide Visual Information for this type.");
        return;
    }
    if (m_visual.Type() == CrateType::RaceWeekendGeneric) {
        m_logger->LogError("CrateType.RaceWeekendGeneric is not set up. How do we handle this?");
        return;
    }
    if (m_services.closedIconName) m_sprite = m_services.closedIconName(m_visual);
}

}  // namespace pitlune
