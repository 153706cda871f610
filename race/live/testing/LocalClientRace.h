#pragma once
// A client race on the sample design data with no server behind it, for the handler and
// command tests: the race's cars are spawned on the baked road circuit, fast ticks apply at
// once (as in a local race), and a recording networking keeps what the race sends, with
// handles the test acknowledges or not. Messages go in through the race's inbox with the
// header sequence the test gives.

#include "base/Guid.h"
#include "net/realtime/race/INetworkingClient.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceReady.h"
#include "race/instance/testing/RaceTestSupport.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/ClientRaceStand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::testing {

class RecordingNetworking final : public INetworkingClient {
public:
    void SetClient(pitlune::IClientNetworkReceiver&) override {}
    void SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) override { Sent.push_back(msg); }
    std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>& msg) override {
        Sent.push_back(msg);
        auto handle = std::make_shared<MessageHandle>();
        handle->SetMessageSequence(static_cast<uint32_t>(Sent.size()));
        if (AcknowledgeAtOnce) handle->OnConfirmReceived();
        Handles.push_back(handle);
        return handle;
    }
    void Update() override { ++Updates; }
    void Start() override {}
    void Stop() override { ++Stops; }
    std::shared_ptr<Quarn::Core::UDP::SessionInfo> GetSessionInfo() override { return Session; }
    void WriteLogs() override {}
    void WriteRaceResults(int32_t, bool) override {}
    void AddLog(std::string_view) override {}
    void LogSession() override {}

    template <typename T>
    std::vector<std::shared_ptr<T>> SentOfType() const {
        std::vector<std::shared_ptr<T>> typed;
        for (const auto& message : Sent)
            if (auto cast = std::dynamic_pointer_cast<T>(message)) typed.push_back(std::move(cast));
        return typed;
    }

    bool AcknowledgeAtOnce = true;
    std::shared_ptr<Quarn::Core::UDP::SessionInfo> Session;
    std::vector<std::shared_ptr<UDPMessageBase>> Sent;
    std::vector<std::shared_ptr<MessageHandle>> Handles;
    int32_t Updates = 0;
    int32_t Stops = 0;
};

struct LocalClientRace {
    // `local`: fast ticks apply at once, as in a local race; otherwise the race is live and
    // its smoother shows them.
    explicit LocalClientRace(SampleRaceOptions options = {}, ClientRaceServices services = {}, bool local = true) {
        options.recordTicks = false;
        Init = SampleInit(options, std::make_shared<RecordingLogger>());
        Messages::RaceReady ready(pitlune::RaceType::Regular, "5a0e8a5e-1b7e-4c8b-9d1e-2f3a4b5c6d7e",
                                  static_cast<uint8_t>(options.laps), 0, options.botRival ? 1 : -1, {});
        ready.RandomSeed = 7;
        if (!services.log) services.log = [this](ClientRaceLogLevel level, std::string_view text) {
            (level == ClientRaceLogLevel::Error ? Errors : Lines).emplace_back(text);
        };
        services.save = Save;
        services.router = &Router;
        Race = std::make_unique<ClientRace>(Init.gameRules, ready,
                                            ClientRace::TrackInfo{Init.TrackData, Init.weather, Init.Series},
                                            TeamsFromInit(Init), services);
        Race->LocalRaceHostRunning = local;
        Race->Connect(std::shared_ptr<INetworkingClient>(Networking));
        Race->OnTrackLoaded(std::make_shared<ClientTrack>(Init.layout));
    }

    // A message as a session delivers it: with a header of that sequence (none for -1).
    template <typename T>
    std::shared_ptr<T> Deliver(std::shared_ptr<T> message, int64_t sequence = -1) {
        if (sequence >= 0) {
            auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
            header->sequence = static_cast<uint32_t>(sequence);
            message->SetHeader(std::move(header));
        }
        Race->HandleNetworkMessage(message);
        return message;
    }

    // A fast tick with one record per car, each as the car now shows.
    std::shared_ptr<Messages::RaceTickFast> Tick(float raceTime) const {
        auto tick = std::make_shared<Messages::RaceTickFast>();
        tick->RaceTime = raceTime;
        for (const auto& car : Race->Cars) {
            Messages::CarTickFast record;
            record.index = static_cast<uint8_t>(car->CarIndex());
            record.CurrentTyres = car->CurrentTyres;
            record.NextTyres = car->NextPitTyres;
            record.DrivingStyle = car->DrivingStyle;
            record.PitState = car->PitState;
            record.RetiredState = car->RetiredState;
            record.FinishedRace = car->FinishedRace();
            record.ElapsedSectors = static_cast<uint8_t>(std::max(0, car->CurrentLap * 3 + car->CurrentSectorInLap));
            record.RaceRank = static_cast<uint8_t>(car->RaceRank());
            record.NextSpan = static_cast<int16_t>(car->NextSpan < 0 ? 1 : car->NextSpan);
            record.DrsState = car->Drs;
            record.TyreCondition = 100;
            tick->TickUpdates->push_back(record);
        }
        return tick;
    }

    // Runs one fixed step (the pass and the networking update).
    void Step(float dt = 0.033f) { Race->FixedUpdate(dt); }

    // Qualifying results, the animation's end, the countdown and the start, each in its step.
    void RunToRace() {
        auto results = std::make_shared<Messages::QualifyingResults>();
        for (int32_t i = 1; i < Race->Cars.NumCars(); ++i) results->QualifyingLapTimes.push_back(80.0f + static_cast<float>(i));
        Deliver(results, 1);
        Step();
        Race->CmdFinishedQualifyingAnim();
        Deliver(std::make_shared<Messages::RaceCountDown>(uint8_t{3}), 2);
        Step();
        Deliver(std::make_shared<Messages::RaceStarted>(), 3);
        Step();
    }

    std::shared_ptr<ClientRaceSaveFields> Save = std::make_shared<ClientRaceSaveFields>();
    pitlune::EventRouter Router;
    QZServerRaceInitializationObject Init;
    std::shared_ptr<RecordingNetworking> Networking = std::make_shared<RecordingNetworking>();
    std::vector<std::string> Lines;
    std::vector<std::string> Errors;
    std::unique_ptr<ClientRace> Race;
};

}  // namespace QZSimulation::testing
