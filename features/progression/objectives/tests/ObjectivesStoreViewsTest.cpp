// The store's objectives section: an entry's texts by type and limit, its sold-out look (the
// collect animation once when it sells out while shown, the collected state when first shown
// sold out), and a purchase through the sponsor offer popup: the points check, the post-
// processing's spend lowering the objectives header and the store header alike, and the popup
// closing only on success.

#include "features/progression/objectives/ObjectivesStoreViews.h"

#include "features/progression/objectives/ObjectivesManager.h"
#include "features/progression/objectives/ObjectivesScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/progression/objectives/tests/ObjectivesTestSupport.h"

namespace Objectives {
namespace {

using testing::CampaignRecord;
using testing::Id;
using testing::ObjectiveRecord;

// The id and the item id follow from the type alone, so two entries of one type share both, and
// type 4 gets "item-4", the one id the card lookup in the first test knows. The campaign getter
// ends up in the entry and may stay empty where no purchase payload is read.
std::shared_ptr<ObjectiveStoreItem> Entry(int32_t type, int64_t price, int64_t maxAmount, int32_t bought,
                                          std::function<std::optional<base::Guid>()> campaign = {}) {
    pitlune::ObjectiveStoreItemDTO dto;
    dto.id = "entry-" + std::to_string(type);
    dto.type = type;
    dto.itemId = "item-" + std::to_string(type);
    dto.amount = 1;
    dto.series = 0;
    dto.objectivePointsPrice = price;
    dto.maxAmount = maxAmount;
    dto.numberPurchased = bought;
    return std::make_shared<ObjectiveStoreItem>(dto, std::move(campaign));
}

// Each row gets a new view and a new error list, so no sold-out state or error carries over from
// one type to the next.
TEST(ObjectivesStoreViewsTest, AnEntryShowsItsCategoryRemainingPurchasesAndPrice) {
    // The remaining field holds what has been bought out of the limit, bought first: 2 of 5 reads
    // "2/5". The error flag marks rows whose category cannot be resolved and falls back to "None".
    struct Case {
        int32_t type;
        int64_t maxAmount;
        int32_t bought;
        std::string category, remaining, price;
        bool error;
    };
    // Limits of 0 and -1 both mean unlimited, even with 7 already bought. Counts and prices are
    // grouped by thousands, so 1200 of 1500 reads "1,200/1,500". Types 4 and 5 take their category
    // from the card lookup by item id, and type 9 has no category at all.
    const std::vector<Case> cases = {
        {1, 0, 7, "<b>GENERAL_PRODUCT_SOFT_CURRENCY</b>", "OBJECTIVES_STORE_UNLIMITED_PURCHASE", "1,200", false},
        {2, 5, 2, "<b>GENERAL_PRODUCT_PREMIUM_CURRENCY</b>", "2/5", "1,200", false},
        {3, 1500, 1200, "<b>STORE_TITLE_BOOSTS</b>", "1,200/1,500", "1,200", false},
        {6, 1, 0, "<b>STORE_TITLE_CRATES</b>", "0/1", "1,200", false},
        {12, -1, 0, "<b>POWER_UPS_STORE_TITLE</b>", "OBJECTIVES_STORE_UNLIMITED_PURCHASE", "1,200", false},
        {4, 3, 1, "<b>Epic</b>\nDriver", "1/3", "1,200", false},
        {5, 3, 1, "<b>None</b>", "1/3", "1,200", true},  // a car part the collection does not know
        {9, 0, 0, "<b>None</b>", "OBJECTIVES_STORE_UNLIMITED_PURCHASE", "1,200", true},
    };
    for (const Case& c : cases) {
        // Declared before the view, because the error callback holds a reference to this list and
        // the view must not outlive it.
        std::vector<std::string> errors;
        StoreObjectivesItemServices s;
        s.cardRarityAndType = [](const std::string& id) -> std::optional<std::pair<std::string, std::string>> {
            if (id == "item-4") return std::pair<std::string, std::string>{"Epic", "Driver"};
            return std::nullopt;
        };
        s.logError = [&errors](const std::string& line) { errors.push_back(line); };
        UIStoreObjectivesItem view(s);
        view.SetItem(Entry(c.type, 1200, c.maxAmount, c.bought));
        EXPECT_EQ(view.CategoryText(), c.category) << c.type;
        // The key carries either a text key, for unlimited entries, or the finished count such as
        // "1/3", so one field covers both kinds of row.
        EXPECT_EQ(view.RemainingText().key, c.remaining) << c.type;
        EXPECT_EQ(view.PointsText(), c.price) << c.type;
        // The exact count matters: an unresolved category must be reported once, not once for
        // every text read from the view.
        EXPECT_EQ(errors.size(), c.error ? 1u : 0u) << c.type;
        // No row is sold out. In particular 7 bought against a limit of 0 must not count as
        // reaching the limit.
        EXPECT_FALSE(view.Collected()) << c.type;
        EXPECT_TRUE(view.Triggers().empty()) << c.type;
    }
}

// One entry object is changed in place and shown again, so the view has to remember whether it
// last showed the entry as sold out; comparing pointers would reveal nothing.
TEST(ObjectivesStoreViewsTest, SellingOutWhileShownPlaysCollectOnceAndASoldOutEntryShowsCollected) {
    // Two of three are bought, so a single further purchase sells the entry out.
    auto entry = Entry(1, 100, 3, 2);
    UIStoreObjectivesItem shown;
    shown.SetItem(entry);
    EXPECT_TRUE(shown.Triggers().empty());
    entry->NumberPurchased = 3;  // the purchase reply's update
    shown.SetItem(entry);
    EXPECT_EQ(shown.Triggers(), std::vector<std::string>{UIStoreObjectivesItem::k_collectTrigger});
    // While the collect animation plays the collected state stays off; it is set only by the next
    // SetItem.
    EXPECT_FALSE(shown.Collected());
    shown.SetItem(entry);  // a refresh with nothing new: no second animation, the collected state
    EXPECT_EQ(shown.Triggers().size(), 1u);
    EXPECT_TRUE(shown.Collected());

    // A new view has never shown the entry on sale, so there is no change to animate and it goes
    // straight to the collected state.
    UIStoreObjectivesItem fresh;
    fresh.SetItem(entry);
    EXPECT_TRUE(fresh.Collected());
    EXPECT_TRUE(fresh.Triggers().empty());

    // Without a limit an entry never sells out, however often it is bought.
    auto unlimited = Entry(1, 100, 0, 40);
    UIStoreObjectivesItem open;
    open.SetItem(unlimited);
    // The count rises between two calls, as in the sell-out above, so this shows that the limit
    // and not the change itself starts the animation.
    unlimited->NumberPurchased = 41;
    open.SetItem(unlimited);
    EXPECT_FALSE(open.Collected());
    EXPECT_TRUE(open.Triggers().empty());
}

// Sets up a real manager with one running campaign and 1000 points; only the store's purchase call
// and the popup's outputs are replaced by callbacks.
class ObjectivesStorePurchaseTest : public testing::EngineFixture {
protected:
    ObjectivesStorePurchaseTest() {
        manager = std::make_unique<ObjectivesManager>(scheduler, clock, ObjectivesManagerServices{});
        auto sync = std::make_shared<pitlune::ObjectiveSyncDTO>();
        // The campaign began a day ago and ends in six days, so it is current at the fixture's
        // clock, and the end date getter below has a campaign to read.
        sync->objectivesCampaigns = std::vector{CampaignRecord(1, clock->now.AddDays(-1), clock->now.AddDays(6))};
        sync->qzObjectives = std::vector{ObjectiveRecord(11, 1, 0, clock->now.AddDays(-1), clock->now.AddDays(1))};
        manager->HandleSyncResponse(sync);
        manager->ChangeCurrentObjectivePoints(1000);
        data.SponsorTheme = "Sponsor";
        // The getters ask the manager at each call instead of holding a number, so a header that
        // refreshes after a purchase sees the lowered points.
        data.CurrentObjectivePointsGetter = [this] { return manager->GetCurrentObjectivePoints(); };
        data.CampaignEndDateGetter = [this] { return manager->CurrentCampaign()->EndDate; };
    }
    // Drops the manager first, while the base fixture's engine is still the current one; the base
    // destructor clears that afterwards.
    ~ObjectivesStorePurchaseTest() override { manager.reset(); }

    // The store's purchase flow: the reply's post-processing spends the price, then success runs.
    SponsorOfferPopupServices Popup(bool succeeds) {
        SponsorOfferPopupServices s;
        s.purchase = [this, succeeds](const std::shared_ptr<ObjectiveStoreItem>& item, std::function<void()> ok,
                                      std::function<void()> failed) {
            // Recorded before the outcome is decided, so a refused purchase leaves its campaign id
            // here too.
            sent.push_back(item->GetPayload().at("campaignId").get<std::string>());
            if (!succeeds) return failed();
            // The price is taken before ok runs, so whatever the popup does on success already
            // sees the reduced total.
            manager->ChangeCurrentObjectivePoints(-item->ObjectivePointsPrice);
            ok();
        };
        s.close = [this] { lines.push_back("closed"); };
        s.log = [this](const std::string& line) { lines.push_back(line); };
        s.logError = [this](const std::string& line) { lines.push_back("error: " + line); };
        return s;
    }

    std::unique_ptr<ObjectivesManager> manager;
    ObjectivesEventStoreData data;
    // Logs, errors and the closing share one list, so a test can check their order as well as
    // their presence.
    std::vector<std::string> sent, lines;
};

// Runs a refused purchase and then a successful one on the same entry, and follows the total from
// 1000 to 600.
TEST_F(ObjectivesStorePurchaseTest, A400PointPurchaseLowersBothHeadersAndOnlySuccessClosesThePopup) {
    // Looked up when the payload is built, so the entry reports the campaign that is current at
    // the purchase.
    auto campaignId = [this]() -> std::optional<base::Guid> { return manager->CurrentCampaign()->ID; };
    auto entry = Entry(1, 400, 0, 0, campaignId);
    UIStoreObjectivesHeader storeHeader;
    storeHeader.SetUpTheme(data, entry->Series);
    EXPECT_EQ(storeHeader.SeriesTitle(), (StoreText{"CARDSTATSPOPUP_SERIES_UNLOCK", {"1"}}));  // series 0 shows 1
    EXPECT_EQ(storeHeader.PointsText(), "1,000");
    EXPECT_EQ(storeHeader.CountdownTarget(), clock->now.AddDays(6));
    UIObjectivesHeader objectivesHeader;
    objectivesHeader.SetUp(manager->CurrentCampaign(), {entry}, data.CurrentObjectivePointsGetter, data.CampaignEndDateGetter);
    EXPECT_EQ(objectivesHeader.ShownPoints(), 1000);

    UIObjectivesSponsorOfferPopup refused(Popup(false));
    refused.OnAboutToShow(entry, data);
    // Having enough points does not decide the outcome: the 400 are covered here and the purchase
    // still fails.
    EXPECT_TRUE(refused.HasEnoughPoints());
    EXPECT_EQ(refused.PriceText(), "400");
    refused.OnPurchasePressed();
    EXPECT_EQ(lines, std::vector<std::string>{"error: Objective Store Item failed to buy"});  // the popup stays open
    lines.clear();

    UIObjectivesSponsorOfferPopup popup(Popup(true));
    popup.OnAboutToShow(entry, data);
    popup.OnPurchasePressed();
    EXPECT_EQ(lines, (std::vector<std::string>{"Objective Store Item bought successfully", "closed"}));
    // One id comes from the refused attempt and one from the successful one, both naming campaign
    // 1.
    EXPECT_EQ(sent, (std::vector<std::string>{Id(1).ToString(), Id(1).ToString()}));
    // Both headers are told to read the points again before the check. The refused attempt spent
    // nothing, so 1000 - 400 leaves 600.
    storeHeader.Refresh();
    objectivesHeader.UpdateObjectivePoints();
    EXPECT_EQ(storeHeader.PointsText(), "600");
    EXPECT_EQ(objectivesHeader.ShownPoints(), 600);

    // The points now fall short of a second entry of 601; exactly enough is enough.
    popup.OnAboutToShow(Entry(1, 601, 0, 0, campaignId), data);
    // Showing the popup again with another entry must redo the check against the live total: 600
    // is one short of 601.
    EXPECT_FALSE(popup.HasEnoughPoints());
    popup.OnAboutToShow(Entry(1, 600, 0, 0, campaignId), data);
    EXPECT_TRUE(popup.HasEnoughPoints());
}

}  // namespace
}  // namespace Objectives
