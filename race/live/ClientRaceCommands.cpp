// The player's commands to the race server: each goes out as a reliable race message through
// SendNetworkedMessage, most after (or before) a local change so the screen answers at once.

#include "app/QZEventCode.h"
#include "base/Format.h"
#include "base/Guid.h"
#include "net/realtime/race/ConnectionQualityChangeMessage.h"
#include "net/realtime/race/DebugEndMatch.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "net/realtime/race/QualifyingPlayerReadyUp.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "net/realtime/race/TryOpenDrs.h"
#include "race/live/ClientRace.h"
#include "race/live/RaceEventData.h"

#include <any>
#include <vector>

namespace QZSimulation {

using namespace Messages;
using pitlune::RaceMode;

uint16_t ClientRace::NextNonce() {
    // One counter for pit, tyre and style commands of both drivers; 65535 wraps to 0.
    m_highestLocalNonce = static_cast<uint16_t>(m_highestLocalNonce + 1);
    return m_highestLocalNonce;
}

void ClientRace::SendNetworkedMessage(const MessagePtr& message) {
    const auto type = static_cast<QZMessageTypes>(message->GetMessagePayloadType());
    const auto handle = m_networking ? m_networking->SendMessageToServerWithHandle(message) : nullptr;
    if (handle) {
        Log(base::Format("{0} {1}", ToString(type), handle->MessageSequence()));
    } else {
        Log(base::Format("No handle returned for {0}, client may already be disconnected", static_cast<int32_t>(type)));
    }
    if (type == QZMessageTypes::ForfeitRace) {
        m_forfeitHandle = handle;
        m_forfeitRetryLeft = ConnectionRetryTimeoutTime();
    }
}

void ClientRace::CmdPlayerRaceReadyReceived() { SendNetworkedMessage(std::make_shared<PlayerRaceReadyReceived>()); }

void ClientRace::CmdPlayerReadyForQualifying() { SendNetworkedMessage(std::make_shared<QualifyingPlayerLoaded>()); }

void ClientRace::CmdPlayerSetReadyUp(bool ready) {
    if (const auto team = PlayerTeam()) team->m_qualifyingReadiedUp = ready;
    SendNetworkedMessage(std::make_shared<QualifyingPlayerReadyUp>(ready));
}

void ClientRace::CmdFinishedQualifyingAnim() {
    Log("Reporting end of qualifying anim");
    SetQualifyRanks();
    for (const auto& car : Cars)
        if (!car->IsSafetyCar()) car->FinishQualifying();
    if (m_services.qualifyingComplete) m_services.qualifyingComplete();
    SetMode(RaceMode::QualifyingEndCountdown);
    const float untilRain = TimeUntilRain();
    for (int32_t driver = 0; driver < DriversPerTeam; ++driver) {
        ClientCar* car = Cars.GetLocalPlayerCar(driver);
        if (car && car->BestQualifyingLapTime > untilRain) car->CurrentTyres = pitlune::ETyreType::Wet;
    }
    if (const auto team = PlayerTeam()) team->m_readyToStartQualifyingCountdown = true;
    SendNetworkedMessage(std::make_shared<QualifyingPlayerFinishedAnim>());
}

void ClientRace::CmdSetStartingTyres(int32_t driverIndex, pitlune::ETyreType tyreType) {
    if (tyreType == pitlune::ETyreType::None) {
        LogError("Trying to set starting tyres to none");
        return;
    }
    if (ClientCar* car = Cars.GetLocalPlayerCar(driverIndex)) car->CurrentTyres = tyreType;
    auto message = std::make_shared<SetStartingTyres>(static_cast<uint8_t>(driverIndex), tyreType);
    message->Nonce = NextNonce();
    SendNetworkedMessage(message);
}

void ClientRace::CmdSetPitState(int32_t driverIndex, pitlune::ETyreType tyreType) {
    auto message = std::make_shared<SetPitState>(static_cast<uint8_t>(driverIndex), tyreType);
    message->Nonce = NextNonce();
    SendNetworkedMessage(message);
    if (ClientCar* car = Cars.GetLocalPlayerCar(driverIndex)) car->OnPlayerSetPitState(tyreType);
    Route(pitlune::MultiplayerEventCode::ConfirmPitStopTyre, ConfirmPitStopTyreEventData{driverIndex, tyreType});
}

void ClientRace::CmdSetDrivingStyle(int32_t driverIndex, pitlune::EDrivingStyle style) {
    auto message = std::make_shared<SetDrivingStyle>(static_cast<uint8_t>(driverIndex), style);
    message->Nonce = NextNonce();
    SendNetworkedMessage(message);
    if (ClientCar* car = Cars.GetLocalPlayerCar(driverIndex)) car->OnPlayerSetDrivingStyle(style);
}

void ClientRace::CmdTryOpenDrs(int32_t teamIndex, int32_t driverIndex, pitlune::ServerCarDrsState state) {
    SendNetworkedMessage(std::make_shared<TryOpenDrs>(teamIndex, driverIndex));
    if (ClientCar* car = Cars.GetLocalPlayerCar(driverIndex)) car->OnPlayerSetDrsState(state);
}

void ClientRace::CmdSendEmote(uint8_t id) {
    // The rate filter and the lock-out it sets both run on the race's unscaled clock, so the
    // panel unlocks exactly when emotes are accepted again.
    AdvanceEmotes();
    if (m_raceMode != RaceMode::Finished) {
        if (m_lockOutController.IsLocked() || m_emoteFilter.ShouldFilterMessage(static_cast<float>(EmoteClock()))) {
            LogError("filtering msg as limit reached");
            return;
        }
    }
    Route(pitlune::QZEventCode::EmojiPressed);
    m_emoteManager.OnPlayerSendEmote(static_cast<QZClient::Emotes::EmoteCode>(id));
    m_services.save->emotesSent.push_back(id);
    WriteSave();
    SendNetworkedMessage(std::make_shared<SendEmote>(id));
}

void ClientRace::CmdPurchaseBoosts(const std::string& storeEntryGuid) {
    Log("Purchase boost '" + storeEntryGuid + "'");
    if (m_raceMode != RaceMode::QualifyingEndCountdown) {
        LogError("Trying to purchase boost with storeEntryGuid '" + storeEntryGuid +
                 "' when not in the qualifying end countdown race mode.");
        return;
    }
    const base::Guid guid = base::Guid::Parse(storeEntryGuid);
    const std::string key = guid.ToString();
    const int32_t purchaseIndex = m_purchaseBoostCounts.try_emplace(key, 0).first->second;
    m_pendingPurchase = key;
    m_purchasePopupAge = 0.0f;
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    SendNetworkedMessage(std::make_shared<PurchaseBoosts>(guid, purchaseIndex));
}

void ClientRace::CmdForfeitRace() {
    SetLocalRaceResult(pitlune::RaceResult::RivalWon, "Sending Forfeit command");
    SetMode(RaceMode::Finished);
    DidPlayerForfeit = true;
    OnRaceForfeit.Invoke();
    SendNetworkedMessage(std::make_shared<ForfeitRace>());
}

void ClientRace::CmdConnectionQualityChanged(pitlune::ConnectionQuality quality, int16_t packetLoss, int16_t latency) {
    SendNetworkedMessage(std::make_shared<ConnectionQualityChangeMessage>(quality, packetLoss, latency));
}

void ClientRace::CmdDebugMakeThisFinalLap() {
    LapCount = HighestLap;
    SendNetworkedMessage(std::make_shared<DebugMakeThisFinalLap>());
}

void ClientRace::CmdDebugWinMatch() {
    if (m_hasDebugFinished) return;
    m_hasDebugFinished = true;
    SendNetworkedMessage(std::make_shared<DebugEndMatch>(m_playerTeamIndex, false));
}

void ClientRace::CmdDebugLoseMatch() { SendNetworkedMessage(std::make_shared<DebugEndMatch>(RivalTeamIndex, false)); }

void ClientRace::UpdateDrivingStyle(int32_t driverIndex, pitlune::EDrivingStyle style) {
    const ClientCar* car = Cars.GetLocalPlayerCar(driverIndex);
    if (!car || car->Retired() || car->FinishedRace()) return;
    CmdSetDrivingStyle(driverIndex, style);
    Route(pitlune::MultiplayerEventCode::ChangeDrivingStyle, std::vector<std::any>{driverIndex, style});
}

void ClientRace::UpdateDrsState(int32_t driverIndex, pitlune::ServerCarDrsState state) {
    const ClientCar* car = Cars.GetLocalPlayerCar(driverIndex);
    if (!car || car->Retired() || car->FinishedRace()) return;
    CmdTryOpenDrs(m_playerTeamIndex, driverIndex, state);
}

}  // namespace QZSimulation
