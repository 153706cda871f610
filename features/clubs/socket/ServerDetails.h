#pragma once
// The websocket endpoints and the URL of each: the production host, the endpoint's path and
// the query that carries the bearer token and the versions, each value percent-encoded. The
// URL is computed at each read (the socket reads it once, when it makes its client) and is
// never logged with its query.
//
// The endpoint table is design data: data/client/game_sockets.json. A file that does not fit
// fails with a FormatException naming the key at fault.

#include "base/Guid.h"
#include "features/clubs/socket/GameWebSocket.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace QZ::Clubs {

enum class GameSocketEndpoint : int32_t { None = -1, Club = 0, ClubChat = 1 };

// What the URL's query carries, read at each URL read.
struct SocketCredentials {
    std::string userToken;  // the bearer token
    std::string appVersion;
    int32_t dataVersion = 0;
};

class QZGameServerDetails : public Quarn::SocketNetwork::IWebsocketServerDetails {
public:
    std::string m_devHost;
    std::string m_dev2026Host;
    std::string m_testHost;
    std::string m_test2Host;
    std::string m_prodHost;
    std::string m_localHost;
    std::string m_endpoint;
    std::function<SocketCredentials()> credentials;

    const std::string& Host() const { return m_prodHost; }
    std::string Url() const override;
};

// The chat endpoint's URL also names the player's club.
class QZClubChatGameServerDetails : public QZGameServerDetails {
public:
    // The player's club; none when the player has no club.
    std::function<std::optional<base::Guid>()> clubId;
    std::string Url() const override;
};

// The endpoint table from the text of data/client/game_sockets.json; documentName names it in errors.
std::map<GameSocketEndpoint, std::shared_ptr<QZGameServerDetails>> ReadEndpointTable(std::string_view text,
                                                                                       std::string_view documentName);

}  // namespace QZ::Clubs
