// The age gate in the program: on the embedded backend in a region that asks for it, the boot
// stops at the gate's screen and the player answers by taps; the answer's age group decides the
// consent flow's restrictions the game then runs with, and a second start in the same data
// folder does not ask again.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/GameBoot.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/ConsentManager.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

std::string RegionFile() { return boot_rig::SourceFolder() + "/testing/data/backend/region/age-gate.json"; }

std::string OpenNow() { return tappaths::OpenNow(*Game::ScreenManager()).Line(); }

// What the game ran with after the gate: the consent flow's restrictions, read once home shows.
struct AfterGate {
    std::optional<AgeGroup> stored;
    bool restricted = false, cmp = false, att = false, personalisedAds = false, clubChat = false;
    std::string subtitle;  // the confirmation's subtitle at the first pick (the game's gate)
    std::string firstScreen;
};

// The program on the embedded backend's coherent world in the region that asks for the gate.
ProgramOptions RegionOptions(const std::filesystem::path& data) {
    ProgramOptions options = boot_rig::BootOptions(data);
    options.backend = "fixture";
    options.world = EmbeddedWorld::Coherent;
    options.virtualClock = true;
    options.client.virtualTransferPacing = 1.0;
    options.regionFile = RegionFile();
    return options;
}

ClientOutcome BootInRegion(const std::filesystem::path& data, bool basicGate, std::function<ClientPlay(kiln::HeadlessHost&)> play,
                           std::string& text) {
    ProgramOptions options = RegionOptions(data);
    options.basicAgeGate = basicGate;
    options.play = std::move(play);
    options.playAnswersDialogs = true;
    std::ostringstream out, err;
    ClientOutcome outcome = RunClient(options, out, err);
    text = out.str() + err.str();
    return outcome;
}

TEST(AgeGateProgramTest, ThePlayersTapsOnTheGateDecideTheRestrictionsOfTheGame) {
    struct Case {
        const char* name;
        bool basicGate;
        std::vector<std::string> taps;
        AgeGroup group;
        bool restricted, cmp, att, personalisedAds;
    };
    const std::vector<Case> cases = {
        {"an adult, confirmed", false, {"AgeGateScreen/AgeGroup3Button", "AgeGateConfirmPopup/ConfirmButton"},
         AgeGroup::AgeGroup3, false, true, true, true},
        // Cancelling the confirmation and choosing again confirms the new group only.
        {"a child after a cancelled adult pick", false,
         {"AgeGateScreen/AgeGroup3Button", "AgeGateConfirmPopup/CancelButton", "AgeGateScreen/AgeGroup0Button",
          "AgeGateConfirmPopup/ConfirmButton"},
         AgeGroup::AgeGroup0, true, false, false, false},
        {"13 to 15 on the plain gate", true, {"BasicAgeGateScreen/AgeGroup1Button"}, AgeGroup::AgeGroup1, false, false, false, false},
        {"16 to 17 on the plain gate", true, {"BasicAgeGateScreen/AgeGroup2Button"}, AgeGroup::AgeGroup2, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const boot_rig::ProgramRows programRows;
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-age-gate-");
        AfterGate after;
        std::string text;
        const ClientOutcome outcome = BootInRegion(data, c.basicGate, [&](kiln::HeadlessHost& host) -> ClientPlay {
            QuarnScreenManager& screens = *Game::ScreenManager();
            after.firstScreen = OpenNow();
            for (const std::string& tap : c.taps) {
                const std::string control = tap.substr(0, tap.find('/'));
                EXPECT_TRUE(boot_rig::RunUntil(host, [&] { return tappaths::ResolveControl(screens, tap) != nullptr; }, {.gameSeconds = 5.0}))
                    << tap << " at " << OpenNow();
                if (control == "AgeGateConfirmPopup" && after.subtitle.empty()) {
                    if (QuarnScreenBase* popup = screens.GetPopup(PopupNames::AgeGateConfirmPopup)) {
                        kiln::GameObject* label = popup->GetGameObject().FindChild("Canvas/ConfirmationSubtitle");
                        if (auto* subtitle = label != nullptr ? label->GetComponent<QuarnText>() : nullptr) after.subtitle = subtitle->GetText();
                    }
                }
                const std::string error = tappaths::TapPath(host, screens, tap, 30.0);
                EXPECT_EQ(error, "") << tap << " at " << OpenNow();
            }
            EXPECT_TRUE(boot_rig::RunUntil(host, [] {
                const GameBoot* boot = GameBoot::Current();
                const QuarnScreenBase* current = Game::ScreenManager()->CurrentScreen();
                return boot != nullptr && boot->SequenceFinished() && current != nullptr && current->ScreenName() == ScreenNames::HomeScreen;
            }, {.gameSeconds = 60.0})) << OpenNow();
            if (ConsentManager::Exists()) {
                const ConsentManager& consent = *ConsentManager::Get();
                if (consent.Age()) after.stored = consent.Age()->GetAgeGroup();
                if (const std::shared_ptr<IAgeRestrictions> r = consent.AgeRestrictions()) {
                    after.restricted = r->IsAgeRestricted();
                    after.cmp = r->CanConsentToCmp();
                    after.att = r->CanConsentToAtt();
                    after.personalisedAds = r->CanConsentToPersonalizedAds();
                }
                after.clubChat = ConsentManagementExtensions::CanAccessClubChat(consent.AgeRestrictions().get());
            }
            return {};
        }, text);
        EXPECT_EQ(outcome.exitCode, 0) << text;
        EXPECT_EQ(after.firstScreen, c.basicGate ? "BasicAgeGateScreen" : "AgeGateScreen") << "the boot waits at the gate";
        EXPECT_EQ(after.stored, c.group) << text;
        EXPECT_EQ(after.restricted, c.restricted);
        EXPECT_EQ(after.cmp, c.cmp);
        EXPECT_EQ(after.att, c.att);
        EXPECT_EQ(after.personalisedAds, c.personalisedAds);
        EXPECT_EQ(after.clubChat, c.personalisedAds) << "club chat follows the personalised-ads answer";
        if (!c.basicGate) {
            EXPECT_EQ(after.subtitle, "You are 18+ years old.") << "the confirmation names the group picked first";
        }

        // The answer is kept: the next start in the same folder goes past the gate by itself.
        std::string again;
        const ClientOutcome second = BootInRegion(data, c.basicGate, {}, again);
        EXPECT_EQ(second.exitCode, 0) << again;
        EXPECT_EQ(second.message, "first screen: HomeScreen") << again;
        std::filesystem::remove_all(data);
    }
}

// Without taps or an answer the gate ends the run naming the option that answers it; with the
// option the gate is answered at once and never drawn.
TEST(AgeGateProgramTest, WithoutTapsTheGateEndsTheRunAndTheOptionAnswersIt) {
    const boot_rig::ProgramRows programRows;
    for (const std::optional<int> group : {std::optional<int>{}, std::optional<int>{3}}) {
        SCOPED_TRACE(group ? "answered by the option" : "unanswered");
        const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-age-gate-option-");
        ProgramOptions options = RegionOptions(data);
        options.ageGroup = group;
        std::ostringstream out, err;
        const ClientOutcome outcome = RunClient(options, out, err);
        std::filesystem::remove_all(data);
        if (group) {
            EXPECT_EQ(outcome.exitCode, 0) << out.str();
            EXPECT_EQ(outcome.message, "first screen: HomeScreen");
            EXPECT_EQ(out.str().find("AgeGateScreen"), std::string::npos) << "the answered gate is never shown";
        } else {
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(outcome.message, "boot stopped before step 0: the age gate waits for the player (--age-gate answers it)");
        }
    }
}

}  // namespace
}  // namespace pitlune::client
