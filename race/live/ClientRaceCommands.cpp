// The player's commands to the race server: each goes out as a reliable race message through
// SendNetworkedMessage, most after (or before) a local change so the screen answers at once.

#include "app/QZEventCode.h"
#include "base/Format.h"
#include "base/Guid.h"
#include "net/realtime/race/ConnectionQualityChangeMessage.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "net/realtime/race/QualifyingPlayerReadyUp.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "net/realtime/race/TryOpenDrs.h"
#include "race/live/ClientRace.h"
#include "race/live/Commentary.h"
#include "race/live/RaceEventData.h"

#include <any>
#include <optional>
#include <vector>

namespace QZSimulation {

using namespace Messages;
using pitlune::RaceMode;

// The field holds the nonce last handed out, not the next free one: with 7 stored, the call stores
// and returns 8. Call it once for each message that carries a nonce.
uint16_t ClientRace::NextNonce() {
    // One counter for pit, tyre and style commands of both drivers; 65535 wraps to 0.
    m_highestLocalNonce = static_cast<uint16_t>(m_highestLocalNonce + 1);
    return m_highestLocalNonce;
}

// Without networking, or when the send returns no handle, the message is logged as not sent and
// the call returns normally. Callers get no result, so a local change they have already made stays
// in place.
void ClientRace::SendNetworkedMessage(const MessagePtr& message) {
    const auto type = static_cast<QZMessageTypes>(message->GetMessagePayloadType());
    const auto handle = m_networking ? m_networking->SendMessageToServerWithHandle(message) : nullptr;
    if (handle) {
        Log(base::Format("{0} {1}", ToString(type), handle->MessageSequence()));
    } else {
        Log(base::Format("No handle returned for {0}, client may already be disconnected", static_cast<int32_t>(type)));
    }
    // Only a forfeit keeps its handle, and it restarts the retry time with it. A null handle is
    // stored too and replaces the one from an earlier forfeit.
    if (type == QZMessageTypes::ForfeitRace) {
        m_forfeitHandle = handle;
        m_forfeitRetryLeft = ConnectionRetryTimeoutTime();
    }
}

void ClientRace::CmdPlayerRaceReadyReceived() { SendNetworkedMessage(std::make_shared<PlayerRaceReadyReceived>()); }

void ClientRace::CmdPlayerReadyForQualifying() { SendNetworkedMessage(std::make_shared<QualifyingPlayerLoaded>()); }

void ClientRace::CmdPlayerSetReadyUp(bool ready) {
    // A missing team skips the local flag, but the server is still told.
    if (const auto team = PlayerTeam()) team->m_qualifyingReadiedUp = ready;
    SendNetworkedMessage(std::make_shared<QualifyingPlayerReadyUp>(ready));
}

// Closes qualifying locally before the server hears of it: ranks first, then the cars, the
// callback and the mode. Setting the mode to QualifyingEndCountdown also opens the shop, since
// CmdPurchaseBoosts refuses in every other mode.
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
        // A car whose best lap is longer than the time left until rain would meet the rain within
        // one lap, so it goes on wets: a best lap of 80 with rain due in 60 switches, while 80
        // against 80 keeps the tyres. This method sends no SetStartingTyres for the change.
        if (car && car->BestQualifyingLapTime > untilRain) car->SetCurrentTyres(pitlune::ETyreType::Wet);
    }
    if (const auto team = PlayerTeam()) team->m_readyToStartQualifyingCountdown = true;
    SendNetworkedMessage(std::make_shared<QualifyingPlayerFinishedAnim>());
}

void ClientRace::CmdSetStartingTyres(int32_t driverIndex, pitlune::ETyreType tyreType) {
    // The refusal comes before NextNonce, so a rejected call uses up no number and changes neither
    // the car nor the server.
    if (tyreType == pitlune::ETyreType::None) {
        LogError("Trying to set starting tyres to none");
        return;
    }
    if (ClientCar* car = Cars.GetLocalPlayerCar(driverIndex)) car->SetCurrentTyres(tyreType);
    // The driver index travels as one byte, while the local car lookup above takes the full
    // int32_t.
    auto message = std::make_shared<SetStartingTyres>(static_cast<uint8_t>(driverIndex), tyreType);
    message->Nonce = NextNonce();
    SendNetworkedMessage(message);
}

// Sends first and updates the car afterwards. The message and the ConfirmPitStopTyre event go out
// even when the driver has no local car, and ETyreType::None is let through here, unlike in
// CmdSetStartingTyres.
void ClientRace::CmdSetPitState(int32_t driverIndex, pitlune::ETyreType tyreType) {
    auto message = std::make_shared<SetPitState>(static_cast<uint8_t>(driverIndex), tyreType);
    message->Nonce = NextNonce();
    SendNetworkedMessage(message);
    ClientCar* car = Cars.GetLocalPlayerCar(driverIndex);
    if (car) car->OnPlayerSetPitState(tyreType);
    Route(pitlune::MultiplayerEventCode::ConfirmPitStopTyre, ConfirmPitStopTyreEventData{driverIndex, tyreType});
    // ShouldAutoPit is asked after OnPlayerSetPitState, so it answers for the car with the new
    // choice applied; moving this test above that call could change the result. The other car's
    // index is (driverIndex + 1) % 2: 0 gives 1 and 1 gives 0.
    if (car && AutoPitTutorialRunning() && !car->ShouldAutoPit()) {
        if (m_services.autoPitStopTutorialStep) m_services.autoPitStopTutorialStep("PitStopButtonClickedAnalytics");
        EndAutoPitTutorial(*car, Cars.GetLocalPlayerCar((driverIndex + 1) % 2));
    }
}

// Does not look at whether the car is retired or finished; UpdateDrivingStyle makes that check
// before it calls here.
void ClientRace::CmdSetDrivingStyle(int32_t driverIndex, pitlune::EDrivingStyle style) {
    auto message = std::make_shared<SetDrivingStyle>(static_cast<uint8_t>(driverIndex), style);
    message->Nonce = NextNonce();
    SendNetworkedMessage(message);
    if (ClientCar* car = Cars.GetLocalPlayerCar(driverIndex)) car->OnPlayerSetDrivingStyle(style);
}

// The requested state is applied to the local car but is not in the message, which names just the
// team and the driver. It carries no nonce either.
void ClientRace::CmdTryOpenDrs(int32_t teamIndex, int32_t driverIndex, pitlune::ServerCarDrsState state) {
    SendNetworkedMessage(std::make_shared<TryOpenDrs>(teamIndex, driverIndex));
    if (ClientCar* car = Cars.GetLocalPlayerCar(driverIndex)) car->OnPlayerSetDrsState(state);
}

void ClientRace::CmdSendEmote(uint8_t id) {
    // The rate filter and the lock-out it sets both run on the race's unscaled clock, so the
    // panel unlocks exactly when emotes are accepted again.
    AdvanceEmotes();
    // Once the race is finished neither the lock nor the rate filter applies. Before that the lock
    // is tested first, and while it holds the filter is not asked at all.
    if (m_raceMode != RaceMode::Finished) {
        if (m_lockOutController.IsLocked() || m_emoteFilter.ShouldFilterMessage(static_cast<float>(EmoteClock()))) {
            LogError("filtering msg as limit reached");
            return;
        }
    }
    Route(pitlune::QZEventCode::EmojiPressed);
    m_emoteManager.OnPlayerSendEmote(static_cast<QZClient::Emotes::EmoteCode>(id));
    // The save must be set at this point. Each accepted emote is appended, repeats included, and
    // the save is written before the message goes out; a filtered emote never gets this far.
    m_services.save->emotesSent.push_back(id);
    WriteSave();
    SendNetworkedMessage(std::make_shared<SendEmote>(id));
}

// Gives null when no lookup service is set, which ApplyBoost treats in the same way as an unknown
// boost.
std::shared_ptr<pitlune::BoostRaceData> ClientRace::GetBoostInstance(const std::string& boostGuid) const {
    return m_services.boostInstance ? m_services.boostInstance(boostGuid) : nullptr;
}

namespace {

// Whether a record's GUID text names this GUID (the cards' text may differ in letter case).
bool NamesGuid(const pitlune::BoostRaceData* boost, const base::Guid& guid) {
    // A null record, or one whose own text does not parse as a GUID, matches nothing, so callers
    // may pass the pointer unchecked.
    if (!boost) return false;
    const std::optional<base::Guid> own = base::Guid::TryParse(boost->Guid);
    return own && *own == guid;
}

}  // namespace

// Shared by the player's and the rival's boost commands. Removed means the car was cleared and the
// message already sent from here; Equipped means the car was changed and any message is left to
// the caller; Refused means the car, the smoother and the server were left alone.
ClientRace::BoostChange ClientRace::ApplyBoost(ClientCar& car, const ClientCar* teamMate, const std::string& boostGuid) {
    const int32_t team = car.TeamIndex();
    const int32_t driver = car.DriverIndex();
    const std::optional<base::Guid> guid = base::Guid::TryParse(boostGuid);
    // An empty text and the empty GUID both ask for removal. This has to come before the
    // known-boost check below, which would refuse a GUID that no record names.
    if (boostGuid.empty() || (guid && guid->IsEmpty())) {
        SendNetworkedMessage(std::make_shared<SetBoost>(team, driver, base::Guid::Empty));
        car.Boost = nullptr;
        car.CountLabelChange();
        if (m_tickSmoother && IsUsingTickSmoother()) m_tickSmoother->SetBoost(team, driver, nullptr);
        return BoostChange::Removed;
    }
    std::shared_ptr<pitlune::BoostRaceData> boost;
    // When the team mate already carries this boost, its record is reused and both cars then point
    // to the same object; otherwise the record comes from the lookup service.
    if (guid && teamMate && NamesGuid(teamMate->Boost.get(), *guid)) {
        boost = teamMate->Boost;
    } else if (guid) {
        boost = GetBoostInstance(boostGuid);
    }
    // The server takes a boost only by a GUID its list holds: a text that is no GUID, or a boost
    // the cards do not know, would leave the two sides apart.
    if (!guid || !NamesGuid(boost.get(), *guid)) {
        LogError(base::Format("Trying to equip boost '{0}' on car {1}-{2}, but it is not a known boost", boostGuid, team, driver));
        return BoostChange::Refused;
    }
    // The move leaves the local pointer empty, so the code below has to go through car.Boost. That
    // one cannot be null here, because NamesGuid has just turned a null record away.
    car.Boost = std::move(boost);
    car.CountLabelChange();
    // The smoother is given the result of its own lookup, not the pointer held by the car, which
    // may be the team mate's record.
    if (m_tickSmoother && IsUsingTickSmoother()) m_tickSmoother->SetBoost(team, driver, GetBoostInstance(boostGuid));
    if (LocalRaceHostRunning) car.Boost->ActivateBoostWithoutConsuming();
    return BoostChange::Equipped;
}

void ClientRace::CmdSetBoost(int32_t driverIndex, const std::string& boostGuid) {
    ClientCar* car = Cars.GetLocalPlayerCar(driverIndex);
    if (!car) {
        LogError(base::Format("Trying to set the boost of driver {0}, who has no car", driverIndex));
        return;
    }
    // Only Equipped goes on. After Removed the message has already left ApplyBoost, and sending
    // again would repeat it; after Refused there is nothing to tell the server.
    if (ApplyBoost(*car, Cars.GetLocalPlayerCar((driverIndex + 1) % DriversPerTeam), boostGuid) != BoostChange::Equipped) return;
    if (m_services.boostEquipped) m_services.boostEquipped(boostGuid);
    // The GUID is read back from the car, so the message names the boost the car now holds and not
    // the text the caller passed in.
    SendNetworkedMessage(std::make_shared<SetBoost>(car->TeamIndex(), driverIndex, base::Guid::Parse(car->BoostGuid())));
}

// The result of ApplyBoost is dropped: equipping a rival's boost changes the car and the smoother,
// but this method neither calls boostEquipped nor sends a message for it.
void ClientRace::CmdSetRivalBoost(int32_t driverIndex, const std::string& boostGuid) {
    ClientCar* car = Cars.GetRivalCar(driverIndex);
    if (!car) {
        LogError(base::Format("Trying to set the boost of rival driver {0}, who has no car", driverIndex));
        return;
    }
    (void)ApplyBoost(*car, Cars.GetRivalCar((driverIndex + 1) % DriversPerTeam), boostGuid);
}

void ClientRace::CmdPurchaseBoosts(const std::string& storeEntryGuid) {
    Log("Purchase boost '" + storeEntryGuid + "'");
    if (m_raceMode != RaceMode::QualifyingEndCountdown) {
        LogError("Trying to purchase boost with storeEntryGuid '" + storeEntryGuid +
                 "' when not in the qualifying end countdown race mode.");
        return;
    }
    // Parsing and printing the GUID again gives one spelling for the key, so two texts of the same
    // GUID that differ in letter case share one purchase count.
    const base::Guid guid = base::Guid::Parse(storeEntryGuid);
    const std::string key = guid.ToString();
    // Asked again before the server answered (its popup closed), the purchase keeps its index:
    // the race server takes an index once, so the player is charged for the one purchase.
    const int32_t purchaseIndex = m_purchaseBoostCounts.try_emplace(key, 0).first->second;
    // The bookkeeping is done before the send, so the purchase is already on record as unanswered
    // when the message leaves. The popup fields hold one key: a second purchase takes the popup
    // over and restarts its age at zero.
    m_unansweredPurchases.insert(key);
    m_purchasePopup = key;
    m_purchasePopupAge = 0.0f;
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    SendNetworkedMessage(std::make_shared<PurchaseBoosts>(guid, purchaseIndex));
}

// The result, the Finished mode and the forfeit flag are set before OnRaceForfeit runs, so its
// listeners already see the race as lost. SendNetworkedMessage keeps the handle of this message
// type for the retry.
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

// For a missing, retired or finished car this does nothing: no message and no event.
void ClientRace::UpdateDrivingStyle(int32_t driverIndex, pitlune::EDrivingStyle style) {
    const ClientCar* car = Cars.GetLocalPlayerCar(driverIndex);
    if (!car || car->Retired() || car->FinishedRace()) return;
    CmdSetDrivingStyle(driverIndex, style);
    // The payload is a list read by position, driver index first and style second. Listeners must
    // cast to exactly int32_t and EDrivingStyle, so changing either type or the order breaks them
    // without a compile error.
    Route(pitlune::MultiplayerEventCode::ChangeDrivingStyle, std::vector<std::any>{driverIndex, style});
}

void ClientRace::UpdateDrsState(int32_t driverIndex, pitlune::ServerCarDrsState state) {
    const ClientCar* car = Cars.GetLocalPlayerCar(driverIndex);
    if (!car || car->Retired() || car->FinishedRace()) return;
    CmdTryOpenDrs(m_playerTeamIndex, driverIndex, state);
}

// The pit choice, the ignored advice and the accepted advice all end the tutorial here, for both
// cars at once. The entry is appended to the save without looking for an earlier one; the callers
// test AutoPitTutorialRunning first.
void ClientRace::EndAutoPitTutorial(ClientCar& car, ClientCar* otherPlayerCar) {
    car.StopTryingToAutoPit();
    if (otherPlayerCar) otherPlayerCar->StopTryingToAutoPit();
    m_services.save->tutorialsSeen.emplace_back(k_automaticPitStopTutorial);
    m_autoPitStopTutorialEnded = true;
}

void ClientRace::OnReceivedDriverFeedback(const pitlune::EventParameter& payload) {
    // The pointer form of any_cast gives null for a payload of another type, so a foreign event is
    // ignored and nothing is thrown.
    const auto* data = std::any_cast<DriverFeedbackEventData>(&payload);
    if (!data || !data->Feedback) return;
    ClientCar* car = Cars.GetLocalPlayerCar(data->DriverIndex);
    // The started flag lets the first low-tyres advice for a car that can pit by itself start the
    // tutorial; later ones, for either driver, pass by.
    if (car && data->Feedback->FeedbackId == pitlune::EFeedbackId::LowTyres && !m_autoPitStopTutorialStarted &&
        car->CanAutoPit()) {
        if (m_services.autoPitStopTutorialStep) m_services.autoPitStopTutorialStep("TutorialStartAnalytics");
        m_autoPitStopTutorialStarted = true;
    }
}

void ClientRace::OnIgnoreDriverFeedback(const pitlune::EventParameter& payload) {
    const auto* data = std::any_cast<DriverFeedbackEventData>(&payload);
    if (!data) return;
    // The dismissal comes before the car lookup, so the advice is closed even for a driver without
    // a car.
    if (m_services.dismissFeedback) m_services.dismissFeedback(data->DriverIndex);
    ClientCar* car = Cars.GetLocalPlayerCar(data->DriverIndex);
    if (!car) return;
    car->IncrementDeclinedFeedbackCount();
    if (AutoPitTutorialRunning() && data->Feedback && data->Feedback->FeedbackId == pitlune::EFeedbackId::LowTyres &&
        car->CanAutoPit()) {
        if (m_services.autoPitStopTutorialStep) m_services.autoPitStopTutorialStep("PitStopNoClickedAnalytics");
        EndAutoPitTutorial(*car, Cars.GetLocalPlayerCar((data->DriverIndex + 1) % 2));
    }
}

void ClientRace::OnAcceptDriverFeedback(const pitlune::EventParameter& payload) {
    using pitlune::EDrivingStyle;
    using pitlune::EFeedbackActionId;
    const auto* data = std::any_cast<DriverFeedbackEventData>(&payload);
    if (!data) return;
    if (m_services.acceptFeedback) m_services.acceptFeedback(data->DriverIndex);
    ClientCar* car = Cars.GetLocalPlayerCar(data->DriverIndex);
    // Advice without feedback data counts as neither accepted nor taken, whereas
    // OnIgnoreDriverFeedback counts the refusal even then.
    if (!car || !data->Feedback) return;
    car->IncrementAcceptedFeedbackCount();
    ++NumAdviceTaken;
    if (AutoPitTutorialRunning() && data->Feedback->FeedbackId == pitlune::EFeedbackId::LowTyres && car->CanAutoPit()) {
        if (m_services.autoPitStopTutorialStep) m_services.autoPitStopTutorialStep("PitStopPopupClickedAnalytics");
        EndAutoPitTutorial(*car, Cars.GetLocalPlayerCar((data->DriverIndex + 1) % 2));
    }
    // Advice moves the style by one step on the scale Conserve, Neutral, Attack: SlowDown takes
    // Attack to Neutral, not straight to Conserve. At the end of the scale, such as SpeedUp while
    // on Attack, it logs an error and sends nothing.
    const EDrivingStyle style = car->DrivingStyle;
    switch (data->Feedback->FeedbackAction) {
        case EFeedbackActionId::SlowDown:
            if (style == EDrivingStyle::Neutral) {
                CmdSetDrivingStyle(data->DriverIndex, EDrivingStyle::Conserve);
            } else if (style == EDrivingStyle::Attack) {
                CmdSetDrivingStyle(data->DriverIndex, EDrivingStyle::Neutral);
            } else {
                LogError("Received feedback action SlowDown, but current driving style is " + pitlune::ToString(style));
            }
            break;
        case EFeedbackActionId::SpeedUp:
            if (style == EDrivingStyle::Conserve) {
                CmdSetDrivingStyle(data->DriverIndex, EDrivingStyle::Neutral);
            } else if (style == EDrivingStyle::Neutral) {
                CmdSetDrivingStyle(data->DriverIndex, EDrivingStyle::Attack);
            } else {
                LogError("Received feedback action SpeedUp, but current driving style is " + pitlune::ToString(style));
            }
            break;
        case EFeedbackActionId::PitStop:
            // Accepting pit advice sends no pit command; it opens the options, and a pit command
            // needs a separate call to CmdSetPitState.
            OpenPitStopOptions(Router(), data->DriverIndex, pitlune::ETyreType::None);
            break;
        case EFeedbackActionId::PitStopWet:
            OpenPitStopOptions(Router(), data->DriverIndex, pitlune::ETyreType::Wet);
            break;
        case EFeedbackActionId::None:
            break;
        default:
            LogError("feedBackAction: Index is out of range");
            break;
    }
}

void ClientRace::OpenPitStopOptions(pitlune::EventRouter& router, int32_t driverIndex, pitlune::ETyreType selectedTyre) {
    router.RouteEvent(pitlune::QZEventCode::OpenPitOptions, OpenPitOptionsPayload{driverIndex, selectedTyre});
}

}  // namespace QZSimulation
