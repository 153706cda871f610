/*
 * Drives the loadout challenge section through real panel passes and compares the captions it
 * draws. The fixture backs the section's services with plain members, so a test changes the event,
 * the card levels or the active flag and the next pass shows the result. Card upgrades are not
 * carried out: the fake records the request and keeps its callback, and the test calls that
 * callback to play the answer. Event() has to run before a test that expects a task, because the
 * fixture starts with neither event nor player. The last test stands apart and covers three
 * sections that draw no labels.
 */
#include "debug/meta/progression/DebugLoadoutChallenge.h"

#include "debug/meta/progression/testing/SectionRig.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune::testing {
namespace {

// Round times are offsets from this instant and the event's server time returns it, so which round
// is current never depends on the machine's clock.
const base::DateTime kNow = *base::DateTime::TryParseIso("2024-05-01T12:00:00Z");

// Hours count from kNow and may be negative: (-1, 5) is a round that began an hour ago and ends in
// five hours, while (-30, -20) is long over. The server and client end dates are kept equal, so it
// makes no difference which of them is read.
RaceWeekendRound Round(ERaceWeekendRoundType type, int startHours, int endHours) {
    RaceWeekendRound round;
    round.RoundType = type;
    round.StartDate = kNow + base::TimeSpan::FromHours(startHours);
    round.EndDate = round.ClientEndDate = kNow + base::TimeSpan::FromHours(endHours);
    return round;
}

// An empty list gives a challenge without requirements, which is enough for the bonus tests. The
// fixed texts and RequiresAll are what the label checks look for later.
std::shared_ptr<RaceWeekendLoadoutChallenge> Challenge(std::vector<std::pair<std::string, int32_t>> requirements) {
    auto challenge = std::make_shared<RaceWeekendLoadoutChallenge>();
    challenge->Name = "Fast Friends";
    challenge->Description = "Race with both";
    challenge->Theme = "MON";
    challenge->RequiresAll = true;
    for (auto& [id, level] : requirements) {
        LoadoutChallengeRequirement r;
        r.CardId = id;
        r.MinLevel = level;
        challenge->Requirements.push_back(r);
    }
    return challenge;
}

class DebugLoadoutChallengeTest : public ::testing::Test {
public:  // the table rows below reach the fixture's members
    // The lambdas capture this and read the members when they are called, so a test can swap the
    // event or the levels after the section has been built and opened.
    DebugLoadoutChallengeTest() {
        DebugLoadoutChallengeServices s;
        s.currentRaceWeekend = [this] { return event; };
        s.currentPlayerData = [this] { return player; };
        s.isRaceWeekendActive = [this] { return active; };
        s.getCard = [this](const std::string& id, int32_t level) -> std::shared_ptr<Card> {
            if (!cards.count(id)) return nullptr;
            // Hands out a copy, so setting the level leaves the stored card alone and two levels
            // of one card can exist side by side. The "component 1->2" check needs exactly that.
            auto card = std::make_shared<Card>(*cards[id]);
            card->Level = level;
            return card;
        };
        // Level 0 means the card is not owned. The count check comes first because indexing the
        // map would add an entry.
        s.cardLevel = [this](const std::string& id) { return levels.count(id) ? levels[id] : 0; };
        // Only the latest callback is kept, so a test has to answer one upgrade before it starts
        // the next. The levels stay as they are until the test changes them.
        s.debugUpgradeCard = [this](std::shared_ptr<Card> card, int32_t owned, int32_t desired, std::function<void(bool)> done) {
            upgrades.push_back(card->GUID + ":" + std::to_string(owned) + "->" + std::to_string(desired));
            pendingUpgrade = std::move(done);
        };
        s.upgradeDriverInLoadouts = [this](std::shared_ptr<Card> c) { loadoutChanges.push_back("driver " + std::to_string(c->Level)); };
        // A component is replaced by passing the card before and after the upgrade, whereas the
        // driver service takes a single card. The recorded texts differ accordingly.
        s.upgradeComponentInLoadouts = [this](std::shared_ptr<Card> before, std::shared_ptr<Card> after) {
            loadoutChanges.push_back("component " + std::to_string(before->Level) + "->" + std::to_string(after->Level));
        };
        section = std::make_unique<DebugLoadoutChallenge>(rig.gui, s);
        rig.Open(*section);
        AddCard("drv", "Ace", Card::Type::Driver, Rarity::Epic);
        AddCard("prt", "Wing", Card::Type::CarPart, Rarity::Rare);
    }
    void AddCard(std::string id, std::string name, Card::Type type, Rarity rarity) {
        cards[id] = std::make_shared<Card>(id, name, type, 1, 5, rarity, 0, 0, 0, "", 0, 0);
    }
    // An event in its opening round whose first tier holds the challenge for that stage.
    void Event(std::shared_ptr<RaceWeekendLoadoutChallenge> challenge, ERaceWeekendRoundType current) {
        auto tier = std::make_shared<RaceWeekendDifficultyTier>();
        std::vector<std::shared_ptr<RaceWeekendLoadoutChallenge>> byStage(3);
        // Rounds other than OpeningRound and AllOutRound fall to the qualifying stage, so
        // QualifyingRound2 puts the challenge into the Qualifying slot.
        const auto stage = current == ERaceWeekendRoundType::OpeningRound ? ERaceWeekendStage::Opening
                           : current == ERaceWeekendRoundType::AllOutRound ? ERaceWeekendStage::AllOut
                                                                            : ERaceWeekendStage::Qualifying;
        // The stage's numeric value is the index into the three slots. The other two stay null, so
        // a look-up with the wrong stage finds no challenge.
        byStage[static_cast<size_t>(stage)] = std::move(challenge);
        tier->SetLoadoutChallenges(byStage);
        // The finished qualifying round comes first on purpose: the current round has to be found
        // by time, not by its position in the list.
        event = RaceWeekendData::Builder()
                    .WithServerTime([] { return kNow; })
                    .WithRound(Round(ERaceWeekendRoundType::QualifyingRound1, -30, -20))
                    .WithRound(Round(current, -1, 5))
                    .WithDifficultyTier(tier)
                    .Build();
        player = std::make_shared<RaceWeekendPlayerData>();
        // A bucket other than k_emptyBucketId makes the player count as registered for the event.
        player->AllRoundBuckets = std::vector<std::string>{"bucket-1"};
    }
    std::vector<std::string> Labels() { return rig.Captions("label"); }
    bool HasLabel(const std::string& text) {
        const auto labels = Labels();
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }

    SectionRig rig;
    std::shared_ptr<RaceWeekendData> event;
    std::shared_ptr<RaceWeekendPlayerData> player;
    bool active = true;
    std::map<std::string, std::shared_ptr<Card>> cards;
    std::map<std::string, int32_t> levels;
    std::vector<std::string> upgrades, loadoutChanges;
    std::function<void(bool)> pendingUpgrade;
    // Declared last and so destroyed first, before the rig and the members that its service
    // lambdas read.
    std::unique_ptr<DebugLoadoutChallenge> section;
};

TEST_F(DebugLoadoutChallengeTest, WithoutARunningTaskOnlyTheNoTaskLabel) {
    struct Row {
        const char* name;
        std::function<void(DebugLoadoutChallengeTest&)> setUp;
    };
    const std::vector<Row> rows = {
        {"no event", [](auto& t) { t.event.reset(); }},
        {"inactive", [](auto& t) { t.active = false; }},
        {"not registered", [](auto& t) { t.player->AllRoundBuckets = std::vector<std::string>{k_emptyBucketId}; }},
        {"no challenge for the stage",
         [](auto& t) { t.Event(Challenge({}), ERaceWeekendRoundType::OpeningRound); t.event->DifficultyTiers[0]->SetLoadoutChallenges({}); }},
        {"no current round",
         [](auto& t) {
             // Keeps the tier with its challenge but leaves only a round that ended twenty hours
             // before kNow, so the missing round is the single reason for the empty state.
             t.event = RaceWeekendData::Builder().WithServerTime([] { return kNow; })
                           .WithRound(Round(ERaceWeekendRoundType::QualifyingRound1, -30, -20))
                           .WithDifficultyTier(t.event->DifficultyTiers[0]).Build();
         }},
    };
    for (const auto& row : rows) {
        // Each row starts again from a state that does show a task, so its one change alone must
        // explain the result.
        Event(Challenge({{"drv", 2}}), ERaceWeekendRoundType::OpeningRound);
        active = true;
        row.setUp(*this);
        // Comparing the whole list also proves that no other label is drawn beside the message.
        EXPECT_EQ(Labels(), (std::vector<std::string>{"No active Sponsor Task"})) << row.name;
    }
}

TEST_F(DebugLoadoutChallengeTest, BonusLineAndRewardsList) {
    struct Row {
        bool statBonus;
        bool rewards;
        const char* bonus;
    };
    // The third row has both kinds of bonus: the stat boost wins the bonus line, yet the rewards
    // are still listed below it.
    for (const Row& row : std::vector<Row>{{false, false, "Bonus: None"}, {false, true, "Bonus: Reward"}, {true, true, "Bonus: Stat Boost"}}) {
        auto challenge = Challenge({});
        challenge->StatsBonusReward.HasDriverBonus = row.statBonus;
        if (row.rewards) challenge->Rewards.push_back(std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 500));
        Event(challenge, ERaceWeekendRoundType::AllOutRound);
        EXPECT_TRUE(HasLabel(row.bonus)) << row.bonus;
        EXPECT_EQ(HasLabel("Reward Bonus:"), row.rewards) << row.bonus;
        EXPECT_EQ(HasLabel("Reward Amount: 500"), row.rewards) << row.bonus;
    }
}

TEST_F(DebugLoadoutChallengeTest, RequirementsShowTheirStateAndTheSummary) {
    Event(Challenge({{"drv", 3}, {"prt", 2}}), ERaceWeekendRoundType::QualifyingRound2);
    // One card sits exactly at its required level (3 of 3) and the other above it (4 of 2); both
    // count as met.
    levels = {{"drv", 3}, {"prt", 4}};
    EXPECT_TRUE(HasLabel("Sponsor Task Name: Fast Friends"));
    EXPECT_TRUE(HasLabel("All requirements needed? - True"));
    const auto labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Requirement Met"), 2);
    EXPECT_TRUE(HasLabel("All Cards meet Required Level"));
    EXPECT_TRUE(HasLabel("Ace"));
    EXPECT_TRUE(HasLabel("Epic"));

    // Level 1 is below the required 3 but above 0, so the card is owned and gets an upgrade
    // button.
    levels["drv"] = 1;
    EXPECT_TRUE(HasLabel("Some Cards do not meet Level Requirement"));
    EXPECT_TRUE(HasLabel("Already Owned: Level 1"));
    EXPECT_TRUE(rig.Has("Upgrade Card to Required Level"));

    // Without an entry the level reads as 0, which turns the second card from met into not owned.
    levels.erase("prt");
    EXPECT_TRUE(HasLabel("Not Owned"));
    EXPECT_TRUE(rig.Has("Add all Unowned Required Cards"));
    EXPECT_FALSE(HasLabel("You own all Required Cards"));
}

TEST_F(DebugLoadoutChallengeTest, UpgradePutsTheUpgradedCardIntoTheLoadoutsOnlyOnSuccess) {
    Event(Challenge({{"drv", 3}, {"prt", 2}}), ERaceWeekendRoundType::OpeningRound);
    levels = {{"drv", 1}, {"prt", 1}};
    // Both cards are below their level and share this caption; the press reaches the driver, the
    // first requirement.
    ASSERT_TRUE(rig.Press("Upgrade Card to Required Level"));
    EXPECT_EQ(upgrades, (std::vector<std::string>{"drv:1->3"}));
    // A refused upgrade must leave the loadouts untouched, and the button has to remain for
    // another try.
    pendingUpgrade(false);
    EXPECT_TRUE(loadoutChanges.empty());
    ASSERT_TRUE(rig.Press("Upgrade Card to Required Level"));
    // The fake does not raise levels, so the test does. Without this the driver's button would
    // still be drawn and the later press would hit it instead of the component's.
    levels["drv"] = 3;
    pendingUpgrade(true);
    ASSERT_TRUE(rig.Press("Upgrade Card to Required Level"));  // the component, now the only one
    levels["prt"] = 2;
    pendingUpgrade(true);
    EXPECT_EQ(loadoutChanges, (std::vector<std::string>{"driver 3", "component 1->2"}));
}

TEST(DebugEmptySectionsTest, TheThreePlaceholdersAreListedWithAnEmptyBody) {
    SectionRig rig;
    auto events = MakeDebugGPEvents(rig.gui);
    auto theme = MakeDebugGPEventsTheme(rig.gui);
    auto tasks = MakeDebugLoadoutChallengeThemes(rig.gui);
    // Starting the sections is what gets them listed. SectionRig::Open is not used here because it
    // would press "Open Debug" once per section.
    for (auto* s : {events.get(), theme.get(), tasks.get()}) s->Start();
    ASSERT_TRUE(rig.Press("Open Debug"));
    for (const char* title : {"GP Events", "GP Events Theme", "Sponsor Task Themes"}) {
        ASSERT_TRUE(rig.Press(title)) << title;
        EXPECT_TRUE(rig.Captions("label").empty()) << title;
        ASSERT_TRUE(rig.Press(title)) << title;  // its title button leads back to the list
    }
}

}  // namespace
}  // namespace pitlune::testing
