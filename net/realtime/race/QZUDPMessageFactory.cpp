/*
 * Turns a payload type number and a reader into a message object, or into null and a log line.
 * DeserializeMessage first turns away numbers without a name and hands the rest to Decode, whose
 * switch picks the class. Empty builds the messages that carry no payload, while Read passes the
 * reader to the constructor of the class, which takes its fields from it. An exception thrown
 * while reading travels up through Read and Decode and is caught in DeserializeMessage. Nothing is
 * kept between calls; the caller's reader is what advances.
 */
#include "net/realtime/race/QZUDPMessageFactory.h"

#include "net/realtime/race/BoostPurchased.h"
#include "net/realtime/race/CarFinishedLap.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/ConnectionQualityChangeMessage.h"
#include "net/realtime/race/DebugCrashCar.h"
#include "net/realtime/race/DebugEndMatch.h"
#include "net/realtime/race/DebugForceOvertake.h"
#include "net/realtime/race/DebugSetBotStatBuff.h"
#include "net/realtime/race/DebugSetPowerUnitBattery.h"
#include "net/realtime/race/DebugSetTyres.h"
#include "net/realtime/race/DebugSetWeather.h"
#include "net/realtime/race/DebugTemporarilySetMaxStats.h"
#include "net/realtime/race/DebugTemporarilySetMinStats.h"
#include "net/realtime/race/DebugWinBestLap.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/MsgDebugEndFeatureRace.h"
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"
#include "net/realtime/race/MsgFeatureRaceInit.h"
#include "net/realtime/race/MsgRaceChallengesUpdate.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/race/QualifyingFinishCountdown.h"
#include "net/realtime/race/QualifyingPlayerReadyUp.h"
#include "net/realtime/race/QualifyingResults.h"
#include "net/realtime/race/QualifyingSendOut.h"
#include "net/realtime/race/RaceCountDown.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceModeSync.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "net/realtime/race/TryOpenDrs.h"
#include "net/realtime/race/TyresChangeStart.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "net/realtime/race/UpdateTeamLivery.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "sim/race/HDebug.h"

#include <exception>

namespace QZSimulation {

using Quarn::Core::UDP::ByteArrayReader;
using Quarn::Core::UDP::UDPMessageBase;
using namespace QZSimulation::Messages;
using namespace QZSimulation::FeatureRaces::Messages;

namespace {

// Builds a message from its type alone. It takes no reader, so bytes that follow such a type stay
// unread and cause no failure here.
template <typename T>
std::shared_ptr<UDPMessageBase> Empty() {
    return std::make_shared<T>();
}

// Decodes through T's reader constructor. If that throws, make_shared frees the storage and no
// half-read object gets out, but the reader stays wherever it had got to.
template <typename T>
std::shared_ptr<UDPMessageBase> Read(ByteArrayReader& reader) {
    return std::make_shared<T>(reader);
}

// The message of a defined type, or null for the defined types that have no decoder (the
// redirect notice, which never travels, the unused numbers and the breakdown switch that no
// receiver takes).
std::shared_ptr<UDPMessageBase> Decode(QZMessageTypes type, ByteArrayReader& reader) {
    // Nothing ties a label to the class's own k_messageType, so a wrong pairing would still
    // compile and read the bytes in another layout. The names are no sure guide: CarHasFinishedLap
    // gives CarFinishedLap, and ScheduleWeatherChange gives WeatherUpdate.
    switch (type) {
        case QZMessageTypes::QualifyingPlayerLoaded: return Empty<QualifyingPlayerLoaded>();
        case QZMessageTypes::QualifyingSendOut: return Read<QualifyingSendOut>(reader);
        case QZMessageTypes::QualifyingPlayerReadyUp: return Read<QualifyingPlayerReadyUp>(reader);
        case QZMessageTypes::SetPitState: return Read<SetPitState>(reader);
        case QZMessageTypes::SetDrivingStyle: return Read<SetDrivingStyle>(reader);
        case QZMessageTypes::SetBoost: return Read<SetBoost>(reader);
        case QZMessageTypes::SetStartingTyres: return Read<SetStartingTyres>(reader);
        case QZMessageTypes::ForfeitRace: return Empty<ForfeitRace>();
        case QZMessageTypes::PlayerSwappedForBot: return Empty<PlayerSwappedForBot>();
        case QZMessageTypes::DebugMakeThisFinalLap: return Empty<DebugMakeThisFinalLap>();
        case QZMessageTypes::DebugEndMatch: return Read<DebugEndMatch>(reader);
        case QZMessageTypes::DebugCrashCar: return Read<DebugCrashCar>(reader);
        case QZMessageTypes::PurchaseBoosts: return Read<PurchaseBoosts>(reader);
        case QZMessageTypes::BoostPurchased: return Read<BoostPurchased>(reader);
        case QZMessageTypes::UpdateTeamLivery: return Read<UpdateTeamLivery>(reader);
        case QZMessageTypes::UpdateOpponentBoosts: return Read<UpdateOpponentBoosts>(reader);
        case QZMessageTypes::RaceTickSlow: return Read<RaceTickSlow>(reader);
        case QZMessageTypes::SendEmote: return Read<SendEmote>(reader);
        case QZMessageTypes::PlayerRaceReadyReceived: return Empty<PlayerRaceReadyReceived>();
        case QZMessageTypes::ConnectionQualityChanged: return Read<ConnectionQualityChangeMessage>(reader);
        case QZMessageTypes::QualifyingResults: return Read<QualifyingResults>(reader);
        case QZMessageTypes::QualifyingFinishCountdown: return Read<QualifyingFinishCountdown>(reader);
        case QZMessageTypes::RaceReady: return Read<RaceReady>(reader);
        case QZMessageTypes::RaceCountdown: return Read<RaceCountDown>(reader);
        case QZMessageTypes::RaceStarted: return Empty<RaceStarted>();
        case QZMessageTypes::RaceFinished: return Read<RaceFinished>(reader);
        case QZMessageTypes::RaceTickFast: return Read<RaceTickFast>(reader);
        case QZMessageTypes::CarHasFinishedLap: return Read<CarFinishedLap>(reader);
        case QZMessageTypes::TyresChangeStart: return Read<TyresChangeStart>(reader);
        case QZMessageTypes::CarHasFinishedSector: return Read<CarFinishedSector>(reader);
        case QZMessageTypes::ScheduleWeatherChange: return Read<WeatherUpdate>(reader);
        case QZMessageTypes::RaceInitTick: return Read<RaceInitTick>(reader);
        case QZMessageTypes::RaceModeSync: return Read<RaceModeSync>(reader);
        case QZMessageTypes::QualifyingPlayerFinishedAnim: return Empty<QualifyingPlayerFinishedAnim>();
        case QZMessageTypes::DebugSetPowerUnitBattery: return Read<DebugSetPowerUnitBattery>(reader);
        case QZMessageTypes::DebugSetTyres: return Read<DebugSetTyres>(reader);
        case QZMessageTypes::DebugMakePenultimateLap: return Empty<DebugMakeThisPenultimateLap>();
        case QZMessageTypes::DebugSetBotStatBuff: return Read<DebugSetBotStatBuff>(reader);
        case QZMessageTypes::DebugSetWeather: return Read<DebugSetWeather>(reader);
        case QZMessageTypes::DebugWinBestLap: return Read<DebugWinBestLap>(reader);
        // Decoded without a payload, while its reliability counterpart, 99, has no case and ends
        // in the default.
        case QZMessageTypes::DebugDisableCollisionBreakdowns: return Empty<DebugDisableCollisionBreakdowns>();
        case QZMessageTypes::DebugForceOvertake: return Read<DebugForceOvertake>(reader);
        case QZMessageTypes::DebugTemporarilySetMaxStats: return Read<DebugTemporarilySetMaxStats>(reader);
        case QZMessageTypes::DebugTemporarilySetMinStats: return Read<DebugTemporarilySetMinStats>(reader);
        case QZMessageTypes::TryOpenDrs: return Read<TryOpenDrs>(reader);
        case QZMessageTypes::FeatureRaceInit: return Read<MsgFeatureRaceInit>(reader);
        // The first byte says how many follow: 2, 10, 44 gives two progress values, 10 and 44.
        case QZMessageTypes::RaceChallengesUpdate: return Read<MsgRaceChallengesUpdate>(reader);
        case QZMessageTypes::DebugSetFeatureRaceProgressOverride:
            return Read<MsgDebugSetFeatureRaceProgressOverride>(reader);
        case QZMessageTypes::DebugEndFeatureRace: return Read<MsgDebugEndFeatureRace>(reader);
        // Reached by 10, 52, 92, 99 and 101. With a default present, compilers do not usually warn
        // about a missing case, so a new enumerator without one shows up only as an error line at
        // run time.
        default: return nullptr;
    }
}

}  // namespace

// The caller has to test the result for null, which stands for each kind of failure alike; only
// the log tells them apart. Type 22 leaves a plain line, type 10 an error line, and a payload that
// throws an error line with the exception's text.
std::shared_ptr<UDPMessageBase> QZUDPMessageFactory::DeserializeMessage(int32_t messageType,
                                                                        ByteArrayReader& reader) const {
    try {
        // Tested before the cast, so Decode is given named numbers only, and an unnamed one leaves
        // the reader where it was.
        if (!IsDefined(messageType)) {
            HDebug::LogFormat("Ignoring undefined message type {0}", messageType);
            return nullptr;
        }
        auto message = Decode(static_cast<QZMessageTypes>(messageType), reader);
        // Same wording as for an unnamed number, but logged as an error: here the type is known
        // and only its decoder is absent.
        if (!message) HDebug::LogErrorFormat("Ignoring undefined message type {0}", messageType);
        return message;
    } catch (const std::exception& e) {
        HDebug::LogErrorFormat("Deserialization failed for {0}: {1}", messageType, e.what());
    } catch (...) {
        // Takes whatever does not derive from std::exception and so has no what() to log; without
        // this block it would escape to the caller.
        HDebug::LogErrorFormat("Deserialization failed for {0}: {1}", messageType, "unknown error");
    }
    // Reached only after one of the catch blocks, since the paths inside the try return by
    // themselves.
    return nullptr;
}

}  // namespace QZSimulation
