// The player and debug commands the networking hands to the race. Every command is checked
// here and applied to the cars, teams and race state in the tick in which it arrives. Nothing
// is ever sent back for a rejected command; an error inside a command is logged and never
// stops the tick.

#include "sim/race/instance/AbstractRace.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/BoostPurchased.h"
#include "net/realtime/race/ConnectionQualityChangeMessage.h"
#include "net/realtime/race/DebugCrashCar.h"
#include "net/realtime/race/DebugEndMatch.h"
#include "net/realtime/race/MsgDebugEndFeatureRace.h"
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"
#include "sim/race/instance/FeatureRaceInProgressMode.h"
#include "net/realtime/race/DebugForceOvertake.h"
#include "net/realtime/race/DebugSetBotStatBuff.h"
#include "net/realtime/race/DebugSetPowerUnitBattery.h"
#include "net/realtime/race/DebugSetTyres.h"
#include "net/realtime/race/DebugSetWeather.h"
#include "net/realtime/race/DebugTemporarilySetMaxStats.h"
#include "net/realtime/race/DebugTemporarilySetMinStats.h"
#include "net/realtime/race/DebugWinBestLap.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "net/realtime/race/QualifyingPlayerReadyUp.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"
#include "net/realtime/race/TryOpenDrs.h"
#include "sim/race/RaceLogExtensions.h"
#include "sim/race/instance/RaceInProgressMode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace QZSimulation {

using pitlune::ECarType;
using pitlune::RaceMode;
using T = QZMessageTypes;

namespace {

// The tyre types a car can race on; a command's tyre byte may hold any value.
bool IsRaceTyre(pitlune::ETyreType tyre) {
    // None is not a race tyre and is refused here; CmdSetPitState does not use this test, because
    // there None is a valid value that calls a stop off.
    return tyre == pitlune::ETyreType::Soft || tyre == pitlune::ETyreType::Hard || tyre == pitlune::ETyreType::Wet ||
           tyre == pitlune::ETyreType::Medium;
}

// The payload type picked the handler, but the object's class is checked separately: a mismatch
// throws here and is logged by HandleNetworkMessage. The result refers into the message and is
// valid as long as the message is.
template <typename TMessage>
const TMessage& As(const Quarn::Core::UDP::UDPMessageBase& message) {
    const auto* typed = dynamic_cast<const TMessage*>(&message);
    if (!typed) throw base::InvalidOperationException("Specified cast is not valid.");
    return *typed;
}

// Every command the race takes: whether it is a debug command, and whether the dispatch logs
// its receipt (frequent in-race commands and the debug commands that log on their own do not).
struct CommandInfo {
    T type;
    bool debug;
    bool logsReceipt;
};

// A new command needs an entry here and a case in DispatchCommand or, with debug set, in
// DispatchDebugCommand. Without the entry it is dropped with no log; without the case it ends in
// the default branch. The array size must grow with the list: too small a size does not compile,
// too large a one leaves zero-filled entries that could match a type with the value 0.
constexpr std::array<CommandInfo, 28> k_commands{{
    {T::QualifyingPlayerLoaded, false, true},
    {T::QualifyingPlayerReadyUp, false, true},
    {T::SetPitState, false, true},
    {T::SetDrivingStyle, false, false},
    {T::SetBoost, false, true},
    {T::SetStartingTyres, false, true},
    {T::ForfeitRace, false, true},
    {T::DebugMakeThisFinalLap, true, true},
    {T::DebugEndMatch, true, true},
    {T::DebugCrashCar, true, true},
    {T::PurchaseBoosts, false, true},
    {T::SendEmote, false, true},
    {T::PlayerRaceReadyReceived, false, true},
    {T::ConnectionQualityChanged, false, true},
    {T::QualifyingPlayerFinishedAnim, false, true},
    {T::DebugSetPowerUnitBattery, true, true},
    {T::DebugSetTyres, true, true},
    {T::DebugMakePenultimateLap, true, true},
    {T::DebugSetBotStatBuff, true, true},
    {T::DebugSetWeather, true, true},
    {T::DebugWinBestLap, true, true},
    {T::DebugDisableCollisionBreakdowns, true, false},
    {T::DebugForceOvertake, true, false},
    {T::DebugTemporarilySetMaxStats, true, false},
    {T::DebugTemporarilySetMinStats, true, false},
    {T::TryOpenDrs, false, false},
    {T::DebugSetFeatureRaceProgressOverride, true, false},
    {T::DebugEndFeatureRace, true, false},
}};

const CommandInfo* FindCommand(T type) {
    for (const CommandInfo& info : k_commands) {
        if (info.type == type) return &info;
    }
    return nullptr;
}

// A player's team and driver; anything else addresses no car and no nonce slot.
void CheckTeamAndDriver(int32_t team, int32_t driver) {
    // A message without a header comes with sender -1 and is refused here, before AcceptNonce uses
    // team * 2 + driver as an index.
    if (team < 0 || team > 1) throw base::ArgumentOutOfRangeException("sender");
    if (driver < 0 || driver > 1) throw base::ArgumentOutOfRangeException("driverIndex");
}

std::size_t PlayerSlot(int32_t sender) {
    // Checked before the cast: -1 as std::size_t would be a huge index.
    if (sender < 0 || sender > 1) throw base::ArgumentOutOfRangeException("sender");
    return static_cast<std::size_t>(sender);
}

std::string WithoutBlanks(std::string text) {
    // remove_if moves the kept characters to the front and erase cuts the rest. The unsigned char
    // parameter matters, as std::isspace is undefined for most negative char values.
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               text.end());
    return text;
}

}  // namespace

// The table lookup decides whether the race takes the message type at all, and the debug flag
// picks the dispatcher. A handler may throw on bad input; it is then cut off at that point, and
// what it changed before stays changed.
void AbstractRace::HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& message) {
    if (!message) return;
    const auto type = static_cast<T>(message->GetMessagePayloadType());
    const CommandInfo* command = FindCommand(type);
    if (!command) return;
    const auto& header = message->Header();
    // Without a header the sender is -1, which CheckTeamAndDriver and PlayerSlot refuse; the
    // receipt log shows 0 in that case.
    const int32_t sender = header ? static_cast<int32_t>(header->playerId) : -1;
    try {
        if (command->logsReceipt) {
            Helpers::RaceLogExtensions::LogRaceMessageReceived(*m_logger, type,
                                                               static_cast<uint16_t>(header ? header->playerId : 0));
        }
        if (command->debug) {
            if (m_allowDebugCommands) DispatchDebugCommand(*message, static_cast<int32_t>(type));
        } else {
            DispatchCommand(*message, sender);
        }
    } catch (const std::exception& error) {
        LogError(base::Format("ERROR: Caught exception when handling message from player {0} {1}", ToString(type),
                              sender));
        LogError(error.what());
    }
}

void AbstractRace::DispatchCommand(const UDPMessageBase& message, int32_t sender) {
    switch (static_cast<T>(message.GetMessagePayloadType())) {
        case T::QualifyingPlayerLoaded: CmdQualifyingPlayerLoaded(sender); break;
        case T::QualifyingPlayerReadyUp: CmdQualifyingPlayerReadyUp(message, sender); break;
        case T::SetPitState: CmdSetPitState(message, sender); break;
        case T::SetDrivingStyle: CmdSetDrivingStyle(message, sender); break;
        case T::SetBoost: CmdSetBoost(message, sender); break;
        case T::SetStartingTyres: CmdSetStartingTyres(message, sender); break;
        case T::ForfeitRace: CmdForfeitRace(sender); break;
        case T::PurchaseBoosts: CmdPurchaseBoosts(message, sender); break;
        case T::SendEmote: CmdSendEmote(message, sender); break;
        case T::PlayerRaceReadyReceived: CmdPlayerRaceReadyReceived(sender); break;
        case T::ConnectionQualityChanged: CmdConnectionQualityChanged(message, sender); break;
        case T::QualifyingPlayerFinishedAnim: CmdQualifyingPlayerFinishedAnim(sender); break;
        case T::TryOpenDrs: CmdTryOpenDrs(message, sender); break;
        default: break;
    }
}

// Lets a command through only if its nonce is greater than the last accepted one for that team and
// driver, which drops repeats and messages that arrive out of order. With 7 stored, 6 and 7 are
// refused, while 8 passes and is stored. Nonce 0 never passes, as the stored value is unsigned.
// The nonce is used up here, even if the handler then refuses the command.
bool AbstractRace::AcceptNonce(std::array<uint16_t, 4>& table, int32_t team, int32_t driver, uint16_t nonce) {
    CheckTeamAndDriver(team, driver);
    uint16_t& latest = table[static_cast<std::size_t>(team * 2 + driver)];
    if (latest >= nonce) return false;
    latest = nonce;
    return true;
}

// Does nothing for a car that is already of type Player. Otherwise it logs and calls
// ChangeToPlayer on the sender's team, not on the one car. The format must take the sender as {0},
// the car as {1} and its type as {2}.
void AbstractRace::TakeBack(ServerCar& car, int32_t sender, const char* format) {
    if (car.Type() == ECarType::Player) return;
    LogError(base::Format(format, sender, car, car.Type()));
    Team(sender)->ChangeToPlayer();
}

// ---- Player commands ----

void AbstractRace::CmdQualifyingPlayerLoaded(int32_t sender) {
    if (Mode() != RaceMode::WaitingForConnection) {
        Log(base::Format("Warning! Discarded player {0} load message because the server was in {1}", sender, Mode()));
        return;
    }
    Log(base::Format("[Qualifying] Player {0} Loaded", sender));
    Team(sender)->m_readyToStartQualifying = true;
    m_playersJoinedMatch[PlayerSlot(sender)] = true;
}

void AbstractRace::CmdQualifyingPlayerReadyUp(const UDPMessageBase& message, int32_t sender) {
    if (Mode() != RaceMode::QualifyingEndCountdown) return;
    const auto& readyUp = As<Messages::QualifyingPlayerReadyUp>(message);
    Log(base::Format("[Qualifying] Player {0} Readied up", sender));
    // Ready is stored as sent, so a player can also take the readiness back while the countdown
    // runs.
    Team(sender)->m_qualifyingReadiedUp = readyUp.Ready;
}

void AbstractRace::CmdSetPitState(const UDPMessageBase& message, int32_t sender) {
    const auto& pit = As<Messages::SetPitState>(message);
    // The nonce is taken before the car is asked whether it may pit. A refused command has
    // therefore used its nonce, and the player needs a higher one to try again.
    if (!AcceptNonce(m_latestPitStateNonce, sender, pit.DriverIndex, pit.Nonce)) return;
    ServerCar& car = CarOf(sender, pit.DriverIndex);
    const pitlune::ETyreType tyres = pit.TyreType();
    if (!car.CanSetPitState(tyres)) {
        Log(base::Format("Player {0} trying to send pit command when they're not allowed", sender));
        return;
    }
    TakeBack(car, sender, "Player {0} is trying to send pit command for {1}, but it's type is {2}. Attempting fix...");
    car.SetNextPitTyres(tyres);
    // The tyre type carries both answers: Soft sets Soft as the next set and calls the car in this
    // lap, while None clears the next set and cancels the stop.
    car.SetPittingThisLap(tyres != pitlune::ETyreType::None);
}

void AbstractRace::CmdSetDrivingStyle(const UDPMessageBase& message, int32_t sender) {
    const auto& style = As<Messages::SetDrivingStyle>(message);
    // Checked here as well as in AcceptNonce, because the car is looked up for the log before the
    // nonce is tested.
    CheckTeamAndDriver(sender, style.DriverIndex());
    ServerCar& car = CarOf(sender, style.DriverIndex());
    Helpers::RaceLogExtensions::LogSetDrivingStyleMessageReceived(*m_logger, style.DrivingStyle(), car);
    const RaceMode mode = Mode();
    // Before the nonce test, so a command sent in the wrong mode does not use up its nonce.
    if (mode != RaceMode::RaceCountdown && mode != RaceMode::Race && mode != RaceMode::FeatureRace) return;
    if (!AcceptNonce(m_latestDrivingStyleNonce, sender, style.DriverIndex(), style.Nonce)) return;
    TakeBack(car, sender, "Player {0} is trying to set driving style of {1}, but it's type is {2}. Attempting fix...");
    // The value comes from the client and may lie outside the enum, so it is compared as a number.
    // A bad style has by now used its nonce and may have switched the team back to the player.
    const auto value = static_cast<int32_t>(style.DrivingStyle());
    if (value < static_cast<int32_t>(pitlune::EDrivingStyle::Conserve) ||
        value > static_cast<int32_t>(pitlune::EDrivingStyle::Attack)) {
        LogError(base::Format("Player {0} is trying to set driving style to [{1}]! Something's wrong, ignoring this message...",
                              sender, style.DrivingStyle()));
        return;
    }
    car.SetDrivingStyle(style.DrivingStyle());
}

void AbstractRace::CmdSetBoost(const UDPMessageBase& message, int32_t sender) {
    // Relies on the order of RaceMode: the modes after RaceCountdown are refused, so players can't
    // change boosts once the race runs. A debug race skips this limit.
    if (!IsDebugRace() && static_cast<int32_t>(Mode()) > static_cast<int32_t>(RaceMode::RaceCountdown)) return;
    if (!message.Header()) {
        LogError("message or header is null in SetBoost");
        return;
    }
    const auto& boost = As<Messages::SetBoost>(message);
    const int32_t team = boost.TeamIndex();
    // With debug commands allowed, a player may set a boost on another team's car, but the boost
    // is still looked up in the sender's own list below.
    if (team != sender && !m_allowDebugCommands) {
        LogError("Attempting to set a boost on another team.  This is debug only functionality so this request will "
                 "be ignored, since debug commands are not allowed.");
        return;
    }
    ServerCar* car = nullptr;
    for (const CarPtr& candidate : *Cars) {
        if (candidate->TeamIndex() == team && candidate->DriverIndex() == boost.DriverIndex()) {
            car = candidate.get();
            break;
        }
    }
    if (car == nullptr) {
        LogError(base::Format("Car {0}-{1} not found", team, boost.DriverIndex()));
        return;
    }
    // An empty id takes the boost off, which needs no owned boost.
    if (boost.BoostId().IsEmpty()) {
        car->SetBoost(nullptr);
        return;
    }
    const std::string id = boost.BoostId().ToString();
    if (sender < 0 || static_cast<std::size_t>(sender) >= m_boosts.size() || m_boosts[static_cast<std::size_t>(sender)].empty()) {
        LogError(base::Format("Player {0} tried to equip boost {1} to driver {2} but no boosts were passed into the race constructor",
                              sender, id, boost.DriverIndex()));
        return;
    }
    for (const auto& owned : m_boosts[static_cast<std::size_t>(sender)]) {
        if (!owned || owned->Guid != id) continue;
        // Remaining uses matter in a live match only; in a local one a boost with 0 uses can still
        // be equipped.
        if (owned->RemainingUses() != 0 || !LiveMatch()) {
            car->SetBoost(owned);
        } else {
            LogError("ERROR Client tried to equip boost " + id + " but doesn't own any");
        }
        return;
    }
    LogError("ERROR Client tried to equip an unrecognised boost: " + id);
}

void AbstractRace::CmdSetStartingTyres(const UDPMessageBase& message, int32_t sender) {
    const RaceMode mode = Mode();
    // A message may still arrive after the start, so Race and FeatureRace pass this test; the time
    // limit below closes that window.
    if (mode != RaceMode::Qualifying && mode != RaceMode::QualifyingEndCountdown && mode != RaceMode::RaceCountdown &&
        mode != RaceMode::Race && mode != RaceMode::FeatureRace) {
        Log(base::Format("Discarding set starting tyres message from player {0} because the simulation is in {1}", sender,
                         mode));
        return;
    }
    if (ElapsedRealTime() > k_lateStartingTyreMessageThreshold) {
        Log(base::Format("Discarding set starting tyres message from player {0} because it arrived too late. {1:F}/{2} "
                         "seconds into the race",
                         sender, ElapsedRealTime(), k_lateStartingTyreMessageThreshold));
        return;
    }
    const auto& tyres = As<Messages::SetStartingTyres>(message);
    if (!AcceptNonce(m_latestStartingTyreNonce, sender, tyres.DriverIndex, tyres.Nonce)) {
        Log("Discarding set starting tyres message");
        return;
    }
    // A car on tyres of no known type would fail the race at its next step.
    if (!IsRaceTyre(tyres.TyreType)) {
        // The nonce is already used at this point, so a corrected choice must come with a higher
        // one.
        LogError(base::Format("Player {0} is trying to set starting tyres to [{1}]! Something's wrong, ignoring this message...",
                              sender, static_cast<int32_t>(tyres.TyreType)));
        return;
    }
    ServerCar& car = CarOf(sender, tyres.DriverIndex);
    TakeBack(car, sender, "Player {0} is trying to set starting tyres of {1}, but it's type is {2}. Attempting fix...");
    car.SetInitialTyres(tyres.TyreType);
}

void AbstractRace::CmdForfeitRace(int32_t sender) {
    Log(base::Format("cmdForfeitRace. Player {0} disconnected.", sender));
    // PlayerSlot throws for an invalid sender before anything is disconnected, and the flag is set
    // before the disconnect, so whatever that triggers finds the forfeit recorded.
    m_playersThatForfeitedViaPauseMenu[PlayerSlot(sender)] = true;
    m_networking->DisconnectPlayer(sender);
}

// Checks the request and hands it to the signal manager; the boost is added in OnBoostPurchased
// once the answer is in. The purchase index is recorded before the request goes out, so a resend
// that arrives while the answer is pending does not buy twice.
void AbstractRace::CmdPurchaseBoosts(const UDPMessageBase& message, int32_t sender) {
    if (Mode() != RaceMode::QualifyingEndCountdown) {
        LogError("ERROR Player tried to purchase boosts during invalid race mode: " + pitlune::ToString(Mode()));
        return;
    }
    if (!message.Header()) {
        LogError("[ServerRace] - message or header is null in PurchaseBoosts");
        return;
    }
    const auto& purchase = As<Messages::PurchaseBoosts>(message);
    if (purchase.StoreEntryGuid.IsEmpty()) {
        LogError("[ServerRace] - null storeEntryId in PurchaseBoosts");
        return;
    }
    // Counted per player: each player's purchase indices run on their own.
    // A purchase index seen before is a repeat of an accepted purchase (a resend whose
    // acknowledgement was lost) and is ignored silently.
    std::set<int32_t>& accepted = m_purchaseBoostCounts[PlayerSlot(sender)][purchase.StoreEntryGuid.ToString()];
    // insert tests and records in one step: index 3 is new the first time, and a second 3 gives
    // false. An index recorded in a local match stays recorded, so its repeats skip the error
    // below.
    if (!accepted.insert(purchase.PurchaseIndex).second) return;
    if (!LiveMatch()) {
        LogError("ERROR Player tried to purchase boosts during a local match which is not yet supported");
        return;
    }
    // Copied for the callback, because the message may be gone when the answer arrives.
    const base::Guid storeEntry = purchase.StoreEntryGuid;
    const int32_t purchaseIndex = purchase.PurchaseIndex;
    // The callback holds a plain pointer to this race, so the race must still exist when the
    // answer comes.
    m_signalManager->PurchaseBoosts(
        sender, storeEntry,
        [this, sender, storeEntry, purchaseIndex](bool success, const pitlune::SignalManager::ResponseMap& response) {
            OnBoostPurchased(sender, storeEntry, purchaseIndex, success, response);
        });
}

// Ends a purchase in one of three ways. A failed one frees its index, so the same index can be
// sent again. An answer without a usable boost, amount or currency changes nothing and keeps the
// index taken. A good one raises the owned count and tells the client.
void AbstractRace::OnBoostPurchased(int32_t sender, const base::Guid& storeEntry, int32_t purchaseIndex, bool success,
                                    const pitlune::SignalManager::ResponseMap& response) {
    const std::string id = storeEntry.ToString();
    // An errorCode marks a failure even when success is true.
    if (!success || response.contains("errorCode")) {
        std::string code = "0";
        if (response.contains("errorCode")) {
            const auto& value = response["errorCode"];
            // Text is taken as it is and other JSON values are printed, so the number 12 becomes
            // "12"; dump on a string would add quotes.
            code = value.is_string() ? value.get<std::string>() : value.dump();
        }
        LogError(base::Format("Client tried to purchase boosts with the guid '{0}', but it failed with errorCode '{1}'.",
                              id, code));
        // The same purchase index may be tried again.
        m_purchaseBoostCounts[PlayerSlot(sender)][id].erase(purchaseIndex);
        return;
    }
    std::string boostId;
    if (response.contains("boostId")) {
        const auto& value = response["boostId"];
        // Blanks are removed before the test for empty, so an id made of spaces counts as missing
        // and one with a line end still matches the list.
        boostId = WithoutBlanks(value.is_string() ? value.get<std::string>() : value.dump());
    }
    if (boostId.empty()) {
        LogError(base::Format("Trying to buy Boost with id '{0}' has returned an invalid boostId (is null = {1})", id,
                              false));
        return;
    }
    // Amount must be at least 1 and the currency at least 0. Both are checked before the owned
    // count is touched, so a bad answer can't leave half a purchase behind. The order of the tests
    // matters: get on a value that is no number would throw its own error.
    if (!response.contains("amount") || !response["amount"].is_number() || response["amount"].get<int64_t>() < 1) {
        throw base::ArgumentNullException("boostAmount");
    }
    if (!response.contains("hardCurrency") || !response["hardCurrency"].is_number() ||
        response["hardCurrency"].get<int64_t>() < 0) {
        throw base::ArgumentNullException("hardCurrency");
    }
    const auto amount = static_cast<int32_t>(response["amount"].get<int64_t>());
    const auto currency = static_cast<int32_t>(response["hardCurrency"].get<int64_t>());
    const std::size_t slot = PlayerSlot(sender);
    if (slot < m_boosts.size()) {
        for (const auto& boost : m_boosts[slot]) {
            if (!boost || boost->Guid != boostId) continue;
            boost->Owned += amount;
            m_networking->SendMessageToClient(std::make_shared<Messages::BoostPurchased>(id, boostId, amount, currency),
                                              static_cast<uint8_t>(sender));
            return;
        }
    }
    throw base::ArgumentNullException("Boost not found with boostId '" + id + "', which shoudn't be possible.");
}

void AbstractRace::CmdSendEmote(const UDPMessageBase& message, int32_t sender) {
    // The filter sees an emote before the mode is checked, so one sent before the race countdown
    // also passes through it. PlayerSlot has limited the sender to 0 or 1, which the address of
    // the outgoing message depends on.
    MessageFilter& filter = m_playerEmoteFilters.at(PlayerSlot(sender));
    if (filter.ShouldFilterMessage(ElapsedRealTime())) {
        Log(base::Format("filtering msg from player {0} as limit reached", sender));
        return;
    }
    if (static_cast<int32_t>(Mode()) < static_cast<int32_t>(RaceMode::RaceCountdown)) return;
    const auto& emote = As<Messages::SendEmote>(message);
    // Goes to the opponent: 1 - sender turns 0 into 1 and 1 into 0. A new message is built from
    // the emote id instead of passing on the one received.
    m_networking->SendMessageToClient(std::make_shared<Messages::SendEmote>(emote.EmoteId),
                                      static_cast<uint8_t>(1 - sender));
}

// Unlike CmdQualifyingPlayerLoaded this has no mode check, so the player counts as joined whenever
// the message arrives.
void AbstractRace::CmdPlayerRaceReadyReceived(int32_t sender) {
    Log(base::Format("[Matchmaking] Player {0} Race Ready Received", sender));
    Team(sender)->m_raceReadyReceived = true;
    m_playersJoinedMatch[PlayerSlot(sender)] = true;
}

void AbstractRace::CmdConnectionQualityChanged(const UDPMessageBase& message, int32_t sender) {
    const auto& quality = As<Messages::ConnectionQualityChangeMessage>(message);
    Log(base::Format("Player {0}. Connection changed. Quality: {1}, Packet Loss: {2}, Latency: {3}", sender,
                     quality.Quality, quality.PacketLoss, quality.Latency));
}

void AbstractRace::CmdQualifyingPlayerFinishedAnim(int32_t sender) {
    const auto team = Team(sender);
    if (Mode() == RaceMode::Qualifying) {
        Log(base::Format("[Qualifying] Player {0} Finished Anim", sender));
        team->m_readyToStartQualifyingCountdown = true;
        return;
    }
    // The flag was set in time, so this is a repeat that came after the mode moved on and needs no
    // error.
    if (team->m_readyToStartQualifyingCountdown) return;
    LogError(base::Format("Discarded player {0} finishedAnim message because the server was in {1}. This player did not "
                          "finish their lap anim in time and should have been disconnected.",
                          sender, Mode()));
}

void AbstractRace::CmdTryOpenDrs(const UDPMessageBase& message, int32_t sender) {
    const auto& drs = As<Messages::TryOpenDrs>(message);
    Log(base::Format("TryOpenDrs received from player {0} driver {1}", drs.TeamIndex, drs.DriverIndex));
    // A player opens only its own team's system; the car decides whether it is ready.
    if (drs.TeamIndex != sender) return;
    for (const CarPtr& car : *Cars) {
        if (car->TeamIndex() == sender && car->DriverIndex() == drs.DriverIndex) {
            car->TryOpenDrs();
            return;
        }
    }
}

// ---- Debug commands ----

void AbstractRace::DispatchDebugCommand(const UDPMessageBase& message, int32_t type) {
    switch (static_cast<T>(type)) {
        // The argument is the number of laps after the current one: 0 makes it the last, 1 the
        // last but one.
        case T::DebugMakeThisFinalLap: DebugMakeLastLaps(0); break;
        case T::DebugMakePenultimateLap: DebugMakeLastLaps(1); break;
        case T::DebugEndMatch: DebugEndMatch(message); break;
        case T::DebugCrashCar: {
            ServerCar& car = CarAtIndex(As<Messages::DebugCrashCar>(message).CarIndex);
            car.CrashBehaviour.Crash(pitlune::ECrashType::CarHit);
            Log(base::Format("Debug crash car: {0}", car));
            break;
        }
        case T::DebugSetPowerUnitBattery: {
            const auto& battery = As<Messages::DebugSetPowerUnitBattery>(message);
            ServerCar& car = CarAtIndex(battery.CarIndex);
            car.PowerUnitBattery = battery.NormalizedPowerUnitBattery;
            Log(base::Format("Debug set {0} power unit battery to {1}", car, battery.NormalizedPowerUnitBattery));
            break;
        }
        case T::DebugSetTyres: {
            const auto& tyres = As<Messages::DebugSetTyres>(message);
            if (!IsRaceTyre(tyres.TyreType)) {
                LogError(base::Format("Debug set tyres to [{0}]! Something's wrong, ignoring this message...",
                                      static_cast<int32_t>(tyres.TyreType)));
                break;
            }
            ServerCar& car = CarAtIndex(tyres.CarIndex);
            car.CurrentTyres = tyres.TyreType;
            car.TyreCondition = tyres.TyreCondition;
            Log(base::Format("Debug set {0} tyres to {1} {2}", car, tyres.TyreType, tyres.TyreCondition));
            break;
        }
        case T::DebugSetBotStatBuff: {
            const uint8_t buff = As<Messages::DebugSetBotStatBuff>(message).BotStatBuff;
            Log(base::Format("cmdDebugSetBotStatBuff. AIBot Stat Buff set to: {0}.", buff));
            for (const CarPtr& car : Cars->CarsOfType(ECarType::AIBot)) {
                // The byte is a percentage: 25 becomes 0.25, and 255 gives the largest buff, 2.55.
                // Each car gets a boost object of its own, so what one car does to its boost
                // leaves the others alone.
                car->SetBoost(std::make_shared<pitlune::BoostRaceData>(*Rules, static_cast<float>(buff) / 100.0f));
                car->ApplyBoost();
            }
            break;
        }
        case T::DebugSetWeather: {
            const pitlune::WeatherType weather = As<Messages::DebugSetWeather>(message).WeatherType;
            Weather().DebugForceWeather(weather);
            Log(base::Format("Forcing a change in weather: {0}", weather));
            break;
        }
        case T::DebugWinBestLap: {
            const uint8_t carIndex = As<Messages::DebugWinBestLap>(message).CarIndex;
            Cars->DebugSetCarWithBestRaceLap(carIndex);
            Log(base::Format("Debug > forcing car {0} to win best lap time", carIndex));
            break;
        }
        case T::DebugDisableCollisionBreakdowns:
            for (const CarPtr& car : *Cars) car->DisableBreakdownsAndCollisions = true;
            Helpers::RaceLogExtensions::LogDebugDisableCollisionBreakdownsMessageReceived(*m_logger);
            break;
        case T::DebugForceOvertake: {
            const auto& overtake = As<Messages::DebugForceOvertake>(message);
            const CarPtr carToOvertake = Cars->GetCar(overtake.CarToOvertakeIndex);
            const CarPtr carThatWillOvertake = Cars->GetCar(overtake.OvertakenCarIndex);
            m_raceManipulator->ForceOvertake(carToOvertake, carThatWillOvertake, {});
            break;
        }
        case T::DebugTemporarilySetMaxStats: {
            const auto& stats = As<Messages::DebugTemporarilySetMaxStats>(message);
            m_raceManipulator->TemporarilySetMaxStats(Cars->GetCar(stats.CarIndex), stats.ModifierSeconds);
            break;
        }
        case T::DebugTemporarilySetMinStats: {
            const auto& stats = As<Messages::DebugTemporarilySetMinStats>(message);
            m_raceManipulator->TemporarilySetMinStats(Cars->GetCar(stats.CarIndex), stats.ModifierSeconds);
            break;
        }
        case T::DebugSetFeatureRaceProgressOverride: {
            const auto& set = As<FeatureRaces::Messages::MsgDebugSetFeatureRaceProgressOverride>(message);
            // Outside a feature race the cast gives null, and the command does nothing.
            if (auto* race = dynamic_cast<FeatureRaces::FeatureRaceInProgressMode*>(m_currentMode.get())) {
                race->RaceChallengesManager().DebugSetRaceChallengeProgressOverride(set.ChallengeIndex,
                                                                                    set.ProgressOverride);
            }
            break;
        }
        case T::DebugEndFeatureRace: {
            const auto& end = As<FeatureRaces::Messages::MsgDebugEndFeatureRace>(message);
            // Set whatever mode the race is in: outside a feature race the laps still change and
            // DebugCompleteEndOfMatch still runs, while the challenges and EndNow are skipped.
            for (const CarPtr& car : *Cars) car->DebugSetLap(LapCount());
            if (auto* race = dynamic_cast<FeatureRaces::FeatureRaceInProgressMode*>(m_currentMode.get())) {
                if (end.CompleteAllChallenges) {
                    race->RaceChallengesManager().DebugCompleteAllChallenges();
                    // Sent after the challenges are completed and before the mode is ended, so the
                    // update can carry their completed state.
                    race->RaceChallengesManager().SendRaceObjectivesUpdateMsg();
                }
                race->EndNow();
            }
            DebugCompleteEndOfMatch();
            break;
        }
        default: break;
    }
}

void AbstractRace::DebugMakeLastLaps(int32_t extraLaps) {
    // Starts at 1, so the race keeps at least one lap even with no player car. With player cars on
    // laps 4 and 6, extraLaps 0 gives a race of 6 laps and 1 gives 7.
    int32_t lap = 1;
    for (const CarPtr& car : Cars->PlayerCars()) lap = std::max(lap, car->CurrentLap());
    SetLapCount(lap + extraLaps);
}

// Forces a result through car positions instead of writing ranks: each car is put on the same lap,
// the two teams' cars are lined up before the end of the track, and the rank update in
// DebugCompleteEndOfMatch turns the distances into ranks.
void AbstractRace::DebugEndMatch(const UDPMessageBase& message) {
    const auto& end = As<Messages::DebugEndMatch>(message);
    Log(base::Format("Server received debug end match, winner = {0} draw = {1}", end.WinningTeam, end.Draw));
    // Thrown before the first car is moved, so a race without a layout stays as it was.
    if (!m_trackLayout) throw pitlune::NullReferenceException("The race has no track layout");
    const int32_t winner = end.WinningTeam;
    const int32_t other = 1 - winner;
    // Positions by driver, 0 then 1. In a draw the named winner takes 1 and 4 and the other team 2
    // and 3, so both add up to 5; otherwise the winner takes 1 and 2.
    const std::array<int32_t, 2> winnerPositions = end.Draw ? std::array<int32_t, 2>{1, 4} : std::array<int32_t, 2>{1, 2};
    const std::array<int32_t, 2> otherPositions = end.Draw ? std::array<int32_t, 2>{2, 3} : std::array<int32_t, 2>{3, 4};
    const float trackDistance = m_trackLayout->TrackDistance;
    for (const CarPtr& car : *Cars) {
        car->DebugSetLap(LapCount());
        const int32_t team = car->TeamIndex();
        const int32_t driver = car->DriverIndex();
        // The driver range also guards the array index below.
        const bool ranked = !car->IsSafetyCar() && (team == winner || team == other) && driver >= 0 && driver < 2;
        if (ranked) {
            const int32_t position = (team == winner ? winnerPositions : otherPositions)[static_cast<std::size_t>(driver)];
            // Cars stand 100 apart: on a track of 5000, position 1 is at 4900 and position 4 at
            // 4600.
            const float back = 100.0f * static_cast<float>(position);
            car->DebugSetTrackDistance(trackDistance - back);
        } else {
            // On the same lap at distance 0, these cars are behind the ranked ones; they are also
            // taken off the track.
            car->DebugSetTrackDistance(0.0f);
            car->CrashBehaviour.RemoveFromTrack();
        }
    }
    // A cast that doesn't fit gives null. In other modes neither EndNow runs, yet the end-of-match
    // step below still does.
    if (auto* race = dynamic_cast<RaceInProgressMode*>(m_currentMode.get())) race->EndNow();
    if (auto* race = dynamic_cast<FeatureRaces::FeatureRaceInProgressMode*>(m_currentMode.get())) race->EndNow();
    DebugCompleteEndOfMatch();
}

void AbstractRace::DebugCompleteEndOfMatch() {
    // Every car counts as finished, so the rank update gives each its final rank in track order.
    for (const CarPtr& car : *Cars) car->SetFinishedRace(true);
    // The order matters: finished flags first, then the update that ranks the cars, then the
    // ticks, which must carry the final ranks.
    Cars->Update();
    std::vector<Messages::CarTickFast> ticks(static_cast<std::size_t>(Cars->NumCars()));
    Cars->GetFastTicks(ticks);
    m_networking->SendMessageToClients(std::make_shared<Messages::RaceTickFast>(
        std::make_shared<std::vector<Messages::CarTickFast>>(std::move(ticks)), ElapsedRealTime()));
    m_raceFinishingTimer = Rules->TimeAtEndOfRace;
}

}  // namespace QZSimulation
