// The feature race country progress tile: its flag, its objectives done over the total, and the
// colours of its selection (white tile with black text when selected, the reverse otherwise).
// The world screen's pin: what it shows for a race by which of its tiers the player may race.

#include "backend/persistence/SaveManager.h"
#include "features/platform_rows/FeatureRaceDetailsPanel.h"
#include "features/platform_rows/FeatureRaceWorldScreen.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/RewardDataDTO.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Compares the floats exactly, which suits colours that are assigned and not computed.
bool SameColour(kiln::Color a, kiln::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(FeatureRaceCountryProgressItem, ShowsTheFlagAndProgressAndSwapsItsColoursWithTheSelection) {
    kiln::testing::TestWorld world;
    UIFeatureRaceCountryProgressItem& item =
        BuildFeatureRaceCountryProgressItem(world.GetEngine().CreateGameObject("Canvas"), {0.0f, 0.0f, 0.2f, 0.1f});
    world.RunFrames(1);
    // These checks stop the test at once, because the lines below dereference the parts.
    ASSERT_NE(item.m_background, nullptr);
    ASSERT_NE(item.m_flag, nullptr);
    ASSERT_NE(item.m_progressLabel, nullptr);

    const auto flag = std::make_shared<kiln::Sprite>();
    // Selected before the set-up, so the deselected state checked below must come from Setup and
    // not from the tile's initial state.
    item.SetSelected(true);
    // The total comes first and the number done second, while the label shows them the other way
    // round: 5 and 2 read "2/5".
    item.Setup(flag, 5, 2);
    EXPECT_EQ(item.m_flag->GetSprite(), flag);
    EXPECT_EQ(item.m_progressLabel->GetText(), "2/5");
    EXPECT_FALSE(item.IsSelected()) << "a set-up tile starts deselected";

    struct Case {
        bool selected;
        kiln::Color background, text;
    };
    // Goes on, off and on again, so the colours are checked in both directions of the change. The
    // last case leaves the tile selected, which the second set-up below relies on.
    for (const Case& c : {Case{true, kiln::Color::White(), kiln::Color::Black()}, Case{false, kiln::Color::Black(), kiln::Color::White()},
                          Case{true, kiln::Color::White(), kiln::Color::Black()}}) {
        item.SetSelected(c.selected);
        EXPECT_EQ(item.IsSelected(), c.selected);
        EXPECT_TRUE(SameColour(item.m_background->GetColor(), c.background)) << "selected " << c.selected;
        EXPECT_TRUE(SameColour(item.m_progressLabel->GetColor(), c.text)) << "selected " << c.selected;
    }

    // A second set-up (another country, all done) replaces the flag and text and deselects again.
    const auto other = std::make_shared<kiln::Sprite>();
    item.Setup(other, 3, 3);
    EXPECT_EQ(item.m_flag->GetSprite(), other);
    EXPECT_EQ(item.m_progressLabel->GetText(), "3/3");
    EXPECT_FALSE(item.IsSelected());
    // The tile was white from the last case, so black here shows that Setup restores the colours
    // as well as the flag of the selection.
    EXPECT_TRUE(SameColour(item.m_background->GetColor(), kiln::Color::Black()));
}


// One tier of a pin's race: its type, title key, speaker kind and its first challenge's reward.
struct PinTier {
    FeatureRaceDifficultyType type;
    std::string title;
    int32_t characterType;
    int64_t rewardAmount;
};

// Builds a race whose tiers keep the order given, each with one challenge. The reward amount
// differs between the tiers of a race, so a pin that reads the wrong tier is caught by its reward
// as well as its title.
std::shared_ptr<FeatureRace> PinRace(const std::vector<PinTier>& tiers, bool ends) {
    auto race = std::make_shared<FeatureRace>();
    race->Id = "race-pin";
    race->InternalName = "pin race";
    if (ends) {
        // One reading of the clock serves both bounds, and the 30 days on either side keep the
        // present well inside the window for the length of the test.
        const base::DateTime now = base::DateTime::UtcNow();
        race->AvailabilityWindow = std::make_shared<BoundedAvailabilityWindow>(now.AddDays(-30), now.AddDays(30));
    }
    std::vector<std::shared_ptr<FeatureRaceDifficulty>> made;
    for (const PinTier& t : tiers) {
        auto tier = std::make_shared<FeatureRaceDifficulty>();
        tier->Type = t.type;
        tier->RaceTitleKey = t.title;
        tier->CharacterType = t.characterType;
        ClientRaceChallenge challenge;
        challenge.Amount = 3;
        challenge.Reward = std::make_shared<RewardDataDTO>();
        // The message object stores the reward type as a number, hence the cast.
        challenge.Reward->type = static_cast<int32_t>(RewardData::Type::SoftCurrency);
        challenge.Reward->amount = t.rewardAmount;
        tier->RaceChallenges->push_back(challenge);
        made.push_back(tier);
    }
    race->SetupDifficultyTiers(std::move(made));
    return race;
}

// The player's highest series reached decides the tiers open to him: Junior and Open from 0,
// Challenger from 3, Contender from 6, Champion from 9.
TEST(FeatureRaceGlobePin, ShowsTheHighestTierOpenToThePlayerOrTheLowestLocked) {
    using T = FeatureRaceDifficultyType;
    // One player and race, with what the pin should then show. The title and reward identify the
    // tier chosen; the other fields check how it is presented.
    struct Case {
        const char* name;
        int32_t series;
        std::vector<PinTier> tiers;  // in the order the server lists them
        bool ends;
        std::string title;
        bool locked;
        bool sponsor;  // the speaker is a team principal
        int64_t reward;
    };
    // The tiers are listed out of order so that picking the first or last entry fails. At series
    // 4, Challenger (from 3) is open but Contender (from 6) is not, so the pin shows T_CHALLENGER
    // and 300. At series 0 with nothing open it falls back to the lowest, again Challenger, now
    // locked. In the last case both tiers are open from 0, and Junior wins over Open. A character
    // type of 2 is the one expected to show as a sponsor.
    const std::vector<Case> cases = {
        {"all locked: the lowest tier, locked", 0,
         {{T::Champion, "T_CHAMPION", 0, 900}, {T::Challenger, "T_CHALLENGER", 2, 300}, {T::Contender, "T_CONTENDER", 0, 600}},
         true, "T_CHALLENGER", true, true, 300},
        {"some open: the highest open one, neither the lowest nor a locked one", 4,
         {{T::Junior, "T_JUNIOR", 1, 100}, {T::Contender, "T_CONTENDER", 0, 600}, {T::Challenger, "T_CHALLENGER", 2, 300}, {T::Champion, "T_CHAMPION", 0, 900}},
         false, "T_CHALLENGER", false, true, 300},
        {"all open: the highest, not the last listed", 10,
         {{T::Junior, "T_JUNIOR", 0, 100}, {T::Champion, "T_CHAMPION", 2, 900}, {T::Open, "T_OPEN", 0, 50}},
         true, "T_CHAMPION", false, true, 900},
        {"the beginner's tiers: Junior above Open", 0,
         {{T::Junior, "T_JUNIOR", 0, 100}, {T::Open, "T_OPEN", 2, 50}},
         false, "T_JUNIOR", false, false, 100},
    };

    kiln::testing::TestWorld world;
    // The player's series is read from the save, so a save must exist before a pin is shown. The
    // folder is made first and the local save reset, so that a file left by an earlier run does
    // not decide the result.
    SaveManager::Create<SaveManager>();
    std::filesystem::create_directories(SaveManager::Instance().LocalSavePath());
    SaveManager::ResetLocal(SaveManager::k_saveName);
    // One pin serves all the cases, so whatever a case leaves behind must be replaced by the next:
    // the lock shown in the first has to go in the second, and the countdown alternates between on
    // and off.
    UIFeatureRaceGlobePin& pin = BuildFeatureRaceGlobePin(world.GetEngine().CreateGameObject("Canvas"));
    world.RunFrames(1);
    ASSERT_NE(pin.m_title, nullptr);
    ASSERT_NE(pin.m_rewardItem, nullptr);
    ASSERT_NE(pin.m_characterImage, nullptr);
    ASSERT_NE(pin.m_lockedObject, nullptr);
    ASSERT_NE(pin.m_eventTypeIcon, nullptr);
    ASSERT_NE(pin.m_countdownTimer, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveManager::Current()->UpdateProfileFromServer("", c.series);
        // Confirms that the series arrived where the tiers are judged from; without it a wrong
        // tier below could be a fault of the set-up.
        ASSERT_EQ(FeatureRacePlayerSeries(), c.series);
        const std::shared_ptr<FeatureRace> race = PinRace(c.tiers, c.ends);
        // Set again for each case, so the zero alpha checked below has to come from
        // DisplayFeatureRace and not from the previous case.
        pin.m_eventTypeIcon->SetColor(kiln::Color::White());  // as an editor may leave it
        pin.DisplayFeatureRace(*race);
        EXPECT_EQ(pin.RaceId(), "race-pin");
        EXPECT_EQ(pin.m_title->GetText(), c.title);
        EXPECT_EQ(pin.m_lockedObject->IsActiveSelf(), c.locked);
        EXPECT_EQ(pin.m_characterImage->ShowsSponsor(), c.sponsor);
        // Guards the dereference on the next line; a failure here ends the whole test, not just
        // this case.
        ASSERT_NE(pin.m_rewardItem->Reward(), nullptr);
        EXPECT_EQ(pin.m_rewardItem->Reward()->Amount, c.reward);
        EXPECT_FALSE(pin.m_rewardItem->ShowsInfoButton());
        EXPECT_EQ(pin.m_eventTypeIcon->GetColor().a, 0.0f);
        // Looks at the timer's game object, since it is the object that is switched on or off.
        EXPECT_EQ(pin.m_countdownTimer->GetGameObject().IsActiveSelf(), c.ends) << "the countdown only for a race that ends";
    }

    // Disposed, the pin forgets its race.
    pin.Dispose();
    // The last case left "race-pin" here, so the empty id shows that Dispose cleared it.
    EXPECT_EQ(pin.RaceId(), "");
    EXPECT_FALSE(pin.IsFocused());
}

}  // namespace
}  // namespace pitlune
