#pragma once
// The coherent world's socket servers beside the fixture backend: the club server of the world
// player over the world's club store, and the chat server of his club, whose log holds a few of
// his clubmates' lines and whose captain answers each text he sends. Both take only the tokens
// the backend issued. They are named by a socket endpoints file (the shipped one with the club's
// and the chat's hosts on these servers), written in a folder of its own with the CA bundle that
// trusts both servers and the club badge palette the club screens read beside the endpoints
// file; the folder goes with the object.
//
// A control file may steer the servers while the program runs (Follow, then StepControl once per
// frame): each complete line appended to it is one command, taken in order:
//   club down | chat down   the server drops every connection (TCP reset, no close frame) and
//                           refuses new ones
//   club up | chat up       the server accepts connections again
//   club score N POINTS     clubmate N of the world's club scores POINTS club points (the club
//                           server tells an open connection, as on any change of the club)
//   chat say N TEXT         clubmate N says TEXT in the club's chat (kept in its log, told live
//                           to an open connection)
//   club oversize BYTES     the club server sends an open connection one member status message
//                           of BYTES bytes
//   chat oversize BYTES TEXT  the chat server sends an open connection a line of clubmate 1
//                           that starts with TEXT and fills BYTES bytes (not kept in the log)
// An unknown or malformed line is reported on the error output and skipped.

#include "testing/clubsocket/ChatSocketFixture.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pitlune::testing {

class FixtureBackend;
class FixtureClubRest;

class WorldSocketServers {
public:
    // The clubmate who answers the player's texts, and what he says.
    static constexpr const char* kAnsweringClubmate = "7a1e0c00-0000-4000-8000-000000000001";  // Juno Varga, a captain
    static constexpr const char* kAnswer = "Nice one! See you on the grid tonight.";

    // The backend must outlive the servers (they ask it for the tokens it issued).
    // None when the backend holds no world clubs (call after UseCoherentWorld), or when the shipped
    // endpoints file cannot be read.
    static std::unique_ptr<WorldSocketServers> Start(FixtureBackend& backend, const std::string& shippedEndpointsFile,
                                                     const std::string& badgePaletteFile);
    ~WorldSocketServers();
    WorldSocketServers(const WorldSocketServers&) = delete;
    WorldSocketServers& operator=(const WorldSocketServers&) = delete;

    const std::string& EndpointsFile() const { return m_endpointsFile; }
    const std::string& CaFile() const { return m_caFile; }
    const std::string& ClubId() const { return m_clubId; }
    ClubSocketFixture& ClubServer() { return m_clubServer; }
    ChatSocketFixture& ChatServer() { return m_chatServer; }

    // The control file to follow from its current end (it need not exist yet).
    void Follow(const std::string& controlFile);
    // Takes the lines appended to the control file since the last call; nothing without one.
    void StepControl();
    // One command of the control file; false when it is not one.
    bool Apply(const std::string& command);

private:
    WorldSocketServers() = default;

    ClubSocketFixture m_clubServer;
    ChatSocketFixture m_chatServer;
    std::filesystem::path m_folder;
    std::string m_endpointsFile;
    std::string m_caFile;
    std::string m_clubId;
    std::shared_ptr<FixtureClubRest> m_store;
    std::function<int64_t()> m_chatClock;  // the chat's clock, Unix milliseconds
    std::string m_controlFile;
    std::uintmax_t m_controlRead = 0;  // bytes of the control file taken
};

}  // namespace pitlune::testing
