#pragma once
// A test double that plays one team with nobody behind it: it records what it receives and
// gives the race the confirmations it waits for (track loaded and race ready received on
// RaceReady, qualifying animation finished on QualifyingResults), and can forfeit at a chosen
// race time. Its replies go straight to the race, with its own team index as player id.
// Once it forfeits or receives RaceFinished it is disconnected for good: it records and
// answers nothing more. Single-threaded, like the in-process link it runs on; only the
// OnGotMessage handler list may change from any thread.

#include "base/Determinism.h"
#include "base/Event.h"
#include "base/Exceptions.h"
#include "net/realtime/race/IClientNetworkReceiver.h"
#include "net/realtime/race/IServerNetworkingReceiver.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

class DummyClient final : public pitlune::IClientNetworkReceiver {
public:
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;

    // The race is not owned: it must outlive the client.
    DummyClient(int32_t playerID, pitlune::IServerNetworkingReceiver& server);

    bool ShouldConfirmTrackLoaded = true;
    bool ShouldConfirmRaceReadyReceived = true;
    bool ShouldFinishShowingQualifying = true;
    // Above 0: forfeit on the first fast tick whose race time is past it.
    float ForfeitAtRaceTime = 0.0f;
    // Every received reliable message, with its JSON text.
    base::Event<QZMessageTypes, std::string> OnGotMessage;

    int32_t PlayerTeamIndex() const override { return m_playerTeamIndex; }
    void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) override;

    // The messages received of that type, in arrival order; one of another class than T fails
    // with InvalidOperationException.
    template <typename T>
    std::vector<std::shared_ptr<T>> GetReceivedMessagesOfType(QZMessageTypes type) const {
        std::vector<std::shared_ptr<T>> messages;
        const auto found = m_messagesReceived.find(type);
        if (found == m_messagesReceived.end()) return messages;
        for (const auto& message : found->second) {
            auto typed = std::dynamic_pointer_cast<T>(message);
            if (!typed) throw base::InvalidOperationException("Specified cast is not valid.");
            messages.push_back(std::move(typed));
        }
        return messages;
    }

    // A new message with a new header whose player id is this client's team index.
    template <typename T>
    std::shared_ptr<T> createMessageWithHeader() const {
        auto message = std::make_shared<T>();
        auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
        header->playerId = static_cast<uint16_t>(m_playerTeamIndex);
        message->SetHeader(std::move(header));
        return message;
    }

    // Hands the race two boost commands for team playerID (driver 0, then driver 1), each with
    // playerID as the header's player id. Both GUID texts are parsed first: a malformed one
    // fails with base::FormatException before anything is sent.
    void fakeEquipBoostMessage(int32_t playerID, std::string_view boostGUID, std::string_view boostGUID2);

private:
    void Send(const std::shared_ptr<UDPMessageBase>& message);

    int32_t m_playerTeamIndex;
    bool m_disconnected = false;
    pitlune::IServerNetworkingReceiver& m_server;
    std::map<QZMessageTypes, std::vector<std::shared_ptr<UDPMessageBase>>> m_messagesReceived;
};

}  // namespace QZSimulation
