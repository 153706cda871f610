#pragma once
// What a client race asks of the feature race it plays. The race server sends a feature race's
// challenges once the players are connected (message 110) and their progress during the race
// (message 111); the client race hands both to its feature race as they are taken from the
// queue, asks it for the next place the selected driver should aim for, and tells it of the
// finish when the race-finished message arrives, before the race's own finish listeners run.
// Every ordinary race has none. Main thread only.

#include "net/realtime/race/MsgFeatureRaceInit.h"
#include "net/realtime/race/MsgRaceChallengesUpdate.h"

#include <cstdint>

namespace QZSimulation {

class IClientRaceFeatureRace {
public:
    virtual ~IClientRaceFeatureRace() = default;
    virtual void RpcInitFeatureRace(const FeatureRaces::Messages::MsgFeatureRaceInit& msg) = 0;
    virtual void RpcUpdateRaceChallenges(const FeatureRaces::Messages::MsgRaceChallengesUpdate& msg) = 0;
    // The nearest place ahead of the player's car of that driver index that a challenge asks
    // for, or -1.
    virtual int32_t GetNextDriverRankTarget(int32_t driverIndex) const = 0;
    virtual void OnRaceFinished() = 0;
};

}  // namespace QZSimulation
