// The client race's debug commands, built only with the debug tools: each goes out as a debug
// race message, which the in-process host always applies and a race server only when its race
// allows debug commands.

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
#include "race/live/ClientRace.h"

namespace QZSimulation {

using namespace Messages;

// The lap count is cut to the highest lap reached before the server is told: with HighestLap at 12
// the race now has 12 laps, while the penultimate variant makes it 13.
void ClientRace::CmdDebugMakeThisFinalLap() {
    LapCount = HighestLap;
    SendNetworkedMessage(std::make_shared<DebugMakeThisFinalLap>());
}

void ClientRace::CmdDebugMakeThisPenultimateLap() {
    LapCount = HighestLap + 1;
    SendNetworkedMessage(std::make_shared<DebugMakeThisPenultimateLap>());
}

void ClientRace::CmdDebugWinMatch() {
    // Repeated wins are dropped after the first one. The lose and draw commands neither test nor
    // set this flag.
    if (m_hasDebugFinished) return;
    m_hasDebugFinished = true;
    SendNetworkedMessage(std::make_shared<DebugEndMatch>(m_playerTeamIndex, false));
}

// Same message as the win, with the rival's team in place of the player's. The second argument is
// false for a win or a loss and true for a draw.
void ClientRace::CmdDebugLoseMatch() { SendNetworkedMessage(std::make_shared<DebugEndMatch>(RivalTeamIndex, false)); }

// Even a draw names a team, and playerWins picks which one goes in the message.
void ClientRace::CmdDebugDrawMatch(bool playerWins) {
    SendNetworkedMessage(std::make_shared<DebugEndMatch>(playerWins ? m_playerTeamIndex : RivalTeamIndex, true));
}

void ClientRace::CmdDebugWinBestLapTime() {
    // Takes driver 0 of the player's team. The local best lap is marked first, then the same car
    // index goes to the server; without that car neither happens.
    const auto car = Cars.GetCar(m_playerTeamIndex, 0);
    if (!car) return;
    Cars.DebugSetCarWithBestRaceLap(car->CarIndex());
    SendNetworkedMessage(std::make_shared<DebugWinBestLap>(car->CarIndex()));
}

void ClientRace::CmdDebugSetWeather(pitlune::WeatherType weather) {
    SendNetworkedMessage(std::make_shared<DebugSetWeather>(weather));
}

// The message addresses a car by its car index, so team and driver are looked up first, and a pair
// without a car sends nothing. The level is passed on as given.
void ClientRace::CmdDebugSetPowerUnitBattery(int32_t teamIndex, int32_t driverIndex, float level) {
    if (const auto car = Cars.GetCar(teamIndex, driverIndex))
        SendNetworkedMessage(std::make_shared<DebugSetPowerUnitBattery>(car->CarIndex(), level));
}

// DebugSetTyres carries type and condition together, so the tyres now on the car are sent again to
// change the condition alone.
void ClientRace::CmdDebugSetTyreCondition(int32_t teamIndex, int32_t driverIndex, float condition) {
    if (const auto car = Cars.GetCar(teamIndex, driverIndex))
        SendNetworkedMessage(std::make_shared<DebugSetTyres>(car->CarIndex(), car->CurrentTyres, condition));
}

void ClientRace::CmdDebugSetTyres(int32_t teamIndex, int32_t driverIndex, pitlune::ETyreType tyreType, float condition) {
    if (const auto car = Cars.GetCar(teamIndex, driverIndex))
        SendNetworkedMessage(std::make_shared<DebugSetTyres>(car->CarIndex(), tyreType, condition));
}

void ClientRace::CmdDebugCrashCar(int32_t teamIndex, int32_t driverIndex) {
    if (const auto car = Cars.GetCar(teamIndex, driverIndex))
        SendNetworkedMessage(std::make_shared<DebugCrashCar>(car->CarIndex()));
}

void ClientRace::CmdDebugDisableReliabilityBreakdowns() {
    // The local rules may be absent; the message goes out either way. The collision variant below
    // changes nothing locally.
    if (m_rules) m_rules->IsBreakdownEnabled = false;
    SendNetworkedMessage(std::make_shared<DebugDisableReliabilityBreakdowns>());
}

void ClientRace::CmdDebugDisableCollisionBreakdowns() {
    SendNetworkedMessage(std::make_shared<DebugDisableCollisionBreakdowns>());
}

void ClientRace::CmdDebugForceOvertakeCarInFront(int32_t teamIndex, int32_t driverIndex) {
    const auto car = Cars.GetCar(teamIndex, driverIndex);
    if (!car) return;
    // Rank 1 leads, so any rank below 2 has nobody to pass. At rank 4 the car at rank 3 is looked
    // up, and the message names the overtaking car first and the overtaken car second.
    if (car->RaceRank() < 2) {
        LogError("Ignoring force overtake of car in front command as we are leading the race.");
        return;
    }
    if (const auto ahead = Cars.GetCarAtRaceRank(car->RaceRank() - 1))
        SendNetworkedMessage(std::make_shared<DebugForceOvertake>(car->CarIndex(), ahead->CarIndex()));
}

void ClientRace::CmdDebugForceOvertakeOfCarBehind(int32_t teamIndex, int32_t driverIndex) {
    const auto car = Cars.GetCar(teamIndex, driverIndex);
    if (!car) return;
    // The last rank equals the number of cars without the safety car: with 20 of them, rank 20 is
    // refused and rank 19 is passed by rank 20. The car behind is the overtaker, so it goes first
    // in the message.
    if (car->RaceRank() >= Cars.NumCarsExceptSafety()) {
        LogError("Ignoring force overtake of car behind command as we are in last place.");
        return;
    }
    if (const auto behind = Cars.GetCarAtRaceRank(car->RaceRank() + 1))
        SendNetworkedMessage(std::make_shared<DebugForceOvertake>(behind->CarIndex(), car->CarIndex()));
}

// This and the minimum variant below change no local state; the duration goes to the server
// unchanged, and a missing car sends nothing.
void ClientRace::CmdDebugTemporarilySetMaxStats(int32_t teamIndex, int32_t driverIndex, int32_t modifierSeconds) {
    if (const auto car = Cars.GetCar(teamIndex, driverIndex))
        SendNetworkedMessage(std::make_shared<DebugTemporarilySetMaxStats>(car->CarIndex(), modifierSeconds));
}

void ClientRace::CmdDebugTemporarilySetMinStats(int32_t teamIndex, int32_t driverIndex, int32_t modifierSeconds) {
    if (const auto car = Cars.GetCar(teamIndex, driverIndex))
        SendNetworkedMessage(std::make_shared<DebugTemporarilySetMinStats>(car->CarIndex(), modifierSeconds));
}

// Applies to no single car, so there is no lookup; the percentage is passed on without a range
// check.
void ClientRace::CmdDebugSetBotStatBuff(int32_t percentage) {
    SendNetworkedMessage(std::make_shared<DebugSetBotStatBuff>(percentage));
}

}  // namespace QZSimulation
