#pragma once
// A client race against a real server race over loopback UDP: the race server's host steps the
// race and runs its sessions, the phone's session and networking are matched as matchmaking
// matches them, and once RaceReady has arrived the client race takes over the phone's
// networking as its receiver. Everything runs in the rig's virtual time: the rig's frame pumps
// the phone's networking (the race's own networking update is that pump, so the race is given
// the networking behind a link whose update does nothing) and the client race takes one fixed
// step per 33 ms of virtual time.

#include "race/live/ClientRace.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/ClientRaceStand.h"
#include "testing/LiveRaceInit.h"
#include "testing/LiveServerRace.h"
#include "testing/RaceLinkRig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::testing {

// The phone's networking, pumped by the rig's frame rather than by the race's fixed step.
class RigPumpedNetworking final : public INetworkingClient {
public:
    explicit RigPumpedNetworking(INetworkingClient& inner) : m_inner(inner) {}
    void SetClient(pitlune::IClientNetworkReceiver& receiver) override { m_inner.SetClient(receiver); }
    void SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) override { m_inner.SendMessageToServer(msg); }
    std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>& msg) override {
        return m_inner.SendMessageToServerWithHandle(msg);
    }
    void Update() override {}
    void Start() override {}
    // Counted only: the rig stops the phone with the link, after the race server's last
    // send, as it does for every phone.
    void Stop() override { ++Stops; }
    std::shared_ptr<Quarn::Core::UDP::SessionInfo> GetSessionInfo() override { return m_inner.GetSessionInfo(); }
    void WriteLogs() override {}
    void WriteRaceResults(int32_t, bool) override {}
    void AddLog(std::string_view) override {}
    void LogSession() override {}
    int32_t Stops = 0;

private:
    INetworkingClient& m_inner;
};

// The phone's receiver once the client race exists: the test's tap sees each message as it
// arrives, then the race takes it.
class TappedRaceReceiver final : public pitlune::IClientNetworkReceiver {
public:
    using Tap = std::function<void(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>&)>;
    TappedRaceReceiver(ClientRace& race, const Tap& tap) : m_race(race), m_tap(tap) {}
    int32_t PlayerTeamIndex() const override { return m_race.PlayerTeamIndex(); }
    void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& message) override {
        if (m_tap) m_tap(message);
        m_race.HandleNetworkMessage(message);
    }

private:
    ClientRace& m_race;
    const Tap& m_tap;
};

struct LoopbackClientRace {
    static constexpr uint8_t k_raceId = 12;
    static constexpr int64_t k_rigStepMilliseconds = 11;

    explicit LoopbackClientRace(const pitlune::testing::LiveRaceOptions& options,
                                std::optional<pitlune::testing::ImpairmentSettings> impairment = std::nullopt)
        : rig(Settings(impairment)),
          init(pitlune::testing::LiveRaceInit::Build(std::string(PITLUNE_SOURCE_DIR) + "/data/design/", options,
                                                     rig.ServerLog())),
          server(init, k_raceId, rig.Clock()) {
        rig.AttachRace(server.Networking(), [this] { server.Step(); });
        phone = &rig.AddPhone(0, options.secrets[0], k_raceId);
    }

    static pitlune::testing::RaceLinkRigSettings Settings(std::optional<pitlune::testing::ImpairmentSettings> impairment) {
        pitlune::testing::RaceLinkRigSettings settings;
        settings.stepMilliseconds = k_rigStepMilliseconds;
        settings.impairment = impairment;
        return settings;
    }

    // One rig step; the client race is made once RaceReady is in and steps every third one.
    void Step() {
        rig.Step();
        if (!client && phone->Matchmaking() == pitlune::testing::PhoneRaceClient::MatchmakingState::Success) {
            const auto& ready = phone->Team().RaceReadyMessage();
            ClientRaceServices services;
            services.log = [this](ClientRaceLogLevel level, std::string_view text) {
                if (level == ClientRaceLogLevel::Error) errors.emplace_back(text);
            };
            client = std::make_unique<ClientRace>(init.gameRules, *ready,
                                                  ClientRace::TrackInfo{init.TrackData, init.weather, init.Series},
                                                  TeamsFromInit(init), services);
            pumped = std::make_shared<RigPumpedNetworking>(phone->Networking());
            receiver = std::make_unique<TappedRaceReceiver>(*client, Tap);
            phone->Networking().SetClient(*receiver);
            client->Connect(pumped);
            client->OnTrackLoaded(std::make_shared<ClientTrack>(init.layout));
            client->CmdPlayerReadyForQualifying();
        }
        if (client && ++rigSteps % 3 == 0) {
            if (BeforeClientStep) BeforeClientStep(*client);
            if (client->GetRaceMode() == pitlune::RaceMode::Qualifying) client->CmdFinishedQualifyingAnim();
            client->FixedUpdate(0.033f);
        }
    }

    bool StepUntil(const std::function<bool()>& done, int32_t maxSteps) {
        for (int32_t i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    pitlune::testing::RaceLinkRig rig;
    QZServerRaceInitializationObject init;
    pitlune::testing::LiveServerRace server;
    pitlune::testing::PhoneRaceClient* phone = nullptr;
    std::shared_ptr<RigPumpedNetworking> pumped;
    // Before the client race: it logs while it is disposed.
    std::vector<std::string> errors;
    std::unique_ptr<ClientRace> client;
    std::unique_ptr<TappedRaceReceiver> receiver;
    // Sees every message the phone hands the client race, as it arrives.
    TappedRaceReceiver::Tap Tap;
    std::function<void(ClientRace&)> BeforeClientStep;
    int64_t rigSteps = 0;
};

}  // namespace QZSimulation::testing
