#pragma once
// The race messages whose type is their whole meaning: hand-shakes, forfeit, race start, the
// bot swap, the redirect notice and the payload-less debug commands.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"

namespace QZSimulation::Messages {

// The client has loaded the race scene and is ready for qualifying.
class QualifyingPlayerLoaded final
    : public QZEmptyMessage<QualifyingPlayerLoaded, UDPReliableMessageBase, QZMessageTypes::QualifyingPlayerLoaded> {};

// The player gives up the race.
class ForfeitRace final : public QZEmptyMessage<ForfeitRace, UDPReliableMessageBase, QZMessageTypes::ForfeitRace> {};

// The other player has left and a bot now drives their team.
class PlayerSwappedForBot final
    : public QZEmptyMessage<PlayerSwappedForBot, UDPReliableMessageBase, QZMessageTypes::PlayerSwappedForBot> {};

// Never on the wire: the client networking hands it to its receiver when the server redirects
// the session.
class MatchmakeRedirect final
    : public QZEmptyMessage<MatchmakeRedirect, UDPReliableMessageBase, QZMessageTypes::Redirect> {};

// The client has received RaceReady.
class PlayerRaceReadyReceived final
    : public QZEmptyMessage<PlayerRaceReadyReceived, UDPReliableMessageBase, QZMessageTypes::PlayerRaceReadyReceived> {
};

// The race has started.
class RaceStarted final : public QZEmptyMessage<RaceStarted, UDPReliableMessageBase, QZMessageTypes::RaceStarted> {};

// The client has finished the qualifying animation.
class QualifyingPlayerFinishedAnim final
    : public QZEmptyMessage<QualifyingPlayerFinishedAnim, UDPReliableMessageBase,
                            QZMessageTypes::QualifyingPlayerFinishedAnim> {};

// The lap the players are on becomes the last.
class DebugMakeThisFinalLap final
    : public QZEmptyMessage<DebugMakeThisFinalLap, UDPReliableMessageBase, QZMessageTypes::DebugMakeThisFinalLap> {};

// The lap the players are on becomes the second last.
class DebugMakeThisPenultimateLap final
    : public QZEmptyMessage<DebugMakeThisPenultimateLap, UDPReliableMessageBase,
                            QZMessageTypes::DebugMakePenultimateLap> {};

// Sent, but no receiver decodes it.
class DebugDisableReliabilityBreakdowns final
    : public QZEmptyMessage<DebugDisableReliabilityBreakdowns, UDPReliableMessageBase,
                            QZMessageTypes::DebugDisableReliabilityBreakdowns> {};

// Turns off breakdowns from collisions.
class DebugDisableCollisionBreakdowns final
    : public QZEmptyMessage<DebugDisableCollisionBreakdowns, UDPReliableMessageBase,
                            QZMessageTypes::DebugDisableCollisionBreakdowns> {};

}  // namespace QZSimulation::Messages
