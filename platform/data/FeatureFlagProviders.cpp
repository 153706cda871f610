#include "platform/data/FeatureFlagProviders.h"

#include "platform/data/IPlatformDataServices.h"
#include "platform/data/marketing/InAppMessaging.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <any>
#include <utility>

namespace pitlune {

void QZServerFeatureFlagsProvider::AddOnReceivedFeatureFlagsCallback(FeatureFlagsDelivery callback) {
    m_callback = std::move(callback);
    m_subscription = RouterSubscription(m_router, EventRouter::Handler2([this](EventValue, const EventParameter& parameter) {
                                            const auto* record = std::any_cast<std::shared_ptr<RemoteConfigDTO>>(&parameter);
                                            if (record == nullptr || *record == nullptr) return;
                                            Deliver(FeatureFlagsFromServerRecord(**record, KeysInUse()));
                                        }),
                                        std::vector<EventValue>{m_recordChanged});
}

RemoteConfigFeatureFlagsProvider::~RemoteConfigFeatureFlagsProvider() {
    if (m_handle) m_remoteConfig.RemoveOnDataFetchedCallback(*m_handle);
}

void RemoteConfigFeatureFlagsProvider::AddOnReceivedFeatureFlagsCallback(FeatureFlagsDelivery callback) {
    m_callback = std::move(callback);
    if (m_handle) m_remoteConfig.RemoveOnDataFetchedCallback(*m_handle);
    m_handle = m_remoteConfig.AddOnDataFetchedCallback([this](const RemoteConfigData& data) {
        if (!data.IsValid()) return;
        const nlohmann::json config = nlohmann::json::parse(data.ToString(), nullptr, false);
        if (config.is_discarded()) return;
        Deliver(FeatureFlagsFromRemoteConfig(config, KeysInUse()));
    });
}

void BrazeFeatureFlagsProvider::AddOnReceivedFeatureFlagsCallback(FeatureFlagsDelivery callback) {
    m_callback = std::move(callback);
    if (m_subscription.IsActive()) return;
    m_subscription = RouterSubscription(m_router, EventRouter::Handler2([this](EventValue, const EventParameter&) { OnFlagsChanged(); }),
                                        std::vector<EventValue>{EventValue(marketing::BrazeHandler::Event::FeatureFlagsStatusChanged)});
}

void BrazeFeatureFlagsProvider::OnFlagsChanged() {
    const std::optional<std::vector<SdkFeatureFlag>> flags = m_readFlags ? m_readFlags() : std::nullopt;
    if (!flags || flags->empty()) {
        if (m_logError) m_logError("Braze :: No feature flags received");
        return;
    }
    Deliver(FeatureFlagsFromSdkList(*flags, KeysInUse(), m_logError));
}

std::vector<std::unique_ptr<FeatureFlagsSource>> GetFeatureFlagsProviders(const FeatureFlagsProvidersDatabase& database,
                                                                          const FeatureFlagsSourceParts& parts) {
    std::vector<std::unique_ptr<FeatureFlagsSource>> sources;
    for (const FeatureFlagsProviderEntry& entry : database.providerInfos) {
        if (!entry.Enabled) continue;
        switch (entry.Key) {
            case FeatureFlagsProviderKey::Braze:
                if (parts.router)
                    sources.push_back(std::make_unique<BrazeFeatureFlagsProvider>(entry, parts.keys, *parts.router, parts.readMarketingFlags,
                                                                                  parts.logError));
                break;
            case FeatureFlagsProviderKey::KilnRemoteConfig:
                if (parts.remoteConfig)
                    sources.push_back(std::make_unique<RemoteConfigFeatureFlagsProvider>(entry, parts.keys, *parts.remoteConfig));
                break;
            case FeatureFlagsProviderKey::QZServer:
                if (parts.router && parts.serverRecordChanged)
                    sources.push_back(
                        std::make_unique<QZServerFeatureFlagsProvider>(entry, parts.keys, *parts.router, *parts.serverRecordChanged));
                break;
            default:
                break;
        }
    }
    return sources;
}

}  // namespace pitlune
