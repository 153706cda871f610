/*
 * Checks the one index range that screens, popups and overlays share, pinning chosen members at
 * compile time and turning each index into an enum value and back at run time.
 */
#include "ui/core/ScreenResourceIndex.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using Index = ScreenResourceIndex;

static_assert(Index::Of(ScreenNames::None) == -1 && Index::Of(PopupNames::None) == -1 &&
              Index::Of(OverlayNames::None) == -1);
// Pinned numbers break the build if a member's index shifts.
static_assert(Index::Of(ScreenNames::HomeScreen) == 0 && Index::Of(ScreenNames::CardsScreenFeatureRaces) == 50);
static_assert(Index::Of(PopupNames::CardStatsPopup) == 53 && Index::Of(PopupNames::FeatureRaceRewardsPopup) == 192);
static_assert(Index::Of(OverlayNames::TopBar) == 195 &&
              Index::Of(OverlayNames::CardsScreenComponentsOverlayFeatureRace) == 233 &&
              Index::Of(OverlayNames::FTUESwitchDriversOverlay) == 234);

// Every index from 0 to 234 names exactly one member of one table, and that member's index is
// the index again; the indices around the range name ScreenNames.None.
TEST(ScreenResourceIndexTest, EveryIndexRoundTrips) {
    for (int32_t index = 0; index <= 234; ++index) {
        // Each test adds 0 or 1, so a sum of 1 means that exactly one table claims the index.
        const int kinds = int{Index::IsScreen(index)} + int{Index::IsPopup(index)} + int{Index::IsOverlay(index)};
        ASSERT_EQ(kinds, 1) << index;
        const EventValue name = Index::ResourceIndexToEnum(index);
        // No index in the loop equals -2, so a name of none of the three types fails the
        // comparison below.
        int32_t back = -2;
        if (name.Is<ScreenNames>()) back = Index::Of(name.As<ScreenNames>());
        if (name.Is<PopupNames>()) back = Index::Of(name.As<PopupNames>());
        if (name.Is<OverlayNames>()) back = Index::Of(name.As<OverlayNames>());
        EXPECT_EQ(back, index);
        EXPECT_NE(name.Number(), 0) << index;
    }
    // -1 and 235 are the nearest neighbours of the range, where an off-by-one bound would show.
    for (int32_t outside : {-5, -1, 235, 1000}) {
        EXPECT_EQ(Index::ResourceIndexToEnum(outside), EventValue(ScreenNames::None)) << outside;
        EXPECT_FALSE(Index::IsScreen(outside) || Index::IsPopup(outside) || Index::IsOverlay(outside));
    }
}

}  // namespace
}  // namespace pitlune
