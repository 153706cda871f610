/*
 * Presses buttons on the livery, legendary driver and trading debug pages and checks what reaches
 * the requests, the save, the session and the popup callbacks. The harness holds each request
 * until a test answers it by index with Succeed or Fail, so the state before and after a reply can
 * be told apart. Flows that spread over several frames are moved on by passes, with a limit that
 * turns a stalled flow into a failure instead of an endless loop.
 */
#include "debug/meta/collection/DebugRewardsPages.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "backend/sync/SessionState.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// The name built here is also the button caption the tests press. Whether the livery is active
// stays at the type's default, so a test that needs an inactive one changes it itself.
std::shared_ptr<LiverySettings> Livery(const std::string& id, LiverySettings::LiveryType type, bool owned = false) {
    auto livery = std::make_shared<LiverySettings>();
    livery->Id = id;
    livery->Name = "Livery " + id;
    livery->liveryType = type;
    livery->IsOwned = owned;
    return livery;
}

TEST(DebugLiveriesTest, EveryLiveryGetsAButtonAndASuccessMarksItOwnedAndRoutes) {
    testing::PanelHarness harness;
    LiveriesDatabase database;
    database.CompleteLiveries = {Livery("a", LiverySettings::LiveryType::Livery),
                                 Livery("b", LiverySettings::LiveryType::Livery, true)};
    DebugLiveries page(harness.gui, [&] { return &database; });
    page.Start();
    int routed = 0;
    // Counts the NewLiveryAvailable events on the global router, which tells a refused unlock (no
    // event) from a granted one (one event each).
    RouterSubscription counting(EventRouter::Global(), EventRouter::Handler0([&] { ++routed; }),
                                std::vector<EventValue>{QZEventCode::NewLiveryAvailable});
    harness.Open("Liveries");
    // No team liveries: the block and its label are still drawn.
    EXPECT_NE(harness.Find("Unlock Team Livery:"), nullptr);
    ASSERT_TRUE(harness.Press("Livery a"));
    ASSERT_TRUE(harness.Press("Livery b"));  // owned already: sent again
    ASSERT_EQ(harness.requests.calls.size(), 2u);
    EXPECT_EQ(harness.requests.calls[0].Url, "debug/api/content/unlockuserlivery");
    EXPECT_EQ(harness.requests.calls[0].Payload->at("liveryId"), "a");
    // Replies are matched by call index, not by order of arrival: call 0 is for a and is refused,
    // call 1 is for b and succeeds. Only the second press on a, call 2, makes it owned.
    harness.requests.Fail(0, 409, "Conflict");
    EXPECT_FALSE(database.GetLivery("a")->IsOwned);
    EXPECT_EQ(routed, 0);
    harness.requests.Succeed(1, std::make_shared<ProfileResponse>());
    EXPECT_EQ(routed, 1);
    ASSERT_TRUE(harness.Press("Livery a"));
    harness.requests.Succeed(2, std::make_shared<ProfileResponse>());
    EXPECT_TRUE(database.GetLivery("a")->IsOwned);
    EXPECT_EQ(routed, 2);
}

// The game's database filled from the content keeps the listed designs as decals: they are
// listed after the complete liveries, each under its kind (one of a kind this build does not know
// in a block of its own); an inactive design is not.
TEST(DebugLiveriesTest, TheContentsDesignsKeptAsDecalsAreListedUnderTheirKinds) {
    testing::PanelHarness harness;
    LiveriesDatabase database;
    database.CompleteLiveries = {Livery("whole", LiverySettings::LiveryType::Livery)};
    // Same kind as the listed decal and different in the active flag, so its absence below can
    // only come from that flag.
    auto retired = Livery("retired", LiverySettings::LiveryType::Livery);
    retired->liveryActive = false;
    database.Decals = {Livery("listed", LiverySettings::LiveryType::Livery), Livery("team", LiverySettings::LiveryType::TeamLivery),
                       retired, Livery("odd", static_cast<LiverySettings::LiveryType>(7))};
    DebugLiveries page(harness.gui, [&] { return &database; });
    page.Start();
    harness.Open("Liveries");
    // One line per item with kind and caption, so a single search checks the labels, the buttons
    // and their exact order together.
    std::string drawn;
    for (const DebugGuiItem& item : harness.gui.Items()) drawn += item.kind + " " + item.caption + "\n";
    EXPECT_NE(drawn.find("label Unlock Ordinary Livery:\nbutton Livery whole\nbutton Livery listed\nlabel Team Liveries\n"
                         "label Unlock Team Livery:\nbutton Livery team\nlabel Other Liveries\nlabel Unlock Livery Of Another Kind:\n"
                         "button Livery odd\n"),
              std::string::npos)
        << drawn;
    EXPECT_EQ(drawn.find("retired"), std::string::npos);
}

// Stands in for the game around the legendary drivers page: one save, a counter of save writes, a
// session and a list of the screens opened. The page gets functions that return these members, so
// a test can change the save or session after the page has started and the page still works on the
// same objects.
struct LegendaryRig {
    LegendaryRig() {
        page.Start();
        harness.Open("Legendary Drivers Unlocking");
    }
    testing::PanelHarness harness;
    Save save;
    int writes = 0;
    SessionState session{nullptr, nullptr, "en-US"};
    std::vector<std::string> screens;
    // The fixed 5 is the win total the tests reckon with: one win short of it sends 4, a full
    // unlock sends 5.
    DebugLegendaryDriversFeature page{harness.gui,
                                      {[this] { return &save; }, [this] { ++writes; }, [this] { return &session; },
                                       [] { return 5; }, [this] { screens.push_back("CarCustomisation"); },
                                       [this] { screens.push_back("Home"); }}};
};

TEST(DebugLegendaryDriversTest, OneMoreWinSendsTheWinsAndStoresOneRemaining) {
    LegendaryRig rig;
    // Set beforehand so that the later false proves the button cleared it.
    rig.save.m_hasSeenLegendaryDriversOnboarding = true;
    ASSERT_TRUE(rig.harness.Press("Set To One More Win Required To Unlock"));
    EXPECT_FALSE(rig.save.m_hasSeenLegendaryDriversOnboarding);
    // At least one write is required; the exact number is left open.
    EXPECT_GT(rig.writes, 0);
    ASSERT_EQ(rig.harness.requests.calls.size(), 1u);
    EXPECT_EQ(rig.harness.requests.calls[0].Url, "debug/api/user/setraceswon");
    EXPECT_EQ(rig.harness.requests.calls[0].Payload->at("racesWon"), 4);
    // The session's counter is checked once the reply is delivered: 5 wins needed less the 4 sent
    // leaves 1.
    rig.harness.requests.Succeed(0, std::make_shared<Quarn::ServerResponses::QuarnResponse>());
    EXPECT_EQ(rig.session.WinsRemainingToUnlockLegendaryDrivers, 1);
}

TEST(DebugLegendaryDriversTest, TogglesFlipTheSaveFlags) {
    LegendaryRig rig;
    // The caption carries the current state, so the second press can only find its button if the
    // first one changed both the flag and the label.
    ASSERT_TRUE(rig.harness.Press("Has Seen LD Onboarding: Off"));
    EXPECT_TRUE(rig.save.m_hasSeenLegendaryDriversOnboarding);
    ASSERT_TRUE(rig.harness.Press("Has Seen LD Onboarding: On"));
    EXPECT_FALSE(rig.save.m_hasSeenLegendaryDriversOnboarding);
}

TEST(DebugLegendaryDriversTest, WhatsNewWithTheDriversUnlockedSendsNothingAndWalksTheScreens) {
    LegendaryRig rig;
    // Zero wins remaining means the drivers are unlocked already, so the flow has no wins to send
    // and the request list must stay empty.
    rig.session.UpdateWinsRemainingCounter(0);
    rig.save.m_hasSeenLegendaryDrivers2024WhatsNewPopup = true;
    ASSERT_TRUE(rig.harness.Press("Test 'What's New' Flow"));
    EXPECT_FALSE(rig.harness.panel->IsVisible());
    EXPECT_EQ(rig.screens, (std::vector<std::string>{"CarCustomisation"}));
    // The return to the home screen comes some passes after the first screen. The loop stops as
    // soon as it is seen and gives up after 60 passes.
    for (int i = 0; i < 60 && rig.screens.size() < 2; ++i) rig.harness.Pass();
    EXPECT_EQ(rig.screens, (std::vector<std::string>{"CarCustomisation", "Home"}));
    EXPECT_TRUE(rig.harness.requests.calls.empty());
    EXPECT_FALSE(rig.save.m_hasSeenLegendaryDrivers2024WhatsNewPopup);
}

TEST(DebugLegendaryDriversTest, UnlockingArmsTheUnlockFlow) {
    LegendaryRig rig;
    // Three wins short means still locked, so this flow does send a request, and it sends the full
    // 5 rather than the missing 3.
    rig.session.UpdateWinsRemainingCounter(3);
    ASSERT_TRUE(rig.harness.Press("Test Unlocking Legendary Drivers"));
    // The request is not expected straight after the press; passes run until it appears, at most
    // 60.
    for (int i = 0; i < 60 && rig.harness.requests.calls.empty(); ++i) rig.harness.Pass();
    ASSERT_EQ(rig.harness.requests.calls.size(), 1u);
    EXPECT_EQ(rig.harness.requests.calls[0].Payload->at("racesWon"), 5);
    // The unlock flow is armed only through this reply, and the What's New popup must then count
    // as seen.
    rig.harness.requests.Succeed(0, std::make_shared<Quarn::ServerResponses::QuarnResponse>());
    EXPECT_TRUE(rig.session.ReadyToShowLDUnlockFlow);
    EXPECT_TRUE(rig.save.m_hasSeenLegendaryDrivers2024WhatsNewPopup);
}

TEST(DebugTradingTest, PopupsByButtonAndTheEligibleCardListedTwice) {
    testing::PanelHarness harness;
    testing::CardWorld world;
    world.drivers->push_back(testing::DriverDto("maxed", "Max Ed", Rarity::Epic, 1, 2));
    world.Load();
    // An epic card costs 10 to trade in, so the 12 copies granted further down are enough.
    world.cards->SetTradeInCosts({{Rarity::Epic, 10}});
    std::vector<PopupNames> popups;
    std::vector<int32_t> requirements;
    DebugTrading page(harness.gui, {[&] { return world.cards.get(); }, [&](PopupNames p) { popups.push_back(p); },
                                    [&](int32_t c, int32_t r, int32_t e, int32_t l) { requirements = {c, r, e, l}; }});
    page.Start();
    harness.Open("Trading");
    // The driver is loaded but no copies are owned yet, so no card is offered.
    EXPECT_EQ(harness.Find("Current card available for trading:"), nullptr);
    for (const char* caption : {"Intro Popup", "Locked Popup", "Not Enough Assets Popup", "Not Enough Coins Popup",
                                "Trade Completed Popup"}) {
        ASSERT_TRUE(harness.Press(caption)) << caption;
    }
    // Five presses give four popups: the one for missing assets goes through the other callback,
    // which receives four amounts by rarity, checked next.
    EXPECT_EQ(popups, (std::vector<PopupNames>{PopupNames::TradingIntroductionPopup, PopupNames::TradingLockedPopup,
                                               PopupNames::TradingNotEnoughCoinsPopup,
                                               PopupNames::TradingTradeCompletePopup}));
    EXPECT_EQ(requirements, (std::vector<int32_t>{500, 100, 10, 3}));
    world.Own("maxed", 2, 12);
    harness.Pass();
    EXPECT_NE(harness.Find("Current card available for trading:"), nullptr);
    EXPECT_NE(harness.Find("Max Ed", 1), nullptr);  // the current card and its row in the list
    ASSERT_TRUE(harness.Press("Set as card to trade"));
    // Choosing the card spends nothing: all 12 copies are still there and no request has gone out.
    EXPECT_EQ(world.cards->GetCardRecordAmount("maxed"), 12);
    EXPECT_TRUE(harness.requests.calls.empty());
}

}  // namespace
}  // namespace pitlune
