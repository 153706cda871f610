/*
 * Keeps running statistics of a race: tyre changes and DRS state counts for each car, and overtake
 * and defence results for two player drivers. The tyre and DRS figures are pushed in by direct
 * calls, whereas the duel results arrive through the event router, from construction until
 * Dispose. Car indexes count from 1 and pass through EntryOf before an array is touched; driver
 * indexes count from 0.
 */
#include "race/live/ClientStatTracker.h"

#include "app/QZEventCode.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/RaceEventData.h"

#include <algorithm>
#include <any>

namespace QZSimulation {

using pitlune::ServerCarDrsState;

// A negative car count is taken as 0, which makes every car index invalid; cast to size_t as it
// is, it would ask for an enormous array.
ClientStatTracker::ClientStatTracker(int32_t numCars, pitlune::EventRouter* router,
                                     std::function<void(std::string_view)> logError)
    : m_tyreChangeRecords(static_cast<std::size_t>(std::max(0, numCars))),
      m_carDrsStats(static_cast<std::size_t>(std::max(0, numCars))),
      m_router(router ? *router : pitlune::EventRouter::Global()),
      m_driverFeedbackSubscription([this](pitlune::EventValue event, const pitlune::EventParameter& payload) {
          // The lambda holds `this`, so the tracker must stay at one address while subscribed, and
          // the handler has to be removed before it is destroyed.
          OnDriverFeedback(event, payload);
      }),
      m_logError(std::move(logError)) {
    for (auto& records : m_tyreChangeRecords) records.reserve(8);
    m_router.AddHandlerForValues(m_driverFeedbackSubscription, {pitlune::MultiplayerEventCode::DriverFeedback});
    m_subscribed = true;
}

ClientStatTracker::~ClientStatTracker() { Dispose(); }

// May be called more than once: the first call drops the flag, so the destructor does not remove
// the handler again. The recorded figures stay readable afterwards.
void ClientStatTracker::Dispose() {
    if (!m_subscribed) return;
    m_subscribed = false;
    m_router.RemoveHandlerForValues(m_driverFeedbackSubscription, {pitlune::MultiplayerEventCode::DriverFeedback});
}

void ClientStatTracker::LogError(std::string_view text) const {
    if (m_logError) {
        m_logError(text);
    } else {
        pitlune::QZLogUtil::LogError(k_logSectionName, text);
    }
}

// With 4 cars, indexes 1 to 4 give entries 0 to 3, while 0 and 5 give -1. The tyre and DRS arrays
// are made the same length, so one check serves both.
int32_t ClientStatTracker::EntryOf(int32_t carIndex) const {
    const int32_t entry = carIndex - 1;
    return entry >= 0 && entry < static_cast<int32_t>(m_tyreChangeRecords.size()) ? entry : -1;
}

// The reference is to the live list, which later records extend. The static empty list gives a bad
// index something valid to refer to.
const std::vector<TyreChangeRecord>& ClientStatTracker::GetTyreRecords(int32_t carIndex) const {
    static const std::vector<TyreChangeRecord> k_none;
    const int32_t entry = EntryOf(carIndex);
    return entry < 0 ? k_none : m_tyreChangeRecords[static_cast<std::size_t>(entry)];
}

void ClientStatTracker::RecordTyreChange(int32_t carIndex, int32_t lap, pitlune::ETyreType tyreSwap) {
    const int32_t entry = EntryOf(carIndex);
    if (entry < 0) {
        // The text shows the zero-based number, so car index 0 is reported as -1.
        LogError(base::Format("Ignoring tyre change for invalid carIndex {0} on Lap {1}: {2}", carIndex - 1, lap,
                              pitlune::ToString(tyreSwap)));
        return;
    }
    m_tyreChangeRecords[static_cast<std::size_t>(entry)].emplace_back(tyreSwap, lap);
}

void ClientStatTracker::OverrideStartingTyreRecord(int32_t carIndex, pitlune::ETyreType tyreSwap) {
    const int32_t entry = EntryOf(carIndex);
    if (entry < 0) {
        LogError(base::Format("Trying to update starting tyres of invalid car index {0}: {1}", carIndex - 1,
                              pitlune::ToString(tyreSwap)));
        return;
    }
    auto& records = m_tyreChangeRecords[static_cast<std::size_t>(entry)];
    // The first record stands for the starting tyres, so RecordTyreChange must have run for this
    // car before; otherwise there is nothing to replace.
    if (records.empty()) {
        LogError(base::Format("Trying to update starting tyres of uninitialized car {0}: {1}", entry,
                              pitlune::ToString(tyreSwap)));
        return;
    }
    // Only the front record changes, and its lap becomes 0; later tyre changes stay as they are.
    records.front() = TyreChangeRecord(tyreSwap, 0);
}

CarDrsStats ClientStatTracker::GetCarDrsStats(int32_t carIndex) const {
    const int32_t entry = EntryOf(carIndex);
    if (entry < 0) {
        LogError("carIndex: Index is out of range");
        return {};
    }
    return m_carDrsStats[static_cast<std::size_t>(entry)];
}

void ClientStatTracker::RecordDrsStateChange(int32_t carIndex, DrsTransition stateTransition) {
    const auto [from, to] = stateTransition;
    // Arrivals in a state are counted, so staying in one is not a change. This comes before the
    // index check, so a repeat for an unknown car logs nothing.
    if (from == to) return;
    const int32_t entry = EntryOf(carIndex);
    if (entry < 0) {
        LogError("carIndex: Index is out of range");
        return;
    }
    CarDrsStats& stats = m_carDrsStats[static_cast<std::size_t>(entry)];
    // Ready to Active, then Active to OnCooldown, adds one to DrsActiveCount and one to
    // DrsCooldownCount; the state being left is not counted.
    switch (to) {
        case ServerCarDrsState::Inactive: ++stats.DrsDisabledCount; break;
        case ServerCarDrsState::OnCooldown: ++stats.DrsCooldownCount; break;
        case ServerCarDrsState::Ready: ++stats.DrsReadyCount; break;
        case ServerCarDrsState::Active: ++stats.DrsActiveCount; break;
        default: LogError("to: Unsupported DRS state"); break;
    }
}

CarOvertakeStats ClientStatTracker::GetPlayerDriverFeedback(int32_t driverIndex) const {
    // Takes 0 or 1, not a car index; other values give default stats with no log line.
    if (driverIndex < 0 || driverIndex > 1) return {};
    return m_playerCarOvertakeStats[static_cast<std::size_t>(driverIndex)];
}

void ClientStatTracker::OnDriverFeedback(pitlune::EventValue event, const pitlune::EventParameter& payload) {
    (void)event;
    const auto* duel = std::any_cast<DuelFeedbackEventData>(&payload);
    // any_cast on a pointer gives null instead of throwing when the payload holds another type, so
    // such an event is passed over.
    if (!duel) return;
    if (duel->DriverIndex < 0 || duel->DriverIndex > 1) return;
    CarOvertakeStats& stats = m_playerCarOvertakeStats[static_cast<std::size_t>(duel->DriverIndex)];
    using Feedback = DuelFeedbackEventData::Feedback;
    switch (duel->FeedbackType) {
        case Feedback::OvertakeSuccess: ++stats.OvertakeSuccess; break;
        case Feedback::OvertakeFail: ++stats.OvertakeFail; break;
        case Feedback::DefenseSuccess: ++stats.DefenseSuccess; break;
        case Feedback::DefenseFail: ++stats.DefenseFail; break;
        default:
            LogError(base::Format("Feedback {0} is not supported. Please add support for it.",
                                  static_cast<int32_t>(duel->FeedbackType)));
            break;
    }
}

}  // namespace QZSimulation
