// A race weekend board's row on the headless engine, on the results screen's side (the results'
// bucket): rows before the threshold show entries, the threshold row is the pass line ("-",
// "----"), rows after it the entry before; the all-out round's board has no pass line. The
// player's own row shows the player's name and highlight; golden names for the current pass's
// holders; the picture is the player's own or the entry's social one; the club shows with the
// entry's club, the player's own club on the player's row; no results, no manager or an unknown
// bucket leave the row invalid.
#include "features/race_weekends/module/RaceWeekendPlayerRows.h"

#include "backend/persistence/Save.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

struct PlayerRowsWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    Save save;
    testing::RecordingRequestHandler handler;
    std::unique_ptr<RaceWeekendManager> manager;
    UIRaceWeekendPlayerScrollerItem* row = nullptr;
    RaceWeekendPlayerRowFacts facts;

    PlayerRowsWorld() {
        RaceWeekendManager::Services services;
        services.currentSave = [this] { return &save; };
        services.requestHandler = &handler;
        manager = std::make_unique<RaceWeekendManager>(std::move(services));
        // Bucket B1, five entries by position: p1 .. p5; p2 is the player, p4 holds the current
        // pass, p3 is in a club.
        base::WireRecordArray<RaceWeekendLeaderboardEntryDTO> dtos{std::vector<std::shared_ptr<RaceWeekendLeaderboardEntryDTO>>{}};
        for (int32_t i = 1; i <= 5; ++i) {
            auto dto = std::make_shared<RaceWeekendLeaderboardEntryDTO>();
            dto->quarnId = "p" + std::to_string(i);
            dto->displayName = "Driver " + std::to_string(i);
            dto->position = i;
            dto->bucketId = "B1";
            dto->raceScores = std::vector<int64_t>(static_cast<size_t>(i), 10);
            if (i == 4) dto->pitPassProId = "pass-now";
            if (i == 3) dto->clubProperties = std::make_shared<QZClubProperties>(base::Guid(), std::string("Night Owls"), QZ::Clubs::QZClubBadge(3, 0, 0, 0, 0));
            if (i == 2) dto->clubProperties = std::make_shared<QZClubProperties>(base::Guid(), std::string("Old Club"), QZ::Clubs::QZClubBadge{});
            if (i == 3) dto->socialId = "social-3";
            dtos->push_back(dto);
        }
        manager->ParseLeaderboardData(dtos);
        facts.ownId = "p2";
        facts.ownName = "Me Myself";
        facts.currentPitPassId = "pass-now";
        row = &BuildRaceWeekendPlayerScrollerItem(world.GetEngine().CreateGameObject("Board"), {0.0f, 0.0f, 1.0f, 1.0f}, true);
        world.RunFrames(1);
    }
    ~PlayerRowsWorld() override {
        UIRaceWeekendPlayerScrollerItem::Results = nullptr;
        UIRaceWeekendPlayerScrollerItem::CurrentPromotionThreshold = 0;
    }
    void ShowResults(ERaceWeekendRoundType round, const std::string& bucket = "B1") {
        auto results = std::make_shared<RaceWeekendResultsData>();
        results->BucketID = bucket;
        results->ResultsRound = round;
        UIRaceWeekendPlayerScrollerItem::Results = results;
    }
    bool Flag(const char* name) const { return row->GetComponent<QuarnAnimatedUI>()->GetAnimator()->GetBool(name); }
};

TEST_F(PlayerRowsWorld, ThePassLineSitsAtTheThresholdAndTheRowsAfterItShowTheEntryBefore) {
    UIRaceWeekendPlayerScrollerItem::CurrentPromotionThreshold = 2;
    struct Case {
        ERaceWeekendRoundType round;
        int32_t index;
        bool valid;
        std::string name;  // "----" for the pass line
        std::string position;
    };
    const std::vector<Case> cases = {
        {ERaceWeekendRoundType::QualifyingRound1, 0, true, "Driver 1", "1"},
        {ERaceWeekendRoundType::QualifyingRound1, 1, true, "Me Myself", "2"},
        {ERaceWeekendRoundType::QualifyingRound1, 2, true, "----", "-"},
        {ERaceWeekendRoundType::QualifyingRound1, 3, true, "Driver 3", "3"},
        {ERaceWeekendRoundType::OpeningRound, 5, true, "Driver 5", "5"},
        {ERaceWeekendRoundType::OpeningRound, 6, false, "", ""},
        {ERaceWeekendRoundType::AllOutRound, 2, true, "Driver 3", "3"},
        {ERaceWeekendRoundType::AllOutRound, 4, true, "Driver 5", "5"},
        {ERaceWeekendRoundType::AllOutRound, 5, false, "", ""},
        {ERaceWeekendRoundType::AllOutRound, -1, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("round " + std::to_string(static_cast<int>(c.round)) + ", row " + std::to_string(c.index));
        ShowResults(c.round);
        ASSERT_EQ(row->SetIndex(c.index, manager.get(), facts), c.valid);
        if (!c.valid) {
            EXPECT_FALSE(row->Entry().has_value());
            continue;
        }
        EXPECT_EQ(row->m_playerName->GetText(), c.name);
        EXPECT_EQ(row->m_position->GetText(), c.position);
        EXPECT_EQ(row->IsPassLine(), c.name == "----");
        EXPECT_EQ(Flag("Promotion"), c.name == "----");
        EXPECT_EQ(row->Entry().has_value(), c.name != "----");
        if (c.name == "----") {
            EXPECT_EQ(row->m_points->GetText(), "-");
        }
    }
}

TEST_F(PlayerRowsWorld, TheOwnRowIsHighlightedAndPassHoldersAreGolden) {
    UIRaceWeekendPlayerScrollerItem::CurrentPromotionThreshold = 5;
    ShowResults(ERaceWeekendRoundType::QualifyingRound1);
    struct Case {
        int32_t index;
        std::string name;
        bool own, golden;
        kiln::Color colour;
        bool club;
        std::string picture;
    };
    // The player's entry still names a club the player has left: the own row follows the club
    // manager (no club).
    const std::vector<Case> cases = {
        {1, "Me Myself", true, false, UIRaceWeekendPlayerScrollerItem::k_ownNameColour, false, "player"},
        {3, "Driver 4", false, true, UIRaceWeekendPlayerScrollerItem::k_goldenColour, false, ""},
        {2, "Driver 3", false, false, kiln::Color::White(), true, "social-3"},
        {0, "Driver 1", false, false, kiln::Color::White(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(row->SetIndex(c.index, manager.get(), facts));
        EXPECT_EQ(row->m_playerName->GetText(), c.name);
        EXPECT_EQ(row->IsPlayer(), c.own);
        EXPECT_EQ(Flag("Highlight"), c.own);
        EXPECT_EQ(row->IsGolden(), c.golden);
        EXPECT_EQ(row->m_playerName->GetColor(), c.colour);
        EXPECT_EQ(row->m_clubDisplay->IsActiveSelf(), c.club);
        if (c.club) {
            EXPECT_EQ(row->m_clubName->GetText(), "Night Owls");
        }
        EXPECT_EQ(row->PictureShown(), c.picture);
    }
    ASSERT_NE(row->m_playerProfilePic, nullptr);
    // In a club: the own row shows the player's club and its badge; a rival's row its club's.
    std::vector<int32_t> badges;  // the foreground icons of the badges drawn
    const auto savedDrawing = ClubBadgeWidget::Drawing();
    ClubBadgeWidget::Drawing() = [&badges](const QZ::Clubs::QZClubBadge& badge) -> std::optional<ClubBadgeLayers> {
        badges.push_back(badge.foregroundIcon);
        return std::nullopt;
    };
    facts.ownClub = RaceWeekendPlayerRowFacts::Club{"Pit Crew", QZ::Clubs::QZClubBadge(9, 0, 0, 0, 0)};
    ASSERT_TRUE(row->SetIndex(1, manager.get(), facts));
    EXPECT_TRUE(row->m_clubDisplay->IsActiveSelf());
    EXPECT_EQ(row->m_clubName->GetText(), "Pit Crew");
    ASSERT_TRUE(row->SetIndex(2, manager.get(), facts));
    EXPECT_EQ(row->m_clubName->GetText(), "Night Owls");
    EXPECT_EQ(badges, (std::vector<int32_t>{9, 3}));
    ClubBadgeWidget::Drawing() = savedDrawing;
    // The player holding the premium pass is golden on the own row too.
    facts.ownPremiumPass = true;
    ASSERT_TRUE(row->SetIndex(1, manager.get(), facts));
    EXPECT_TRUE(row->IsGolden());
    EXPECT_EQ(row->m_playerName->GetColor(), UIRaceWeekendPlayerScrollerItem::k_goldenColour);
}

TEST_F(PlayerRowsWorld, WithoutResultsAManagerOrTheBucketsBoardTheRowIsInvalid) {
    ShowResults(ERaceWeekendRoundType::QualifyingRound1);
    EXPECT_FALSE(row->SetIndex(0, nullptr, facts)) << "no manager";
    ShowResults(ERaceWeekendRoundType::QualifyingRound1, "B9");
    EXPECT_FALSE(row->SetIndex(0, manager.get(), facts)) << "no board for the results' bucket";
    UIRaceWeekendPlayerScrollerItem::Results = nullptr;
    EXPECT_FALSE(row->SetIndex(0, manager.get(), facts)) << "no results";
    // The live board's row needs the current event and player data.
    row->m_isRewardData = false;
    ShowResults(ERaceWeekendRoundType::QualifyingRound1);
    EXPECT_FALSE(row->SetIndex(0, manager.get(), facts)) << "no current event";
}

}  // namespace
}  // namespace pitlune
