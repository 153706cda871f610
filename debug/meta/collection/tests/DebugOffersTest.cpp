/*
 * Tests the offers page with a fixed clock and hand-made receipts, while its outside actions land
 * in counters and lists on the rig. Receipts are shared pointers, so a test and the page work on
 * the same offers. End dates changed by the page are remembered per offer id until they are
 * restored, and that record decides which buttons are shown. Changes of that kind appear in the
 * panel on the next pass, so tests run one before looking for a button again.
 */
#include "debug/meta/collection/DebugOffers.h"

#include "app/QZEventCode.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using Filter = DebugOffersServices::Filter;
const base::DateTime kNow = base::DateTime::ParseIso("2026-12-30T12:00:00Z");

// Both times are set relative to kNow, so an offer with 5 hours left gets one time five hours
// ahead and the other an hour back, whatever the real clock says.
DebugOffers::ReceiptPtr Receipt(const std::string& id, const std::string& name, int hoursLeft) {
    auto offer = std::make_shared<store::Offer>();
    offer->Id = id;
    offer->DisplayName = name;
    store::OfferContext context;
    context.serverTime = [] { return kNow; };
    return std::make_shared<store::OfferReceipt>(offer, kNow + base::TimeSpan::FromHours(hoursLeft),
                                                 kNow - base::TimeSpan::FromHours(1), context);
}

struct OffersRig {
    OffersRig() {
        // Zeta comes first on purpose: the current order differs from the order by name, so a test
        // can tell a list position from an index among the current offers.
        normal = {Receipt("id-zeta", "Zeta Pack", 5), Receipt("id-alpha", "Alpha Pack", 6)};
        bucks = {Receipt("id-bucks", "Bucks Pack", 7)};
        page.Start();
        harness.Open("Offers / OptIn");
    }
    testing::PanelHarness harness;
    DebugOffersServices::Receipts normal, bucks;
    int rebuilds = 0;
    bool popupOpen = false;
    int optIns = 0;
    std::vector<std::string> deepLinks, specialOffers;
    // Any filter other than BucksOffers returns the normal receipts. The two fixed answers near
    // the end, true and 2, are what the panel shows as seen and dismissed.
    DebugOffers page{harness.gui,
                     {[this](Filter f) { return f == Filter::BucksOffers ? bucks : normal; }, [this] { ++rebuilds; },
                      [] { return kNow; }, [this](const std::string& json) { deepLinks.push_back(json); },
                      [this] { return popupOpen; }, [this] { ++optIns; },
                      [this](const std::string& id) { specialOffers.push_back(id); }, [] { return true; },
                      [] { return 2; }, {}}};
};

std::vector<std::string> Ids(const std::vector<DebugOffers::ReceiptPtr>& receipts) {
    std::vector<std::string> out;
    for (const auto& r : receipts) out.push_back(r->OfferId());
    return out;
}

TEST(DebugOffersTest, ListedByNameAndFoundByAnIdFragmentWithoutCaseOnlyRefilters) {
    OffersRig rig;
    EXPECT_EQ(Ids(rig.page.FilteredOffers()), (std::vector<std::string>{"id-alpha", "id-zeta"}));
    rig.page.m_currentSearchQuery = "D-ZE";  // in the id only
    rig.harness.Pass();
    EXPECT_EQ(Ids(rig.page.FilteredOffers()), (std::vector<std::string>{"id-zeta"}));
    // The next query differs only in case, so the result cannot change and the list must not be
    // built again.
    const int32_t rebuilds = rig.page.QueryRebuilds();
    rig.page.m_currentSearchQuery = "d-ze";
    rig.harness.Pass();
    EXPECT_EQ(rig.page.QueryRebuilds(), rebuilds);
    EXPECT_NE(rig.harness.Find("OptIn Seen: Yes"), nullptr);
    EXPECT_NE(rig.harness.Find("OptIn Response: Dismissed"), nullptr);
}

// The first recorded end must win. If the second call overwrote it, a restore would bring back the
// test's own date and not the offer's real end.
TEST(DebugOffersTest, ExpiryKeepsTheFirstEndDateAndHidesShowOnHomeWhileHeld) {
    OffersRig rig;
    EXPECT_NE(rig.harness.Find("Show on Home"), nullptr);
    EXPECT_EQ(rig.harness.Find("Restore Offers End Dates"), nullptr);
    // Taken before the page touches the receipt, because the calls below change the date on this
    // same object.
    const base::DateTime firstEnd = rig.normal[1]->OfferEnd();
    rig.page.SetOfferExpiryDate(rig.normal[1], kNow);
    rig.page.SetOfferExpiryDate(rig.normal[1], kNow + base::TimeSpan::FromHours(9));
    EXPECT_EQ(rig.page.RecordedEnd("id-alpha"), firstEnd);
    ASSERT_TRUE(rig.harness.Press("Test offer expiry"));
    EXPECT_TRUE(rig.page.RecordedEnd("id-bucks").has_value());
    EXPECT_EQ(rig.page.RecordedEnd("id-alpha"), firstEnd);
    // A count of 1 also shows that the two direct calls above did not rebuild; only the button
    // did.
    EXPECT_EQ(rig.rebuilds, 1);
    rig.harness.Pass();
    EXPECT_EQ(rig.harness.Find("Show on Home"), nullptr);
    ASSERT_TRUE(rig.harness.Press("Restore Offers End Dates"));
    EXPECT_FALSE(rig.page.HasExpiryTimesSnapshot());
    EXPECT_EQ(rig.rebuilds, 2);
    rig.harness.Pass();
    EXPECT_NE(rig.harness.Find("Show on Home"), nullptr);
}

// The routed index is the place in the unsorted list: Alpha is shown first but sits at index 1.
// The offer ahead of it gets its end recorded, while Alpha's own date is left alone.
TEST(DebugOffersTest, ShowOnHomeRoutesTheOffersPositionAmongTheCurrentOnes) {
    OffersRig rig;
    std::vector<int32_t> indices;
    RouterSubscription routed(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& p) {
                                  // The cast needs the exact type, so routing the index as another
                                  // integer type would throw here.
                                  indices.push_back(std::any_cast<int32_t>(p));
                              }),
                              std::vector<EventValue>{QZEventCode::Debug_SetHomeScreenCurrentOfferIndex});
    ASSERT_TRUE(rig.harness.Press("Show on Home"));  // Alpha, listed first, is second among the current
    EXPECT_EQ(indices, (std::vector<int32_t>{1}));
    EXPECT_TRUE(rig.page.RecordedEnd("id-zeta").has_value());
    EXPECT_FALSE(rig.page.RecordedEnd("id-alpha").has_value());
}

TEST(DebugOffersTest, PopupsAndTheSystemicTrigger) {
    OffersRig rig;
    // With a popup open the press is accepted but ignored, which keeps a second popup from being
    // stacked on the first.
    rig.popupOpen = true;
    ASSERT_TRUE(rig.harness.Press("Show OptIn"));
    EXPECT_EQ(rig.optIns, 0);
    rig.popupOpen = false;
    ASSERT_TRUE(rig.harness.Press("Show OptIn"));
    EXPECT_EQ(rig.optIns, 1);
    ASSERT_TRUE(rig.harness.Press("Trigger systemic offer\"testOffer\""));
    // The text is compared as a whole, so the order of the keys and the lack of blanks matter as
    // well.
    EXPECT_EQ(rig.deepLinks, (std::vector<std::string>{R"({"DeepLinkAction":"TriggerOffer","OfferEvent":"testOffer"})"}));
    ASSERT_TRUE(rig.harness.Press("Unlock All Offers"));
    // This is the first request of the test, so the popup and deep link presses sent none.
    ASSERT_EQ(rig.harness.requests.calls.size(), 1u);
    EXPECT_EQ(rig.harness.requests.calls[0].Url, "debug/api/user/triggersystemics");
    ASSERT_TRUE(rig.harness.Press("Test New Special Offer popup"));
    EXPECT_EQ(rig.specialOffers, (std::vector<std::string>{""}));
    EXPECT_FALSE(rig.harness.panel->IsVisible());
}

}  // namespace
}  // namespace pitlune
