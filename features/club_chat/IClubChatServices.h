#pragma once
// Interface header: what the composition root calls of club chat and club tournaments.
// The club chat feature implements these (and may widen them); until it is built the rows
// that hold them stay empty.

#include "app/game/IDisposable.h"

#include <memory>

namespace pitlune {

class ISocketManager : public IDisposable {
public:
    // True when the socket is closed.
    virtual bool SocketClosed() const = 0;
    // Starts the chat socket manager's per-frame routine.
    virtual void StartUpdateRoutine() = 0;
};

// `ClubChatManager<QZUserAppProfile, QZClubMemberModel>`.
class IClubChatManager : public IDisposable {
public:
    // Opens the chat socket only when the chat service is available, the player is in a
    // club, the socket is ready, the rules are accepted and the player is not blocked.
    virtual void OpenSocketConnection() = 0;
    virtual void CloseSocketConnection() = 0;
};

// What the club-chat row makes: the chat manager and the chat socket manager under it.
struct ClubChatGraph {
    std::shared_ptr<IClubChatManager> manager;
    std::shared_ptr<ISocketManager> socketManager;
};

class IClubChatAnalyticsCollector {
public:
    virtual ~IClubChatAnalyticsCollector() = default;
};

class IClubTournamentManager {
public:
    virtual ~IClubTournamentManager() = default;
};

class IClubTournamentManagerWrapper : public IClubTournamentManager, public IDisposable {
public:
    virtual void RefreshImplementation(bool enabled) = 0;
};

}  // namespace pitlune
