/*
 * Keeps each crate record's unlock timings in step with the slots and writes them to the save as
 * JSON. Each slot change runs OnCrateSlotsChanged, which sorts the records by expiry, works out
 * when each unlocking crate's own time begins, lets Update adjust its entry, and ends with Store.
 * All reads and edits of an entry go through Entry, and so through Load, which parses the save
 * text again only when the field or its text has changed. Edits live in m_entries until Store
 * writes them, so a reload before that drops them.
 */
#include "features/crates/CrateRecordQueueingCache.h"

#include "foundation/logging/QZLogUtil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <vector>

namespace pitlune {

namespace {

// Cuts fractions toward zero: 1.9 s becomes 1 and -1.9 s becomes -1.
int32_t WholeSeconds(base::TimeSpan span) { return static_cast<int32_t>(span.Ticks() / base::TimeSpan::TicksPerSecond); }

// An unset date is written as JSON null, which DateOf reads back as unset.
nlohmann::ordered_json DateJson(const std::optional<base::DateTime>& date) {
    return date ? nlohmann::ordered_json(date->ToIsoString()) : nlohmann::ordered_json(nullptr);
}

std::optional<base::DateTime> DateOf(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    return base::DateTime::TryParseIso(value.get<std::string>());
}

// The two dates, each either unset or set; an unset date lies before every set one.
int32_t SecondsBetween(const std::optional<base::DateTime>& from, const std::optional<base::DateTime>& to) {
    // The result is positive when the second date is the later one. With either date unset there
    // is no distance to measure, and the shift counts as 0.
    if (!from || !to) return 0;
    return WholeSeconds(*to - *from);
}

}  // namespace

CrateRecordQueueingCache::CrateRecordQueueingCache(CreationKey key, Services services)
    : EventSubscriberDisposable(key), m_services(std::move(services)) {}

void CrateRecordQueueingCache::Subscribe() {
    SubscribeTo(QZEventCode::CrateSlotsChanged, EventRouter::Handler0(this, &CrateRecordQueueingCache::OnCrateSlotsChanged));
}

std::map<std::string, CrateRecordQueueInfo>& CrateRecordQueueingCache::Load() {
    base::JsonText* field = m_services.saveField ? m_services.saveField() : nullptr;
    // With no save field the entries in memory stay in use, and Store writes nothing.
    if (field == nullptr) return m_entries;
    // Both the address and the text must match: another save may bring another field, and the same
    // field may be given new text.
    if (field == m_loadedFrom && field->Text() == m_loadedText) return m_entries;
    m_entries.clear();
    m_loadedFrom = field;
    // Noted before parsing, so text that turns out unusable leaves an empty cache and is not
    // parsed again on the next call.
    m_loadedText = field->Text();
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // tested below.
    const auto parsed = nlohmann::json::parse(field->Text(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return m_entries;
    const auto found = parsed.find("m_crateForQueueInfo");
    if (found == parsed.end() || !found->is_object()) return m_entries;
    for (const auto& [id, value] : found->items()) {
        if (!value.is_object()) continue;
        CrateRecordQueueInfo info;
        // A missing number reads as 0, which for TimeOpeningFull means the unlock has not been
        // measured yet.
        info.TimeOpeningFull = value.value("TimeOpeningFull", 0);
        info.SavedOpenTime = value.value("SavedOpenTime", 0);
        info.TimeReduction = value.value("TimeReduction", 0);
        info.ExpiryDate = DateOf(value.value("ExpiryDate", nlohmann::json()));
        info.StartDate = DateOf(value.value("StartDate", nlohmann::json()));
        m_entries.emplace(id, info);
    }
    return m_entries;
}

void CrateRecordQueueingCache::Store() {
    base::JsonText* field = m_services.saveField ? m_services.saveField() : nullptr;
    if (field == nullptr) return;
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    for (const auto& [id, info] : m_entries) {
        entries[id] = {{"TimeOpeningFull", info.TimeOpeningFull},
                       {"SavedOpenTime", info.SavedOpenTime},
                       {"TimeReduction", info.TimeReduction},
                       {"ExpiryDate", DateJson(info.ExpiryDate)},
                       {"StartDate", DateJson(info.StartDate)}};
    }
    nlohmann::ordered_json root = {{"m_crateForQueueInfo", std::move(entries)}};
    *field = base::JsonText::FromTrustedText(root.dump());
    // Remembering the text just written keeps the next Load from parsing this class's own output.
    m_loadedFrom = field;
    m_loadedText = field->Text();
}

// An unknown id gets a new zeroed entry, also when a getter asks. The reference holds until Load
// rebuilds the map or HandleSync erases the entry.
CrateRecordQueueInfo& CrateRecordQueueingCache::Entry(const std::string& recordId) { return Load()[recordId]; }

void CrateRecordQueueingCache::OnCrateSlotsChanged() {
    if (m_services.crates == nullptr) return;
    std::vector<std::shared_ptr<CrateRecord>> records;
    for (const auto& record : m_services.crates->CrateRecords()) {
        if (record) records.push_back(record);
    }
    // Earliest expiry first, unset before set, equal dates in slot order.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return a->ExpiryDate() < b->ExpiryDate();
    });
    const base::DateTime now = m_services.crates->ServerTime();
    int32_t prev = 0;
    // Needed even when every crate is already unlocked: no Entry call would then refresh
    // m_entries, and Store would write old entries over the save's present text.
    Load();
    for (const auto& record : records) {
        switch (record->GetCrateUnlockState()) {
            case CrateUnlockState::UnlockNotStarted: {
                CrateRecordQueueInfo& entry = Entry(record->GUID());
                entry.StartDate = record->ExpiryDate();
                entry.ExpiryDate = record->ExpiryDate();
                entry.TimeReduction = record->TimeReductionApplied();
                // Zero tells Update to take a fresh measurement once this crate starts unlocking.
                entry.TimeOpeningFull = 0;
                break;
            }
            // The entry keeps its last timings, and prev stays as it is, so a finished crate adds
            // nothing to the wait of the next one.
            case CrateUnlockState::Unlocked:
                break;
            case CrateUnlockState::IsUnlocking: {
                // Remaining time counts from now and so includes the crates ahead. With expiries
                // 600 s and 4200 s away, the first gets 600 s, and the second starts at now + 600
                // s with 4200 - 600 = 3600 s of its own.
                const int32_t rem = WholeSeconds(*record->ExpiryDate() - now);
                const std::optional<base::DateTime> start =
                    prev == 0 ? Entry(record->GUID()).StartDate : std::optional<base::DateTime>(now + base::TimeSpan::FromSeconds(prev));
                Update(*record, start, rem - prev);
                prev = rem;
                break;
            }
            default:
                QZLogUtil::LogError(k_logSection, "Unsupported CrateUnlockState: " +
                                                      std::to_string(static_cast<int32_t>(record->GetCrateUnlockState())));
        }
    }
    Store();
}

void CrateRecordQueueingCache::Update(const CrateRecord& record, std::optional<base::DateTime> start, int32_t secs) {
    CrateRecordQueueInfo& entry = Entry(record.GUID());
    const bool powerUp = m_services.timeReductionPowerUpActive && m_services.timeReductionPowerUpActive();
    if (entry.TimeOpeningFull == 0) {
        entry.ExpiryDate = record.ExpiryDate();
        entry.StartDate = start;
        entry.TimeOpeningFull = secs;
        const int32_t t = record.TimeReductionApplied();
        // secs is the time after the cut, so it stands for (100 - t) percent of the full time. For
        // 3600 s at 25 %, 3600 / 75 = 48, times 25 gives 1200 s saved out of 4800 s.
        if (t >= 1 && powerUp) {
            entry.TimeReduction = t;
            // At 100 % nothing is left to measure the cut against: the saved time is 0.
            entry.SavedOpenTime = t >= 100 ? 0 : (secs / (100 - t)) * t;
        }
        return;
    }
    // An unchanged expiry means nothing to correct, so repeated slot events leave the measured
    // time alone.
    if (record.ExpiryDate() == entry.ExpiryDate) return;
    const int32_t sd = SecondsBetween(start, entry.StartDate);
    const int32_t ed = SecondsBetween(record.ExpiryDate(), entry.ExpiryDate);
    // Only the part of the expiry's move that the start did not share changes the crate's own
    // time. If both move 600 s earlier the cut is 0; if the expiry alone moves 900 s earlier, a
    // 3600 s unlock becomes 2700 s.
    const int32_t cut = ed - sd;
    entry.TimeOpeningFull -= cut;
    entry.ExpiryDate = record.ExpiryDate();
    entry.StartDate = start;
    // The cut is booked as saved time only when the reduction percentage changed with it;
    // otherwise just the opening time shrinks or grows.
    if (record.TimeReductionApplied() != entry.TimeReduction) {
        entry.TimeReduction = record.TimeReductionApplied();
        entry.SavedOpenTime = cut;
    }
}

void CrateRecordQueueingCache::HandleSync() {
    // Without the manager the held set would be empty and every entry would be pruned.
    if (m_services.crates == nullptr) return;
    std::set<std::string> held;
    for (const auto& record : m_services.crates->CrateRecords()) {
        if (record) held.insert(record->GUID());
    }
    auto& entries = Load();
    std::erase_if(entries, [&](const auto& entry) { return !held.contains(entry.first); });
    Store();
}

std::optional<base::DateTime> CrateRecordQueueingCache::GetCrateStartDate(const std::string& recordId) {
    return Entry(recordId).StartDate;
}
std::optional<base::DateTime> CrateRecordQueueingCache::GetCrateExpiryDate(const std::string& recordId) {
    return Entry(recordId).ExpiryDate;
}
int32_t CrateRecordQueueingCache::GetCrateTimeOpeningFull(const std::string& recordId) { return Entry(recordId).TimeOpeningFull; }
int32_t CrateRecordQueueingCache::GetCrateTimeReduction(const std::string& recordId) { return Entry(recordId).TimeReduction; }
int32_t CrateRecordQueueingCache::GetCrateSavedOpenTime(const std::string& recordId) { return Entry(recordId).SavedOpenTime; }

}  // namespace pitlune
