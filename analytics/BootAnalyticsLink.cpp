/*
 * Hands BootAnalytics callbacks that hold only weak pointers to the analytics front and the
 * collector: each call locks its target, which keeps it alive until the call returns, and does
 * nothing once the target is gone, so the callbacks never prolong either object's life.
 */
#include "analytics/BootAnalyticsLink.h"

#include "app/core/BootAnalytics.h"

namespace Quarn::Analytics {

void ConnectBootAnalytics(std::weak_ptr<QuarnAnalytics> analytics, std::weak_ptr<IAnalyticsCollector> collector) {
    pitlune::BootAnalytics::SetSender([analytics](const pitlune::AnalyticsEvent& event) {
        const std::shared_ptr<QuarnAnalytics> front = analytics.lock();
        if (!front) return;
        if (event.HasParameters()) {
            front->Log(event.EventName(), event.Parameters(), QuarnAnalytics::kAllProviders);
        } else {
            front->Log(event.EventName(), QuarnAnalytics::kAllProviders);
        }
    });
    pitlune::BootAnalytics::Collector hooks;
    // The flags pointer is passed on unchecked, so FinishBootTracking gets whatever the milestone
    // was given, null included.
    hooks.finishBootTracking = [collector](const pitlune::FeatureFlagsManager* flags) {
        if (const auto held = collector.lock()) held->FinishBootTracking(flags);
    };
    hooks.logPlayerUnresolvedRace = [collector] {
        if (const auto held = collector.lock()) held->LogPlayerUnresolvedRace();
    };
    pitlune::BootAnalytics::SetCollector(std::move(hooks));
}

void DisconnectBootAnalytics() {
    pitlune::BootAnalytics::SetSender({});
    pitlune::BootAnalytics::SetCollector({});
}

}  // namespace Quarn::Analytics
