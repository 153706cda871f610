#pragma once
// Per-record unlock timings kept in the save for the crate-claimed analytics event: how long a
// crate took to unlock as the player saw it, when its own unlock time began (a queued crate
// starts when the one ahead of it finishes) and what a time reduction cut. Updated on every
// CrateSlotsChanged, pruned to the records in the slots at every sync.
//
// Stored in the save's m_crateRecordQueueingInfoCache as
// {"m_crateForQueueInfo": {"<record id>": {"TimeOpeningFull", "SavedOpenTime", "TimeReduction",
// "ExpiryDate", "StartDate"}}}, dates as ISO texts (null for the unset marker).

#include "base/DateTime.h"
#include "base/JsonText.h"
#include "features/crates/CrateManager.h"
#include "features/crates/ICrateServices.h"
#include "foundation/EventSubscriberDisposable.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace pitlune {

struct CrateRecordQueueInfo {
    int32_t TimeOpeningFull = 0;
    int32_t SavedOpenTime = 0;
    int32_t TimeReduction = 0;
    std::optional<base::DateTime> ExpiryDate;
    std::optional<base::DateTime> StartDate;
};

class CrateRecordQueueingCache : public EventSubscriberDisposable, public ICrateRecordQueueingCache {
public:
    static constexpr std::string_view k_logSection = "CrateRecordQueueingCache";

    struct Services {
        const CrateManager* crates = nullptr;
        // The save's member; none while no save is loaded.
        std::function<base::JsonText*()> saveField;
        // The crate-time-reduction power-up is active.
        std::function<bool()> timeReductionPowerUpActive;
    };

    CrateRecordQueueingCache(CreationKey key, Services services);

    void HandleSync();
    std::optional<base::DateTime> GetCrateStartDate(const std::string& recordId);
    std::optional<base::DateTime> GetCrateExpiryDate(const std::string& recordId);
    int32_t GetCrateTimeOpeningFull(const std::string& recordId);
    int32_t GetCrateTimeReduction(const std::string& recordId);
    int32_t GetCrateSavedOpenTime(const std::string& recordId);

    void Dispose() override { EventSubscriberDisposable::Dispose(); }

protected:
    void Subscribe() override;

private:
    void OnCrateSlotsChanged();
    void Update(const CrateRecord& record, std::optional<base::DateTime> start, int32_t secs);
    CrateRecordQueueInfo& Entry(const std::string& recordId);
    std::map<std::string, CrateRecordQueueInfo>& Load();
    void Store();

    Services m_services;
    std::map<std::string, CrateRecordQueueInfo> m_entries;
    const base::JsonText* m_loadedFrom = nullptr;
    std::string m_loadedText;
};

}  // namespace pitlune
