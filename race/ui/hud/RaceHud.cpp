#include "race/ui/hud/RaceHud.h"

#include "app/QZEventCode.h"
#include "race/live/scene/ClientCar.h"

#include <algorithm>
#include <any>
#include <bit>
#include <cstdio>

namespace pitlune::hud {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

void UpdateDuringRace::OnEnable() {
    m_enabled = true;
    m_waitUntil = 0.0;
}

void UpdateDuringRace::OnDisable() { m_enabled = false; }

[[gnu::hot]] void DriverWidget::Refresh(const HudFrame& frame) {
    ClientCar* car = frame.PlayerCar(m_driverIndex);
    if (!car) return;
    const ClientRace& race = *frame.race;
    const float tyre = std::clamp(car->TyreConditionUI, 0.0f, 1.0f);
    const float battery = std::clamp(car->PowerUnitBatteryUI, 0.0f, 1.0f);
    // A bar's text is looked up only when its value changed (equal values read the same text).
    if (!m_tyreText || tyre != m_tyre) m_tyreText = &m_texts.Get(tyre);
    if (!m_batteryText || battery != m_battery) m_batteryText = &m_texts.Get(battery);
    m_tyre = tyre;
    m_battery = battery;
    const bool batteryRising = m_lastBattery >= 0.0f && m_battery > m_lastBattery;
    m_lastBattery = m_battery;
    m_tyreCriticalness = GetCriticalnessValue(m_tyre, false, m_meterWarningThreshold, m_meterCriticalWarningThreshold);
    m_batteryCriticalness = GetCriticalnessValue(m_battery, batteryRising, m_meterWarningThreshold, m_meterCriticalWarningThreshold);
    m_tyreType = car->CurrentTyres;
    m_rank = car->RaceRank();
    m_attackAllowed = CanUseAttackDrivingStyle(race.IsSafetyCarOnTrack(), car->IsBrokenDown, car->PowerUnitBattery);
}

void DriverWidget::OnEnable() {
    UpdateDuringRace::OnEnable();
    m_eventSubscriptions.clear();
    pitlune::EventRouter& router = m_events.router ? *m_events.router : pitlune::EventRouter::Global();
    m_eventSubscriptions.emplace_back(router, pitlune::EventRouter::Handler2(this, &DriverWidget::OnRouterEvent),
                                      std::vector<pitlune::EventValue>{pitlune::MultiplayerEventCode::DriverFeedback,
                                                                       pitlune::QZEventCode::TeamRadioTriggered});
}

void DriverWidget::OnDisable() {
    UpdateDuringRace::OnDisable();
    m_eventSubscriptions.clear();
    // The pending end goes with the disabled widget's tasks; the message ends now rather than
    // leaving duel feedback outranked by a message nobody will end.
    if (m_teamRadioIsPlaying) EndTeamRadio();
    m_radioEndCount = 0;
}

void DriverWidget::OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload) {
    if (event.Is<pitlune::MultiplayerEventCode>() && event.As<pitlune::MultiplayerEventCode>() == pitlune::MultiplayerEventCode::DriverFeedback) {
        if (const auto* data = std::any_cast<QZSimulation::DuelFeedbackEventData>(&payload))
            OnDuelFeedback(*data, m_events.duelFeedbackFlag && m_events.duelFeedbackFlag(),
                           m_events.inPracticeRace && m_events.inPracticeRace());
    } else if (event.Is<pitlune::QZEventCode>() && event.As<pitlune::QZEventCode>() == pitlune::QZEventCode::TeamRadioTriggered) {
        if (const auto* data = std::any_cast<QZSimulation::TriggerTeamRadioEventData>(&payload))
            if (data->DriverIndex == m_driverIndex) TriggerRadioMessage(data->Message, true);
    }
}

void DriverWidget::TriggerRadioMessage(std::string_view message, bool hasPriorityOverDuelFeedback) {
    m_teamRadioMessage.assign(message);
    m_radioWavesVolume = 1.0f;
    m_teamRadioIsPlaying = true;
    m_duelFeedbackOnLowerPriority = hasPriorityOverDuelFeedback;
    ++m_teamRadioTriggers;
    const double now = m_events.gameTime ? m_events.gameTime() : 0.0;
    // Timers end in the order they were started; the oldest is dropped when all are taken.
    if (m_radioEndCount == static_cast<int32_t>(m_radioEnds.size())) {
        std::copy(m_radioEnds.begin() + 1, m_radioEnds.end(), m_radioEnds.begin());
        --m_radioEndCount;
    }
    m_radioEnds[static_cast<std::size_t>(m_radioEndCount++)] = now + m_teamRadioMessageDuration;
}

void DriverWidget::EndTeamRadio() {
    m_radioWavesVolume = 0.0f;
    m_teamRadioIsPlaying = false;
    m_duelFeedbackOnLowerPriority = false;
}

void DriverWidget::RunTeamRadioTimers() {
    const double now = m_events.gameTime ? m_events.gameTime() : 0.0;
    int32_t ran = 0;
    while (ran < m_radioEndCount && m_radioEnds[static_cast<std::size_t>(ran)] <= now) ++ran;
    if (ran == 0) return;
    EndTeamRadio();
    std::copy(m_radioEnds.begin() + ran, m_radioEnds.begin() + m_radioEndCount, m_radioEnds.begin());
    m_radioEndCount -= ran;
}

[[gnu::hot]] void DriverWidget::FrameUpdate(const HudFrame& frame) {
    if (m_radioEndCount != 0) [[unlikely]]
        RunTeamRadioTimers();
    if (!frame.race) return;
    if (ClientCar* car = frame.PlayerCar(m_driverIndex)) m_pitting = car->PittingThisLap();
}

[[gnu::hot]] void UIRacePitAnimation::Refresh(const HudFrame& frame) {
    const auto mode = frame.mode;
    ClientCar* car = frame.PlayerCar(m_driverIndex);
    if (!car || (mode != RaceMode::Race && mode != RaceMode::FeatureRace)) {
        m_isVisible = false;
        return;
    }
    const auto state = car->PitState;
    if (state != m_lastState) {
        if (state == pitlune::EPitState::TyreChange) {
            m_totalPitTime = car->GetTotalPredictedPitStopTime();
            m_repairPitTime = car->GetPitStopRepairTime();
            m_stops = car->NumPitStops + 1;
            m_isVisible = true;
        }
        if (m_lastState != pitlune::EPitState::None && state == pitlune::EPitState::None) {
            m_timer = PitTimerText(m_totalPitTime);
            m_timerFor = -1.0f;
            m_isVisible = false;
        }
        m_lastState = state;
    }
    if (!m_isVisible) return;
    const float t = std::clamp(car->ElapsedPitTime, 0.0f, std::max(0.0f, m_totalPitTime));
    if (t != m_timerFor) {
        m_timer = PitTimerText(t);
        m_timerFor = t;
    }
    m_repairFill = RepairFill(car->ElapsedPitTime, m_totalPitTime, m_repairPitTime);
}

void UILiveRankings::WriteTime(Row& row, Written& written, TimeKind kind, double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    if (written.time == kind && written.valueBits == bits) return;
    written.time = kind;
    written.valueBits = bits;
    char text[56];
    switch (kind) {
    case TimeKind::Empty:
        row.time.assign("-");
        break;
    case TimeKind::Retired:
        row.time.assign("RET");
        break;
    case TimeKind::Pit:
        row.time.assign("PIT");
        break;
    case TimeKind::Lap:
        row.time.assign(text, FormatThreeDecimals(value, text));
        break;
    case TimeKind::Gap:
        text[0] = '+';
        row.time.assign(text, 1 + FormatThreeDecimals(value, text + 1));
        break;
    case TimeKind::None:
        break;
    }
}

[[gnu::hot]] void UILiveRankings::Refresh(const HudFrame& frame) {
    const ClientRace& race = *frame.race;
    const auto mode = frame.mode;
    if (mode == RaceMode::None) return;
    const int32_t selected = frame.selectedDriver;
    if (m_counters.get() != &race.Cars.Changes()) [[unlikely]] {
        // Another car manager: its counters held (no other can take their address), all rows again.
        m_counters = race.Cars.ChangesHandle();
        m_written = {};
        m_haveInputs = false;
    }
    const Inputs inputs{&race, m_counters->ranks, m_counters->identities, selected, mode, race.Cars.NumCars()};
    const uint64_t standings = m_counters->standings;
    if (m_haveInputs && inputs == m_lastInputs) {
        // The same cars hold the window's ranks and the lead: the rows change only with theirs.
        bool same = true;
        if (standings != m_lastStandings) {
            // The four rows' cars' counts, from the counters' one array, compared without a branch.
            uint64_t moved = 0;
            for (std::size_t i = 0; i < m_readSlots.size(); ++i)
                moved |= m_counters->StandingsOf(m_readSlots[i]) ^ m_readVersions[i];
            same = moved == 0;
        }
        m_lastStandings = standings;
        if (same) {
            ++m_unchanged;
            return;
        }
    }
    Rewrite(frame, inputs, standings);
}

// Out of line and apart from the hot code: most refreshes find nothing changed and return above.
[[gnu::noinline]] void UILiveRankings::Rewrite(const HudFrame& frame, const Inputs& inputs, uint64_t standings) {
    const ClientRace& race = *frame.race;
    const auto mode = frame.mode;
    m_lastInputs = inputs;
    m_lastStandings = standings;
    m_haveInputs = true;
    m_readSlots.fill(k_noSlot);
    m_readVersions = {};
    ClientCar* sel = frame.selectedCar;
    const auto window = sel ? RankingsWindow(sel->RaceRank(), race.Cars.NumCarsExceptSafety()) : std::nullopt;
    if (!window) return;
    // The leader and the window's three ranks in one walk over the cars.
    std::array<ClientCar*, 3> atRank{};
    ClientCar* leader = nullptr;
    race.Cars.GetCarsAtRaceRanksNonAlloc((*window)[0], atRank, leader);
    // What this refresh reads, for the next one to compare (a row past the cars reads no car).
    std::array<const ClientCar*, 4> read{};
    for (std::size_t i = 0; i < 3; ++i) read[i] = (*window)[i] <= race.Cars.NumCarsExceptSafety() ? atRank[i] : nullptr;
    read[3] = leader;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!read[i]) continue;
        m_readSlots[i] = QZSimulation::ClientCarChangeCounters::StandingsSlot(read[i]->CarIndex());
        m_readVersions[i] = m_counters->StandingsOf(m_readSlots[i]);
    }
    const uint64_t identities = m_counters->identities;
    for (std::size_t i = 0; i < 3; ++i) {
        Row& row = m_rows[i];
        Written& written = m_written[i];
        row.rank = (*window)[i];
        ClientCar* car = row.rank <= race.Cars.NumCarsExceptSafety() ? atRank[i] : nullptr;
        if (!car) {
            // No car holds the rank (fewer cars, a shared rank): the row shows empty.
            row.empty = true;
            row.selected = false;
            if (!written.name || written.nameCar) row.name.assign("-");
            written.name = true;
            written.nameCar = nullptr;
            WriteTime(row, written, TimeKind::Empty, 0.0);
            row.stops = 0;
            row.tyre = ETyreType::None;
            continue;
        }
        row.empty = false;
        row.selected = car == sel;
        // The name is the car's own: written again for another car, or when a car was
        // initialised again.
        if (!written.name || written.nameCar != car || written.identities != identities) {
            row.name.assign(car->DriverNameAbbreviated());
            written.pitKnown = false;
        }
        written.name = true;
        written.nameCar = car;
        written.identities = identities;
        if (!written.pitKnown || written.prevSpan != car->PrevSpan || written.nextSpan != car->NextSpan) {
            written.inPitLane = car->InPitLane();
            written.prevSpan = car->PrevSpan;
            written.nextSpan = car->NextSpan;
            written.pitKnown = true;
        }
        if (car->Retired()) {
            WriteTime(row, written, TimeKind::Retired, 0.0);
        } else if (written.inPitLane && (mode == RaceMode::Race || mode == RaceMode::FeatureRace)) {
            WriteTime(row, written, TimeKind::Pit, 0.0);
        } else if (car == leader || !leader) {
            WriteTime(row, written, TimeKind::Lap, static_cast<double>(car->CurrentLap));
        } else {
            WriteTime(row, written, TimeKind::Gap, static_cast<double>(car->GetGap(leader)));
        }
        row.stops = car->NumPitStops;
        row.tyre = car->CurrentTyres;
    }
}

}  // namespace pitlune::hud
