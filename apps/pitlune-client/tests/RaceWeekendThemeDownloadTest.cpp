// The race weekend's theme as the program downloads it: the embedded content store serves the
// themes' bundle, and the game's content layer fetches it while the boot waits for the race
// weekend. Whether the store answers, answers late (after the boot stopped waiting), answers 404
// or never answers, the boot reaches the home screen and the player's taps play the world's race
// weekend: the rules, a tier joined, the event's screen, and its race on to qualifying. The
// game's asset cache keeps the theme's assets of a bundle that arrived, also one that arrived
// late, with no load of them failing, and none of one that did not.

#include "app/content/AddressableAssetHandlingUtilities.h"
#include "app/content/AddressablesManager.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

constexpr const char* kThemeBundle = "RaceWeekends.bundle";

// From the home screen to the race weekend race's qualifying, as a player taps: the mode, the
// rules' three pages, the first tier joined and confirmed, the event's race and its entry fee.
const std::vector<std::string> kToTheRace = {
    "HomeScreen/RaceButton",          "GameModeScreen/RaceWeekendButton",  "RaceWeekendRulesPopup/NextButton",
    "RaceWeekendRulesPopup/NextButton", "RaceWeekendRulesPopup/NextButton", "RaceWeekendDifficultyScreen/JoinButton",
    "RaceWeekendJoinPopup/EnterButton", "RaceWeekendJoinConfirmPopup/ContinueButton", "RaceWeekendScreen/RaceButton",
    "RaceWeekendEntryFeePopup/RaceButton",
};

struct Played {
    bool bundlesReady = false;
    bool themeCached = false;  // the bundle in the content system's cache folder
    int64_t assetsKept = -1;   // the theme's assets in the game's asset cache (row 53; -1: no cache)
    bool arrivedLate = false;  // the boot went on before the theme's bundle was on the device
    std::vector<std::string> screens;  // the screen after each tap
    std::string failedTap;
    bool reachedQualifying = false;
};

std::string CurrentScreen() { return tappaths::OpenNow(*Game::ScreenManager()).screen; }

Played PlayTheRaceWeekend(kiln::HeadlessHost& host) {
    Played played;
    const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
    played.bundlesReady = weekends != nullptr && weekends->RaceWeekendBundlesReady();
    const std::filesystem::path bundle = std::filesystem::path(host.GetEngine().GetApplication().GetPersistentDataPath()) / "content" / kThemeBundle;
    played.arrivedLate = !std::filesystem::is_regular_file(bundle);
    if (const AddressablesManager* cache = Game::AddressablesManager()) {
        // A bundle still on its way is waited for in real time (game time held meanwhile): the
        // store's late answer comes 10 s after the request.
        boot_rig::FrameBudget arrival{1.0};
        arrival.realSeconds = 30.0;
        arrival.waiting = [cache] { return cache->LoadingCount() > 0; };
        boot_rig::RunUntil(host, [cache] { return cache->LoadingCount() == 0; }, arrival);
        played.assetsKept = static_cast<int64_t>(cache->Count());
    }
    played.themeCached = std::filesystem::is_regular_file(bundle);
    QuarnScreenManager& screens = *Game::ScreenManager();
    for (const std::string& path : kToTheRace) {
        // Each control is waited for as the player would (a reply, a popup's opening).
        boot_rig::RunUntil(host, [&] {
            const std::vector<std::string> controls = tappaths::TappableControls(host.GetEngine(), screens);
            return std::find(controls.begin(), controls.end(), path) != controls.end();
        }, boot_rig::FrameBudget{20.0});
        const std::string failure = tappaths::TapPath(host, screens, path, 30.0);
        if (!failure.empty()) {
            played.failedTap = path + ": " + failure + " (at " + tappaths::OpenNow(screens).Line() + ")";
            return played;
        }
        boot_rig::RunFor(host, 1.0);
        played.screens.push_back(CurrentScreen());
    }
    played.reachedQualifying = boot_rig::RunUntil(host, [] { return CurrentScreen() == "QualifyingScreen"; }, boot_rig::FrameBudget{60.0});
    return played;
}

TEST(RaceWeekendThemeDownloadTest, TheEventPlaysWhetherTheThemeArrivesFailsOrNeverAnswers) {
    struct Case {
        const char* name;
        std::string fault;  // empty: the store answers
        bool cached;
    };
    const Case cases[] = {
        {"answered", "", true}, {"answered late", "late", true}, {"answered 404", "404", false}, {"never answered", "hold", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path data = boot_rig::FreshDataFolder(std::string("pitlune-client-theme-") + (c.fault.empty() ? "ok" : c.fault) + "-");
        ProgramOptions options = boot_rig::BootOptions(data);
        options.virtualClock = true;
        if (!c.fault.empty()) options.contentFaults = {{kThemeBundle, c.fault}};
        int bundleRequests = -1;
        const EmbeddedContent* store = nullptr;
        options.onContent = [&store](const EmbeddedContent& s) { store = &s; };
        std::vector<std::string> failedLoads;  // the asset cache's error lines
        base::EventHandle logHandle;
        options.onEngine = [&](kiln::HeadlessHost& host) {
            logHandle = host.GetEngine().GetLog().MessageReceived.Subscribe([&failedLoads](const std::string& line, const std::string&, kiln::LogType) {
                if (line.find("Failed to load asset at address") != std::string::npos) failedLoads.push_back(line);
            });
        };
        std::optional<Played> played;
        options.play = [&](kiln::HeadlessHost& host) {
            played = PlayTheRaceWeekend(host);
            bundleRequests = store != nullptr ? store->RequestCount(kThemeBundle) : -1;
            return ClientPlay{};
        };
        std::ostringstream out, err;
        RunClient(options, out, err);
        std::filesystem::remove_all(data);
        ASSERT_TRUE(played.has_value()) << "no first screen\n" << out.str() << err.str();
        // The download was asked for, and its end (or the manager's limit) let the boot go on.
        EXPECT_GE(bundleRequests, 1);
        EXPECT_TRUE(played->bundlesReady);
        EXPECT_EQ(played->themeCached, c.cached);
        // The downloaded theme's assets are kept in the game's asset cache, none failing to load;
        // none without the bundle.
        if (c.cached) {
            EXPECT_GT(played->assetsKept, 0);
            EXPECT_EQ(failedLoads, std::vector<std::string>{});
        } else {
            EXPECT_EQ(played->assetsKept, 0);
        }
        // The late answer came after the boot had stopped waiting for it (the manager's limit).
        if (c.fault == "late") {
            EXPECT_TRUE(played->arrivedLate);
        }
        EXPECT_EQ(played->failedTap, "");
        EXPECT_TRUE(played->reachedQualifying) << "screens after the taps: " << ::testing::PrintToString(played->screens);
    }
    EXPECT_EQ(AddressableAssetHandlingUtilities::GetContext().system, nullptr);  // let go with the program
}

}  // namespace
}  // namespace pitlune::client
