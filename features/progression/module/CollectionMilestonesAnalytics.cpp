// The collection milestones' analytics: each milestone reached (once per save) and each claim,
// handed to the game's collector of the moment.
#include "features/platform_services/module/PlatformCollector.h"

#include "features/progression/module/CollectionMilestonesRowAccess.h"

namespace pitlune {

void ConnectCollectionMilestonesAnalytics() {
    CollectionMilestonesManager* manager = rows::CollectionMilestonesManagerOfRow();
    if (manager == nullptr) return;
    manager->SetAnalytics(
        [](int32_t index, int32_t points, int32_t total) {
            if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CollectionMilestoneReached(index, points, total);
        },
        [](int32_t index, const RewardData& reward) {
            if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CollectionMilestoneClaimed(index, reward);
        });
}

}  // namespace pitlune
