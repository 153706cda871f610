#include "platform/social/Facades.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

void QuarnAds::Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl) {
    ++initialised;
    m_optOut = optOutOfPersonalizedAds;
    m_strategyName = useDefaultImpl ? "NoAdProviderStrategy" : "MaxAdsStrategy";
    QZLogUtil::Log("QuarnAds", "Initialised with " + m_strategyName + (m_optOut ? ", personalised ads opted out." : "."));
}

}  // namespace pitlune
