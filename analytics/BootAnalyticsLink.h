#pragma once
// Connects the start-up milestones (app/core's BootAnalytics) to the analytics front and the
// collector: an event goes to every provider (an empty mask), with its parameters when it has
// any and by name alone otherwise, and only while the front exists; the collector's milestones
// reach the collector while it exists. Either may be empty.

#include <memory>

#include "analytics/AnalyticsCollector.h"
#include "analytics/QuarnAnalytics.h"

namespace Quarn::Analytics {

void ConnectBootAnalytics(std::weak_ptr<QuarnAnalytics> analytics, std::weak_ptr<IAnalyticsCollector> collector);
// Leaves the milestones logging only.
void DisconnectBootAnalytics();

}  // namespace Quarn::Analytics
