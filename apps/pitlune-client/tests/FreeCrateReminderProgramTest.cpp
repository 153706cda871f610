// The free-crate reminder in the booted program, on the program's own first run, by taps only: a
// new player accepts the intro's terms, starts the practice race and, at the guide's pause, the
// notifications overlay asks for the reminders. Before his answer nothing is scheduled; his
// "allow" switches them on in the save and the game's reminders schedule the free-crate one at
// once through the notifications facade (the desktop strategy logs it), its delay the seconds
// until his next free crate on the game's clock, or the reminder's own day when one is ready.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/ClientRowSettings.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Selectable.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/module/FirstRunIntroScreen.h"
#include "features/race/module/LocalRaceRow.h"
#include "app/compose/RowSupport.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>

namespace pitlune::client {
namespace {

constexpr const char* kReminderLine = "Local Notification Scheduled: Name: FreeCrateReady";

// The active button of that name on an open overlay, or null.
kiln::GameObject* OverlayButton(OverlayNames overlay, const std::string& name) {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* shown = screens != nullptr && screens->IsOverlayOpen(overlay) ? screens->GetOverlay(overlay) : nullptr;
    if (shown == nullptr || !shown->IsOpen()) return nullptr;
    for (kiln::Button* button : shown->GetGameObject().GetComponentsInChildren<kiln::Button>())
        if (button->GetGameObject().GetName() == name && button->GetGameObject().IsActiveInHierarchy()) return &button->GetGameObject();
    return nullptr;
}

bool TapOverlay(kiln::HeadlessHost& host, OverlayNames overlay, const std::string& name, double seconds) {
    kiln::GameObject* button = nullptr;
    if (!boot_rig::RunUntil(host, [&] { return (button = OverlayButton(overlay, name)) != nullptr; }, {.gameSeconds = seconds})) return false;
    return boot_rig::TapControl(host, *button, 30.0);
}

struct ReminderSeen {
    bool introAccepted = false, started = false, asked = false, allowed = false;
    bool scheduledBeforeAnswer = true;
    bool notificationsOn = false;
    // The crate manager's free crate at the answer: ready now, or the seconds until it is.
    bool freeCrateReady = false;
    int64_t secondsUntilFreeCrate = -1;
    std::string failure;
};

TEST(FreeCrateReminderProgramTest, ANewPlayersAllowAtTheFirstRunsPauseSchedulesTheFreeCrateReminderOnTheGamesClock) {
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-free-crate-reminder-");
    SetFeatureRowSettings(ProgramRowSettings());
    rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());
    struct Clear {
        std::filesystem::path data;
        ~Clear() {
            SetFeatureRowSettings({});
            rows::SetLocalRaceRowSettings({});
            std::filesystem::remove_all(data);
        }
    } clear{data};
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    nlohmann::json sync = nlohmann::json::parse(testing::FixtureBackend::SampleReply("sync_new_player.json"));
    sync["user"]["quarnId"] = "player-1";
    testing::ScriptedReply newPlayer;
    newPlayer.body = sync.dump();
    fixture.Script("api/game/sync_v2", newPlayer);

    ProgramOptions options = boot_rig::BootOptions(data);
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    std::ostringstream out, err;
    ReminderSeen seen;
    const auto play = [&](kiln::HeadlessHost& host) {
        // The intro's accept button, once the intro screen has settled.
        kiln::GameObject* accept = nullptr;
        boot_rig::RunUntil(host, [&] {
            QuarnScreenManager* screens = Game::ScreenManager();
            QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
            auto* buttons = current != nullptr ? current->GetGameObject().GetComponent<FirstRunIntroButtons>() : nullptr;
            kiln::Button* button = buttons != nullptr ? buttons->m_accept.Get() : nullptr;
            accept = button != nullptr && button->GetGameObject().IsActiveInHierarchy() ? &button->GetGameObject() : nullptr;
            return accept != nullptr;
        }, {.gameSeconds = 60.0});
        boot_rig::RunFor(host, 0.2);
        seen.introAccepted = accept != nullptr && boot_rig::TapControl(host, *accept, 30.0);
        if (!seen.introAccepted) return void(seen.failure = "the intro's accept button did not take the tap");
        // The grid: the start-of-race overlay's button, a second after the overlay came in.
        seen.started = TapOverlay(host, OverlayNames::FTUEStartOfRaceOverlay, "StartRaceButton", 60.0);
        if (!seen.started) return void(seen.failure = "the start-of-race overlay's button did not take the tap");
        // The guide's pause: the reminders' question over the stopped race.
        seen.asked = boot_rig::RunUntil(host, [] { return OverlayButton(OverlayNames::FTUENotificationsOverlay, "NotifyButton") != nullptr; },
                                        {.gameSeconds = 90.0});
        if (!seen.asked) return void(seen.failure = "the notifications overlay never asked");
        boot_rig::RunFor(host, 0.5);
        seen.scheduledBeforeAnswer = out.str().find(kReminderLine) != std::string::npos;
        if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
            seen.freeCrateReady = crates->IsFreeCrateAvailable();
            seen.secondsUntilFreeCrate = static_cast<int64_t>(crates->SecondsUntilNextFreeCrate());
        }
        seen.allowed = TapOverlay(host, OverlayNames::FTUENotificationsOverlay, "NotifyButton", 5.0);
        if (!seen.allowed) return void(seen.failure = "the notifications overlay's allow did not take the tap");
        boot_rig::RunUntil(host, [&] { return out.str().find(kReminderLine) != std::string::npos; }, {.gameSeconds = 5.0});
        if (Save* save = rows::CurrentSave()) seen.notificationsOn = save->m_showLocalNotifications;
    };
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        play(host);
        return ClientPlay{};
    };
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture.ReleaseHeld();
    const std::string text = out.str() + err.str();

    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.asked) << seen.failure << "\n" << text;
    EXPECT_FALSE(seen.scheduledBeforeAnswer) << "nothing is scheduled before the player's answer";
    ASSERT_TRUE(seen.allowed) << seen.failure;
    EXPECT_TRUE(seen.notificationsOn) << "the player's allow switches the reminders on in the save";
    const std::size_t line = text.find(kReminderLine);
    ASSERT_NE(line, std::string::npos) << "the free-crate reminder was never scheduled\n" << text;
    const std::string scheduled = text.substr(line, text.find('\n', line) - line);
    EXPECT_NE(scheduled.find("Title: Free crate ready"), std::string::npos) << scheduled;
    // The delay: the reminder's own day when the crate is ready, else the seconds until it is (a
    // frame or two of the game's clock may pass between the read and the tap).
    const std::string marker = "Seconds to Show: ";
    const std::size_t at = scheduled.find(marker);
    ASSERT_NE(at, std::string::npos) << scheduled;
    const double delay = std::stod(scheduled.substr(at + marker.size()));
    if (seen.freeCrateReady) {
        EXPECT_EQ(delay, 86400.0) << scheduled;
    } else {
        EXPECT_NEAR(delay, static_cast<double>(seen.secondsUntilFreeCrate), 2.0) << scheduled;
        EXPECT_GT(delay, 0.0);
    }
    EXPECT_NE(scheduled.find("Description: Your free crate is waiting"), std::string::npos) << scheduled;
}

}  // namespace
}  // namespace pitlune::client
