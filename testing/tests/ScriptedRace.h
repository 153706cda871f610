#pragma once
// A stand-in for the race instance, scripted: it builds its own live networking as the race
// does, sends each player its RaceReady, starts once every player has confirmed, sends a fast
// tick per step (refilling one tick object and its records, as the race modes do), then
// repeats RaceFinished while it winds down. It records every message it receives and applies
// the nonce-carrying commands with the race's rule: only a nonce newer than the last accepted
// for that command kind, team and driver.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/IServerNetworkingReceiver.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/ServerToClientNetworking.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"

namespace pitlune::testing {

// How long the scripted race runs: its fast ticks, then the steps that repeat RaceFinished.
struct RaceScript {
    int32_t ticks = 30;
    int32_t finishSteps = 10;
    // Above 0: a reliable sector event every this many ticks, its race time the tick's.
    int32_t sectorEvery = 0;
};

class ScriptedRace final : public IServerNetworkingReceiver {
public:
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;
    static constexpr const char* k_trackGuid = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    static constexpr int32_t k_seed = 424242;
    static constexpr int32_t k_cars = 6;
    // A record overwritten by the race after sending carries this span.
    static constexpr int16_t k_refilled = -1;

    struct Received {
        uint16_t playerId;
        QZSimulation::QZMessageTypes type;
        uint32_t sequence;
        std::optional<uint16_t> nonce;
        uint8_t driver = 0;
    };

    enum class Phase { SetUp, WaitingForPlayers, Racing, Finishing, Done };

    ScriptedRace(uint8_t id, std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger, int32_t players,
                 std::vector<std::string> secrets, std::shared_ptr<Quarn::Core::UDP::ISessionClock> clock,
                 RaceScript script = {})
        : m_id(id), m_script(script), m_ready(static_cast<std::size_t>(players), false),
          m_networking(*this, std::move(logger), players, 33, secrets, std::move(clock)) {}

    uint8_t GetId() const override { return m_id; }
    QZSimulation::ServerToClientNetworking& Networking() { return m_networking; }

    // Runs before a message is recorded; it may throw.
    std::function<void(const UDPMessageBase&)> OnMessage;

    void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) override {
        if (OnMessage) OnMessage(*request);
        const auto type = static_cast<QZSimulation::QZMessageTypes>(request->GetMessagePayloadType());
        Received received{request->Header()->playerId, type, request->Header()->sequence, std::nullopt};
        if (const auto* pit = dynamic_cast<const QZSimulation::Messages::SetPitState*>(request.get()))
            received.nonce = pit->Nonce, received.driver = pit->DriverIndex;
        if (const auto* style = dynamic_cast<const QZSimulation::Messages::SetDrivingStyle*>(request.get()))
            received.nonce = style->Nonce, received.driver = style->DriverIndex();
        if (const auto* tyres = dynamic_cast<const QZSimulation::Messages::SetStartingTyres*>(request.get()))
            received.nonce = tyres->Nonce, received.driver = tyres->DriverIndex;
        m_received.push_back(received);
        if (type == QZSimulation::QZMessageTypes::PlayerRaceReadyReceived && received.playerId < m_ready.size())
            m_ready[received.playerId] = true;
        if (received.nonce) Apply(received);
    }

    void Step() {
        m_networking.Update();
        switch (m_phase) {
            case Phase::SetUp:
                for (std::size_t player = 0; player < m_ready.size(); ++player) {
                    auto ready = std::make_shared<QZSimulation::Messages::RaceReady>(
                        RaceType::Regular, k_trackGuid, static_cast<uint8_t>(3), static_cast<int32_t>(player));
                    ready->RandomSeed = k_seed;
                    m_networking.SendMessageToClient(ready, static_cast<uint8_t>(player));
                }
                m_phase = Phase::WaitingForPlayers;
                break;
            case Phase::WaitingForPlayers:
                if (std::find(m_ready.begin(), m_ready.end(), false) != m_ready.end()) break;
                m_networking.SendMessageToClients(std::make_shared<QZSimulation::Messages::RaceStarted>());
                m_phase = Phase::Racing;
                break;
            case Phase::Racing:
                SendTick();
                if (m_script.sectorEvery > 0 && (m_ticksSent + 1) % m_script.sectorEvery == 0) SendSectorEvent();
                if (++m_ticksSent >= m_script.ticks) m_phase = Phase::Finishing;
                break;
            case Phase::Finishing:
                m_networking.SendMessageToClients(std::make_shared<QZSimulation::Messages::RaceFinished>(uint8_t{0}));
                if (++m_finishSteps >= m_script.finishSteps) m_phase = Phase::Done;
                break;
            case Phase::Done:
                break;
        }
    }

    Phase CurrentPhase() const { return m_phase; }
    const std::vector<Received>& ReceivedMessages() const { return m_received; }
    std::vector<Received> ReceivedOfType(QZSimulation::QZMessageTypes type) const {
        std::vector<Received> found;
        for (const auto& r : m_received)
            if (r.type == type) found.push_back(r);
        return found;
    }
    // The commands applied, in order.
    const std::vector<Received>& Applied() const { return m_applied; }
    // The race times of the sector events sent, in order.
    const std::vector<float>& SectorEventTimes() const { return m_sectorTimes; }

private:
    void Apply(const Received& command) {
        auto& last = m_lastNonce[{command.type, command.playerId, command.driver}];
        if (*command.nonce <= last) return;
        last = *command.nonce;
        m_applied.push_back(command);
    }

    void SendSectorEvent() {
        const float time = static_cast<float>(m_ticksSent + 1);
        m_sectorTimes.push_back(time);
        m_networking.SendMessageToClients(std::make_shared<QZSimulation::Messages::CarFinishedSector>(
            1, static_cast<int32_t>(m_sectorTimes.size() / 3), static_cast<int32_t>(m_sectorTimes.size() % 3), time));
    }

    // One tick object and one record array for the whole race, refilled every tick.
    void SendTick() {
        const int32_t tick = m_ticksSent + 1;
        for (int32_t car = 0; car < k_cars; ++car) {
            auto& record = (*m_records)[static_cast<std::size_t>(car)];
            record.index = static_cast<uint8_t>(car);
            record.NextSpan = static_cast<int16_t>(tick);
            record.WorldPosX = static_cast<float>(tick);
            record.RaceRank = static_cast<uint8_t>(car + 1);
        }
        m_tick.Init(m_records, static_cast<float>(tick));
        m_networking.SendMessageToClients(std::shared_ptr<UDPMessageBase>(&m_tick, [](UDPMessageBase*) {}));
        // The race goes straight on filling the next tick into the same records.
        for (auto& record : *m_records) {
            record.NextSpan = k_refilled;
            record.WorldPosX = -1.0f;
        }
    }

    uint8_t m_id;
    RaceScript m_script;
    std::vector<bool> m_ready;
    Phase m_phase = Phase::SetUp;
    int32_t m_ticksSent = 0;
    int32_t m_finishSteps = 0;
    std::shared_ptr<QZSimulation::Messages::RaceTickFast::Records> m_records =
        std::make_shared<QZSimulation::Messages::RaceTickFast::Records>(static_cast<std::size_t>(k_cars));
    QZSimulation::Messages::RaceTickFast m_tick;
    std::vector<Received> m_received;
    std::vector<Received> m_applied;
    std::vector<float> m_sectorTimes;
    std::map<std::tuple<QZSimulation::QZMessageTypes, uint16_t, uint8_t>, uint16_t> m_lastNonce;
    QZSimulation::ServerToClientNetworking m_networking;
};

}  // namespace pitlune::testing
