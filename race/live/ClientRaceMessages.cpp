// The client race's dispatch of received race messages and their handlers (the fast tick has
// its own file).

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/EmptyMessages.h"
#include "race/live/ClientRace.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <algorithm>
#include <any>
#include <exception>
#include <limits>
#include <typeinfo>

namespace QZSimulation {

using namespace Messages;
using pitlune::RaceMode;
using pitlune::RaceResult;
using pitlune::WeatherType;

namespace {

// Takes received messages by type, casts each to its class and passes it to a handler, containing
// failures so that a bad message costs only itself. The race mode carries the order of events:
// qualifying results open the race, the countdown or the start leaves qualifying, and the finish
// closes it, with mode tests keeping repeats from counting twice. Fast ticks go straight to the
// cars or through the tick smoother, and the newest one is kept so that the finish can apply it.
// The weather getters share the latest update and return fallback values until one has arrived.
bool IsRainy(WeatherType weather) { return weather == WeatherType::LightRain || weather == WeatherType::HeavyRain; }

}  // namespace

// Throws instead of returning null, so handlers can use the result without a test. The init and
// slow tick handlers also call it only to check an index and ignore the result; index 30 in a race
// of 23 cars ends the message there.
ClientCar* ClientRace::CarFromWire(int32_t carIndex, std::string_view message) const {
    ClientCar* car = Cars.TryGetCar(carIndex);
    if (!car)
        throw MessageDoesNotFitRace(base::Format("{0}: car index {1} is not a car of this race ({2} cars)", message,
                                                 carIndex, Cars.NumCars()));
    return car;
}

template <typename T, typename Handler>
void ClientRace::Execute(const MessagePtr& message, QZMessageTypes messageType, Handler&& handler) {
    // The handler receives shared ownership, which lets the fast tick, weather and finish handlers
    // keep the message after this call without copying it.
    auto typed = std::dynamic_pointer_cast<T>(message);
    if (!typed) {
        // Applied to a reference, typeid names the object's actual class, so the log shows what
        // really arrived.
        const UDPMessageBase& base = *message;
        LogError(base::Format("Couldn't cast message to correct type: {0} to {1}", static_cast<int32_t>(messageType),
                              typeid(base).name()));
        return;
    }
    handler(typed);
}

void ClientRace::CastAndExecuteMessage(const MessagePtr& message, QZMessageTypes messageType) {
    // Stopped here because Execute dereferences the message to name its class when a cast fails.
    if (!message) {
        LogError(base::Format("Can't consume null message of type: {0}", ToString(messageType)));
        return;
    }
    try {
        switch (messageType) {
            case QZMessageTypes::PlayerSwappedForBot:
                Execute<PlayerSwappedForBot>(message, messageType, [&](const auto&) { OpponentIsBot = true; });
                break;
            case QZMessageTypes::BoostPurchased:
                Execute<BoostPurchased>(message, messageType, [&](const auto& m) { RpcBoostPurchased(*m); });
                break;
            case QZMessageTypes::UpdateTeamLivery:
                Execute<UpdateTeamLivery>(message, messageType, [&](const auto& m) {
                    if (m->TeamIndex != RivalTeamIndex) return;
                    Log(base::Format("Got rival team livery ({0}): {1}. Colours: {2}, {3}, {4}", m->HasLivery(),
                                     m->Livery.ToString(), m->ColourPrimary.ToString(), m->ColourSecondary.ToString(),
                                     m->ColourTertiary.ToString()));
                });
                break;
            case QZMessageTypes::UpdateOpponentBoosts:
                Execute<UpdateOpponentBoosts>(message, messageType, [&](const auto& m) { RpcUpdateOpponentBoosts(*m); });
                break;
            case QZMessageTypes::RaceTickSlow:
                Execute<RaceTickSlow>(message, messageType, [&](const auto& m) {
                    // The smoother predicts with its own cars, so the slow values go to it as well
                    // as to the cars on screen.
                    if (m_tickSmoother) m_tickSmoother->SetSlowTick(*m);
                    RpcRaceTickSlow(*m);
                });
                break;
            case QZMessageTypes::SendEmote:
                Execute<SendEmote>(message, messageType, [&](const auto& m) { RpcUpdateEmotes(*m); });
                break;
            case QZMessageTypes::QualifyingResults:
                Execute<QualifyingResults>(message, messageType, [&](const auto& m) { RpcQualifyingResults(*m); });
                break;
            case QZMessageTypes::QualifyingFinishCountdown:
                Execute<QualifyingFinishCountdown>(message, messageType,
                                                   [&](const auto& m) { RpcQualifyingCountdown(*m); });
                break;
            case QZMessageTypes::RaceCountdown:
                Execute<RaceCountDown>(message, messageType, [&](const auto& m) { RpcRaceCountdown(*m); });
                break;
            case QZMessageTypes::RaceStarted:
                Execute<RaceStarted>(message, messageType, [&](const auto&) { RpcRaceStarted(); });
                break;
            case QZMessageTypes::RaceFinished:
                Execute<Messages::RaceFinished>(message, messageType, [&](const auto& m) { RpcRaceFinished(m); });
                break;
            case QZMessageTypes::RaceTickFast:
                Execute<RaceTickFast>(message, messageType, [&](const auto& m) {
                    // Without smoothing the tick is applied at once. With it the tick is only
                    // queued, and the cars move when the smoother plays it back.
                    if (!IsUsingTickSmoother()) {
                        RpcRaceTickFast(*m, LocalRaceHostCars);
                    } else if (m_tickSmoother) {
                        m_tickSmoother->PutTick(m);
                        // Ticks may arrive out of order. One for 41.5 after one for 42.0 still
                        // goes to the smoother but does not replace the newest, which
                        // RpcRaceFinished uses to bring the cars to their last places.
                        if (!m_latestServerTick || m->RaceTime >= m_latestServerTick->RaceTime) m_latestServerTick = m;
                    }
                });
                break;
            case QZMessageTypes::CarHasFinishedSector:
                Execute<CarFinishedSector>(message, messageType, [&](const auto& m) { RpcRecordSectorTime(*m); });
                break;
            case QZMessageTypes::ScheduleWeatherChange:
                Execute<WeatherUpdate>(message, messageType, [&](const auto& m) { RpcScheduleWeatherChange(m); });
                break;
            case QZMessageTypes::RaceInitTick:
                Execute<RaceInitTick>(message, messageType, [&](const auto& m) {
                    if (m_tickSmoother) m_tickSmoother->SetInitTick(*m);
                    RpcRaceInitTick(*m);
                });
                break;
            case QZMessageTypes::FeatureRaceInit:
                Execute<FeatureRaces::Messages::MsgFeatureRaceInit>(message, messageType, [&](const auto& m) {
                    if (m_featureRace) m_featureRace->RpcInitFeatureRace(*m);
                });
                break;
            case QZMessageTypes::RaceChallengesUpdate:
                Execute<FeatureRaces::Messages::MsgRaceChallengesUpdate>(message, messageType, [&](const auto& m) {
                    if (m_featureRace) m_featureRace->RpcUpdateRaceChallenges(*m);
                });
                break;
            default:
                Log(base::Format("No handler for {0}, ignoring message.", ToString(messageType)));
                break;
        }
    } catch (const MessageDoesNotFitRace& e) {
        // Has its own clause so that a message which does not belong to this race is logged as
        // dropped, while other exceptions are logged as failures.
        LogError(base::Format("Dropping {0}: {1}", ToString(messageType), e.what()));
    } catch (const std::exception& e) {
        // A failure ends only its own message; the pass goes on with the next one.
        LogError(base::Format("{0} failed: {1}", ToString(messageType), e.what()));
    }
}

void ClientRace::RpcQualifyingResults(const QualifyingResults& msg) {
    // Accepted only before any other mode. The mode becomes Qualifying below, so a second copy
    // stops here and cannot add the player's runs again.
    if (m_raceMode != RaceMode::None) {
        LogError("Ignoring duplicate qualifying results");
        return;
    }
    // Fewer lap times than cars are accepted, more are not. The number of runs must match exactly
    // because the loop below computes positions in that list without a further check.
    if (static_cast<int32_t>(msg.QualifyingLapTimes.size()) > Cars.NumCarsExceptSafety() ||
        msg.LapTimes.size() != static_cast<std::size_t>(QualifyingResults::k_totalRunCount))
        throw MessageDoesNotFitRace(base::Format("{0} lap times and {1} runs for {2} cars",
                                                 msg.QualifyingLapTimes.size(), msg.LapTimes.size(),
                                                 Cars.NumCarsExceptSafety()));
    QualifyingWeather = msg.Weather;
    QualifyingTemperature = msg.Temperature;
    for (std::size_t i = 0; i < msg.QualifyingLapTimes.size(); ++i) {
        // Lap times begin at car index 1, so entry 0 belongs to car 1.
        ClientCar* car = CarFromWire(static_cast<int32_t>(i) + 1, "QualifyingResults");
        car->SetQualifyingTime(msg.QualifyingLapTimes[i]);
        if (!car->IsLocalPlayer()) continue;
        for (int32_t k = 0; k < k_raceStartLapTimes; ++k) {
            // The list holds all runs of driver 0 and then those of driver 1. With three runs a
            // driver, driver 1 reads positions 3, 4 and 5.
            const auto& run = msg.LapTimes[static_cast<std::size_t>(k_raceStartLapTimes * car->DriverIndex() + k)];
            car->AddQualifyingRun(run.Tyres(), run.Time());
        }
    }
    const ClientCar* player0 = Cars.GetLocalPlayerCar(0);
    const ClientCar* player1 = Cars.GetLocalPlayerCar(1);
    const int32_t runs0 = player0 ? player0->NumQualifyingRuns() : 0;
    const int32_t runs1 = player1 ? player1->NumQualifyingRuns() : 0;
    // Too few runs are only reported; qualifying goes on with what was received.
    if (runs0 < 3 || runs1 < 3)
        LogError(base::Format("Did not receive all of the player's qualifying runs! Driver0={0}, Driver1={1}", runs0,
                              runs1));
    Log(base::Format("Client received qualifying results ({0}, {1}c)", pitlune::ToString(msg.Weather), msg.Temperature));
    SetMode(RaceMode::Qualifying);
    for (const auto& car : Cars)
        if (!car->IsSafetyCar()) car->StartQualifying();
    // Ranks are also set on fast ticks, but receivers of the event routed below may read them
    // before the first tick comes.
    SetQualifyRanks();
    Log("Invoking RaceQualifyingReceived");
    Route(pitlune::MultiplayerEventCode::RaceQualifyingReceived);
}

void ClientRace::RpcQualifyingCountdown(const QualifyingFinishCountdown& msg) {
    if (HasRival()) {
        const auto rival = RivalTeam();
        // The message repeats with each count, so the event is raised only when the rival's
        // readiness differs from what is stored.
        if (rival->m_qualifyingReadiedUp != msg.RivalReady) {
            rival->m_qualifyingReadiedUp = msg.RivalReady;
            OnQualifyingPlayerReadyUp.Invoke(RivalTeamIndex, msg.RivalReady);
        }
    }
    LastQualifyingCountdown = msg.Count;
    // A count of zero is stored like the others but not announced.
    if (msg.Count != 0) OnQualifyFinishCountdown.Invoke(msg);
}

void ClientRace::RpcRaceCountdown(const RaceCountDown& msg) {
    // The first count leaves qualifying and changes the mode, so later counts skip this and only
    // pass their number on.
    if (m_raceMode == RaceMode::Qualifying || m_raceMode == RaceMode::QualifyingEndCountdown) {
        OnQualifyingExit();
        SetMode(RaceMode::RaceCountdown);
    }
    if (m_isFirstEasyRace) m_emoteManager.OnEasyRaceCountdown(msg.Count);
    // The values travel as std::any, which keeps the exact type. The name is wrapped in
    // std::string because a bare literal would be stored as a character pointer and could not be
    // read back as a string.
    if (msg.Count == 0)
        Route(pitlune::QuarnAudioEventCode::PlayAmbient,
              std::vector<std::any>{std::string("Race_Ambient"), 1.0f, 1.0f});
    OnRaceCountDown.Invoke(msg.Count);
}

// Runs once on the way out of qualifying, from the countdown or, if none came, from the start
// itself. Listeners are told before the qualifying ranks are copied to the race ranks, so they
// must not expect the copied ranks yet.
void ClientRace::OnQualifyingExit() {
    for (const auto& car : Cars) car->Active = true;
    OnQualifyingFinished.Invoke();
    Cars.CopyRaceRankFromQualifying();
}

void ClientRace::RpcRaceStarted() {
    // Saved whether or not a fast tick has already started the race, which is why it stands before
    // the InRace test.
    if (m_isFirstEasyRace) {
        m_services.save->m_hasStartedFirstEasyRace = true;
        WriteSave();
    }
    if (!InRace()) HandleStartOfRace();
}

void ClientRace::HandleStartOfRace() {
    // The race can start without a countdown having been received, in which case the steps of
    // leaving qualifying are made up for here. After a countdown they have already run and must
    // not run again.
    if (m_raceMode == RaceMode::Qualifying || m_raceMode == RaceMode::QualifyingEndCountdown) {
        OnQualifyingExit();
        OnRaceStarted.Invoke();
        StartCars();
    } else if ((m_services.isFtueInPracticeRace && m_services.isFtueInPracticeRace()) ||
               m_raceMode == RaceMode::RaceCountdown) {
        OnRaceStarted.Invoke();
        StartCars();
    } else {
        LogError("Received rpcRaceTickFast when game was in state: " + pitlune::ToString(m_raceMode));
    }
    // Set after OnRaceStarted, so its listeners still see the mode the race came from. It is also
    // set when the branch above logged an error and started no cars, and later ticks are then
    // handled as race ticks.
    SetMode(RaceMode::Race);
    if (m_services.commentaryStartRace) m_services.commentaryStartRace();
}

void ClientRace::StartCars() {
    for (const auto& car : Cars) {
        car->RaceStarted();
        // Lap 0 marks the starting set. For the other teams' cars, OverrideInitialTyres may
        // replace this record on the first race tick.
        if (!car->IsSafetyCar()) m_statTracker->RecordTyreChange(car->CarIndex(), 0, car->CurrentTyres);
    }
}

void ClientRace::RpcRaceInitTick(const RaceInitTick& msg) {
    if (Cars.NumCars() == 0) {
        LogError("RpcRaceInitTick> ClientRace CarManager has no cars yet!");
        return;
    }
    // All indices are checked before the second loop writes anything. In a single loop, a bad
    // index in the last record would leave the earlier cars changed and the message dropped.
    for (const auto& record : msg.AllCarInitTicks) CarFromWire(record.Index, "RaceInitTick");
    for (const auto& record : msg.AllCarInitTicks) Cars.TryGetCar(record.Index)->SetInitTick(record);
}

void ClientRace::RpcRaceTickSlow(const RaceTickSlow& msg) {
    // A tick that names a car the race lacks is dropped whole, before it changes anything.
    if (Cars.NumCars() > 0)
        for (const auto& record : *msg.CarUpdates) CarFromWire(record.Index, "RaceTickSlow");
    Temperature = msg.Temperature;
    // The wire's percent byte may exceed 100; the race's wetness runs from dry (0) to wet (1).
    TrackWetness = std::clamp(static_cast<float>(msg.TrackWetness) * 0.01f, 0.0f, 1.0f);
    // Temperature and wetness belong to the race, not to a car, so they are kept even before cars
    // exist. By now a wire value of 45 has become 0.45 and one of 130 has become 1.
    if (Cars.NumCars() == 0) {
        LogError("RpcRaceTickSlow> ClientRace CarManager has no cars yet!");
        return;
    }
    // The pointers are used without a null test because the loop at the top has already looked up
    // every index.
    for (const auto& record : *msg.CarUpdates) Cars.TryGetCar(record.Index)->SlowUpdate(record);
}

void ClientRace::RpcRecordSectorTime(const CarFinishedSector& msg) {
    ClientCar* car = CarFromWire(msg.CarIndex, "CarHasFinishedSector");
    // A sector outside the layout's three, or a lap past the one after the finish, cannot
    // belong to this race; refusing it keeps the car's per-lap table bounded.
    if (msg.Sector < 0 || msg.Sector >= ClientCar::k_sectors || msg.Lap < 0 || msg.Lap > LapCount + k_lapMargin)
        throw MessageDoesNotFitRace(base::Format("sector {0} of lap {1} does not fit a race of {2} laps", msg.Sector,
                                                 msg.Lap, LapCount));
    // Comes first because the commentary and the lap time below both read the sector just stored.
    car->RecordSectorTime(msg.RaceTime, msg.Lap, msg.Sector);
    if (InRace()) SectorFinishCommentary(*car, msg.Lap, msg.Sector);
    OnCarHasFinishedSector.Invoke(msg.CarIndex, msg.RaceTime);
    // Sector 2 closes a lap. Lap 0 gives no lap time, so it raises the sector event but not the
    // lap event.
    if (msg.Sector == 2 && msg.Lap >= 1) {
        car->RecordLapTime(car->GetLapTime(msg.Lap));
        OnCarHasFinishedLap.Invoke(msg.CarIndex);
    }
}

void ClientRace::SetLocalRaceResult(RaceResult result, std::string_view reason) {
    Log(base::Format("Set Race Result [{0}]: {1}", pitlune::ToString(result), reason));
    LocalRaceResult = result;
    // Positive values count wins in a row and negative ones losses. A win takes 2 to 3 and -3 to
    // 1, a loss takes 2 to -1 and -1 to -2, and a draw gives 0; another result leaves the value
    // alone. Being a reference, it changes the save directly, and WriteSave then stores it.
    int32_t& streak = m_services.save->m_winStreak;
    switch (result) {
        case RaceResult::PlayerWon:
            streak = streak < 0 ? 1 : streak + 1;
            break;
        case RaceResult::RivalWon:
            streak = streak < 1 ? streak - 1 : -1;
            break;
        case RaceResult::Draw:
            streak = 0;
            break;
    }
    WriteSave();
}

void ClientRace::RpcRaceFinished(const std::shared_ptr<Messages::RaceFinished>& msg) {
    // Kept before the mode test, so a result that arrives after a disconnection has ended the race
    // still reaches GetServerRaceResult and the scores.
    RaceFinished = msg;
    // Everything below may happen only once a race: a repeat would add to the win streak and the
    // finished races again.
    if (m_raceMode == RaceMode::Finished) return;
    // The feature race writes its completed challenges back before anyone hears of the finish.
    if (m_featureRace) m_featureRace->OnRaceFinished();
    const bool won = m_playerTeamIndex == msg->Winner;
    // Gets the number of races finished before this one, as the count is raised further down: with
    // 7 stored, 7 is passed and 8 is saved.
    if (m_networking) m_networking->WriteRaceResults(m_services.save->m_racesFinished, won);
    SetLocalRaceResult(won ? RaceResult::PlayerWon : RaceResult::RivalWon,
                       base::Format(won ? "Race finished, winner is player team. Player({0}) == Winner({1})"
                                        : "Race finished, winner is NOT player team. Player({0}) == Winner({1})",
                                    m_playerTeamIndex, msg->Winner));
    // Worked out before the mode changes, because the last tick and SetMode below can both alter
    // it and the analytics call still needs the answer.
    const bool normal = m_raceMode == RaceMode::RaceCountdown || InRace() || m_raceMode == RaceMode::WaitingForConnection;
    if (normal) {
        // The cars end on the server's last tick, not half a second of playback behind it.
        if (m_latestServerTick && m_tickSmoother && m_latestServerTick->RaceTime > RaceTime)
            RpcRaceTickFast(*m_latestServerTick, &m_tickSmoother->CarManager());
        // Must follow the last tick, since RpcRaceTickFast ignores ticks once the mode is
        // Finished.
        SetMode(RaceMode::Finished);
        Log("Received racefinished");
        Route(pitlune::MultiplayerEventCode::RaceFinished);
    } else {
        EndWithError("Received racefinished during " + pitlune::ToString(m_raceMode) + " state. Assume disconnected.");
    }
    ++m_services.save->m_racesFinished;
    WriteSave();
    for (const auto& car : Cars) {
        CarRaceResultRecord record;
        // A car the message has no result for keeps what it had.
        if (msg->TryGetCarRaceResult(car->CarIndex(), record)) car->SetServerRaceResult(record);
    }
    // A finish before the countdown is a disconnection, and analytics hears it as one.
    if (m_services.raceComplete) m_services.raceComplete(normal ? "finishedNormally" : "disconnected", LocalRaceResult);
    if (normal && m_isFirstEasyRace && m_services.ftueCompleted) m_services.ftueCompleted();
    // Raised last, so listeners find the result, the save and the cars' records already written.
    OnRaceFinished.Invoke();
}

void ClientRace::RpcScheduleWeatherChange(const std::shared_ptr<WeatherUpdate>& msg) {
    // Updates are ordered by nonce. Holding 4, the race drops 3 and a repeated 4 and takes 5, so a
    // late packet cannot bring back an older forecast.
    if (m_latestWeatherUpdate && m_latestWeatherUpdate->Nonce >= msg->Nonce) return;
    // A forecast that arrives before the race is stored but is not counted as a change.
    if (InRace()) ++NumWeatherChanges;
    m_latestWeatherUpdate = msg;
    // Marks the start of the current weather period, which TimeToNextWeatherNormalized measures
    // from.
    m_lastWeatherChangeTime = RaceTime;
    OnWeatherChanged.Invoke(CurrentWeather());
}

void ClientRace::EndWithError(const std::string& text) {
    LogError(text);
    // Added before WriteLogs, so that the written log includes the reason. The mode is Finished
    // before the event is routed, so later ticks and finish messages no longer act on the race.
    if (m_networking) m_networking->AddLog(text);
    SetMode(RaceMode::Finished);
    if (m_networking) m_networking->WriteLogs();
    Route(pitlune::MultiplayerEventCode::DisconnectedFromMatch);
}

bool ClientRace::PurchasePending(const std::string& storeEntryGuid) const {
    return m_unansweredPurchases.contains(storeEntryGuid);
}

void ClientRace::ClosePurchasePopup() {
    // Closing the popup does not cancel the purchase: it stays among the unanswered ones and its
    // confirmation is still honoured. The field is reset before the callbacks, so a listener that
    // calls back in returns here.
    if (!m_purchasePopup) return;
    m_purchasePopup.reset();
    m_purchasePopupAge = 0.0f;
    if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
    OnPurchasePopupClosed.Invoke();
}

void ClientRace::RpcUpdateOpponentBoosts(const UpdateOpponentBoosts& msg) {
    // One entry per rival driver, driver 0 first; a driver the message has no entry for keeps
    // what it carries.
    for (int32_t driver = 0; driver < DriversPerTeam && static_cast<std::size_t>(driver) < msg.Boosts.size(); ++driver) {
        const auto& entry = msg.Boosts[static_cast<std::size_t>(driver)];
        std::shared_ptr<pitlune::BoostRaceData> boost;
        // An entry with an empty guid leaves the pointer null, which takes the boost off the
        // rival's car below.
        if (!entry.BoostGuid.IsEmpty()) {
            const std::string guid = entry.BoostGuid.ToString();
            // The guid is first tried as a bot's stat buff, where rules exist, and then as an
            // ordinary boost. If neither is found the car ends up with none.
            boost = m_rules ? pitlune::BoostRaceData::AttemptToLoadBotStatBuff(*m_rules, guid) : nullptr;
            if (!boost) boost = GetBoostInstance(guid);
            if (boost) boost->Owned = entry.Count;
        }
        ClientCar* car = Cars.GetRivalCar(driver);
        if (!car) continue;
        car->Boost = boost;
        car->CountLabelChange();
        // The prediction takes a record of its own: its cars use up their boosts as the race
        // server's do, which must not change the record the screen shows.
        if (m_tickSmoother && IsUsingTickSmoother())
            m_tickSmoother->SetBoost(car->TeamIndex(), driver, boost ? std::make_shared<pitlune::BoostRaceData>(*boost) : nullptr);
    }
}

void ClientRace::RpcBoostPurchased(const BoostPurchased& msg) {
    const std::string entry = msg.StoreEntryId.ToString();
    const std::string boost = msg.BoostId.ToString();
    Log(base::Format("Boost purchased: Store Entry Id: {0}, Boost Id: {1}, Amount: {2}", entry, boost, msg.BoostAmount));
    // Only the answer to a purchase this race has asked for and not yet seen answered takes
    // currency and adds boosts, whether or not its popup is still open: an unasked or resent
    // confirmation changes nothing.
    if (!PurchasePending(entry)) {
        LogError("Trying to purchase a boost with boostId '" + entry + "', that wasn't prompted from the client race");
        return;
    }
    // Removed before anything is paid out, so a second confirmation of the same purchase fails the
    // test above.
    m_unansweredPurchases.erase(entry);
    // A popup that is waiting for a different purchase stays open.
    if (m_purchasePopup == entry) ClosePurchasePopup();
    ++m_purchaseBoostCounts[entry];
    OnBoostPurchased.Invoke(boost, msg.BoostAmount);
    Log("Reduce player hard currency");
    // If no price is found the error is logged, zero is passed as the amount to spend, and the
    // confirmed boosts are still added.
    const std::optional<int64_t> price = m_services.storeEntryPrice ? m_services.storeEntryPrice(entry) : std::nullopt;
    if (!price) LogError("Couldn't find Boost IAP in storeitems " + entry);
    if (m_services.spendPremiumCurrency) m_services.spendPremiumCurrency(price.value_or(0));
    Log("Change local boosts record");
    if (m_services.addBoosts) m_services.addBoosts(boost, msg.BoostAmount);
}

void ClientRace::RpcUpdateEmotes(const SendEmote& msg) {
    Log(base::Format("Received emote {0}", msg.EmoteId));
    // The check comes before the queue, so emotes received with chat disabled are not held back to
    // appear once it is enabled.
    if (!m_services.save->m_chatEnabled) {
        Log("Ignoring emote as chat disabled");
        return;
    }
    // At most the rate limit's count of the rival's emotes wait to be shown; a flood is dropped.
    AdvanceEmotes();
    if (!m_emoteManager.OnReceivedEmote(static_cast<QZClient::Emotes::EmoteCode>(msg.EmoteId)))
        LogWarning(base::Format("Dropping received emote {0}: {1} already waiting", msg.EmoteId,
                                m_emoteManager.RivalEmotes().Waiting()));
}

// Index 0 is the present weather and 1 the next. An index outside the forecast gives None, unlike
// the temperature and interval getters, which clamp it to the nearest entry.
WeatherType ClientRace::GetWeather(int32_t index) const {
    if (!m_latestWeatherUpdate || index < 0 || index >= WeatherUpdate::k_ForecastLength) return WeatherType::None;
    return m_latestWeatherUpdate->Forecast[static_cast<std::size_t>(index)];
}

int32_t ClientRace::GetTemperature(int32_t index) const {
    // Before the first forecast the slow tick's temperature is returned, whatever the index.
    if (!m_latestWeatherUpdate) return Temperature;
    const int32_t i = std::clamp(index, 0, WeatherUpdate::k_ForecastLength - 1);
    return m_latestWeatherUpdate->TemperatureForecast[static_cast<std::size_t>(i)];
}

int32_t ClientRace::GetWeatherTimeInterval(int32_t index) const {
    if (!m_latestWeatherUpdate) return 0;
    const int32_t i = std::clamp(index, 0, WeatherUpdate::k_ForecastLength - 1);
    return m_latestWeatherUpdate->WeatherTimeIntervals[static_cast<std::size_t>(i)];
}

bool ClientRace::IsRaining() const { return IsRainy(GetWeather(0)); }

bool ClientRace::IsRainForecast() const {
    if (!m_latestWeatherUpdate) return false;
    // Entry 0 is searched too, so this is also true while it is raining now.
    return std::any_of(m_latestWeatherUpdate->Forecast.begin(), m_latestWeatherUpdate->Forecast.end(), IsRainy);
}

float ClientRace::TimeUntilRain() const {
    if (IsRaining()) return 0.0f;
    // GetWeather gives None without an update, so a rainy answer proves the pointer is set. With
    // the next change at 300 and the race at 240 the result is 60. Only the next entry counts:
    // rain further ahead gives the largest float, as if none were coming.
    if (IsRainy(GetWeather(1))) return m_latestWeatherUpdate->NextChangeTime - RaceTime;
    return std::numeric_limits<float>::max();
}

float ClientRace::DurationNextRain() const {
    float duration = IsRaining() && m_latestWeatherUpdate ? m_latestWeatherUpdate->NextChangeTime - RaceTime : 0.0f;
    // Rain that carries on into the next entry is added to what remains of the present one. At
    // 240, with a change at 300 and an interval of 120, the sum is 180; if it is dry now, only the
    // 120 counts.
    if (IsRainy(GetWeather(1))) duration += static_cast<float>(GetWeatherTimeInterval(1));
    return duration;
}

float ClientRace::TimeToNextWeather() const {
    return m_latestWeatherUpdate ? m_latestWeatherUpdate->NextChangeTime - RaceTime : 0.0f;
}

float ClientRace::TimeToNextWeatherNormalized() const {
    if (!m_latestWeatherUpdate) return 0.0f;
    // Gives the share of the period that has passed, not what is left: with the last change at
    // 200, the next at 300 and the race at 225, the result is 0.25.
    return (RaceTime - m_lastWeatherChangeTime) / (m_latestWeatherUpdate->NextChangeTime - m_lastWeatherChangeTime);
}

RaceResult ClientRace::GetServerRaceResult() const {
    // A winner other than the player's team counts as the rival's win, so the server's result is
    // never a draw; only the local fallback can be one.
    if (RaceFinished) return RaceFinished->Winner == m_playerTeamIndex ? RaceResult::PlayerWon : RaceResult::RivalWon;
    LogWarning(base::Format("Don't have server race result yet, returning local result [{0}]",
                            pitlune::ToString(LocalRaceResult)));
    return LocalRaceResult;
}

void ClientRace::GetPlayerAndRivalRaceScore(int32_t& playerScore, int32_t& rivalScore) const {
    auto scoreOf = [&](int32_t team) -> int32_t {
        // The server's scores take precedence once received. Until then, or for a team beyond
        // their list, the score comes from the team held here, or is 0 if there is none.
        if (RaceFinished && RaceFinished->teamScores && team < static_cast<int32_t>(RaceFinished->teamScores->size()))
            return (*RaceFinished->teamScores)[static_cast<std::size_t>(team)];
        const auto info = Cars.GetTeam(team);
        return info ? info->Score() : 0;
    };
    playerScore = scoreOf(m_playerTeamIndex);
    rivalScore = RivalTeam() ? scoreOf(RivalTeamIndex) : 0;
    // A forfeit clears the player's score only when the rival has won, and the rival's score is
    // left as it is.
    if (GetServerRaceResult() == RaceResult::RivalWon && DidPlayerForfeit) playerScore = 0;
}

bool ClientRace::DidRaceFinishEarlyDueToRetiredCars() const {
    if (m_raceMode != RaceMode::Finished) return false;
    // Both cars must exist and be retired, so an absent car does not count as a retired one. The
    // test is made per team: one retired car on each side is not an early finish.
    auto bothRetired = [](const ClientCar* a, const ClientCar* b) { return a && b && a->Retired() && b->Retired(); };
    if (bothRetired(Cars.GetLocalPlayerCar(0), Cars.GetLocalPlayerCar(1))) return true;
    return HasRival() && bothRetired(Cars.GetRivalCar(0), Cars.GetRivalCar(1));
}

}  // namespace QZSimulation
