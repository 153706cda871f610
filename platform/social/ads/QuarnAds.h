#pragma once
// The ads facade: the game asks it whether an ad is ready, to load one and to show one, and
// listens to its events. It forwards every call to one provider strategy chosen at
// initialisation and turns the consent layer's per-service privacy states into the provider's
// consent, do-not-sell, age and personalisation flags. Main thread only; the strategies raise
// the events on the main thread.

#include "platform/social/ads/IAdProviderStrategy.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::ads {

// One privacy state the consent layer holds for a service.
struct DPSState {
    std::string Name;
    ConsentTypes Consent = ConsentTypes::GDPR;
    bool Allow = false;
};

class QuarnAds final : public IQuarnAds {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnAds";
    static constexpr int k_nDefaultAdZone = -1;
    static constexpr int k_nCurrentAdZone = -2;

    // The designers' values of the facade's template.
    struct Settings {
        std::string m_appKey;
        std::vector<AdZone> m_adZones;
        std::vector<AdUnit> m_adUnits;
        bool m_verboseLogging = false;
        bool m_manageInterstitialCaching = true;
    };
    struct Services {
        // The desktop program runs the mock strategy in place of the SDK.
        bool inEditor = false;
        // The device's strategy over the mediation SDK; empty: no ads are served.
        std::function<std::unique_ptr<IAdProviderStrategy>(AdsEvents&)> makeDeviceStrategy;
        AdsLog log;
    };

    QuarnAds(Settings settings, Services services);
    ~QuarnAds() override;

    AdsEvents& Events() { return m_events; }

    void Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl) override;
    void SetGDPRConsent(GDPRConsent consent) override;
    void SetCreativeDebuggerEnabled(bool enabled) override { m_creativeDebuggerEnabled = enabled; }
    bool CreativeDebuggerEnabled() const { return m_creativeDebuggerEnabled; }
    void ShowMediationDebugger() override {
        if (m_adProvider) m_adProvider->ShowMediationDebugger();
    }
    GDPRConsent GetGDPRConsent() const;
    void OptOutOfPersonalizedAds(bool optOut);
    bool IsShowingAd() const;
    IAdProviderStrategy* Provider() { return m_adProvider.get(); }

    // The consent layer's states held at start-up (applied in the order of the ad services'
    // table) and each later per-service update.
    void ApplyPrivacyStates(const std::vector<DPSState>& states);
    void ApplyPrivacyState(const std::string& service, ConsentTypes type, bool restrictionEnabled);
    // The player's id, now and whenever it changes.
    void SetUserId(const std::string& id);

    bool ShowAd(AdType type, const std::optional<std::string>& placement);
    bool ShowRewardedVideo(const std::optional<std::string>& placement) { return ShowAd(AdType::k_rewardedVideo, placement); }
    bool ShowInterstitial(const std::optional<std::string>& placement) { return ShowAd(AdType::k_interstitial, placement); }
    bool ShowBanner(const std::optional<std::string>& placement) { return ShowAd(AdType::k_banner, placement); }
    bool ShowOfferWall(const std::optional<std::string>& placement) { return ShowAd(AdType::k_offerWall, placement); }
    bool ShowAd(int zoneIndex);

    // Shows the placement's rewarded video once it is loaded, waiting up to timeoutSeconds of
    // frames; Update steps the wait and the watch of the ad on screen.
    void ShowAd(const std::string& placement, double timeoutSeconds, std::function<void()> onDisplayed,
                std::function<void()> onComplete, std::function<void()> onError);
    void Update(double deltaSeconds);

    void CacheAd(int zoneIndex);
    void CachePlacement(const std::string& placement);
    void TryCacheAd(AdType type);
    bool IsAdTypeAvailable(AdType type);
    bool IsRewardedVideoAvailable() { return IsAdTypeAvailable(AdType::k_rewardedVideo); }
    bool IsAdZoneAvailable(const std::string& placement);
    bool IsAdCached(int zoneIndex);
    bool HideBanner();
    void OnApplicationPause(bool paused);

    // The first zone with the placement; a warning when none or an invalid one is found.
    std::optional<AdZone> GetAdInfo(const std::string& placement) const;

private:
    struct WaitingShow {
        std::string placement;
        double timeout = 0;
        double elapsed = 0;
        bool displayed = false;
        std::function<void()> onDisplayed, onComplete, onError;
    };
    const AdZone* ZoneAt(int index) const;
    const AdZone* ZoneOf(const std::string& placement) const;
    // False when the wait is over (shown and closed, or failed).
    bool StepWaitingShow(WaitingShow& show, double deltaSeconds);

    Settings m_settings;
    Services m_services;
    AdsEvents m_events;
    std::unique_ptr<IAdProviderStrategy> m_adProvider;
    std::vector<WaitingShow> m_waiting;
    bool m_creativeDebuggerEnabled = true;
};

}  // namespace pitlune::ads
