// The pit pass milestone screen's header in the booted game against the fixture's pass: the title
// with the pass's number, the countdown to its end, the back button, the header's bools, the
// featured reward banner, the particles with the force field that the banner's tap moves, all
// read back from a capture; the reward cells' triggers, lock icons and info buttons by their
// state, a card reward's info button opening the card stats popup in reward-preview mode; at the
// countdown's zero the screen refreshes to the ended header (the notice and the leave button).
// The other reward types' info popups and the livery preview from their cells. The premium
// unlock's end with and without a club; the legendary unlock's tilt. A calendar-held milestone
// unlocking on its date on the virtual clock, on the screen and on the home button.
#include "app/game/Game.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "apps/pitlune-client/tests/StoreOffersFixture.h"
#include "features/progression/module/PitPassScreensWiring.h"
#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "boot/TapPaths.h"
#include "engine/Gyroscope.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Png.h"
#include "engine/ui/Slider.h"
#include "backend/rest/QuarnBackend.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/liveries/Liveries.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/collection/ui/LiveryPreviewScreen.h"
#include "features/crates/CrateManager.h"
#include "features/clubs/IClubServices.h"
#include "features/home/screen/GameHomePitPass.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPassMainMenuButton.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixturePitPassRoutes.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnScreenManager.h"
#include "engine/Input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <unistd.h>

namespace pitlune::client {
namespace {

// Frames on the shared loop until the condition holds: at most `seconds` of game time; while an
// exchange of the game's is on its way, game time stands, so a slowed fixture costs none.
boot_rig::FramesRun PpscFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, double seconds = 30.0) {
    return boot_rig::RunUntil(host, condition, {.gameSeconds = seconds});
}

// The virtual seconds the booted game's engine has run, stored after each of its frames; the
// fixture's clock reads them on the server's thread.
std::atomic<double>& PpscVirtualSeconds() {
    static std::atomic<double> seconds{0.0};
    return seconds;
}

class PpscFrameClock final : public kiln::EngineExtension {
public:
    explicit PpscFrameClock(kiln::Engine& engine) : m_engine(engine) {}
    void OnAfterUpdate() override { PpscVirtualSeconds() = m_engine.GetTime().GetRealtimeSinceStartupAsDouble(); }

private:
    kiln::Engine& m_engine;
};

// A boot's options and parties on the virtual clock, its data in `data` (emptied first). The
// fixture's clock is the wall clock at the boot plus the game's virtual seconds since: the server
// time a reply stamps never sets the game's back, however far the fast frames ran ahead.
struct PpscBoot {
    PpscBoot(testing::FixtureBackend& fixture, const std::string& prefix)
        : data(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::remove_all(data);
        options.client.dataFolder = data.string();
        options.client.textsFolder = DefaultTextsFolder();
        options.client.virtualTransferPacing = 1.0;
        platform.emplace(fixture.BaseUrl(), options);
        parties = platform->Parties(fixture.BaseUrl(), fixture.CaFile());
        parties.clock = kiln::ClockMode::Virtual;
        PpscVirtualSeconds() = 0.0;
        const int64_t start = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        fixture.SetClock([start] { return start + static_cast<int64_t>(PpscVirtualSeconds().load()); });
        parties.onEngine = [](kiln::HeadlessHost& host) { host.GetEngine().GetExtension<PpscFrameClock>(); };
    }
    ~PpscBoot() { std::filesystem::remove_all(data); }
    PpscBoot(const PpscBoot&) = delete;
    PpscBoot& operator=(const PpscBoot&) = delete;

    std::filesystem::path data;
    ProgramOptions options;
    std::optional<ClientPlatform> platform;
    ClientParties parties;
};

// Whether the captured pixel at (x, y), fractions of the screen from the bottom left, has the colour.
bool PpscCapturedIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2;
}

TEST(PitPassScreenCompositionTest, TheHeaderAndParticlesFollowThePassAndTheCountdownsZeroShowsTheEndedHeader) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = SocContentWithThePitPassOn();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    PpscBoot boot(fixture, "pitlune-client-pitpass-header-");
    const std::filesystem::path& data = boot.data;
    struct Header {
        std::string title, timer;
        bool timerShown = false, endedShown = false, backShown = false, leaveShown = false, particlesShown = false;
        std::optional<bool> purchased, visible;
    };
    struct Seen {
        bool synced = false, shown = false, refreshedAtZero = false, welcomeOpen = true;
        std::string welcomeTapped = "not tapped";
        std::string expectedTitle;
        Header running, ended;
        int32_t centredAfterTap = -1, featuredPosition = -1, bannerPosition = -1;
        bool bannerShown = false, bannerAfterTap = true;
        std::string bannerText;
        float forceFieldMoved = 0.0f, forceFieldAfter = 1.0f;
        std::optional<kiln::CaptureImage> image;
        std::string captureError;
        bool particlesAfterLeaving = true;
        struct Cell {
            std::string trigger;
            bool lock = false, info = false;
            // The cell and its state's words as the screen draws them.
            rendered::Region shown, words;
        };
        Cell claimableFree, lockedPremium, unreachedFree, bucksPremium, emptyPremium;
        bool infoOpened = false, infoPreview = false;
        std::string infoCardName;
    } seen;
    boot.parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        std::filesystem::create_directories(data);
        pass->PitPassSync();
        seen.synced = PpscFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        const std::shared_ptr<QZ::PitPass::PitPass> shownPass = pass->Current();
        seen.expectedTitle = "Exhibition " + std::to_string(shownPass->Event()->Index + 1);
        auto& milestones = shownPass->Event()->Milestones;
        // Milestone 2's cell shows its driver first (the cell shows its track's first reward).
        std::swap(milestones[2].BasicRewards.front(), milestones[2].BasicRewards.back());
        // Milestone 1's premium track holds nothing.
        milestones[1].PremiumRewards.clear();
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen, std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(shownPass));
        seen.shown = PpscFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
        });
        if (!seen.shown) return ClientPlay{};
        host.RunFrames(3, 30.0);
        // The new pass's welcome covers the list: its button, tapped, leads to the milestone screen.
        if (Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup)) {
            for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager())) {
                if (path.find("ExhibitionWelcome") != std::string::npos) seen.welcomeTapped = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
            }
            PpscFramesUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup); });
            host.RunFrames(3, 30.0);
        }
        seen.welcomeOpen = Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup);
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        const auto header = [screen](Header& into) {
            into.title = screen->PartText("Title");
            into.timer = screen->PartText("Timer");
            into.timerShown = screen->PartShown("Timer");
            into.endedShown = screen->PartShown("Ended");
            into.backShown = screen->PartShown("BackButton");
            into.leaveShown = screen->PartShown("LeaveButton");
            into.particlesShown = screen->PartShown("Particles");
            into.purchased = screen->HeaderBool("IsPurchased");
            into.visible = screen->HeaderBool("IsVisible");
        };
        header(seen.running);
        // The fixture's last milestone is featured and out of reach: the banner, set up once
        // the list's rows were shown, offers it.
        seen.bannerShown = screen->PartShown("Banner");
        seen.bannerText = screen->PartText("Banner");
        seen.bannerPosition = screen->BannerPosition();
        for (size_t position = 0; position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward &&
                model->MilestoneIndex == static_cast<int32_t>(milestones.size()) - 1)
                seen.featuredPosition = static_cast<int32_t>(position);
        }
        const auto rowOf = [screen](int32_t milestone) -> size_t {
            for (size_t position = 0; position < screen->RowCount(); ++position) {
                const auto model = screen->RowView(position)->Model();
                if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == milestone) return position;
            }
            return screen->RowCount();
        };
        const auto cell = [screen](size_t position, bool premium, Seen::Cell& into) {
            into.trigger = screen->RowCellTrigger(position, premium);
            into.lock = screen->RowCellPartShown(position, premium, "LockIcon");
            into.info = screen->RowCellPartShown(position, premium, "InfoButton");
        };
        cell(rowOf(0), false, seen.claimableFree);
        cell(rowOf(0), true, seen.lockedPremium);
        cell(rowOf(2), false, seen.unreachedFree);
        cell(rowOf(3), true, seen.bucksPremium);
        cell(rowOf(1), true, seen.emptyPremium);
        screen->PressRowCellInfo(rowOf(2), false);
        seen.infoOpened = PpscFramesUntil(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; });
        if (UIGameCardStatsPopup* info = UIGameCardStatsPopup::Shown()) {
            seen.infoPreview = info->Data() && info->Data()->DisplayMode == CardDisplayMode::RewardPreview && info->Data()->Card() &&
                               info->Data()->Card()->GUID == testing::kFixturePitPassDriver;
            seen.infoCardName = info->m_name != nullptr ? info->m_name->GetText() : std::string();
            QuarnScreenManager::ClosePopup(PopupNames::CardStatsPopup);
            PpscFramesUntil(host, [] { return UIGameCardStatsPopup::Shown() == nullptr; });
        }
        const auto capture = [&] {
            const std::string file = (data / "PitPassMilestoneScreen.png").string();
            if (kiln::WritePng(host.Capture(), file, &seen.captureError)) seen.image = kiln::ReadPng(file, &seen.captureError);
        };
        capture();
        for (auto [position, premium, into] : {std::tuple{rowOf(0), false, &seen.claimableFree}, std::tuple{rowOf(0), true, &seen.lockedPremium},
                                               std::tuple{rowOf(2), false, &seen.unreachedFree}}) {
            kiln::GameObject* row = screen->RowObject(position);
            kiln::GameObject* cellObject = row != nullptr ? row->FindChild(premium ? "PremiumCell" : "FreeCell") : nullptr;
            into->shown = rendered::RegionOf(host, cellObject);
            into->words = rendered::RegionOf(host, cellObject != nullptr ? cellObject->FindChild("State") : nullptr);
        }

        // The banner's tap scrolls to the featured milestone's row: the content moves, and the
        // force field follows its speed for the frame, then settles.
        screen->PressPart("Banner");
        seen.centredAfterTap = screen->CentredPosition();
        for (int frame = 0; frame < 3; ++frame) {
            host.RunFrames(1, 30.0);
            seen.forceFieldMoved = std::max(seen.forceFieldMoved, std::abs(screen->ForceFieldY()));
        }
        host.RunFrames(5, 30.0);
        seen.forceFieldAfter = screen->ForceFieldY();
        // Its milestone centred, the banner is no longer offered: its tap would change nothing.
        seen.bannerAfterTap = screen->PartShown("Banner");

        // The pass ends two seconds from now: the countdown's zero refreshes the screen.
        shownPass->Event()->EndDate = Game::ServerTime().AddSeconds(2.0);
        screen->Screen()->Refresh();
        seen.refreshedAtZero = PpscFramesUntil(host, [screen] { return screen->PartShown("Ended"); });
        header(seen.ended);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        PpscFramesUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() == nullptr; });
        host.RunFrames(3, 30.0);
        const auto* left = dynamic_cast<UIGamePitPassMilestoneScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::PitPassMilestoneScreen));
        seen.particlesAfterLeaving = left != nullptr && left->PartShown("Particles");
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(boot.options.client, boot.parties, out, err);
    fixture.ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the milestone screen never showed its rows";
    EXPECT_EQ(seen.welcomeTapped, "");
    ASSERT_FALSE(seen.welcomeOpen) << "the welcome popup still covers the list";

    EXPECT_EQ(seen.running.title, seen.expectedTitle);
    EXPECT_TRUE(seen.running.timerShown);
    EXPECT_TRUE(std::regex_match(seen.running.timer, std::regex(R"(2[89]d \d\d:\d\d:\d\d)"))) << seen.running.timer;
    EXPECT_FALSE(seen.running.endedShown);
    EXPECT_TRUE(seen.running.backShown);
    EXPECT_FALSE(seen.running.leaveShown);
    EXPECT_TRUE(seen.running.particlesShown);
    EXPECT_EQ(seen.running.purchased, std::optional<bool>(false));
    EXPECT_EQ(seen.running.visible, std::optional<bool>(true));

    ASSERT_GE(seen.featuredPosition, 0);
    EXPECT_TRUE(seen.bannerShown) << "no banner for the featured milestone";
    EXPECT_EQ(seen.bannerPosition, seen.featuredPosition);
    // Milestone 3's first premium reward: 20 bucks (reward type 1).
    EXPECT_EQ(seen.bannerText, "Milestone 3: 1 x20");
    EXPECT_EQ(seen.centredAfterTap, seen.featuredPosition) << "the banner's tap did not scroll to its milestone";
    EXPECT_GT(seen.forceFieldMoved, 0.0f) << "the scroll did not move the force field";
    EXPECT_NEAR(seen.forceFieldAfter, 0.0f, 1e-4f);
    EXPECT_FALSE(seen.bannerAfterTap) << "the banner stays offered with its milestone centred";

    ASSERT_TRUE(seen.image.has_value()) << seen.captureError;
    EXPECT_TRUE(PpscCapturedIs(*seen.image, 0.04f, 0.955f, PitPassMilestoneScreenColours::Back)) << "back button";
    EXPECT_TRUE(PpscCapturedIs(*seen.image, 0.2f, 0.02f, PitPassMilestoneScreenColours::Particles)) << "particles";
    EXPECT_TRUE(PpscCapturedIs(*seen.image, 0.5f, 0.02f, PitPassMilestoneScreenColours::ForceField)) << "force field at rest";

    EXPECT_EQ(seen.claimableFree.trigger, "Claimable");
    EXPECT_FALSE(seen.claimableFree.lock);
    EXPECT_FALSE(seen.claimableFree.info);
    EXPECT_EQ(seen.lockedPremium.trigger, "PremiumLocked");
    EXPECT_TRUE(seen.lockedPremium.lock) << "premium not bought: the premium cell shows its lock";
    EXPECT_EQ(seen.unreachedFree.trigger, "FreeLocked");
    EXPECT_FALSE(seen.unreachedFree.lock);
    EXPECT_TRUE(seen.unreachedFree.info);
    // An info button only where a tap on it shows something: not for the bucks, nor on a track
    // without a reward at the milestone.
    EXPECT_EQ(seen.bucksPremium.trigger, "PremiumLocked");
    EXPECT_FALSE(seen.bucksPremium.info) << "a currency has no info popup";
    EXPECT_FALSE(seen.emptyPremium.info) << "an empty track's cell shows an info button";
    // Each cell shows its state in its colour, the state's words from the localisation drawn on it.
    struct ShownCell {
        const char* what;
        const Seen::Cell* cell;
        const char* words;
    };
    for (const ShownCell& c : {ShownCell{"claimable free", &seen.claimableFree, "Claim"}, ShownCell{"locked premium", &seen.lockedPremium, "Premium"},
                               ShownCell{"unreached free", &seen.unreachedFree, "Locked"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell->words.text, c.words);
        rendered::ExpectTextDrawn(*seen.image, c.cell->words, "the cell's words");
        rendered::ExpectMostly(*seen.image, c.cell->shown, PitPassCellLooks::Colour(c.cell->trigger), "the cell's colour");
    }
    ASSERT_TRUE(seen.infoOpened) << "the driver reward's info button opened no card stats popup";
    EXPECT_TRUE(seen.infoPreview);
    EXPECT_FALSE(seen.infoCardName.empty());

    EXPECT_TRUE(seen.refreshedAtZero) << "the countdown's zero did not refresh the screen";
    EXPECT_EQ(seen.ended.title, seen.expectedTitle);
    EXPECT_FALSE(seen.ended.timerShown);
    EXPECT_TRUE(seen.ended.endedShown);
    EXPECT_FALSE(seen.ended.backShown);
    EXPECT_TRUE(seen.ended.leaveShown);
    EXPECT_EQ(seen.ended.visible, std::optional<bool>(false));
    EXPECT_FALSE(seen.particlesAfterLeaving);
}

// A calendar-held milestone on the virtual clock. The fixture's pass holds milestones 1 to 3 until
// its calendar's day 2, a day after the player's first pit pass request, and has milestone 0
// claimed; the player's 25 trophies reach milestone 1. Before the date nothing waits: milestone
// 1's cell is locked under the unlock row, and home, the button shows the bar. The clock moved
// past the date with home shown turns the button to the claim in that frame; its tap opens the
// screen with milestone 1 claimable and no unlock row, and back home the claim stays.
TEST(PitPassScreenCompositionTest, ACalendarMilestoneUnlocksOnItsDateOnTheScreenAndTheHomeButtonFollows) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.HoldPitPassMilestonesFrom(1);
    const std::string content = SocContentWithThePitPassOn();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    PpscBoot boot(fixture, "pitlune-client-pitpass-calendar-");
    using State = QZ::PitPass::PitPassMainMenuButton::ButtonState;
    struct Screen {
        std::string freeCell;        // milestone 1's free cell's trigger
        std::string unlockRow;       // the unlock row's text; empty: no such row
    };
    struct Seen {
        bool synced = false, shown = false, unlocked = false;
        std::string welcomeTapped = "not tapped", homeTapped = "not tapped", firstBack = "not tapped", lastBack = "not tapped";
        bool homeBefore = false, homeAfter = false, screenAgain = false;
        std::optional<State> before, atDate, after;
        Screen held, open;
        double jumped = 0.0;
    } seen;
    const auto tapOne = [](kiln::HeadlessHost& host, const std::function<bool(const std::string&)>& which) -> std::string {
        for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager())) {
            if (which(path)) return tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
        }
        return "no such control";
    };
    const auto screenShown = [] {
        UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
        return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
    };
    const auto homeShown = [] {
        auto* home = dynamic_cast<UIHomeScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::HomeScreen));
        const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
        return home != nullptr && home->IsShown() && current != nullptr && current->ScreenName() == ScreenNames::HomeScreen &&
               LiveGameHomePitPassButton() != nullptr;
    };
    const auto read = [](Screen& into) {
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        if (screen == nullptr) return;
        into = Screen{};
        for (size_t position = 0; position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (!model) continue;
            if (model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == 1)
                into.freeCell = screen->RowCellTrigger(position, false);
            if (model->Type == QZ::PitPass::PitPassScrollerModelType::MilestoneUnlockInfo) into.unlockRow = screen->RowText(position);
        }
    };
    const auto backHome = [&](kiln::HeadlessHost& host, std::string& tapped) {
        tapped = tapOne(host, [](const std::string& path) {
            return path.find("PitPassMilestoneScreen") != std::string::npos && path.find("BackButton") != std::string::npos;
        });
        return PpscFramesUntil(host, homeShown);
    };
    boot.parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        seen.synced = PpscFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; });
        if (!seen.synced) return ClientPlay{};
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        seen.shown = PpscFramesUntil(host, screenShown);
        if (!seen.shown) return ClientPlay{};
        host.RunFrames(3, 30.0);
        // The new pass's welcome covers the list: its button leads to the milestone screen.
        if (Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup)) {
            seen.welcomeTapped = tapOne(host, [](const std::string& path) { return path.find("ExhibitionWelcome") != std::string::npos; });
            PpscFramesUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup); });
            host.RunFrames(3, 30.0);
        }
        read(seen.held);
        seen.homeBefore = backHome(host, seen.firstBack);
        if (!seen.homeBefore) return ClientPlay{};
        host.RunFrames(3, 30.0);
        seen.before = LiveGameHomePitPassButton()->State();
        // Past milestone 1's date: the exchanges on their way land first, then the clock jumps.
        // The shown button hears the unlock in the frame that passes the date, before any reply
        // could bring the pass again.
        PpscFramesUntil(host, [] { return !boot_rig::ExchangeInFlight(); });
        const base::DateTime date = pass->Current()->Event()->GetMilestoneUnlockTimestamp(1);
        seen.jumped = (date - Game::ServerTime()).TotalSeconds() + 2.0;
        // The fixture's clock jumps with the game's before the frame: a request of that frame
        // stamped with the old time would set the game's server time back across the date.
        if (seen.jumped > 0.0) {
            host.GetClock()->Advance(seen.jumped);
            PpscVirtualSeconds() = PpscVirtualSeconds().load() + seen.jumped;
        }
        host.RunFrames(1, 30.0);
        seen.atDate = LiveGameHomePitPassButton()->State();
        seen.homeTapped = tapOne(host, [](const std::string& path) {
            return path.find("HomeScreen") != std::string::npos && path.find("PitPassButton") != std::string::npos;
        });
        seen.screenAgain = PpscFramesUntil(host, screenShown);
        if (!seen.screenAgain) return ClientPlay{};
        host.RunFrames(3, 30.0);
        PpscFramesUntil(host, [] { return !boot_rig::ExchangeInFlight(); });
        read(seen.open);
        seen.homeAfter = backHome(host, seen.lastBack);
        if (!seen.homeAfter) return ClientPlay{};
        host.RunFrames(3, 30.0);
        seen.after = LiveGameHomePitPassButton()->State();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(boot.options.client, boot.parties, out, err);
    fixture.ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.synced);
    ASSERT_TRUE(seen.shown) << "the milestone screen never showed its rows";
    EXPECT_EQ(seen.welcomeTapped, "");
    // Held: locked, though the trophies reach it; the row above tells when the three unlock.
    EXPECT_EQ(seen.held.freeCell, "FreeLocked");
    EXPECT_TRUE(std::regex_match(seen.held.unlockRow, std::regex(R"(3 milestones unlock in 0d \d\d:\d\d:\d\d)"))) << seen.held.unlockRow;
    EXPECT_EQ(seen.firstBack, "");
    ASSERT_TRUE(seen.homeBefore) << "the back button did not lead home";
    EXPECT_EQ(seen.before, std::optional<State>(State::ShowingProgressBar)) << "nothing is claimable before the date";
    EXPECT_GT(seen.jumped, 23.0 * 3600.0) << "the date was not a day ahead";
    EXPECT_EQ(seen.atDate, std::optional<State>(State::ReadyToClaim)) << "the shown home button did not follow the unlock";
    EXPECT_EQ(seen.homeTapped, "");
    ASSERT_TRUE(seen.screenAgain) << "the home button's tap did not open the milestone screen";
    EXPECT_EQ(seen.open.freeCell, "Claimable");
    EXPECT_EQ(seen.open.unlockRow, "") << "no milestone is held any more";
    EXPECT_EQ(seen.lastBack, "");
    ASSERT_TRUE(seen.homeAfter);
    EXPECT_EQ(seen.after, std::optional<State>(State::ReadyToClaim));
}

// The milestone list's rows as the engine renders them, over the fixture's pass with its last two
// milestones on the calendar's day 2 (the pass is a day old) and milestone 0's free reward
// claimed: 25 trophies reach milestones 0 and 1. Each reward row shows its cells' states and its marks (the divider under a row, the extension of the last row
// before the hold, the calendar gradient on the first held milestone), the unlock row before the
// hold tells how many milestones unlock and when, the bank row shows its deposit of the most it
// holds in its state's colour.
TEST(PitPassScreenCompositionTest, TheMilestoneListShowsEachRowsMarksAndTexts) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = SocContentWithThePitPassOn();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    PpscBoot boot(fixture, "pitlune-client-pitpass-rows-");
    struct Marks {
        rendered::Region divider, extension, gradient;
        std::array<rendered::Region, 2> cells, words;  // free, premium
    };
    struct Seen {
        bool shown = false;
        std::optional<kiln::CaptureImage> image;
        std::string error;
        std::array<Marks, 4> marks;
        rendered::Region unlock, bank;
        std::string bankTrigger;
    } seen;
    boot.parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        if (!PpscFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; })) return ClientPlay{};
        const std::shared_ptr<QZ::PitPass::PitPass> shownPass = pass->Current();
        auto& milestones = shownPass->Event()->Milestones;
        if (milestones.size() != 4) return ClientPlay{1, "the fixture's pass has not four milestones"};
        milestones[2].CalendarDayIndex = milestones[3].CalendarDayIndex = 2;
        // Milestone 0's free reward is claimed already.
        if (!shownPass->PlayerData() || shownPass->PlayerData()->PrizeLevelsClaimed.empty()) return ClientPlay{1, "no claims in the pass"};
        shownPass->PlayerData()->PrizeLevelsClaimed[0] = static_cast<int32_t>(QZ::PitPass::ClaimType::Free);
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen, std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(shownPass));
        seen.shown = PpscFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
        });
        if (!seen.shown) return ClientPlay{};
        host.RunFrames(3, 30.0);
        if (Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup)) {
            for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager())) {
                if (path.find("ExhibitionWelcome") != std::string::npos) tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
            }
            PpscFramesUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup); });
            host.RunFrames(3, 30.0);
        }
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        if (screen == nullptr) return ClientPlay{1, "the milestone screen went"};
        seen.image = rendered::Picture(host, boot.data / "rows.png", seen.error);
        for (size_t position = 0; position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            kiln::GameObject* row = screen->RowObject(position);
            if (!model || row == nullptr) continue;
            if (model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex >= 0 && model->MilestoneIndex < 4) {
                Marks& into = seen.marks[static_cast<size_t>(model->MilestoneIndex)];
                into.divider = rendered::RegionOf(host, row->FindChild("Divider"));
                into.extension = rendered::RegionOf(host, row->FindChild("Extension"));
                into.gradient = rendered::RegionOf(host, row->FindChild("CalendarGradient"));
                for (const bool premium : {false, true}) {
                    kiln::GameObject* cell = row->FindChild(premium ? "PremiumCell" : "FreeCell");
                    into.cells[premium ? 1 : 0] = rendered::RegionOf(host, cell);
                    into.words[premium ? 1 : 0] = rendered::RegionOf(host, cell != nullptr ? cell->FindChild("State") : nullptr);
                }
            } else if (model->Type == QZ::PitPass::PitPassScrollerModelType::MilestoneUnlockInfo) {
                seen.unlock = rendered::RegionOf(host, row);
            } else if (model->Type == QZ::PitPass::PitPassScrollerModelType::BonusBank) {
                seen.bank = rendered::RegionOf(host, row);
                seen.bankTrigger = QZ::PitPass::PitPassBonusBankItemView::TriggerOf(model->State);
            }
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(boot.options.client, boot.parties, out, err);
    fixture.ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.shown) << "the milestone screen never showed its rows";
    ASSERT_TRUE(seen.image) << seen.error;

    struct Expected {
        bool divider, extended, gradient;
        // The cells' triggers and words, free then premium.
        std::array<std::pair<const char*, const char*>, 2> cells;
    };
    const std::pair<const char*, const char*> premiumLocked{"PremiumLocked", "Premium"};
    const std::array<Expected, 4> expected{{
        {true, false, false, {{{"Claimed", "Claimed"}, premiumLocked}}},  // reached, and so is the next one
        {false, true, false, {{{"Claimable", "Claim"}, premiumLocked}}},  // the last reached before the calendar's hold
        {true, false, true, {{{"FreeLocked", "Locked"}, premiumLocked}}},  // the first held
        {true, false, false, {{{"FreeLocked", "Locked"}, premiumLocked}}},
    }};
    for (size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE("milestone " + std::to_string(m));
        EXPECT_EQ(seen.marks[m].divider.shown, expected[m].divider);
        EXPECT_EQ(seen.marks[m].extension.shown, expected[m].extended);
        EXPECT_EQ(seen.marks[m].gradient.shown, expected[m].gradient);
        if (expected[m].divider) rendered::ExpectMostly(*seen.image, seen.marks[m].divider, PitPassMilestoneScreenColours::Divider, "divider");
        if (expected[m].extended) rendered::ExpectMostly(*seen.image, seen.marks[m].extension, PitPassMilestoneScreenColours::Extension, "extension");
        if (expected[m].gradient) {
            rendered::ExpectMostly(*seen.image, seen.marks[m].gradient, PitPassMilestoneScreenColours::CalendarGradient, "gradient");
        }
        for (const bool premium : {false, true}) {
            const auto [trigger, words] = expected[m].cells[premium];
            SCOPED_TRACE(trigger);
            EXPECT_EQ(seen.marks[m].words[premium].text, words);
            rendered::ExpectTextDrawn(*seen.image, seen.marks[m].words[premium], "the cell's words");
            rendered::ExpectMostly(*seen.image, seen.marks[m].cells[premium], PitPassCellLooks::Colour(trigger), "the cell's colour");
        }
    }
    // Day 2 starts a day after the pass's first: both held milestones unlock within the day.
    EXPECT_TRUE(std::regex_match(seen.unlock.text, std::regex(R"(2 milestones unlock in 0d \d\d:\d\d:\d\d)"))) << seen.unlock.text;
    rendered::ExpectTextDrawn(*seen.image, seen.unlock, "the unlock row's text");
    EXPECT_EQ(seen.bank.text, "Bonus bank " + std::to_string(testing::kFixturePitPassStartBank) + " / 50");
    rendered::ExpectTextDrawn(*seen.image, seen.bank, "the bank row's amounts");
    ASSERT_FALSE(seen.bankTrigger.empty());
    rendered::ExpectMostly(*seen.image, seen.bank, PitPassBankLooks::Colour(seen.bankTrigger), "the bank row's colour");
}

// The legendary driver unlock popup's card tilts with the engine's gyroscope, scripted here: on a
// device without one the card stays still; with one, the scripted tilt turns the card about the
// vertical axis the way the tilt's y component says (full tilt -90 degrees).
TEST(PitPassScreenCompositionTest, TheLegendaryUnlockCardTiltsWithTheScriptedGyroscopeOnlyOnADeviceThatHasOne) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    PpscBoot boot(fixture, "pitlune-client-legendary-tilt-");
    struct Shown {
        bool opened = false, hasGyro = true;
        QZ::CollectionMilestones::CardRotation rotation;
    };
    Shown still, tilted;
    boot.parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        kiln::Gyroscope& gyroscope = kiln::Gyroscope::Of(host.GetEngine());
        const auto show = [&](Shown& into) {
            QuarnScreenManager::OpenPopup(PopupNames::LegendaryDriverUnlockPopup,
                                          std::make_shared<LegendaryDriverUnlockPopupData>(testing::kFixturePitPassDriver, false));
            into.opened = PpscFramesUntil(host, [] {
                auto* popup = UIGameLegendaryDriverUnlockPopup::Shown();
                return popup != nullptr && popup->Screen() != nullptr;
            });
            if (!into.opened) return;
            host.RunFrames(30, 30.0);
            if (UIGameLegendaryDriverUnlockPopup* popup = UIGameLegendaryDriverUnlockPopup::Shown()) {
                into.hasGyro = popup->Screen()->Tilt().HasGyroscope();
                into.rotation = popup->CardRotationShown();
            }
            QuarnScreenManager::ClosePopup(PopupNames::LegendaryDriverUnlockPopup);
            PpscFramesUntil(host, [] { return UIGameLegendaryDriverUnlockPopup::Shown() == nullptr; });
        };
        const kiln::Quaternion level = kiln::Quaternion::Identity();
        const kiln::Quaternion leaning{0.1f, 0.2f, 0.0f, 0.9747f};
        gyroscope.SetSupported(false);
        gyroscope.SetScript({level, leaning, leaning});
        show(still);
        gyroscope.SetSupported(true);
        gyroscope.SetScript({level, leaning, leaning});
        show(tilted);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(boot.options.client, boot.parties, out, err);
    fixture.ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(still.opened);
    EXPECT_FALSE(still.hasGyro);
    EXPECT_FLOAT_EQ(still.rotation.y, 0.0f);
    EXPECT_FLOAT_EQ(still.rotation.w, 1.0f);
    ASSERT_TRUE(tilted.opened);
    EXPECT_TRUE(tilted.hasGyro);
    // The normalised tilt's y (about 0.2) turns the card towards -18 degrees about the vertical.
    EXPECT_LT(tilted.rotation.y, -0.05f);
    EXPECT_GT(tilted.rotation.y, -0.16f);
}

// The premium unlock's Continue in the booted game, for a club member and for a player the
// fixture's club store holds in no club (so his syncs carry none): the member's unlock goes on to
// the club gift screen and finishes at its dismissal; the other's finishes at once, with no gift.
TEST(PitPassScreenCompositionTest, ThePremiumUnlockEndsWithTheClubGiftOnlyForAClubMember) {
    struct Case {
        const char* name;
        bool startsInClub;
    };
    for (const Case& c : {Case{"a club member", true}, Case{"a player in no club", false}}) {
        SCOPED_TRACE(c.name);
        testing::FixtureBackend fixture;
        fixture.EnableGameSide();
        const std::shared_ptr<testing::FixtureClubRest> store = testing::FixtureClubRest::Latest();
        ASSERT_TRUE(store);
        if (!c.startsInClub) store->NoStartingClub();
        PpscBoot boot(fixture, "pitlune-client-pitpass-unlock-end-");
        struct Seen {
            bool inClub = false, unlockOpened = false, unlockClosed = false, giftOpened = false, giftClosed = false;
            int finishedAtContinue = -1, finished = 0;
        } seen;
        boot.parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
            QuarnScreenManager* screens = Game::ScreenManager();
            if (screens == nullptr) return ClientPlay{1, "no screens"};
            const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
            seen.inClub = clubs != nullptr && clubs->IsUserInClub();
            RouterSubscription finished(EventRouter::Global(), EventRouter::Handler0([&] { ++seen.finished; }),
                                        std::vector<EventValue>{PitPassEventCodes::PitPass_PremiumUnlockFinished});
            const auto isOpen = [screens](PopupNames name) {
                const QuarnScreenBase* popup = screens->GetPopup(name);
                return screens->IsPopupOpen(name) && popup != nullptr && popup->IsOpen();
            };
            const auto pressButton = [screens](PopupNames name) {
                QuarnScreenBase* popup = screens->GetPopup(name);
                kiln::GameObject* button = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Button") : nullptr;
                if (auto* press = button != nullptr ? button->GetComponent<kiln::Button>() : nullptr) press->onClick.Invoke();
            };
            QuarnScreenManager::OpenPopup(PopupNames::PitPassPremiumUnlockedPopup);
            seen.unlockOpened = PpscFramesUntil(host, [&] { return isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
            if (!seen.unlockOpened) return ClientPlay{};
            pressButton(PopupNames::PitPassPremiumUnlockedPopup);
            seen.unlockClosed = PpscFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassPremiumUnlockedPopup); });
            seen.giftOpened = PpscFramesUntil(host, [&] { return isOpen(PopupNames::PitPassClubGiftPopup); }, 1.0);
            seen.finishedAtContinue = seen.finished;
            if (seen.giftOpened) {
                pressButton(PopupNames::PitPassClubGiftPopup);
                seen.giftClosed = PpscFramesUntil(host, [&] { return !isOpen(PopupNames::PitPassClubGiftPopup); });
            }
            host.RunFrames(3, 30.0);
            return ClientPlay{};
        };
        std::ostringstream out, err;
        const ClientOutcome outcome = RunComposedClient(boot.options.client, boot.parties, out, err);
        fixture.ReleaseHeld();
        ASSERT_EQ(outcome.exitCode, 0) << out.str();
        EXPECT_EQ(seen.inClub, c.startsInClub);
        ASSERT_TRUE(seen.unlockOpened);
        EXPECT_TRUE(seen.unlockClosed);
        EXPECT_EQ(seen.giftOpened, c.startsInClub);
        EXPECT_EQ(seen.giftClosed, c.startsInClub);
        EXPECT_EQ(seen.finishedAtContinue, c.startsInClub ? 0 : 1);
        EXPECT_EQ(seen.finished, 1) << "the unlock finishes once";
    }
}

// A reward cell's info button opens the info of the reward it shows, by type, each popup from its
// template with its payload: a boost's info popup with its record and owned count, a crate's info
// popup (information type, the crate manager's drop rates, the series the milestone grants), the
// power-up popup with its name and the reward's duration, and the livery preview screen with the
// design, whose way back carries the active pass. A crate the content does not hold opens the
// popup, which closes at once.
TEST(PitPassScreenCompositionTest, TheRewardCellsInfoOpensTheBoostCratePowerUpAndLiveryInfoWithTheirPayloads) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = SocContentWithThePitPassOn();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    PpscBoot boot(fixture, "pitlune-client-pitpass-reward-info-");
    // A boost and a crate of the fixture's content; a crate id it does not hold.
    const std::string boostId = "slick-94207", crateId = "kerb-46142", unknownCrate = "0c4a7e51-0000-4000-8000-00000000c0de";
    const std::string liveryName = "Fixture stripes", powerUpName = "Double trophies";
    struct Seen {
        bool shown = false;
        std::vector<std::string> asked;  // "<popup> <payload detail>" for every reward info asked
        // The boost popup.
        bool boostOpened = false;
        std::string boostShown;
        int32_t boostOwned = -1, ownedExpected = -2;
        // The crate popups.
        bool crateOpened = false, crateShowing = false, dropRateButton = false, unknownClosed = false;
        int32_t crateSeries = -2, crateSeriesExpected = -3, crateType = -1;
        std::string crateTitle;
        // The power-up popup.
        bool powerUpOpened = false;
        std::string powerUpNameShown, powerUpDuration, powerUpDurationExpected;
        // The livery preview.
        bool liveryShown = false, backCarriesPass = false;
        std::string liveryNameShown;
    } seen;
    boot.parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        QuarnScreenManager* screens = Game::ScreenManager();
        if (pass == nullptr || screens == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass, screens or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        if (!PpscFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; })) return ClientPlay{};
        const std::shared_ptr<QZ::PitPass::PitPass> shownPass = pass->Current();
        // The designers' look-ups of livery designs and power-ups, for the fixture's livery and
        // the trophies power-up.
        const RewardDisplayCatalogue before = RewardDataExtensions::Catalogue();
        RewardDisplayCatalogue catalogue = before;
        catalogue.findLivery = [&liveryName](const std::string& id) -> std::shared_ptr<LiverySettings> {
            if (id != testing::kFixturePitPassLivery) return nullptr;
            auto design = std::make_shared<LiverySettings>();
            design->Id = id;
            design->Name = liveryName;
            return design;
        };
        catalogue.findPowerUp = [&powerUpName](RewardData::Type type) -> std::optional<RewardPowerUpLook> {
            if (type != RewardData::Type::DoubleTrophiesPowerUp) return std::nullopt;
            return RewardPowerUpLook{powerUpName, "trophies"};
        };
        RewardDataExtensions::Install(catalogue);
        // The cells with an info button (premium while not bought, free while out of reach) show
        // a boost, a crate, the fixture's livery, a power-up of 2.5 hours and the unknown crate.
        auto& milestones = shownPass->Event()->Milestones;
        const auto set = [](const std::shared_ptr<RewardData>& reward, RewardData::Type type, const std::string& item, int64_t amount) {
            reward->RewardType = type;
            reward->ItemGuid = item;
            reward->Amount = amount;
        };
        set(milestones[0].PremiumRewards.front(), RewardData::Type::Boost, boostId, 1);
        set(milestones[1].PremiumRewards.front(), RewardData::Type::Crate, crateId, 1);
        set(milestones[3].PremiumRewards.front(), RewardData::Type::Crate, unknownCrate, 1);
        set(milestones[3].BasicRewards.front(), RewardData::Type::DoubleTrophiesPowerUp, "", 9000);
        RouterSubscription asked(EventRouter::Global(), EventRouter::Handler2([&seen](EventValue, const EventParameter& p) {
            const auto* array = std::any_cast<EventParameterArray>(&p);
            if (array == nullptr || array->size() < 2) return;
            const auto* name = std::any_cast<PopupNames>(&(*array)[0]);
            const auto data = PayloadRecord<QuarnScreenData>((*array)[1]);
            if (name == nullptr || data == nullptr) return;
            if (const auto* crate = dynamic_cast<const CrateInfoPopupData*>(data.get()))
                seen.asked.push_back("CrateInfoPopup " + crate->CrateID);
            else if (const auto* boost = dynamic_cast<const UIBoostOfferPopupData*>(data.get()))
                seen.asked.push_back("BoostOfferPopup " + boost->BoostId);
            else if (const auto* powerUp = dynamic_cast<const PowerUpHelpPopupData*>(data.get()))
                seen.asked.push_back("PowerUpInfoPopup " + std::to_string(static_cast<int32_t>(powerUp->Type)));
        }), std::vector<EventValue>{QuarnUIEventCode::OpenPopup});

        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen, std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(shownPass));
        seen.shown = PpscFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
        });
        if (!seen.shown) return ClientPlay{};
        host.RunFrames(3, 30.0);
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        const auto rowOf = [screen](int32_t milestone) -> size_t {
            for (size_t position = 0; position < screen->RowCount(); ++position) {
                const auto model = screen->RowView(position)->Model();
                if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == milestone) return position;
            }
            return screen->RowCount();
        };
        const auto isOpen = [screens](PopupNames name) {
            const QuarnScreenBase* popup = screens->GetPopup(name);
            return screens->IsPopupOpen(name) && popup != nullptr && popup->IsOpen();
        };
        const auto close = [&](PopupNames name) {
            QuarnScreenManager::ClosePopup(name);
            PpscFramesUntil(host, [&] { return !isOpen(name); });
        };

        screen->PressRowCellInfo(rowOf(0), true);
        seen.boostOpened = PpscFramesUntil(host, [&] { return isOpen(PopupNames::BoostOfferPopup); });
        if (auto* boost = dynamic_cast<UIBoostOfferPopup*>(screens->GetPopup(PopupNames::BoostOfferPopup))) {
            seen.boostShown = boost->ShownBoost() ? boost->ShownBoost()->GUID : std::string();
            seen.boostOwned = boost->NumOwned();
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            seen.ownedExpected = cards != nullptr ? cards->GetNumOwnedBoosts(boostId) : -2;
            close(PopupNames::BoostOfferPopup);
        }

        screen->PressRowCellInfo(rowOf(1), true);
        seen.crateOpened = PpscFramesUntil(host, [&] { return isOpen(PopupNames::CrateInfoPopup); });
        if (auto* crate = dynamic_cast<UIGameCrateInfoPopup*>(screens->GetPopup(PopupNames::CrateInfoPopup))) {
            seen.crateShowing = crate->IsShowingCrate();
            seen.crateSeries = crate->ShownSeries();
            seen.crateType = crate->Data() ? static_cast<int32_t>(crate->Data()->PopupType) : -1;
            seen.dropRateButton = crate->m_dropRateButton != nullptr && crate->m_dropRateButton->IsActiveSelf() &&
                                  crate->Data() && crate->Data()->HasCrateDropRatesProvider();
            seen.crateTitle = crate->m_titleCrate != nullptr ? crate->m_titleCrate->GetText() : std::string();
            auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
            const Crate* shown = crates != nullptr ? crates->FindCrate(crateId) : nullptr;
            const auto& highest = RewardDataExtensions::Catalogue().highestSeriesReached;
            if (shown != nullptr)
                seen.crateSeriesExpected = shown->IsAssetPack() ? shown->Series()
                                                                : shownPass->GetSeriesOverrideForCrateMilestoneReward(
                                                                      shown->Series(), shown->MinSeries(), highest ? highest() : 0, 1);
            close(PopupNames::CrateInfoPopup);
        }

        screen->PressRowCellInfo(rowOf(3), true);
        PpscFramesUntil(host, [&] { return !seen.asked.empty() && seen.asked.back() == "CrateInfoPopup " + unknownCrate; }, 2.0);
        host.RunFrames(5, 30.0);
        seen.unknownClosed = !isOpen(PopupNames::CrateInfoPopup);

        screen->PressRowCellInfo(rowOf(3), false);
        seen.powerUpOpened = PpscFramesUntil(host, [&] { return isOpen(PopupNames::PowerUpInfoPopup); });
        if (auto* powerUp = dynamic_cast<UIGamePowerUpHelpPopup*>(screens->GetPopup(PopupNames::PowerUpInfoPopup))) {
            seen.powerUpNameShown = powerUp->m_powerUpName != nullptr ? powerUp->m_powerUpName->GetText() : std::string();
            seen.powerUpDuration = powerUp->m_powerUpDuration != nullptr ? powerUp->m_powerUpDuration->GetText() : std::string();
            seen.powerUpDurationExpected = RewardDataExtensions::GetAmountAsLargestTimeLocalised(RewardData(RewardData::Type::DoubleTrophiesPowerUp, "", 9000));
            close(PopupNames::PowerUpInfoPopup);
        }

        // The fixture's livery is milestone 2's premium reward.
        screen->PressRowCellInfo(rowOf(2), true);
        seen.liveryShown = PpscFramesUntil(host, [&] { return dynamic_cast<UILiveryPreviewScreen*>(screens->CurrentScreen()) != nullptr; });
        if (auto* preview = dynamic_cast<UILiveryPreviewScreen*>(screens->CurrentScreen())) {
            seen.liveryNameShown = preview->m_liveryName.Get() != nullptr ? preview->m_liveryName.Get()->GetText() : std::string();
            const EventParameter back = preview->CreateScreenPayload(ScreenNames::PitPassMilestoneScreen, nullptr);
            const auto milestoneData = PayloadRecord<QZ::PitPass::PitPassMilestoneScreenData>(back);
            seen.backCarriesPass = milestoneData != nullptr && milestoneData->Pass() == pass->GetActivePitPass();
        }
        RewardDataExtensions::Install(before);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        host.RunFrames(3, 30.0);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(boot.options.client, boot.parties, out, err);
    fixture.ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.shown) << "the milestone screen never showed its rows";
    EXPECT_EQ(seen.asked, (std::vector<std::string>{"BoostOfferPopup " + boostId, "CrateInfoPopup " + crateId, "CrateInfoPopup " + unknownCrate,
                                                    "PowerUpInfoPopup " + std::to_string(static_cast<int32_t>(PowerUpType::PowerUpTrophies))}));

    ASSERT_TRUE(seen.boostOpened) << "the boost reward's info opened no boost popup";
    EXPECT_EQ(seen.boostShown, boostId);
    EXPECT_EQ(seen.boostOwned, seen.ownedExpected);

    ASSERT_TRUE(seen.crateOpened) << "the crate reward's info opened no crate popup";
    EXPECT_TRUE(seen.crateShowing);
    EXPECT_EQ(seen.crateType, static_cast<int32_t>(UICrateInfoPopup::PopupType::Info));
    EXPECT_TRUE(seen.dropRateButton) << "the crate manager's drop rates";
    EXPECT_EQ(seen.crateSeries, seen.crateSeriesExpected) << "the series the milestone grants";
    EXPECT_FALSE(seen.crateTitle.empty());
    EXPECT_TRUE(seen.unknownClosed) << "a crate the content does not hold keeps its popup open";

    ASSERT_TRUE(seen.powerUpOpened) << "the power-up reward's info opened no power-up popup";
    EXPECT_EQ(seen.powerUpNameShown, powerUpName);
    EXPECT_FALSE(seen.powerUpDuration.empty());
    EXPECT_EQ(seen.powerUpDuration, seen.powerUpDurationExpected);

    ASSERT_TRUE(seen.liveryShown) << "the livery reward's info did not go to the livery preview";
    EXPECT_EQ(seen.liveryNameShown, liveryName);
    EXPECT_TRUE(seen.backCarriesPass) << "the preview's way back to the milestone screen";
}

// The skip row's popup over the milestone screen: the phone's back closes the popup first and
// leaves the screen up; the screen's own back button (beside the popup) goes home and takes the
// popup with the screen, so home is never left under a skip popup with no track behind it.
TEST(PitPassScreenCompositionTest, TheSkipPopupClosesFirstOnThePhonesBackAndLeavesWithTheScreenByItsBackButton) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::string content = SocContentWithThePitPassOn();
    ASSERT_FALSE(content.empty());
    testing::ScriptedReply contentReply;
    contentReply.body = content;
    fixture.Script("api/content/latest_v2", contentReply);
    PpscBoot boot(fixture, "pitlune-client-pitpass-skip-back-");
    struct Seen {
        bool shown = false, skipRow = false, opened = false, closedByPhone = false, screenStayed = false;
        bool reopened = false, home = false, skipOpenAtHome = true;
        std::string backTapped = "not tapped";
    } seen;
    const auto skipOpen = [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::PitPassSkipMilestonePopup); };
    const auto tapSkipRow = [&](kiln::HeadlessHost& host) {
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        for (size_t position = 0; screen != nullptr && position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (!model || model->Type != QZ::PitPass::PitPassScrollerModelType::SkipMilestone) continue;
            seen.skipRow = true;
            kiln::GameObject* row = screen->RowObject(position);
            kiln::GameObject* button = row != nullptr ? row->FindChild("Button") : nullptr;
            return button != nullptr && boot_rig::TapControl(host, *button, 30.0) && PpscFramesUntil(host, skipOpen);
        }
        return false;
    };
    boot.parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        if (pass == nullptr || !SaveManager::HasInstance()) return ClientPlay{1, "no pit pass or save"};
        SaveManager::Current()->m_pitPassFeatureUnlocked = true;
        pass->PitPassSync();
        if (!PpscFramesUntil(host, [&] { return pass->GetActivePitPass() != nullptr; })) return ClientPlay{};
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen,
                                       std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(pass->Current()));
        seen.shown = PpscFramesUntil(host, [] {
            UIGamePitPassMilestoneScreen* shown = UIGamePitPassMilestoneScreen::Shown();
            return shown != nullptr && shown->Screen() != nullptr && shown->RowCount() > 0;
        });
        if (!seen.shown) return ClientPlay{};
        host.RunFrames(3, 30.0);
        if (Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup)) {
            for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager())) {
                if (path.find("ExhibitionWelcome") == std::string::npos) continue;
                tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
                break;
            }
            PpscFramesUntil(host, [] { return !Game::ScreenManager()->IsPopupOpen(PopupNames::ExhibitionWelcomePopup); });
            host.RunFrames(3, 30.0);
        }
        seen.opened = tapSkipRow(host);
        if (!seen.opened) return ClientPlay{};
        host.RunFrames(10, 30.0);
        kiln::Input& input = host.GetEngine().GetInput();
        input.PressKey(kiln::KeyCode::Escape);
        host.RunFrames(1, 30.0);
        input.ReleaseKey(kiln::KeyCode::Escape);
        seen.closedByPhone = PpscFramesUntil(host, [&] { return !skipOpen(); });
        host.RunFrames(10, 30.0);
        seen.screenStayed = UIGamePitPassMilestoneScreen::Shown() != nullptr;
        if (!seen.screenStayed) return ClientPlay{};
        seen.reopened = tapSkipRow(host);
        if (!seen.reopened) return ClientPlay{};
        host.RunFrames(10, 30.0);
        seen.backTapped = "no back button beside the popup";
        for (const std::string& path : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager())) {
            if (path.find("PitPassMilestoneScreen") == std::string::npos || path.find("BackButton") == std::string::npos) continue;
            seen.backTapped = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
            break;
        }
        seen.home = PpscFramesUntil(host, [] {
            const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
            return current != nullptr && current->ScreenName() == ScreenNames::HomeScreen && !GestureController::WaitingForScreens();
        });
        host.RunFrames(10, 30.0);
        seen.skipOpenAtHome = skipOpen();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(boot.options.client, boot.parties, out, err);
    fixture.ReleaseHeld();
    ASSERT_EQ(outcome.exitCode, 0) << out.str();
    ASSERT_TRUE(seen.shown) << "the milestone screen never showed its rows";
    ASSERT_TRUE(seen.skipRow) << "the fixture's pass offers no skip";
    ASSERT_TRUE(seen.opened) << "the skip row's tap opened no popup";
    EXPECT_TRUE(seen.closedByPhone) << "the phone's back left the skip popup open";
    EXPECT_TRUE(seen.screenStayed) << "the phone's back closed the screen under the popup, not the popup";
    ASSERT_TRUE(seen.reopened);
    EXPECT_EQ(seen.backTapped, "");
    ASSERT_TRUE(seen.home) << "the screen's back button did not lead home";
    EXPECT_FALSE(seen.skipOpenAtHome) << "the skip popup stayed open over home";
}

// The bonus bank claimed from the milestone screen on the embedded backend's world with its pit
// pass open, by taps: the welcome popup's button opens the screen, the bank row's claim pays the
// bank's 260 bucks into the player's balance in the same session (no restart, one login), and
// the row's claim button is off for the emptied bank; the world refuses nothing and is asked once.
TEST(PitPassScreenCompositionTest, TheBonusBankClaimedOnTheWorldPaysItsBucksAndEmptiesTheBankWithoutARestart) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();
    struct Seen {
        int64_t before = -1, after = -1;
        std::string bankRow, tapped = "not tapped";
        bool claimButtonOn = true, screenKept = false;  // the bank row's claim still takes a tap
    } seen;
    const auto bankRow = []() -> kiln::GameObject* {
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        for (size_t position = 0; screen != nullptr && position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::BonusBank) return screen->RowObject(position);
        }
        return nullptr;
    };
    const auto premium = [] { return Game::BackendSessionState() != nullptr ? Game::BackendSessionState()->PremiumCurrency : -1; };
    std::string text;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-pitpass-bank-", [&](kiln::HeadlessHost& host) {
        ASSERT_EQ(boot_rig::TapWhenTappable(host, "ExhibitionWelcomePopup/Button", 60.0), "");
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return bankRow() != nullptr; }, {.gameSeconds = 20.0}))
            << tappaths::OpenNow(*Game::ScreenManager()).Line();
        seen.bankRow = bankRow()->GetName();
        seen.before = premium();
        seen.tapped = boot_rig::TapWhenTappable(host, "PitPassMilestoneScreen/" + seen.bankRow + "/Button", 20.0);
        boot_rig::RunUntil(host, [&] { return premium() != seen.before; }, {.gameSeconds = 20.0});
        boot_rig::RunFor(host, 1.0);
        seen.after = premium();
        seen.screenKept = UIGamePitPassMilestoneScreen::Shown() != nullptr && !Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
        kiln::GameObject* row = bankRow();
        seen.claimButtonOn = row == nullptr || !rendered::TappablePathTo(host, *Game::ScreenManager(), row->GetName() + "/Button").empty();
    }, text);
    ASSERT_EQ(exit, 0) << text;
    EXPECT_EQ(seen.tapped, "") << seen.bankRow;
    EXPECT_EQ(seen.after, seen.before + 260) << "the bank's bucks reached the balance";
    EXPECT_TRUE(seen.screenKept) << "the claim left the milestone screen (a restart)";
    EXPECT_FALSE(seen.claimButtonOn) << "the emptied bank's claim is off";
    EXPECT_EQ(text.find("belongs to another account"), std::string::npos);
    EXPECT_EQ(fixture.RequestsTo("api/user/pitpass/bonusbank/claim").size(), 1u);
    EXPECT_EQ(fixture.RequestsTo("api/game/login_v2").size(), 1u) << "one session, no restart";
}

// The latest content's pit pass themes reach the manager's theme cache: the world's pass finds
// its theme (its team principal, for the purchase popup's and the race results' widgets).
// The milestone screen's purchase button, on the world whose store sells the pass's premium:
// offered on the running pass without premium, it opens the purchase popup for the shown pass,
// whose buy reaches the platform store and ends in the premium's unlock, with no error logged on
// the way.
TEST(PitPassScreenCompositionTest, ThePurchaseButtonOpensThePurchasePopupWithItsThemeAndItsBuyReachesTheStore) {
    const boot_rig::ProgramRows programRows;  // the game's rows, the store's among them
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();
    struct Seen {
        std::string welcome = "not tapped", purchase = "not tapped", buy = "not tapped", theme, principal, words;
        bool found = false, offered = false, opened = false, answered = false, stillOffered = true;
    } seen;
    std::string text;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-pitpass-purchase-", [&](kiln::HeadlessHost& host) {
        seen.welcome = boot_rig::TapWhenTappable(host, "ExhibitionWelcomePopup/Button", 60.0);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGamePitPassMilestoneScreen::Shown() != nullptr; }, {.gameSeconds = 20.0}));
        auto* manager = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        ASSERT_TRUE(manager != nullptr && manager->Current() && manager->Current()->Event());
        seen.theme = manager->Current()->Event()->Theme;
        std::shared_ptr<const QZ::PitPass::PitPassThemeMetadata> theme;
        seen.found = manager->Themes().TryGetPitPassTheme(seen.theme, theme);
        if (theme) seen.principal = theme->TeamPrincipalName;
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        seen.offered = screen->PartShown("PurchaseButton");
        seen.words = screen->PartText("PurchaseButton");
        seen.purchase = boot_rig::TapWhenTappable(host, "PitPassMilestoneScreen/PurchaseButton", 20.0);
        seen.opened = boot_rig::RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::PitPassPurchasePopup); },
                                         {.gameSeconds = 10.0});
        seen.buy = boot_rig::TapWhenTappable(host, "PitPassPurchasePopup/Button", 20.0);
        seen.answered = boot_rig::RunUntil(host, [] { return Game::ScreenManager()->IsPopupOpen(PopupNames::PitPassPremiumUnlockedPopup); },
                                           {.gameSeconds = 10.0});
        boot_rig::RunFor(host, 0.5);
    }, text);
    ASSERT_EQ(exit, 0) << text;
    EXPECT_EQ(seen.welcome, "");
    EXPECT_EQ(seen.theme, "season-2");
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.principal, "Ada Renner");
    EXPECT_TRUE(seen.offered) << "no purchase button on a running pass without premium";
    EXPECT_EQ(seen.words, "Go premium");
    EXPECT_EQ(seen.purchase, "");
    EXPECT_TRUE(seen.opened) << "the purchase button opened no purchase popup";
    EXPECT_EQ(seen.buy, "");
    EXPECT_TRUE(seen.answered) << "the buy left the player without an answer";
    for (const char* line : {"Could not find theme metadata", "Cannot find a store item", "Failed to purchase pit pass"})
        EXPECT_EQ(text.find(line), std::string::npos) << line;
}

// The premium bought with money on the pit pass world, by taps: the purchase popup's buy goes to
// the platform store beside the embedded backend, which sells the product the world's content
// lists; its signed receipt redeems the premium once, the pass takes it, the unlock popup
// follows and then the gift sent to the player's club. No purchase error on the way, one login.
TEST(PitPassScreenCompositionTest, ThePremiumBoughtOnThePlatformStoreUnlocksThePassAndSendsTheClubGift) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();
    struct Seen {
        std::string welcome = "not tapped", purchase = "not tapped", buy = "not tapped", unlockClose = "not tapped",
                    giftClose = "not tapped";
        bool unlocked = false, premium = false, gift = false, giftClosed = false;
    } seen;
    const auto popupOpen = [](PopupNames name) { return Game::ScreenManager()->IsPopupOpen(name); };
    std::string text;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-pitpass-premium-", [&](kiln::HeadlessHost& host) {
        seen.welcome = boot_rig::TapWhenTappable(host, "ExhibitionWelcomePopup/Button", 60.0);
        seen.purchase = boot_rig::TapWhenTappable(host, "PitPassMilestoneScreen/PurchaseButton", 20.0);
        seen.buy = boot_rig::TapWhenTappable(host, "PitPassPurchasePopup/Button", 20.0);
        seen.unlocked = boot_rig::RunUntil(host, [&] { return popupOpen(PopupNames::PitPassPremiumUnlockedPopup); }, {.gameSeconds = 20.0});
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        seen.premium = pass != nullptr && pass->Current() && pass->Current()->PlayerData() && pass->Current()->PlayerData()->IsPremiumUnlocked;
        seen.unlockClose = boot_rig::TapWhenTappable(host, "PitPassPremiumUnlockedPopup/Button", 20.0);
        seen.gift = boot_rig::RunUntil(host, [&] { return popupOpen(PopupNames::PitPassClubGiftPopup); }, {.gameSeconds = 10.0});
        if (seen.gift) seen.giftClose = boot_rig::TapWhenTappable(host, "PitPassClubGiftPopup/Button", 20.0);
        seen.giftClosed = boot_rig::RunUntil(host, [&] { return !popupOpen(PopupNames::PitPassClubGiftPopup); }, {.gameSeconds = 10.0});
    }, text);
    ASSERT_EQ(exit, 0) << text;
    EXPECT_EQ(seen.welcome, "");
    EXPECT_EQ(seen.purchase, "");
    EXPECT_EQ(seen.buy, "");
    ASSERT_TRUE(seen.unlocked) << "the bought premium opened no unlock popup\n" << text;
    EXPECT_TRUE(seen.premium) << "the pass did not take the premium";
    EXPECT_EQ(seen.unlockClose, "");
    EXPECT_TRUE(seen.gift) << "the player in a club saw no gift popup after the unlock";
    EXPECT_EQ(seen.giftClose, "");
    EXPECT_TRUE(seen.giftClosed);
    EXPECT_EQ(fixture.RequestsTo("api/game/pitpass/redeempurchase").size(), 1u) << "the premium is redeemed once";
    EXPECT_EQ(fixture.RequestsTo("api/game/login_v2").size(), 1u) << "one session, no restart";
    for (const char* line : {"isn't available in the store", "could not be found in Product Service", "Failed to purchase pit pass",
                             "Purchase aborted", "Not the pit pass's product", "signature is not valid"})
        EXPECT_EQ(text.find(line), std::string::npos) << line;
}

// With the premium bought, the first milestone's premium cell (reached already) is the claim's
// control: its tap claims the trophies power-up at the world, the award popup names it, the cell
// shows it claimed and no bucks move (a power-up is no currency).
TEST(PitPassScreenCompositionTest, TheFirstMilestonesPremiumCellClaimsItsRewardByATap) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();
    const auto popupOpen = [](PopupNames name) { return Game::ScreenManager()->IsPopupOpen(name); };
    const auto bucks = [] {
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        return purchases.balance ? purchases.balance(store::QZCurrencyType::HardCurrency).value_or(-1) : -1;
    };
    // The row of milestone 0's rewards, as a control path below the screen; empty if none.
    const auto firstRewardRow = []() -> std::string {
        UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
        for (size_t position = 0; screen != nullptr && position < screen->RowCount(); ++position) {
            const auto model = screen->RowView(position)->Model();
            if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::Reward && model->MilestoneIndex == 0)
                return "PitPassMilestoneScreen/Rows/Row" + std::to_string(position);
        }
        return {};
    };
    // The control path the screen offers now for the object at `path` (the shortest that finds
    // it: a row's cells share their names); empty while it is no tappable control.
    const auto offered = [](kiln::HeadlessHost& host, const std::string& path) -> std::string {
        QuarnScreenManager* screens = Game::ScreenManager();
        kiln::GameObject* object = screens != nullptr ? tappaths::ResolveControl(*screens, path) : nullptr;
        if (object == nullptr) return {};
        for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *screens))
            if (tappaths::ResolveControl(*screens, control) == object) return control;
        return {};
    };
    // Taps the object at `path` once the screen offers it, within `seconds` of game time.
    const auto tapCell = [&](kiln::HeadlessHost& host, const std::string& path, double seconds) -> std::string {
        std::string control;
        if (!boot_rig::RunUntil(host, [&] { return !(control = offered(host, path)).empty(); }, {.gameSeconds = seconds}))
            return path + " is not offered";
        return boot_rig::TapWhenTappable(host, control, 1.0);
    };
    struct Seen {
        std::string bought = "not bought", freeTap = "not tapped", claimTap = "not tapped", closeTap = "not tapped",
                    againTap = "not tapped", row;
        bool award = false, claimed = false, closed = false;
        std::vector<std::string> items;
        int64_t bucksBefore = -2, bucksAfter = -3;
    } seen;
    std::string text;
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-pitpass-claim-", [&](kiln::HeadlessHost& host) {
        for (const char* step : {"ExhibitionWelcomePopup/Button", "PitPassMilestoneScreen/PurchaseButton", "PitPassPurchasePopup/Button",
                                 "PitPassPremiumUnlockedPopup/Button", "PitPassClubGiftPopup/Button"}) {
            if (const std::string failed = boot_rig::TapWhenTappable(host, step, 60.0); !failed.empty()) {
                seen.bought = std::string(step) + ": " + failed;
                return;
            }
        }
        seen.bought.clear();
        if (!boot_rig::RunUntil(host, [&] { return !popupOpen(PopupNames::PitPassClubGiftPopup) && !firstRewardRow().empty(); },
                                {.gameSeconds = 10.0}))
            return;
        seen.row = firstRewardRow();
        seen.bucksBefore = bucks();
        // The free cell has no reward at milestone 0: it is no control.
        seen.freeTap = tapCell(host, seen.row + "/FreeCell", 1.0);
        seen.claimTap = tapCell(host, seen.row + "/PremiumCell", 10.0);
        seen.award = boot_rig::RunUntil(host, [&] {
            return popupOpen(PopupNames::PitPassRewardClaimedPopup) && UIGamePitPassRewardClaimedPopup::Shown() != nullptr;
        }, {.gameSeconds = 10.0});
        if (UIGamePitPassRewardClaimedPopup* popup = UIGamePitPassRewardClaimedPopup::Shown()) seen.items = popup->ShownItems();
        auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
        seen.claimed = pass != nullptr && pass->Current() && pass->Current()->PlayerData() &&
                       pass->Current()->PlayerData()->HasMilestoneRewardBeenClaimed(0, QZ::PitPass::ClaimType::Premium);
        seen.bucksAfter = bucks();
        if (seen.award) seen.closeTap = boot_rig::TapWhenTappable(host, "PitPassRewardClaimedPopup/Button", 10.0);
        seen.closed = boot_rig::RunUntil(host, [&] { return !popupOpen(PopupNames::PitPassRewardClaimedPopup); }, {.gameSeconds = 10.0});
        // Claimed, the cell is no control any more: a second tap finds nothing to claim.
        seen.againTap = tapCell(host, firstRewardRow() + "/PremiumCell", 1.0);
    }, text);
    ASSERT_EQ(exit, 0) << text;
    ASSERT_EQ(seen.bought, "") << text;
    ASSERT_FALSE(seen.row.empty()) << "the screen shows no row of milestone 0";
    EXPECT_NE(seen.freeTap, "") << "an empty free cell took a tap";
    EXPECT_EQ(seen.claimTap, "") << text;
    ASSERT_TRUE(seen.award) << "the claim opened no award popup\n" << text;
    ASSERT_FALSE(seen.items.empty());
    EXPECT_EQ(seen.items[0], "18 x3600") << "the award names the trophies power-up";
    EXPECT_TRUE(seen.claimed) << "the pass does not hold the premium claim";
    EXPECT_EQ(seen.bucksAfter, seen.bucksBefore);
    EXPECT_GE(seen.bucksBefore, 0);
    EXPECT_EQ(seen.closeTap, "");
    EXPECT_TRUE(seen.closed) << "a tap on the award popup did not close it";
    EXPECT_NE(seen.againTap, "") << "the claimed cell still took a tap";
    const auto claims = fixture.RequestsTo("api/game/pitpass/claimprize");
    ASSERT_EQ(claims.size(), 1u) << "one claim, once";
    const nlohmann::json body = nlohmann::json::parse(claims.front().body, nullptr, false);
    EXPECT_EQ(body.value("levelToClaim", -1), 0) << claims.front().body;
    EXPECT_EQ(body.value("claimType", -1), 2) << claims.front().body;
}

// The world's pass ends a minute in with every milestone reached and its bank full: the player
// keeps the ended pass to claim what is left. Its milestone screen, once the countdown ends, offers
// the leave button in place of the back button, and past the end's sync the engine renders the bank
// row in the colour of an ended pass's bank that the player cannot collect (no premium); the leave
// button's popup confirms, the pass is finished on the server and the player lands home without an
// active pass.
TEST(PitPassScreenCompositionTest, AnEndedPassShowsItsBankRowAndItsLeavePopupFinishesItAndGoesHome) {
    {
        testing::FixtureBackend fixture;
        // The world's clock runs with the game's frames: the end's sync stamps a time past the end.
        PpscVirtualSeconds() = 0.0;
        fixture.UseCoherentWorld([] { return PpscVirtualSeconds().load(); });
        fixture.OpenWorldPitPass();
        fixture.EndWorldPitPassAfter(60);
        fixture.FillWorldPitPass();
        struct Seen {
            std::string steps = "not run", bankRow, leave = "not tapped", confirm = "not tapped";
            bool ended = false, synced = false, backShown = true, popup = false, home = false, activeAfter = true;
            std::optional<kiln::CaptureImage> image;
            std::string error;
            rendered::Region bank;
        } seen;
        const auto bankPosition = []() -> std::optional<size_t> {
            UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
            for (size_t position = 0; screen != nullptr && position < screen->RowCount(); ++position) {
                const auto model = screen->RowView(position)->Model();
                if (model && model->Type == QZ::PitPass::PitPassScrollerModelType::BonusBank) return position;
            }
            return std::nullopt;
        };
        std::string text;
        const std::filesystem::path picture =
            std::filesystem::temp_directory_path() / ("pitlune-ended-pass-" + std::to_string(::getpid()) + ".png");
        const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-pitpass-ended-", [&](kiln::HeadlessHost& host) {
            seen.steps = boot_rig::TapWhenTappable(host, "ExhibitionWelcomePopup/Button", 60.0);
            if (!seen.steps.empty()) return;
            const auto frameClock = [&] { PpscVirtualSeconds() = host.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); };
            seen.ended = boot_rig::RunUntil(host, [&] {
                return UIGamePitPassMilestoneScreen::Shown() != nullptr && UIGamePitPassMilestoneScreen::Shown()->PartShown("LeaveButton");
            }, {.gameSeconds = 120.0, .eachFrame = frameClock});
            if (!seen.ended) return;
            // The end's sync lands: the pass is the player's previous one, no longer the current.
            auto* manager = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
            seen.synced = manager != nullptr && boot_rig::RunUntil(host, [&] {
                return manager->Current() == nullptr && manager->GetActivePitPass() != nullptr && !boot_rig::ExchangeInFlight();
            }, {.gameSeconds = 60.0, .eachFrame = frameClock});
            host.RunFrames(3, 30.0);
            UIGamePitPassMilestoneScreen* screen = UIGamePitPassMilestoneScreen::Shown();
            if (screen == nullptr) return;
            seen.backShown = screen->PartShown("BackButton");
            const auto position = bankPosition();
            if (!position) return;
            seen.bankRow = "PitPassMilestoneScreen/Rows/Row" + std::to_string(*position);
            host.RunFrames(3, 30.0);
            seen.image = rendered::Picture(host, picture, seen.error);
            seen.bank = rendered::RegionOf(host, UIGamePitPassMilestoneScreen::Shown()->RowObject(*position));
            seen.leave = boot_rig::TapWhenTappable(host, "PitPassMilestoneScreen/LeaveButton", 10.0);
            seen.popup = boot_rig::RunUntil(host, [] { return UIGameLeavingPitPassPopup::Shown() != nullptr; }, {.gameSeconds = 10.0});
            if (!seen.popup) return;
            seen.confirm = boot_rig::TapWhenTappable(host, "LeavingPitPassPopup/ConfirmButton", 10.0);
            seen.home = boot_rig::RunUntil(host, [] {
                const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
                return current != nullptr && current->ScreenName() == ScreenNames::HomeScreen && UIGameLeavingPitPassPopup::Shown() == nullptr;
            }, {.gameSeconds = 20.0});
            boot_rig::RunUntil(host, [] { return !boot_rig::ExchangeInFlight(); }, {.gameSeconds = 10.0});
            auto* pass = dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager());
            seen.activeAfter = pass == nullptr || pass->GetActivePitPass() != nullptr;
        }, text);
        std::filesystem::remove(picture);
        ASSERT_EQ(exit, 0) << text;
        ASSERT_EQ(seen.steps, "") << text;
        ASSERT_TRUE(seen.ended) << "the ended pass's screen never offered its leave button\n" << text;
        EXPECT_TRUE(seen.synced) << "the ended pass was not kept past the end's sync";
        EXPECT_FALSE(seen.backShown) << "the ended pass still offers the back button";
        ASSERT_FALSE(seen.bankRow.empty()) << "the full pass shows no bank row";
        ASSERT_TRUE(seen.image) << seen.error;
        rendered::ExpectMostly(*seen.image, seen.bank, PitPassBankLooks::Colour("isCollectLocked"), "the bank row's colour");
        EXPECT_EQ(seen.leave, "");
        ASSERT_TRUE(seen.popup) << "the leave button opened no leaving popup";
        EXPECT_EQ(seen.confirm, "");
        EXPECT_TRUE(seen.home) << "the leaving popup's confirm did not go home";
        EXPECT_FALSE(seen.activeAfter) << "the finished pass is still the player's";
        EXPECT_EQ(fixture.RequestsTo("api/game/pitpass/finish").size(), 1u) << "one finish, sent by the confirm";
    }
}

// The home screen's pit pass button on the world's pass (150 trophies: milestone 0's 100 reached,
// 50 of milestone 1's 200): the engine renders its trophy bar a quarter filled, and the button
// offers the unclaimed milestone.
TEST(PitPassScreenCompositionTest, TheHomeButtonsTrophyBarIsRenderedFilledToThePassesProgress) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();
    struct Seen {
        std::string welcome = "not tapped", back = "not tapped", error;
        bool home = false, idle = false;
        std::optional<QZ::PitPass::PitPassMainMenuButton::ButtonState> state;
        std::optional<kiln::CaptureImage> image;
        rendered::Region bar;
    } seen;
    const auto bar = []() -> kiln::GameObject* {
        auto* home = dynamic_cast<UIHomeScreen*>(Game::ScreenManager()->GetScreen(ScreenNames::HomeScreen));
        return home != nullptr && home->m_pitPassButtonRoot != nullptr ? home->m_pitPassButtonRoot->FindChild("TrophyBar") : nullptr;
    };
    std::string text;
    const std::filesystem::path picture =
        std::filesystem::temp_directory_path() / ("pitlune-home-pass-bar-" + std::to_string(::getpid()) + ".png");
    const int exit = boot_rig::BootOnFixture(fixture, "pitlune-client-pitpass-home-bar-", [&](kiln::HeadlessHost& host) {
        // The welcome over home leads to the milestone screen; its back button home again.
        seen.welcome = boot_rig::TapWhenTappable(host, "ExhibitionWelcomePopup/Button", 60.0);
        seen.back = boot_rig::TapWhenTappable(host, "PitPassMilestoneScreen/BackButton", 20.0);
        seen.home = boot_rig::RunUntil(host, [&] {
            const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
            return current != nullptr && current->ScreenName() == ScreenNames::HomeScreen && LiveGameHomePitPassButton() != nullptr &&
                   bar() != nullptr;
        }, {.gameSeconds = 20.0});
        if (!seen.home) return;
        // The bar runs up to the pass's trophies, then rests.
        seen.idle = boot_rig::RunUntil(host, [&] {
            const auto* slider = bar()->GetComponent<kiln::Slider>();
            return slider != nullptr && slider->GetMaxValue() > 0.0f && std::abs(slider->GetValue() / slider->GetMaxValue() - 0.25f) < 0.001f;
        }, {.gameSeconds = 20.0});
        host.RunFrames(3, 30.0);
        seen.state = LiveGameHomePitPassButton()->State();
        seen.image = rendered::Picture(host, picture, seen.error);
        seen.bar = rendered::RegionOf(host, bar());
    }, text);
    std::filesystem::remove(picture);
    ASSERT_EQ(exit, 0) << text;
    ASSERT_EQ(seen.welcome, "");
    ASSERT_EQ(seen.back, "");
    ASSERT_TRUE(seen.home) << text;
    EXPECT_TRUE(seen.idle) << "the bar never came to a quarter";
    EXPECT_EQ(seen.state, QZ::PitPass::PitPassMainMenuButton::ButtonState::ReadyToClaim);
    ASSERT_TRUE(seen.image) << seen.error;
    ASSERT_TRUE(seen.bar.shown);
    // Read across the bar's middle row: filled up to a quarter of its width, empty past it.
    const int y = (seen.bar.top + seen.bar.bottom) / 2, width = seen.bar.right - seen.bar.left;
    const kiln::Color fill{0.98f, 0.78f, 0.2f, 1.0f};
    const auto pixel = [&](double fraction) { return seen.image->At(seen.bar.left + static_cast<int>(fraction * width), y); };
    const auto rgb = [](kiln::Color32 at) { return std::to_string(at.r) + " " + std::to_string(at.g) + " " + std::to_string(at.b); };
    for (const double fraction : {0.05, 0.2}) EXPECT_TRUE(rendered::Near(pixel(fraction), fill)) << fraction << ": " << rgb(pixel(fraction));
    // Past the quarter, the bar's empty part, one colour to its end.
    for (const double fraction : {0.3, 0.6, 0.95}) {
        EXPECT_FALSE(rendered::Near(pixel(fraction), fill)) << fraction << ": " << rgb(pixel(fraction));
        EXPECT_EQ(rgb(pixel(fraction)), rgb(pixel(0.95)));
    }
}

}  // namespace
}  // namespace pitlune::client
