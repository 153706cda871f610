// A whole race from a real server race, in process: every change the server's ticks show of a
// car's lap, rank, tyres, pit state, retirement and finish shows on the client's car in the same
// order, the modes follow one another in order, each one-off event comes once, and the result
// is the server's.

#include <gtest/gtest.h>

#include "net/realtime/race/RaceTickFast.h"
#include "race/live/testing/ClientRaceStand.h"

#include <algorithm>
#include <map>
#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::RaceMode;

// Each list keeps the changes of a value and not its samples, so a client stepped more often than
// the server ticks can still match it: laps seen as 0, 0, 1, 1, 2 are kept as 0, 1, 2. A value
// that comes back is kept again, as 0, 1, 0.
struct CarTrace {
    std::vector<int32_t> laps, ranks, tyres, pit, retired, finished;

    // Compares with the last entry only. The first value is stored whatever it is, so a list of
    // size one means the value was seen and did not change.
    static void Push(std::vector<int32_t>& values, int32_t value) {
        if (values.empty() || values.back() != value) values.push_back(value);
    }
    void Add(int32_t lap, int32_t rank, pitlune::ETyreType tyre, pitlune::EPitState pitState,
             pitlune::ERetiredState retire, bool finish) {
        Push(laps, lap);
        Push(ranks, rank);
        Push(tyres, static_cast<int32_t>(tyre));
        Push(pit, static_cast<int32_t>(pitState));
        Push(retired, static_cast<int32_t>(retire));
        Push(finished, finish ? 1 : 0);
    }
};

// The server's ticks as the client was sent them, recorded on their way into the client race.
class TickTap final : public pitlune::IClientNetworkReceiver {
public:
    explicit TickTap(ClientRaceDoor& door) : m_door(door) {}
    int32_t PlayerTeamIndex() const override { return 0; }
    void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& message) override {
        // The cast gives null for other kinds of message, which go on to the door unrecorded. The
        // shared pointer keeps each tick readable after the race is over.
        if (auto tick = std::dynamic_pointer_cast<Messages::RaceTickFast>(message)) Ticks.push_back(tick);
        m_door.HandleNetworkMessage(message);
    }
    std::vector<std::shared_ptr<Messages::RaceTickFast>> Ticks;

private:
    ClientRaceDoor& m_door;
};

TEST(ClientRaceWholeRaceTest, TheClientShowsEveryChangeOfTheServersCarsInOrderAndEndsWithTheServersResult) {
    SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    ClientRaceStand stand(options);
    TickTap tap(stand.Door);
    // The tap has to be in place before the stepping below, or the server's traces would lack the
    // ticks sent until then.
    stand.Link->SetClient(tap);

    std::vector<RaceMode> modes;
    std::map<std::string, int32_t> events;
    std::vector<CarTrace> clientTraces;
    // Each car's tyre history as the client's own statistics kept it, up to the finish.
    std::vector<std::vector<TyreChangeRecord>> clientTyreRecords;
    bool subscribed = false;
    std::vector<base::EventHandle> handles;
    // The inner lambda takes any arguments, so one counter fits events with different signatures.
    // A name that was not counted reads as 0 in the expectations below.
    auto count = [&](const char* name) { return [&events, name](auto&&...) { ++events[name]; }; };
    bool commanded = false;
    // The hook uses the client without a check, so it counts on being called only once there is
    // one. The command block stands above the early return because it must be tried on later steps
    // too, while the subscriptions are made on the first call alone.
    stand.BeforeClientStep = [&] {
        auto& client = *stand.Client;
        // The player calls a stop for driver 0 and sends driver 1 attacking, a lap into the race.
        if (!commanded && client.GetRaceMode() == RaceMode::Race && client.RaceTime > 30.0f) {
            commanded = true;
            // The stop must ask for a compound other than the fitted one, so that it also shows as
            // a tyre change: Hard asks for Medium, anything else for Hard.
            const auto fitted = client.Cars.GetLocalPlayerCar(0)->CurrentTyres;
            client.CmdSetPitState(0, fitted == pitlune::ETyreType::Hard ? pitlune::ETyreType::Medium
                                                                        : pitlune::ETyreType::Hard);
            client.CmdSetDrivingStyle(1, pitlune::EDrivingStyle::Attack);
        }
        if (subscribed) return;
        subscribed = true;
        auto& race = *stand.Client;
        handles.push_back(race.OnQualifyingFinished.Subscribe(count("qualifyingFinished")));
        handles.push_back(race.OnRaceStarted.Subscribe(count("raceStarted")));
        handles.push_back(race.OnRaceFinished.Subscribe(count("raceFinished")));
    };

    // The condition is also the sampler: each time it is asked, it notes the mode and the cars
    // before it answers. It holds only when the server has ended and the client has stopped its
    // networking.
    const bool ended = stand.StepUntil([&] {
        if (stand.Client) {
            const RaceMode mode = stand.Client->GetRaceMode();
            if (modes.empty() || modes.back() != mode) modes.push_back(mode);
            auto& cars = stand.Client->Cars;
            clientTraces.resize(static_cast<std::size_t>(cars.NumCars()));
            // Copying stops once the client has the finish, so the comparison with the server's
            // result uses records taken before that result was there.
            if (!stand.Client->RaceFinished) {
                clientTyreRecords.resize(static_cast<std::size_t>(cars.NumCars()));
                for (const auto& car : cars)
                    clientTyreRecords[static_cast<std::size_t>(car->CarIndex())] =
                        stand.Client->GetTyreRecords(car->CarIndex());
            }
            // Before the first tick the cars hold values that no tick has shown, and sampling them
            // could put an entry in front that the server's trace lacks.
            if (stand.Client->TickCount() > 0)
                for (const auto& car : cars)
                    clientTraces[static_cast<std::size_t>(car->CarIndex())].Add(
                        car->CurrentLap, car->RaceRankFast(), car->CurrentTyres, car->PitState, car->RetiredState,
                        car->FinishedRace());
        }
        return stand.ServerEnded && stand.Client && stand.Client->NetworkingStopped();
    });
    ASSERT_TRUE(ended) << "server mode " << pitlune::ToString(stand.Server->Mode());
    auto& race = *stand.Client;

    EXPECT_EQ(modes, (std::vector<RaceMode>{RaceMode::None, RaceMode::Qualifying, RaceMode::QualifyingEndCountdown,
                                            RaceMode::RaceCountdown, RaceMode::Race, RaceMode::Finished}));
    // The pit call was sent first and the style second. The expected numbers 1 and 2 follow that
    // order, although the commands differ in kind and driver, so swapping the calls above would
    // upset both lines.
    EXPECT_EQ(stand.Server->LatestPitStateNonce(0, 0), 1);
    EXPECT_EQ(stand.Server->LatestDrivingStyleNonce(0, 1), 2);
    EXPECT_EQ(race.Cars.GetLocalPlayerCar(0)->NumPitStops, 1);
    EXPECT_EQ(race.NumPitStops, 1);
    EXPECT_EQ(events["qualifyingFinished"], 1);
    EXPECT_EQ(events["raceStarted"], 1);
    EXPECT_EQ(events["raceFinished"], 1);

    ASSERT_TRUE(race.RaceFinished);
    EXPECT_EQ(race.RaceFinished->Winner, stand.Server->WinningTeam());
    // The client plays team 0, as the tap's PlayerTeamIndex says, so any other winner counts as a
    // rival's win.
    EXPECT_EQ(race.GetServerRaceResult(), stand.Server->WinningTeam() == 0 ? pitlune::RaceResult::PlayerWon
                                                                            : pitlune::RaceResult::RivalWon);
    for (const auto& car : race.Cars) {
        if (car->IsSafetyCar()) continue;
        SCOPED_TRACE(car->ObjectName());
        ASSERT_TRUE(car->HasServerResult());
        const auto& server = stand.Server->Cars->GetCar(car->CarIndex());
        EXPECT_EQ(car->FinishedRace(), server->FinishedRace());
        EXPECT_EQ(car->RaceRank(), server->RaceRank()) << "the last tick shown is the server's";
        const auto& own = clientTyreRecords[static_cast<std::size_t>(car->CarIndex())];
        const auto& result = car->ServerRaceResult->TyreChangeRecords;
        // The sizes must agree before the loop, because it indexes the server's records by the
        // client's count.
        ASSERT_EQ(own.size(), result.size()) << "the tyre history the client kept is the server's";
        for (std::size_t i = 0; i < own.size(); ++i) {
            EXPECT_EQ(own[i].TyreType, result[i].TyreType) << i;
            EXPECT_EQ(own[i].Lap, result[i].Lap) << i;
        }
    }

    // What the server's ticks showed, from the first tick of the race on.
    std::vector<CarTrace> serverTraces(static_cast<std::size_t>(race.Cars.NumCars()));
    for (const auto& tick : tap.Ticks)
        for (std::size_t i = 0; i < tick->TickUpdates->size(); ++i) {
            const auto& r = (*tick->TickUpdates)[i];
            // Whole division turns sectors into laps: 5 elapsed sectors give lap 1, and 6 give lap
            // 2. The position in the tick's list serves as the car index.
            serverTraces[i].Add(r.ElapsedSectors / 3, r.RaceRank, r.CurrentTyres, r.PitState, r.RetiredState, r.FinishedRace);
        }
    // Without a change of pit state in some car, the pit comparison below would pass without
    // testing a stop. Index 0 is left out here and in that comparison.
    const bool anyStop = std::any_of(serverTraces.begin() + 1, serverTraces.end(),
                                     [](const CarTrace& trace) { return trace.pit.size() > 1; });
    EXPECT_TRUE(anyStop) << "the race has a pit stop to follow";
    for (std::size_t i = 1; i < serverTraces.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        EXPECT_EQ(clientTraces[i].laps, serverTraces[i].laps);
        EXPECT_EQ(clientTraces[i].ranks, serverTraces[i].ranks);
        EXPECT_EQ(clientTraces[i].tyres, serverTraces[i].tyres);
        EXPECT_EQ(clientTraces[i].pit, serverTraces[i].pit);
        EXPECT_EQ(clientTraces[i].retired, serverTraces[i].retired);
        EXPECT_EQ(clientTraces[i].finished, serverTraces[i].finished);
    }
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(stand.Errors.empty()) << stand.Errors.front();
}

}  // namespace
}  // namespace QZSimulation::testing
