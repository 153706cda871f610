// The store screen's panels and page in the booted program against the fixture, on the virtual
// clock: the bottom bar's store tab carries the web store manager's free-gift state to the store
// screen, whose trading button follows the session's next trade time (locked before it, unlocked
// by its countdown's zero), whose free crate button follows the crate manager and whose pit pass
// button the pit pass manager; a move's web store data shows the free-gift panel and button as it
// says. The other ways into the store carry that state too, and the page goes to the section
// (and offer) a move names, reporting the offers seen and the pit pass sighting as it moves.
// The popups other features open carry their own ways in: the cash mini store of a paid name
// change short of the fee, the coin mini store of a coin price short of the balance, and the
// expired power-ups' buy, each to the store at its section.
#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/store/module/StoreScreenWiring.h"
#include "features/store/module/StorePopupsWiring.h"
#include "features/home/module/HomePopups.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/StoreOffersFixture.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnButton.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/crates/CrateManager.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/home/profile/EditPlayerNameFlow.h"
#include "platform/data/FeatureFlagsManager.h"
#include "testing/backend/FixtureNameChangeRoutes.h"
#include "features/ftue/FTUEManager.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/home/chains/HomeChainNeighbours.h"
#include "features/home/deeplinks/DeepLinkProcessor.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/platform_services/module/MarketingRow.h"
#include "features/race_weekends/module/RaceWeekendJoinPopups.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/game/QZClubModel.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "features/store/offers/OffersManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/store/StoreEventCodes.h"
#include "features/store/store/StoreManager.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "features/home/module/HomeOfferPopups.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/scroll/QZScrollRect.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pitlune::client {
namespace {

// The virtual seconds the booted game's engine has run, stored after each of its frames; the
// fixture's clock reads them on the server's thread.
std::atomic<double>& SpcGameSeconds() {
    static std::atomic<double> seconds{0.0};
    return seconds;
}

class SpcFrameClock final : public kiln::EngineExtension {
public:
    explicit SpcFrameClock(kiln::Engine& engine) : m_engine(engine) {}
    void OnAfterUpdate() override { SpcGameSeconds() = m_engine.GetTime().GetRealtimeSinceStartupAsDouble(); }

private:
    kiln::Engine& m_engine;
};

// Boots on the virtual clock. The fixture's clock is the wall clock at the boot plus the game's
// virtual seconds since, so the server time each reply stamps keeps step with the game's frames
// (on the wall clock, every reply would set the game's server time back to it, and a time a few
// game seconds ahead would come only as many real seconds later).
ClientOutcome SpcBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                      const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    SpcGameSeconds() = 0.0;
    const int64_t start = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    fixture.SetClock([start] { return start + static_cast<int64_t>(SpcGameSeconds().load()); });
    boot_rig::FolderBoot boot;
    boot.parties = [](ClientParties& parties) {
        parties.onEngine = [](kiln::HeadlessHost& host) { host.GetEngine().GetExtension<SpcFrameClock>(); };
    };
    return boot_rig::BootOnFolder(fixture, data, play, out, boot);
}

ScreenNames SpcCurrentScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? current->ScreenName() : ScreenNames::None;
}

UIGameStoreScreen* SpcStoreScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* screen = dynamic_cast<UIGameStoreScreen*>(screens != nullptr ? screens->CurrentScreen() : nullptr);
    return screen != nullptr && screen->IsOpen() ? screen : nullptr;
}

UIBottomBar* SpcBottomBar() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* bar = dynamic_cast<UIBottomBar*>(screens != nullptr ? screens->GetOverlay(OverlayNames::BottomBar) : nullptr);
    return bar != nullptr && bar->IsOpen() ? bar : nullptr;
}

// The free crate button's trigger as the crate manager and the first run's timer say.
const char* SpcExpectedFreeCrateTrigger() {
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    const FTUEManager* ftue = ComposedFtueManager();
    const bool showTimer = ftue != nullptr && ftue->ShowFreeCrateTimer();
    if (crates == nullptr || !showTimer || !crates->IsFreeCrateAvailable()) return "SetLocked";
    return crates->AreTwoFreeCratesAvailable() ? "SetTwoCrates" : "SetOneCrate";
}

// The pit pass button's state as the pit pass manager says: unlocked, not in maintenance, the
// active pass the current one and its premium not bought.
bool SpcExpectedPitPassShown() {
    const auto* manager = dynamic_cast<const QZ::PitPass::PitPassManager*>(Game::PitPassManager());
    if (manager == nullptr || Game::PitPassInMaintenance() || !manager->IsFeatureEnabledAndUnlocked()) return false;
    const auto active = manager->GetActivePitPass();
    return active != nullptr && active == manager->Current() && active->PlayerData() != nullptr && !active->PlayerData()->IsPremiumUnlocked;
}

TEST(StorePanelsCompositionTest, TheStoreScreensPanelsFollowTheGamesRoomsAndTheMovesWebStoreData) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-panels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, opened = false, moveCarried = false, sameWebStore = false, tradingShown = false, lockedAtFirst = false;
    bool activeBefore = true, activeAtTradeTime = false, freeCrateAsTheManager = false, pitPassAsTheManager = false;
    int tradeTimeRouted = 0;
    bool giftPanelShown = false, giftPanelClaimed = false, giftButtonShown = true;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
            return !screens->IsAnyPopupOpen() && SpcCurrentScreen() == ScreenNames::HomeScreen && store != nullptr && store->IsReady() &&
                   SpcBottomBar() != nullptr;
        }, {.gameSeconds = 30.0}));
        reached = true;
        // The player traded before; the next trade comes in a few seconds, in this season.
        SessionState* session = Game::BackendSessionState();
        ASSERT_NE(session, nullptr);
        session->NextAssetsTradeTimestamp = Game::ServerTime() + base::TimeSpan::FromSeconds(4);
        SaveManager::Current()->m_assetTradingEnabledForSeason = Game::SeasonSchedule().CurrentSeason;

        std::shared_ptr<UIStoreScreenData> move;
        RouterSubscription moves(EventRouter::Global(), EventRouter::Handler2([&move](EventValue, const EventParameter& payload) {
                                     const auto* goTo = std::any_cast<EventPayloadGoToScreen>(&payload);
                                     if (goTo != nullptr && goTo->Target() == ScreenNames::StoreScreen) {
                                         move = PayloadRecord<UIStoreScreenData>(goTo->Payload());
                                     }
                                 }),
                                 {EventValue(QuarnUIEventCode::GoToScreen)});

        SpcBottomBar()->ClickStoreButton();
        opened = static_cast<bool>(boot_rig::RunUntil(host, [] { return SpcStoreScreen() != nullptr; }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(opened) << out.str();
        host.RunFrames(2, 30.0);
        UIGameStoreScreen* screen = SpcStoreScreen();
        ASSERT_NE(screen, nullptr);
        moveCarried = move != nullptr;
        if (const auto* webStore = dynamic_cast<const store::WebStoreManager*>(Game::WebStoreManager()); webStore != nullptr && move) {
            const WebStoreSettings::UI ui = webStore->UISettings();
            sameWebStore = move->m_webStoreData.FreeGiftPanelUIVisible == ui.FreeGiftPanelUIVisible &&
                           move->m_webStoreData.FreeGiftButtonUIVisible == ui.FreeGiftButtonUIVisible &&
                           move->m_webStoreData.FreeGiftMetadata.IsFreeGiftClaimed == webStore->GetFreeGiftMetadata().IsFreeGiftClaimed;
        }
        tradingShown = screen->m_tradingRoot->IsActiveSelf();
        lockedAtFirst = screen->m_tradingAnimator->GetBool("SetLocked");
        activeBefore = screen->m_tradingAnimator->GetBool("SetActive");
        // The trade time comes on the game's clock: the countdown's zero routes it and unlocks
        // the button, within a second of it.
        {
            RouterSubscription reached(EventRouter::Global(), EventRouter::Handler0([&tradeTimeRouted] { ++tradeTimeRouted; }),
                                       {EventValue(kAssetsTradingTimeReached)});
            boot_rig::RunFor(host, 5.5);
        }
        activeAtTradeTime = screen->m_tradingAnimator->GetBool("SetActive");
        freeCrateAsTheManager = screen->m_freeCrateAnimator->GetBool(SpcExpectedFreeCrateTrigger());
        pitPassAsTheManager = screen->m_pitPassButton->IsActiveSelf() == SpcExpectedPitPassShown();

        // A move whose web store data shows the free-gift panel, claimed, and not the button.
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return SpcCurrentScreen() == ScreenNames::HomeScreen; }, {.gameSeconds = 10.0}));
        auto gift = std::make_shared<UIStoreScreenData>();
        gift->m_webStoreData.FreeGiftPanelUIVisible = true;
        gift->m_webStoreData.FreeGiftMetadata.IsFreeGiftClaimed = true;
        gift->m_webStoreData.FreeGiftMetadata.NewUnlockTime = Game::ServerTime() + base::TimeSpan::FromSeconds(3600);
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen, gift);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return SpcStoreScreen() != nullptr; }, {.gameSeconds = 10.0}));
        host.RunFrames(2, 30.0);
        screen = SpcStoreScreen();
        giftPanelShown = screen->m_webStorePanel->IsActiveSelf();
        giftPanelClaimed = screen->m_webStorePanelAnimator->GetBool("FreeGiftIsClaimed");
        giftButtonShown = screen->m_webStoreButton->IsActiveSelf();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_TRUE(moveCarried) << "the store tab's move carries the store screen's data";
    EXPECT_TRUE(sameWebStore) << "with the web store manager's free-gift state";
    EXPECT_TRUE(tradingShown) << "traded before, in this season";
    EXPECT_TRUE(lockedAtFirst) << "before the next trade time";
    EXPECT_FALSE(activeBefore);
    EXPECT_EQ(tradeTimeRouted, 1) << "the countdown's zero routes the trade time once";
    EXPECT_TRUE(activeAtTradeTime) << "and unlocks the trading button";
    EXPECT_TRUE(freeCrateAsTheManager) << "the free crate button's state is the crate manager's";
    EXPECT_TRUE(pitPassAsTheManager) << "the pit pass button is shown as the pit pass manager says";
    EXPECT_TRUE(giftPanelShown) << "the move's web store data shows the free-gift panel";
    EXPECT_TRUE(giftPanelClaimed);
    EXPECT_FALSE(giftButtonShown);
}

// Every way into the store from outside the main screens' navigation carries the web store
// manager's free-gift state (claimed a moment ago here): a start link's store action (the special
// offers, scrolling), a tutorial's offer in the store and the offers popup's store button (the
// special offers at the first offer, jumping). The store page opens at the popup's offer; a move
// to the open store through the main screens' navigation goes to the crates section in place; the
// offer rows near the viewport's middle are seen as the page moves, each reported once with its
// place; the pit pass button's sighting comes when the panels are brought into view, not before.
TEST(StorePanelsCompositionTest, EveryWayIntoTheStoreCarriesTheWebStoreStateAndThePageGoesToItsSection) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    nlohmann::json offers = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        nlohmann::json offer = SocBonusOffer("page-offer-" + std::to_string(i), "", 100, nlohmann::json::array({SocReward(1, "", 10)}), now);
        offer["storeId"] = nullptr;
        offer["priority"] = 30 - i;  // shown in this order
        offers.push_back(std::move(offer));
    }
    SocServe(fixture, {"store-cash-pack"}, offers, now);
    testing::ScriptedReply content;
    const std::string withThePitPass = SocContentWithThePitPassOn();
    ASSERT_FALSE(withThePitPass.empty());
    content.body = withThePitPass;
    fixture.Script("api/content/latest_v2", content);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-ways-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    struct Move {
        StoreSection section;
        StoreScrollMode mode;
        int32_t offerIndex;
        bool carriesWebStore;
    };
    std::vector<Move> moves;
    std::vector<std::shared_ptr<UIStoreScreenData>> sectionEvents;
    bool reached = false, openedAtOffer = false, crateSectionShown = false;
    float pageAtOffer = -1.0f, firstOfferRow = 0.0f, half = 0.0f;
    std::vector<bool> seenAtTop, seenAfterMove;
    std::vector<std::string> seenReports;
    int32_t sightingsAtTop = -1, sightingsAtPanels = -1;
    bool pitPassShown = false;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
            return SpcCurrentScreen() == ScreenNames::HomeScreen && store != nullptr && store->IsReady() && SpcBottomBar() != nullptr;
        }, {.gameSeconds = 30.0}));
        reached = true;
        screens->CloseAllPopups();  // the arrival's offer popups
        // The player's pass, on sale in the store.
        auto* pitPass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        ASSERT_NE(pitPass, nullptr);
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pitPass->PitPassSync();
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return pitPass->GetActivePitPass() != nullptr; }, {.gameSeconds = 10.0}));
        pitPassShown = SpcExpectedPitPassShown();
        auto* webStore = dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager());
        ASSERT_NE(webStore, nullptr);
        webStore->MarkFreeGiftClaimed(Game::ServerTime());
        auto* offersManager = dynamic_cast<store::OffersManager*>(Game::OffersManager());
        ASSERT_NE(offersManager, nullptr);
        store::StoreAnalyticsHooks hooks;
        hooks.offerSeen = [&seenReports](const store::OfferReceipt& receipt, const store::OfferPlacementInfo& placement) {
            seenReports.push_back(receipt.OfferId() + " " + placement.source + " " + std::to_string(placement.position));
        };
        offersManager->SetAnalyticsHooks(std::move(hooks));

        const auto carries = [webStore](const UIStoreScreenData& move) {
            const WebStoreSettings::UI ui = webStore->UISettings();
            const store::FreeGiftMetadata gift = webStore->GetFreeGiftMetadata();
            return gift.IsFreeGiftClaimed && move.m_webStoreData.FreeGiftMetadata.IsFreeGiftClaimed &&
                   move.m_webStoreData.FreeGiftMetadata.LastClaimedTime == gift.LastClaimedTime &&
                   move.m_webStoreData.FreeGiftPanelUIVisible == ui.FreeGiftPanelUIVisible &&
                   move.m_webStoreData.FreeGiftButtonUIVisible == ui.FreeGiftButtonUIVisible;
        };
        // A move names the store screen either way the UI events carry it.
        RouterSubscription goTos(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& payload) {
                                     std::shared_ptr<UIStoreScreenData> move;
                                     if (const auto* goTo = std::any_cast<EventPayloadGoToScreen>(&payload)) {
                                         if (goTo->Target() == ScreenNames::StoreScreen) move = PayloadRecord<UIStoreScreenData>(goTo->Payload());
                                     } else if (const auto* pair = std::any_cast<EventParameterArray>(&payload); pair != nullptr && pair->size() == 2) {
                                         const auto* target = std::any_cast<ScreenNames>(&(*pair)[0]);
                                         if (target != nullptr && *target == ScreenNames::StoreScreen) move = PayloadRecord<UIStoreScreenData>((*pair)[1]);
                                     }
                                     if (move) moves.push_back({move->m_section, move->m_scrollMode, move->m_offerIndex, carries(*move)});
                                 }),
                                 {EventValue(QuarnUIEventCode::GoToScreen)});
        RouterSubscription shows(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& payload) {
                                     sectionEvents.push_back(PayloadRecord<UIStoreScreenData>(payload));
                                 }),
                                 {EventValue(kShowStoreSection)});
        // Each way from the home screen, until the store screen has opened.
        const auto fromHome = [&](const std::function<void()>& way) {
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            ASSERT_TRUE(boot_rig::RunUntil(host, [] { return SpcCurrentScreen() == ScreenNames::HomeScreen; }, {.gameSeconds = 10.0}));
            screens->CloseAllPopups();
            host.RunFrames(2, 30.0);
            way();
            ASSERT_TRUE(boot_rig::RunUntil(host, [] { return SpcStoreScreen() != nullptr; }, {.gameSeconds = 10.0})) << out.str();
            host.RunFrames(3, 30.0);
        };
        fromHome([] {
            deeplinks::DeepLinkProcessor* links = ComposedDeepLinks();
            ASSERT_NE(links, nullptr);
            links->TryProcessDeepLinkData(deeplinks::DeepLinkData{{"DeepLinkAction", "GotoStore"}, {"StoreSection", "SpecialOffer"}});
            links->InvokeCachedAction();
        });
        fromHome([] { MakeGameTutorialServices().showOfferInStore(1); });
        fromHome([&] {
            EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                             EventParameter(EventParameterArray{EventParameter(PopupNames::HomeScreenOffersPopup),
                                                                                EventParameter(HomeScreenOffersData{})}));
            UIHomeOffersPopup* popup = nullptr;
            ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
                auto* open = dynamic_cast<UIHomeOffersPopup*>(screens->GetPopupIfOpen(PopupNames::HomeScreenOffersPopup));
                return (popup = open != nullptr && open->IsOpen() ? open : nullptr) != nullptr;
            }, {.gameSeconds = 10.0}));
            host.RunFrames(2, 30.0);
            seenReports.clear();  // this showing's only
            popup->m_storeButton->onClick.Invoke();
        });
        UIGameStoreScreen* screen = SpcStoreScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->m_mainContentArea, nullptr);
        // The popup's offer 0 is the page's first offer row, brought to the viewport's top.
        const QZScrollRectItem* row0 = screen->m_offerSlots[0];
        openedAtOffer = row0 != nullptr && row0->GetGameObject().IsActiveSelf();
        pageAtOffer = screen->m_mainContentArea->GetAnchoredPosition().y;
        if (row0 != nullptr) {
            firstOfferRow = -screen->m_mainContentArea->GetTransform().InverseTransformPoint(row0->GetGameObject().GetTransform().GetPosition()).y;
        }
        seenAtTop = screen->OffersSeen();
        sightingsAtTop = screen->PitPassSightings();

        // The third row's top at the viewport's middle: the second and third rows are near it.
        half = screen->m_mainScrollRect->GetViewRect().GetSize().y * 0.5f;
        screen->m_mainContentArea->SetAnchoredPosition({0.0f, firstOfferRow + 2.0f * 180.0f - half});
        host.RunFrames(3, 30.0);
        screen->m_mainContentArea->SetAnchoredPosition({0.0f, firstOfferRow + 2.0f * 180.0f - half + 1.0f});
        host.RunFrames(3, 30.0);  // moved again: nothing reported twice
        seenAfterMove = screen->OffersSeen();

        // A move to the open store through the main screens' navigation: no move, its section.
        const std::size_t movesBefore = moves.size();
        MainScreensStateManager* navigation = ComposedMainScreens();
        ASSERT_NE(navigation, nullptr);
        navigation->GoToStoreScreen(GameWebStoreData(), StoreSection::Crates, -1, StoreScrollMode::Scroll);
        host.RunFrames(3, 30.0);
        EXPECT_EQ(moves.size(), movesBefore) << "the open store is not moved to again";
        const kiln::RectTransform* crates = screen->m_sectionRoots[static_cast<std::size_t>(StoreSection::Crates)];
        ASSERT_NE(crates, nullptr);
        crateSectionShown = std::fabs(screen->m_mainContentArea->GetAnchoredPosition().y + crates->GetTransform().GetLocalPosition().y + 10.0f) < 1.0f;

        // The trading panel brought into view (a frame later): the pit pass panel beside it.
        ShowGameStoreScreen(StoreSection::MaxAssetTrading);
        host.RunFrames(4, 30.0);
        sightingsAtPanels = screen->PitPassSightings();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_EQ(moves.size(), 3u) << out.str();
    EXPECT_EQ(moves[0].section, StoreSection::SpecialOffer) << "the link's store section";
    EXPECT_EQ(moves[0].mode, StoreScrollMode::Scroll);
    EXPECT_EQ(moves[0].offerIndex, -1);
    EXPECT_EQ(moves[1].section, StoreSection::SpecialOffer) << "the tutorial's offer";
    EXPECT_EQ(moves[1].mode, StoreScrollMode::JumpToPosition);
    EXPECT_EQ(moves[1].offerIndex, 1);
    EXPECT_EQ(moves[2].section, StoreSection::SpecialOffer) << "the offers popup's store button";
    EXPECT_EQ(moves[2].mode, StoreScrollMode::JumpToPosition);
    EXPECT_EQ(moves[2].offerIndex, 0);
    for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_TRUE(moves[i].carriesWebStore) << "move " << i << " carries the web store's state";
    EXPECT_TRUE(openedAtOffer);
    EXPECT_NEAR(pageAtOffer, firstOfferRow, 1.0f) << "the page opened at the popup's offer";
    // The rows' tops lie 180 apart from the first; a row is seen within 250 of the middle.
    ASSERT_GT(half, 250.0f) << "the first row at the viewport's top is not near its middle";
    std::vector<bool> nearAtTop, nearAfterMove;
    std::vector<std::string> reportsExpected;
    for (int i = 0; i < 3; ++i) nearAtTop.push_back(std::fabs(180.0f * static_cast<float>(i) - half) < 250.0f);
    for (int i = 0; i < 3; ++i) nearAfterMove.push_back(nearAtTop[i] || i > 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 3; ++i) {
            if (pass == 0 ? nearAtTop[i] : nearAfterMove[i] && !nearAtTop[i])
                reportsExpected.push_back("page-offer-" + std::to_string(i) + " Store " + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(seenAtTop, nearAtTop) << "the rows near the middle with the first at the top";
    EXPECT_EQ(seenAfterMove, nearAfterMove) << "and those near it after the move";
    std::vector<std::string> storeReports;
    for (const std::string& report : seenReports)
        if (report.find(" Store ") != std::string::npos) storeReports.push_back(report);
    EXPECT_EQ(storeReports, reportsExpected) << "each seen row reported once, with its place";
    ASSERT_EQ(sectionEvents.size(), 2u) << "the navigation's and the trading panel's";
    ASSERT_TRUE(sectionEvents[0]);
    EXPECT_EQ(sectionEvents[0]->m_section, StoreSection::Crates);
    EXPECT_EQ(sectionEvents[0]->m_scrollMode, StoreScrollMode::JumpToPosition) << "the open store jumps";
    EXPECT_TRUE(crateSectionShown) << "the page is at the crates section";
    EXPECT_EQ(sightingsAtTop, 0) << "the pit pass panel is far from the middle at first";
    ASSERT_TRUE(pitPassShown) << "the pass is on sale";
    EXPECT_EQ(sightingsAtPanels, 1) << "seen once with the panels in view";
}

// The trading introduction's button moves to the store at the trading panel with the web store's
// state, and the page comes to that panel; the quick-menu bar's buttons show with their sections,
// a press scrolls the page (animated, input held meanwhile) to its section, and the bar
// highlights the section nearest the viewport's middle as the page moves.
TEST(StorePanelsCompositionTest, TheTradingIntroductionAndTheQuickMenuBringTheirSectionsIntoView) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-quick-menu-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    std::vector<std::shared_ptr<UIStoreScreenData>> moves;
    bool reached = false, carriesWebStore = false, introClosed = false, tradingInView = false;
    bool heldDuringScroll = false, releasedAfter = false, atCrates = false;
    std::vector<std::string> buttonsAsSections;
    std::string highlightedAtBoosts, highlightedAtCrates;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
            return SpcCurrentScreen() == ScreenNames::HomeScreen && store != nullptr && store->IsReady();
        }, {.gameSeconds = 30.0}));
        reached = true;
        screens->CloseAllPopups();
        host.RunFrames(2, 30.0);
        auto* webStore = dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager());
        ASSERT_NE(webStore, nullptr);
        webStore->MarkFreeGiftClaimed(Game::ServerTime());
        RouterSubscription goTos(EventRouter::Global(), EventRouter::Handler2([&](EventValue, const EventParameter& payload) {
                                     if (const auto* goTo = std::any_cast<EventPayloadGoToScreen>(&payload)) {
                                         if (goTo->Target() == ScreenNames::StoreScreen) moves.push_back(PayloadRecord<UIStoreScreenData>(goTo->Payload()));
                                     } else if (const auto* pair = std::any_cast<EventParameterArray>(&payload); pair != nullptr && pair->size() == 2) {
                                         const auto* target = std::any_cast<ScreenNames>(&(*pair)[0]);
                                         if (target != nullptr && *target == ScreenNames::StoreScreen) moves.push_back(PayloadRecord<UIStoreScreenData>((*pair)[1]));
                                     }
                                 }),
                                 {EventValue(QuarnUIEventCode::GoToScreen)});

        // The introduction, as the home chain opens it.
        QuarnScreenManager::OpenPopup(PopupNames::TradingIntroductionPopup);
        QuarnScreenBase* intro = nullptr;
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            intro = screens->GetPopupIfOpen(PopupNames::TradingIntroductionPopup);
            return intro != nullptr && intro->IsOpen();
        }, {.gameSeconds = 10.0}));
        kiln::Button* trade = nullptr;
        for (kiln::Button* button : intro->GetGameObject().GetComponentsInChildren<kiln::Button>(true))
            if (button->GetGameObject().GetName() == "OpenAssetTradingButton") trade = button;
        ASSERT_NE(trade, nullptr);
        trade->onClick.Invoke();
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return SpcStoreScreen() != nullptr; }, {.gameSeconds = 10.0})) << out.str();
        host.RunFrames(4, 30.0);  // the trading panel's place is read a frame after opening
        const QuarnScreenBase* introAfter = screens->GetPopupIfOpen(PopupNames::TradingIntroductionPopup);
        introClosed = introAfter == nullptr || !introAfter->IsOpen();
        if (!moves.empty() && moves.front()) carriesWebStore = moves.front()->m_webStoreData.FreeGiftMetadata.IsFreeGiftClaimed;
        UIGameStoreScreen* screen = SpcStoreScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->m_tradingRoot, nullptr);
        kiln::RectTransform* content = screen->m_mainContentArea;
        ASSERT_NE(content, nullptr);
        const float half = screen->m_mainScrollRect->GetViewRect().GetSize().y * 0.5f;
        const float tradingY = content->GetTransform().InverseTransformPoint(screen->m_tradingRoot->GetTransform().GetPosition()).y;
        tradingInView = std::fabs(content->GetAnchoredPosition().y - std::max(0.0f, -tradingY - half)) < 1.0f;

        // The bar's buttons show exactly with their sections.
        for (StoreSection section : {StoreSection::Crates, StoreSection::PowerUps, StoreSection::Objectives, StoreSection::Boosts,
                                     StoreSection::SoftCurrency, StoreSection::PremiumCurrency}) {
            const auto index = static_cast<std::size_t>(section);
            const kiln::RectTransform* root = screen->m_sectionRoots[index];
            const kiln::RectTransform* buttonRoot = screen->m_quickMenuButtonRoots[index];
            ASSERT_NE(root, nullptr);
            ASSERT_NE(buttonRoot, nullptr);
            ASSERT_NE(screen->m_quickMenuButtons[index], nullptr);
            if (root->GetGameObject().IsActiveSelf() == buttonRoot->GetGameObject().IsActiveSelf()) buttonsAsSections.push_back(ToString(section));
        }

        // A press of the crates button: the page scrolls there, holding input until it arrives.
        const kiln::CanvasGroup* group = screen->m_mainScrollCanvasGroup;
        ASSERT_NE(group, nullptr);
        kiln::PointerEventData press;
        screen->m_quickMenuButtons[static_cast<std::size_t>(StoreSection::Crates)]->OnPointerClick(press);
        host.RunFrames(1, 30.0);
        heldDuringScroll = !group->GetInteractable();
        host.RunFrames(120, 30.0);
        releasedAfter = group->GetInteractable();
        const kiln::RectTransform* crates = screen->m_sectionRoots[static_cast<std::size_t>(StoreSection::Crates)];
        atCrates = std::fabs(content->GetAnchoredPosition().y + crates->GetTransform().GetLocalPosition().y + 10.0f) < 1.0f;

        // The page moved to put a section's centre at the viewport's middle: the bar highlights it.
        ASSERT_NE(screen->m_quickMenuBar, nullptr);
        const auto* bar = screen->m_quickMenuBar->GetGameObject().GetComponent<kiln::Animator>();
        ASSERT_NE(bar, nullptr);
        const auto highlighted = [&] {
            std::string names;
            for (std::size_t i = 0; i < screen->m_sectionRoots.size(); ++i) {
                const std::string name = ToString(static_cast<StoreSection>(i));
                if (screen->m_sectionRoots[i] != nullptr && bar->GetBool(name)) names += (names.empty() ? "" : " ") + name;
            }
            return names;
        };
        const auto centre = [&](StoreSection section) {
            const kiln::RectTransform* root = screen->m_sectionRoots[static_cast<std::size_t>(section)];
            content->SetAnchoredPosition({0.0f, -root->GetTransform().GetLocalPosition().y + root->GetRect().height * 0.5f - half});
            host.RunFrames(3, 30.0);
        };
        centre(StoreSection::Boosts);
        highlightedAtBoosts = highlighted();
        centre(StoreSection::Crates);
        highlightedAtCrates = highlighted();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_EQ(moves.size(), 1u) << "the introduction's move" << out.str();
    ASSERT_TRUE(moves[0]);
    EXPECT_EQ(moves[0]->m_section, StoreSection::MaxAssetTrading);
    EXPECT_EQ(moves[0]->m_scrollMode, StoreScrollMode::JumpToPosition);
    EXPECT_EQ(moves[0]->m_offerIndex, -1);
    EXPECT_TRUE(carriesWebStore) << "the move carries the web store's state";
    EXPECT_TRUE(introClosed);
    EXPECT_TRUE(tradingInView) << "the page centred on the trading panel";
    EXPECT_EQ(buttonsAsSections, (std::vector<std::string>{"Crates", "PowerUps", "Objectives", "Boosts", "SoftCurrency", "PremiumCurrency"}));
    EXPECT_TRUE(heldDuringScroll) << "input is held during the animated scroll";
    EXPECT_TRUE(releasedAfter);
    EXPECT_TRUE(atCrates) << "the page is at the crates section";
    EXPECT_EQ(highlightedAtBoosts, "Boosts");
    EXPECT_EQ(highlightedAtCrates, "Crates") << "the earlier highlight is reset";
}

// ---- the popups' ways into the store ----

// The moves to the store screen (either way the UI events carry them), each as its data.
class SpcStoreMoves {
public:
    SpcStoreMoves()
        : m_subscription(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& payload) {
                             if (const auto* goTo = std::any_cast<EventPayloadGoToScreen>(&payload)) {
                                 if (goTo->Target() == ScreenNames::StoreScreen) moves.push_back(PayloadRecord<UIStoreScreenData>(goTo->Payload()));
                             } else if (const auto* pair = std::any_cast<EventParameterArray>(&payload); pair != nullptr && pair->size() == 2) {
                                 const auto* target = std::any_cast<ScreenNames>(&(*pair)[0]);
                                 if (target != nullptr && *target == ScreenNames::StoreScreen) moves.push_back(PayloadRecord<UIStoreScreenData>((*pair)[1]));
                             }
                         }),
                         {EventValue(QuarnUIEventCode::GoToScreen)}) {}
    std::vector<std::shared_ptr<UIStoreScreenData>> moves;

private:
    RouterSubscription m_subscription;
};

template <typename T>
T* SpcOpenPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* popup = dynamic_cast<T*>(screens != nullptr ? screens->GetPopupIfOpen(name) : nullptr);
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

UITopBar* SpcTopBar() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* bar = dynamic_cast<UITopBar*>(screens != nullptr ? screens->GetOverlay(OverlayNames::TopBar) : nullptr);
    return bar != nullptr && bar->IsOpen() ? bar : nullptr;
}

// Home with the store ready, the bars up and no popup open (the arrival's closed).
void SpcHomeAtRest(kiln::HeadlessHost& host) {
    QuarnScreenManager* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
        const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
        return SpcCurrentScreen() == ScreenNames::HomeScreen && store != nullptr && store->IsReady() && SpcBottomBar() != nullptr &&
               SpcTopBar() != nullptr;
    }, {.gameSeconds = 30.0}));
    screens->CloseAllPopups();
    host.RunFrames(2, 30.0);
}

// Where a move to the section leaves the page: the section's top at the viewport's top, as far
// as the page reaches.
float SpcPageAtSection(const UIGameStoreScreen& screen, StoreSection section) {
    const kiln::RectTransform* root = screen.m_sectionRoots[static_cast<std::size_t>(section)];
    const float reach = screen.m_mainContentArea->GetRect().height - screen.m_mainScrollRect->GetViewRect().GetSize().y;
    return std::min(-root->GetTransform().GetLocalPosition().y - 10.0f, reach);
}

// The store screen after a popup's way in, as the tests read it.
struct SpcArrival {
    bool opened = false, popupsClosed = false, carriesWebStore = false;
    std::vector<std::shared_ptr<UIStoreScreenData>> moves;
    float page = -1.0f, pageAtSection = -2.0f;
};

// Runs until the store screen is open after the press, and reads it at the move's section.
SpcArrival SpcArriveInStore(kiln::HeadlessHost& host, const SpcStoreMoves& recorded, std::size_t movesBefore) {
    SpcArrival arrival;
    arrival.opened = static_cast<bool>(boot_rig::RunUntil(host, [] { return SpcStoreScreen() != nullptr; }, {.gameSeconds = 10.0}));
    host.RunFrames(4, 30.0);
    arrival.popupsClosed = !Game::ScreenManager()->IsAnyPopupOpen();
    arrival.moves.assign(recorded.moves.begin() + static_cast<std::ptrdiff_t>(movesBefore), recorded.moves.end());
    const auto* webStore = dynamic_cast<const store::WebStoreManager*>(Game::WebStoreManager());
    if (!arrival.moves.empty() && arrival.moves.front() && webStore != nullptr) {
        arrival.carriesWebStore = arrival.moves.front()->m_webStoreData.FreeGiftPanelUIVisible == webStore->UISettings().FreeGiftPanelUIVisible &&
                                  arrival.moves.front()->m_webStoreData.FreeGiftMetadata.IsFreeGiftClaimed == webStore->GetFreeGiftMetadata().IsFreeGiftClaimed;
    }
    const UIGameStoreScreen* screen = SpcStoreScreen();
    if (screen != nullptr && !arrival.moves.empty() && arrival.moves.front()) {
        arrival.page = screen->m_mainContentArea->GetAnchoredPosition().y;
        arrival.pageAtSection = SpcPageAtSection(*screen, arrival.moves.front()->m_section);
    }
    return arrival;
}

void SpcExpectArrivalAt(const SpcArrival& arrival, StoreSection section, const std::string& log) {
    ASSERT_TRUE(arrival.opened) << log;
    EXPECT_TRUE(arrival.popupsClosed) << "every popup closed on the way";
    ASSERT_EQ(arrival.moves.size(), 1u) << log;
    ASSERT_TRUE(arrival.moves[0]);
    EXPECT_EQ(arrival.moves[0]->m_section, section);
    EXPECT_EQ(arrival.moves[0]->m_scrollMode, StoreScrollMode::JumpToPosition);
    EXPECT_EQ(arrival.moves[0]->m_offerIndex, -1);
    EXPECT_TRUE(arrival.carriesWebStore) << "the move carries the web store's state";
    EXPECT_GT(arrival.pageAtSection, 0.0f) << "the section lies below the page's top";
    EXPECT_NEAR(arrival.page, arrival.pageAtSection, 1.0f) << "the page is at the section";
}

// Opened without its data the cash mini store closes. A paid name change short of the fee opens
// it over the name popup, with the store's cash packs chosen for the missing cash and the offer
// that covers it (reported shown and seen there); the top bar draws in front of it while it is open. Its store button closes every popup and shows the store
// at the cash packs; the top bar is drawn by the main camera again.
TEST(StorePanelsCompositionTest, ThePaidNameChangesCashMiniStoreGoesToTheStoreAtTheCashPacks) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    // A store offer granting 50 cash: it covers the one buck missing.
    nlohmann::json cashOffer = SocBonusOffer("cash-offer", "", 100, nlohmann::json::array({SocReward(1, "", 50)}), now);
    cashOffer["storeId"] = nullptr;
    SocServe(fixture, {"cash-small", "cash-large"}, nlohmann::json::array({cashOffer}), now);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-cash-mini-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, opened = false, barInFront = false, barBack = true, closedWithoutData = false;
    std::size_t packsShown = 0, packsExpected = 99;
    bool firstPackButton = false, offerShown = false;
    std::string offerName;
    std::vector<std::string> offerReports;
    SpcArrival arrival;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        SpcHomeAtRest(host);
        reached = true;
        // Opened without its data (no missing amount), it has nothing to sell and closes.
        QuarnScreenManager::OpenPopup(PopupNames::MiniStorePopupBucks);
        host.RunFrames(6, 30.0);
        closedWithoutData = !Game::ScreenManager()->IsPopupOpen(PopupNames::MiniStorePopupBucks) &&
                            Game::ScreenManager()->GetPopup(PopupNames::MiniStorePopupBucks) != nullptr;
        using State = EditPlayerNameFlow::State;
        // Opens the name popup, sends `name` and waits for the confirmation.
        const auto confirmationOf = [&](const std::string& name) -> UIEditPlayerNamePopup* {
            QuarnScreenManager::OpenPopup(PopupNames::EditPlayerNamePopup, std::make_shared<UIEditPlayerNamePopupData>("Racer"));
            UIEditPlayerNamePopup* popup = nullptr;
            if (!boot_rig::RunUntil(host, [&] { return (popup = SpcOpenPopup<UIEditPlayerNamePopup>(PopupNames::EditPlayerNamePopup)) != nullptr; },
                                    {.gameSeconds = 10.0})) {
                return nullptr;
            }
            popup->Behaviour()->SetInput(name);
            popup->m_enterNameButton->onClick.Invoke();
            const bool confirming = static_cast<bool>(boot_rig::RunUntil(
                host, [&] { return popup->Behaviour()->CurrentState() == State::Confirmation; }, {.gameSeconds = 10.0}));
            return confirming ? popup : nullptr;
        };
        // The first change is free; the next one costs the fee, one buck short of it.
        UIEditPlayerNamePopup* popup = confirmationOf("Firstname");
        ASSERT_NE(popup, nullptr) << out.str();
        popup->m_confirmNameButtonFree->onClick.Invoke();
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return popup->Behaviour()->CurrentState() == State::Finished; }, {.gameSeconds = 10.0}));
        popup->m_continueButton->onClick.Invoke();
        host.RunFrames(2, 30.0);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        Game::BackendSessionState()->PremiumCurrency = testing::FixtureNameChanges::kFee - 1;
        auto* offers = dynamic_cast<store::OffersManager*>(Game::OffersManager());
        ASSERT_NE(offers, nullptr);
        store::StoreAnalyticsHooks hooks;
        const auto report = [&offerReports](const char* what) {
            return [&offerReports, what](const store::OfferReceipt& receipt, const store::OfferPlacementInfo& placement) {
                if (placement.source != "Store") offerReports.push_back(std::string(what) + " " + receipt.OfferId() + " " + placement.source);
            };
        };
        hooks.offerShown = report("shown");
        hooks.offerSeen = report("seen");
        offers->SetAnalyticsHooks(std::move(hooks));
        popup = confirmationOf("Secondname");
        ASSERT_NE(popup, nullptr) << out.str();
        popup->m_confirmNameButtonPaid->onClick.Invoke();
        UIGameMiniStorePopupBucks* mini = nullptr;
        opened = static_cast<bool>(boot_rig::RunUntil(
            host, [&] { return (mini = SpcOpenPopup<UIGameMiniStorePopupBucks>(PopupNames::MiniStorePopupBucks)) != nullptr; }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(opened) << out.str();
        host.RunFrames(2, 30.0);
        barInFront = SpcTopBar() != nullptr && SpcTopBar()->DrawsInFrontOfPopups();
        const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
        packsExpected = store::ChooseMiniStorePacks(store->PremiumCurrency(), 1).size();
        packsShown = mini->Behaviour()->ShownPacks().size();
        firstPackButton = mini->m_packButtons[0]->GetGameObject().IsActiveSelf();
        offerShown = mini->m_offerContainer->IsActiveSelf();
        offerName = mini->m_offerLabel->GetText();

        SpcStoreMoves moves;
        mini->m_storeButton->onClick.Invoke();
        arrival = SpcArriveInStore(host, moves, 0);
        barBack = SpcTopBar() != nullptr && SpcTopBar()->DrawsInFrontOfPopups();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(closedWithoutData) << "loaded, and closed for want of its data";
    EXPECT_TRUE(barInFront) << "the top bar in front of the mini store";
    EXPECT_GE(packsExpected, 1u) << "the fixture sells cash packs";
    EXPECT_EQ(packsShown, packsExpected) << "the packs chosen for the one buck missing";
    EXPECT_TRUE(firstPackButton);
    EXPECT_TRUE(offerShown) << "the offer that covers the missing cash";
    EXPECT_EQ(offerName, "Bonus cash-offer");
    EXPECT_EQ(offerReports, (std::vector<std::string>{"shown cash-offer MiniStorePopUp", "seen cash-offer MiniStorePopUp"}));
    SpcExpectArrivalAt(arrival, StoreSection::PremiumCurrency, out.str());
    EXPECT_FALSE(barBack) << "the top bar back with the main camera";
}

// A coin price over the balance (as a card upgrade's) opens the coin mini store for the missing
// coins, which asks the server for their cash price and shows it; its store button shows the
// store at the coin packs. Closed before its quote arrives, it leaves no loading popup behind.
TEST(StorePanelsCompositionTest, TheCoinMiniStoreQuotesTheMissingCoinsAndGoesToTheStoreAtTheCoinPacks) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-coin-mini-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, opened = false, quoted = false, barInFront = false, loadingWhileWaiting = false, nothingLeftOpen = false;
    std::vector<testing::RecordedRequest> priceRequests;
    std::string amountText, priceText, amountExpected, priceExpected;
    SpcArrival arrival;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        SpcHomeAtRest(host);
        reached = true;
        // The fixture quotes one cash for every 25 coins: 12 for the 300 missing.
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "CardUpgrade";
        trigger.itemName = "Driver_CardUpgrade";
        trigger.itemAmount = 1;
        trigger.currencyAmount = Game::BackendSessionState()->SoftCurrency + 300;
        trigger.currency = store::QZCurrencyType::SoftCurrency;
        rows::StorePurchasesOfGame().openMiniStore(trigger);
        UIGameMiniStorePopupCoins* mini = nullptr;
        opened = static_cast<bool>(boot_rig::RunUntil(
            host, [&] { return (mini = SpcOpenPopup<UIGameMiniStorePopupCoins>(PopupNames::MiniStorePopupCoins)) != nullptr; }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(opened) << out.str();
        quoted = static_cast<bool>(boot_rig::RunUntil(host, [&] { return mini->Behaviour()->PurchasePrice() == 12; }, {.gameSeconds = 10.0}));
        host.RunFrames(2, 30.0);
        priceRequests = fixture.RequestsTo("api/game/currencyprice");
        amountText = mini->m_coinsAmountLabel->GetText();
        priceText = mini->m_purchasePriceLabel->GetText();
        // Localised while the game's texts are loaded.
        amountExpected = QuarnText::Localise(std::string_view("MINI_STORE_COINS_AMOUNT"), "300");
        priceExpected = QuarnText::Localise(std::string_view("MINI_STORE_PURCHASE_PRICE"), "12");
        barInFront = SpcTopBar() != nullptr && SpcTopBar()->DrawsInFrontOfPopups();

        SpcStoreMoves moves;
        mini->m_storeButton->onClick.Invoke();
        arrival = SpcArriveInStore(host, moves, 0);

        // Opened again with its quote held at the server: closed by the player before the quote,
        // it takes its loading popup with it.
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return SpcCurrentScreen() == ScreenNames::HomeScreen; }, {.gameSeconds = 10.0}));
        Game::ScreenManager()->CloseAllPopups();
        host.RunFrames(2, 30.0);
        testing::ScriptedReply held;  // the fixture's own quote, held
        held.hold = true;
        fixture.Script("api/game/currencyprice", held);
        rows::StorePurchasesOfGame().openMiniStore(trigger);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return (mini = SpcOpenPopup<UIGameMiniStorePopupCoins>(PopupNames::MiniStorePopupCoins)) != nullptr; },
                                       {.gameSeconds = 10.0}));
        host.RunFrames(3, 30.0);
        loadingWhileWaiting = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
        mini->m_closeButton->onClick.Invoke();
        host.RunFrames(3, 30.0);
        nothingLeftOpen = !Game::ScreenManager()->IsAnyPopupOpen();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(quoted) << out.str();
    EXPECT_TRUE(loadingWhileWaiting) << "the loading popup while the quote is on its way";
    EXPECT_TRUE(nothingLeftOpen) << "no loading popup left behind";
    ASSERT_EQ(priceRequests.size(), 1u);
    const nlohmann::json asked = nlohmann::json::parse(priceRequests[0].body, nullptr, false);
    EXPECT_EQ(asked.value("softCurrency", int64_t{-1}), 300) << "the missing coins";
    // The labels' texts with the amounts as their parameter (the keys' texts come from the designers).
    EXPECT_EQ(amountText, amountExpected);
    EXPECT_EQ(priceText, priceExpected);
    EXPECT_TRUE(barInFront);
    SpcExpectArrivalAt(arrival, StoreSection::SoftCurrency, out.str());
}

// A race weekend's registration 130 coins short of its fee opens the coin mini store for the 130
// missing (quoted by the fixture at one cash per 25 coins) and registers nothing; its buy takes
// that cash for the coins, and the enter button then registers the player.
TEST(StorePanelsCompositionTest, ARaceWeekendJoinShortOfCoinsOpensTheCoinMiniStoreForTheMissingCoins) {
    // What the program's product-analytics provider was sent.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.RaceWeekends().AddEvent(3600);  // its first qualifying round an hour in
    // The race weekend paths keep a book of their own (the player is "me" there): it covers any fee.
    fixture.RaceWeekends().balances["me"] = 1000000;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-weekend-coins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    constexpr int64_t kShort = 130;
    bool reached = false, joinOpened = false, miniOpened = false, quoted = false, bought = false;
    int32_t miniStoreOpenings = -1;
    int64_t fee = 0, quotedPrice = -1, coinsAfter = -1, cashAfter = -1;
    size_t registersWhenShort = 99, registersAfter = 0;
    std::vector<testing::RecordedRequest> priceRequests, purchaseRequests;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        SpcHomeAtRest(host);
        const RaceWeekendManager* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
        const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
        ASSERT_TRUE(event != nullptr && !event->DifficultyTiers.empty()) << out.str();
        reached = true;
        const std::shared_ptr<RaceWeekendDifficultyTier> tier = event->DifficultyTiers.front();
        fee = tier->EntryFee;
        ASSERT_GT(fee, kShort);
        // The player holds the fee less 130 coins and 40 cash, at the server and in the game.
        const std::string player = SaveManager::Current()->m_quarnId;
        fixture.SetProfileValue(player, "softCurrency", fee - kShort);
        fixture.SetProfileValue(player, "hardCurrency", 40);
        SessionState* session = Game::BackendSessionState();
        ASSERT_NE(session, nullptr);
        session->UpdateSoftCurrency(fee - kShort, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
        session->UpdatePremiumCurrency(40, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());

        QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendJoinPopup, std::make_shared<RaceWeekendJoinPopupData>(tier));
        UIGameRaceWeekendJoinPopup* join = nullptr;
        joinOpened = static_cast<bool>(boot_rig::RunUntil(host, [&] {
            auto* popup = dynamic_cast<UIGameRaceWeekendJoinPopup*>(Game::ScreenManager()->GetPopup(PopupNames::RaceWeekendJoinPopup));
            join = popup != nullptr && popup->IsOpen() && popup->Shown().enterEnabled ? popup : nullptr;
            return join != nullptr;
        }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(joinOpened) << out.str();
        join->ConfirmJoin();
        miniStoreOpenings = join->MiniStoreOpenings();
        UIGameMiniStorePopupCoins* mini = nullptr;
        miniOpened = static_cast<bool>(boot_rig::RunUntil(
            host, [&] { return (mini = SpcOpenPopup<UIGameMiniStorePopupCoins>(PopupNames::MiniStorePopupCoins)) != nullptr; }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(miniOpened) << out.str();
        quoted = static_cast<bool>(boot_rig::RunUntil(host, [&] { return mini->Behaviour()->PurchasePrice() > 0; }, {.gameSeconds = 10.0}));
        quotedPrice = mini->Behaviour()->PurchasePrice();
        priceRequests = fixture.RequestsTo("api/game/currencyprice");
        registersWhenShort = fixture.RequestsTo("api/game/gpevent/register").size();

        // Bought: the coins now cover the fee, and the enter button registers.
        mini->m_buyButton->onClick.Invoke();
        bought = static_cast<bool>(boot_rig::RunUntil(
            host, [&] { return Game::BackendSessionState()->SoftCurrency == fee && !boot_rig::ExchangeInFlight(); }, {.gameSeconds = 10.0}));
        purchaseRequests = fixture.RequestsTo("api/game/purchasecoins");
        coinsAfter = Game::BackendSessionState()->SoftCurrency;
        cashAfter = Game::BackendSessionState()->PremiumCurrency;
        Game::ScreenManager()->ClosePopup(PopupNames::MiniStorePopupCoins);
        host.RunFrames(3, 30.0);
        if (auto* again = dynamic_cast<UIGameRaceWeekendJoinPopup*>(Game::ScreenManager()->GetPopup(PopupNames::RaceWeekendJoinPopup));
            again != nullptr && again->IsOpen()) {
            again->ConfirmJoin();
            boot_rig::RunUntil(host, [&] { return !fixture.RequestsTo("api/game/gpevent/register").empty() && !boot_rig::ExchangeInFlight(); },
                               {.gameSeconds = 10.0});
        }
        registersAfter = fixture.RequestsTo("api/game/gpevent/register").size();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(joinOpened);
    ASSERT_TRUE(miniOpened) << "the coin mini store for the missing coins";
    EXPECT_EQ(miniStoreOpenings, 1);
    EXPECT_TRUE(quoted) << out.str();
    EXPECT_EQ(registersWhenShort, 0u) << "nothing registered while short";
    ASSERT_EQ(priceRequests.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(priceRequests[0].body, nullptr, false).value("softCurrency", int64_t{-1}), kShort)
        << "the quote is for the missing coins";
    EXPECT_EQ(quotedPrice, testing::FixtureGame::CoinsCashPrice(kShort));
    EXPECT_TRUE(bought) << out.str();
    ASSERT_EQ(purchaseRequests.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(purchaseRequests[0].body, nullptr, false).value("softCurrency", int64_t{-1}), kShort);
    EXPECT_EQ(coinsAfter, fee);
    EXPECT_EQ(cashAfter, 40 - testing::FixtureGame::CoinsCashPrice(kShort));
    EXPECT_EQ(registersAfter, 1u) << "the enter button registers once the coins cover the fee";

    // The mini store's opening at its price, then the coin purchase's start and completion, each
    // naming the registration that opened it.
    const int64_t price = testing::FixtureGame::CoinsCashPrice(kShort);
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> reported;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (!payload.is_object()) continue;  // the SDK's other calls
        if (name == "MiniStore.PopUp" || payload.value("MiniStoreTriggerItemType", std::string()) == "GPRegistration")
            reported.emplace_back(name, payload);
    }
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].first, "MiniStore.PopUp");
    EXPECT_EQ(reported[1].first, "Store.PurchaseStart");
    EXPECT_EQ(reported[2].first, "Store.PurchaseComplete");
    const Quarn::Analytics::EventParameters& popup = reported[0].second;
    EXPECT_EQ(popup.value("CurrencyMissingType", std::string()), "Coins") << popup.dump();
    EXPECT_EQ(popup.value("CurrencyMissingAmount", int64_t{-1}), kShort);
    EXPECT_EQ(popup.value("MiniStoreTriggerItemType", std::string()), "GPRegistration");
    EXPECT_FLOAT_EQ(popup.value("MiniStoreTriggerCurrencyAmount", -1.0f), static_cast<float>(fee));
    EXPECT_FLOAT_EQ(popup.value("PurchaseCurrencyAmount1", -1.0f), static_cast<float>(price));
    for (std::size_t i = 1; i < reported.size(); ++i) {
        const Quarn::Analytics::EventParameters& purchase = reported[i].second;
        EXPECT_EQ(purchase.value("CurrencyAmount", int64_t{-1}), price) << purchase.dump();
        EXPECT_EQ(purchase.value("ItemType", std::string()), "SoftCurrency");
        EXPECT_EQ(purchase.value("Item1Amount", int64_t{-1}), kShort);
        EXPECT_EQ(purchase.value("MiniStoreFlag", false), true);
        EXPECT_TRUE(purchase.contains("UserId")) << "after the standard payload";
    }
}

// A club's creation 80 cash short of its fee opens the cash mini store for the 80 missing: of the
// store's two cash offers it shows the one that covers 80 (200 cash, not the 50), and the form
// goes no further.
TEST(StorePanelsCompositionTest, AClubCreationShortOfCashOpensTheCashMiniStoreForTheMissingCash) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    nlohmann::json smallOffer = SocBonusOffer("cash-offer", "", 100, nlohmann::json::array({SocReward(1, "", 50)}), now);
    nlohmann::json bigOffer = SocBonusOffer("big-cash-offer", "", 300, nlohmann::json::array({SocReward(1, "", 200)}), now);
    smallOffer["storeId"] = nullptr;
    bigOffer["storeId"] = nullptr;
    SocServe(fixture, {"cash-small", "cash-large"}, nlohmann::json::array({smallOffer, bigOffer}), now);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-club-fee-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    constexpr int32_t kFee = 100;
    constexpr int64_t kCash = 20;
    bool reached = false, opened = false, submitted = false;
    std::vector<std::string> packsShown, packsExpected;
    std::string offerShown, offerExpected;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        SpcHomeAtRest(host);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        ASSERT_NE(flags, nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        QuarnScreenManager::GoToScreen(ScreenNames::ClubJoinCreateScreen);
        UIGameClubJoinCreateScreen* screen = nullptr;
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            screen = dynamic_cast<UIGameClubJoinCreateScreen*>(Game::ScreenManager()->CurrentScreen());
            return screen != nullptr && screen->Form() != nullptr;
        }, {.gameSeconds = 10.0})) << out.str();
        reached = true;
        clubs_ui::ClubFormController& form = *screen->Form();
        std::shared_ptr<QZClubModel> club = form.GetClub();
        ASSERT_NE(club, nullptr);
        club->Name = "Fixture Racers";
        form.SetClub(club);
        form.SetSubmissionCost(kFee);
        form.OnSubmit = [&submitted] { submitted = true; };
        Game::BackendSessionState()->PremiumCurrency = kCash;
        form.Submit();
        UIGameMiniStorePopupBucks* mini = nullptr;
        opened = static_cast<bool>(boot_rig::RunUntil(
            host, [&] { return (mini = SpcOpenPopup<UIGameMiniStorePopupBucks>(PopupNames::MiniStorePopupBucks)) != nullptr; }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(opened) << out.str();
        host.RunFrames(2, 30.0);
        const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
        const auto* offers = dynamic_cast<const store::OffersManager*>(Game::OffersManager());
        ASSERT_TRUE(store != nullptr && offers != nullptr);
        for (const auto& pack : store::ChooseMiniStorePacks(store->PremiumCurrency(), kFee - kCash)) packsExpected.push_back(pack->Id);
        for (const auto& pack : mini->Behaviour()->ShownPacks()) packsShown.push_back(pack->Id);
        if (auto chosen = store::ChooseMiniStoreOffer(offers->GetCurrentOffers(store::OffersManager::OfferFilter::AllNormal), kFee - kCash))
            offerExpected = chosen->OfferId();
        if (const auto& shown = mini->Behaviour()->ShownOffer()) offerShown = shown->OfferId();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(opened) << "the cash mini store for the missing cash";
    EXPECT_FALSE(submitted) << "the form goes no further while short";
    EXPECT_FALSE(packsExpected.empty()) << "the fixture sells cash packs";
    EXPECT_EQ(packsShown, packsExpected);
    EXPECT_EQ(offerExpected, "big-cash-offer") << "the offer that covers 80 cash";
    EXPECT_EQ(offerShown, offerExpected);
}

// The expired power-ups' notice for a power-up the store sells: the buy button shows; with "not
// today" ticked, buy closes it, keeps the next notice away for a day from the server's time and
// shows the store at its power-ups.
TEST(StorePanelsCompositionTest, TheExpiredPowerUpsBuyGoesToTheStoreAtThePowerUpsAndNotTodayHoldsTheNextNotice) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    // The store sells a double-coins power-up of an hour.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    entries.push_back({{"id", "double-coins"}, {"type", 10}, {"softCurrencyPrice", 0}, {"hardCurrencyPrice", 5}, {"amount", 3600},
                       {"itemId", "double-coins"}, {"maxAmount", 5}});
    entries.push_back(SocPack("cash-pack"));
    fixture.SetStoreEntries(std::move(entries));
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-powerups-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, opened = false, storeHasIt = false, buyShown = false, stillFlagged = true;
    std::vector<PowerUpType> types;
    std::string description;
    base::DateTime hiddenUntil, serverTimeAtBuy;
    SpcArrival arrival;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        SpcHomeAtRest(host);
        reached = true;
        auto* powerUps = dynamic_cast<PowerUpsManager*>(Game::PowerUpsManager());
        ASSERT_NE(powerUps, nullptr);
        const auto endsInAnHour = [](PowerUpType type) {
            return std::vector<std::shared_ptr<PowerUpEffectDTO>>{
                std::make_shared<PowerUpEffectDTO>(static_cast<int32_t>(type), Game::ServerTime().AddHours(1))};
        };
        powerUps->ParsePowerUpEffects(endsInAnHour(PowerUpType::PowerUpCoins), nullptr);
        powerUps->ExpireEffect(PowerUpType::PowerUpCoins);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return powerUps->ShouldShowPopup(); }, {.gameSeconds = 10.0}));
        Game::ScreenManager()->CloseAllPopups();  // whatever the expiry's own checks opened
        host.RunFrames(2, 30.0);
        powerUps->ShowExpiredPopup();  // as the home chain asks it
        UIGamePowerUpExpiredPopup* popup = nullptr;
        opened = static_cast<bool>(boot_rig::RunUntil(
            host, [&] { return (popup = SpcOpenPopup<UIGamePowerUpExpiredPopup>(PopupNames::PowerUpExpiredPopUp)) != nullptr; }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(opened) << out.str();
        host.RunFrames(2, 30.0);
        types = popup->PowerUpTypes();
        storeHasIt = popup->StoreHasIt();
        buyShown = popup->m_buyButton->GetGameObject().IsActiveSelf();
        description = popup->m_powerUpDescription->GetText();

        popup->m_toggleButton->onClick.Invoke();
        SpcStoreMoves moves;
        serverTimeAtBuy = Game::ServerTime();
        popup->m_buyButton->onClick.Invoke();
        arrival = SpcArriveInStore(host, moves, 0);
        hiddenUntil = powerUps->ExpiredPopupHiddenUntil();
        // Another power-up ends: no notice before the day is out.
        powerUps->ParsePowerUpEffects(endsInAnHour(PowerUpType::PowerUpFlags), nullptr);
        powerUps->ExpireEffect(PowerUpType::PowerUpFlags);
        host.RunFrames(10, 30.0);
        stillFlagged = powerUps->ShouldShowPopup();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(opened);
    EXPECT_EQ(types, std::vector<PowerUpType>{PowerUpType::PowerUpCoins});
    EXPECT_TRUE(storeHasIt) << "the store sells the double coins";
    EXPECT_TRUE(buyShown);
    EXPECT_NE(description.find("\n\n"), std::string::npos) << "the store's line follows the expiry's: " << description;
    SpcExpectArrivalAt(arrival, StoreSection::PowerUps, out.str());
    EXPECT_NEAR((hiddenUntil - serverTimeAtBuy).TotalHours(), 24.0, 0.01) << "hidden for a day from the server's time";
    EXPECT_FALSE(stillFlagged) << "the next notice waits for the day";
}


// The text of a reported key; "(none)" when it is missing or not text (a key without a value).
std::string SpcText(const Quarn::Analytics::EventParameters& payload, const char* key) {
    const auto found = payload.find(key);
    return found != payload.end() && found->is_string() ? found->get<std::string>() : std::string("(none)");
}

// An offer dearer than the player's cash opens the cash mini store, named as what opened it.
// There the pack with a bonus offer sells that offer: refused by the server, the store stays open
// with no purchase pending and nothing granted; pressed again, the offer is bought and the store
// closes. Each start and the completion reach the collector as the offers' purchases do, placed
// under the bonus source and naming the offer that opened the store.
TEST(StorePanelsCompositionTest, ACashMiniStoresBonusOfferRefusedByTheServerIsBoughtAtTheNextPress) {
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::time_t now = std::time(nullptr);
    constexpr int64_t kBonusCoins = 100, kBonusCash = 25, kDearCash = 500, kCash = 20, kCoins = 1000;
    // The bonus offer of the pack the store shows (the cheaper one is never offered there); the
    // dear offer costs cash and grants coins, so neither covers the missing cash on its own.
    nlohmann::json bonus = SocBonusOffer("pack-bonus", "cash-large", kBonusCoins, nlohmann::json::array({SocReward(1, "", kBonusCash)}), now);
    nlohmann::json dear = SocBonusOffer("dear-offer", "", 0, nlohmann::json::array({SocReward(0, "", 5000)}), now);
    dear["storeId"] = nullptr;
    dear["hardCurrency1Cost"] = kDearCash;
    dear["analyticsCategory"] = "featured";
    SocServe(fixture, {"cash-small", "cash-large"}, nlohmann::json::array({bonus, dear}), now);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-store-bonus-refused-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    struct Seen {
        bool reached = false, opened = false, dearBought = false, dearFailed = false;
        bool refusedSettled = false, openAfterRefusal = false, pendingAfterRefusal = true, boughtAtSecond = false;
        std::size_t claimsAfterRefusal = 0, claimsAfter = 0;
        int64_t coinsAfterRefusal = -1, cashAfterRefusal = -1, coinsAfter = -1, cashAfter = -1;
        std::string dearNameKey;
    } seen;
    SpcBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        SpcHomeAtRest(host);
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* offers = dynamic_cast<store::OffersManager*>(Game::OffersManager());
        SessionState* session = Game::BackendSessionState();
        ASSERT_TRUE(flags != nullptr && offers != nullptr && session != nullptr);
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::InGameCurrencyPurchasingEnabled, true);
        const std::string player = SaveManager::Current()->m_quarnId;
        fixture.SetProfileValue(player, "softCurrency", kCoins);
        fixture.SetProfileValue(player, "hardCurrency", kCash);
        session->UpdateSoftCurrency(kCoins, ChangeContext::Builder().WithCurrencyIncreaseReason("test").Build());
        session->UpdatePremiumCurrency(kCash, ChangeContext::Builder().WithCurrencyDecreaseReason("test").Build());
        const std::shared_ptr<store::OfferReceipt> dearReceipt = offers->GetValidOfferById("dear-offer");
        ASSERT_TRUE(dearReceipt != nullptr && dearReceipt->Offer != nullptr) << out.str();
        seen.dearNameKey = dearReceipt->Offer->NameKey;
        seen.reached = true;

        PurchaseOfferOfGame(dearReceipt, [&] { seen.dearBought = true; }, [&] { seen.dearFailed = true; });
        UIGameMiniStorePopupBucks* mini = nullptr;
        seen.opened = static_cast<bool>(boot_rig::RunUntil(
            host, [&] { return (mini = SpcOpenPopup<UIGameMiniStorePopupBucks>(PopupNames::MiniStorePopupBucks)) != nullptr; }, {.gameSeconds = 10.0}));
        ASSERT_TRUE(seen.opened) << out.str();
        host.RunFrames(2, 30.0);
        const auto& packs = mini->Behaviour()->ShownPacks();
        const auto shown = std::find_if(packs.begin(), packs.end(), [](const auto& pack) { return pack->Id == "cash-large"; });
        ASSERT_NE(shown, packs.end()) << "the pack with the bonus offer is shown";
        kiln::Button* packButton = mini->m_packButtons[static_cast<std::size_t>(shown - packs.begin())];

        testing::ScriptedReply refused;
        refused.status = 400;
        fixture.Script("api/game/claimofferv3", refused);
        packButton->onClick.Invoke();
        seen.refusedSettled = static_cast<bool>(boot_rig::RunUntil(host, [&] {
            return fixture.RequestsTo("api/game/claimofferv3").size() == 1 && !boot_rig::ExchangeInFlight() &&
                   !mini->Behaviour()->PurchasePending();
        }, {.gameSeconds = 10.0}));
        host.RunFrames(3, 30.0);
        seen.openAfterRefusal = SpcOpenPopup<UIGameMiniStorePopupBucks>(PopupNames::MiniStorePopupBucks) == mini;
        seen.pendingAfterRefusal = mini->Behaviour()->PurchasePending();
        seen.claimsAfterRefusal = fixture.RequestsTo("api/game/claimofferv3").size();
        seen.coinsAfterRefusal = session->SoftCurrency;
        seen.cashAfterRefusal = session->PremiumCurrency;
        packButton->onClick.Invoke();
        seen.boughtAtSecond = static_cast<bool>(boot_rig::RunUntil(host, [&] {
            return !Game::ScreenManager()->IsPopupOpen(PopupNames::MiniStorePopupBucks) && !boot_rig::ExchangeInFlight();
        }, {.gameSeconds = 10.0}));
        seen.claimsAfter = fixture.RequestsTo("api/game/claimofferv3").size();
        seen.coinsAfter = session->SoftCurrency;
        seen.cashAfter = session->PremiumCurrency;
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(seen.reached) << out.str();
    ASSERT_TRUE(seen.opened) << "the cash mini store for the dear offer";
    EXPECT_TRUE(seen.dearFailed) << "the dear offer's purchase ends in its failure";
    EXPECT_FALSE(seen.dearBought);
    EXPECT_TRUE(seen.refusedSettled) << out.str();
    EXPECT_TRUE(seen.openAfterRefusal) << "the store stays open after the refusal";
    EXPECT_FALSE(seen.pendingAfterRefusal);
    EXPECT_EQ(seen.claimsAfterRefusal, 1u);
    EXPECT_EQ(seen.coinsAfterRefusal, kCoins) << "nothing charged";
    EXPECT_EQ(seen.cashAfterRefusal, kCash) << "nothing granted";
    EXPECT_TRUE(seen.boughtAtSecond) << "bought at the next press, the store closes";
    EXPECT_EQ(seen.claimsAfter, 2u);
    EXPECT_EQ(seen.coinsAfter, kCoins - kBonusCoins);
    EXPECT_EQ(seen.cashAfter, kCash + kBonusCash);

    // The opening names the dear offer; the bonus offer's two starts and its completion, placed
    // under the bonus source, carry it as what opened the store.
    std::vector<std::pair<std::string, Quarn::Analytics::EventParameters>> opening, purchases;
    for (const auto& [name, payload] : productAnalytics.Events()) {
        if (!payload.is_object()) continue;  // the SDK's other calls
        if (name == "MiniStore.PopUp") opening.emplace_back(name, payload);
        if ((name == "Store.PurchaseStart" || name == "Store.PurchaseComplete") &&
            SpcText(payload, "OfferSource") == store::UIMiniStorePopupBucks::k_bonusOfferSourceName)
            purchases.emplace_back(name, payload);
    }
    ASSERT_EQ(opening.size(), 1u);
    const Quarn::Analytics::EventParameters& popup = opening[0].second;
    EXPECT_EQ(SpcText(popup, "CurrencyMissingType"), "Cash") << popup.dump();
    EXPECT_EQ(popup.value("CurrencyMissingAmount", int64_t{-1}), kDearCash - kCash);
    EXPECT_EQ(SpcText(popup, "MiniStoreTriggerItemType"), "Offer");
    EXPECT_EQ(SpcText(popup, "MiniStoreTriggerItemID"), "dear-offer");
    EXPECT_FLOAT_EQ(popup.value("MiniStoreTriggerCurrencyAmount", -1.0f), static_cast<float>(kDearCash));
    EXPECT_EQ(SpcText(popup, "MiniStoreTriggerOfferName"), seen.dearNameKey);
    EXPECT_EQ(SpcText(popup, "MiniStoreTriggerOfferType"), "featured");
    ASSERT_EQ(purchases.size(), 3u);
    EXPECT_EQ(purchases[0].first, "Store.PurchaseStart");
    EXPECT_EQ(purchases[1].first, "Store.PurchaseStart");
    EXPECT_EQ(purchases[2].first, "Store.PurchaseComplete");
    for (const auto& [name, payload] : purchases) {
        EXPECT_EQ(SpcText(payload, "ItemId"), "pack-bonus") << name << " " << payload.dump();
        EXPECT_EQ(payload.value("MiniStoreFlag", false), true);
        EXPECT_EQ(SpcText(payload, "MiniStoreTriggerItemID"), "dear-offer");
        EXPECT_EQ(SpcText(payload, "MiniStoreTriggerOfferName"), seen.dearNameKey);
        EXPECT_EQ(SpcText(payload, "MiniStoreTriggerOfferType"), "featured");
    }
}

}  // namespace
}  // namespace pitlune::client
