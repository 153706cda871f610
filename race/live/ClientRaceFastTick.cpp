// Applying a fast tick: the cars move, each car's changes of style, tyres, breakdown, pit state,
// retirement, finish and DRS become race events, and the race commentary is triggered.

#include "base/Format.h"
#include "race/live/ClientRace.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/TrackLayout.h"

#include <exception>

namespace QZSimulation {

using namespace Messages;
using pitlune::ECommentId;
using pitlune::EPitState;
using pitlune::ERetiredState;
using pitlune::ETyreType;
using pitlune::RaceMode;

// Moves all cars first and only then compares each tick entry with the state its car still holds,
// so that handlers of a change find the other cars already in their new places. Ranks, duel checks
// and safety car transitions follow, since they compare cars with one another and need the whole
// step applied. Entries and cars are matched by position, and an exception raised for one car is
// logged and ends only that car's part of the pass. The race's mode decides where ranks come from
// and whether tyre changes count as pit stops.
void ClientRace::RpcRaceTickFast(const RaceTickFast& tick, const ServerCarManager* serverCarManager) {
    // A tick can still arrive after the result is in; applying it would move cars and raise events
    // on a race already scored.
    if (m_raceMode == RaceMode::Finished) {
        LogWarning("Got Server Tick when race mode is Finished, ignoring");
        return;
    }
    // Entries carry no index of their own here, so more entries than cars cannot be matched, while
    // fewer are accepted and leave the remaining cars as they were. The check throws before
    // anything is changed.
    if (tick.TickUpdates->size() > static_cast<std::size_t>(Cars.NumCars()))
        throw MessageDoesNotFitRace(
            base::Format("a fast tick of {0} cars for {1}", tick.TickUpdates->size(), Cars.NumCars()));
    // A positive race time starts the race even if the RaceStarted message is late or lost.
    // RpcRaceStarted makes the same InRace test, so whichever comes first does the start.
    if (tick.RaceTime > 0.0f && !InRace()) HandleStartOfRace();
    // The count is raised further down, so zero means the first fast tick. This must come after
    // the start of the race above and before CheckForStateChanges, which would take a different
    // starting tyre for a pit stop.
    if (m_tickCount == 0 && InRace()) OverrideInitialTyres(*tick.TickUpdates);
    // Kept because RaceTime is overwritten at the end, while the duel checker and the one second
    // test below need both times. From 12.0 to 12.5 the cars move by a dt of 0.5.
    const float previousTime = RaceTime;
    const float dt = tick.RaceTime - RaceTime;
    ++m_tickCount;
    ApplyFastUpdate(*tick.TickUpdates, serverCarManager, dt);
    CheckForStateChanges(*tick.TickUpdates);
    // Qualifying ranks are worked out anew, the countdown shows the grid that qualifying gave, and
    // in the race the checker compares the ranks of this step with those it stored. Team rankings
    // come after all three because they build on the cars' places.
    if (m_raceMode == RaceMode::Qualifying) {
        SetQualifyRanks();
    } else if (m_raceMode == RaceMode::RaceCountdown) {
        Cars.CopyRaceRankFromQualifying();
    } else if (InRace()) {
        m_eventChecker.Update(IsSafetyCarOnTrack(), previousTime, tick.RaceTime);
    }
    Cars.UpdateTeamRankings();
    if (InRace()) {
        // True only for the tick that crosses one second: 0.9 to 1.1 plays the line, 1.1 to 1.3
        // does not.
        if (previousTime < 1.0f && tick.RaceTime >= 1.0f && Cars.GetCarAtRaceRankNonAlloc(1))
            PlayCommentary(ECommentId::RaceStart);
        const bool onTrack = IsSafetyCarOnTrack();
        if (onTrack != m_wasSafetyCarOnTrack) {
            Log(base::Format("Safety car out: {0}->{1}", m_wasSafetyCarOnTrack, onTrack));
            if (onTrack) {
                SafetyCarOutFeedback();
            } else {
                PlayCommentary(ECommentId::SafetyCarIn);
            }
            // Has to be stored before the analytics call, which reads this field as the new state
            // to tell whether a period begins or ends.
            m_wasSafetyCarOnTrack = onTrack;
            UpdateSafetyCarAnalyticsOnStateChange();
            OnSafetyCarChanged.Invoke(onTrack);
        }
    }
    // What the HUD reads of each car, once a step, after every place of the step is written, with
    // the cars' order within the track's lap.
    Cars.RefreshPlaces(m_track && m_track->Layout() ? m_track->Layout()->TrackDistance : 0.0f);
    // Written last, so whatever runs above and reads RaceTime gets the previous tick's time, while
    // OnServerTick listeners get the new one.
    RaceTime = tick.RaceTime;
    OnServerTick.Invoke(tick);
}

// Takes the other teams' starting tyres from the first race tick. The first entry of RaceTyres and
// the starting record are replaced, not added to, so the correction does not show up as a stop.
void ClientRace::OverrideInitialTyres(const std::vector<CarTickFast>& ticks) {
    if (Cars.NumCars() == 0) return;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        ClientCar* car = Cars.TryGetCar(static_cast<int32_t>(i));
        // The local player's own choice stands. A car whose stop lap is above 1 may already be on
        // a later set, which must not be written over its starting one.
        if (!car || car->IsSafetyCar() || car->IsLocalPlayer() || car->GetLapOfPitStop() > 1) continue;
        car->SetTyres(ticks[i].CurrentTyres);
        if (!car->RaceTyres.empty()) car->RaceTyres.front() = static_cast<int32_t>(ticks[i].CurrentTyres);
        m_statTracker->OverrideStartingTyreRecord(car->CarIndex(), ticks[i].CurrentTyres);
    }
}

void ClientRace::ApplyFastUpdate(const std::vector<CarTickFast>& ticks, const ServerCarManager* serverCars, float dt) {
    if (Cars.NumCars() == 0) return;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        ClientCar* car = Cars.TryGetCar(static_cast<int32_t>(i));
        if (!car) continue;
        try {
            if (serverCars) {
                const auto index = static_cast<int32_t>(i);
                // An index at or past the server manager's count gives null instead of reading
                // beyond its cars. The pointer is raw, so ownership stays with the server side.
                car->SetValuesFromLocalSim(index < serverCars->NumCars() ? serverCars->GetCar(index).get() : nullptr);
            } else {
                // Reported for each car of the tick, but the car still moves from the tick's own
                // values below.
                LogError("ServerCarManager is null when trying to get localSim car!");
            }
            car->FastUpdate(ticks[i], dt);
        } catch (const std::exception& e) {
            LogError(base::Format("Moving car {0} failed: {1}", car->CarIndex(), e.what()));
        }
    }
}

void ClientRace::CheckForStateChanges(const std::vector<CarTickFast>& ticks) {
    if (Cars.NumCars() == 0 || ticks.empty()) return;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        ClientCar* car = Cars.TryGetCar(static_cast<int32_t>(i));
        if (!car) continue;
        const CarTickFast& entry = ticks[i];
        try {
            CheckForDrivingStyleChanges(entry, *car);
            // Goes before the pit state check because it hands the car its next tyres, and the
            // rival's pit commentary there reads NextPitTyres.
            CheckForTyreChanges(entry, *car);
            car->IsBrokenDown = entry.ComponentBreakdown;
            CheckForPitStateChanges(entry, *car);
            CheckForRetiredStateChanges(entry, *car);
            CheckForFinishedRaceChanges(entry, *car);
            CheckForDrsStateChanges(entry, *car);
        } catch (const std::exception& e) {
            LogError(base::Format("Checking car {0} failed: {1}", car->CarIndex(), e.what()));
        }
    }
}

void ClientRace::CheckForDrivingStyleChanges(const CarTickFast& tick, ClientCar& car) {
    if (tick.DrivingStyle == car.DrivingStyle) return;
    const auto old = car.DrivingStyle;
    car.OnServerSetDrivingStyle(tick.DrivingStyle);
    // The car decides whether it takes the new style. If it did not, nothing has changed, so
    // neither the event nor the player's strategy count may follow.
    if (car.DrivingStyle != tick.DrivingStyle) return;
    OnCarChangedDrivingStyle.Invoke(car, old, tick.DrivingStyle);
    if (car.IsLocalPlayer()) ++NumStrategyChanges;
}

void ClientRace::CheckForTyreChanges(const CarTickFast& tick, ClientCar& car) {
    const ETyreType now = tick.CurrentTyres;
    const ETyreType next = tick.NextTyres;
    const ETyreType old = car.CurrentTyres;
    // A stop for another set of the same type leaves CurrentTyres equal. It is recognised by the
    // order being gone (next is None) while the car still counts as pitting this lap. Otherwise
    // equal tyres only mean that the next set may have been ordered or cancelled, which is passed
    // on to the car.
    if (now == old && !(next == ETyreType::None && car.PittingThisLap())) {
        car.OnServerSetPitState(next);
        return;
    }
    Log(base::Format("{0} changed tyres from {1} -> {2}", car.ObjectName(), pitlune::ToString(old),
                     pitlune::ToString(now)));
    car.OnServerSetPitState(next);
    // If the car did not take the new order, the stop is not recorded and no event is raised.
    if (car.NextPitTyres != next) return;
    // Outside the race a change of tyres is just a new choice and must not add to the stops or the
    // statistics.
    if (InRace()) {
        car.PitStop(now);
        // The smoother runs cars of its own, which have to learn of the stop as well.
        if (IsUsingTickSmoother() && m_tickSmoother)
            m_tickSmoother->ApplyPitChanges(car.TeamIndex(), car.DriverIndex(), now);
        if (!car.IsSafetyCar() && !car.FinishedRace())
            m_statTracker->RecordTyreChange(car.CarIndex(), car.GetLapOfPitStop(), car.CurrentTyres);
        if (car.IsLocalPlayer()) ++NumPitStops;
    } else {
        car.SetTyres(now);
    }
    OnCarChangedTyres.Invoke(car, old, now);
}

void ClientRace::CheckForPitStateChanges(const CarTickFast& tick, ClientCar& car) {
    const EPitState old = car.PitState;
    const EPitState now = tick.PitState;
    if (old == now) return;
    // Waiting for the step into TyreChange gives one line per stop: a car going from None to
    // Queueing to TyreChange is announced at the last step only.
    if ((old == EPitState::None || old == EPitState::Queueing) && now == EPitState::TyreChange && InRace() &&
        car.IsRival()) {
        const bool switchTyres = car.NextPitTyres != ETyreType::None && car.NextPitTyres != car.CurrentTyres;
        if (switchTyres) {
            PlayCommentary(ECommentId::RivalPittingTyreSwitch,
                           {GetCommentaryName(car), pitlune::ToString(car.NextPitTyres)});
        } else {
            PlayCommentary(ECommentId::RivalPitting, {GetCommentaryName(car)});
        }
    }
    // What is recorded is the predicted total, taken as the tyre change begins, not a time
    // measured when the car leaves.
    if (now == EPitState::TyreChange && !car.IsSafetyCar()) car.RecordPitStopTime(car.GetTotalPredictedPitStopTime());
    if (car.IsLocalPlayer())
        Log(base::Format("Client pit state changed {0} -> {1} {2}", pitlune::ToString(old), pitlune::ToString(now),
                         car.ElapsedPitTime));
    car.OnPitStateChanged(now);
    if (now == EPitState::TyreChange && IsSafetyCarOnTrack()) UpdateSafetyCarAnalyticsOnPitChanged(car);
    OnPitStateChange.Invoke(car, old, now);
}

void ClientRace::CheckForRetiredStateChanges(const CarTickFast& tick, ClientCar& car) {
    // States only move forward in the enum's order, so a repeated or lower state is ignored, and a
    // car that has finished, or finishes on this tick, can no longer retire.
    if (tick.RetiredState <= car.RetiredState || tick.FinishedRace || car.FinishedRace()) return;
    const ERetiredState old = car.RetiredState;
    Log(base::Format("{0} changed state {1}->{2}", car.ObjectName(), pitlune::ToString(old),
                     pitlune::ToString(tick.RetiredState)));
    car.SetRetiredState(tick.RetiredState);
    if (tick.RetiredState == ERetiredState::RemovedFromTrack) {
        if (!car.FinishedRace()) car.RetiredLap = car.CurrentLap;
        car.Active = false;
        OnCarRemovedFromTrack.Invoke(car);
    } else if (tick.RetiredState == ERetiredState::Crashed) {
        PlayCommentary(ECommentId::CrashedOut, {GetCommentaryName(car), std::to_string(car.CurrentSectorInLap + 1)});
        OnCarHasBrokenDown.Invoke(car);
    }
    // Only leaving None lowers the count, so a car that passes through two retired states is taken
    // off once.
    if (old == ERetiredState::None) --TotalCarsActive;
}

void ClientRace::CheckForFinishedRaceChanges(const CarTickFast& tick, ClientCar& car) {
    if (tick.FinishedRace && !car.FinishedRace()) {
        if (car.IsRival()) {
            // Gives the team mate: driver 0 looks up 1, and driver 1 looks up 0.
            const ClientCar* other = Cars.GetRivalCar((car.DriverIndex() + 1) % 2);
            const ClientCar* p0 = Cars.GetLocalPlayerCar(0);
            const ClientCar* p1 = Cars.GetLocalPlayerCar(1);
            const bool playerStillRacing =
                p0 && !p0->FinishedRace() && (!p0->Retired() || (p1 && !p1->FinishedRace() && !p1->Retired()));
            // The line waits for the rival's second car. If both finish on one tick, the first one
            // handled finds its team mate still unfinished, and the second then plays the line
            // once.
            if (playerStillRacing && other && (other->FinishedRace() || other->Retired()))
                PlayCommentary(ECommentId::RivalFinished);
        }
        Log(base::Format("{0} finished the race in position {1}", car.ObjectName(), tick.RaceRank));
    }
    car.SetFinishedRace(tick.FinishedRace);
}

void ClientRace::CheckForDrsStateChanges(const CarTickFast& tick, ClientCar& car) {
    if (tick.DrsState == car.Drs) return;
    const auto old = car.Drs;
    car.OnServerSetDrsState(tick.DrsState);
    if (car.Drs != tick.DrsState) return;
    // Stored by the car's own index: every car keeps its own transitions.
    const auto index = static_cast<std::size_t>(car.CarIndex());
    // A car whose index lies beyond the list gets no transitions stored, though the statistics
    // below still record its change.
    if (index < DrsTransitions.size()) DrsTransitions[index].emplace_back(old, tick.DrsState);
    if (!car.IsSafetyCar()) m_statTracker->RecordDrsStateChange(car.CarIndex(), {old, tick.DrsState});
}

void ClientRace::UpdateSafetyCarAnalyticsOnStateChange() {
    const ClientCar* leader = Cars.GetCarAtRaceRankNonAlloc(1);
    const auto gameTime = static_cast<float>(m_fixedClock);
    // The caller has already stored the new state, so true means the safety car has just come out.
    // Out at 100 and in at 130 adds 30 to TotalTime. The distance is likewise the difference
    // between the leader's two readings, with 0 standing in when there is no leader.
    if (m_wasSafetyCarOnTrack) {
        ++m_safetyCarAnalytics.Count;
        m_safetyCarAnalytics.CurrentSafetyOutTimeStamp = gameTime;
        m_safetyCarAnalytics.CurrentSafetyCarDistance = leader ? leader->TrackDistance() : 0.0f;
        m_safetyCarAnalytics.AllSafetyCarsStartingLaps.push_back(leader ? leader->CurrentLap : 0);
    } else {
        m_safetyCarAnalytics.TotalTime += gameTime - m_safetyCarAnalytics.CurrentSafetyOutTimeStamp;
        m_safetyCarAnalytics.TotalDistance +=
            (leader ? leader->TrackDistance() : 0.0f) - m_safetyCarAnalytics.CurrentSafetyCarDistance;
    }
}

void ClientRace::UpdateSafetyCarAnalyticsOnPitChanged(const ClientCar& car) {
    // The mask keeps the slot at 0 or 1 whatever the driver index is.
    const auto driver = static_cast<std::size_t>(car.DriverIndex() & 1);
    if (car.IsLocalPlayer()) {
        ++m_safetyCarAnalytics.PlayerCarPitCount[driver];
    } else if (car.IsRival()) {
        ++m_safetyCarAnalytics.RivalCarPitCount[driver];
    }
}

void ClientRace::SectorFinishCommentary(ClientCar& car, int32_t lap, int32_t sector) {
    // The lines' texts are built only when something plays them.
    const bool commentates = static_cast<bool>(m_services.playCommentary);
    if (lap > 0 && sector == 2) {
        const bool best = lap >= 2 && car.BestLap == lap - 1;
        // Only the first car to end the leading lap gets here, as HighestLap moves on at once.
        // With a LapCount of 5, ending lap 3 announces lap 4, ending lap 4 plays FinalLap, and
        // ending lap 5 raises the value to 6 and plays neither.
        if (lap == HighestLap) {
            HighestLap = lap + 1;
            if (HighestLap == LapCount) {
                PlayCommentary(ECommentId::FinalLap);
            } else if (HighestLap >= 2 && HighestLap < LapCount && commentates) {
                PlayCommentary(ECommentId::LapStarts, {std::to_string(HighestLap)});
            }
        } else if (best && IsCarPlayerControlled(car) && commentates) {
            PlayCommentary(ECommentId::NewBestLap, {GetCommentaryName(car), base::Format("{0:F3}", car.BestLapTime())});
        }
        return;
    }
    const float time = car.GetSectorTime(lap, sector);
    float& record = bestSectorTimes[static_cast<std::size_t>(sector)];
    // Zero means no time has been set yet, and an equal time also takes the record. Records before
    // lap 2 are stored silently. The sector is used as an index, so it must be checked beforehand,
    // as RpcRecordSectorTime does.
    if (time <= record || record == 0.0f) {
        record = time;
        if (lap >= 2 && commentates)
            PlayCommentary(ECommentId::NewSectorRecord,
                           {GetCommentaryName(car), std::to_string(sector + 1), base::Format("{0:F3}", time)});
    }
}

void ClientRace::PlayCommentary(ECommentId id, std::vector<std::string> substitutions) const {
    if (m_services.playCommentary) m_services.playCommentary(id, substitutions);
}

void ClientRace::SafetyCarOutFeedback() {
    for (int32_t driver = 0; driver < 2; ++driver) {
        const ClientCar* car = Cars.GetLocalPlayerCar(driver);
        // The hint goes only to a driver for whom a stop is still open: not already pitting, not
        // on the last lap, and with tyre condition below 0.75, so 0.74 qualifies and 0.75 does
        // not.
        if (car && !car->PittingThisLap() && car->TyreCondition < 0.75f && !car->IsOnLastLap() &&
            m_services.playFeedback)
            m_services.playFeedback(pitlune::EFeedbackId::SafetyCarOut, driver);
    }
}

std::string ClientRace::GetCommentaryName(const ClientCar& car) const {
    for (const auto& other : Cars) {
        // A suffix is added only when another car has the same driver name. The player's team is
        // tested before the rival's, and other teams are told apart by their team's name.
        if (other->CarIndex() == car.CarIndex() || other->DriverName() != car.DriverName()) continue;
        std::string suffix;
        if (car.TeamIndex() == m_playerTeamIndex) {
            suffix = "YOU";
        } else if (car.TeamIndex() == RivalTeamIndex) {
            suffix = "RIVAL";
        } else {
            suffix = pitlune::ToString(car.Team());
        }
        return base::Format("{0} ({1})", car.DriverNameAbbreviated(), suffix);
    }
    return car.DriverNameAbbreviated();
}

}  // namespace QZSimulation
