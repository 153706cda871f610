// The mini ranking's rows on screen: each draws its ranking row (place, name, time, the target's
// highlight, pin and separator, the player's highlight, tyres only for the player's cars, the
// fastest-lap icon, an empty row reset), keeps the previous car while the row fades out, and plays
// "PositionChanged" for a new car and "Reset" when the drivers change. The player's tyres show in
// their compound's colour filled by their condition; other teams' cars show their team's icon.

#include "features/race_events/module/FeatureRaceRacePanels.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/race_events/ui/testing/ScriptedRankingSource.h"
#include "engine/ui/Sprite.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/testing/ScopedWidgetPalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

using pitlune::testing::ScriptedRankingSource;

struct RankingOnScreen {
    kiln::testing::TestWorld world;
    std::vector<UIMiniRaceRankingItem*> items;

    RankingOnScreen() {
        kiln::GameObject& root = world.GetEngine().CreateGameObject("MiniRaceRanking");
        for (int32_t i = 0; i < 5; ++i) {
            items.push_back(&BuildMiniRaceRankingItem(root, i, {0.0f, 0.8f - 0.2f * static_cast<float>(i), 1.0f, 0.2f}));
        }
        world.RunFrames(1);
    }
    void Show(const MiniRaceRanking& ranking) {
        for (size_t i = 0; i < items.size(); ++i) items[i]->Show(ranking.Rows()[i]);
    }
};

// What one row on screen shows.
struct Drawn {
    std::string position, name, time;
    bool separator, rival, pin, player, tyres, fastest, team;
    bool operator==(const Drawn&) const = default;
};

Drawn DrawnBy(const UIMiniRaceRankingItem& item) {
    return {item.m_positionLabel->GetText(),           item.m_nameLabel->GetText(),           item.m_timeLabel->GetText(),
            item.m_separator->IsActiveSelf(),          item.m_rivalHighlightElement->IsActiveSelf(),
            item.m_targetPin->IsActiveSelf(),          item.m_playerHighlightElement->IsActiveSelf(),
            item.m_tyreIcon->IsActiveSelf(),           item.m_fastestLapIcon->IsActiveSelf(),
            item.m_teamImage->IsActiveSelf()};
}

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << d.position << " " << d.name << " " << d.time << " sep " << d.separator << " rival " << d.rival << " pin " << d.pin
               << " player " << d.player << " tyres " << d.tyres << " fastest " << d.fastest << " team " << d.team;
}

TEST(MiniRaceRankingItem, DrawsItsRowsPlaceNameTimeAndFlags) {
    const std::string leader = QuarnText::Localise("HUD_DRIVER_LEADER");
    const std::string retired = QuarnText::Localise("HUD_DRIVER_RET");
    const std::string pit = QuarnText::Localise("HUD_DRIVER_PIT");
    struct Case {
        const char* what;
        int32_t cars, focus, target;
        std::vector<Drawn> rows;
    };
    // In every race: the focused car (the player's selected driver) at `focus`, the player's
    // other car one place behind it, the car at rank 3 retired, at rank 5 in the pit lane, the
    // car at rank 2 holding the fastest lap.
    const Case cases[] = {
        {"target above the window",
         20,
         10,
         4,
         {{"4", "DOM", "+3.750", true, true, true, false, false, false, true},
          {"9", "ALB", "+10.000", false, false, false, false, false, false, true},
          {"10", "BEN", "+11.250", false, false, false, true, true, false, true},
          {"11", "CAS", "+12.500", false, false, false, false, true, false, true},
          {"12", "DOM", "+13.750", false, false, false, false, false, false, true}}},
        {"top of the race, target in the window",
         20,
         2,
         1,
         {{"1", "ALB", leader, false, true, true, false, false, false, true},
          {"2", "BEN", "+1.250", false, false, false, true, true, true, true},
          {"3", "CAS", retired, false, false, false, false, true, false, true},
          {"4", "DOM", "+3.750", false, false, false, false, false, false, true},
          {"5", "EZR", pit, false, false, false, false, false, false, true}}},
        {"fewer cars than rows, no target",
         3,
         1,
         -1,
         {{"1", "ALB", leader, false, false, false, true, true, false, true},
          {"2", "BEN", "+1.250", false, false, false, false, true, true, true},
          {"3", "CAS", retired, false, false, false, false, false, false, true},
          {"", "-", "-", false, false, false, false, false, false, false},
          {"", "-", "-", false, false, false, false, false, false, false}}},
    };
    for (const Case& c : cases) {
        ScriptedRankingSource race(c.cars);
        auto& order = race.order;
        order[static_cast<size_t>(c.focus - 1)].isLocalPlayer = true;
        order[static_cast<size_t>(c.focus - 1)].isSelectedDriver = true;
        if (c.focus < c.cars) order[static_cast<size_t>(c.focus)].isLocalPlayer = true;
        if (c.cars >= 3) order[2].retired = true;
        if (c.cars >= 5) order[4].inPitLane = true;
        order[1].fastestLap = true;
        race.Focus(c.focus);
        race.target = c.target;
        MiniRaceRanking ranking(race);
        ranking.Init();
        RankingOnScreen screen;
        screen.Show(ranking);
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(DrawnBy(*screen.items[i]), c.rows[i]) << c.what << ", row " << i;
    }
}

TEST(MiniRaceRankingItem, KeepsThePreviousCarWhileFadingOutAndPlaysItsTriggers) {
    ScriptedRankingSource race(20);
    race.Focus(10);
    MiniRaceRanking ranking(race);
    ranking.Init();
    RankingOnScreen screen;
    screen.Show(ranking);
    UIMiniRaceRankingItem& fourth = *screen.items[3];  // place 11
    const std::string before = fourth.m_nameLabel->GetText();
    EXPECT_EQ(fourth.PositionChangedPlays(), 0);

    // The car at 12 passes into 11th: the row fades out still showing the car it had.
    race.Move(12, 11);
    ranking.Refresh(true);
    screen.Show(ranking);
    ASSERT_EQ(ranking.Rows()[3].GetState(), MiniRankingRow::State::TransitionOut);
    EXPECT_EQ(fourth.m_nameLabel->GetText(), before);
    EXPECT_EQ(fourth.PositionChangedPlays(), 1);
    screen.Show(ranking);  // nothing new: no second play
    EXPECT_EQ(fourth.PositionChangedPlays(), 1);

    // The fade-out's end draws the new car.
    ranking.Rows()[3].OnFadeOutAnimDone();
    screen.Show(ranking);
    EXPECT_EQ(fourth.m_nameLabel->GetText(), ranking.Rows()[3].NameText());
    EXPECT_NE(fourth.m_nameLabel->GetText(), before);
    EXPECT_EQ(fourth.m_positionLabel->GetText(), "11");

    // The change of driver resets every row once.
    ranking.OnChangeDriverAnimStart();
    screen.Show(ranking);
    screen.Show(ranking);
    for (const UIMiniRaceRankingItem* item : screen.items) EXPECT_EQ(item->ResetPlays(), 1);
    ranking.OnChangeDriverAnimComplete();
    screen.Show(ranking);
    ranking.OnChangeDriverAnimStart();
    screen.Show(ranking);
    for (const UIMiniRaceRankingItem* item : screen.items) EXPECT_EQ(item->ResetPlays(), 2);
}

TEST(MiniRaceRankingItem, ThePlayersTyresTakeTheirCompoundsColourAndConditionOtherCarsTheirTeamsIcon) {
    Palette palette;
    palette.SoftTyres = {1.0f, 0.0f, 0.0f, 1.0f};
    palette.MediumTyres = {1.0f, 1.0f, 0.0f, 1.0f};
    palette.HardTyres = {1.0f, 1.0f, 1.0f, 1.0f};
    palette.WetTyres = {0.0f, 0.0f, 1.0f, 1.0f};
    const auto icon = [](const char* name) { return kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, name); };
    TeamBranding first, second;
    first.Team = Team::AITeam1;
    first.Icon = icon("AITeam1");
    second.Team = Team::AITeam2;
    second.Icon = icon("AITeam2");
    palette.TeamBrandings = {first, second};
    ScopedWidgetPalette withPalette(palette);

    // Places 1 to 5: the player's two cars 2nd (soft, 40 %) and 3rd (wet, new), the others of two teams.
    ScriptedRankingSource race(5);
    auto& order = race.order;
    for (MiniRankingCar& car : order) car.team = car.raceRank % 2 == 0 ? Team::AITeam2 : Team::AITeam1;
    order[1].isLocalPlayer = order[2].isLocalPlayer = true;
    order[1].isSelectedDriver = true;
    order[1].team = order[2].team = Team::Player;
    order[1].tyre = ETyreType::Soft;
    order[1].tyreCondition = 0.4f;
    order[2].tyre = ETyreType::Wet;
    order[2].tyreCondition = 1.0f;
    order[0].tyre = order[3].tyre = order[4].tyre = ETyreType::Hard;
    race.Focus(2);
    MiniRaceRanking ranking(race);
    ranking.Init();
    RankingOnScreen screen;
    const auto* playerPicture = screen.items[1]->m_teamImage->GetComponent<QuarnImage>()->GetSprite().get();
    screen.Show(ranking);

    struct Case {
        bool tyres;
        kiln::Color colour;
        float fill;
        const SpritePtr* teamIcon;  // none: the template's picture stays
    };
    const Case cases[] = {
        {false, {}, 0.0f, &first.Icon},
        {true, palette.SoftTyres, 0.4f, nullptr},
        {true, palette.WetTyres, 1.0f, nullptr},
        {false, {}, 0.0f, &second.Icon},
        {false, {}, 0.0f, &first.Icon},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const Case& c = cases[i];
        const UIMiniRaceRankingItem& item = *screen.items[i];
        EXPECT_EQ(item.m_tyreIcon->IsActiveSelf(), c.tyres);
        if (c.tyres) {
            const QuarnImage* tyre = item.m_tyreIcon->GetComponent<QuarnImage>();
            const kiln::Color drawn = tyre->GetColor();
            EXPECT_TRUE(drawn.r == c.colour.r && drawn.g == c.colour.g && drawn.b == c.colour.b && drawn.a == c.colour.a);
            EXPECT_FLOAT_EQ(tyre->GetFillAmount(), c.fill);
        }
        const QuarnImage* team = item.m_teamImage->GetComponent<QuarnImage>();
        if (c.teamIcon != nullptr) {
            EXPECT_EQ(team->GetSprite(), *c.teamIcon);
        } else {
            EXPECT_EQ(team->GetSprite().get(), playerPicture) << "the player's car keeps its picture";
        }
    }
}

}  // namespace
}  // namespace pitlune::rows
