// The race factory and its templates on the sample design data: what a template's
// initialisation object holds, the races each template builds and runs to their end, the
// single modes and the solo car, and the same race again from the same seed.

#include "race/factory/RaceFactory.h"
#include "race/factory/HeadlessRace.h"
#include "race/factory/tests/FactoryTestSupport.h"

#include "base/Guid.h"
#include "net/realtime/race/NullNetworking.h"
#include "sim/race/DataService.h"
#include "sim/race/FakeSignalManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace QZSimulation::testing {
namespace {

using pitlune::ECarType;
using pitlune::RaceMode;
using InstanceState = AbstractRace::InstanceState;

// A quiet, one-lap duel template of the first series' road circuit.
RaceTemplate OneLapDuel(int32_t numPlayers, int32_t seed) {
    // The factory lives only for this call. The recipe is returned by value and is used by the
    // tests after the factory is gone.
    const RaceFactory factory(SampleData());
    RaceTemplate recipe = factory.CreateDuelsTemplate(numPlayers);
    recipe.SetSeed(seed);
    recipe.SetLapCount(1);
    recipe.SetLogger(std::make_shared<Quarn::Core::UDP::NullLogger>());
    return recipe;
}

// The set merges equal types, so comparing it with a one-element set checks two things at once:
// the team has at least one car, and none of its cars is of another type.
std::set<ECarType> TypesOfTeam(const AbstractRace& race, int32_t team) {
    std::set<ECarType> types;
    for (const auto& car : race.Cars->GetTeamCars(team)) types.insert(car->Type());
    return types;
}

// The rival's place depends on the player count: with one player it is the single entry of
// botRivals, with two it is players[1] and botRivals holds no value at all, not an empty list.
TEST(RaceFactoryTest, TemplatePutsTheRivalAmongBotRivalsWithOnePlayerAndAmongPlayersWithTwo) {
    const RaceFactory factory(SampleData());
    const pitlune::CarStats bot = SampleData().GetBotStats(0);

    const RaceTemplate one = factory.CreateDuelsTemplate(1);
    ASSERT_EQ(one.Init().players.size(), 1u);
    ASSERT_TRUE(one.Init().botRivals.has_value());
    EXPECT_EQ(one.Init().botRivals->size(), 1u);
    EXPECT_EQ(one.Init().PlayerIDs.size(), 1u);
    EXPECT_EQ(one.Init().boosts.size(), 2u);
    // The bot rival still has a boost list, so that team indices 0 and 1 both exist, but nothing
    // is in it.
    EXPECT_TRUE(one.Init().boosts[1].empty());

    const RaceTemplate two = factory.CreateDuelsTemplate(2);
    ASSERT_EQ(two.Init().players.size(), 2u);
    EXPECT_FALSE(two.Init().botRivals.has_value());
    EXPECT_EQ(two.Init().players[1], bot);
    EXPECT_EQ(two.Init().aiTeams, SampleData().GetAILoadoutStats("Series 1"));
    // Each team owns its boosts: a use one team spends is not spent by the other.
    ASSERT_EQ(two.Init().boosts.size(), 2u);
    // Without this check an empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(two.Init().boosts[0].empty());
    ASSERT_EQ(two.Init().boosts[0].size(), two.Init().boosts[1].size());
    for (std::size_t i = 0; i < two.Init().boosts[0].size(); ++i) {
        EXPECT_EQ(two.Init().boosts[0][i]->Owned, 100);
        // These are pointer comparisons: the two teams hold different objects that carry the same
        // Guid, so counting down Owned on one leaves the other at 100.
        EXPECT_NE(two.Init().boosts[0][i], two.Init().boosts[1][i]);
        EXPECT_EQ(two.Init().boosts[0][i]->Guid, two.Init().boosts[1][i]->Guid);
    }
}

TEST(RaceFactoryTest, TemplateZeroesTheCallersCountdownsAndNamesTheTrackByItsLayoutGuid) {
    const RaceFactory factory(SampleData());
    auto rules = SampleData().GetRules(0, 0);
    // The sample countdown has to start above zero, or the zero found after the template is made
    // would prove nothing.
    ASSERT_GT(rules->QualificationEndCountdown, 0.0f);
    const RaceTemplate recipe = factory.CreateDuelsTemplate(rules, 1);
    EXPECT_EQ(rules->QualificationEndCountdown, 0.0f);
    EXPECT_EQ(rules->RaceStartCountdown, 0.0f);
    // Pointer equality: the template keeps the caller's own rules object and not a copy, which is
    // why the zeroed countdowns show through the caller's pointer. Rules that are still needed
    // with their countdowns must be copied before they are passed in.
    EXPECT_EQ(recipe.Init().gameRules, rules);

    // The sample's track ids are names; the race tells the phones its track by a GUID.
    const auto provided = SampleData().GetTrackData(0, 0);
    EXPECT_EQ(recipe.Init().TrackData->id, provided->trackGuid);
    EXPECT_TRUE(base::Guid::TryParse(recipe.Init().TrackData->id).has_value());
    EXPECT_EQ(provided->id, "S01_CrescentPark");
}

TEST(RaceFactoryTest, SettersReplaceTheLoadoutsTheBuffAndTheLapsOfTheTemplateOnly) {
    const pitlune::CarStats best = SampleData().GetRules()->CreateMaximumLoadoutForSeason(false);
    for (const int32_t players : {1, 2}) {
        SCOPED_TRACE(players);
        RaceTemplate recipe = OneLapDuel(players, 1);
        recipe.SetPlayerLoadout(best);
        recipe.SetRivalLoadout(best);
        recipe.SetBotStatBuff(40);
        EXPECT_EQ(recipe.Init().players[0], best);
        // The same setter has to reach two different places, players[1] for a two-player duel and
        // the first bot rival for a one-player duel, so both counts are run.
        EXPECT_EQ(players == 2 ? recipe.Init().players[1] : recipe.Init().botRivals->at(0), best);
        EXPECT_EQ(recipe.Init().BotStatImprovementWeight, 40);
        EXPECT_EQ(recipe.Init().TrackData->lapcount, 1);
    }
    // The provider's record keeps its lap count.
    EXPECT_EQ(SampleData().GetTrackData(0, 0)->lapcount, 4);

    RaceTemplate recipe = OneLapDuel(1, 1);
    // One lap is accepted above and zero is refused, which puts the lower limit of the lap count
    // at one.
    EXPECT_THROW(recipe.SetLapCount(0), base::ArgumentOutOfRangeException);
    const RaceFactory factory(SampleData());
    // A one-player template without a rival gives SetRivalLoadout no entry to write to, and the
    // setter must throw instead of dropping the loadout silently.
    RaceTemplate noRival = factory.CreateTemplate(nullptr, 1, false, best, best, {}, SampleData().GetTrackData(0, 0),
                                                  SampleData().GetTrack(0, 0));
    EXPECT_THROW(noRival.SetRivalLoadout(best), base::InvalidOperationException);
}

// One row of the table below. The build function hides which of the template's builders is called,
// and humanType is the type that the cars of team 0 must then have.
struct TemplateCase {
    const char* name;
    int32_t players;
    std::function<TemplateRace(const RaceTemplate&)> build;
    ECarType humanType;
};

TEST(RaceFactoryTest, EveryTemplateRaceRunsFromReadyToStartToItsEnd) {
    const std::vector<TemplateCase> cases{
        {"plain, two players", 2, [](const RaceTemplate& t) { return t.CreateRace(); }, ECarType::Player},
        {"plain, one player and a bot rival", 1, [](const RaceTemplate& t) { return t.CreateRace(); }, ECarType::Player},
        {"bots", 1, [](const RaceTemplate& t) { return t.CreateBotsRace(); }, ECarType::AIBot},
        {"AI", 2, [](const RaceTemplate& t) { return t.CreateAIRace(); }, ECarType::AI},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh recipe with seed 5, and the check on the lookup table further
        // down shows that the seed reached the built race.
        const RaceTemplate recipe = OneLapDuel(c.players, 5);
        TemplateRace race = c.build(recipe);
        ASSERT_EQ(race.Race->GetState(), InstanceState::ReadyToStart);
        // Clients follow the template's player count and not the type of the cars: the bots race
        // still has one client and the AI race two.
        EXPECT_EQ(race.Clients.size(), static_cast<std::size_t>(c.players));
        EXPECT_EQ(TypesOfTeam(*race.Race, 0), std::set<ECarType>{c.humanType});
        EXPECT_EQ(race.Race->RaceState()->LookupTable->Seed(), 5);

        const RaceClassification result = HeadlessRace::Run(race);
        EXPECT_EQ(race.Race->GetState(), InstanceState::ReadyToQuit);
        // The safety car, then two cars for each of two human teams and five AI teams.
        ASSERT_EQ(result.Cars.size(), 14u);
        // The list is in finishing order with no gaps or shared places: index 0 holds position 1
        // and index 13 holds position 14.
        for (std::size_t i = 0; i < result.Cars.size(); ++i) EXPECT_EQ(result.Cars[i].Position, static_cast<int32_t>(i) + 1);
        for (const ClassifiedCar& car : result.Cars) {
            // Only teams 0 and 1 must have finished or retired. The AI teams are not held to this,
            // so the test does not depend on how far they got.
            if (car.TeamIndex < 2) {
                EXPECT_TRUE(car.Finished || car.Retired != pitlune::ERetiredState::None) << "car " << car.CarIndex;
            }
        }
        // A loose lower bound, not an expected time. It catches a fastest lap that was left at
        // zero or far too short.
        EXPECT_GT(result.Summary.FastestLap, 30.0f);
        // AbstractRace::Stop sends this message while the race is stopping, so finding it at the
        // client shows that the run went through the stop phase and did not just end.
        EXPECT_FALSE(race.Clients[0]->GetReceivedMessagesOfType<Quarn::Core::UDP::UDPMessageBase>(
                                          QZMessageTypes::RaceFinished)
                         .empty());
    }
}

TEST(RaceFactoryTest, CreateRaceSwitchesATwoPlayerDuelToTheMode) {
    const RaceFactory factory(SampleData());
    // The race is handed over already in qualifying, so the wait for connections is behind it when
    // HeadlessRace takes over.
    TemplateRace race = factory.CreateRace(RaceMode::Qualifying);
    EXPECT_EQ(race.Race->Mode(), RaceMode::Qualifying);
    EXPECT_EQ(race.Race->NumPlayers(), 2);
    EXPECT_EQ(race.Clients.size(), 2u);
    // From qualifying on, the race runs its course like any other.
    const RaceClassification result = HeadlessRace::Run(race);
    EXPECT_EQ(race.Race->GetState(), InstanceState::ReadyToQuit);
    // No lap count is set on this race, so the four laps of the sample track record apply.
    EXPECT_EQ(result.Summary.Laps, 4);
    EXPECT_EQ(result.Cars.size(), 14u);
}

TEST(RaceFactoryTest, SameTemplateAndSeedGiveTheSameRaceAndAnotherSeedAnotherRace) {
    // Each call makes its own recipe and race, so the seed is the one thing that differs between
    // runs and no state carries over from one to the next.
    auto run = [](int32_t seed) {
        TemplateRace race = OneLapDuel(1, seed).CreateBotsRace();
        return HeadlessRace::Run(race);
    };
    const RaceClassification first = run(42);
    const RaceClassification second = run(42);
    EXPECT_EQ(first, second);
    const RaceClassification other = run(43);
    // Only the cars are compared here, since summary values such as the number of laps may well
    // agree between two different races.
    EXPECT_NE(first.Cars, other.Cars);

    // Two races built from one template draw the same table.
    const RaceTemplate recipe = OneLapDuel(1, 9);
    const TemplateRace a = recipe.CreateRace();
    const TemplateRace b = recipe.CreateRace();
    // Car indices start at 1 because index 0 is the safety car. Seven teams of two give the 14
    // cars checked.
    for (int32_t car = 1; car <= 14; ++car) {
        EXPECT_EQ(a.Race->RaceState()->LookupTable->GetQualifyingPerformance(car),
                  b.Race->RaceState()->LookupTable->GetQualifyingPerformance(car));
    }
}

TEST(RaceFactoryTest, ModeBuildersEachStandOnAFreshStateAndCarManager) {
    const RaceTemplate recipe = OneLapDuel(1, 3);
    const auto state = recipe.CreateStartingState();
    EXPECT_EQ(state->LapCount, 1);
    EXPECT_EQ(state->RaceTimeScale, recipe.Init().gameRules->TimeWarp);
    EXPECT_EQ(state->SafetyCarState, pitlune::ESafetyCarState::NotInPlay);
    EXPECT_EQ(state->LookupTable->Seed(), 3);
    ASSERT_NE(state->m_spanCarMap, nullptr);
    ASSERT_NE(state->GetWeather(), nullptr);
    // The comparison is between pointers: a second call must give a new state object, or two races
    // from one recipe would change each other's state.
    EXPECT_NE(recipe.CreateStartingState(), state);

    const auto cars = recipe.CreateCarManager(state);
    // Seven teams of two cars make 14, and the safety car is the fifteenth. It counts as a car but
    // adds no team.
    EXPECT_EQ(cars->NumCars(), 15);
    EXPECT_EQ(cars->NumTeams(), 7);
    EXPECT_TRUE(cars->GetCar(0)->IsSafetyCar());

    // The modes share this networking object and are only built and asked for their enum value.
    // None is entered or updated, so no race has to be set up around them.
    auto networking = std::make_shared<NullNetworking>();
    EXPECT_EQ(recipe.CreateRaceCountdownMode(networking, {})->AsEnum(), RaceMode::RaceCountdown);
    EXPECT_EQ(recipe.CreateRaceInProgressMode(networking, {})->AsEnum(), RaceMode::Race);
    EXPECT_EQ(recipe.CreateQualifyingMode(networking, {})->AsEnum(), RaceMode::Qualifying);
    // The debug variant reports the same mode, so code that switches on the enum treats both
    // alike.
    EXPECT_EQ(recipe.CreateQualifyingModeDebug(networking, {})->AsEnum(), RaceMode::Qualifying);
    EXPECT_EQ(recipe.CreateQualifyingEndCountdownMode(networking, 5.0f, true, 2)->AsEnum(),
              RaceMode::QualifyingEndCountdown);
    const auto waiting = recipe.CreateWaitForConnectionMode(
        networking, std::make_shared<WaitForConnectionMode::ConnectionStates>(), std::make_shared<pitlune::FakeSignalManager>(),
        20.0f, 20.0f);
    EXPECT_EQ(waiting->AsEnum(), RaceMode::WaitingForConnection);
}

TEST(RaceFactoryTest, RaceInProgressModeTakesTheManipulatorTheInitObjectAllows) {
    for (const bool allowDebug : {false, true}) {
        QZServerRaceInitializationObject init = OneLapDuel(1, 3).Init();
        init.AllowDebugCommands = allowDebug;
        // The flag is changed on a copied init object and the template is built from that copy, so
        // each pass starts from its own settings.
        const RaceTemplate recipe(init, 1);
        const auto mode = recipe.CreateRaceInProgressMode(std::make_shared<NullNetworking>(), {});
        const bool enabled =
            std::dynamic_pointer_cast<pitlune::EnabledRaceManipulator>(mode->RaceManipulator()) != nullptr;
        EXPECT_EQ(enabled, allowDebug);
        // A manipulator exists in both cases. The flag decides its kind, and a race without debug
        // commands does not get a null pointer.
        EXPECT_NE(mode->RaceManipulator(), nullptr);
    }
}

TEST(RaceFactoryTest, SoloCarRaceSetsUpOnePlayerCarOnTheSeasonsBestCards) {
    const RaceTemplate recipe = OneLapDuel(1, 3);
    const auto solo = recipe.CreateSoloCarRace();
    // The car is owned by the solo race, so this reference is good only while solo is alive.
    const ServerCar& car = solo->Car();
    // The count of one also shows that no safety car is added, unlike in a full race.
    EXPECT_EQ(solo->CarManager().NumCars(), 1);
    EXPECT_EQ(car.Type(), ECarType::Player);
    EXPECT_EQ(car.Team(), pitlune::Team::Player);
    EXPECT_EQ(car.TeamIndex(), 1);
    EXPECT_EQ(car.DriverIndex(), 0);
    EXPECT_EQ(car.CarIndex(), 1);
    EXPECT_EQ(car.CarStats(), recipe.Init().gameRules->CreateMaximumLoadoutForSeason(false));
}

TEST(RaceFactoryTest, DefaultInitHoldsTheFirstTrackTwoPlayersTenAITeamsAndNoBoosts) {
    (void)SampleData();  // sets the design data folder
    const QZServerRaceInitializationObject init = RaceFactory::CreateDefaultInit();
    const auto series = pitlune::DataService::GetSeriesList();
    EXPECT_EQ(init.TrackData->id, series.front().trackIds.front());
    ASSERT_NE(init.layout, nullptr);
    EXPECT_EQ(init.players.size(), 2u);
    EXPECT_EQ(init.aiTeams.size(), 10u);
    // Here botRivals holds a value that is an empty list, while the two-player duel template
    // leaves it without a value. Code that reads the field has to cope with both.
    EXPECT_TRUE(init.botRivals.has_value() && init.botRivals->empty());
    EXPECT_TRUE(init.boosts.empty());
    EXPECT_EQ(init.players[0], init.gameRules->CreateMaximumLoadoutForSeason(false));
}

}  // namespace
}  // namespace QZSimulation::testing
