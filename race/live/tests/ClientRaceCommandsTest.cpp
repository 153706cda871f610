// The player's commands: the one nonce of pit, tyre and style commands, the forfeit that waits
// for its acknowledgement, emote pacing on one clock, and the boosts of the player's and the
// rival's drivers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "pitlune_config/DebugTools.h"
#include "net/realtime/race/DebugForceOvertake.h"
#include "net/realtime/race/DebugTemporarilySetMaxStats.h"
#include "net/realtime/race/DebugTemporarilySetMinStats.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/live/testing/LocalClientRace.h"

namespace QZSimulation::testing {
namespace {

using namespace Messages;
using pitlune::EDrivingStyle;
using pitlune::ETyreType;
using pitlune::RaceMode;

#ifdef PITLUNE_DEBUG_TOOLS
// The debug panel's forced overtakes name the car one race rank ahead or behind, and the
// leader or the last car is refused with its error; the timed stats name the car and the
// seconds.
TEST(ClientRaceDebugCommandsTest, ForcedOvertakesNameTheNeighbouringRanksAndTimedStatsTheCar) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    stand.RunToRace();
    // This count is also used as the last rank. The loop below gives each car other than the
    // safety car a rank equal to its car index, so the lookups at ranks 1, 2 and this one need
    // those cars to carry the indices 1 up to this count.
    const int32_t last = race.Cars.NumCarsExceptSafety();
    // Ranks by car index: car i at rank i.
    for (const auto& car : race.Cars)
        if (!car->IsSafetyCar()) car->SetRaceRank(car->CarIndex());
    struct Case {
        const char* name;
        bool inFront;
        int32_t team, driver;
        std::optional<std::pair<int32_t, int32_t>> sent;  // car to overtake, car overtaken
        const char* error;
    };
    // The lookups are by rank, so they must come after the ranks are set. Because rank and car
    // index are equal here, the expected pairs can be read as either: the car at rank 2 passing
    // the leader is {2, 1}, and rank 3 passing rank 2 is {3, 2}.
    const auto& leader = *race.Cars.GetCarAtRaceRank(1);
    const auto& back = *race.Cars.GetCarAtRaceRank(last);
    const auto& second = *race.Cars.GetCarAtRaceRank(2);
    const Case cases[] = {
        {"the second overtakes the leader", true, second.TeamIndex(), second.DriverIndex(), std::pair{2, 1}, nullptr},
        {"the leader has no one ahead", true, leader.TeamIndex(), leader.DriverIndex(), std::nullopt,
         "Ignoring force overtake of car in front command as we are leading the race."},
        {"the car behind the second passes it", false, second.TeamIndex(), second.DriverIndex(), std::pair{3, 2}, nullptr},
        {"the last car has no one behind", false, back.TeamIndex(), back.DriverIndex(), std::nullopt,
         "Ignoring force overtake of car behind command as we are in last place."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One race serves all four cases and both recorders only accumulate, so they are emptied
        // before each command. Otherwise the exact counts below would include the messages and
        // errors of earlier cases.
        stand.Networking->Sent.clear();
        stand.Errors.clear();
        if (c.inFront) {
            race.CmdDebugForceOvertakeCarInFront(c.team, c.driver);
        } else {
            race.CmdDebugForceOvertakeOfCarBehind(c.team, c.driver);
        }
        const auto sent = stand.Networking->SentOfType<DebugForceOvertake>();
        // This is an ASSERT because the lines below index the first message. A wrong count ends
        // the whole test here, so the cases after it do not run.
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sent[0]->CarToOvertakeIndex, c.sent->first);
            EXPECT_EQ(sent[0]->OvertakenCarIndex, c.sent->second);
        }
        // The whole error list is compared, so a command that is accepted must also log nothing.
        EXPECT_EQ(stand.Errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
    stand.Networking->Sent.clear();
    // The two commands get different cars and different seconds (15 and 60), so a mix-up between
    // the maximum and the minimum message would show in the checks below.
    race.CmdDebugTemporarilySetMaxStats(second.TeamIndex(), second.DriverIndex(), 15);
    race.CmdDebugTemporarilySetMinStats(back.TeamIndex(), back.DriverIndex(), 60);
    const auto most = stand.Networking->SentOfType<DebugTemporarilySetMaxStats>();
    const auto least = stand.Networking->SentOfType<DebugTemporarilySetMinStats>();
    ASSERT_EQ(most.size(), 1u);
    ASSERT_EQ(least.size(), 1u);
    EXPECT_EQ(most[0]->CarIndex, second.CarIndex());
    EXPECT_EQ(most[0]->ModifierSeconds, 15);
    EXPECT_EQ(least[0]->CarIndex, back.CarIndex());
    EXPECT_EQ(least[0]->ModifierSeconds, 60);
}
#endif

// Each accepted pit, style or tyre command takes the next number of one counter, whichever driver
// it is for. The five such commands below give pit 1, style 2, tyres 3, a refused tyre command
// with no number, and style 4. The second half drives the counter to its 16-bit end to see it go
// on from 0.
TEST(ClientRaceNonceTest, PitTyreAndStyleCommandsShareOneNonceFromOneThatWraps) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    race.CmdSetPitState(1, ETyreType::Hard);
    race.CmdSetDrivingStyle(0, EDrivingStyle::Attack);
    race.CmdSetStartingTyres(1, ETyreType::Medium);
    race.CmdSetStartingTyres(0, ETyreType::None);  // refused, no nonce used
    // This stands between nonces 3 and 4 on purpose: the next style command must still get 4,
    // which shows that a DRS command takes nothing from the shared counter.
    race.CmdTryOpenDrs(0, 0, pitlune::ServerCarDrsState::Active);
    race.CmdSetDrivingStyle(1, EDrivingStyle::Conserve);
    const auto& net = *stand.Networking;
    ASSERT_EQ(net.SentOfType<SetPitState>().size(), 1u);
    EXPECT_EQ(net.SentOfType<SetPitState>()[0]->Nonce, 1);
    EXPECT_EQ(net.SentOfType<SetDrivingStyle>()[0]->Nonce, 2);
    EXPECT_EQ(net.SentOfType<SetStartingTyres>().size(), 1u);
    EXPECT_EQ(net.SentOfType<SetStartingTyres>()[0]->Nonce, 3);
    EXPECT_EQ(net.SentOfType<SetDrivingStyle>()[1]->Nonce, 4);
    EXPECT_EQ(race.Cars.GetLocalPlayerCar(1)->CurrentTyres, ETyreType::Medium) << "the local value changes at once";
    // Both tyre commands were for driver 1 and land in different fields: the pit command sets the
    // tyres for the next stop, the starting command those on the car. Neither overwrites the
    // other.
    EXPECT_EQ(race.Cars.GetLocalPlayerCar(1)->NextPitTyres, ETyreType::Hard);
    // The list holds exactly one entry, so the commands that were accepted, and the DRS command,
    // logged no error.
    EXPECT_EQ(stand.Errors, std::vector<std::string>{"Trying to set starting tyres to none"});

    while (race.HighestLocalNonce() != 65535) race.CmdSetPitState(0, ETyreType::Soft);
    // The loop above ends when 65535 has been used, after 65531 more pit commands (nonces 5 to
    // 65535). These two then take 0 and 1, so 0 does occur after a wrap although a new race starts
    // at 1.
    race.CmdSetPitState(0, ETyreType::Soft);
    race.CmdSetPitState(0, ETyreType::Soft);
    const auto pits = net.SentOfType<SetPitState>();
    // Counted from the end, the last three pit commands are the loop's final one and the two after
    // it, so the checks do not depend on how many the loop sent.
    EXPECT_EQ(pits[pits.size() - 3]->Nonce, 65535);
    EXPECT_EQ(pits[pits.size() - 2]->Nonce, 0);
    EXPECT_EQ(pits.back()->Nonce, 1);
}

// The race screen's driver focus: routed only with the first-run flow's leave and for a player's
// car that runs; nothing goes to the server.
TEST(ClientRaceFocusTest, FocusOnPlayerDriverRoutesSwitchDriverOnlyWhenAllowedAndTheCarRuns) {
    struct Case {
        const char* what;
        std::optional<std::optional<bool>> canSwitch;  // none: no hook; a hook's none: no first-run flow
        int32_t driver;
        bool retire;
        std::optional<int32_t> routed;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"allowed", true, 1, false, 1, ""},
        {"no hook", std::nullopt, 0, false, std::nullopt, "FocusOnPlayerDriver error, FTUE was null!"},
        {"no first-run flow", std::optional<bool>{}, 0, false, std::nullopt, "FocusOnPlayerDriver error, FTUE was null!"},
        {"not allowed yet", false, 0, false, std::nullopt, "FocusOnPlayerDriver error, FTUE said we can't focus on drivers!"},
        {"a retired car", true, 0, true, std::nullopt, ""},
        {"no such driver", true, 4, false, std::nullopt, ""},
    };
    // Each case builds its own race, since a retired car or an installed hook would otherwise
    // carry over into the next case.
    for (const Case& c : cases) {
        LocalClientRace stand;
        auto& race = *stand.Race;
        std::vector<int32_t> routed;
        pitlune::EventRouter::Handler2 handler([&](pitlune::EventValue, const pitlune::EventParameter& payload) {
            // The pointer form of any_cast gives null for a payload of another type instead of
            // throwing. That is recorded as -1, which no case expects, so a wrong payload type
            // fails the comparison below.
            const int32_t* driver = std::any_cast<int32_t>(&payload);
            routed.push_back(driver ? *driver : -1);
        });
        stand.Router.AddHandlerForValues(handler, {pitlune::MultiplayerEventCode::SwitchDriver});
        // The outer optional decides whether a hook is installed, the inner one is what the hook
        // returns. With std::nullopt the hook stays unset; with std::optional<bool>{} it is
        // installed and answers none. Both must end in the same error.
        if (c.canSwitch) race.CanSwitchDrivers = [allowed = *c.canSwitch] { return allowed; };
        if (c.retire) race.Cars.GetLocalPlayerCar(c.driver)->SetRetiredState(pitlune::ERetiredState::Crashed);
        // The query has to agree with what the command then does: true exactly in the case that
        // routes an event. It runs before the recorders are cleared, so anything it logs is not
        // counted against the command.
        EXPECT_EQ(race.CanFocusOnPlayerDriver(c.driver), c.routed.has_value()) << c.what;
        const std::size_t sent = stand.Networking->Sent.size();
        stand.Errors.clear();
        routed.clear();
        race.FocusOnPlayerDriver(c.driver);
        EXPECT_EQ(routed, c.routed ? std::vector<int32_t>{*c.routed} : std::vector<int32_t>{}) << c.what;
        // Two kinds of refusal are told apart here. A refusal by the first-run flow logs its
        // error, while a retired car or a driver that does not exist is ignored silently.
        EXPECT_EQ(stand.Errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error}) << c.what;
        EXPECT_EQ(stand.Networking->Sent.size(), sent) << c.what << ": nothing is sent";
        // The handler and the vector it writes to are declared after the stand and so are
        // destroyed before it. Taking the handler out of the router first keeps the router from
        // holding a handler that is gone.
        stand.Router.RemoveHandlerForValues(handler, {pitlune::MultiplayerEventCode::SwitchDriver});
    }
}

// A forfeit ends the race on the phone at once, but the networking has to go on being updated so
// that the message can get out and be confirmed. The loop counts the steps until it stops, which
// happens through the acknowledgement or, failing that, through the retry time-out.
TEST(ClientRaceForfeitTest, TheClientKeepsUpdatingUntilTheForfeitIsAcknowledgedOrTheRetryTimeHasPassed) {
    struct Case {
        const char* name;
        // The acknowledgement is given before the step of that number is run, so the networking
        // stops one step later in the count: an acknowledgement at 20 comes after steps 0 to 19,
        // the next step sees it, and the count is 21. Since steps start at 0, -1 matches none of
        // them.
        int32_t acknowledgeAtStep;  // -1: never
        int32_t stoppedAfterSteps;
    };
    // No session: the retry time-out is 3 s, 91 steps of 0.033 s.
    for (const Case c : {Case{"acknowledged at once", 0, 1}, Case{"acknowledged later", 20, 21},
                         Case{"never acknowledged", -1, 91}}) {
        SCOPED_TRACE(c.name);
        LocalClientRace stand;
        auto& race = *stand.Race;
        stand.RunToRace();
        stand.Networking->AcknowledgeAtOnce = c.acknowledgeAtStep == 0;
        int32_t forfeits = 0;
        auto handle = race.OnRaceForfeit.Subscribe([&] { ++forfeits; });
        race.CmdForfeitRace();
        EXPECT_EQ(race.GetRaceMode(), RaceMode::Finished) << "the mode changes at once";
        EXPECT_TRUE(race.DidPlayerForfeit);
        EXPECT_EQ(race.LocalRaceResult, pitlune::RaceResult::RivalWon);
        EXPECT_EQ(forfeits, 1);
        ASSERT_EQ(stand.Networking->SentOfType<ForfeitRace>().size(), 1u);
        int32_t steps = 0;
        // The bound of 500 is far above the 91 steps of the longest case. If the networking never
        // stopped, the loop would still end and the step count below would fail, rather than the
        // test hanging.
        while (!race.NetworkingStopped() && steps < 500) {
            // This confirms the newest handle, which must still be the forfeit's at that step. If
            // a later message had added a handle, that one would be confirmed in its place and the
            // forfeit would wait for the time-out.
            if (steps == c.acknowledgeAtStep) stand.Networking->Handles.back()->OnConfirmReceived();
            stand.Step();
            ++steps;
        }
        // In the case without an acknowledgement, 90 steps make 2.97 s, still under the 3 s
        // time-out, and the 91st brings it to 3.003 s.
        EXPECT_EQ(steps, c.stoppedAfterSteps);
        EXPECT_EQ(stand.Networking->Stops, 1);
        // The 3 are the updates made before the loop, so this number depends on how the stand runs
        // up to the race. With the acknowledgement at 20 the total is 3 + 21 = 24. A networking
        // updated after its stop, or skipped while waiting, would give another total.
        EXPECT_EQ(stand.Networking->Updates, 3 + steps) << "every step until then updated the networking";
    }
}

// The test moves the clock by hand and runs no step in between, so only the unscaled time passed
// in can open the window or end the lock-out.
TEST(ClientRaceEmoteTest, TheFilterAndTheLockOutRunOnTheRacesUnscaledClock) {
    double clock = 100.0;
    ClientRaceServices services;
    // The lambda reads the local variable by reference, so each change to the clock below is seen
    // by the race at its next call. The variable is declared before the stand and therefore
    // outlives it.
    services.unscaledTime = [&] { return clock; };
    LocalClientRace stand({}, services);
    auto& race = *stand.Race;
    const auto& rules = *race.Rules();
    // The sequence below is written for a limit of two: two emotes go out and the third locks.
    // With another limit in the rules the later checks would mean nothing, so the test stops here.
    ASSERT_EQ(rules.EmoteMsgLimit, 2);
    // In qualifying (race time 0): the limit is reached before the race starts.
    race.CmdSendEmote(1);
    clock += 0.5;
    race.CmdSendEmote(2);
    clock += 0.5;
    race.CmdSendEmote(3);  // a third within the window: refused and locked
    EXPECT_EQ(stand.Networking->SentOfType<SendEmote>().size(), 2u);
    EXPECT_TRUE(race.EverBannedFromChat);
    EXPECT_FLOAT_EQ(race.EmoteLockOutLeft(), rules.EmoteMsgTimeLockOut);
    // The lock began at 101.0, the time of the third emote, so this is 0.1 s before its end. The
    // emote sent now is refused, and 0.2 s later the lock must be over, which also shows that a
    // refused attempt does not start the lock-out again.
    clock += rules.EmoteMsgTimeLockOut - 0.1;
    race.CmdSendEmote(4);
    EXPECT_EQ(stand.Networking->SentOfType<SendEmote>().size(), 2u) << "still locked";
    EXPECT_GT(race.EmoteLockOutLeft(), 0.0f) << "the panel shows the lock the filter applies";
    clock += 0.2;
    EXPECT_FLOAT_EQ(race.EmoteLockOutLeft(), 0.0f);
    race.CmdSendEmote(5);
    EXPECT_EQ(stand.Networking->SentOfType<SendEmote>().size(), 3u) << "the panel and the filter unlock together";
    // Only emotes that went out are recorded in the save: 3 met the limit and 4 the lock, so
    // neither appears.
    EXPECT_EQ(stand.Save->emotesSent, (std::vector<int32_t>{1, 2, 5}));
}

// The limit applies to what waits to be shown, not to what arrives later. Five emotes come in
// before a single step, two are kept in order of arrival and three are dropped, each with a log
// line.
TEST(ClientRaceEmoteTest, AtMostTheLimitOfReceivedEmotesWait) {
    using QZClient::Emotes::EmoteCode;
    LocalClientRace stand;
    auto& race = *stand.Race;
    std::vector<EmoteCode> shown;
    race.GetEmoteManager().RegisterEmoteActionsRival([&](EmoteCode code) { shown.push_back(code); }, [] {});
    for (uint8_t id = 1; id <= 5; ++id) stand.Deliver(std::make_shared<SendEmote>(id), id);
    stand.Step();
    EXPECT_EQ(race.GetEmoteManager().RivalEmotes().Waiting(), 2u) << "the flood beyond the limit is dropped";
    EXPECT_EQ(std::count_if(stand.Lines.begin(), stand.Lines.end(),
                            [](const std::string& line) { return line.starts_with("Dropping received emote"); }),
              3);
    // At 0.033 s a step this is nearly 4 s, enough for both waiting emotes to be shown one after
    // the other. It also empties the queue, which the chat-off check below needs: its count of 0
    // would fail with an old emote still waiting.
    for (int i = 0; i < 120; ++i) stand.Step();
    EXPECT_EQ(shown, (std::vector<EmoteCode>{EmoteCode::EmojiSmiley, EmoteCode::EmojiLaugh}));
    stand.Save->m_chatEnabled = false;
    stand.Deliver(std::make_shared<SendEmote>(uint8_t{9}), 9);
    stand.Step();
    EXPECT_EQ(race.GetEmoteManager().RivalEmotes().Waiting(), 0u) << "chat off: ignored";
}

// The greetings hang on the countdown values themselves. Repeated values are delivered on purpose,
// since the same count may be seen more than once and must not greet twice.
TEST(ClientRaceEmoteTest, TheFirstEasyRaceGreetsOnceAtCountdownFourAndOne) {
    using QZClient::Emotes::EmoteCode;
    LocalClientRace stand;
    auto& race = *stand.Race;
    // The saved flag and the easy race's index together make this the first easy race, so both are
    // set before the check that the race sees itself as such.
    stand.Save->m_hasStartedFirstEasyRace = false;
    race.SetEasyRace(0);
    ASSERT_TRUE(race.IsFirstEasyRace());
    std::vector<EmoteCode> shown;
    race.GetEmoteManager().RegisterEmoteActionsRival([&](EmoteCode code) { shown.push_back(code); }, [] {});
    int64_t sequence = 1;
    // The 4 brings the smiley and the 1 the good-luck message; the second 4 and the second 1 add
    // nothing, so eight countdown messages give two emotes.
    for (uint8_t count : {5, 4, 4, 3, 2, 1, 1, 0}) {
        stand.Deliver(std::make_shared<RaceCountDown>(count), sequence++);
        // The 40 steps, about 1.3 s, give an emote time to be shown before the next count arrives,
        // so the order of the shown list follows the countdown.
        for (int i = 0; i < 40; ++i) stand.Step();
    }
    EXPECT_EQ(shown, (std::vector<EmoteCode>{EmoteCode::EmojiSmiley, EmoteCode::MessageGoodLuck}));
    // The save is marked only when the race starts.
    stand.Deliver(std::make_shared<RaceStarted>(), sequence++);
    stand.Step();
    EXPECT_TRUE(stand.Save->m_hasStartedFirstEasyRace);
}

// ---- boosts ----

constexpr const char* k_otherBoostGuid = "7d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6";

// The cards' side of the boost commands: a new record for each boost the player owns (Owned
// from the count), none for any other GUID; and the equip reports.
struct BoostCards {
    // The counts differ, 3 and 1, so a check on Owned also tells which boost the record was made
    // for. Keys are compared as text: the same GUID in other letter case is a different entry.
    std::map<std::string, int32_t> owned{{k_testBoostGuid, 3}, {k_otherBoostGuid, 1}};
    std::vector<std::string> equipped;
    void Fill(ClientRaceServices& services) {
        // A new record is made on each call, so when two cars hold the same pointer in the tests
        // below, the sharing was done by the race and not here. Both hooks keep a pointer to this
        // object, so it must stay in place for as long as the race may call them.
        services.boostInstance = [this](const std::string& guid) -> std::shared_ptr<pitlune::BoostRaceData> {
            const auto found = owned.find(guid);
            if (found == owned.end()) return nullptr;
            return std::make_shared<pitlune::BoostRaceData>(guid, false, found->second, 0);
        };
        services.boostEquipped = [this](const std::string& guid) { equipped.push_back(guid); };
    }
};

// Turns each sent boost into text such as "0/1 empty" (team 0, driver 1, boost removed), in the
// order sent. One comparison of the list then covers the target, the GUID, the order and any
// message too many.
std::vector<std::string> SentBoosts(const RecordingNetworking& net) {
    std::vector<std::string> sent;
    for (const auto& message : net.SentOfType<SetBoost>())
        sent.push_back(std::to_string(message->TeamIndex()) + "/" + std::to_string(message->DriverIndex()) + " " +
                       (message->BoostId().IsEmpty() ? std::string("empty") : message->BoostId().ToString()));
    return sent;
}

// The smoother's car of a team's driver.
const ServerCar* PredictedCar(const ClientRace& race, int32_t team, int32_t driver) {
    // The pointer is borrowed from the smoother's car manager, and null means that the team has no
    // such driver. The tests ask for it in live races only.
    for (const auto& car : race.GetTickSmoother()->CarManager().GetTeamCars(team))
        if (car->DriverIndex() == driver) return car.get();
    return nullptr;
}

// One sequence of four commands runs in both kinds of race: a boost for driver 0, the same for
// driver 1, another for driver 1, then its removal. What is sent and reported must be the same in
// both; they differ in when the boost becomes active and in the prediction, which is checked for
// the live race.
TEST(ClientRaceBoostTest, ThePlayersBoostIsSharedWithTheTeamMateReportedAndSentAndARemovalSendsTheEmptyGuid) {
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local race" : "live race");
        BoostCards cards;
        ClientRaceServices services;
        cards.Fill(services);
        LocalClientRace stand({}, services, local);
        auto& race = *stand.Race;
        ClientCar& first = *race.Cars.GetLocalPlayerCar(0);
        ClientCar& second = *race.Cars.GetLocalPlayerCar(1);
        const int32_t team = race.PlayerTeamIndex();
        const std::string t = std::to_string(team);

        race.CmdSetBoost(0, k_testBoostGuid);
        ASSERT_NE(first.Boost, nullptr);
        EXPECT_EQ(first.BoostGuid(), k_testBoostGuid);
        EXPECT_EQ(first.Boost->Owned, 3) << "the record counts the player's boosts";
        EXPECT_EQ(first.Boost->IsActive(), local) << "a local race activates it at once";
        EXPECT_EQ(first.Boost->Used(), 0) << "without spending a use";
        // The same boost for the team-mate: one record for both cars.
        race.CmdSetBoost(1, k_testBoostGuid);
        // Pointers are compared, not GUIDs: the second command must reuse the team-mate's record
        // although the cards would make a new one.
        EXPECT_EQ(second.Boost, first.Boost);
        // Another boost: a record of its own; the first car keeps its boost.
        race.CmdSetBoost(1, k_otherBoostGuid);
        ASSERT_NE(second.Boost, nullptr);
        EXPECT_NE(second.Boost, first.Boost);
        EXPECT_EQ(first.BoostGuid(), k_testBoostGuid);
        if (!local) {
            // The prediction holds records of its own, shared between its team-mates in the same way.
            const ServerCar* predicted = PredictedCar(race, team, 1);
            ASSERT_NE(predicted, nullptr);
            ASSERT_NE(predicted->Boost(), nullptr);
            EXPECT_EQ(predicted->Boost()->Guid, k_otherBoostGuid);
            // The phone's car and the predicted car carry the same GUID but must not hold the same
            // object, so a change to the predicted record does not reach the one on show.
            EXPECT_NE(predicted->Boost(), second.Boost);
            EXPECT_NE(PredictedCar(race, team, 0)->Boost(), first.Boost);
        }
        race.CmdSetBoost(1, "");
        EXPECT_EQ(second.Boost, nullptr);
        if (!local) {
            EXPECT_EQ(PredictedCar(race, team, 1)->Boost(), nullptr) << "removed from the prediction too";
        }
        // The removal touched only the car it named; the team-mate keeps its boost.
        EXPECT_EQ(first.BoostGuid(), k_testBoostGuid);

        EXPECT_EQ(SentBoosts(*stand.Networking),
                  (std::vector<std::string>{t + "/0 " + k_testBoostGuid, t + "/1 " + k_testBoostGuid,
                                            t + "/1 " + k_otherBoostGuid, t + "/1 empty"}));
        EXPECT_EQ(cards.equipped, (std::vector<std::string>{k_testBoostGuid, k_testBoostGuid, k_otherBoostGuid}))
            << "a removal is not reported";
        EXPECT_TRUE(stand.Errors.empty());
    }
}

// A boost the server would refuse (the cards do not know it, or it is no GUID) changes nothing
// and sends nothing: the car keeps the boost both sides agree on. The all-zero GUID is a removal.
TEST(ClientRaceBoostTest, ABoostTheCardsDoNotKnowChangesNothingAndSendsNothing) {
    struct Case {
        const char* what;
        int32_t driver;
        std::string guid;
        bool keepsBoost;
        std::vector<std::string> sent;
        bool reported;
        bool error;
    };
    // This is the other boost's GUID in capitals. The cards look up by text, so it needs an entry
    // of its own below, while the message parses it and writes it in lower case: the command asks
    // for the capitals and the sent list shows the lower-case form.
    const std::string upper = "7D1E2F3A-4B5C-4D6E-8F70-8192A3B4C5D6";
    const std::vector<Case> cases = {
        {"unknown to the cards", 0, "11111111-2222-4333-8444-555555555555", true, {}, false, true},
        {"not a GUID", 0, "turbo", true, {}, false, true},
        {"no such driver", 2, k_otherBoostGuid, true, {}, false, true},
        {"the all-zero GUID", 0, "00000000-0000-0000-0000-000000000000", false, {"0/0 empty"}, false, false},
        // The cards' record keeps the text it was asked by; the wire carries the GUID.
        {"an upper-case GUID the cards know", 0, upper, false, {std::string("0/0 ") + k_otherBoostGuid}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoostCards cards;
        cards.owned.emplace(upper, 1);
        ClientRaceServices services;
        cards.Fill(services);
        LocalClientRace stand({}, services);
        auto& race = *stand.Race;
        // The expected texts begin with "0/0", so they hold only if the player's team is 0.
        ASSERT_EQ(race.PlayerTeamIndex(), 0);
        // The car first gets a valid boost, so that a refused command has something to lose. The
        // messages and reports of this set-up are cleared; the errors are not, so the set-up
        // itself must log none for the cases that expect no error.
        race.CmdSetBoost(0, k_testBoostGuid);
        const auto kept = race.Cars.GetLocalPlayerCar(0)->Boost;
        ASSERT_NE(kept, nullptr);
        stand.Networking->Sent.clear();
        cards.equipped.clear();
        race.CmdSetBoost(c.driver, c.guid);
        // Same pointer means untouched. For the driver that does not exist, this checks that the
        // command did not fall back on driver 0's car.
        EXPECT_EQ(race.Cars.GetLocalPlayerCar(0)->Boost == kept, c.keepsBoost);
        EXPECT_EQ(SentBoosts(*stand.Networking), c.sent);
        EXPECT_EQ(!cards.equipped.empty(), c.reported);
        EXPECT_EQ(!stand.Errors.empty(), c.error);
    }
    // Without the cards' hook no boost is known: nothing is equipped or sent.
    LocalClientRace bare;
    bare.Race->CmdSetBoost(0, k_testBoostGuid);
    EXPECT_EQ(bare.Race->Cars.GetLocalPlayerCar(0)->Boost, nullptr);
    EXPECT_TRUE(bare.Networking->SentOfType<SetBoost>().empty());
}

// The rival's boost (the debug tools') changes the phone's view and prediction only; its removal
// goes to the server for the rival's team.
TEST(ClientRaceBoostTest, TheRivalsBoostSendsNothingButItsRemovalSendsTheEmptyGuidForTheRivalsTeam) {
    BoostCards cards;
    ClientRaceServices services;
    cards.Fill(services);
    LocalClientRace stand({}, services, false);
    auto& race = *stand.Race;
    ASSERT_TRUE(race.HasRival());
    ClientCar& first = *race.Cars.GetRivalCar(0);
    ClientCar& second = *race.Cars.GetRivalCar(1);
    // The rival's command uses the same cards' hook for its records, yet must leave out the two
    // things that belong to the player's own boosts: the message and the equip report.
    race.CmdSetRivalBoost(0, k_testBoostGuid);
    race.CmdSetRivalBoost(1, k_testBoostGuid);
    ASSERT_NE(first.Boost, nullptr);
    EXPECT_EQ(second.Boost, first.Boost) << "the rival's team-mates share one record";
    const ServerCar* predicted = PredictedCar(race, race.RivalTeamIndex, 0);
    ASSERT_NE(predicted, nullptr);
    ASSERT_NE(predicted->Boost(), nullptr);
    EXPECT_EQ(predicted->Boost()->Guid, k_testBoostGuid);
    EXPECT_TRUE(stand.Networking->SentOfType<SetBoost>().empty()) << "a rival's boost is never sent";
    EXPECT_TRUE(cards.equipped.empty()) << "nor reported";
    EXPECT_EQ(race.Cars.GetLocalPlayerCar(0)->Boost, nullptr);

    race.CmdSetRivalBoost(0, "");
    // Both cars shared one record, so this shows that a removal clears the car's hold on it and
    // does not take the boost from the team-mate.
    EXPECT_EQ(first.Boost, nullptr);
    EXPECT_NE(second.Boost, nullptr);
    EXPECT_EQ(PredictedCar(race, race.RivalTeamIndex, 0)->Boost(), nullptr);
    EXPECT_EQ(SentBoosts(*stand.Networking), std::vector<std::string>{std::to_string(race.RivalTeamIndex) + "/0 empty"});
    EXPECT_TRUE(stand.Errors.empty());
}

// What the phone sends reaches the server's race: its car takes the boost from the player's own
// list there, and a removal takes it off.
TEST(ClientRaceBoostTest, ABoostSetInQualifyingReachesTheServersCarAndARemovalTakesItOff) {
    ClientRaceStand stand;
    BoostCards cards;
    // The services are filled before the first step, because the client does not exist yet and is
    // made while the stand is stepped.
    cards.Fill(stand.Services);
    // Qualifying must not finish by itself, since both the boost and its removal have to reach the
    // server while it lasts.
    stand.AutoFinishQualifying = false;
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::Qualifying; }));
    // Looks the car up again on each call and gives null when there is none, so it can be used in
    // a condition that is polled while the stand steps.
    const auto serverCar = [&](int32_t driver) -> const ServerCar* {
        for (const auto& car : *stand.Server->Cars)
            if (car->TeamIndex() == 0 && car->DriverIndex() == driver) return car.get();
        return nullptr;
    };
    stand.Client->CmdSetBoost(1, k_testBoostGuid);
    stand.Client->CmdSetBoost(0, "11111111-2222-4333-8444-555555555555");  // refused on the phone
    // The command has to travel to the server first, so its effect is waited for and not checked
    // right after the call. The number limits the wait, and running out of it fails the test.
    ASSERT_TRUE(stand.StepUntil([&] { return serverCar(1) && serverCar(1)->Boost(); }, 200));
    EXPECT_EQ(serverCar(1)->Boost()->Guid, k_testBoostGuid);
    EXPECT_EQ(serverCar(1)->Boost(), stand.Init.boosts[0].front()) << "the server's own record of the player's boost";
    EXPECT_EQ(serverCar(0)->Boost(), nullptr);
    stand.Client->CmdSetBoost(1, "");
    ASSERT_TRUE(stand.StepUntil([&] { return serverCar(1)->Boost() == nullptr; }, 200));
    // Only error lines that mention a boost count against the test. This catches the unknown GUID
    // of driver 0 had it been sent and refused by the server, which the car's missing boost alone
    // would not show.
    for (const std::string& line : stand.Logger->Errors())
        EXPECT_EQ(line.find("boost"), std::string::npos) << "the server refused nothing: " << line;
}

// The rival's boosts as the server reports them at the end of the qualifying countdown: the
// rival's cars show them and the prediction races them, each with a record of its own.
TEST(ClientRaceBoostTest, TheServersReportOfTheRivalsBoostsReplacesWhatTheRivalsCarsCarry) {
    BoostCards cards;
    ClientRaceServices services;
    cards.Fill(services);
    LocalClientRace stand({}, services, false);
    auto& race = *stand.Race;
    ASSERT_TRUE(race.HasRival());
    // The cards own no such GUID, so a record for the second car can only have been made without
    // them.
    const std::string buff = pitlune::BoostRaceData::BotStatBuffGUID(0.25f);
    using Entry = UpdateOpponentBoosts::BoostGuidAndCount;
    // The entries go by position: the first to the rival's driver 0, the second to driver 1.
    stand.Deliver(std::make_shared<UpdateOpponentBoosts>(
                      std::vector<Entry>{{base::Guid::Parse(k_testBoostGuid), 2}, {base::Guid::Parse(buff), 1}}),
                  1);
    stand.Step();
    const ClientCar& first = *race.Cars.GetRivalCar(0);
    const ClientCar& second = *race.Cars.GetRivalCar(1);
    ASSERT_NE(first.Boost, nullptr);
    EXPECT_EQ(first.BoostGuid(), k_testBoostGuid);
    // The cards' own count for this GUID is 3, so the 2 proves that the number comes from the
    // report.
    EXPECT_EQ(first.Boost->Owned, 2) << "the count the server reports";
    ASSERT_NE(second.Boost, nullptr);
    EXPECT_TRUE(pitlune::BoostRaceData::IsGUIDBotStatBuff(second.BoostGuid())) << "a bot stat buff is made from the rules";
    EXPECT_EQ(second.Boost->Owned, 1);
    const ServerCar* predicted = PredictedCar(race, race.RivalTeamIndex, 0);
    ASSERT_NE(predicted->Boost(), nullptr);
    EXPECT_EQ(predicted->Boost()->Guid, k_testBoostGuid);
    EXPECT_NE(predicted->Boost(), first.Boost);

    // An empty GUID, and one the cards do not know: no boost.
    stand.Deliver(std::make_shared<UpdateOpponentBoosts>(
                      std::vector<Entry>{{base::Guid::Empty, 0}, {base::Guid::Parse("11111111-2222-4333-8444-555555555555"), 1}}),
                  2);
    // The second report replaces the first instead of adding to it, so both cars, and the
    // prediction with them, lose what they carried.
    stand.Step();
    EXPECT_EQ(first.Boost, nullptr);
    EXPECT_EQ(second.Boost, nullptr);
    EXPECT_EQ(PredictedCar(race, race.RivalTeamIndex, 0)->Boost(), nullptr);
    // Applying the server's report must not answer it with boost commands, not even for the
    // removals.
    EXPECT_TRUE(stand.Networking->SentOfType<SetBoost>().empty());
}

// Here nothing is delivered by hand: the server's race, its bot rival and the client run together,
// and the client's rival cars are compared with the server's own.
TEST(ClientRaceBoostTest, TheBotRivalsBoostOnTheServerShowsOnThePhoneOnceTheRaceCountsDown) {
    ClientRaceStand stand;
    BoostCards cards;
    cards.Fill(stand.Services);
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::RaceCountdown; }));
    // The comparison waits one step beyond the first sight of the countdown, so it is not made in
    // the very step in which the mode changed.
    stand.Step();
    const int32_t rival = stand.Client->RivalTeamIndex;
    ASSERT_GE(rival, 0);
    int32_t carried = 0;
    for (const auto& car : *stand.Server->Cars) {
        if (car->TeamIndex() != rival) continue;
        const ClientCar* shown = stand.Client->Cars.GetRivalCar(car->DriverIndex());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->BoostGuid(), car->Boost() ? car->Boost()->Guid : std::string()) << "driver " << car->DriverIndex();
        if (car->Boost()) ++carried;
    }
    // Without this the loop could pass with no boost on either side, or with no rival car found at
    // all.
    EXPECT_GT(carried, 0) << "the bot rival races the boost of its list";
}

}  // namespace
}  // namespace QZSimulation::testing
