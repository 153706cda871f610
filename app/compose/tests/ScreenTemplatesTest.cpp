/*
 * Exercises the process-wide template registry, the screen manager's count of opens that found no
 * template, and the list comparisons behind the wiring report. The first case records builder
 * calls in a local vector and runs the stored builders by hand, the second drives a manager with
 * empty tables through a test world, and the third compares literal lists. Registrations outlive
 * their case, while the manager's counts are cleared before and after use.
 */
#include "app/compose/ScreenTemplates.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// The registry is one per process: each case uses names the others leave alone.

TEST(ScreenTemplatesTest, ALaterRegistrationReplacesAndDecoratorsRunAfterTheBuilderInNameOrder) {
    // The registered lambdas hold this vector by reference and stay in the registry after the case
    // returns, so no other case may run the StoreScreen or RankingPopup builders.
    std::vector<std::string> calls;
    ScreenTemplates::UseScreen(ScreenNames::StoreScreen, [&calls](kiln::GameObject&) { calls.push_back("first"); });
    ScreenTemplates::UseScreen(ScreenNames::StoreScreen, [&calls](kiln::GameObject&) { calls.push_back("own"); });
    // "b" goes in before "a", so a run in registration order would give a different list from one
    // in name order.
    ScreenTemplates::DecorateScreen(ScreenNames::StoreScreen, "b", [&calls](kiln::GameObject&) { calls.push_back("b"); });
    ScreenTemplates::DecorateScreen(ScreenNames::StoreScreen, "a", [&calls](kiln::GameObject&) { calls.push_back("a old"); });
    ScreenTemplates::DecorateScreen(ScreenNames::StoreScreen, "a", [&calls](kiln::GameObject&) { calls.push_back("a"); });
    ScreenTemplates::UseOverlay(OverlayNames::PlayerBar, [](kiln::GameObject&) {}, true);
    ScreenTemplates::UsePopup(PopupNames::RankingPopup, [&calls](kiln::GameObject&) { calls.push_back("popup"); });

    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("Root");
    // Decorated only returns the combined builder; the trailing (root) call is what runs it.
    ScreenTemplates::Decorated(ScreenNames::StoreScreen, ScreenTemplates::Screens().at(ScreenNames::StoreScreen))(root);
    EXPECT_EQ(calls, (std::vector<std::string>{"own", "a", "b"}));
    // A screen without decorators gets its builder as it is; popups have none.
    calls.clear();
    ScreenTemplates::Decorated(ScreenNames::ObjectivesScreen, [&calls](kiln::GameObject&) { calls.push_back("plain"); })(root);
    ScreenTemplates::Popups().at(PopupNames::RankingPopup)(root);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "popup"}));
    EXPECT_TRUE(ScreenTemplates::Overlays().at(OverlayNames::PlayerBar).prewarm);
}

// A request for a name the manager has no template for is dropped as before; the first attempt
// per name logs one error naming it, and every attempt is counted for the wiring report.
TEST(ScreenTemplatesTest, OpeningANameWithoutATemplateLogsOncePerNameAndCountsEachAttempt) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("ScreenManager");
    object.AddComponent<QuarnScreenManager>();  // empty tables: no name has a template
    // The counts are static and outlast a manager, so leftovers from earlier cases would add to
    // the totals below.
    QuarnScreenManager::ForgetOpenedWithoutTemplate();
    world.ClearMessages();

    for (int i = 0; i < 3; ++i) QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
    for (int i = 0; i < 2; ++i) QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup);
    QuarnScreenManager::OpenOverlay(OverlayNames::TopBar);
    // Messages and counts are read after these frames, so opens handled on a later frame are
    // included.
    world.RunFrames(2);

    std::vector<std::string> errors;
    for (const auto& entry : world.Messages()) {
        if (entry.type == kiln::LogType::Error) errors.push_back(entry.message);
    }
    // Six attempts over three names give three errors; a repeat that logged again would make it
    // more.
    ASSERT_EQ(errors.size(), 3u);
    for (const char* name : {"screen StoreScreen", "popup CrateInfoPopup", "overlay TopBar"}) {
        const bool logged = std::any_of(errors.begin(), errors.end(), [name](const std::string& line) {
            return line.find(std::string("no template for ") + name) != std::string::npos;
        });
        EXPECT_TRUE(logged) << name;
    }
    // Text order puts overlay before popup before screen, and a count of one takes the singular
    // "attempt".
    EXPECT_EQ(ScreenTemplates::OpenedWithoutTemplate(),
              (std::vector<std::string>{"overlay TopBar: 1 attempt", "popup CrateInfoPopup: 2 attempts",
                                        "screen StoreScreen: 3 attempts"}));

    // Later attempts of a known name log nothing more; the count goes on.
    world.ClearMessages();
    // Only the messages were cleared, so this attempt takes the count from 3 to 4.
    QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
    world.RunFrames(1);
    EXPECT_EQ(world.CountMessages(kiln::LogType::Error), 0u);
    EXPECT_EQ(QuarnScreenManager::OpenedWithoutTemplate().at("screen StoreScreen"), 4);
    QuarnScreenManager::ForgetOpenedWithoutTemplate();
}

TEST(ScreenTemplatesTest, TheWiringListsCompareRegisteredNamesWithOpenedOnes) {
    const std::vector<std::string> registered{"screen HomeScreen", "popup YesNoPopup", "overlay TopBar", "screen BootScreen"};
    const std::vector<std::string> opened{"screen HomeScreen", "screen StoreScreen", "overlay TopBar", "screen StoreScreen"};
    EXPECT_EQ(ScreenTemplates::NotOpened(registered, opened),
              (std::vector<std::string>{"popup YesNoPopup", "screen BootScreen"}));
    // StoreScreen appears twice in the opened list but once in the result: duplicates collapse.
    EXPECT_EQ(ScreenTemplates::WithoutTemplate(opened, registered), std::vector<std::string>{"screen StoreScreen"});
    EXPECT_TRUE(ScreenTemplates::NotOpened({}, opened).empty());
}

}  // namespace
}  // namespace pitlune
