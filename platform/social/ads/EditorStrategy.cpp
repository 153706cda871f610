/*
 * Simulates an ad provider without an SDK: Initialize announces availability, and ShowAd raises
 * the closing and reward events itself, before it returns.
 */
#include "platform/social/ads/EditorStrategy.h"

#include <algorithm>

namespace pitlune::ads {

void EditorStrategy::Initialize(const Configuration& configuration) {
    m_adZones = configuration.AdZones;
    if (m_adZones.empty()) m_log.Error("No Adzones have been setup.");
    for (AdType type : {AdType::k_rewardedVideo, AdType::k_interstitial, AdType::k_banner, AdType::k_offerWall}) {
        m_events.AdAvailabilityChanged.Invoke(type, true);
    }
    m_mockAd.emplace();
}

ShowAdResult EditorStrategy::ShowAd(const std::string& placement, AdType type) {
    // An empty placement takes the first zone of the type; otherwise both type and name must
    // match.
    const auto zone = std::find_if(m_adZones.begin(), m_adZones.end(), [&](const AdZone& z) {
        return z.m_adType == type && (placement.empty() || z.m_placementName == placement);
    });
    const bool valid = zone != m_adZones.end() && zone->IsValid();
    // An unmatched or invalid zone only changes the label to "None" and empties the currency; the
    // show still runs.
    if (!valid) m_log.Warning("QuarnAds[Editor] - No ad zones set up for the type or placement.");
    const std::string label = valid ? zone->m_placementName : "None";
    const std::string currency = valid ? zone->m_rewardCurrency : std::string();
    if (!m_mockAd) m_mockAd.emplace();
    // Capturing locals by reference works because Show runs this callback before returning and
    // does not keep it.
    m_mockAd->Show(type, label, [&] {
        m_isShowingAd = false;
        m_events.AdClosed.Invoke();
        if (type == AdType::k_rewardedVideo) m_events.IncentivePerformed.Invoke(currency, 100);
        if (type == AdType::k_interstitial) m_events.InterstitialClosed.Invoke();
    });
    return ShowAdResult::Success;
}

bool EditorStrategy::HideAd(AdType) {
    if (m_mockAd) m_mockAd->Hide();
    return true;
}

}  // namespace pitlune::ads
