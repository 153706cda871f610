// The race weekend header on its templates: the generator spawns the theme's header template
// under its parent once per active theme, removes it when the event has finished and builds it
// again for the next showing; the custom header inside shows the overrides' text and keeps its
// icon while the icon's name stays the same (ignoring case).

#include "features/platform_rows/RaceWeekendSharedWidgets.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/testing/TestWorld.h"
#include "features/platform_rows/tests/RaceWeekendWidgetsFixture.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pitlune {
namespace {

using rw_widgets_test::At;

constexpr const char* kSharedWidgetsTestHeader = "UI/GPHeaders/Spring";
constexpr const char* kSharedWidgetsTestStar = "UI/GPHeaderIcons/Star";
constexpr const char* kSharedWidgetsTestMoon = "UI/GPHeaderIcons/Moon";

class RaceWeekendHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedUtcNow = Game::Setup().utcNow;
        Game::Setup().utcNow = [this] { return m_now; };
        GrandPrixSetup spring;
        spring.GPThemeName = "SPRING";  // the event record keeps theme names in capitals
        spring.HeaderPrefabResourcesPath = kSharedWidgetsTestHeader;
        SetRaceWeekendWidgetsPalette(std::make_shared<GrandPrixPalette>(GrandPrixSetup{}, std::vector<GrandPrixSetup>{spring}));
        kiln::Resources& resources = world.GetEngine().GetResources();
        resources.RegisterTemplate(kSharedWidgetsTestHeader, [](kiln::GameObject& root) { BuildRaceWeekendCustomisableHeader(root); });
        for (const char* icon : {kSharedWidgetsTestStar, kSharedWidgetsTestMoon}) {
            resources.RegisterTemplate(icon, [](kiln::GameObject& root) { template_boxes::Box(root, "Picture", {0.0f, 0.0f, 1.0f, 1.0f}); });
        }
        generator = &BuildRaceWeekendHeaderGenerator(world.GetEngine().CreateGameObject("GameModePanel"), {0.0f, 0.8f, 1.0f, 0.2f});
        event = rw_widgets_test::Event("E1", [this] { return m_now; });
        event->ThemeOverrides.HeaderTextLocKey = "GP_HEADER_SUMMER";
        event->ThemeOverrides.HeaderIconPrefabName = kSharedWidgetsTestStar;
        world.RunFrames(1);
    }
    void TearDown() override {
        SetRaceWeekendWidgetsPalette(nullptr);
        Game::Setup().utcNow = m_savedUtcNow;
    }

    UIRaceWeekendCustomisableHeader* Custom() const {
        return generator->Header() != nullptr ? generator->Header()->GetComponentInChildren<UIRaceWeekendCustomisableHeader>(true) : nullptr;
    }
    void ShowHeader() {
        generator->SetupHeader(event.get());
        world.RunFrames(1);
    }

    kiln::testing::TestWorld world;
    UIRaceWeekendHeaderGenerator* generator = nullptr;
    std::shared_ptr<RaceWeekendData> event;
    base::DateTime m_now = At(13, 0);
    std::function<base::DateTime()> m_savedUtcNow;
};

TEST_F(RaceWeekendHeaderTest, TheThemesHeaderCarriesTheOverridesTextAndKeepsItsIconWhileItsNameStays) {
    ShowHeader();
    ASSERT_NE(generator->Header(), nullptr);
    EXPECT_EQ(&generator->Header()->GetTransform().GetParent()->GetGameObject(), generator->m_headerParent);
    UIRaceWeekendCustomisableHeader* custom = Custom();
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->_headerText->GetGameObject().IsActiveSelf());
    EXPECT_EQ(custom->_headerText->GetText(), "GP_HEADER_SUMMER") << "a key the tables lack reads as itself";
    kiln::GameObject* star = custom->SpawnedHeaderIcon();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(&star->GetTransform().GetParent()->GetGameObject(), custom->_headerIconRoot);

    // The same theme again: the header and its icon stay; so does the icon for its name in
    // other letters.
    kiln::GameObject* header = generator->Header();
    event->ThemeOverrides.HeaderIconPrefabName = "ui/gpheadericons/STAR";
    ShowHeader();
    EXPECT_EQ(generator->Header(), header);
    EXPECT_EQ(generator->HeadersBuilt(), 1);
    EXPECT_EQ(custom->SpawnedHeaderIcon(), star);

    // Another icon replaces it; no text hides the text and drops the icon.
    event->ThemeOverrides.HeaderIconPrefabName = kSharedWidgetsTestMoon;
    ShowHeader();
    ASSERT_NE(custom->SpawnedHeaderIcon(), nullptr);
    EXPECT_NE(custom->SpawnedHeaderIcon(), star);
    EXPECT_EQ(custom->SpawnedHeaderIconName(), kSharedWidgetsTestMoon);
    event->ThemeOverrides.HeaderTextLocKey.clear();
    ShowHeader();
    EXPECT_FALSE(custom->_headerText->GetGameObject().IsActiveSelf());
    EXPECT_EQ(custom->SpawnedHeaderIcon(), nullptr);
}

TEST_F(RaceWeekendHeaderTest, AFinishedEventRemovesItsHeaderAndTheNextShowingBuildsItAgain) {
    ShowHeader();
    ASSERT_NE(generator->Header(), nullptr);
    m_now = At(23, 0);  // after the event's end
    ShowHeader();
    EXPECT_EQ(generator->Header(), nullptr);
    m_now = At(13, 0, 0, 2);
    auto next = rw_widgets_test::Event("E2", [this] { return m_now; }, 1);
    generator->SetupHeader(next.get());
    world.RunFrames(1);
    EXPECT_NE(generator->Header(), nullptr) << "the same theme, built again";
    EXPECT_EQ(generator->HeadersBuilt(), 2);
    SetRaceWeekendWidgetsPalette(nullptr);
    m_now = At(23, 0, 0, 2);
    generator->SetupHeader(next.get());
    world.RunFrames(1);
    EXPECT_EQ(generator->Header(), nullptr);
    m_now = At(13, 0, 0, 2);
    generator->SetupHeader(next.get());
    EXPECT_EQ(generator->Header(), nullptr) << "without a palette no theme has a header";
}

}  // namespace
}  // namespace pitlune
