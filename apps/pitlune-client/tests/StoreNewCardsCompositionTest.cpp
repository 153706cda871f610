// The store tab's new-cards notice in the booted program against the fixture, on the virtual
// clock: a store card the store screen has not shown lights the bottom bar's store tab, opening
// the store records the cards as seen in the save and clears it, and a second run on the same
// data folder keeps it cleared. Also the bar's other ties to the game's rooms: the trade time's
// event refreshing the cards badge, the objectives tab handing over the campaign and the
// objectives manager's getters, and the player bar's FAQ.
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/home/module/HomePopups.h"
#include "features/store/module/StoreScreenWiring.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Selectable.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "features/store/StoreEventCodes.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/NotificationBadge.h"
#include "ui/widgets/UINotificationManager.h"
#include "features/home/module/HomeRowTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

ClientOutcome SncBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                     const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    return boot_rig::BootOnFolder(fixture, data, play, out);
}

ScreenNames SncCurrentScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? current->ScreenName() : ScreenNames::None;
}

UIBottomBar* SncBottomBar() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* bar = dynamic_cast<UIBottomBar*>(screens != nullptr ? screens->GetOverlay(OverlayNames::BottomBar) : nullptr);
    return bar != nullptr && bar->IsOpen() ? bar : nullptr;
}

store::StoreManager* SncStore() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }

int32_t SncTabIndex(const UIBottomBar& bar, BottomBarTab tab) {
    for (size_t i = 0; i < bar.m_barItems.size(); ++i) {
        if (bar.m_barItems[i].Tab == tab) return static_cast<int32_t>(i);
    }
    return -1;
}

// The store's card items in order, as the store screen records them.
std::vector<std::string> SncStoreCardItems() {
    std::vector<std::string> items;
    if (const store::StoreManager* store = SncStore()) {
        for (const auto& card : store->Cards()) items.push_back(card->ItemId);
    }
    return items;
}

// Home with no popup, the store ready and the bottom bar open (bounded in game time).
bool SncAtHomeWithTheStore(kiln::HeadlessHost& host) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return false;
    return boot_rig::RunUntil(host, [&] {
        const store::StoreManager* store = SncStore();
        return !screens->IsAnyPopupOpen() && SncCurrentScreen() == ScreenNames::HomeScreen && store != nullptr &&
               store->IsReady() && SncBottomBar() != nullptr;
    }, {.gameSeconds = 30.0});
}

// A new install sees the fixture's store card as new on the store tab; the store tab's tap opens
// the store, whose cards go into the save as seen, and the notice goes (also back at home); the
// second run on the same data folder starts with the notice off and the seen list kept.
TEST(StoreNewCardsCompositionTest, OpeningTheStoresCardsClearsTheStoreTabsNewCardsNoticeAlsoAfterARestart) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-new-cards-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, noticeAtFirst = false, newCardsAtFirst = false, storeOpened = false, pageShown = false;
    bool noticeInStore = true, noticeBackHome = true, newCardsAfter = true;
    std::vector<std::string> cardItems, seenAtFirst, seenAfter;
    SncBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        ASSERT_TRUE(SncAtHomeWithTheStore(host));
        reached = true;
        UIBottomBar* bottom = SncBottomBar();
        noticeAtFirst = boot_rig::RunUntil(host, [&] { return bottom->m_storeNewCardsMessage->IsActiveSelf(); }, {.gameSeconds = 5.0});
        newCardsAtFirst = SncStore()->HasNewCardsInStore();
        cardItems = SncStoreCardItems();
        seenAtFirst = SaveManager::Current()->m_lastViewedStoreCards;

        bottom->ClickStoreButton();
        storeOpened = boot_rig::RunUntil(host, [] { return SncCurrentScreen() == ScreenNames::StoreScreen; }, {.gameSeconds = 10.0});
        host.RunFrames(3, 30.0);
        pageShown = StorePageOfGame().Shown();
        noticeInStore = bottom->m_storeNewCardsMessage->IsActiveSelf();
        seenAfter = SaveManager::Current()->m_lastViewedStoreCards;
        newCardsAfter = SncStore()->HasNewCardsInStore();

        bottom->ClickTab(SncTabIndex(*bottom, BottomBarTab::Home));
        boot_rig::RunUntil(host, [] { return SncCurrentScreen() == ScreenNames::HomeScreen; }, {.gameSeconds = 10.0});
        host.RunFrames(3, 30.0);
        UIBottomBar* home = SncBottomBar();
        noticeBackHome = home != nullptr && home->m_storeNewCardsMessage->IsActiveSelf();
    }, out);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_FALSE(cardItems.empty()) << "the fixture's store sells a card";
    EXPECT_TRUE(seenAtFirst.empty()) << "a new install has seen no store card";
    EXPECT_TRUE(newCardsAtFirst);
    EXPECT_TRUE(noticeAtFirst) << "new cards light the store tab";
    ASSERT_TRUE(storeOpened) << out.str();
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(seenAfter, cardItems) << "the store's cards recorded as seen";
    EXPECT_FALSE(newCardsAfter);
    EXPECT_FALSE(noticeInStore) << "the notice goes once the store shows its cards";
    EXPECT_FALSE(noticeBackHome);

    bool reachedAgain = false, noticeAfterRestart = true, newCardsAfterRestart = true;
    std::vector<std::string> seenAfterRestart;
    std::ostringstream again;
    SncBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        ASSERT_TRUE(SncAtHomeWithTheStore(host));
        reachedAgain = true;
        host.RunFrames(30, 30.0);
        noticeAfterRestart = SncBottomBar()->m_storeNewCardsMessage->IsActiveSelf();
        newCardsAfterRestart = SncStore()->HasNewCardsInStore();
        seenAfterRestart = SaveManager::Current()->m_lastViewedStoreCards;
    }, again);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reachedAgain) << again.str();
    EXPECT_EQ(seenAfterRestart, cardItems) << "the save keeps the seen cards";
    EXPECT_FALSE(newCardsAfterRestart);
    EXPECT_FALSE(noticeAfterRestart) << "the restart keeps the notice cleared";
}

// The trade time's event makes the bottom bar count the cards badge again (a new driver mark
// routed nowhere else shows on it); the objectives tab's tap hands the objectives screen the
// current campaign and getters that read the objectives manager; the player bar's FAQ button
// opens the support FAQ (recorded: no support desk is composed).
TEST(StoreNewCardsCompositionTest, TheTradeTimeTheObjectivesTabAndTheFaqReachTheGamesRooms) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-bar-ties-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, objectivesActive = false, campaignHanded = false, sameCampaign = false, storeItemsHanded = false;
    std::string countBefore, countAfter;
    int32_t totalNewCards = -1, faqs = 0;
    int64_t points = -1, pointsGot = -2, endTicks = -1, endTicksGot = -2;
    SncBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        ASSERT_TRUE(SncAtHomeWithTheStore(host));
        reached = true;
        UIBottomBar* bottom = SncBottomBar();
        host.RunFrames(2, 30.0);

        auto* marks = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
        ASSERT_NE(marks, nullptr);
        countBefore = bottom->m_cardsNotificationBadge->m_label->GetText();
        marks->Get().AddNewNotification(UINotificationGroup::DRIVERS, "trade-time-driver");
        host.RunFrames(1, 30.0);
        EXPECT_EQ(bottom->m_cardsNotificationBadge->m_label->GetText(), countBefore) << "nothing routed yet";
        EventRouter::Global().RouteEvent(kAssetsTradingTimeReached);
        host.RunFrames(1, 30.0);
        countAfter = bottom->m_cardsNotificationBadge->m_label->GetText();
        totalNewCards = 0;
        for (UINotificationGroup group : {UINotificationGroup::GEARBOX, UINotificationGroup::BRAKES, UINotificationGroup::ENGINE,
                                          UINotificationGroup::SUSPENSION, UINotificationGroup::FRONTWING,
                                          UINotificationGroup::REARWING, UINotificationGroup::DRIVERS}) {
            totalNewCards += marks->Get().GetBadgeCountByGroup(group);
        }

        auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
        ASSERT_NE(objectives, nullptr);
        objectivesActive = objectives->HasActiveCampaign();
        std::shared_ptr<UIObjectivesScreenData> handed;
        RouterSubscription goTo(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& parameter) {
            const auto* payload = std::any_cast<EventPayloadGoToScreen>(&parameter);
            if (payload != nullptr && payload->Target() == ScreenNames::ObjectivesScreen) {
                handed = PayloadRecord<UIObjectivesScreenData>(payload->Payload());
            }
        }), std::vector<EventValue>{QuarnUIEventCode::GoToScreen});
        bottom->ClickTab(SncTabIndex(*bottom, BottomBarTab::Objectives));
        host.RunFrames(1, 30.0);
        if (handed) {
            const auto* campaign = std::any_cast<Objectives::CampaignPtr>(&handed->m_campaign);
            campaignHanded = campaign != nullptr && *campaign != nullptr;
            sameCampaign = campaign != nullptr && *campaign == objectives->CurrentCampaign();
            storeItemsHanded = handed->m_storeItems.has_value();
            points = objectives->GetCurrentObjectivePoints();
            endTicks = objectives->GetCurrentCampaignEndDateTime().Ticks();
            pointsGot = handed->m_currentObjectivePoints ? handed->m_currentObjectivePoints() : -3;
            endTicksGot = handed->m_campaignEndTicks ? handed->m_campaignEndTicks() : -3;
        }

        const QuarnScreenManager* screens = Game::ScreenManager();
        auto* player = dynamic_cast<UIPlayerBar*>(screens->GetOverlay(OverlayNames::PlayerBar));
        ASSERT_TRUE(player != nullptr && player->m_faqButton != nullptr);
        const int32_t before = HomePlatformCalls::Get().supportFaqs;
        player->m_faqButton->onClick.Invoke();
        faqs = HomePlatformCalls::Get().supportFaqs - before;
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_EQ(countAfter, std::to_string(totalNewCards)) << "the trade time counts the badge again";
    EXPECT_NE(countAfter, countBefore);
    ASSERT_TRUE(objectivesActive) << "the fixture's objectives run a campaign";
    EXPECT_TRUE(campaignHanded);
    EXPECT_TRUE(sameCampaign);
    EXPECT_TRUE(storeItemsHanded);
    EXPECT_EQ(pointsGot, points);
    EXPECT_EQ(endTicksGot, endTicks);
    EXPECT_NE(endTicksGot, 0);
    EXPECT_EQ(faqs, 1);
}

}  // namespace
}  // namespace pitlune::client
