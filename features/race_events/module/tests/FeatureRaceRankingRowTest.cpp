// The feature race's mini ranking rows on screen, their player's parts: the player's cars show
// his profile picture and follow its changes while other teams' cars show their team's icon
// (also when a row passes from one to the other), and the player's tyres show the race HUD's tyre
// icon: the compound's colour and letter, filled by the tyres' condition.

#include "features/race_events/module/FeatureRaceRacePanels.h"

#include "app/game/PlayerProfile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/race_events/ui/testing/ScriptedRankingSource.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/testing/ScopedWidgetPalette.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune::rows {
namespace {

using pitlune::testing::ScriptedRankingSource;

SpritePtr NamedSprite(const char* name) { return kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100.0f, {}, name); }

// Five cars of two AI teams, the player's two at places 2 and 3 (the first selected), over a
// palette with the four compounds' colours and both teams' icons, and the player's profile as
// the composition root gives it to the picture widgets.
struct PlayerRowsRig {
    Palette palette;
    TeamBranding first, second;
    std::unique_ptr<ScopedWidgetPalette> withPalette;
    std::shared_ptr<PlayerProfile> player = std::make_shared<PlayerProfile>(true);
    ScriptedRankingSource race{5};
    kiln::testing::TestWorld world;
    std::vector<UIMiniRaceRankingItem*> items;

    PlayerRowsRig() {
        palette.SoftTyres = {1.0f, 0.0f, 0.0f, 1.0f};
        palette.MediumTyres = {1.0f, 1.0f, 0.0f, 1.0f};
        palette.HardTyres = {1.0f, 1.0f, 1.0f, 1.0f};
        palette.WetTyres = {0.0f, 0.0f, 1.0f, 1.0f};
        first.Team = Team::AITeam1;
        first.Icon = NamedSprite("AITeam1");
        second.Team = Team::AITeam2;
        second.Icon = NamedSprite("AITeam2");
        palette.TeamBrandings = {first, second};
        withPalette = std::make_unique<ScopedWidgetPalette>(palette);
        PlayerWidgetProfiles::Hooks().profile = [this](PlayerProfileType type) {
            return type == PlayerProfileType::Player ? player : nullptr;
        };
        player->SetProfilePicFromSprite(NamedSprite("PlayerPicture"));
        for (MiniRankingCar& car : race.order) {
            car.team = car.raceRank % 2 == 0 ? Team::AITeam2 : Team::AITeam1;
            car.tyre = ETyreType::Hard;
        }
        for (size_t i : {1u, 2u}) {
            race.order[i].isLocalPlayer = true;
            race.order[i].team = Team::Player;
        }
        race.order[1].isSelectedDriver = true;
        race.order[1].tyre = ETyreType::Soft;
        race.order[1].tyreCondition = 0.4f;
        race.order[2].tyre = ETyreType::Wet;
        race.Focus(2);
        kiln::GameObject& root = world.GetEngine().CreateGameObject("MiniRaceRanking");
        for (int32_t i = 0; i < 5; ++i) items.push_back(&BuildMiniRaceRankingItem(root, i, {0.0f, 0.8f - 0.2f * static_cast<float>(i), 1.0f, 0.2f}));
        world.RunFrames(1);
    }
    ~PlayerRowsRig() { PlayerWidgetProfiles::Hooks() = {}; }

    void Show(const MiniRaceRanking& ranking) {
        for (size_t i = 0; i < items.size(); ++i) items[i]->Show(ranking.Rows()[i]);
    }
    // Every row's team picture, top to bottom.
    std::vector<SpritePtr> Pictures() const {
        std::vector<SpritePtr> shown;
        for (const UIMiniRaceRankingItem* item : items) shown.push_back(item->m_teamImage->GetComponent<QuarnImage>()->GetSprite());
        return shown;
    }
    // The ranking drawn again with every row taking its car at once (the change of driver's end).
    static void RedrawAll(MiniRaceRanking& ranking) {
        ranking.OnChangeDriverAnimStart();
        ranking.OnChangeDriverAnimComplete();
    }
};

TEST(FeatureRaceRankingRow, ThePlayersCarsShowHisPictureAndFollowItOtherCarsTheirTeamsIcon) {
    PlayerRowsRig rig;
    MiniRaceRanking ranking(rig.race);
    ranking.Init();
    rig.Show(ranking);
    const SpritePtr picture = rig.player->ProfilePic();
    EXPECT_EQ(rig.Pictures(), (std::vector<SpritePtr>{rig.first.Icon, picture, picture, rig.second.Icon, rig.first.Icon}));

    // A new picture reaches the player's rows on the profile's change, not the other teams'.
    const SpritePtr newPicture = NamedSprite("NewPlayerPicture");
    rig.player->SetProfilePicFromSprite(newPicture);
    EXPECT_EQ(rig.Pictures(), (std::vector<SpritePtr>{rig.first.Icon, newPicture, newPicture, rig.second.Icon, rig.first.Icon}));

    // The 4th-placed car passes both of the player's: row 1 turns from the player's picture to
    // its team's icon, row 3 from a team's icon to the player's picture, which it then follows.
    rig.race.Move(4, 2);
    PlayerRowsRig::RedrawAll(ranking);
    rig.Show(ranking);
    ASSERT_EQ(ranking.Rows()[1].Car().team, Team::AITeam2);
    EXPECT_EQ(rig.Pictures(), (std::vector<SpritePtr>{rig.first.Icon, rig.second.Icon, newPicture, newPicture, rig.first.Icon}));
    const SpritePtr third = NamedSprite("ThirdPlayerPicture");
    rig.player->SetProfilePicFromSprite(third);
    EXPECT_EQ(rig.Pictures(), (std::vector<SpritePtr>{rig.first.Icon, rig.second.Icon, third, third, rig.first.Icon}));
}

TEST(FeatureRaceRankingRow, ThePlayersTyresShowTheHudsTyreIconItsColourLetterAndWear) {
    PlayerRowsRig rig;
    MiniRaceRanking ranking(rig.race);
    ranking.Init();
    struct Case {
        ETyreType tyre;
        float condition;
        const char* letterKey;
        kiln::Color colour;
    };
    // The selected driver's car (row 1) through each compound; the team-mate (row 2) on wets.
    const Case cases[] = {
        {ETyreType::Soft, 0.4f, "TYRE_SOFT_ONE_LETTER", rig.palette.SoftTyres},
        {ETyreType::Medium, 0.75f, "TYRE_MEDIUM_ONE_LETTER", rig.palette.MediumTyres},
        {ETyreType::Hard, 0.1f, "TYRE_HARD_ONE_LETTER", rig.palette.HardTyres},
        {ETyreType::Wet, 1.0f, "TYRE_WET_ONE_LETTER", rig.palette.WetTyres},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letterKey);
        rig.race.order[1].tyre = c.tyre;
        rig.race.order[1].tyreCondition = c.condition;
        PlayerRowsRig::RedrawAll(ranking);
        rig.Show(ranking);
        const UIMiniRaceRankingItem& row = *rig.items[1];
        ASSERT_NE(row.TyreIcon(), nullptr);
        EXPECT_EQ(row.TyreIcon()->TyreType(), c.tyre);
        EXPECT_EQ(row.m_tyreLetter->GetText(), QuarnText::Localise(std::string_view(c.letterKey)));
        const kiln::Color drawn = row.m_tyreIcon->GetComponent<QuarnImage>()->GetColor();
        EXPECT_TRUE(drawn.r == c.colour.r && drawn.g == c.colour.g && drawn.b == c.colour.b && drawn.a == c.colour.a);
        EXPECT_FLOAT_EQ(row.m_tyreIcon->GetComponent<QuarnImage>()->GetFillAmount(), c.condition);
        EXPECT_EQ(rig.items[2]->m_tyreLetter->GetText(), QuarnText::Localise(std::string_view("TYRE_WET_ONE_LETTER")));
    }
    // Each compound writes its own letter; the other teams' rows show no tyres.
    EXPECT_NE(QuarnText::Localise(std::string_view("TYRE_SOFT_ONE_LETTER")), QuarnText::Localise(std::string_view("TYRE_WET_ONE_LETTER")));
    for (size_t i : {0u, 3u, 4u}) EXPECT_FALSE(rig.items[i]->m_tyreIcon->IsActiveSelf()) << "row " << i;
}

}  // namespace
}  // namespace pitlune::rows
