// The race weekend header on its templates: the generator spawns the theme's header template
// under its parent once per active theme, removes it when the event has finished and builds it
// again for the next showing; the custom header inside shows the overrides' text and keeps its
// icon while the icon's name stays the same (ignoring case). The title generator spawns the
// theme's title template once per active theme and writes the overrides' title and colour; the
// qualifying markers follow the qualifying states and rounds only; a prize bracket row shows
// what its prize holds and hands its crate information to the program's opener; a round prize's
// crate does so for its crate.

#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "features/collection/cards/Card.h"
#include "features/crates/Crate.h"
#include "features/crates/CratesPalette.h"
#include "features/ftue/IFtueServices.h"
#include "features/race_weekends/module/RaceWeekendGameModePanel.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/CrateRecords.h"
#include "features/race_weekends/module/tests/RaceWeekendWidgetsFixture.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

    // Another icon replaces it, first under the icon root (before the root's own parts); no text
    // hides the text and drops the icon.
    template_boxes::Box(*custom->_headerIconRoot, "Frame", {0.0f, 0.0f, 1.0f, 1.0f});
    event->ThemeOverrides.HeaderIconPrefabName = kSharedWidgetsTestMoon;
    ShowHeader();
    ASSERT_NE(custom->SpawnedHeaderIcon(), nullptr);
    EXPECT_NE(custom->SpawnedHeaderIcon(), star);
    EXPECT_EQ(custom->SpawnedHeaderIconName(), kSharedWidgetsTestMoon);
    EXPECT_EQ(custom->SpawnedHeaderIcon()->GetSiblingIndex(), 0);
    EXPECT_EQ(&custom->_headerIconRoot->GetChild(0), custom->SpawnedHeaderIcon());
    event->ThemeOverrides.HeaderTextLocKey.clear();
    ShowHeader();
    EXPECT_FALSE(custom->_headerText->GetGameObject().IsActiveSelf());
    EXPECT_EQ(custom->SpawnedHeaderIcon(), nullptr);
}

// The overrides' custom header parts: a text key, an icon name, and the icon's template loaded
// from the resources by that name; an icon without a text is not spawned.
TEST_F(RaceWeekendHeaderTest, TheOverridesNameTheCustomTextAndIconAndAnIconNeedsAText) {
    struct Case {
        const char* text;
        const char* icon;
        bool hasText, hasIcon, loads, spawned;
    };
    for (const Case& c : {Case{"GP_HEADER_SUMMER", kSharedWidgetsTestStar, true, true, true, true},
                          Case{"", kSharedWidgetsTestStar, false, true, true, false},
                          Case{"GP_HEADER_SUMMER", "", true, false, false, false},
                          Case{"GP_HEADER_SUMMER", "UI/GPHeaderIcons/Nowhere", true, true, false, false}}) {
        event->ThemeOverrides.HeaderTextLocKey = c.text;
        event->ThemeOverrides.HeaderIconPrefabName = c.icon;
        const std::string name = std::string(c.text) + "|" + c.icon;
        EXPECT_EQ(HasCustomHeaderText(*event), c.hasText) << name;
        EXPECT_EQ(HasCustomHeaderIcon(*event), c.hasIcon) << name;
        EXPECT_EQ(LoadCustomHeaderIcon(world.GetEngine(), *event) != nullptr, c.loads) << name;
        ShowHeader();
        ASSERT_NE(Custom(), nullptr) << name;
        EXPECT_EQ(Custom()->SpawnedHeaderIcon() != nullptr, c.spawned) << name;
        EXPECT_EQ(Custom()->_headerText->GetGameObject().IsActiveSelf(), c.hasText) << name;
    }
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

// --- the title --------------------------------------------------------------------------------

constexpr const char* kSharedWidgetsTestTitle = "UI/GPTitles/Spring";
constexpr const char* kSharedWidgetsTestPlainTitle = "UI/GPTitles/Plain";

class RaceWeekendTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedUtcNow = Game::Setup().utcNow;
        Game::Setup().utcNow = [this] { return m_now; };
        GrandPrixSetup spring;
        spring.GPThemeName = "SPRING";
        spring.TitlePrefabAddress = kSharedWidgetsTestTitle;
        GrandPrixSetup fallback;
        fallback.FallbackTitlePrefab = kSharedWidgetsTestPlainTitle;
        SetRaceWeekendWidgetsPalette(std::make_shared<GrandPrixPalette>(fallback, std::vector<GrandPrixSetup>{spring}));
        kiln::Resources& resources = world.GetEngine().GetResources();
        // The themed title: its text object by the name the overrides look for, and a badge.
        resources.RegisterTemplate(kSharedWidgetsTestTitle, [](kiln::GameObject& root) {
            template_boxes::LiteralWhiteLabel(root, UIRaceWeekendTitleGenerator::k_titleTextName, {0.0f, 0.5f, 1.0f, 0.5f}).SetText("Spring");
            template_boxes::LiteralWhiteLabel(root, "Subtitle", {0.0f, 0.0f, 1.0f, 0.5f}).SetText("Cup");
            template_boxes::Panel(root, "Badge", {0.0f, 0.0f, 0.2f, 0.2f}, kiln::Color::White());
        });
        // A title of another structure: no text object of that name.
        resources.RegisterTemplate(kSharedWidgetsTestPlainTitle, [](kiln::GameObject& root) {
            template_boxes::LiteralWhiteLabel(root, "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetText("Grand Prix");
        });
        generator = &BuildRaceWeekendTitleGenerator(world.GetEngine().CreateGameObject("RaceWeekendScreen"), {0.0f, 0.8f, 1.0f, 0.2f});
        event = rw_widgets_test::Event("E1", [this] { return m_now; });
        world.RunFrames(1);
    }
    void TearDown() override {
        SetRaceWeekendWidgetsPalette(nullptr);
        Game::Setup().utcNow = m_savedUtcNow;
    }
    QuarnText* TitleLabel(const std::string& name) const {
        if (generator->Title() == nullptr) return nullptr;
        for (QuarnText* label : generator->Title()->GetComponentsInChildren<QuarnText>(true)) {
            if (label->GetGameObject().GetName() == name) return label;
        }
        return nullptr;
    }

    kiln::testing::TestWorld world;
    UIRaceWeekendTitleGenerator* generator = nullptr;
    std::shared_ptr<RaceWeekendData> event;
    base::DateTime m_now = At(13, 0);
    std::function<base::DateTime()> m_savedUtcNow;
};

TEST_F(RaceWeekendTitleTest, TheThemesTitleIsBuiltOncePerActiveThemeAndTakesTheOverridesTextAndColour) {
    generator->SetupTitle(event.get());
    ASSERT_NE(generator->Title(), nullptr);
    EXPECT_EQ(&generator->Title()->GetTransform().GetParent()->GetGameObject(), &generator->GetGameObject());
    ASSERT_NE(TitleLabel(UIRaceWeekendTitleGenerator::k_titleTextName), nullptr);
    EXPECT_EQ(TitleLabel(UIRaceWeekendTitleGenerator::k_titleTextName)->GetText(), "Spring") << "no override: the template's own text";
    generator->SetupTitle(event.get());
    EXPECT_EQ(generator->TitlesBuilt(), 1) << "the same theme keeps its title";

    // The overrides make another active theme: a new title, with their text on the text object
    // alone and their colour on every text and image.
    event->ThemeOverrides.ThemeName = "SpringSpecial";
    event->ThemeOverrides.TitleTextLocKey = "GP_TITLE_SPRING_SPECIAL";
    event->ThemeOverrides.TitleColor = "Red";
    generator->SetupTitle(event.get());
    EXPECT_EQ(generator->TitlesBuilt(), 2);
    QuarnText* text = TitleLabel(UIRaceWeekendTitleGenerator::k_titleTextName);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), Game::Localise("GP_TITLE_SPRING_SPECIAL"));
    EXPECT_EQ(TitleLabel("Subtitle")->GetText(), "Cup");
    const std::optional<RaceWeekendDataThemingExtensions::Colour> named = RaceWeekendDataThemingExtensions::TitleColour("Red");
    ASSERT_TRUE(named.has_value());
    const kiln::Color red{static_cast<float>(named->r) / 255.0f, static_cast<float>(named->g) / 255.0f, static_cast<float>(named->b) / 255.0f,
                          static_cast<float>(named->a) / 255.0f};
    EXPECT_EQ(text->GetColor(), red);
    EXPECT_EQ(TitleLabel("Subtitle")->GetColor(), red);
    for (QuarnImage* image : generator->Title()->GetComponentsInChildren<QuarnImage>(true)) EXPECT_EQ(image->GetColor(), red);
}

TEST_F(RaceWeekendTitleTest, ATitleWithoutItsTextObjectKeepsItsTextAndNoPaletteOrEventBuildsNothing) {
    event->ThemeName = "AUTUMN";  // no setup of its own: the fallback title
    event->ThemeOverrides.TitleTextLocKey = "GP_TITLE_AUTUMN";
    generator->SetupTitle(event.get());
    ASSERT_NE(generator->Title(), nullptr);
    EXPECT_EQ(TitleLabel("Text")->GetText(), "Grand Prix") << "the override has no text object to go to";

    // Without an event given the manager's current one is taken; the test game has none.
    kiln::GameObject* before = generator->Title();
    generator->SetupTitle(nullptr);
    EXPECT_EQ(generator->Title(), before);
    SetRaceWeekendWidgetsPalette(nullptr);
    event->ThemeOverrides.ThemeName = "Other";
    generator->SetupTitle(event.get());
    EXPECT_EQ(generator->Title(), nullptr) << "without a palette no theme has a title";
}

// --- the qualifying markers ---------------------------------------------------------------------

TEST(RaceWeekendQualifyingRounds, TheMarkersFollowTheQualifyingStatesAndRoundsOnly) {
    kiln::testing::TestWorld world;
    UIRaceWeekendQualifyingRounds& rounds = BuildRaceWeekendQualifyingRounds(world.GetEngine().CreateGameObject("Info"), {0.0f, 0.0f, 1.0f, 0.1f});
    // Each marker pair as "on/done" for rounds 1 to 3: "O" on, "D" done, "-" neither.
    const auto markers = [&rounds] {
        std::string out;
        for (auto [on, done] : {std::pair{rounds.m_qualifying1On, rounds.m_qualifying1Done}, std::pair{rounds.m_qualifying2On, rounds.m_qualifying2Done},
                                std::pair{rounds.m_qualifying3On, rounds.m_qualifying3Done}}) {
            out += on->IsActiveSelf() ? (done->IsActiveSelf() ? "B" : "O") : (done->IsActiveSelf() ? "D" : "-");
        }
        return out;
    };
    struct StateCase {
        ERaceWeekendState state;
        const char* shown;
    };
    for (const StateCase c : {StateCase{ERaceWeekendState::Qualifying1, "O--"}, StateCase{ERaceWeekendState::PostQualifying1, "D--"},
                              StateCase{ERaceWeekendState::Qualifying2, "DO-"}, StateCase{ERaceWeekendState::PostQualifying2, "DD-"},
                              StateCase{ERaceWeekendState::Qualifying3, "DDO"}, StateCase{ERaceWeekendState::PostQualifying3, "DDD"},
                              // Later states leave the markers as the last qualifying state set them.
                              StateCase{ERaceWeekendState::Opening, "DDD"}, StateCase{ERaceWeekendState::Finished, "DDD"}}) {
        rounds.Show(c.state);
        EXPECT_EQ(markers(), c.shown) << static_cast<int>(c.state);
    }
    struct RoundCase {
        ERaceWeekendRoundType round;
        const char* shown;
    };
    for (const RoundCase c : {RoundCase{ERaceWeekendRoundType::QualifyingRound1, "O--"}, RoundCase{ERaceWeekendRoundType::QualifyingRound2, "DO-"},
                              RoundCase{ERaceWeekendRoundType::QualifyingRound3, "DDO"}, RoundCase{ERaceWeekendRoundType::OpeningRound, "DDO"}}) {
        rounds.Show(c.round);
        EXPECT_EQ(markers(), c.shown) << static_cast<int>(c.round);
    }
}

// The race info's round name: an advertised event not yet started has no round to name (no
// text, not the key of "no round"); each round names its stage.
TEST(RaceWeekendRaceInfo, TheRoundNameIsEmptyBeforeTheEventStartsAndNamesTheStageAfter) {
    kiln::testing::TestWorld world;
    UIRaceWeekendRaceInfo& info = BuildRaceWeekendRaceInfo(world.GetEngine().CreateGameObject("Info"), {0.0f, 0.0f, 1.0f, 0.2f});
    ASSERT_NE(info.m_currentRoundName, nullptr);
    struct Case {
        base::DateTime now;
        std::string shown;
    };
    for (const Case& c : {Case{rw_widgets_test::At(9, 0), ""}, Case{rw_widgets_test::At(11, 0), Game::Localise("RACE_WEEKEND_QUALIFYING_ROUND")},
                          Case{rw_widgets_test::At(16, 0), Game::Localise("RACE_WEEKEND_OPENING_ROUND")}}) {
        const base::DateTime now = c.now;
        const std::shared_ptr<RaceWeekendData> event = rw_widgets_test::Event("E1", [now] { return now; });
        info.m_currentRoundName->SetText("stale");
        info.SetupText(event.get());
        EXPECT_EQ(info.m_currentRoundName->GetText(), c.shown) << now.ToString();
    }
}

// --- the prize rows -----------------------------------------------------------------------------

TEST(RaceWeekendPrizeItem, ARowShowsWhatItsPrizeHoldsAndItsButtonHandsTheBracketToTheOpener) {
    kiln::testing::TestWorld world;
    UIRaceWeekendPrizeItem& item = BuildRaceWeekendPrizeItem(world.GetEngine().CreateGameObject("Prizes"), {0.0f, 0.0f, 1.0f, 0.1f});
    world.RunFrames(1);
    std::vector<std::pair<int64_t, int32_t>> opened;  // the bracket's coins and the division
    RaceWeekendCrateInfo().prizeBracket = [&opened](const RaceWeekendPrizeDef& prize, int32_t division) { opened.emplace_back(prize.Coins, division); };
    item.m_button->onClick.Invoke();
    EXPECT_TRUE(opened.empty()) << "no prize yet";

    auto prize = std::make_shared<RaceWeekendPrizeDef>();
    prize->Coins = 2500;
    prize->Reputation = 0;
    prize->CrateIcon = "crate_gold";
    prize->NumberOfCommonCards = 2;
    prize->NumberOfEpicCards = 1;
    prize->Boosts = {{"boost-a", 1}, {"boost-b", 2}, {"boost-c", 3}};
    item.ShowPrize(2, prize, 5);
    const auto shown = [](const kiln::GameObject* object) { return object != nullptr && object->IsActiveSelf(); };
    EXPECT_EQ(item.m_position->GetText(), "3");
    EXPECT_TRUE(shown(item.m_coinsIcon));
    EXPECT_FALSE(shown(item.m_reputationRoot));
    EXPECT_TRUE(shown(item.m_crate));
    EXPECT_TRUE(shown(item.m_totalCardsObject));
    EXPECT_EQ(item.m_totalCards->GetText(), "3");
    EXPECT_TRUE(shown(item.m_epicCardsObject));
    EXPECT_FALSE(shown(item.m_rareCardsObject));
    EXPECT_TRUE(shown(item.m_boost1Object));
    EXPECT_TRUE(shown(item.m_boost2Object)) << "three boosts show two";
    EXPECT_EQ(item.m_boost1Count->GetText(), "1");
    EXPECT_EQ(item.m_boost2Count->GetText(), "2");
    item.m_button->onClick.Invoke();
    EXPECT_EQ(opened, (std::vector<std::pair<int64_t, int32_t>>{{2500, 5}}));

    // A prize without a crate icon shows no card counts; no coins hide the coins.
    auto plain = std::make_shared<RaceWeekendPrizeDef>();
    plain->NumberOfEpicCards = 4;
    plain->Reputation = 1200;
    plain->Boosts = {{"boost-a", 1}};
    item.ShowPrize(0, plain, 1);
    EXPECT_EQ(item.m_position->GetText(), "1");
    EXPECT_FALSE(shown(item.m_coinsIcon));
    EXPECT_TRUE(shown(item.m_reputationRoot));
    EXPECT_EQ(item.m_reputationLabel->GetText(), "1,200");
    EXPECT_FALSE(shown(item.m_crate));
    EXPECT_FALSE(shown(item.m_totalCardsObject));
    EXPECT_FALSE(shown(item.m_epicCardsObject));
    EXPECT_TRUE(shown(item.m_boost1Object));
    EXPECT_FALSE(shown(item.m_boost2Object));
    RaceWeekendCrateInfo() = {};
}

TEST(RaceWeekendPrizeItem, ARoundPrizesCrateOpensItsInformationOnlyWhileItShowsACrate) {
    kiln::testing::TestWorld world;
    UIRaceWeekendRoundPrizeList& list = BuildRaceWeekendRoundPrizeList(world.GetEngine().CreateGameObject("Rounds"), {0.0f, 0.0f, 1.0f, 0.2f});
    world.RunFrames(1);
    std::vector<std::string> opened;
    RaceWeekendCrateInfo().roundCrate = [&opened](const std::string& id) { opened.push_back(id); };
    ASSERT_NE(list._openingItem._crateButton, nullptr);
    list._openingItem._crateButton->onClick.Invoke();
    EXPECT_TRUE(opened.empty()) << "no crate shown";
    CrateDTO record;
    record.id = "crate-opening";
    list._openingItem.UpdateCrate(std::make_shared<Crate>(record));
    list._openingItem._crateButton->onClick.Invoke();
    list._finalItem._crateButton->onClick.Invoke();  // shows none
    EXPECT_EQ(opened, (std::vector<std::string>{"crate-opening"}));
    list._openingItem.UpdateCrate(std::make_shared<Crate>(CrateDTO{}));
    list._openingItem._crateButton->onClick.Invoke();
    EXPECT_EQ(opened.size(), 1u) << "a crate without an id has no information";
    RaceWeekendCrateInfo() = {};
}

// The crates palette this test installs: a picture for the gold and the legendary crates only.
class RaceWeekendCratePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto palette = std::make_shared<CratesPalette>();
        for (const auto& [type, sprite] : {std::pair{CrateType::Gold, gold}, std::pair{CrateType::Legendary, legendary}}) {
            CratesPalette::CrateSettings settings;
            settings.Type = type;
            settings._fallbackIcon = std::make_shared<SpriteAsset>(sprite);
            palette->m_crateSettings.push_back(settings);
        }
        CratesPalette::SetCurrentSource([palette] { return palette; });
    }
    void TearDown() override { CratesPalette::SetCurrentSource(nullptr); }

    static std::shared_ptr<kiln::Sprite> Picture(const char* name) {
        return kiln::Sprite::Create(nullptr, {0.0f, 0.0f, 8.0f, 8.0f}, {0.5f, 0.5f}, 100.0f, {}, name);
    }
    static std::string Shown(const QuarnImage* image) {
        if (image == nullptr) return "no image";
        return image->GetSprite() != nullptr ? image->GetSprite()->GetName() : "none";
    }

    kiln::testing::TestWorld world;
    std::shared_ptr<kiln::Sprite> gold = Picture("gold"), legendary = Picture("legendary");
};

// Each bracket's crate shows the closed picture of the crate the bracket generates (by its type),
// so brackets of different crates look different; a prize without a crate hides it.
TEST_F(RaceWeekendCratePicturesTest, EachPrizeBracketsCrateShowsItsGeneratedCratesPicture) {
    UIRaceWeekendPrizeItem& item = BuildRaceWeekendPrizeItem(world.GetEngine().CreateGameObject("Prizes"), {0.0f, 0.0f, 1.0f, 0.1f});
    world.RunFrames(1);
    ASSERT_NE(item.m_crateImage, nullptr);
    const auto bracket = [](const char* icon, CrateType generated) {
        auto prize = std::make_shared<RaceWeekendPrizeDef>();
        prize->CrateIcon = icon;
        prize->GeneratedCrate.Type = static_cast<int32_t>(generated);
        return prize;
    };
    item.ShowPrize(0, bracket("legendary", CrateType::Legendary), 1);
    EXPECT_TRUE(item.m_crate->IsActiveSelf());
    EXPECT_EQ(Shown(item.m_crateImage), "legendary");
    item.ShowPrize(1, bracket("gold", CrateType::Gold), 1);
    EXPECT_EQ(Shown(item.m_crateImage), "gold");
    item.ShowPrize(2, bracket("", CrateType::Gold), 1);
    EXPECT_FALSE(item.m_crate->IsActiveSelf());

    // An instantiated row draws on its own picture.
    UIRaceWeekendPrizeItem& copy = world.GetEngine().Instantiate(item);
    world.RunFrames(1);
    ASSERT_NE(copy.m_crateImage, nullptr);
    EXPECT_NE(copy.m_crateImage, item.m_crateImage);
    copy.ShowPrize(0, bracket("legendary", CrateType::Legendary), 1);
    EXPECT_EQ(Shown(copy.m_crateImage), "legendary");
    EXPECT_EQ(Shown(item.m_crateImage), "gold");
}

// A round's crate shows the closed picture of the crate's look from the palette.
TEST_F(RaceWeekendCratePicturesTest, ARoundPrizesCrateShowsItsClosedPicture) {
    UIRaceWeekendRoundPrizeList& list = BuildRaceWeekendRoundPrizeList(world.GetEngine().CreateGameObject("Rounds"), {0.0f, 0.0f, 1.0f, 0.2f});
    world.RunFrames(1);
    CrateDTO record;
    record.id = "crate-final";
    record.type = static_cast<int32_t>(CrateType::Legendary);
    list._finalItem.UpdateCrate(std::make_shared<Crate>(record));
    record.id = "crate-opening";
    record.type = static_cast<int32_t>(CrateType::Gold);
    list._openingItem.UpdateCrate(std::make_shared<Crate>(record));
    EXPECT_EQ(Shown(list._finalItem._crateImage), "legendary");
    EXPECT_EQ(Shown(list._openingItem._crateImage), "gold");
    EXPECT_FALSE(list._qualifyingItem._crateRoot->IsActiveSelf());
}

// The round prizes by stage: each update reaches the item of its stage (a stage the map lacks
// counts as 0 and hides its part); a copy of the list updates its own items.
TEST(RaceWeekendPrizeItem, ARoundPrizeListUpdatesTheItemOfEachStageAndACopyItsOwn) {
    kiln::testing::TestWorld world;
    UIRaceWeekendRoundPrizeList& list = BuildRaceWeekendRoundPrizeList(world.GetEngine().CreateGameObject("Rounds"), {0.0f, 0.0f, 1.0f, 0.2f});
    world.RunFrames(1);
    EXPECT_EQ(list.RequiredRaceWeekendStages(),
              (std::vector<ERaceWeekendStage>{ERaceWeekendStage::Qualifying, ERaceWeekendStage::Opening, ERaceWeekendStage::AllOut}));
    auto coins = [](const UIRaceWeekendRoundPrizeList& l) {
        std::vector<std::string> shown;
        for (const UIRaceWeekendRoundPrizeItem* item : {&l._qualifyingItem, &l._openingItem, &l._finalItem}) {
            shown.push_back(item->_softCurrencyRoot->IsActiveSelf() ? item->_softCurrencyLabel->GetText() : "");
        }
        return shown;
    };
    list.UpdateRoundCurrencyPrizes({{ERaceWeekendStage::Opening, 500}, {ERaceWeekendStage::AllOut, 0}});
    EXPECT_EQ(coins(list), (std::vector<std::string>{"", "500", ""}));
    list.UpdateRoundTrophies({{ERaceWeekendStage::Qualifying, 4}});
    EXPECT_TRUE(list._qualifyingItem._trophiesRoot->IsActiveSelf());
    EXPECT_EQ(list._qualifyingItem._trophiesLabel->GetText(), "4");
    EXPECT_FALSE(list._finalItem._trophiesRoot->IsActiveSelf());

    UIRaceWeekendRoundPrizeList& copy = world.GetEngine().Instantiate(list);
    world.RunFrames(1);
    for (const auto& [stage, item] : copy.RoundPrizeItems()) EXPECT_EQ(item, &copy.ItemOf(stage)) << static_cast<int>(stage);
    copy.UpdateRoundCurrencyPrizes({{ERaceWeekendStage::AllOut, 200}});
    EXPECT_EQ(coins(copy), (std::vector<std::string>{"", "", "200"}));
    EXPECT_EQ(coins(list), (std::vector<std::string>{"", "500", ""})) << "the list it was copied from keeps its items";
}

// The featured-assets banner: drivers before components, rarest first, a boost card left out;
// the slots show the list from its top, repeating from the first when short; each rotation moves
// every slot on by one card and leaves the name alone; a legendary card shows its own background.
TEST(GPFeaturedAssetsBanner, TheSlotsRotateThroughTheBoostedCardsDriversFirstRarestFirst) {
    kiln::testing::TestWorld world;
    GPFeaturedAssetsBanner& banner = BuildGPFeaturedAssetsBanner(world.GetEngine().CreateGameObject("Tile"), {0.0f, 0.0f, 1.0f, 0.3f});
    world.RunFrames(1);
    const auto card = [](const char* id, Card::Type type, Rarity rarity) {
        return std::make_shared<Card>(id, id, type, 1, 0, rarity, 0, 1, 1, "", 0, 0);
    };
    EXPECT_FALSE(banner.HasCardAssets());
    banner.SetUpBanner({{card("wing", Card::Type::CarPart, Rarity::Legendary), 10.0f},
                        {card("boost", Card::Type::Boost, Rarity::Epic), 10.0f},
                        {card("ana", Card::Type::Driver, Rarity::Common), 10.0f},
                        {card("ben", Card::Type::Driver, Rarity::Epic), 0.5f}});
    ASSERT_TRUE(banner.HasCardAssets());
    std::vector<std::string> order;
    for (const FeaturedAsset& asset : banner.FeaturedAssets()) order.push_back(asset.card->GUID);
    EXPECT_EQ(order, (std::vector<std::string>{"ben", "ana", "wing"}));
    EXPECT_EQ(banner.SlotAssets(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(banner.m_assetName->GetText(), "ben");
    EXPECT_EQ(banner.m_cards[0]->m_percentage->GetText(), "<1%");
    EXPECT_EQ(banner.m_cards[1]->m_percentage->GetText(), "10%");
    const auto shown = [](const kiln::GameObject* object) { return object != nullptr && object->IsActiveSelf(); };
    EXPECT_TRUE(shown(banner.m_cards[2]->m_legendaryRarityBg));
    EXPECT_FALSE(shown(&banner.m_cards[2]->m_rarityBg->GetGameObject()));
    EXPECT_FALSE(shown(banner.m_cards[0]->m_legendaryRarityBg));
    EXPECT_TRUE(shown(&banner.m_cards[0]->m_rarityBg->GetGameObject()));

    // Rotations: from the top, then one card on each time; the name stays until SetDisplayName.
    banner.OnCardRotationStart();
    EXPECT_EQ(banner.SlotAssets(), (std::vector<int32_t>{0, 1, 2}));
    banner.OnCardRotationStart();
    EXPECT_EQ(banner.SlotAssets(), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(banner.m_assetName->GetText(), "ben");
    banner.SetDisplayName();
    EXPECT_EQ(banner.m_assetName->GetText(), "wing");
    EXPECT_EQ(banner.m_cards[0]->m_percentage->GetText(), "10%");
    EXPECT_TRUE(shown(banner.m_cards[1]->m_legendaryRarityBg)) << "the legendary card moved to the second slot";

    // Two cards for three slots repeat from the first; a new set-up starts from its top again.
    banner.SetUpBanner({{card("cleo", Card::Type::Driver, Rarity::Rare), 5.0f}, {card("gearbox", Card::Type::CarPart, Rarity::Rare), 5.0f}});
    EXPECT_EQ(banner.TopCardIndex(), 0);
    EXPECT_EQ(banner.SlotAssets(), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(banner.m_assetName->GetText(), "cleo");
}

// --- the game-mode tile -------------------------------------------------------------------------

struct TileFirstRun : IFTUEManager {
    bool inProgress = true;
    void Init(IABTestManager*) override {}
    void MigrateAndResume() override {}
    bool IsFTUEInPracticeRace() const override { return false; }
    bool IsFTUEInProgress() const override { return inProgress; }
    bool IsOnEasyRaceOnboardingSection() const override { return false; }
    bool CanOpenFreeCrate() const override { return false; }
    bool IsFtueRunning() const override { return inProgress; }
    void Restart() override {}
    void Hide() override {}
    void ForceFinishFTUEDueToSeasonChange() override {}
    void ForceDestroyImmediateFtueUi() override {}
    void EquipDefaultCards() override {}
};

// With no race weekend manager there is no event. The tile hides itself and its content during
// the first run, whatever the data says; after it, a data change redraws the content ("coming
// soon", no entry) but leaves the tile's own visibility as its screen set it: a screen that hid
// the tile (no event) keeps it hidden, one that shows it keeps it shown.
TEST(RaceWeekendGameModeTile, TheFirstRunHidesTheTileAndADataChangeNeverUndoesItsScreensHiding) {
    kiln::testing::TestWorld world;
    TileFirstRun firstRun;
    const std::function<IFTUEManager*()> savedFtue = Game::Setup().ftue;
    Game::Setup().ftue = [&firstRun] { return &firstRun; };
    kiln::GameObject& panel = world.GetEngine().CreateGameObject("RaceWeekendPanel");
    UIGameRaceWeekendGameModePanel& tile = BuildRaceWeekendGameModePanel(panel);
    world.RunFrames(1);
    const auto changed = [&world] {
        EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
        world.RunFrames(1);
    };

    tile.OnWillTransitionIn();
    EXPECT_TRUE(tile.Hidden());
    EXPECT_FALSE(panel.IsActiveSelf());
    EXPECT_FALSE(tile.m_mainGPPanel->IsActiveSelf());
    panel.SetActive(true);  // even shown by someone else, the next redraw of the first run hides it
    changed();
    EXPECT_FALSE(panel.IsActiveSelf());
    EXPECT_FALSE(tile.IsButtonEnabled());

    // The first run is over; the screen hides the tile (nothing running or scheduled).
    firstRun.inProgress = false;
    const int32_t before = tile.Refreshes();
    changed();
    EXPECT_EQ(tile.Refreshes(), before + 1);
    EXPECT_FALSE(tile.Hidden());
    EXPECT_FALSE(panel.IsActiveSelf()) << "a data change showed a coming-soon tile the screen hid";
    EXPECT_TRUE(tile.m_mainGPPanel->IsActiveSelf());
    EXPECT_EQ(tile.ButtonText(), "COMING_SOON");
    EXPECT_TRUE(tile.Flags().isNoEvent);
    EXPECT_FALSE(tile.IsButtonEnabled());

    // A screen that shows the tile keeps it shown through a redraw.
    panel.SetActive(true);
    changed();
    EXPECT_TRUE(panel.IsActiveSelf());
    EXPECT_TRUE(tile.m_mainGPPanel->IsActiveSelf());

    // Once closed, the tile no longer redraws on a data change.
    tile.OnWillTransitionOut();
    const int32_t closed = tile.Refreshes();
    changed();
    EXPECT_EQ(tile.Refreshes(), closed);
    Game::Setup().ftue = savedFtue;
}

}  // namespace
}  // namespace pitlune
