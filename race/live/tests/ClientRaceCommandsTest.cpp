// The player's commands: the one nonce of pit, tyre and style commands, the forfeit that waits
// for its acknowledgement, and emote pacing on one clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "race/live/testing/LocalClientRace.h"

namespace QZSimulation::testing {
namespace {

using namespace Messages;
using pitlune::EDrivingStyle;
using pitlune::ETyreType;
using pitlune::RaceMode;

TEST(ClientRaceNonceTest, PitTyreAndStyleCommandsShareOneNonceFromOneThatWraps) {
    LocalClientRace stand;
    auto& race = *stand.Race;
    race.CmdSetPitState(1, ETyreType::Hard);
    race.CmdSetDrivingStyle(0, EDrivingStyle::Attack);
    race.CmdSetStartingTyres(1, ETyreType::Medium);
    race.CmdSetStartingTyres(0, ETyreType::None);  // refused, no nonce used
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
    EXPECT_EQ(race.Cars.GetLocalPlayerCar(1)->NextPitTyres, ETyreType::Hard);
    EXPECT_EQ(stand.Errors, std::vector<std::string>{"Trying to set starting tyres to none"});

    while (race.HighestLocalNonce() != 65535) race.CmdSetPitState(0, ETyreType::Soft);
    race.CmdSetPitState(0, ETyreType::Soft);
    race.CmdSetPitState(0, ETyreType::Soft);
    const auto pits = net.SentOfType<SetPitState>();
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
    for (const Case& c : cases) {
        LocalClientRace stand;
        auto& race = *stand.Race;
        std::vector<int32_t> routed;
        pitlune::EventRouter::Handler2 handler([&](pitlune::EventValue, const pitlune::EventParameter& payload) {
            const int32_t* driver = std::any_cast<int32_t>(&payload);
            routed.push_back(driver ? *driver : -1);
        });
        stand.Router.AddHandlerForValues(handler, {pitlune::MultiplayerEventCode::SwitchDriver});
        if (c.canSwitch) race.CanSwitchDrivers = [allowed = *c.canSwitch] { return allowed; };
        if (c.retire) race.Cars.GetLocalPlayerCar(c.driver)->SetRetiredState(pitlune::ERetiredState::Crashed);
        EXPECT_EQ(race.CanFocusOnPlayerDriver(c.driver), c.routed.has_value()) << c.what;
        const std::size_t sent = stand.Networking->Sent.size();
        stand.Errors.clear();
        routed.clear();
        race.FocusOnPlayerDriver(c.driver);
        EXPECT_EQ(routed, c.routed ? std::vector<int32_t>{*c.routed} : std::vector<int32_t>{}) << c.what;
        EXPECT_EQ(stand.Errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error}) << c.what;
        EXPECT_EQ(stand.Networking->Sent.size(), sent) << c.what << ": nothing is sent";
        stand.Router.RemoveHandlerForValues(handler, {pitlune::MultiplayerEventCode::SwitchDriver});
    }
}

TEST(ClientRaceForfeitTest, TheClientKeepsUpdatingUntilTheForfeitIsAcknowledgedOrTheRetryTimeHasPassed) {
    struct Case {
        const char* name;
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
        while (!race.NetworkingStopped() && steps < 500) {
            if (steps == c.acknowledgeAtStep) stand.Networking->Handles.back()->OnConfirmReceived();
            stand.Step();
            ++steps;
        }
        EXPECT_EQ(steps, c.stoppedAfterSteps);
        EXPECT_EQ(stand.Networking->Stops, 1);
        EXPECT_EQ(stand.Networking->Updates, 3 + steps) << "every step until then updated the networking";
    }
}

TEST(ClientRaceEmoteTest, TheFilterAndTheLockOutRunOnTheRacesUnscaledClock) {
    double clock = 100.0;
    ClientRaceServices services;
    services.unscaledTime = [&] { return clock; };
    LocalClientRace stand({}, services);
    auto& race = *stand.Race;
    const auto& rules = *race.Rules();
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
    clock += rules.EmoteMsgTimeLockOut - 0.1;
    race.CmdSendEmote(4);
    EXPECT_EQ(stand.Networking->SentOfType<SendEmote>().size(), 2u) << "still locked";
    EXPECT_GT(race.EmoteLockOutLeft(), 0.0f) << "the panel shows the lock the filter applies";
    clock += 0.2;
    EXPECT_FLOAT_EQ(race.EmoteLockOutLeft(), 0.0f);
    race.CmdSendEmote(5);
    EXPECT_EQ(stand.Networking->SentOfType<SendEmote>().size(), 3u) << "the panel and the filter unlock together";
    EXPECT_EQ(stand.Save->emotesSent, (std::vector<int32_t>{1, 2, 5}));
}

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
    for (int i = 0; i < 120; ++i) stand.Step();
    EXPECT_EQ(shown, (std::vector<EmoteCode>{EmoteCode::EmojiSmiley, EmoteCode::EmojiLaugh}));
    stand.Save->m_chatEnabled = false;
    stand.Deliver(std::make_shared<SendEmote>(uint8_t{9}), 9);
    stand.Step();
    EXPECT_EQ(race.GetEmoteManager().RivalEmotes().Waiting(), 0u) << "chat off: ignored";
}

TEST(ClientRaceEmoteTest, TheFirstEasyRaceGreetsOnceAtCountdownFourAndOne) {
    using QZClient::Emotes::EmoteCode;
    LocalClientRace stand;
    auto& race = *stand.Race;
    stand.Save->m_hasStartedFirstEasyRace = false;
    race.SetEasyRace(0);
    ASSERT_TRUE(race.IsFirstEasyRace());
    std::vector<EmoteCode> shown;
    race.GetEmoteManager().RegisterEmoteActionsRival([&](EmoteCode code) { shown.push_back(code); }, [] {});
    int64_t sequence = 1;
    for (uint8_t count : {5, 4, 4, 3, 2, 1, 1, 0}) {
        stand.Deliver(std::make_shared<RaceCountDown>(count), sequence++);
        for (int i = 0; i < 40; ++i) stand.Step();
    }
    EXPECT_EQ(shown, (std::vector<EmoteCode>{EmoteCode::EmojiSmiley, EmoteCode::MessageGoodLuck}));
    stand.Deliver(std::make_shared<RaceStarted>(), sequence++);
    stand.Step();
    EXPECT_TRUE(stand.Save->m_hasStartedFirstEasyRace);
}

}  // namespace
}  // namespace QZSimulation::testing
