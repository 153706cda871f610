#include "platform/social/Facades.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

void QuarnAds::Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl) {
    ++initialised;
    m_optOut = optOutOfPersonalizedAds;
    m_strategyName = useDefaultImpl ? "NoAdProviderStrategy" : "MaxAdsStrategy";
    QZLogUtil::Log("QuarnAds", "Initialised with " + m_strategyName + (m_optOut ? ", personalised ads opted out." : "."));
}

QuarnSupport::ScreenConfiguration QuarnSupport::BuildConfiguration(const std::vector<std::string>& extraTags) {
    ScreenConfiguration configuration;
    if (m_updateMetadata.HandlerCount() > 0) m_updateMetadata.Invoke(configuration.customMetadata, configuration.tags);
    configuration.tags.insert(configuration.tags.end(), extraTags.begin(), extraTags.end());
    return configuration;
}

void QuarnSupport::ShowFAQQuestion(const std::string& id) {
    shownConfigurations.push_back(BuildConfiguration());
    shownQuestions.push_back(id);
}

}  // namespace pitlune
