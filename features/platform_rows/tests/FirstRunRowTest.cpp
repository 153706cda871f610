// The first-run configuration's race setups and easy-race rivals, and the rival an easy race
// shows: the authored opponent's name and picture over the race-ready message's record.

#include "features/platform_rows/FirstRunRow.h"

#include "backend/persistence/Save.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune {
namespace {

constexpr const char* kConfiguration = R"({
  "name": "FirstRun",
  "practiceRaceLaps": 2,
  "trainingRaces": [{"name": "practice-1", "gameRules": "FTUE", "playerLoadout": "Starter", "aiLoadout": "Series 1",
                     "tracks": ["dde50d08-0afe-9422-99ee-2e200ecf2191"]}],
  "easyRaceOpponents": [{"name": "Ana", "picture": "rival-ana"}, {"name": "Ben"}, {"name": "Cy", "picture": "rival-cy"}],
  "steps": [{"id": "FTUE_END"}]
})";

TEST(FirstRunRowTest, TheConfigurationNamesThePracticeRaceAndTheRivalsShownInTurn) {
    std::string error;
    const std::optional<FTUEConfiguration> read = ReadFirstRunConfiguration(kConfiguration, error);
    ASSERT_TRUE(read) << error;
    ASSERT_NE(read->GetTrainingRaceConfig(1), nullptr);
    EXPECT_EQ(read->GetTrainingRaceConfig(1)->name, "practice-1");
    EXPECT_EQ(read->GetTrainingRaceConfig(1)->tracks, std::vector<std::string>{"dde50d08-0afe-9422-99ee-2e200ecf2191"});

    Save save;
    int races = 0;
    FTUEManagerServices services;
    services.totalRaces = [&races] { return races; };
    FTUEManager manager(save, services);
    manager.InitFlags(&*read);
    // The rival cycles with the races the player has started: 7 races with three rivals is the second.
    const std::vector<std::pair<int, std::string>> turns = {{0, "Ana"}, {1, "Ben"}, {2, "Cy"}, {3, "Ana"}, {7, "Ben"}};
    for (const auto& [started, name] : turns) {
        races = started;
        EXPECT_EQ(manager.GetEasyRaceOpponent().ProfileName, name) << started << " races started";
    }
    EXPECT_EQ(manager.GetEasyRaceOpponent().ProfilePic, "");
}

// The shipped configuration reads, passes the designers' check, and its step chain puts the
// practice race between the intro and the steps that write the server flags: the grid before the
// start, a pause of the race while the guide talks, and the way back from the race after them.
TEST(FirstRunRowTest, TheShippedConfigurationPlaysThePracticeRaceBeforeItsFlagSteps) {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/data/client/first_run.json");
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const std::optional<FTUEConfiguration> read = ReadFirstRunConfiguration(text.str(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->ValidateSetup());
    std::vector<EFTUELocalFlag> flags;
    bool paused = false;
    for (const FTUEStepConfig* step = &read->Steps().front(); step != nullptr; step = read->GetStep(step->NextStepId())) {
        if (step->LocalFlag() != EFTUELocalFlag::NONE) flags.push_back(step->LocalFlag());
        paused = paused || (step->m_pauseRace && !flags.empty() && flags.back() == EFTUELocalFlag::RaceStarted);
        if (step->NextStepId().empty() || flags.size() > 20) break;
    }
    EXPECT_EQ(flags, (std::vector<EFTUELocalFlag>{EFTUELocalFlag::RaceSetup, EFTUELocalFlag::RaceStarted,
                                                  EFTUELocalFlag::BackFromTrainingRace, EFTUELocalFlag::CrateOpened}));
    EXPECT_TRUE(paused) << "a step after the start pauses the race";
    EXPECT_EQ(read->GetLastStep()->m_id, "FTUE_END");
}

TEST(FirstRunRowTest, TheEasyRaceRivalTakesTheOpponentsNameAndPictureOverTheMessagesRecord) {
    const auto defaultPicture = kiln::Sprite::Create(nullptr, kiln::Rect{0.0f, 0.0f, 1.0f, 1.0f});
    const auto anaPicture = kiln::Sprite::Create(nullptr, kiln::Rect{0.0f, 0.0f, 2.0f, 2.0f});
    PlayerProfile::Hooks().defaultImage = [defaultPicture] { return defaultPicture; };
    PlayerProfile::Hooks().hasCurrentPitPass = [](const std::string& id) { return id == "pass-7"; };
    struct ClearHooks {
        ~ClearHooks() { PlayerProfile::Hooks() = {}; }
    } clear;

    PlayerMatchmakingData record("Guest123456", 0, 340, PlayerMatchmakingClub("Apex", base::Guid::NewGuid(), 1, 2, 3, 4, 5, 6),
                                 TeamLoadoutData{}, std::nullopt, "frame-gold", 410, "pass-7");
    EasyRaceRivalPictures pictures;
    pictures.find = [anaPicture](const std::string& name) { return name == "rival-ana" ? anaPicture : nullptr; };

    PlayerProfile rival(false);
    ShowEasyRaceRival(rival, {"rival-ana", "Ana"}, record, pictures);
    EXPECT_EQ(rival.UserName(), "Ana") << "the authored name, not the message's fake one";
    EXPECT_EQ(rival.ProfilePic(), anaPicture);
    EXPECT_EQ(rival.FlagCount, 340);
    EXPECT_EQ(rival.HighestFlagCount, 410);
    EXPECT_EQ(rival.FrameId(), "frame-gold");
    EXPECT_TRUE(rival.HasCurrentPremiumPitPass);
    ASSERT_TRUE(rival.HasClub());
    EXPECT_EQ(rival.Club->Name, "Apex");

    // A picture that is not found, or none, shows the default one; a record without a club clears it.
    PlayerMatchmakingData plain("Guest654321", 0, 12, std::nullopt, TeamLoadoutData{}, std::nullopt, "", 12, "");
    for (const EasyRacePlayerProfile& opponent : {EasyRacePlayerProfile{"missing", "Ben"}, EasyRacePlayerProfile{"", "Cy"}}) {
        ShowEasyRaceRival(rival, opponent, plain, pictures);
        EXPECT_EQ(rival.UserName(), opponent.ProfileName);
        EXPECT_EQ(rival.ProfilePic(), defaultPicture);
        EXPECT_FALSE(rival.HasClub());
        EXPECT_FALSE(rival.HasCurrentPremiumPitPass);
    }
}

}  // namespace
}  // namespace pitlune
