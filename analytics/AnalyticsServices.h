#pragma once
// What a program hands the boot for analytics: the front, made when the platform
// initialisation asks for it (and reset by a restart), and the collector, made on first use
// and kept for the process. The collector sends through the front while it exists.

#include "analytics/GameAnalyticsCollector.h"
#include "analytics/IQuarnAnalytics.h"
#include "analytics/QuarnAnalytics.h"

#include <memory>

namespace Quarn::Analytics {

class AnalyticsServices final : public IAnalyticsServices {
public:
    // The collector's settings; its `analytics` is this object's front.
    explicit AnalyticsServices(CollectorSettings collectorSettings = {}) : m_collectorSettings(std::move(collectorSettings)) {}

    IQuarnAnalytics& CreateQuarnAnalytics() override {
        if (!m_front) m_front = std::make_shared<QuarnAnalytics>();
        return *m_front;
    }
    IQuarnAnalytics* GetQuarnAnalytics() override { return m_front.get(); }
    std::shared_ptr<IAnalyticsCollector> Collector() override { return GameCollector(); }

    const std::shared_ptr<QuarnAnalytics>& Front() const { return m_front; }
    std::shared_ptr<GameAnalyticsCollector> GameCollector() {
        if (!m_collector) {
            CollectorSettings settings = m_collectorSettings;
            settings.analytics = [this] { return m_front.get(); };
            m_collector = std::make_shared<GameAnalyticsCollector>(std::move(settings));
        }
        return m_collector;
    }

private:
    CollectorSettings m_collectorSettings;
    std::shared_ptr<QuarnAnalytics> m_front;
    std::shared_ptr<GameAnalyticsCollector> m_collector;
};

}  // namespace Quarn::Analytics
