/*
 * Tests the web store page with services whose answers are mostly rig fields, so a test can change
 * them between passes. The page's longer jobs are replaced by coroutines that log their start,
 * wait for a gate and log their end. The log therefore shows which jobs began, in what order, and
 * whether they finished. Opening a gate has no effect by itself; a later pass has to resume the
 * waiting job.
 */
#include "debug/meta/collection/DebugWebStore.h"

#include "debug/race/collection/testing/DebugCollectionKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune {
namespace {

using Page = DebugWebStoreServices::TargetPage;
const base::DateTime kNow = base::DateTime::ParseIso("2026-12-30T12:00:00Z");

// A manager routine that ends when the test opens its gate.
kiln::Task Gated(std::shared_ptr<bool> open, std::vector<std::string>* log, std::string name) {
    // Logged ahead of the wait, so a job that has begun but is still held shows up without its
    // done line. The name is taken by value because the coroutine uses it again after resuming.
    log->push_back(name);
    // A local of the coroutine, so it lives in the coroutine's frame for as long as the wait
    // lasts.
    auto ready = [open] { return *open; };
    co_await kiln::WaitUntil(ready);
    log->push_back(name + " done");
}

// The services are put together in the constructor body, which is why the page is held by pointer
// and made last. As the last member it is also destroyed first, while the log and the gates its
// jobs use still exist.
struct WebStoreRig {
    WebStoreRig() {
        DebugWebStoreServices s;
        s.featureEnabled = [this] { return enabled; };
        s.testId = [] { return std::optional<std::string>("web-ab"); };
        s.activeImplName = [] { return std::string("StashWebStoreImpl"); };
        s.webStoreUrl = [] { return std::string("https://store.example"); };
        s.lastDeepLinkActivated = [this] { return deepLink; };
        s.uiSettings = [] { return DebugWebStoreUISettings{true, false, true, false}; };
        s.hasUnclaimedPurchases = [this] { return hasUnclaimed; };
        s.hasClaimedPurchases = [this] { return hasClaimed; };
        s.unclaimedPurchases = [this] { return unclaimed; };
        s.claimedPurchases = [] { return std::vector<DebugWebStorePurchase>{}; };
        s.authenticateThenGoToWebStorePage = [this](Page page, DebugWebStoreServices::AuthenticateContext context) {
            // Packs both arguments into one number, the page in the tens and the context in the
            // units, so STORE with InSession is recorded as 22.
            pages.push_back(static_cast<int32_t>(page) * 10 + static_cast<int32_t>(context));
        };
        s.markFreeGiftClaimed = [this](base::DateTime at) { claimedGiftAt.push_back(at); };
        s.utcNow = [] { return kNow; };
        s.checkForUnclaimedPurchases = [this] { return Gated(checkGate, &log, "check"); };
        s.fetchUnclaimedPurchases = [this] { return Gated(fetchGate, &log, "fetch"); };
        // Shares the gate of the other fetch; the two are told apart by their names in the log.
        s.fetchClaimedPurchases = [this] { return Gated(fetchGate, &log, "fetch claimed"); };
        s.claimPurchase = [this](const DebugWebStorePurchase& p) {
            // Takes effect when the claim is requested, before its gate is looked at, so the
            // page's questions after the claim get the answer the test chose.
            hasUnclaimed = unclaimedAfterClaim;
            return Gated(claimGate, &log, "claim " + p.Id);
        };
        page = std::make_unique<DebugWebStore>(harness.gui, s);
        page->Start();
        harness.Open("Web Store");
    }
    // Reads the items of the last pass without running a new one.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const auto& item : harness.gui.Items()) out.push_back(item.caption);
        return out;
    }
    // Runs a pass first, so a changed rig field is visible before the caption is searched.
    bool Drawn(const std::string& caption) {
        harness.Pass();
        return harness.Find(caption) != nullptr;
    }

    testing::PanelHarness harness;
    bool enabled = true, hasUnclaimed = false, hasClaimed = false, unclaimedAfterClaim = false;
    std::optional<std::string> deepLink;
    std::vector<DebugWebStorePurchase> unclaimed;
    std::vector<int32_t> pages;
    std::vector<base::DateTime> claimedGiftAt;
    std::vector<std::string> log;
    std::shared_ptr<bool> checkGate = std::make_shared<bool>(false), fetchGate = std::make_shared<bool>(false),
                          claimGate = std::make_shared<bool>(false);
    std::unique_ptr<DebugWebStore> page;
};

TEST(DebugWebStoreTest, WithTheFlagOffOnlyTheMetadataAndTheNoticeAreDrawn) {
    WebStoreRig rig;
    rig.enabled = false;
    rig.harness.Pass();
    const auto captions = rig.Captions();
    const auto title = std::find(captions.begin(), captions.end(), "Web Store");
    ASSERT_NE(title, captions.end());
    // Compares the whole stretch between the title and the close button, so one extra control
    // drawn while the feature is off would fail the test.
    EXPECT_EQ(std::vector<std::string>(title + 1, std::find(title, captions.end(), "Close Debug")),
              (std::vector<std::string>{"Metadata", "WebStoreEnabled: Off", "TestID: web-ab",
                                        "Active Impl Name: StashWebStoreImpl", "Web Store is currently disabled..."}));
}

TEST(DebugWebStoreTest, TwoPreAuthenticationButtonsAndADeepLinkWithoutItsCode) {
    WebStoreRig rig;
    rig.harness.Pass();
    std::vector<std::string> preAuth;
    // Collects every caption with this text instead of looking for two known ones, so a third such
    // button would be noticed.
    for (const auto& caption : rig.Captions())
        if (caption.find("With Pre-Authentication") != std::string::npos) preAuth.push_back(caption);
    EXPECT_EQ(preAuth, (std::vector<std::string>{"Go To HOME With Pre-Authentication", "Go To STORE With Pre-Authentication"}));
    ASSERT_TRUE(rig.harness.Press("Go To STORE With Pre-Authentication"));
    EXPECT_EQ(rig.pages, (std::vector<int32_t>{22}));  // STORE, InSession
    // With no deep link yet, the label is still drawn and simply ends after the colon.
    EXPECT_TRUE(rig.Drawn("Last Deep Link Activated: "));
    rig.deepLink = "pitlune://stash";
    EXPECT_TRUE(rig.Drawn("Last Deep Link Activated: pitlune://stash"));
    // The link stays readable up to and including the code parameter's name; the value after it
    // must not appear in any caption.
    rig.deepLink = "pitlune://stash/login?code=SECRET-CODE-42";
    EXPECT_TRUE(rig.Drawn("Last Deep Link Activated: pitlune://stash/login?code="));
    for (const auto& caption : rig.Captions()) EXPECT_EQ(caption.find("SECRET"), std::string::npos) << caption;
    // Display-only toggles: a press leaves the value shown.
    ASSERT_TRUE(rig.harness.Press("Is Free Gift Panel Visible: Off"));
    EXPECT_TRUE(rig.Drawn("Is Free Gift Panel Visible: Off"));
    ASSERT_TRUE(rig.harness.Press("Unlock In 20s"));
    EXPECT_EQ(rig.claimedGiftAt, (std::vector<base::DateTime>{kNow}));
}

TEST(DebugWebStoreTest, FetchIsGreyedWithoutPurchasesAndACheckCannotStartTwice) {
    WebStoreRig rig;
    rig.harness.Pass();
    const DebugGuiItem* fetch = rig.harness.Find("Fetch");
    ASSERT_NE(fetch, nullptr);
    EXPECT_FALSE(fetch->enabled);
    // A greyed button can still be found and pressed, so Press returns true. That the press had no
    // effect is shown by the empty log.
    ASSERT_TRUE(rig.harness.Press("Fetch"));
    ASSERT_TRUE(rig.harness.Press("Fetch", 1));  // the claimed purchases' one
    EXPECT_TRUE(rig.log.empty());
    ASSERT_TRUE(rig.harness.Press("Check"));
    EXPECT_TRUE(rig.Drawn("Checking..."));
    // While the check is held at its gate the button has a different caption, so there is nothing
    // to press a second time.
    EXPECT_FALSE(rig.Drawn("Check"));
    *rig.checkGate = true;
    rig.harness.Pass();
    EXPECT_TRUE(rig.Drawn("Check"));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"check", "check done"}));
}

TEST(DebugWebStoreTest, AClaimChecksAndFetchesOnlyWhilePurchasesRemain) {
    // The two rounds differ only in whether purchases remain after the claim. A check follows the
    // claim in both, but the fetch runs only when something is left.
    for (const bool remain : {false, true}) {
        SCOPED_TRACE(remain);
        WebStoreRig rig;
        *rig.checkGate = *rig.fetchGate = *rig.claimGate = true;
        rig.hasUnclaimed = true;
        rig.unclaimedAfterClaim = remain;
        DebugWebStorePurchase purchase;
        purchase.Id = "p-1";
        purchase.ReceivedAt = kNow;
        purchase.Rewards = {RewardData(RewardData::Type::HardCurrency, "", 50)};
        rig.unclaimed = {purchase};
        EXPECT_TRUE(rig.Drawn("Reward: 50 x HardCurrency ()"));
        ASSERT_TRUE(rig.harness.Press("Claim"));
        // All gates are open, yet the chained jobs may need several passes to run one after
        // another.
        for (int i = 0; i < 5; ++i) rig.harness.Pass();
        std::vector<std::string> expected{"claim p-1", "claim p-1 done", "check", "check done"};
        if (remain) expected.insert(expected.end(), {"fetch", "fetch done"});
        EXPECT_EQ(rig.log, expected);
    }
}

}  // namespace
}  // namespace pitlune
