// The store screen's panels in the booted program against the fixture, on the virtual clock: the
// bottom bar's store tab carries the web store manager's free-gift state to the store screen,
// whose trading button follows the session's next trade time (locked before it), whose free crate
// button follows the crate manager and whose pit pass button the pit pass manager; a move's web
// store data shows the free-gift panel and button as it says.
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/StoreScreenWiring.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Animator.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/platform_rows/FirstRunRow.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/store/store/StoreManager.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pitlune::client {
namespace {

ClientOutcome SpcBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                      const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out) {
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    std::ostringstream err;
    ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    out << err.str();
    return outcome;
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
    bool activeBefore = true, freeCrateAsTheManager = false, pitPassAsTheManager = false;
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
                                     if (goTo != nullptr && goTo->m_target == ScreenNames::StoreScreen) {
                                         move = PayloadRecord<UIStoreScreenData>(goTo->m_payload);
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
    EXPECT_TRUE(freeCrateAsTheManager) << "the free crate button's state is the crate manager's";
    EXPECT_TRUE(pitPassAsTheManager) << "the pit pass button is shown as the pit pass manager says";
    EXPECT_TRUE(giftPanelShown) << "the move's web store data shows the free-gift panel";
    EXPECT_TRUE(giftPanelClaimed);
    EXPECT_FALSE(giftButtonShown);
}

}  // namespace
}  // namespace pitlune::client
