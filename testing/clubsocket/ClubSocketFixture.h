#pragma once
// The club server as the club socket's tests see it: a websocket server over TLS on 127.0.0.1
// with a port of the system's choice, presenting a certificate of its own test CA.
//
// It checks the upgrade's query ("Authorization" = "Bearer " + an accepted token,
// "Quarn-App-Version" and "Quarn-Data-Version" present; else 401), sends the Sync as a control
// message when a connection opens, numbers its control messages (ids go on across
// connections; a connection's first one has "LastControlMessageId" 0), answers replay
// requests (10000) and channel subscriptions (10001, 10002) with their acknowledgements,
// and answers pings. Scripts: refuse connections, hold the handshake, close with a code,
// reset, ignore pings, skip or repeat a control message, ignore replays, withhold acks,
// send raw texts, and speak TLS 1.1 only. Every frame received is recorded.
//
// Over the fixture backend's club store (ServeClubStore) it is the club server of one player:
// the Sync of the player's club on every open, and on each change of that club the control
// messages that tell it (a member's online state, points, joining, role, leaving, and the
// player's own kick), from the store's state alone.

#include "testing/backend/TestCertificates.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

class FixtureClubRest;

class ClubSocketFixture {
public:
    enum class Mode {
        Normal,
        Refuse,         // the TCP connection is closed at once
        HoldHandshake,  // the TCP connection is kept, the TLS handshake never answered
        IgnorePings,    // the connection opens, then nothing is read (pings stay unanswered)
        Tls11Only,      // the server speaks TLS 1.1 and nothing later
    };

    explicit ClubSocketFixture(TestCertificates::ServerKind kind = TestCertificates::ServerKind::Trusted);
    ~ClubSocketFixture();
    ClubSocketFixture(const ClubSocketFixture&) = delete;
    ClubSocketFixture& operator=(const ClubSocketFixture&) = delete;

    // "wss://127.0.0.1:<port>" followed by the path given.
    std::string Url(const std::string& path = "/club") const;
    const std::string& CaFile() const { return m_certificates.CaFile(); }
    int Port() const { return m_port; }

    void SetMode(Mode mode);
    void AcceptToken(const std::string& token);
    // Also accepts the tokens this check passes (asked under the fixture's lock: it must not call
    // back into the fixture), for tokens a backend issues while the test runs.
    void SetTokenCheck(std::function<bool(const std::string& token)> check);
    // The body of the Sync (1000) sent on every open; none: no Sync.
    void SetSyncBody(std::optional<std::string> body);

    // Serves the store's clubs to the player (quarn id as the fixture knows it) as the club server
    // does, from now on: takes the store's onChange (given back when the fixture goes).
    void ServeClubStore(std::shared_ptr<FixtureClubRest> store, const std::string& quarnId);

    // A numbered control message to every open connection.
    void PushControl(int32_t type, const std::string& body);
    // A message without "LastControlMessageId".
    void PushPlain(int32_t type, const std::string& body);
    // The next control message is numbered and kept for replays, but not sent / sent twice.
    void SkipNextControl();
    void RepeatNextControl();
    void SetIgnoreReplay(bool on);
    void SetWithholdAcks(bool on);
    // Answers each notification history request (10003) with a page of no notifications (1009)
    // from the request's search start: a club whose log the chat finds empty.
    void SetAnswerNotificationRequests(bool on);
    void SendRaw(const std::string& text);
    void CloseAll(uint16_t code, const std::string& reason);
    void ResetAll();

    std::vector<std::string> Received() const;
    std::vector<std::string> Targets() const;  // the upgrade requests' targets, query included
    int OpenConnections() const;
    int OpenedTotal() const;
    // The codes of the close frames the clients sent (connections read by the server only).
    std::vector<int> ClientCloseCodes() const;
    int64_t LastControlId() const;

    // Waits (bounded) until the condition holds; false when the limit passed first.
    bool WaitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const;

    struct Impl;
    struct ClubServer;

private:
    TestCertificates m_certificates;
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<ClubServer> m_clubServer;
    int m_port = 0;
};

}  // namespace pitlune::testing
