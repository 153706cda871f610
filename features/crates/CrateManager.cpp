// The crate manager's state: content, slots, the unlock queue, free crates, lookups and the
// drop-rate prefetch. The server flows are in CrateManagerFlows.cpp.

#include "features/crates/CrateManager.h"

#include "features/crates/DynamicCrateId.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace pitlune {

namespace {

// Refers to the class's own section name, so the log calls here can't drift from the one the
// header declares.
constexpr std::string_view kCrateManagerSection = CrateManager::k_logSectionName;

}  // namespace

CrateManager::CrateManager(CreationKey key, std::shared_ptr<CrateDropRatesManager> dropRates, CrateManagerServices services)
    : EventSubscriberDisposable(key), m_dropRates(std::move(dropRates)), m_services(std::move(services)) {}

// The flag sits on the heap behind a shared_ptr, so a callback that holds its own copy of m_alive
// can still read it after the manager is gone, and finds false there.
CrateManager::~CrateManager() { *m_alive = false; }

void CrateManager::Subscribe() {
    SubscribeTo(QZEventCode::OffersChanged, EventRouter::Handler0(this, &CrateManager::OnOffersChanged));
}

void CrateManager::Dispose() { EventSubscriberDisposable::Dispose(); }

// Uses the injected router when there is one and the global router otherwise. Events are delivered
// through here so that a manager with its own router never raises them globally.
void CrateManager::RouteEvent(EventValue code, const EventParameter& payload) const {
    (m_services.router ? *m_services.router : EventRouter::Global()).RouteEvent(code, payload);
}

void CrateManager::OpenPopup(PopupNames name) const {
    if (m_services.openPopup) {
        m_services.openPopup(name);
    } else {
        QuarnScreenManager::OpenPopup(name);
    }
}

void CrateManager::ClosePopup(PopupNames name) const {
    if (m_services.closePopup) {
        m_services.closePopup(name);
    } else {
        QuarnScreenManager::ClosePopup(name);
    }
}

// Free-crate timing is measured against this clock. Without the service it falls back to the
// device's UTC time, so the result then depends on how the device clock is set.
base::DateTime CrateManager::ServerTime() const {
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

bool CrateManager::HasActiveCrateTimeReduction() const {
    return m_services.hasActiveCrateTimeReduction && m_services.hasActiveCrateTimeReduction();
}

float CrateManager::CrateTimeReductionPercent() const {
    return m_services.crateTimeReductionPercent ? m_services.crateTimeReductionPercent() : 0.0f;
}

// ---- counts ----

int32_t CrateManager::NumCrates() const {
    return static_cast<int32_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const RecordPtr& r) { return r != nullptr; }));
}

// Counts the running crate and those queued behind it alike, since both report IsUnlocking.
// GetCrateQueueLength takes the running one off again.
int32_t CrateManager::NumUnlocking() const {
    return static_cast<int32_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const RecordPtr& r) {
        return r && r->GetCrateUnlockState() == CrateUnlockState::IsUnlocking;
    }));
}

int32_t CrateManager::NumCratesUnlockNotStarted() const {
    return static_cast<int32_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const RecordPtr& r) {
        return r && r->GetCrateUnlockState() == CrateUnlockState::UnlockNotStarted;
    }));
}

int32_t CrateManager::RaceCrateProgress() const { return m_services.racePoints ? m_services.racePoints() : 0; }

// The id of the race crate for the series the player is in now, so it can change as the player
// progresses. When the content has no such crate the result is empty, and GetCrate has already
// logged the miss.
std::string CrateManager::RaceCrateId() const {
    auto crate = GetCrateForPlayerCurrentSeries(CrateType::Race);
    return crate ? crate->GUID() : std::string();
}

std::string CrateManager::FreeCrateId() const {
    auto crate = GetCrateForPlayerCurrentSeries(CrateType::Free);
    return crate ? crate->GUID() : std::string();
}

// ---- free crates ----

double CrateManager::SecondsSinceLastFreeCrate() const { return (ServerTime() - m_freeCrateClaimTime).TotalSeconds(); }

// Once a free crate is due the remaining seconds are negative and the date lies in the past: 15000
// s after a claim, 14400 - 15000 = -600 gives a time ten minutes ago.
base::DateTime CrateManager::NextFreeCrateDate() const {
    return ServerTime() + base::TimeSpan::FromSeconds(SecondsUntilNextFreeCrate());
}

void CrateManager::CheckForFreeCratesAvailability() {
    const double since = SecondsSinceLastFreeCrate();
    // The larger threshold is tested first, because a time past two periods is also past one. With
    // 14400 s per crate, 10000 s gives None, 20000 s gives One and 30000 s gives Two; longer waits
    // stay at Two. Before the server has sent a claim time, the zero date-time makes the elapsed
    // time huge, which also gives Two.
    const FreeCrateState state = since >= 2 * k_secondsPerFreeCrate ? FreeCrateState::Two
                                 : since >= k_secondsPerFreeCrate   ? FreeCrateState::One
                                                                    : FreeCrateState::None;
    // Repeated checks within the same state raise nothing, so listeners hear only of real changes
    // and this can be called as often as needed.
    if (state == m_freeCrateState) return;
    // The pair is {previous, new} and has to be built before the member is overwritten. The member
    // is then updated before the event goes out, so a handler that asks for CurrentFreeCrateState
    // sees the new value.
    const std::array<FreeCrateState, 2> change{m_freeCrateState, state};
    m_freeCrateState = state;
    RouteEvent(kFreeCratesStateChanged, EventParameter(change));
}

void CrateManager::UpdateFreeCrateTimeFromServer(base::DateTime claimTime) {
    m_freeCrateClaimTime = claimTime;
    CheckForFreeCratesAvailability();
}

void CrateManager::UpdateFreeCrateTimeFromServer(const std::string& claimTime) {
    // yyyy-MM-dd'T'HH:mm:ss.fff'Z': 24 characters, a 'T' at 10, a '.' at 19 and a 'Z' at the end.
    const bool shaped = claimTime.size() == 24 && claimTime[10] == 'T' && claimTime[19] == '.' && claimTime.back() == 'Z';
    // The shape is tested before the parser runs, so other ISO variants are refused whatever the
    // parser would accept. A time without milliseconds, for instance, has 20 characters and fails
    // the length test. The size is also tested first so that the indexing stays in range.
    const auto parsed = shaped ? base::DateTime::TryParseIso(claimTime) : std::nullopt;
    if (!parsed) {
        QZLogUtil::LogError(kCrateManagerSection, "The free crate claim time '" + claimTime + "' is not in the expected form.");
        // The earlier claim time and free-crate state stay as they were.
        return;
    }
    UpdateFreeCrateTimeFromServer(*parsed);
}

// ---- content ----

void CrateManager::SetDataFromServer(const base::WireRecordArray<CrateDTO>& crates) {
    // Each call replaces the content as a whole; nothing is merged with what was there. The list,
    // both lookups and the first-run crate must be reset together, or a lookup could return a
    // crate that Crates() no longer lists.
    m_crates.clear();
    m_byId.clear();
    m_bySeries.clear();
    m_ftueCrate.reset();
    // Exposed to the records through ContentGeneration(), so that a crate looked up under an
    // earlier generation can be recognised as outdated.
    ++m_contentGeneration;
    // A missing list is treated like an empty one: the content ends up empty, but the steps after
    // the loop still run and HasServerData() becomes true.
    if (crates) {
        for (const auto& dto : *crates) {
            if (!dto) continue;
            auto crate = std::make_shared<Crate>(*dto);
            // The first entry of a repeated id or (series, type) pair is the one kept.
            if (m_byId.contains(crate->GUID())) {
                QZLogUtil::LogError(kCrateManagerSection, "Duplicate crate id " + crate->GUID() + " in the content: the later entry '" +
                                                  crate->Name() + "' is skipped.");
                continue;
            }
            const auto key = std::make_pair(crate->Series(), crate->Type());
            // A crate refused here is left out entirely. This test comes before either map is
            // written, so the crate can't be found by its id either.
            if (m_bySeries.contains(key)) {
                QZLogUtil::LogError(kCrateManagerSection, fmt::format("Duplicate crate [{0}] of series [{1}] in the content: the later "
                                                          "entry {2} is skipped.",
                                                          CrateTypeExtensions::Name(crate->Type()), crate->Series(), crate->GUID()));
                continue;
            }
            m_byId.emplace(crate->GUID(), crate);
            m_bySeries.emplace(key, crate);
            // Only the first crate marked as first-run is remembered; later ones remain ordinary
            // content.
            if (!m_ftueCrate && crate->IsFTUECrate()) m_ftueCrate = crate;
            // The move comes last because it empties the local pointer, which the lines above
            // still need.
            m_crates.push_back(std::move(crate));
        }
    }
    // Rates cached for earlier content may not match the odds of this one.
    if (m_dropRates) m_dropRates->ClearCache();
    m_hasServerData = true;
    RouteEvent(QZEventCode::CrateSlotsChanged);
}

// ---- slots ----

bool CrateManager::PutInSlot(const RecordPtr& record) {
    const int32_t slot = record->SlotIndex();
    if (slot < 0 || slot >= k_numberOfSlots) {
        QZLogUtil::LogError(kCrateManagerSection, fmt::format("Crate record {0} names slot {1}, outside 0..3: it is skipped.",
                                                  record->GUID(), slot));
        return false;
    }
    // Whatever held the slot is replaced without notice, so when two records name the same slot,
    // the later one wins.
    m_slots[static_cast<std::size_t>(slot)] = record;
    return true;
}

void CrateManager::SetRecordsFromServer(const std::vector<std::shared_ptr<CrateRecordDTO>>& records) {
    // Slots are emptied first so that crates the server no longer lists disappear. Every record is
    // then created anew, even for an unchanged crate, so a RecordPtr cached by a caller no longer
    // matches the slot's instance after this.
    m_slots.fill(nullptr);
    for (const auto& dto : records) {
        if (dto) PutInSlot(std::make_shared<CrateRecord>(*dto, this));
    }
    // Raised once, after all the slots are filled, so that listeners don't see a half-built set.
    RouteEvent(QZEventCode::CrateSlotsChanged);
}

void CrateManager::SetCrateRecordFromServerRecordAndRefreshSlots(const std::shared_ptr<CrateRecordDTO>& record) {
    if (!record) {
        QZLogUtil::LogWarning(kCrateManagerSection, "A crate record change without a record changes nothing.");
        return;
    }
    // Only the slot named by the record changes; the other slots keep their instances. The event
    // follows even when PutInSlot refuses the record.
    PutInSlot(std::make_shared<CrateRecord>(*record, this));
    RouteEvent(QZEventCode::CrateSlotsChanged);
}

// Compares a reply with the slots as they stand, so it must run before the reply's records are
// stored; afterwards nothing would differ. A record counts as added when its slot is empty or
// holds a different crate id. The comparison uses the crate id and not the record id, so a new
// record of the same crate in the same slot is not reported. The slots themselves are left alone.
std::vector<CrateManager::RecordPtr> CrateManager::GetDiffCratesFromResponse(
    const base::WireRecordArray<CrateRecordDTO>& crateRecordDTOs) const {
    std::vector<RecordPtr> added;
    if (!crateRecordDTOs) return added;
    for (const auto& dto : *crateRecordDTOs) {
        if (!dto) continue;
        auto record = std::make_shared<CrateRecord>(*dto, this);
        // An index outside 0..3 yields null here, so such a record is reported as added.
        const RecordPtr held = GetCrateRecordInSlot(record->SlotIndex());
        if (!held || held->CrateID() != record->CrateID()) added.push_back(std::move(record));
    }
    return added;
}

CrateManager::RecordPtr CrateManager::GetCrateRecordInSlot(int32_t slotIndex) const {
    if (slotIndex < 0 || slotIndex >= k_numberOfSlots) return nullptr;
    return m_slots[static_cast<std::size_t>(slotIndex)];
}

CrateManager::RecordPtr CrateManager::GetCrateRecord(const std::string& recordId) const {
    for (const auto& record : m_slots) {
        if (record && record->GUID() == recordId) return record;
    }
    return nullptr;
}

// ---- lookups ----

std::shared_ptr<Crate> CrateManager::GetCrate(const std::string& crateId) const {
    if (crateId.empty()) {
        QZLogUtil::LogError(kCrateManagerSection, "Crate ID is null or empty");
        return nullptr;
    }
    if (!DynamicCrateId::HasPrefix(crateId)) {
        const auto found = m_byId.find(crateId);
        return found == m_byId.end() ? nullptr : found->second;
    }
    const auto parsed = DynamicCrateId::Parse(crateId);
    if (!parsed) {
        QZLogUtil::LogWarning(kCrateManagerSection, "Failed to parse dynamic crate ID: " + crateId);
        return nullptr;
    }
    // The highest series reached is a 0-based index while the map is keyed from 1, hence the + 1.
    const int32_t defaultSeries = (m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0) + 1;
    // An id that names no type means the Standard crate.
    const auto type = static_cast<CrateType>(parsed->type.value_or(static_cast<int32_t>(CrateType::Standard)));
    // The cap only ever lowers the series. With a highest index of 4 the default is 5: a cap of 3
    // gives series 3, a cap of 8 leaves 5.
    const int32_t series = parsed->seriesCap ? std::min(defaultSeries, *parsed->seriesCap) : defaultSeries;
    const auto found = m_bySeries.find({series, type});
    if (found == m_bySeries.end()) {
        QZLogUtil::LogWarning(kCrateManagerSection, fmt::format("Could not find dynamic crate {0}: [{1}][{2}]", crateId,
                                                    CrateTypeExtensions::Name(type), series));
        return nullptr;
    }
    return found->second;
}

std::shared_ptr<Crate> CrateManager::GetCrate(CrateType type, int32_t series) const {
    // Callers pass a 0-based series, so index 0 finds the crates stored under series 1. The error
    // below reports the index as passed, one lower than the key searched.
    const auto found = m_bySeries.find({series + 1, type});
    if (found == m_bySeries.end()) {
        QZLogUtil::LogError(kCrateManagerSection, fmt::format("Could not find crate [{0}] of series [{1}]", CrateTypeExtensions::Name(type), series));
        return nullptr;
    }
    return found->second;
}

std::shared_ptr<Crate> CrateManager::GetCrateForPlayerCurrentSeries(CrateType type) const {
    return GetCrate(type, m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0);
}

// ---- the unlock queue ----

CrateManager::RecordPtr CrateManager::GetCurrentlyUnlockingCrateRecord() const {
    // The running crate: the unlocking record with the earliest expiry, the first in slot order on a tie.
    RecordPtr running;
    for (const auto& record : m_slots) {
        if (!record || record->GetCrateUnlockState() != CrateUnlockState::IsUnlocking) continue;
        // The strict comparison keeps the earlier slot when two expiries are equal. An unlocking
        // record must carry an expiry date, as it is dereferenced here without a test.
        if (!running || *record->ExpiryDate() < *running->ExpiryDate()) running = record;
    }
    return running;
}

// Queued means unlocking but not the running crate; a crate whose unlock hasn't started is not in
// the queue.
bool CrateManager::IsCrateRecordInUnlockQueue(const CrateRecord* record) const {
    if (record == nullptr || record->GetCrateUnlockState() != CrateUnlockState::IsUnlocking) return false;
    const RecordPtr running = GetCurrentlyUnlockingCrateRecord();
    // Compares instances, not ids, so callers should pass the record currently held in the slot.
    if (!running || running.get() == record) return false;
    if (running->GUID() == record->GUID()) {
        QZLogUtil::LogError(kCrateManagerSection, fmt::format("A stale instance of a crate record in slot {0} was detected.  "
                                                  "You have cached an instance of a crate record, but they have been recreated.  "
                                                  "Make sure you subscribe to the {1} and reassign your cached crate record.",
                                                  running->SlotIndex(), "CrateSlotsChanged"));
    }
    return true;
}

// The 0-based place among the waiting crates, or -1 for a record that isn't queued, which includes
// the running one. With expiries of 10:00 in slot 2, 11:00 in slot 0 and 12:00 in slot 1, slot 2
// is running and gives -1, slot 0 gives 0 and slot 1 gives 1.
int32_t CrateManager::GetCrateRecordQueuePositionIndex(const CrateRecord* record) const {
    if (!IsCrateRecordInUnlockQueue(record)) return -1;
    // Position among the queued records by expiry (slot order on a tie), without sorting a copy.
    const RecordPtr running = GetCurrentlyUnlockingCrateRecord();
    int32_t position = 0;
    for (const auto& other : m_slots) {
        if (!other || other.get() == record || other == running) continue;
        if (other->GetCrateUnlockState() != CrateUnlockState::IsUnlocking) continue;
        // The tie rule must match the one in GetCurrentlyUnlockingCrateRecord, so that records
        // with equal expiries get distinct positions in the same order in which they become the
        // running crate.
        const bool ahead = *other->ExpiryDate() < *record->ExpiryDate() ||
                           (*other->ExpiryDate() == *record->ExpiryDate() && other->SlotIndex() < record->SlotIndex());
        if (ahead) ++position;
    }
    return position;
}

int32_t CrateManager::GetCrateQueueLength() const {
    const int32_t unlocking = NumUnlocking();
    // One unlocking crate is the running one, so three unlocking crates make a queue of two. The
    // test keeps the result from going to -1 when none unlocks.
    return unlocking > 0 ? unlocking - 1 : 0;
}

// ---- first run ----

CrateManager::RecordPtr CrateManager::GetFTUECrateRecord() const {
    // The first-run record is made locally, not sent by the server, so the crate's own id doubles
    // as its record id. Each call builds a new instance.
    const std::string id = m_ftueCrate ? m_ftueCrate->GUID() : std::string();
    return std::make_shared<CrateRecord>(id, id, CrateType::FTUE, std::nullopt, 0, 0, this);
}

void CrateManager::AddFTUECrate() {
    // Takes slot 0 whatever it held. The record lasts until the slot is written again;
    // SetRecordsFromServer clears it along with the rest.
    m_slots[0] = GetFTUECrateRecord();
    RouteEvent(QZEventCode::CrateSlotsChanged);
}

// ---- race weekends ----

bool CrateManager::IsRaceWeekendCrate(const std::string& recordId) const {
    // The service is tested before it is called because calling an empty std::function throws.
    return !recordId.empty() && m_services.raceWeekendDivision && m_services.raceWeekendDivision(recordId).has_value();
}

bool CrateManager::TryGetRaceWeekendCrateDivision(const std::string& recordId, int32_t& division) const {
    // Set before any early return, so a caller that ignores the result reads 0 and not an old
    // value.
    division = 0;
    if (recordId.empty() || !m_services.raceWeekendDivision) return false;
    const auto found = m_services.raceWeekendDivision(recordId);
    if (!found) return false;
    division = *found;
    return true;
}

void CrateManager::AddRaceWeekendCrate(const std::string& recordId, int32_t division) {
    if (!recordId.empty() && m_services.addRaceWeekendCrate) m_services.addRaceWeekendCrate(recordId, division);
}

void CrateManager::RemoveRaceWeekendCrate(const std::string& recordId) {
    if (!recordId.empty() && m_services.removeRaceWeekendCrate) m_services.removeRaceWeekendCrate(recordId);
}

// ---- drop rates ----

bool CrateManager::TryGetCachedDropRates(const Crate* crate, std::shared_ptr<CrateDropRates>& rates) const {
    // Cleared first, so that a null crate or an id that isn't a GUID can't leave the caller with
    // rates from an earlier query.
    rates = nullptr;
    const auto guid = crate ? base::Guid::TryParse(crate->GUID()) : std::nullopt;
    return guid && m_dropRates->TryGetCachedDropRates(*guid, rates);
}

bool CrateManager::TryGetCachedDropRates(const base::Guid& guid, std::shared_ptr<CrateDropRates>& rates) const {
    return m_dropRates->TryGetCachedDropRates(guid, rates);
}

void CrateManager::GetDropRates(const Crate* crate, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
    m_dropRates->GetDropRates(crate, std::move(onSuccess), std::move(onFailure));
}

void CrateManager::GetDropRates(const CrateRecord* record, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
    m_dropRates->GetDropRates(record, std::move(onSuccess), std::move(onFailure));
}

void CrateManager::GetDropRates(const base::Guid& guid, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
    m_dropRates->GetDropRates(guid, std::move(onSuccess), std::move(onFailure));
}

void CrateManager::GetDropRates(const std::vector<base::Guid>& crateIds, DropRatesListSuccess onSuccess,
                                DropRatesFailure onFailure) {
    m_dropRates->FetchDropRates(crateIds, std::move(onSuccess), std::move(onFailure));
}

// Fetches drop rates ahead of need for crates that both feature cards and appear in a current
// offer. It gathers the featured crates, walks the offers' rewards for matches, and sends one
// request for all of them.
void CrateManager::OnOffersChanged() {
    std::set<std::string> featured;
    for (const auto& crate : m_crates) {
        if (!crate->HighlightedCards().empty() || !crate->IncreasedDropChanceCards().empty()) featured.insert(crate->GUID());
    }
    // With nothing featured there is no reason to walk the offers.
    if (featured.empty() || !m_services.offers) return;
    std::vector<std::string> requested;
    for (const auto& offer : m_services.offers()) {
        if (!offer || !offer->rewards) continue;
        for (const auto& reward : *offer->rewards) {
            if (!reward || reward->type != static_cast<int32_t>(RewardData::Type::Crate)) continue;
            // Going through GetCrate turns a dynamic id into the crate it stands for now, so the
            // checks below compare real content ids.
            const auto crate = GetCrate(reward->itemGUID.value_or(std::string()));
            if (!crate || !featured.contains(crate->GUID())) continue;
            // Several offers can hold the same crate; each is requested once, in the order the
            // offers first name it.
            if (std::find(requested.begin(), requested.end(), crate->GUID()) == requested.end()) requested.push_back(crate->GUID());
        }
    }
    if (requested.empty()) return;
    QZLogUtil::Log(kCrateManagerSection, fmt::format("Requesting cache for {0} crate(s) with featured cards.", requested.size()));
    std::vector<base::Guid> guids;
    for (const auto& id : requested) {
        if (const auto guid = base::Guid::TryParse(id)) {
            guids.push_back(*guid);
        } else {
            QZLogUtil::LogError(kCrateManagerSection, "The featured crate id '" + id + "' is not a GUID: its drop rates are not requested.");
        }
    }
    if (guids.empty()) return;
    // Neither callback captures the manager, so a reply that arrives after its end touches none of
    // its members.
    m_dropRates->FetchDropRates(
        guids,
        [](const std::vector<std::shared_ptr<CrateDropRates>>& received) {
            QZLogUtil::Log(kCrateManagerSection, fmt::format("Received {0} crate drop rates.", received.size()));
        },
        [](int32_t code, const std::string& description) {
            QZLogUtil::LogError(kCrateManagerSection, fmt::format("Failed to fetch crate drop rates cache for {0} - {1}.", code, description));
        });
}

// Empty both when no slot holds the record and when the record itself has no rush cost; a caller
// can't tell the two apart.
std::optional<int64_t> CrateManager::RushCostOfRecord(const std::string& crateRecordId) const {
    const RecordPtr record = GetCrateRecord(crateRecordId);
    return record ? record->RushCost() : std::nullopt;
}

}  // namespace pitlune
