// The card catalogue and collection as the content, sync and reply handling drive them, and the
// stat arithmetic the race server repeats bit for bit.

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

#include <gtest/gtest.h>

#include <limits>

#include <fstream>
#include <functional>
#include <sstream>

#include <cmath>
#include <map>

namespace pitlune {
namespace {

// One number drives both the cap for a single component stat and each maxed stat set here, so a
// test can pick a low max to see clamping or a high one to keep it out of the way. With Rules(40)
// a driver stat of 99 comes out as 40; with Rules(100) a stat of 60 stays 60.
std::shared_ptr<GameRules> Rules(int32_t max) {
    auto rules = std::make_shared<GameRules>();
    auto& mm = rules->MinMaxStats;
    mm.MinimumSingleComponentStat = 1;
    mm.MaximumSingleComponentStat = max;
    mm.MinimumDriverStat = 1;
    for (auto* s : {&mm.MaxedStatValues.Overtaking, &mm.MaxedStatValues.Defending, &mm.MaxedStatValues.TyreManagement,
                    &mm.MaxedStatValues.RaceStart}) {
        s->Base = max;
    }
    // Qualifying takes its maximum through BaseDriver, while the four stats in the loop above take
    // theirs through Base, so it can't simply join the loop.
    mm.MaxedStatValues.Qualifying.BaseDriver = max;
    return rules;
}

// Builds a part with one stats entry per level, entry 0 being level 1. Tests lean on the exact
// numbers below: change a default or a formula and the team scores and prices they expect move
// with it.
std::shared_ptr<CarComponentDTO> Component(const std::string& id, int32_t partType, Rarity rarity, int32_t season,
                                           int32_t levels, int32_t stat = 10, float pit = 1.0f) {
    auto dto = std::make_shared<CarComponentDTO>();
    dto->id = id;
    dto->name = id;
    dto->cardType = 0;
    dto->rarity = static_cast<int32_t>(rarity);
    dto->season = season;
    dto->carPartType = partType;
    dto->carPartStatsPerLevel.emplace();
    for (int32_t i = 0; i < levels; ++i) {
        auto stats = std::make_shared<CarComponentStatsDTO>();
        // Speed alone grows with the level, which lets a test tell from the stats which level was
        // used: with the default stat of 10, level 3 has speed 12 while the other stats stay at
        // 10.
        stats->speed = stat + i;
        stats->cornering = stat;
        stats->powerUnit = stat;
        stats->qualifying = stat;
        stats->drs = stat;
        stats->pitStopTime = pit;
        // The last level asks for 0 cards, since there is no level after it. A part with 3 levels
        // asks for 5, 10 and 0.
        stats->cardsToUpgrade = i + 1 < levels ? 5 * (i + 1) : 0;
        // The price belongs to the level being left and is set on the last level too: level 3
        // costs 300, and level 12 of engine-12 still carries 1200.
        stats->softCurrencyToUpgrade = 100 * (i + 1);
        dto->carPartStatsPerLevel->push_back(stats);
    }
    return dto;
}

// Stats stay the same on each level; only the prices grow. The defaults of series 0 and tier 0
// matter just to the restriction test, which passes its own values for both.
std::shared_ptr<DriverDTO> Driver(const std::string& id, const std::string& name, Rarity rarity, int32_t season,
                                  int32_t levels, int32_t stat = 10, int32_t series = 0, int32_t minGpTier = 0) {
    auto dto = std::make_shared<DriverDTO>();
    dto->series = series;
    dto->minGpTier = minGpTier;
    dto->id = id;
    dto->name = name;
    dto->cardType = 1;
    dto->rarity = static_cast<int32_t>(rarity);
    dto->season = season;
    dto->driverStatsPerLevel.emplace();
    for (int32_t i = 0; i < levels; ++i) {
        auto stats = std::make_shared<DriverStatsDTO>();
        stats->overtaking = stat;
        stats->blocking = stat;
        stats->qualifying = stat;
        stats->tyreUse = stat;
        stats->raceStart = stat;
        // Cards needed are a flat 4 until the last level, which needs 0.
        stats->cardsToUpgrade = i + 1 < levels ? 4 : 0;
        stats->softCurrencyToUpgrade = 50 * (i + 1);
        // Drivers cost legacy points as well as coins, which parts do not. Leaving level 2 costs
        // 50 * 2 = 100 coins and 7 * 2 = 14 legacy points.
        stats->legacyPointsToUpgrade = 7 * (i + 1);
        dto->driverStatsPerLevel->push_back(stats);
    }
    return dto;
}

// The race start tier counts from 1 when it is looked up in the boost effects: tier 2 over the
// modifiers {5, 8} gives 8.
std::shared_ptr<BoostCardDTO> Boost(const std::string& id, int32_t raceStartTier = 0) {
    auto dto = std::make_shared<BoostCardDTO>();
    dto->id = id;
    dto->name = "BOOST_" + id;
    dto->raceStartTier = raceStartTier;
    return dto;
}

// The level here is the wire's, which counts from 0, so Record("legend", 2, 3) stands for level 3
// with 3 copies. Card lookups and the levels read back from the manager count from 1.
std::shared_ptr<CardRecordDTO> Record(const std::string& id, int32_t wireLevel, int32_t amount) {
    auto dto = std::make_shared<CardRecordDTO>();
    dto->cardId = id;
    dto->level = wireLevel;
    dto->amount = amount;
    return dto;
}

// Both ids have a place of their own in the boost order: after the favourites and before the other
// boosts, whether or not the player holds them.
const std::string kStandard = "599fd54b-4438-4928-9d4c-51eb3c0c5a24";
const std::string kStandard2 = "645835dc-03d0-464f-9800-c974e6712fa8";

// Counts the collection's router events.
struct EventCounts {
    // Declared before the subscription on purpose: members are destroyed in reverse order, so the
    // handler is gone before the map it writes to.
    std::map<QZEventCode, int> counts;
    RouterSubscription subscription;
    // The handler keeps a pointer to this object, so an EventCounts has to stay where it was made.
    // Only events routed after its construction are counted; tests therefore create it after the
    // setup whose events they want to leave out.
    EventCounts()
        : subscription(EventRouter::Global(), EventRouter::Handler1([this](EventValue value) {
                           counts[value.As<QZEventCode>()]++;
                       }),
                       std::vector<EventValue>{QZEventCode::CardsChanged, QZEventCode::BoostsChanged,
                                               QZEventCode::CardsInitialised,
                                               QZEventCode::CardsNotificationsChange}) {}
    // Asking for a code that has not been seen inserts it with a count of 0, which is why the
    // operator is not const.
    int operator[](QZEventCode code) { return counts[code]; }
};

// One season-1 catalogue: starter parts of every type, two starter drivers, a 12-level engine,
// a Legendary driver, a driver of every season, three boosts.
class CardsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambdas capture the fixture and read its fields at each call, so a test can change
        // season, ftue, buffed or favourites after the manager is built and have the next call see
        // the new value.
        services.userSeason = [this] { return season; };
        services.isFtueRunning = [this] { return ftue; };
        services.addNotification = [this](int32_t group, const std::string& guid) { badges.emplace_back(group, guid); };
        services.favouriteBoosts = [this] { return favourites; };
        services.hasBoostStoreData = [] { return true; };
        services.isRaceWeekendActive = [this] { return weekendActive; };
        services.raceWeekendBuffPercentage = [] { return 10.0f; };
        services.raceWeekendBuffedGuids = [this] { return buffed; };
        // The manager starts without a catalogue. Tests call Load themselves, after changing the
        // definitions, replacing the manager or subscribing to events as they need.
        manager = std::make_unique<CardManager>(services, Rules(100));
        components.emplace();
        // The part types as the loadouts below use them: 0 gearbox, 1 brakes, 2 engine, 3
        // suspension, 4 front wing, 5 rear wing. One starter of each lets a default loadout be
        // filled from these alone.
        for (int32_t part = 0; part < 6; ++part) {
            components->push_back(Component("starter-" + std::to_string(part), part, Rarity::Starter, 1, 1));
        }
        // This part sits at index 6, after the six starters. RulesLandingAfterTheirCardsClampAgain
        // replaces it by that index, so new parts belong after it.
        components->push_back(Component("engine-12", 2, Rarity::Epic, 1, 12));
        // Season 0 while the player is in season 1: this is the part that stands for a past season
        // in the trade, loadout and lookup tests.
        components->push_back(Component("wing-old", 5, Rarity::Rare, 0, 3));
        drivers.emplace();
        // The order of the three starter drivers counts. The first two in the catalogue are
        // unlocked by default and the third is not, which the loadout tests use to get a starter
        // the player doesn't own.
        drivers->push_back(Driver("ftue-a", "Ann Example", Rarity::Starter, 1, 1));
        drivers->push_back(Driver("ftue-b", "Bo Sample", Rarity::Starter, 1, 1));
        drivers->push_back(Driver("ftue-c", "Cy Third", Rarity::Starter, 1, 1));
        // Held at index 3, which tests use to erase or replace this driver. With 3 levels, wire
        // level 2 is its highest.
        drivers->push_back(Driver("legend", "Lee Gend", Rarity::Legendary, 1, 3));
        // Season -1 matches a query for any season, though not the Legendary query. The two
        // drivers with -1, one Common and one Legendary, cover both sides of that rule.
        drivers->push_back(Driver("any-season", "Al Ways", Rarity::Common, -1, 2));
        drivers->push_back(Driver("legend-any", "Old Legend", Rarity::Legendary, -1, 2));
        boosts.emplace();
        boosts->push_back(Boost("other"));
        boosts->push_back(Boost(kStandard, 2));
        boosts->push_back(Boost("fav"));
        boosts->push_back(Boost(kStandard2));
    }

    void Load() { manager->SetCardDefinitions(components, drivers, boosts); }

    // Hands the manager a whole deck, which replaces what is held: a card left out is dropped
    // unless it is one of the default starters. To change single records, tests call
    // UpdateCardRecordsFromServerAndTriggerEvents.
    void Sync(std::vector<std::shared_ptr<CardRecordDTO>> parts, std::vector<std::shared_ptr<CardRecordDTO>> drv,
              std::vector<std::shared_ptr<CardRecordDTO>> bst = {}) {
        auto deck = std::make_shared<CardDeckDTO>();
        deck->carparts = std::move(parts);
        deck->drivers = std::move(drv);
        deck->boosts = std::move(bst);
        manager->SetDeckFromServer(deck);
    }

    int32_t season = 1;
    bool ftue = false;
    bool weekendActive = false;
    std::vector<std::string> buffed;
    std::vector<std::string> favourites;
    std::vector<std::pair<int32_t, std::string>> badges;
    CardManagerServices services;
    std::unique_ptr<CardManager> manager;
    base::WireRecordArray<CarComponentDTO> components;
    base::WireRecordArray<DriverDTO> drivers;
    base::WireRecordArray<BoostCardDTO> boosts;
};

// The race server has to reach the same whole numbers, so the cases sit where precision or
// rounding decides. In double, 50 * 1.1 is 55.00000000000001 and rounds up to 56; the
// single-precision result is 55. A 7 with 15 percent in all is 8.05 and gives 9, and a stat of 0
// stays 0 whatever the percentages.
TEST(CardStats, BuffedValuesStayInSinglePrecision) {
    struct Case {
        int32_t value;
        float buff;
        float bonus;
        bool withBonus;
        int32_t expected;
    };
    const Case cases[] = {
        {50, 10.0f, 0.0f, false, 55},  // double arithmetic would give 56
        {7, 10.0f, 0.0f, false, 8},
        {7, 0.0f, 0.0f, false, 7},
        {7, 10.0f, 5.0f, true, 9},  // only the increment is rounded up
        {50, 10.0f, 0.0f, true, 55},
        {0, 10.0f, 5.0f, true, 0},
    };
    for (const auto& c : cases) {
        const int32_t got =
            c.withBonus ? BuffedStatWithBonus(c.value, c.buff, c.bonus) : BuffedStat(c.value, c.buff);
        EXPECT_EQ(got, c.expected) << c.value << " buff " << c.buff << " bonus " << c.bonus;
    }
}

// The level is the distance below 1.035 s in steps of 0.035 s, rounded: 1.0 is one step and gives
// 1, and 0.93 is three steps and gives 3.
TEST(CardStats, PitStopLevels) {
    EXPECT_EQ(CalculatePitStopLevel(1.035f), 0);
    EXPECT_EQ(CalculatePitStopLevel(1.0f), 1);
    EXPECT_EQ(CalculatePitStopLevel(0.93f), 3);
    // A time whose single-precision quotient is exactly a half rounds to the even level.
    bool foundHalf = false;
    // Steps through each float in turn, since few times give a quotient that is exactly a half and
    // a coarser step could pass over them. The quotient must be worked out in float here too, or a
    // different set of times would count as halves.
    for (float t = 0.9f; t < 1.035f && !foundHalf; t = std::nextafter(t, 2.0f)) {
        const float quotient = (t - 1.035f) / -0.035f;
        if (quotient - std::floor(quotient) == 0.5f) {
            const auto lower = static_cast<int32_t>(std::floor(quotient));
            // Half to even: a quotient of 3.5 goes up to 4, while 2.5 goes down to 2. Plain
            // rounding away from zero would give 3 for the second.
            EXPECT_EQ(CalculatePitStopLevel(t), lower % 2 == 0 ? lower : lower + 1) << quotient;
            foundHalf = true;
        }
    }
    // Without this check a search that met no exact half would let the test pass with the rounding
    // rule untested.
    EXPECT_TRUE(foundHalf);
}

// Cards are built directly from their records, without a manager, to show what construction alone
// decides: the tag, the clamped stats and the kind of card.
TEST(CardModel, ConstructionClampsTagsAndLevels) {
    auto rules = Rules(40);
    auto dto = Driver("no-tag", "Ann Example", Rarity::Common, 1, 1, 99);
    DriverCard driver(*dto, 1, 0, 0, 0, *rules);
    // With no tag configured, the tag is the first three letters of the last name in capitals. A
    // driver with a single name uses that name, so Mononym gives MON.
    EXPECT_EQ(driver.TagName, "EXA");
    EXPECT_EQ(driver.OvertakingUnbuffed(), 40);
    EXPECT_TRUE(driver.IsTestDriver());
    auto single = Driver("x", "Mononym", Rarity::Common, 1, 1);
    EXPECT_EQ(DriverCard(*single, 1, 0, 0, 0, *rules).TagName, "MON");
    auto legend = Driver("l", "Le Gend", Rarity::Legendary, 1, 1);
    DriverCard legendary(*legend, 1, 0, 0, 0, *rules);
    EXPECT_FALSE(legendary.IsStock());
    EXPECT_FALSE(legendary.IsTestDriver());

    auto wing = Component("w", 5, Rarity::Rare, 1, 1, 70, 9.5f);
    ComponentCard rearWing(*wing, 1, 0, 0, *rules);
    EXPECT_EQ(rearWing.SpeedUnbuffed(), 40);
    // The pit stop time is not held to the stat maximum: 9.5 comes through as it is, while the
    // speed of 70 above is cut to 40.
    EXPECT_FLOAT_EQ(rearWing.PitStopTimeUnbuffed(), 9.5f);
    EXPECT_EQ(rearWing.GetInspectionStatsList().size(), 5u);
    // A rear wing shows DRS as a fifth stat, at the end of the list; the engine below shows four.
    EXPECT_EQ(rearWing.GetInspectionStatsList().back(), ECarStat::Drs);
    auto engine = Component("e", 2, Rarity::Rare, 1, 1);
    EXPECT_EQ(ComponentCard(*engine, 1, 0, 0, *rules).GetInspectionStatsList().size(), 4u);

    CardRecordDTO wire;
    // Only the id is set. A wire record without a level counts as the lowest one, which is level 1
    // on the card side.
    wire.cardId = "g";
    EXPECT_EQ(CardExtensions::ToCardIdentifier(wire).Level, 1);

    // A clone is built from the card's unbuffed side, so a buff put on the original does not
    // travel with it.
    rearWing.SetBuffPercentage(10.0f);
    EXPECT_FALSE(CardExtensions::Clone(rearWing, *rules)->IsBuffed());
}

// The settings are parsed once and then made current for the whole process. A driver card reads
// them when it is built or asked for its name, so SetCurrent has to come before the cards below.
TEST(CardModel, DriverNameSettingsFromConfiguration) {
    auto settings = DriverNameSettings::Parse(R"({"tags":[{"guid":"g1","tag":"XYZ"}],"familyNameFirst":"Zhou"})");
    EXPECT_EQ(settings.tagsByGuid.at("g1"), "XYZ");
    // Configuration that can't be parsed gives empty settings instead of an exception, and names
    // then fall back to the usual rules.
    EXPECT_TRUE(DriverNameSettings::Parse("{not json").tagsByGuid.empty());
    DriverNameSettings::SetCurrent(settings);
    auto rules = Rules(100);
    DriverCard tagged(*Driver("g1", "Ann Example", Rarity::Common, 1, 1), 1, 0, 0, 0, *rules);
    EXPECT_EQ(tagged.TagName, "XYZ");
    // For a name listed as family name first, the first word is the last name: Zhou Wei shortens
    // to "Zhou W.", where Ann Example becomes "A. Example".
    DriverCard familyFirst(*Driver("g2", "Zhou Wei", Rarity::Common, 1, 1), 1, 0, 0, 0, *rules);
    EXPECT_EQ(familyFirst.ShortFirstLongLastName(), "Zhou W.");
    EXPECT_EQ(familyFirst.LastName(), "Zhou");
    DriverCard plain(*Driver("g3", "Ann Example", Rarity::Common, 1, 1), 1, 0, 0, 0, *rules);
    EXPECT_EQ(plain.ShortFirstLongLastName(), "A. Example");
    EXPECT_EQ(plain.LastName(), "Example");
    // The settings outlive this test, so they are put back to empty; otherwise a later card with
    // the id g1 would get the tag XYZ.
    DriverNameSettings::SetCurrent({});
}

// The effects table is shared by the whole process: it is filled through a temporary object and
// read through static calls. The test clears it first so it doesn't depend on what ran before, and
// again at the end so it leaves nothing behind.
TEST(BoostEffectsTable, TiersAndUnsupportedKinds) {
    BoostEffects::Clear();
    EXPECT_EQ(BoostEffects::ValueAtTier(BoostEffectType::Speed, 0), 0);
    auto stats = std::make_shared<BoostStatsDTO>();
    stats->speedModifiers = std::vector<int32_t>{1, 2, 3};
    stats->raceStartModifiers = std::vector<int32_t>{5, 8};
    BoostEffects().GetBoostStatsFromServer(stats);
    // Tiers count from 1, so tier 3 of {1, 2, 3} is the last entry. A tier past the end or below
    // zero gives 0, which means no effect, and does not throw.
    EXPECT_EQ(BoostEffects::ValueAtTier(BoostEffectType::Speed, 3), 3);
    EXPECT_EQ(BoostEffects::ValueAtTier(BoostEffectType::Speed, 4), 0);
    EXPECT_EQ(BoostEffects::ValueAtTier(BoostEffectType::Speed, -1), 0);
    // A kind of effect without a table is an error by the caller and throws, unlike a tier out of
    // range.
    EXPECT_THROW(BoostEffects::ValueAtTier(BoostEffectType::Reliability, 0), base::ArgumentException);
    EXPECT_FLOAT_EQ(BoostCard(*Boost("b", 2)).ToRaceData()->RaceStartModifier, 8.0f);
    BoostEffects::Clear();
}

// The counter comes before Load so that it sees the events of the first catalogue: one for the
// cards being initialised and one for the cards changing.
TEST_F(CardsFixture, CatalogueLevelsLookupsAndDefaults) {
    EventCounts events;
    Load();
    EXPECT_EQ(events[QZEventCode::CardsInitialised], 1);
    EXPECT_EQ(events[QZEventCode::CardsChanged], 1);
    const auto first = manager->GetCard("engine-12", 1);
    ASSERT_TRUE(first);
    // Level 0 is read as level 1 and gives the very same object, not an equal copy.
    EXPECT_EQ(manager->GetCard("engine-12", 0), first);
    EXPECT_EQ(manager->GetCard("engine-12", 12)->Level, 12);
    EXPECT_EQ(manager->GetCard("engine-12", 12)->CoinsToUpgrade, 1200);
    EXPECT_EQ(manager->GetCard("engine-12", 13), nullptr);
    // The lookups differ above the top level. GetCard gives null for level 13 of 12,
    // GetComponentCard falls back to level 1, and TryGetCard goes to the top level when its last
    // argument is true and fails when it is false.
    EXPECT_EQ(manager->GetComponentCard("engine-12", 13), first);
    std::shared_ptr<Card> card;
    EXPECT_TRUE(manager->TryGetCard(card, "engine-12", 99, true));
    EXPECT_EQ(card->Level, 12);
    EXPECT_FALSE(manager->TryGetCard(card, "engine-12", 99, false));
    // Six starter parts and the first two starter drivers are unlocked at level 1.
    for (int32_t part = 0; part < 6; ++part) {
        EXPECT_EQ(manager->GetCardRecordLevel("starter-" + std::to_string(part)), 1);
    }
    EXPECT_TRUE(manager->DoesOwnCard("ftue-a"));
    EXPECT_TRUE(manager->DoesOwnCard("ftue-b"));
    EXPECT_FALSE(manager->DoesOwnCard("ftue-c"));
    // Season queries: -1 matches, except for the Legendary query.
    const auto drivers5 = manager->GetUniqueDrivers(5);
    // No driver here belongs to season 5, so the two found are the ones with season -1. The
    // Legendary query below leaves out legend-any, although it has season -1 too.
    ASSERT_EQ(drivers5.size(), 2u);
    EXPECT_EQ(drivers5[0]->GUID, "any-season");
    EXPECT_TRUE(manager->GetUniqueLegendaryDrivers(5).empty());
}

// Records arriving before the first deck count as known state and raise no badge. Once a deck has
// been taken, a newly owned card raises one, filed under the group of its part type.
TEST_F(CardsFixture, DeckConvertsLevelsKeepsDefaultsAndRaisesBadgesOnlyAfterIt) {
    Load();
    manager->AddCardsToRecord("legend", 1);
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("starter-0", 2, 3)});
    Sync({Record("engine-12", 4, 2)}, {Record("ftue-a", 0, 1)}, {Record("fav", 0, 3)});
    EXPECT_EQ(manager->GetCardRecordLevel("engine-12"), 5);
    EXPECT_EQ(manager->GetCardRecordLevel("ftue-a"), 1);
    EXPECT_EQ(manager->GetCardRecordLevel("starter-0"), 3);  // a default missing from the deck is kept
    EXPECT_FALSE(manager->DoesOwnCard("legend"));            // another card missing from the deck is dropped
    EXPECT_EQ(manager->GetNumOwnedBoosts("fav"), 3);
    EXPECT_TRUE(badges.empty());

    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("wing-old", 0, 1), Record(kStandard, 0, 2)});
    ASSERT_EQ(badges.size(), 1u);
    // One badge for a batch of two: the boost in the same batch raises none.
    EXPECT_EQ(badges[0], std::make_pair(static_cast<int32_t>(CardNotificationGroup::REARWING), std::string("wing-old")));
    ftue = true;
    // The legend is new to the player at this point, so only the running FTUE holds its badge
    // back.
    manager->UpdateCardRecordFromServerAndTriggerEvents(Record("legend", 0, 1));
    EXPECT_EQ(badges.size(), 1u);

    // Passing 0 still uses up one boost, 3 to 2. Passing 9 with 2 held stops at 0 and does not go
    // negative.
    manager->ConsumeBoosts("fav", 0);
    EXPECT_EQ(manager->GetNumOwnedBoosts("fav"), 2);
    manager->ConsumeBoosts("fav", 9);
    EXPECT_EQ(manager->GetNumOwnedBoosts("fav"), 0);
    // A boost used up keeps its record, so fav with 0 copies still counts here beside the standard
    // boost.
    EXPECT_EQ(manager->NumUniqueBoostCardsOwned(), 2);
}

// The wire's level counts from 0; the largest the wire can carry stays the largest level rather
// than wrapping round to a negative one.
TEST_F(CardsFixture, AWireLevelAtTheIntegersEndKeepsTheLargestLevel) {
    Load();
    // Adding 1 to the first value gives exactly the largest int32; adding 1 to the second would
    // overflow. Both have to end at the same level.
    for (const int32_t wire : {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(wire);
        manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("engine-12", wire, 2)});
        EXPECT_EQ(manager->GetCardRecordLevel("engine-12"), std::numeric_limits<int32_t>::max());
    }
}

TEST_F(CardsFixture, OneEventOfEachKindPerBatch) {
    Load();
    // The deck comes before the counter, so the events of loading and syncing are not in the
    // counts below.
    Sync({}, {});
    EventCounts events;
    manager->UpdateCardRecordsFromServerAndTriggerEvents(
        {Record("legend", 0, 1), Record("any-season", 1, 1), Record("fav", 0, 1), Record("unknown", 0, 1)});
    EXPECT_EQ(events[QZEventCode::CardsChanged], 1);
    EXPECT_EQ(events[QZEventCode::BoostsChanged], 1);
    // An id the catalogue doesn't know changes nothing and so raises no event: the count stays at
    // 1 from the batch above.
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("unknown", 0, 1)});
    EXPECT_EQ(events[QZEventCode::CardsChanged], 1);
}

// The rules are handed over when a manager is built, so a new one with a maximum of 20 replaces
// the fixture's. The cornering of 60 is cut to 20 at first and returns to 60 under the higher
// maximum, which works only if clamping starts again from the content's value and not from the
// clamped one.
TEST_F(CardsFixture, RulesLandingAfterTheirCardsClampAgain) {
    manager = std::make_unique<CardManager>(services, Rules(20));
    (*components)[6] = Component("engine-12", 2, Rarity::Epic, 1, 12, 60);
    Load();
    EXPECT_EQ(manager->GetComponentCard("engine-12", 1)->CorneringUnbuffed(), 20);
    manager->SetGameRules(Rules(100));
    EXPECT_EQ(manager->GetComponentCard("engine-12", 1)->CorneringUnbuffed(), 60);
}

// The answer depends on both the season and the definitions. Each switch of season, with or
// without OnSeasonChanged, and each new catalogue has to give a fresh answer.
TEST_F(CardsFixture, LegendaryDriversFollowContentAndSeason) {
    Load();
    EXPECT_TRUE(manager->LegendaryDriversExistForCurrentSeason());
    season = 2;
    EXPECT_FALSE(manager->LegendaryDriversExistForCurrentSeason());  // not the last season's answer
    season = 1;
    EXPECT_TRUE(manager->LegendaryDriversExistForCurrentSeason());
    // Called while the season still reads 1: the answer asked for in season 2 must be right even
    // so.
    manager->OnSeasonChanged();
    season = 2;
    EXPECT_FALSE(manager->LegendaryDriversExistForCurrentSeason());
    season = 1;
    // Takes out the legend of season 1. The other Legendary driver has season -1 and does not
    // count for the current season, so the answer becomes false.
    drivers->erase(drivers->begin() + 3);
    Load();
    EXPECT_FALSE(manager->LegendaryDriversExistForCurrentSeason());
}

TEST_F(CardsFixture, BoostOrderFavouritesThenStandardThenRest) {
    Load();
    Sync({}, {}, {Record("fav", 0, 1), Record("other", 0, 1)});
    // The second favourite is a standard boost as well. It appears once, in its place among the
    // favourites, and the favourites keep the order of this list.
    favourites = {"fav", kStandard2};
    std::vector<std::string> order;
    for (const auto& boost : manager->GetOrderedBoosts()) {
        order.push_back(boost->GUID);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"fav", kStandard2, kStandard, "other"}));
}

TEST_F(CardsFixture, CarStatsBuffsAndOneDriverTeamScore) {
    Load();
    TeamLoadoutData loadout;
    // The loadout leaves driver 2 empty, as a race with one driver does; its stats then come back
    // as the default ones and add nothing to the score.
    loadout.m_driver1Component = CardIdentifier("legend", 1);
    loadout.m_frontWingComponent = CardIdentifier("starter-4", 1);
    loadout.m_rearWingComponent = CardIdentifier("starter-5", 1);
    loadout.m_suspensionComponent = CardIdentifier("starter-3", 1);
    loadout.m_brakesComponent = CardIdentifier("starter-1", 1);
    loadout.m_engineComponent = CardIdentifier("engine-12", 3);
    loadout.m_gearboxComponent = CardIdentifier("starter-0", 1);
    auto stats = manager->GetCarStats(loadout);
    EXPECT_EQ(stats.m_driver1.Overtaking, 10);
    EXPECT_EQ(stats.m_driver2, DriverStats());
    EXPECT_EQ(stats.m_engine.Speed, 12);
    // Driver 50 + five starter parts at 50 + 1 each + the engine's 52 + 1.
    EXPECT_EQ(stats.m_teamScore, 50 + 5 * 51 + 53);

    EventCounts events;
    weekendActive = true;
    buffed = {"engine-12"};
    // The manager listens to the global router and rereads the weekend services only on this
    // event. Setting the two fields above is not enough to buff the cards.
    EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
    EXPECT_EQ(events[QZEventCode::CardsChanged], 1);
    // The buff goes to each level of a listed card, not just to the one owned or equipped.
    EXPECT_FLOAT_EQ(manager->GetCard("engine-12", 12)->BuffPercentage(), 10.0f);
    stats = manager->GetCarStats(loadout);
    EXPECT_EQ(stats.m_engine.Speed, BuffedStat(12, 10.0f));
    // The team score uses unbuffed stats, so a race weekend leaves it alone.
    EXPECT_EQ(stats.m_teamScore, 50 + 5 * 51 + 53);  // unbuffed
    ExtraBonuses bonuses{{ECarStat::Overtaking, 5.0f}};
    // The driver is not on the buffed list, so only the extra bonus counts: 5 percent of 10 is
    // 0.5, rounded up to 1.
    EXPECT_EQ(manager->GetCarStats(loadout, &bonuses).m_driver1.Overtaking, 10 + 1);

    weekendActive = false;
    EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
    EXPECT_EQ(events[QZEventCode::CardsChanged], 2);
    EXPECT_FALSE(manager->GetCard("engine-12", 5)->IsBuffed());
    // The same state announced twice changes no card, so listeners are not told again.
    EventRouter::Global().RouteEvent(QZEventCode::RaceWeekendStateChanged);
    EXPECT_EQ(events[QZEventCode::CardsChanged], 2);
}


// Answers every request at once with the reply it was given, or fails with 400.
struct FakeCardRequests : ICardRequests {
    std::shared_ptr<UpgradeCardResponse> upgrade;
    std::shared_ptr<TradeInOptionsResponse> options;
    std::shared_ptr<TradeAssetResponse> trade;
    // Stands in for the shared reply handling, which runs between the reply's arrival and the
    // caller's callback.
    std::function<void()> beforeTradeSuccess;
    // Each request is noted before its outcome is known, so refused ones count too. A request the
    // manager stops by itself leaves no entry.
    std::vector<std::string> sent;
    void UpgradeCard(const std::string& cardId, std::function<void(std::shared_ptr<UpgradeCardResponse>)> ok,
                     Failure fail) override {
        // The callback runs before UpgradeCard returns. Tests can therefore check results straight
        // after the call, without waiting.
        sent.push_back("upgradecard " + cardId);
        upgrade ? ok(upgrade) : fail(400, "short");
    }
    void RefreshTradeInOptions(std::function<void(std::shared_ptr<TradeInOptionsResponse>)> ok,
                               Failure fail) override {
        sent.push_back("refreshtradeinoptions");
        options ? ok(options) : fail(500, "down");
    }
    void TradeInAsset(const std::string& id, std::function<void(std::shared_ptr<TradeAssetResponse>)> ok,
                      Failure fail) override {
        sent.push_back("tradeinasset " + id);
        if (!trade) {
            fail(409, "locked");
            return;
        }
        if (beforeTradeSuccess) {
            beforeTradeSuccess();
        }
        ok(trade);
    }
};

class TradingFixture : public CardsFixture {
protected:
    void SetUp() override {
        CardsFixture::SetUp();
        requests = std::make_shared<FakeCardRequests>();
        // The struct stays a member so that a test can change one service and hand the whole set
        // to the manager again.
        trading.requests = requests;
        trading.saveTradeInCoinCost = [this](int32_t cost) { saved.push_back(cost); };
        trading.currencySpent = [this](const std::string& currency, int64_t amount, const std::string& type) {
            spent.push_back(currency + " " + std::to_string(amount) + " " + type);
        };
        trading.upgradePurchased = [this](const CardUpgradeReport& report) { reports.push_back(report); };
        // The first number is the one the upgrade callback receives as points gained, hence the 15
        // in the upgrade test.
        trading.processCollectionPoints = [](const auto&) { return std::pair<int64_t, int64_t>{15, 115}; };
        manager->SetTradingServices(trading);
        Load();
        // In card levels this is engine-12 at 3 of 12 and the legend at 2 of 3. The prices in the
        // upgrade tests follow from these levels.
        Sync({Record("engine-12", 2, 4)}, {Record("legend", 1, 2)});
    }
    std::shared_ptr<FakeCardRequests> requests;
    CardTradingServices trading;
    std::vector<int32_t> saved;
    std::vector<std::string> spent;
    std::vector<CardUpgradeReport> reports;
};

TEST_F(TradingFixture, UpgradeAppliesTheReplyAndReportsTheOldLevelsPrices) {
    requests->upgrade = std::make_shared<UpgradeCardResponse>();
    requests->upgrade->card = Record("legend", 2, 0);
    bool ok = false;
    int64_t points = 0;
    manager->UpgradeItem("legend", [&](bool success, int64_t gained) {
        ok = success;
        points = gained;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(points, 15);
    EXPECT_EQ(manager->GetCardRecordLevel("legend"), 3);
    // The legend leaves level 2, so the report has 50 * 2 = 100 coins and 7 * 2 = 14 legacy
    // points. Prices looked up after the reply is applied would be those of level 3.
    EXPECT_EQ(spent, (std::vector<std::string>{"SoftCurrency 100 CardUpgrade", "LegacyPoints 14 CardUpgrade"}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].legacyPointsPrice, 14);

    spent.clear();
    requests->upgrade->card = Record("engine-12", 3, 0);
    // The callback may be empty. A part has no legacy points price, so only the coins are reported
    // as spent, 100 * 3 for leaving level 3.
    manager->UpgradeItem("engine-12", {});
    EXPECT_EQ(manager->GetCardRecordLevel("engine-12"), 4);
    EXPECT_EQ(spent, (std::vector<std::string>{"SoftCurrency 300 CardUpgrade"}));
    EXPECT_EQ(reports.back().legacyPointsPrice, 0);

    requests->upgrade = nullptr;
    manager->UpgradeItem("engine-12", [&](bool success, int64_t) { ok = success; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(manager->GetCardRecordLevel("engine-12"), 4);
    manager->UpgradeItem("", [&](bool success, int64_t) { ok = success; });
    // The count covers the legend, engine-12 and the refused engine-12. The empty id fails before
    // anything is sent.
    EXPECT_EQ(requests->sent.size(), 3u);
}

// A reply can succeed as a request and still lack the one thing the upgrade needs. It is then
// treated as a failure as a whole: no level, event, points or spend may come from the rest of the
// reply.
TEST_F(TradingFixture, AnUpgradeReplyWithoutTheCardRecordIsAFailureThatChangesNothing) {
    int processed = 0;
    int gainedReports = 0;
    trading.processCollectionPoints = [&](const auto&) {
        ++processed;
        return std::pair<int64_t, int64_t>{15, 115};
    };
    trading.collectionPointsGained = [&](int64_t, const std::string&, int64_t) { ++gainedReports; };
    manager->SetTradingServices(trading);
    EventCounts events;
    requests->upgrade = std::make_shared<UpgradeCardResponse>();
    // The reply does carry collection data, so that processing it ahead of the check for the card
    // would show in the counters.
    requests->upgrade->collectionPlayerData = std::make_shared<CollectionPlayerDataDTO>();

    bool called = false;
    // The starting values are the opposite of what is expected, so a callback that leaves them
    // alone can't pass.
    bool ok = true;
    int64_t points = -1;
    manager->UpgradeItem("engine-12", [&](bool success, int64_t gained) {
        called = true;
        ok = success;
        points = gained;
    });
    ASSERT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(manager->GetCardRecordLevel("engine-12"), 3);
    EXPECT_EQ(events[QZEventCode::CardsChanged], 0);
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(gainedReports, 0);
    EXPECT_TRUE(spent.empty());  // no spend at the level below
    EXPECT_TRUE(reports.empty());
}

TEST_F(TradingFixture, TradeOptionsAreAlwaysThreeAndThePriceIsSavedOnChange) {
    // Two options are padded with an empty id and five are cut to the first three. Both rounds
    // send the same price, so the saved list must hold it once and not twice.
    for (const int count : {2, 5}) {
        requests->options = std::make_shared<TradeInOptionsResponse>();
        requests->options->tradeInCardID = "legend";
        requests->options->tradeInSoftCurrencyCost = 5000;
        requests->options->tradeReturnOptions.emplace();
        for (int i = 0; i < count; ++i) {
            auto option = std::make_shared<CardTradeOptionDTO>();
            option->id = "o" + std::to_string(i);
            option->amount = i + 1;
            requests->options->tradeReturnOptions->push_back(option);
        }
        std::array<CardManager::CardTradeOption, 3> got{};
        manager->GetMaxAssetTradeDetails([&](const std::string&, int64_t, const auto& options) { got = options; }, {});
        EXPECT_EQ(got[1].ID, "o1");
        EXPECT_EQ(got[2].ID, count == 2 ? "" : "o2");
    }
    EXPECT_EQ(saved, (std::vector<int32_t>{5000}));
    EXPECT_EQ(manager->TradeMaxedAssetCoinCost(), 5000);
}

TEST_F(TradingFixture, ConfirmTradeReportsFailureAndAppliesAGrantedBoost) {
    bool failed = false;
    bool succeeded = false;
    // No trade reply is set yet, so the fake refuses this one and only the failure callback may
    // run.
    manager->ConfirmTrade("o1", [&] { succeeded = true; }, [&] { failed = true; });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded);

    requests->trade = std::make_shared<TradeAssetResponse>();
    requests->trade->cardRecords = std::vector<std::shared_ptr<CardRecordDTO>>{Record(kStandard, 0, 4)};
    // The shared reply handling applies the records before the caller's callback.
    requests->beforeTradeSuccess = [this] { manager->UpdateOwnedCards(requests->trade->cardRecords); };
    EventCounts events;
    manager->ConfirmTrade(kStandard, [&] { succeeded = true; });
    EXPECT_TRUE(succeeded);
    // The reply handling and the trade both get to act on this reply, yet listeners must hear of
    // the boost just once.
    EXPECT_EQ(events[QZEventCode::BoostsChanged], 1);
    EXPECT_EQ(manager->GetNumOwnedBoosts(kStandard), 4);
}

// To be eligible a card has to be at its top level, of a season still in play, not a starter, and
// held in enough copies: for a Legendary that is 3 by default, so 2 copies fail and 3 pass.
TEST_F(TradingFixture, EligibilityForTradeIn) {
    // The legend (3 levels, maxed at 3) with 3 copies is eligible under the default costs.
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("legend", 2, 2)});
    EXPECT_FALSE(manager->HasMaxedCardToTrade());
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("legend", 2, 3)});
    EXPECT_TRUE(manager->HasMaxedCardToTrade());
    // A maxed starter never is; nor a maxed card of a past season.
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("starter-0", 0, 5000), Record("wing-old", 2, 5000)});
    ASSERT_EQ(manager->GetCardsEligibleForTrade().size(), 1u);
    EXPECT_EQ(manager->GetCardWithHighestSurplusForTrade()->GUID, "legend");
    EXPECT_EQ(manager->GetSurplusCardsToTrade(Rarity::Starter), 9000);
}

// The answer is kept between asks; each change it reads makes the next ask work it out again.
TEST_F(TradingFixture, AKeptTradeAnswerFollowsEachChangeItReads) {
    struct Case {
        const char* change;
        int32_t copies;  // of the maxed Legendary driver before the change (3 are traded)
        std::function<void()> apply;
    };
    // Each case moves exactly one input and must flip the answer. The two changes of copies show
    // the difference between the calls: the server's number replaces the held one, 3 becoming 2,
    // while AddCardsToRecord adds to it, 2 becoming 3.
    const Case cases[] = {
        {"fewer copies from the server", 3, [this] { manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("legend", 2, 2)}); }},
        {"copies added on the client", 2, [this] { manager->AddCardsToRecord("legend", 1); }},
        {"a deck without the card", 3, [this] { Sync({}, {}); }},
        {"a dearer Legendary trade", 3, [this] { manager->SetTradeInCosts({{Rarity::Legendary, 4}}); }},
        {"the next season", 3, [this] { season = 2; }},
        {"definitions with a level more", 3,
         [this] {
             // The level is added on a copy of the list, so the fixture's own definitions keep the
             // legend at 3 levels. With a fourth level, level 3 is no longer the top and the card
             // can't be traded.
             auto longer = drivers;
             (*longer)[3] = Driver("legend", "Lee Gend", Rarity::Legendary, 1, 4);
             manager->SetCardDefinitions(components, longer, boosts);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Season, costs, definitions and deck are all set again, since the case before may have
        // changed any of them.
        season = 1;
        manager->SetTradeInCosts({{Rarity::Common, 1000}, {Rarity::Rare, 100}, {Rarity::Epic, 10}, {Rarity::Legendary, 3}});
        Load();
        Sync({}, {Record("legend", 2, c.copies)});
        const bool before = manager->HasMaxedCardToTrade();
        ASSERT_EQ(before, c.copies >= 3);
        // Asks twice before the change, so that an answer is already kept when the change arrives.
        ASSERT_EQ(manager->HasMaxedCardToTrade(), before);
        c.apply();
        EXPECT_EQ(manager->HasMaxedCardToTrade(), !before);
        // The eligible list must agree with the yes or no answer after the change too.
        EXPECT_EQ(manager->HasMaxedCardToTrade(), !manager->GetCardsEligibleForTrade().empty());
    }
}

// Starts each test with one saved slot whose cards are all owned. A record with 0 copies still
// counts as owning the card, so loading this slot repairs nothing until a test takes something
// away.
class LoadoutFixture : public CardsFixture {
protected:
    void SetUp() override {
        CardsFixture::SetUp();
        Load();
        Sync({Record("engine-12", 2, 0)}, {Record("legend", 0, 0), Record("any-season", 0, 0)});
        save.writeSave = [this] { ++writes; };
        // The slot stores ids without levels, in the order driver 1, driver 2, front wing, rear
        // wing, suspension, brakes, engine, gearbox. Levels come from the card records at load
        // time.
        TeamLoadoutSaveData slot{"legend", "any-season", "starter-4", "starter-5", "starter-3",
                                 "starter-1", "engine-12", "starter-0", false};
        save.m_currentSeasonTeamLoadouts = {slot};
    }
    LoadoutSaveStore save;
    int writes = 0;
};

TEST_F(LoadoutFixture, RecordsTakeHeldLevelsAndRepairOnlyWhatIsNotOwned) {
    TeamLoadout loadout("slot0", *manager, save);
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("engine-12", 6, 0)});
    loadout.LoadLoadoutSaveData(0);
    EXPECT_EQ(loadout.Data.m_engineComponent.Level, 7);  // upgraded since the save, no rewrite
    EXPECT_EQ(writes, 0);
    // Driver 2 no longer owned after a new deck: keeps its identifier, slot rewritten.
    Sync({Record("engine-12", 6, 0)}, {Record("legend", 0, 0)});
    loadout.LoadLoadoutSaveData(0);
    // The driver that is gone keeps its id in the loadout instead of being cleared, yet the slot
    // counts as repaired and is written once.
    EXPECT_EQ(loadout.Data.m_driver2Component.Guid, "any-season");
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(save.m_currentSeasonTeamLoadouts[0].m_isSingleDriver);
}

// With nothing saved for the race, the loadout takes the parts of the active slot, leaves both
// drivers open, and stores the result under the race's id as a single-driver entry.
TEST_F(LoadoutFixture, FeatureRaceStartsWithActivePartsAndNoDrivers) {
    TeamLoadout loadout("feature", *manager, save);
    loadout.LoadLoadoutSaveData("race-1", false);
    EXPECT_TRUE(loadout.Data.m_driver1Component.Guid.empty());
    EXPECT_EQ(loadout.Data.m_engineComponent, CardIdentifier("engine-12", 3));
    ASSERT_TRUE(save.m_loadoutsByFeatureRace.contains("race-1"));
    EXPECT_TRUE(save.m_loadoutsByFeatureRace["race-1"].m_isSingleDriver);
    const auto dictionary = loadout.ToGUIDDictionary();
    EXPECT_EQ(dictionary[0].first, "RearWing");
    // The pairs come in a fixed order. All six parts are filled, so this place is a driver's, and
    // it has no value at all instead of an empty id.
    EXPECT_FALSE(dictionary[6].second.has_value());
}

TEST_F(LoadoutFixture, SingleDriverPowerAndEquippedChecks) {
    TeamLoadout loadout("slot0", *manager, save);
    auto record = save.m_currentSeasonTeamLoadouts[0];
    record.m_isSingleDriver = true;
    loadout.ApplySaveData(record);
    const auto second = manager->GetDriverCard("any-season", 1);
    // The record still names a second driver. In single-driver mode that driver does not count as
    // equipped and adds nothing to the power level below.
    EXPECT_FALSE(loadout.IsEquipped(second.get()));
    // Equipped goes by id: the loadout holds engine-12 at level 3, and the level 9 card matches
    // just the same.
    EXPECT_TRUE(loadout.IsEquipped(manager->GetComponentCard("engine-12", 9).get()));
    EXPECT_EQ(loadout.PowerLevelUnbuffed(), 50 + 5 * 51 + 53);
    // Each of the six parts carries a DRS stat of 10, so a total of 10 and not 60 means that one
    // part alone counts.
    EXPECT_EQ(loadout.Car().GetTotalDrs(), 10);
}

// Uses only starter cards the player owns by default, so it can repair a slot in any test that
// doesn't swap one of them out.
TeamLoadoutData DefaultData() {
    TeamLoadoutData d;
    d.m_driver1Component = CardIdentifier("ftue-a", 1);
    d.m_driver2Component = CardIdentifier("ftue-b", 1);
    d.m_frontWingComponent = CardIdentifier("starter-4", 1);
    d.m_rearWingComponent = CardIdentifier("starter-5", 1);
    d.m_suspensionComponent = CardIdentifier("starter-3", 1);
    d.m_brakesComponent = CardIdentifier("starter-1", 1);
    d.m_engineComponent = CardIdentifier("starter-2", 1);
    d.m_gearboxComponent = CardIdentifier("starter-0", 1);
    return d;
}

// Five slots make 4 the highest index, so 7 is read as 4 and -2 as 0. The stored index stays as it
// was, and loading fills the empty store up to five slots.
TEST_F(LoadoutFixture, ActiveIndexIsClampedNotWrittenBack) {
    for (const auto& [stored, expected] : std::vector<std::pair<int32_t, int32_t>>{{7, 4}, {-2, 0}}) {
        LoadoutSaveStore store;
        store.m_currentSeasonLoadoutSlotsActiveIndex = stored;
        // The defaults are a list of which the entry at index 1 goes with the season of 1 returned
        // here; the entry at index 0 is left empty.
        LoadoutManager loadouts(*manager, store, [] { return 1; }, {TeamLoadoutData{}, DefaultData()});
        loadouts.LoadAllSavedLoadouts();
        EXPECT_EQ(loadouts.ActiveIndex(), expected);
        EXPECT_EQ(store.m_currentSeasonLoadoutSlotsActiveIndex, stored);
        EXPECT_EQ(store.m_currentSeasonTeamLoadouts.size(), 5u);
    }
}

TEST_F(LoadoutFixture, LastSeasonsCardIsReplacedAndSaved) {
    save.m_currentSeasonTeamLoadouts.assign(5, LoadoutExtensions::ToTeamLoadoutSaveData(DefaultData()));
    // The past season's wing is made an owned card first. Its season is then the only reason to
    // replace it with the default's starter-5.
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("wing-old", 0, 0)});
    save.m_currentSeasonTeamLoadouts[2].m_rearWing1Guid = "wing-old";
    LoadoutManager loadouts(*manager, save, [] { return 1; }, {TeamLoadoutData{}, DefaultData()});
    loadouts.LoadAllSavedLoadouts();
    EXPECT_EQ(loadouts.TryGetLoadoutAtIndex(2)->Data.m_rearWingComponent.Guid, "starter-5");
    EXPECT_EQ(save.m_currentSeasonTeamLoadouts[2].m_rearWing1Guid, "starter-5");
}

// When a slot can't be repaired from the defaults, the manager asks for the starter crate once for
// all five slots, loads again after the grant, and reports a failure instead of asking again when
// the crate is refused.
TEST_F(LoadoutFixture, UnfixableSlotRequestsStarterPartsOnceReloadsAndFailsBounded) {
    // The default names a driver the player does not own, so no slot can be fixed.
    TeamLoadoutData defaults = DefaultData();
    defaults.m_driver1Component = CardIdentifier("ftue-c", 1);
    save.m_currentSeasonTeamLoadouts.assign(5, LoadoutExtensions::ToTeamLoadoutSaveData(defaults));
    int claims = 0;
    int failures = 0;
    bool grant = true;
    LoadoutManagerServices loadoutServices;
    loadoutServices.claimFtueCrate = [&](std::function<void()> ok, std::function<void(int32_t, const std::string&)> fail) {
        ++claims;
        if (!grant) {
            fail(500, "down");
            return;
        }
        // The driver has to be recorded before ok is called, because the reload that ok starts
        // checks ownership straight away.
        manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("ftue-c", 0, 1)});
        ok();
    };
    loadoutServices.onLoadFailed = [&] { ++failures; };
    int loaded = 0;
    RouterSubscription subscription(EventRouter::Global(), EventRouter::Handler0([&] { ++loaded; }),
                                    std::vector<EventValue>{QZEventCode::SavedLoadoutsLoaded});
    {
        // The inner scope ends this manager before the deck changes below, so the counts after it
        // belong to the second manager alone.
        LoadoutManager loadouts(*manager, save, [] { return 1; }, {TeamLoadoutData{}, defaults}, loadoutServices);
        loadouts.LoadAllSavedLoadouts();
        EXPECT_EQ(claims, 1);
        EXPECT_EQ(loaded, 1);  // the grant made the default equippable
        EXPECT_EQ(failures, 0);
    }
    Sync({}, {});  // ftue-c gone again
    grant = false;
    LoadoutManager loadouts(*manager, save, [] { return 1; }, {TeamLoadoutData{}, defaults}, loadoutServices);
    loadouts.LoadAllSavedLoadouts();
    EXPECT_EQ(claims, 2);
    EXPECT_EQ(failures, 1);
    // Still 1 from the first manager: a failed load does not announce loaded loadouts. The pending
    // flag must be cleared as well, although the claim failed.
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(loadouts.IsFtueRequestPending());
}

TEST_F(LoadoutFixture, MigrationNeedsTwoCandidates) {
    std::vector<TeamLoadoutSaveData> records(2, LoadoutExtensions::ToTeamLoadoutSaveData(DefaultData()));
    // Owned current-season non-starter drivers: legend and any-season (season -1 does not count).
    auto one = LoadoutMigration::MigrateSaveData(records, 1, *manager);
    EXPECT_FALSE(one.WasSaveDataModified);
    // This driver is owned and of the current season but a starter, so it does not make up the
    // second candidate.
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("ftue-c", 0, 1)});
    drivers->push_back(Driver("second", "Sec Ond", Rarity::Rare, 1, 1));
    // The catalogue has to know the new driver before its record arrives, as records with an
    // unknown id are ignored. Ownership of the legend survives the new definitions.
    Load();
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("second", 0, 1)});
    auto two = LoadoutMigration::MigrateSaveData(records, 1, *manager);
    ASSERT_TRUE(two.WasSaveDataModified);
    // The first slot's record is left to the caller; the second gets the two candidates as its
    // pair of drivers.
    EXPECT_EQ((*two.ModifiedSaveData)[1].m_driver1Guid, "legend");
    EXPECT_EQ((*two.ModifiedSaveData)[1].m_driver2Guid, "second");
}

// The open second place is filled from the selected loadout, here legend and ftue-b. Its driver 1
// is taken unless that driver is already racing: with legend racing the place goes to ftue-b, with
// ftue-a racing it goes to legend.
TEST_F(LoadoutFixture, SingleDriverFeatureRaceNeverSendsOneDriverTwice) {
    save.m_currentSeasonTeamLoadouts.assign(5, LoadoutExtensions::ToTeamLoadoutSaveData(DefaultData()));
    save.m_currentSeasonTeamLoadouts[0].m_driver1Guid = "legend";
    LoadoutManager loadouts(*manager, save, [] { return 1; }, {TeamLoadoutData{}, DefaultData()});
    loadouts.LoadAllSavedLoadouts();
    auto record = LoadoutExtensions::ToTeamLoadoutSaveData(loadouts.SelectedLoadout()->Data);
    record.m_driver2Guid.clear();
    record.m_isSingleDriver = true;
    loadouts.FeatureRaceLoadout().ApplySaveData(record);
    EXPECT_EQ(loadouts.GetFeatureRaceLoadoutData().m_driver2Component.Guid, "ftue-b");
    record.m_driver1Guid = "ftue-a";
    loadouts.FeatureRaceLoadout().ApplySaveData(record);
    EXPECT_EQ(loadouts.GetFeatureRaceLoadoutData().m_driver2Component.Guid, "legend");
}

// One function answers whether the loadout is restricted, the other lists the cards at fault, and
// they don't agree in each case. The last case has no restriction by the check and still lists the
// Legendary driver.
TEST_F(LoadoutFixture, TheTwoRestrictionChecksDiffer) {
    // A Legendary driver of series 8 and lowest tier 2, a Common driver of series 5.
    drivers->push_back(Driver("legend-8", "Leg Eight", Rarity::Legendary, 1, 1, 10, 8, 2));
    drivers->push_back(Driver("common-5", "Com Five", Rarity::Common, 1, 1, 10, 5, 3));
    Load();
    manager->UpdateCardRecordsFromServerAndTriggerEvents({Record("legend-8", 0, 0), Record("common-5", 0, 0)});
    TeamLoadout loadout("slot0", *manager, save);
    auto record = save.m_currentSeasonTeamLoadouts[0];
    record.m_driver1Guid = "legend-8";
    record.m_driver2Guid = "common-5";
    loadout.ApplySaveData(record);
    struct Case {
        std::optional<LoadoutTierLimits> tier;
        bool legendaryAllowed;
        bool restricted;
        std::vector<std::string> listed;
    };
    // The limits are a difficulty index, which has to reach a driver's lowest tier, and a highest
    // series, where -1 means no cap. With {1, 6} both drivers fail on tier (2 and 3), and legend-8
    // is listed a second time for its series, 8 over 6. The list therefore may hold a card twice.
    const Case cases[] = {
        {std::nullopt, false, true, {"legend-8"}},
        {std::nullopt, true, false, {}},
        {LoadoutTierLimits{3, -1}, true, false, {}},            // no cap, tier high enough
        {LoadoutTierLimits{2, -1}, true, true, {"common-5"}},  // with a Legendary equipped both drivers' tiers count
        {LoadoutTierLimits{1, 6}, true, true, {"legend-8", "common-5", "legend-8"}},
        {LoadoutTierLimits{3, 6}, true, false, {"legend-8"}},  // the cap skips Legendary cards only in the check
    };
    for (const auto& c : cases) {
        // Null stands for a race without tier limits, and only the Legendary rule is then left to
        // decide.
        const LoadoutTierLimits* tier = c.tier ? &*c.tier : nullptr;
        EXPECT_EQ(LoadoutManager::IsLoadoutGPRestricted(loadout, *manager, tier, c.legendaryAllowed), c.restricted);
        std::vector<std::string> listed;
        for (const auto& card : LoadoutManager::GetAllRestrictedCardsInLoadout(loadout, *manager, tier, c.legendaryAllowed)) {
            listed.push_back(card->GUID);
        }
        EXPECT_EQ(listed, c.listed) << (tier ? tier->DifficultyIndex : -9) << " " << (tier ? tier->MaxSeries : -9);
    }
}

TEST_F(TradingFixture, TheFixturesTradeOptionsReplyOffersItsFirstThree) {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/testing/data/backend/economy/trade_in_options.json");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    requests->options = base::ReadWire<TradeInOptionsResponse>(text.str(), "TradeInOptionsResponse");
    ASSERT_TRUE(requests->options);
    // More than three options are needed for the check below to mean anything; with three or fewer
    // nothing would be cut.
    ASSERT_GT(requests->options->tradeReturnOptions->size(), 3u);
    std::array<CardManager::CardTradeOption, 3> got{};
    manager->GetMaxAssetTradeDetails([&](const std::string&, int64_t, const auto& options) { got = options; }, {});
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].ID, (*requests->options->tradeReturnOptions)[i]->id.value_or(""));
    }
    EXPECT_EQ(manager->TradeMaxedAssetCoinCost(), requests->options->tradeInSoftCurrencyCost);
}

// Each part and driver goes through the wire format and back, and a second manager built from the
// results must match the first card by card. A field lost on the way would show as a different
// stat, price or tag.
TEST_F(CardsFixture, CachedContentGivesTheSameCatalogue) {
    Load();
    // The content cache writes the card records and reads them back on the next start.
    base::WireRecordArray<CarComponentDTO> cachedComponents{std::in_place};
    for (const auto& dto : *components) {
        cachedComponents->push_back(base::ReadWire<CarComponentDTO>(base::WriteWire(*dto), "CarComponentDTO"));
    }
    base::WireRecordArray<DriverDTO> cachedDrivers{std::in_place};
    for (const auto& dto : *drivers) {
        cachedDrivers->push_back(base::ReadWire<DriverDTO>(base::WriteWire(*dto), "DriverDTO"));
    }
    CardManager cached(services, Rules(100));
    cached.SetCardDefinitions(cachedComponents, cachedDrivers, boosts);
    // The sizes are checked first with ASSERT, as the loops below index both lists by the same
    // position.
    ASSERT_EQ(cached.Components().size(), manager->Components().size());
    ASSERT_EQ(cached.Drivers().size(), manager->Drivers().size());
    for (std::size_t i = 0; i < cached.Components().size(); ++i) {
        const auto& a = *cached.Components()[i];
        const auto& b = *manager->Components()[i];
        EXPECT_EQ(a.GUID, b.GUID);
        // One id has a card for each of its levels, so the id alone doesn't prove that the right
        // card is at this position.
        EXPECT_EQ(a.Level, b.Level);
        EXPECT_EQ(CardExtensions::ToStatsUnbuffed(&a), CardExtensions::ToStatsUnbuffed(&b));
        EXPECT_EQ(a.CoinsToUpgrade, b.CoinsToUpgrade);
    }
    for (std::size_t i = 0; i < cached.Drivers().size(); ++i) {
        EXPECT_EQ(cached.Drivers()[i]->TagName, manager->Drivers()[i]->TagName);
        EXPECT_EQ(CardExtensions::ToStatsUnbuffed(cached.Drivers()[i].get()),
                  CardExtensions::ToStatsUnbuffed(manager->Drivers()[i].get()));
    }
}

TEST_F(CardsFixture, LevelLookupsAndOwnedComponentQuery) {
    Load();
    Sync({Record("engine-12", 4, 0)}, {});
    std::unordered_map<std::string, int32_t> highest;
    CardManagerExtensions::ToHighestLevelLookup(manager->Components(), 1, highest);
    // The plain lookup gives the top level in the catalogue, 12, for cards of season 1; wing-old
    // is of season 0 and left out. The owned lookup gives the level held, 5, takes cards of all
    // seasons for -1, and marks a card that isn't owned with 0.
    EXPECT_EQ(highest.at("engine-12"), 12);
    EXPECT_FALSE(highest.contains("wing-old"));
    std::unordered_map<std::string, int32_t> owned;
    CardManagerExtensions::ToHighestOwnedLevelLookup(manager->Components(), *manager, -1, owned);
    EXPECT_EQ(owned.at("engine-12"), 5);
    EXPECT_EQ(owned.at("wing-old"), 0);
    // The condition is tried on the card at the level the player holds. Level 6 of engine-12 is in
    // the catalogue too, but it isn't owned and so doesn't match.
    EXPECT_TRUE(CardManagerExtensions::HasComponent(*manager, [](const ComponentCard& c) { return c.Level == 5; }));
    EXPECT_FALSE(CardManagerExtensions::HasComponent(*manager, [](const ComponentCard& c) { return c.Level == 6; }));
}

}  // namespace
}  // namespace pitlune
