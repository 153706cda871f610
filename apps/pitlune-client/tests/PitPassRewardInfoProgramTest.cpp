// The pit pass's reward information in the booted program on the fixture backend's coherent
// world with its pit pass open, driven by taps only. The pass's second and third milestones pay a
// trophies power-up and a livery on the premium track, locked for the world player: the welcome
// popup's button opens the milestone screen, whose locked premium cells still show the info
// buttons of those rewards. The power-up's opens its information with the power-up's name and
// the reward's hour; the livery's goes to the livery's preview, which names the design the
// game's liveries hold for the content's id. The information keeps the milestone screen's own
// controls out of reach while it is open.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pitlune::client {
namespace {

constexpr double kFramesPerSecond = 30.0;

bool PrOpen(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name);
}

bool PrOn(ScreenNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr && current->ScreenName() == name && current->IsOpen();
}

std::string PrTap(kiln::HeadlessHost& host, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr) return "no screen manager";
    return tappaths::TapPath(host, *screens, path, kFramesPerSecond);
}

bool PrUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition, double seconds = 30.0) {
    return static_cast<bool>(boot_rig::RunUntil(host, condition, {.gameSeconds = seconds}));
}

std::string TextUnder(const kiln::GameObject* root, const std::string& path) {
    const kiln::GameObject* object = root != nullptr ? root->FindChild(path) : nullptr;
    if (object == nullptr || !object->IsActiveInHierarchy()) return "(hidden)";
    if (const auto* text = object->GetComponentInChildren<QuarnText>(true)) return text->GetText();
    if (const auto* text = object->GetComponentInChildren<QuarnTextPro>(true)) return text->GetText();
    return "(no text)";
}

std::string PopupText(PopupNames name, const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return "(closed)";
    return TextUnder(&screens->GetPopup(name)->GetGameObject(), path);
}

std::string ScreenText(const std::string& path) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return TextUnder(current != nullptr ? &current->GetGameObject() : nullptr, path);
}

TEST(PitPassRewardInfoProgramTest, LockedPremiumCellsOpenThePowerUpsInformationAndTheLiverysPreview) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.OpenWorldPitPass();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-pit-pass-info-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);

    bool onMilestones = false, powerUpOpened = false, powerUpClosed = false, onPreview = false;
    bool stillOverMilestones = false;
    std::string welcomeTap = "not tapped", powerUpTap = "not tapped", liveryTap = "not tapped", backUnderTap = "not tapped";
    std::string powerUpName, powerUpDuration, liveryName;
    std::ostringstream out;
    const ClientOutcome outcome = boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost& host) {
        if (!PrUntil(host, [] { return PrOpen(PopupNames::ExhibitionWelcomePopup); })) return;
        welcomeTap = PrTap(host, "ExhibitionWelcomePopup/Button");
        onMilestones = PrUntil(host, [] { return PrOn(ScreenNames::PitPassMilestoneScreen) && !PrOpen(PopupNames::ExhibitionWelcomePopup); });
        if (!onMilestones) return;
        boot_rig::RunFor(host, 1.0);
        powerUpTap = PrTap(host, "PitPassMilestoneScreen/Row2/PremiumCell/InfoButton");
        powerUpOpened = PrUntil(host, [] { return PrOpen(PopupNames::PowerUpInfoPopup); }, 10.0);
        if (!powerUpOpened) return;
        boot_rig::RunFor(host, 0.5);
        powerUpName = PopupText(PopupNames::PowerUpInfoPopup, "Canvas/Name");
        powerUpDuration = PopupText(PopupNames::PowerUpInfoPopup, "Canvas/Duration");
        // The screen's back button lies under the information's shade: the tap meets the shade.
        backUnderTap = PrTap(host, "PitPassMilestoneScreen/BackButton");
        boot_rig::RunFor(host, 0.5);
        stillOverMilestones = PrOpen(PopupNames::PowerUpInfoPopup) && PrOn(ScreenNames::PitPassMilestoneScreen);
        // The information has no button of its own: the phone's back closes it.
        tappaths::PressBack(host, kFramesPerSecond);
        powerUpClosed = PrUntil(host, [] { return !PrOpen(PopupNames::PowerUpInfoPopup) && PrOn(ScreenNames::PitPassMilestoneScreen); }, 10.0);
        if (!powerUpClosed) return;
        boot_rig::RunFor(host, 0.5);
        liveryTap = PrTap(host, "PitPassMilestoneScreen/Row3/PremiumCell/InfoButton");
        onPreview = PrUntil(host, [] { return PrOn(ScreenNames::LiveryPreviewScreen); }, 10.0);
        if (!onPreview) return;
        boot_rig::RunFor(host, 0.5);
        liveryName = ScreenText("Canvas/Name");
    }, out);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str();

    EXPECT_EQ(welcomeTap, "");
    ASSERT_TRUE(onMilestones) << "the welcome popup's button opens the milestone screen\n" << out.str();
    EXPECT_EQ(powerUpTap, "") << "the locked premium cell of the power-up shows its info button";
    ASSERT_TRUE(powerUpOpened);
    EXPECT_EQ(powerUpName, "Double Trophies");
    EXPECT_EQ(powerUpDuration, "1h");
    EXPECT_NE(backUnderTap.find("cannot be tapped"), std::string::npos) << backUnderTap;
    EXPECT_TRUE(stillOverMilestones) << "a tap on the screen under the information leaves both as they were";
    ASSERT_TRUE(powerUpClosed) << "the back closes the information over the milestone screen";
    EXPECT_EQ(liveryTap, "") << "the locked premium cell of the livery shows its info button";
    ASSERT_TRUE(onPreview) << "the livery's info button goes to its preview";
    EXPECT_EQ(liveryName, "Harbour Blue") << "the preview names the design of the content's livery";
}

}  // namespace
}  // namespace pitlune::client
