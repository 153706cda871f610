#pragma once
// The featured-assets banner of a crate (its tiles rotate through the featured cards: drivers
// before components, each rarest first; highlighted crates, when any, take the banner alone)
// and the crate icon, which waits for the crates palette before it shows anything.

#include "app/core/QZLogger.h"
#include "features/crates/Crate.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct FeaturedAssetView {
    std::string id, name;
    bool isDriver = true;  // else a component
    Rarity rarity = Rarity::Common;
    float percentage = 0.0f;
};

enum class FeaturedAssetsType { None = 0, Highlighted = 1, Guaranteed = 2, NotGuaranteed = 3 };

struct FeaturedCrateEntry {
    FeaturedAssetsType type = FeaturedAssetsType::None;
    std::vector<FeaturedAssetView> assets;
};

class CrateFeaturedAssetsBanner {
public:
    explicit CrateFeaturedAssetsBanner(std::size_t tiles = 3) : m_tiles(tiles, -1) {}
    void SetUpBanner(const std::vector<FeaturedCrateEntry>& crates);
    // The animation event at the start of each rotation step.
    void OnCardRotationStart();
    const std::vector<FeaturedAssetView>& Shown() const { return m_shown; }
    // The asset index on each tile (-1: nothing yet).
    const std::vector<int32_t>& Tiles() const { return m_tiles; }
    int32_t TopCardIndex() const { return m_topCardIndex; }
    const std::string& TitleKey() const { return m_titleKey; }
    const std::string& DisplayName() const { return m_displayName; }

private:
    void FillTiles(std::size_t from);
    std::vector<FeaturedAssetView> m_shown;
    std::vector<int32_t> m_tiles;
    int32_t m_topCardIndex = 0;
    std::string m_titleKey = "FEATURED_ASSEETS_TITLE", m_displayName;
};

// One crate of the featured-assets information popup: its localised name, how it features its
// cards, and the cards in the crate's own order.
struct FeaturedCrateInfo {
    std::string crateName;
    FeaturedAssetsType type = FeaturedAssetsType::None;
    std::vector<FeaturedAssetView> assets;
};

// The popup's description key for the crates it lists: the guaranteed pair when every crate
// guarantees a featured card (also for none listed), the single-crate key below two crates.
const char* FeaturedAssetsInfoDescriptionKey(const std::vector<FeaturedCrateInfo>& crates);

// The percentage a featured tile shows: whole percent, "<1" below 1, "0" at or below 0, "100" above 100.
std::string FeaturedPercentText(float percentage);

struct CrateIconServices {
    std::function<bool()> paletteLoaded;
    // Subscribes to CratesPaletteLoaded; the returned function drops the subscription.
    std::function<std::function<void()>(std::function<void()> onLoaded)> subscribePaletteLoaded;
    std::function<std::string(const CrateVisualInformation&)> closedIconName;
    std::shared_ptr<ILogger> logger;
};

class UICrateIcon {
public:
    explicit UICrateIcon(CrateIconServices services);
    ~UICrateIcon();
    UICrateIcon(const UICrateIcon&) = delete;
    UICrateIcon& operator=(const UICrateIcon&) = delete;
    void SetCrateVisualInformation(CrateVisualInformation visual);
    void OnEnable();
    void OnDisable();
    const std::string& Sprite() const { return m_sprite; }

private:
    void Refresh();
    CrateIconServices m_services;
    std::shared_ptr<ILogger> m_logger;
    CrateVisualInformation m_visual;
    std::string m_sprite;
    std::function<void()> m_setterSubscription, m_shownSubscription;
};

}  // namespace pitlune
