#pragma once
// Interface header: what the composition root calls of crates and their drop rates.
// The crates feature implements these (and may widen them), taking the wire records as the
// server sent them; until it is built the rows that hold them stay empty.

#include "app/game/IDisposable.h"
#include "base/DateTime.h"
#include "wire/core/messages/CrateRecords.h"

#include <memory>
#include <vector>

namespace pitlune {

class ICrateManager : public IDisposable {
public:
    // True when 14400 s or more have passed since the last free-crate claim.
    virtual bool IsFreeCrateAvailable() const = 0;
    // Empties the crate slots and puts each record at its slot index.
    virtual void SetRecordsFromServer(const std::vector<std::shared_ptr<CrateRecordDTO>>& records) = 0;
    // Stores the free-crate claim time and re-checks availability.
    virtual void UpdateFreeCrateTimeFromServer(base::DateTime claimTime) = 0;
};

class ICrateRecordQueueingCache : public IDisposable {};

}  // namespace pitlune
