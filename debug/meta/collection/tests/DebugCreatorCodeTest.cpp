/*
 * Drives the creator code page through a scripted code manager and the panel harness, pressing
 * buttons by caption and then reading the page, the manager and the harness log. The manager
 * answers inside the apply call, so a test can check the outcome straight after the press with no
 * further pass. The rig also starts the rewarded ads page on the same gui, which lets the last
 * test open it by name.
 */
#include "debug/meta/collection/DebugCreatorCode.h"

#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Stands in for the code manager and keeps the codes in the order they arrive. The model is null
// until a test sets one, so a successful apply before that hands null to the success callback.
struct ScriptedCreatorCodes : store::IDevadCreatorCodeManager {
    void ApplyCode(const std::string& code, std::function<void(const std::shared_ptr<store::DevadModel>&)> onSuccess,
                   std::function<void(int32_t, const std::string&)> onFailure) override {
        applied.push_back(code);
        if (fail) onFailure(503, "Service unavailable.");
        else onSuccess(model);
    }
    std::shared_ptr<store::DevadModel> GetDevadModel() const override { return model; }
    bool HasDevadModel() const override { return model != nullptr; }
    void SetModel(const std::shared_ptr<store::DevadModel>& m) override { model = m; }
    std::vector<std::string> applied;
    std::shared_ptr<store::DevadModel> model;
    bool fail = false;
};

struct CreatorRig {
    CreatorRig() {
        page.Start();
        ads.Start();
        harness.Open("Devad");
    }
    // Matches a fragment anywhere in the messages gathered so far, whatever their order or
    // severity.
    bool Logged(const std::string& text) const {
        for (const auto& m : harness.world.Messages()) {
            if (m.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
    testing::PanelHarness harness;
    ScriptedCreatorCodes codes;
    DebugDevadCreatorCode page{harness.gui, {[this] { return &codes; }, [] { return true; }}};
    DebugRewardedAds ads{harness.gui};
};

TEST(DebugCreatorCodeTest, TheCodeAreaHoldsTheFocusOnEveryPass) {
    CreatorRig rig;
    EXPECT_NE(rig.harness.Find("Kill switch state: True"), nullptr);
    for (int i = 0; i < 3; ++i) {
        rig.harness.Pass();
        const DebugGuiItem* area = rig.harness.Find("CodeTextInput");
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->focused) << i;
    }
}

TEST(DebugCreatorCodeTest, ApplyReportsBothOutcomesAndAnEmptyCodeIsSentToo) {
    CreatorRig rig;
    ASSERT_TRUE(rig.harness.Press("Apply code"));
    EXPECT_EQ(rig.codes.applied, (std::vector<std::string>{""}));
    rig.codes.fail = true;
    rig.page.k_enteredCode = "CREATOR1";
    ASSERT_TRUE(rig.harness.Press("Apply code"));
    EXPECT_EQ(rig.codes.applied.back(), "CREATOR1");
    EXPECT_TRUE(rig.Logged("Failed to apply code. Error code: 503. Description: Service unavailable."));
}

TEST(DebugCreatorCodeTest, ExpireMarksTheModelAndRoutesItAndDoesNothingWithoutOne) {
    CreatorRig rig;
    int routed = 0;
    // Listens on the global router, so it must go out of scope with the test. It is declared after
    // the counter its handler refers to and is therefore destroyed first.
    RouterSubscription counting(EventRouter::Global(), EventRouter::Handler0([&] { ++routed; }),
                                std::vector<EventValue>{store::DevadEventCode::ModelChanged});
    ASSERT_TRUE(rig.harness.Press("Expire code"));
    EXPECT_EQ(routed, 0);
    rig.codes.model = std::make_shared<store::DevadModel>();
    rig.codes.model->CurrentCreatorValid = true;
    ASSERT_TRUE(rig.harness.Press("Expire code"));
    EXPECT_FALSE(rig.codes.model->CurrentCreatorValid);
    EXPECT_EQ(routed, 1);
    // Expiring is a local change: neither press sends a request.
    EXPECT_TRUE(rig.harness.requests.calls.empty());
}

TEST(DebugCreatorCodeTest, RewardedAdsIsAnEmptyPage) {
    CreatorRig rig;
    rig.harness.Open("Rewarded Ads");
    EXPECT_EQ(rig.harness.Captions("label").size(), 0u);
    EXPECT_EQ(rig.harness.Captions("area").size(), 0u);
}

}  // namespace
}  // namespace pitlune
