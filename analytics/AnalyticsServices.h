#pragma once
// What a program hands the boot for analytics: the front, made when the platform
// initialisation asks for it (and reset by a restart), and the collector, made on first use
// and kept for the process. The collector sends through the front while it exists.

#include "analytics/GameAnalyticsCollector.h"
#include "analytics/IQuarnAnalytics.h"
#include "analytics/QuarnAnalytics.h"

#include "platform/data/DataManagers.h"

#include <memory>

namespace Quarn::Analytics {

class AnalyticsServices final : public IAnalyticsServices {
public:
    // The collector's settings; its `analytics` is this object's front.
    explicit AnalyticsServices(CollectorSettings collectorSettings = {}) : m_collectorSettings(std::move(collectorSettings)) {}

    // The collector hears each A/B data delivery of the front it makes.
    IQuarnAnalytics& CreateQuarnAnalytics() override {
        if (!m_front) {
            m_front = std::make_shared<QuarnAnalytics>();
            m_front->makeProvider = m_makeProvider;
            m_front->dataPlatform = m_dataPlatform;
            m_front->dataPlatformDropsWithoutEndpoint = m_dataPlatformDrops;
            if (m_setUpFront) m_setUpFront(*m_front);
            m_abTestSubscription = m_front->ABTestDataReceived().Subscribe([this] { GameCollector()->ApplyLatestABTestData(); });
        }
        return *m_front;
    }
    // Counts each app-services remote-config delivery in the campaign manager (its fetch
    // count) while it exists; a later call replaces the connection.
    void ConnectCampaignFetchCount(std::shared_ptr<pitlune::IQZCampaignManager> campaigns) {
        m_campaignSubscription = QuarnAnalytics::FirebaseRemoteConfigReceived().Subscribe(
            [weak = std::weak_ptr<pitlune::IQZCampaignManager>(campaigns)](const std::map<std::string, std::string>&) {
                if (const auto held = weak.lock()) held->IncrementFirebaseFetchCount();
            });
    }
    // The providers the fronts made from now on take in place of the recording ones (see
    // QuarnAnalytics::makeProvider).
    void SetProviderFactory(std::function<std::shared_ptr<IAnalyticsProvider>(AnalyticsProviderKind)> make) {
        m_makeProvider = std::move(make);
    }
    // Each front made from now on is handed to this before anything uses it (a program's remote
    // configuration, suite start-up and advertising identifier).
    void SetFrontSetUp(std::function<void(QuarnAnalytics&)> setUp) { m_setUpFront = std::move(setUp); }
    // The fronts made from now on make the data platform's provider from this setup.
    void SetDataPlatform(std::optional<DataPlatformSetup> setup) { m_dataPlatform = std::move(setup); }
    // The fronts made from now on drop (counted) what the data platform's slot is sent when they
    // make no provider for it (see QuarnAnalytics::dataPlatformDropsWithoutEndpoint).
    void SetDataPlatformDropsWithoutEndpoint(bool drops) { m_dataPlatformDrops = drops; }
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
    std::function<std::shared_ptr<IAnalyticsProvider>(AnalyticsProviderKind)> m_makeProvider;
    std::optional<DataPlatformSetup> m_dataPlatform;
    bool m_dataPlatformDrops = false;
    std::function<void(QuarnAnalytics&)> m_setUpFront;
    std::shared_ptr<QuarnAnalytics> m_front;
    std::shared_ptr<GameAnalyticsCollector> m_collector;
    base::ScopedEventHandle m_abTestSubscription;
    base::ScopedEventHandle m_campaignSubscription;
};

}  // namespace Quarn::Analytics
