// What a server feature race reports to the backend when it ends, and how its debug stat
// commands reach the manipulator its mode steps.

#include <nlohmann/json.hpp>
#include "sim/race/SignalManager.h"
#include "net/realtime/race/DebugTemporarilySetMaxStats.h"
#include "race/instance/FeatureRaceInProgressMode.h"
#include "race/instance/ServerRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace QZSimulation::testing {
namespace {

using pitlune::RaceMode;

// Finish in the top ten, gain places, hold a grid place.
constexpr const char* k_payload = R"({
  "Challenges": [
    {"Index": 0, "Type": 7, "Amount": 1, "Progress": 0, "Target": 0, "TargetTeam": 0, "TargetDriverIndex": 0,
     "RequiredDrivers": [], "SecondDriverId": ""},
    {"Index": 1, "Type": 6, "Amount": 1, "Progress": 0, "Target": 0, "TargetTeam": 4, "TargetDriverIndex": 1,
     "RequiredDrivers": []},
    {"Index": 2, "Type": 3, "Amount": 4, "Progress": 0, "Target": 0, "TargetTeam": 0, "TargetDriverIndex": 0,
     "RequiredDrivers": []}
  ],
  "IsOneDriverRace": false
})";

// A one-player server feature race on the in-process link, answered by a dummy client.
struct FeatureStand {
    explicit FeatureStand(bool allowDebugCommands = false) : Logger(std::make_shared<RecordingLogger>()) {
        SampleRaceOptions options;
        options.botRival = false;
        options.recordTicks = false;
        options.allowDebugCommands = allowDebugCommands;
        QZServerRaceInitializationObject init = SampleInit(options, Logger);
        init.raceType = pitlune::RaceType::FeatureRace;
        init.extraPayload = k_payload;
        Race = std::make_unique<ServerRace>(init);
        Race->RaceState()->SetSeed(7);
        Race->Init();
        Race->OverrideSignalManager(std::make_shared<pitlune::SignalManager>("http://backend", "token", "match", Logger));
        Link = std::make_shared<ClientToLocalServerNetworking>(*Race);
        Race->ReplaceNetworking(Link);
        Client = std::make_unique<DummyClient>(0, *Race);
        Link->AddClient(*Client);
    }

    // Steps until the end-match request for feature races is queued; returns its body (empty when
    // none came within the budget).
    std::string RunToFeatureEndMatch() {
        auto steps = Race->RunNextUpdate();
        for (int32_t i = 0; i < 60000 && steps.MoveNext(); ++i) {
            std::shared_ptr<AbstractRace::Signal> signal;
            while (Race->TryReceiveSignal(signal)) {
                const auto* request = dynamic_cast<const pitlune::SignalManager::HttpRequestSignal*>(signal.get());
                if (request && request->url.ends_with(pitlune::SignalManager::k_featureRaceEndmatch)) {
                    FinalChallenges = Race->CurrentMode() ? ChallengesOfMode() : nlohmann::json::array();
                    return request->httpRequestBody;
                }
            }
        }
        return {};
    }

    nlohmann::json ChallengesOfMode() const {
        nlohmann::json list = nlohmann::json::array();
        const auto mode = std::dynamic_pointer_cast<FeatureRaces::FeatureRaceInProgressMode>(Race->CurrentMode());
        if (!mode) return list;
        for (const auto& challenge : mode->GetRaceChallenges()) {
            list.push_back({static_cast<int32_t>(challenge->Type()), static_cast<int32_t>(challenge->Progress()),
                            static_cast<int32_t>(challenge->Amount())});
        }
        return list;
    }

    std::shared_ptr<RecordingLogger> Logger;
    std::unique_ptr<ServerRace> Race;
    std::shared_ptr<ClientToLocalServerNetworking> Link;
    std::unique_ptr<DummyClient> Client;
    nlohmann::json FinalChallenges;
};

TEST(FeatureRaceReportTest, TheEndMatchCarriesEveryChallengesFinalProgress) {
    FeatureStand stand;
    const std::string body = stand.RunToFeatureEndMatch();
    ASSERT_FALSE(body.empty()) << "no feature-race end-match request";
    EXPECT_FALSE(stand.Logger->Contains("not sending RaceChallenge progress to endmatch"));

    const auto sent = nlohmann::json::parse(body).at("raceChallengeProgress");
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_EQ(stand.FinalChallenges.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].at("index").get<int32_t>(), static_cast<int32_t>(i));
        EXPECT_EQ(sent[i].at("type").get<int32_t>(), stand.FinalChallenges[i][0].get<int32_t>());
        EXPECT_EQ(sent[i].at("progress").get<int32_t>(), stand.FinalChallenges[i][1].get<int32_t>());
        EXPECT_EQ(sent[i].at("amount").get<int32_t>(), stand.FinalChallenges[i][2].get<int32_t>());
    }
    // The challenges are the payload's, in its order.
    EXPECT_EQ(sent[0].at("type").get<int32_t>(), 7);
    EXPECT_EQ(sent[1].at("type").get<int32_t>(), 6);
    EXPECT_EQ(sent[2].at("type").get<int32_t>(), 3);
    EXPECT_EQ(sent[2].at("amount").get<int32_t>(), 4);
}

// The feature-race mode steps the race's own manipulator, so the debug commands that go to
// it take effect, and end, in a feature race too.
TEST(FeatureRaceReportTest, DebugStatCommandsRunOutInAFeatureRace) {
    FeatureStand stand(true);
    stand.Race->RunUntil(pitlune::RaceMode::FeatureRace);
    ASSERT_EQ(stand.Race->Mode(), pitlune::RaceMode::FeatureRace);
    const auto manipulator = std::dynamic_pointer_cast<pitlune::EnabledRaceManipulator>(stand.Race->RaceManipulator());
    ASSERT_NE(manipulator, nullptr);
    stand.Race->HandleNetworkMessage(RaceStand<ServerRace>::From<Messages::DebugTemporarilySetMaxStats>(0, 5, 1));
    ASSERT_EQ(manipulator->TemporaryStatModifiers().size(), 1u);
    // One simulated second is less than 30 ticks at the rules' time warp.
    for (int32_t tick = 0; tick < 30; ++tick) stand.Race->UpdateTick();
    EXPECT_TRUE(manipulator->TemporaryStatModifiers().empty());
}

}  // namespace
}  // namespace QZSimulation::testing
