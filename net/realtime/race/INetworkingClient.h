#pragma once
// The client side of a race session: live UDP, the in-process link or a test double. Called
// on the client's one thread; received messages reach the receiver from Update (or, on the
// in-process link, from the send itself).

#include "base/Determinism.h"
#include "net/realtime/race/IClientNetworkReceiver.h"
#include "net/realtime/transport/MessageHandle.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace QZSimulation {

class INetworkingClient {
public:
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;
    using MessageHandle = Quarn::Core::UDP::MessageHandle;

    virtual ~INetworkingClient() = default;

    // The receiver is not owned: it must outlive the networking or be replaced first.
    virtual void SetClient(pitlune::IClientNetworkReceiver& receiver) = 0;
    virtual void SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) = 0;
    // The handle reports when the server has acknowledged the message; null when nothing was sent.
    virtual std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>& msg) = 0;
    virtual void Update() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The session's state, or null when there is no UDP session.
    virtual std::shared_ptr<Quarn::Core::UDP::SessionInfo> GetSessionInfo() = 0;
    virtual void WriteLogs() = 0;
    virtual void WriteRaceResults(int32_t raceNum, bool didWin) = 0;
    virtual void AddLog(std::string_view log) = 0;
    virtual void LogSession() = 0;
};

}  // namespace QZSimulation
