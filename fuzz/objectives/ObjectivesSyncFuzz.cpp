// An objectives sync from any bytes: a decoded record goes through the manager's campaign
// building, the display order of every campaign's objectives and the analytics attributes of
// each campaign. Nothing may crash; a sort must stay within its input.

#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/progression/objectives/ObjectivesManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
struct FixedClock final : pitlune::ICurrentTimeProvider {
    base::DateTime Now() const override { return base::DateTime(2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc); }
};
// Routines are not run here: the scheduler drops them.
struct NoScheduler final : pitlune::ICoroutineScheduler {
    kiln::Coroutine Start(kiln::Task) override { return {}; }
    void Stop(kiln::Coroutine) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<pitlune::ObjectiveSyncDTO> sync;
    try {
        sync = base::ReadWire<pitlune::ObjectiveSyncDTO>(bytes, "fuzz");
    } catch (const base::FormatException&) {
        return 0;
    } catch (const base::InvalidOperationException&) {
        return 0;
    }
    if (!sync) return 0;
    static auto clock = std::make_shared<FixedClock>();
    Objectives::ObjectivesManager manager(std::make_shared<NoScheduler>(), clock, {});
    manager.HandleSyncResponse(sync);
    for (const auto& campaign : manager.Campaigns()) {
        const auto sorted = Objectives::SortedObjectives(campaign->AllObjectives());
        if (sorted.size() != campaign->AllObjectives().size()) std::abort();
        Objectives::AnalyticsPayload payload;
        campaign->AddCampaignPayload(payload);
        campaign->ClearObjectivesCache();
    }
    manager.UpdateObjectiveProgress(Objectives::Items(sync->playerObjectiveProgress));
    return 0;
}
