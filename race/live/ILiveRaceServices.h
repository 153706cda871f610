#pragma once
// Interface header: what the composition root calls of the live race client.
// The live race client implements these (and may widen them); until it is built the rows
// that hold them stay empty.

#include "net/realtime/transport/SessionInfo.h"
#include "sim/race/RaceEnums.h"

#include <functional>
#include <memory>

namespace pitlune {

class GameRules;

// The client side of a race in progress; the composition root steps it every fixed step.
class IClientRace {
public:
    virtual ~IClientRace() = default;
    virtual void FixedUpdate() = 0;
    virtual RaceMode GetRaceMode() const = 0;
};

// Race commentary (a scene component found below the game object).
class ICommentary {
public:
    virtual ~ICommentary() = default;
};

class IMatchMakingManager {
public:
    virtual ~IMatchMakingManager() = default;
    // Stops waiting for a match, destroys the race instance (unloading the track, then the
    // callback, which may be empty) and the match request.
    virtual void EndMatch(std::function<void()> onDone) = 0;
    // The current match's UDP session, none without a match.
    virtual Quarn::Core::UDP::SessionInfo* GetSessionInfo() = 0;
    // Records a forced-reboot loss and disconnection in analytics and ends the match.
    virtual void HandleRebootDuringRace() = 0;
    // Per-frame matchmaking and connection monitoring.
    virtual void UpdateMatchmaking() = 0;
};

class ISimDataManager {
public:
    virtual ~ISimDataManager() = default;
    virtual std::shared_ptr<const GameRules> DefaultGameRules() const = 0;
};

class ITrackLoader {
public:
    virtual ~ITrackLoader() = default;
};

}  // namespace pitlune
