// The loadout panel of the cards screen in the booted program on the embedded backend's coherent
// world, by taps only. The world's player, his club moved to a division that unlocks two loadout
// slots: the first is active, drawn lit beside the others, with the active loadout's drivers, engine
// and team score. A tap on the second slot makes it active; a driver equipped from his card stats
// popup goes into that slot only (the first slot keeps its own when tapped back); a locked slot
// names the division that unlocks it and changes nothing. After a restart of the program on the
// same data the second slot is active again with the driver equipped. A player whose saved
// loadouts cannot be made usable (the heavy sample's: no default loadout for his season) is told
// so on the panel, with nothing covering the screen.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/collection/module/LoadoutPanel.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace pitlune::client {
namespace {

// A driver of the world the player holds but the default loadout leaves out.
constexpr const char* kLptSpareDriver = "9cc8da92-2ef5-5ea1-9e43-35186300d8fa";

void LptTap(kiln::HeadlessHost& host, const std::string& path) {
    const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0);
    ASSERT_TRUE(error.empty()) << path << ": " << error << " (" << tappaths::OpenNow(*Game::ScreenManager()).Line() << ")";
    boot_rig::RunFor(host, 0.3);
}

kiln::GameObject* LptPanel() {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    if (current == nullptr || current->ScreenName() != ScreenNames::CardsScreen) return nullptr;
    return current->GetGameObject().FindChild("Canvas/LoadoutPanel");
}

// The panel's texts by label: the drivers, their levels, the engine, the score and the message.
std::map<std::string, std::string> LptTexts() {
    std::map<std::string, std::string> texts;
    kiln::GameObject* panel = LptPanel();
    if (panel == nullptr) return texts;
    for (const char* name : {"Driver1", "Driver1Level", "Driver2", "Driver2Level", "Engine", "TeamScore", "LoadoutMessage"}) {
        kiln::GameObject* label = panel->FindChild(name);
        const QuarnText* text = label != nullptr ? label->GetComponent<QuarnText>() : nullptr;
        texts[name] = text != nullptr ? text->GetText() : "<none>";
    }
    return texts;
}

void LptOpenCardsScreen(kiln::HeadlessHost& host) {
    QuarnScreenManager* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    std::string tab;
    ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
        if (screens->IsAnyPopupOpen()) return false;
        tab = rendered::TappablePathTo(host, *screens, "CardsTab");
        return !tab.empty();
    }, {.gameSeconds = 60.0})) << tappaths::OpenNow(*screens).Line();
    LptTap(host, tab);
    ASSERT_TRUE(boot_rig::RunUntil(host, [] { return LptPanel() != nullptr; }, {.gameSeconds = 10.0})) << tappaths::OpenNow(*screens).Line();
}

TEST(LoadoutsProgramTest, ASlotIsSwitchedAndEquippedByTapsAndTheRestartedProgramKeepsIt) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.SetWorldClubDivision(3);  // Junior III: two loadout slots
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-loadouts-kept-");
    const std::filesystem::path shots = boot_rig::FreshDataFolder("pitlune-client-loadouts-shots-");
    std::filesystem::create_directories(shots);
    const auto keepData = [&data](ProgramOptions& options) { options.client.dataFolder = data.string(); };
    std::string text;
    std::map<std::string, std::string> firstSlot, secondSlot;

    const int first = boot_rig::BootOnFixture(fixture, "pitlune-client-loadouts-", [&](kiln::HeadlessHost& host) {
        LptOpenCardsScreen(host);
        firstSlot = LptTexts();
        EXPECT_EQ(firstSlot["Driver1"], "Car 1: I. Varga");
        EXPECT_EQ(firstSlot["Driver1Level"], "Lvl 5");
        EXPECT_EQ(firstSlot["Driver2"], "Car 2: T. Okafor");
        EXPECT_EQ(firstSlot["Engine"].rfind("Engine: ", 0), 0u) << firstSlot["Engine"];
        EXPECT_NE(firstSlot["Engine"], "Engine: ") << "the default loadout has an engine";
        EXPECT_NE(firstSlot["TeamScore"], "Team score 0");

        // The panel's picture: the first slot lit, the second unlocked, the third locked; the drivers drawn.
        {
            kiln::GameObject* panel = LptPanel();
            ASSERT_NE(panel, nullptr);
            std::map<std::string, rendered::Region> regions;
            for (const char* name : {"LoadoutSlot0", "LoadoutSlot1", "LoadoutSlot2", "Driver1", "TeamScore"})
                regions[name] = rendered::RegionOf(host, panel->FindChild(name));
            std::string error;
            const auto image = rendered::Picture(host, shots / "cards-loadouts.png", error);
            ASSERT_TRUE(image) << error;
            const std::pair<const char*, kiln::Color> slots[] = {{"LoadoutSlot0", LoadoutPanelLook::Selected},
                                                                 {"LoadoutSlot1", LoadoutPanelLook::Unlocked},
                                                                 {"LoadoutSlot2", LoadoutPanelLook::Locked}};
            for (const auto& [slot, colour] : slots) rendered::ExpectMostly(*image, regions[slot], colour, slot);
            EXPECT_EQ(regions["LoadoutSlot0"].text, "Slot 1");
            rendered::ExpectTextDrawn(*image, regions["LoadoutSlot1"], "the second slot's caption");
            rendered::ExpectTextDrawn(*image, regions["Driver1"], "the first driver");
            rendered::ExpectTextDrawn(*image, regions["TeamScore"], "the team score");
        }

        // A locked slot says which division opens it and leaves the first slot active.
        LptTap(host, "CardsScreen/LoadoutSlot2");
        EXPECT_EQ(LptTexts()["LoadoutMessage"], "Reach Challenger I to unlock slot 3");
        EXPECT_EQ(LptTexts()["Driver1"], "Car 1: I. Varga");

        // The second slot, then a spare driver equipped in its first car from his card stats popup.
        LptTap(host, "CardsScreen/LoadoutSlot1");
        EXPECT_EQ(LptTexts()["LoadoutMessage"], "");
        const std::vector<std::string> tappable = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
        EXPECT_EQ(std::find(tappable.begin(), tappable.end(), "CardsScreen/LoadoutSlot1"), tappable.end()) << "the active slot";
        EXPECT_NE(std::find(tappable.begin(), tappable.end(), "CardsScreen/LoadoutSlot0"), tappable.end());
        LptTap(host, std::string("CardsScreen/") + kLptSpareDriver);
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; }, {.gameSeconds = 10.0}));
        boot_rig::RunFor(host, 0.3);
        LptTap(host, "CardStatsPopup/Assign1Button");
        ASSERT_TRUE(boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() == nullptr; }, {.gameSeconds = 5.0}));
        secondSlot = LptTexts();
        EXPECT_EQ(secondSlot["Driver1"], "Car 1: M. Strand");
        EXPECT_EQ(secondSlot["Driver1Level"], "Lvl 2");
        EXPECT_EQ(secondSlot["Driver2"], firstSlot["Driver2"]);

        // Each slot keeps its own loadout.
        LptTap(host, "CardsScreen/LoadoutSlot0");
        EXPECT_EQ(LptTexts(), firstSlot);
        LptTap(host, "CardsScreen/LoadoutSlot1");
        EXPECT_EQ(LptTexts(), secondSlot);
    }, text, keepData);
    ASSERT_EQ(first, 0) << text;

    // The program again on the same data: the second slot is active with its driver.
    const int second = boot_rig::BootOnFixture(fixture, "pitlune-client-loadouts-again-", [&](kiln::HeadlessHost& host) {
        LptOpenCardsScreen(host);
        EXPECT_EQ(LptTexts(), secondSlot);
        const std::vector<std::string> tappable = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
        EXPECT_EQ(std::find(tappable.begin(), tappable.end(), "CardsScreen/LoadoutSlot1"), tappable.end()) << "the second slot is the active one";
    }, text, keepData);
    EXPECT_EQ(second, 0) << text;
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(shots);
}

TEST(LoadoutsProgramTest, ALoadLeavingTheSlotsUnusableIsToldOnThePanel) {
    testing::FixtureBackend fixture;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-loadouts-failed-", [&](kiln::HeadlessHost& host) {
        LptOpenCardsScreen(host);
        EXPECT_EQ(LptTexts()["LoadoutMessage"], "Your team loadouts could not be loaded. Restart the game to try again.");
        EXPECT_FALSE(Game::ScreenManager()->IsAnyPopupOpen());
    }, text);
    EXPECT_EQ(code, 0) << text;
}

}  // namespace
}  // namespace pitlune::client
