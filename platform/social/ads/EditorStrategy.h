#pragma once
// The provider strategy of desktop runs (pitlune-client): no SDK; every ad type is available
// and a show puts up the mock panel and completes at once, granting 100 for a rewarded video.

#include "platform/social/ads/IAdProviderStrategy.h"

#include <string>
#include <vector>

namespace pitlune::ads {

// The mock ad panel: two labels and whether it is up. Show completes the ad at once.
struct MockAd {
    std::string m_adType;
    std::string m_placementName;
    bool active = false;
    int shown = 0;

    void Show(AdType type, const std::string& placement, const std::function<void()>& onClosed) {
        m_adType = std::string(AdTypeName(type));
        m_placementName = placement;
        active = true;
        ++shown;
        if (onClosed) onClosed();
    }
    void Hide() { active = false; }
};

class EditorStrategy final : public IAdProviderStrategy {
public:
    EditorStrategy(AdsEvents& events, AdsLog log) : m_events(events), m_log(std::move(log)) {}

    bool IsShowingAd() const override { return m_isShowingAd; }
    void SetIsShowingAd(bool showing) override { m_isShowingAd = showing; }
    void Initialize(const Configuration& configuration) override;
    void Shutdown() override { m_mockAd.reset(); }
    ShowAdResult ShowAd(const std::string& placement, AdType type) override;
    ShowAdResult ShowAd(AdType type) override { return ShowAd(std::string(), type); }
    bool IsAdTypeAvailable(AdType) override { return true; }
    bool IsAdZoneAvailable(const std::string&) override { return true; }
    void CacheAd(AdType) override {}
    void SetGDPRConsent(GDPRConsent consent) override { m_consent = consent; }
    GDPRConsent GetGDPRConsent() const override { return m_consent; }
    void SetDoNotSellData(bool flag) override { m_log.Info("Do not sell data: " + std::string(flag ? "True" : "False")); }
    // No mediation SDK runs here: the request is logged and counted.
    void ShowMediationDebugger() override {
        ++m_mediationDebuggerRequests;
        m_log.Info("Mediation debugger: the editor strategy serves no mediation SDK");
    }
    int32_t MediationDebuggerRequests() const { return m_mediationDebuggerRequests; }
    void SetAgeRestricted(bool flag) override { m_log.Info("Age restricted: " + std::string(flag ? "True" : "False")); }
    void OptOutOfPersonalizedAds(bool flag) override {
        m_log.Info("Opting out of personalized ads: " + std::string(flag ? "True" : "False"));
    }
    void SetUserId(const std::string&) override {}
    bool HideAd(AdType) override;
    void OnApplicationPause(bool) override {}

    // The panel ("MockAd"); none before Initialize and after Shutdown.
    const MockAd* Panel() const { return m_mockAd ? &*m_mockAd : nullptr; }

private:
    AdsEvents& m_events;
    AdsLog m_log;
    int32_t m_mediationDebuggerRequests = 0;
    std::vector<AdZone> m_adZones;
    std::optional<MockAd> m_mockAd;
    GDPRConsent m_consent = GDPRConsent::Unknown;
    bool m_isShowingAd = false;
};

}  // namespace pitlune::ads
