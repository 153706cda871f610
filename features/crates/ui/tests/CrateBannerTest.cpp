/*
 * Checks the crate banner without a screen: which group of assets it shows and in which order, how
 * its tiles rotate, how percentages and description keys are worded, and how a crate icon behaves
 * before and after its palette loads. The icon test hands in lambdas over local variables, so it
 * can fire the load callback itself and count subscriptions.
 */
#include "features/crates/ui/CrateBanner.h"
#include "ui/widgets/testing/RecordingLogger.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

FeaturedAssetView Asset(std::string id, bool driver, Rarity rarity) { return {id, "name-" + id, driver, rarity, 5.0f}; }

// Reduces the assets to their ids, so that one comparison checks both the selection and the order.
std::vector<std::string> Ids(const std::vector<FeaturedAssetView>& assets) {
    std::vector<std::string> out;
    for (const auto& a : assets) out.push_back(a.id);
    return out;
}

TEST(CrateBannerTest, HighlightedCratesTakeTheBannerAndDriversComeFirst) {
    CrateFeaturedAssetsBanner banner;
    banner.SetUpBanner({{FeaturedAssetsType::Highlighted, {Asset("h1", true, Rarity::Rare)}},
                        {FeaturedAssetsType::Guaranteed, {Asset("g1", true, Rarity::Epic)}}});
    EXPECT_EQ(Ids(banner.Shown()), std::vector<std::string>{"h1"});
    // The second set-up replaces the first. The legendary part is given first and still ends last,
    // because being a driver counts before rarity; between the two drivers, epic goes before rare.
    banner.SetUpBanner({{FeaturedAssetsType::Guaranteed,
                         {Asset("part-leg", false, Rarity::Legendary), Asset("drv-rare", true, Rarity::Rare),
                          Asset("drv-epic", true, Rarity::Epic)}}});
    EXPECT_EQ(Ids(banner.Shown()), (std::vector<std::string>{"drv-epic", "drv-rare", "part-leg"}));
    EXPECT_EQ(banner.TitleKey(), "GUARANTEED_FEATURED_ASSET_TITLE");
}

// The information popup's description: all guaranteed (none listed counts as all) or not, one
// crate or several; a highlighted crate is not a guaranteed one.
TEST(CrateBannerTest, TheInformationDescriptionFollowsTheGuaranteedCratesAndTheirCount) {
    const auto crate = [](FeaturedAssetsType type) { return FeaturedCrateInfo{"crate", type, {}}; };
    const struct {
        std::vector<FeaturedCrateInfo> crates;
        std::string key;
    } cases[] = {
        {{}, "FEATURED_ASSETS_GUARANTEED_INFO_POPUP_DESCRIPTION"},
        {{crate(FeaturedAssetsType::Guaranteed)}, "FEATURED_ASSETS_GUARANTEED_INFO_POPUP_DESCRIPTION"},
        {{crate(FeaturedAssetsType::NotGuaranteed)}, "FEATURED_ASSETS_INFO_POPUP_DESCRIPTION"},
        {{crate(FeaturedAssetsType::Highlighted)}, "FEATURED_ASSETS_INFO_POPUP_DESCRIPTION"},
        {{crate(FeaturedAssetsType::Guaranteed), crate(FeaturedAssetsType::Guaranteed)},
         "FEATURED_ASSETS_GUARANTEED_INFO_POPUP_DESCRIPTION_MULTIPLE_CRATES"},
        {{crate(FeaturedAssetsType::Guaranteed), crate(FeaturedAssetsType::NotGuaranteed)},
         "FEATURED_ASSETS_INFO_POPUP_DESCRIPTION_MUTLIPLE_CRATES"},
    };
    // The crate count in the message tells the failing group of cases apart, as the table has no
    // names.
    for (const auto& c : cases) EXPECT_EQ(FeaturedAssetsInfoDescriptionKey(c.crates), c.key) << c.crates.size() << " crates";
}

TEST(CrateBannerTest, TilesRotateThroughTheAssetsWrapping) {
    CrateFeaturedAssetsBanner banner(3);
    banner.SetUpBanner({{FeaturedAssetsType::NotGuaranteed, {Asset("a", true, Rarity::Epic), Asset("b", true, Rarity::Rare)}}});
    // Three tiles over two assets wrap round: the third tile shows asset 0 again.
    EXPECT_EQ(banner.Tiles(), (std::vector<int32_t>{0, 1, 0}));
    // The first rotation moves only the top card index on to 1 and leaves the tiles alone; the
    // second one shifts them to 1, 0, 1.
    banner.OnCardRotationStart();
    EXPECT_EQ(banner.Tiles(), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(banner.TopCardIndex(), 1);
    banner.OnCardRotationStart();
    EXPECT_EQ(banner.Tiles(), (std::vector<int32_t>{1, 0, 1}));
    CrateFeaturedAssetsBanner none;
    // Assets under the type None are not shown, even though the list is not empty.
    none.SetUpBanner({{FeaturedAssetsType::None, {Asset("x", true, Rarity::Epic)}}});
    EXPECT_TRUE(none.Shown().empty());
    EXPECT_EQ(none.TitleKey(), "FEATURED_ASSEETS_TITLE");
    // A share above zero but under one percent must not read as zero, hence "<1%"; 150 is capped
    // at 100, and 12.4 loses its decimal.
    EXPECT_EQ(FeaturedPercentText(0.5f), "<1%");
    EXPECT_EQ(FeaturedPercentText(0.0f), "0%");
    EXPECT_EQ(FeaturedPercentText(150.0f), "100%");
    EXPECT_EQ(FeaturedPercentText(12.4f), "12%");
}

TEST(CrateBannerTest, TheIconWaitsForThePaletteThenShowsItsCrate) {
    // Declared before the icon, so they outlive it; the service lambdas hold references to them.
    bool loaded = false;
    int subscriptions = 0, drops = 0;
    std::function<void()> onLoaded;
    CrateIconServices s;
    s.paletteLoaded = [&] { return loaded; };
    s.subscribePaletteLoaded = [&](std::function<void()> cb) {
        ++subscriptions;
        onLoaded = std::move(cb);
        // The returned function ends the subscription, and drops counts its calls: one is expected
        // once the palette has loaded.
        return std::function<void()>([&] { ++drops; });
    };
    s.closedIconName = [](const CrateVisualInformation& v) { return "closed-" + std::to_string(static_cast<int>(v.Type())); };
    auto logger = std::make_shared<testing::RecordingLogger>();
    s.logger = logger;
    UICrateIcon icon(s);
    icon.SetCrateVisualInformation(CrateVisualInformation(CrateType::Gold));
    icon.SetCrateVisualInformation(CrateVisualInformation(CrateType::Epic));
    // Two looks set before the load share one subscription, and the callback then shows the later
    // one, Epic, whose number is 3.
    EXPECT_EQ(subscriptions, 1) << "one setter subscription";
    EXPECT_EQ(icon.Sprite(), "");
    loaded = true;
    onLoaded();
    EXPECT_EQ(icon.Sprite(), "closed-3") << "the last look set";
    EXPECT_EQ(drops, 1);
    // A type that is not set up logs an error and leaves the sprite shown before in place.
    icon.SetCrateVisualInformation(CrateVisualInformation(CrateType::RaceWeekendGeneric));
    EXPECT_TRUE(logger->ErrorContains("RaceWeekendGeneric is not set up"));
    EXPECT_EQ(icon.Sprite(), "closed-3");
}

}  // namespace
}  // namespace pitlune
