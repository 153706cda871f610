#pragma once
// The coherent world's socket servers beside the fixture backend: the club server of the world
// player over the world's club store, and the chat server of his club, whose log holds a few of
// his clubmates' lines and whose captain answers each text he sends. Both take only the tokens
// the backend issued. They are named by a socket endpoints file (the shipped one with the club's
// and the chat's hosts on these servers), written in a folder of its own with the CA bundle that
// trusts both servers and the club badge palette the club screens read beside the endpoints
// file; the folder goes with the object.

#include "testing/clubsocket/ChatSocketFixture.h"
#include "testing/clubsocket/ClubSocketFixture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pitlune::testing {

class FixtureBackend;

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

private:
    WorldSocketServers() = default;

    ClubSocketFixture m_clubServer;
    ChatSocketFixture m_chatServer;
    std::filesystem::path m_folder;
    std::string m_endpointsFile;
    std::string m_caFile;
    std::string m_clubId;
};

}  // namespace pitlune::testing
