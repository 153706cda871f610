/*
 * Keeps a rewarded video and an interstitial loaded through the mediation SDK and reports what
 * happens to them as facade events. Initialize stores the zones and units, installs the listener
 * and starts the SDK; the first loads wait for OnSdkInitialized. ShowAd hands a ready ad to the
 * SDK and raises m_isShowingAd, which OnHidden or OnDisplayFailed lowers before loading the next
 * one. Failed loads go through ScheduleRetry, with one counter per format that OnLoaded resets.
 * Banners stay outside this cycle: ShowAd and HideAd merely toggle them. The members have no lock,
 * so only the Listener's methods may run off the main thread.
 */
#include "platform/social/ads/MaxAdsStrategy.h"

#include <algorithm>
#include <cmath>

namespace QuarnPlatform {

// Receives the SDK's callbacks on the SDK's threads and posts each to the main thread with
// copies of its arguments; the strategy handles them there, in the order they arrived.
class MaxAdsStrategy::Listener final : public IMediationListener {
public:
    // Shares the owner's current flag, so this listener's posted actions stay tied to the session
    // it was created in, even after the owner takes a new flag.
    explicit Listener(MaxAdsStrategy& owner) : m_owner(owner), m_alive(owner.m_alive) {}

    void OnSdkInitialized(const SdkConfiguration& configuration) override {
        Post([configuration](MaxAdsStrategy& s) { s.OnSdkInitialized(configuration); });
    }
    void OnAdLoaded(SdkAdFormat format, const std::string&, const SdkAdInfo&) override {
        Post([format](MaxAdsStrategy& s) { s.OnLoaded(format); });
    }
    void OnAdLoadFailed(SdkAdFormat format, const std::string&, const SdkErrorInfo& error) override {
        Post([format, error](MaxAdsStrategy& s) { s.OnLoadFailed(format, error); });
    }
    void OnAdDisplayed(SdkAdFormat, const std::string&, const SdkAdInfo&) override {}
    void OnAdDisplayFailed(SdkAdFormat format, const std::string&, const SdkErrorInfo& error, const SdkAdInfo& info) override {
        Post([format, error, info](MaxAdsStrategy& s) { s.OnDisplayFailed(format, error, info); });
    }
    void OnAdClicked(SdkAdFormat, const std::string&, const SdkAdInfo&) override {}
    void OnAdHidden(SdkAdFormat format, const std::string&, const SdkAdInfo&) override {
        Post([format](MaxAdsStrategy& s) { s.OnHidden(format); });
    }
    void OnRewardReceived(const std::string&, const SdkReward& reward, const SdkAdInfo& info) override {
        Post([reward, info](MaxAdsStrategy& s) { s.OnReward(reward, info); });
    }
    void OnRevenuePaid(SdkAdFormat format, const std::string&, const SdkAdInfo& info) override {
        Post([format, info](MaxAdsStrategy& s) { s.OnRevenue(format, info); });
    }

private:
    template <typename F>
    void Post(F handle) {
        // The action holds its own reference to the flag, because it may run after both the
        // listener and the strategy are gone. The owner pointer is used only once the flag has
        // been found true, and that check happens on the main thread, where Shutdown clears it.
        MaxAdsStrategy* owner = &m_owner;
        std::shared_ptr<bool> alive = m_alive;
        m_owner.m_services.postToMainThread([owner, alive, handle]() {
            if (*alive) handle(*owner);
        });
    }

    MaxAdsStrategy& m_owner;
    std::shared_ptr<bool> m_alive;
};

MaxAdsStrategy::MaxAdsStrategy(IMediationSdk& sdk, AdsEvents& events, Services services)
    : m_sdk(sdk), m_events(events), m_services(std::move(services)) {}

MaxAdsStrategy::~MaxAdsStrategy() { Shutdown(); }

// The exponent is held between 0 and 6: one failure waits 2 seconds, three wait 8, and six or more
// wait 64.
double MaxAdsStrategy::RetryDelaySeconds(int32_t failures) {
    return std::ldexp(1.0, std::clamp(failures, 0, 6));
}

// Returns null for a type with no configured unit. The pointer refers into m_adUnits, so it must
// not be kept across an Initialize, which clears the map.
const std::string* MaxAdsStrategy::UnitFor(AdType type) const {
    const auto found = m_adUnits.find(type);
    return found == m_adUnits.end() ? nullptr : &found->second;
}

void MaxAdsStrategy::Initialize(const Configuration& configuration) {
    m_adZones = configuration.AdZones;
    m_optOutOfPersonalizedAds = configuration.OptOutPersonalizedAds;
    m_adUnits.clear();
    if (configuration.AdUnits.empty()) {
        m_services.log.Error("There are no AdUnits set up. You'll need to set up Ad Units for QuarnAds to work correctly.");
    }
    // The map keeps one unit per type, and emplace leaves an existing entry alone: of two units
    // for the same type, the first in the configuration is used.
    for (const AdUnit& unit : configuration.AdUnits) m_adUnits.emplace(unit.Type, unit.UnitId);
    // A repeated Initialize without a Shutdown in between reuses the listener, so actions already
    // posted through it remain valid.
    if (!m_listener) m_listener = std::make_unique<Listener>(*this);
    m_sdk.SetListener(m_listener.get());
    // The listener and the consent choice are in place before InitializeSdk, so the initialisation
    // callback has a receiver and the SDK starts with the player's choice.
    OptOutOfPersonalizedAds(m_optOutOfPersonalizedAds);
    m_sdk.SetSdkKey(configuration.ApiKey);
    m_sdk.InitializeSdk();
}

void MaxAdsStrategy::Shutdown() {
    if (!m_listener) return;
    // Detaching comes first: once this returns, no callback is running in the old listener, so it
    // can be destroyed below.
    m_sdk.SetListener(nullptr);
    *m_alive = false;
    m_listener.reset();
    // A fresh flag lets a later Initialize work again. Actions from the ended session hold the old
    // flag, which stays false, so they cannot act on the new session.
    m_alive = std::make_shared<bool>(true);
}

void MaxAdsStrategy::OnSdkInitialized(const SdkConfiguration& configuration) {
    m_services.log.Info("Mediation SDK initialised");
    m_sdkInitialized = true;
    m_countryCode = configuration.CountryCode;
    // Checking for the unit here lets a game leave out a format without the load methods logging
    // an error for it.
    if (UnitFor(AdType::k_interstitial)) LoadInterstitial();
    if (UnitFor(AdType::k_rewardedVideo)) LoadRewardedAd();
    if (const std::string* banner = UnitFor(AdType::k_banner)) m_sdk.CreateBanner(*banner, SdkColour{0, 0, 0, 1});
}

ShowAdResult MaxAdsStrategy::ShowAd(const std::string& placement, AdType type) {
    const std::string* unit = UnitFor(type);
    if (!unit) return ShowAdResult::UnknownAdUnit;
    // An empty placement reaches the SDK as no placement at all, not as an empty name.
    const std::optional<std::string> where = placement.empty() ? std::nullopt : std::optional<std::string>(placement);
    switch (type) {
        case AdType::k_banner:
            // Showing a banner that is already up makes no second SDK call but still counts as
            // success.
            if (!m_isBannerShowing) {
                m_sdk.ShowBanner(*unit);
                m_isBannerShowing = true;
            }
            break;
        case AdType::k_interstitial:
            // Nothing loaded: the caller hears so now instead of waiting for a display failure.
            if (!m_sdk.IsInterstitialReady(*unit)) return ShowAdResult::NoCachedAd;
            m_sdk.ShowInterstitial(*unit, where);
            break;
        case AdType::k_rewardedVideo:
            if (!m_sdk.IsRewardedAdReady(*unit)) return ShowAdResult::NoCachedAd;
            m_sdk.ShowRewardedAd(*unit, where);
            break;
        default:
            break;
    }
    m_isShowingAd = true;
    return ShowAdResult::Success;
}

// Rewarded videos and interstitials ask the SDK whether an ad is ready. A banner counts as
// available as soon as its unit is configured, whether or not it has loaded. A type without a unit
// logs an error and is unavailable.
bool MaxAdsStrategy::IsAdTypeAvailable(AdType type) {
    const std::string* unit = UnitFor(type);
    if (!unit) {
        m_services.log.Error("Unable to get AdUnit for ad type " + std::string(AdTypeName(type)));
        return false;
    }
    switch (type) {
        case AdType::k_rewardedVideo: return m_sdk.IsRewardedAdReady(*unit);
        case AdType::k_interstitial: return m_sdk.IsInterstitialReady(*unit);
        case AdType::k_banner: return true;
        default:
            m_services.log.Error("Unhandled ad type " + std::string(AdTypeName(type)));
            return false;
    }
}

bool MaxAdsStrategy::IsAdZoneAvailable(const std::string& placement) {
    const auto zone = std::find_if(m_adZones.begin(), m_adZones.end(),
                                   [&](const AdZone& z) { return z.m_placementName == placement; });
    // Availability belongs to the type, not the placement: two valid zones of one type share a
    // unit and give the same answer.
    return zone != m_adZones.end() && zone->IsValid() && IsAdTypeAvailable(zone->m_adType);
}

void MaxAdsStrategy::CacheAd(AdType type) {
    if (type == AdType::k_interstitial) return;  // interstitials reload themselves
    if (type == AdType::k_rewardedVideo) {
        LoadRewardedAd();
        return;
    }
    m_services.log.Error("Unhandled ad type $" + std::string(AdTypeName(type)));
}

// The SDK's flag is a plain yes or no, so Unknown is passed on as no consent, just like NotGiven.
void MaxAdsStrategy::SetGDPRConsent(GDPRConsent consent) { m_sdk.SetHasUserConsent(consent == GDPRConsent::Given); }

GDPRConsent MaxAdsStrategy::GetGDPRConsent() const {
    // A false flag cannot tell a refusal from a question never asked, so NotGiven is never
    // returned, even after it was set.
    return m_sdk.HasUserConsent() ? GDPRConsent::Given : GDPRConsent::Unknown;
}

void MaxAdsStrategy::SetDoNotSellData(bool flag) {
    m_sdk.SetDoNotSell(flag);
    // Turning the flag off sends an empty list, which replaces the options sent earlier.
    m_sdk.SetAudienceNetworkDataProcessingOptions(flag ? std::vector<std::string>{"LDU"} : std::vector<std::string>{});
}

// Writes the same SDK flag as SetGDPRConsent, inverted, so whichever of the two is called last
// decides.
void MaxAdsStrategy::OptOutOfPersonalizedAds(bool optOut) { m_sdk.SetHasUserConsent(!optOut); }

void MaxAdsStrategy::SetUserId(const std::string& id) { m_sdk.SetUserId(id); }

bool MaxAdsStrategy::HideAd(AdType type) {
    // Only a banner can be hidden from here; for other types, or without a banner unit, the answer
    // is false and nothing changes.
    const std::string* unit = type == AdType::k_banner ? UnitFor(type) : nullptr;
    if (!unit) return false;
    m_sdk.HideBanner(*unit);
    m_isBannerShowing = false;
    m_isShowingAd = false;
    return true;
}

void MaxAdsStrategy::LoadRewardedAd() {
    const std::string* unit = UnitFor(AdType::k_rewardedVideo);
    if (!unit) {
        m_services.log.Error("Failed to load an Rewarded Video ad. The Ad unit hasn't been set.");
        return;
    }
    m_sdk.LoadRewardedAd(*unit);
}

void MaxAdsStrategy::LoadInterstitial() {
    const std::string* unit = UnitFor(AdType::k_interstitial);
    if (!unit) {
        m_services.log.Error("Failed to load an interstitial. The Ad unit hasn't been set.");
        return;
    }
    m_sdk.LoadInterstitial(*unit);
}

void MaxAdsStrategy::ScheduleRetry(int32_t failures, void (MaxAdsStrategy::*load)()) {
    // Without a runAfter service a failed load is not retried; the next one then needs CacheAd,
    // for rewarded videos, or another show.
    if (!m_services.runAfter) return;
    // The delay can outlast the strategy, so the task checks the flag before touching this. After
    // a Shutdown the pending retry does nothing.
    std::shared_ptr<bool> alive = m_alive;
    m_services.runAfter(RetryDelaySeconds(failures), [this, alive, load]() {
        if (*alive) (this->*load)();
    });
}

// info is null for a failed load, where no ad exists yet; the ad fields of the description then
// stay empty. The log line is written even when nobody subscribes to the event.
void MaxAdsStrategy::ReportError(const SdkErrorInfo& error, const SdkAdInfo* info) {
    m_services.log.Error("QuarnAds :: Failed to show an Ad. Error " + error.CodeName + " " + error.Message);
    if (m_events.ErrorOccured.HasHandlers() == false) return;
    ErrorDescription description{error.Code, error.CodeName, error.Message, {}, {}, {}, {}};
    if (info) {
        description.NetworkName = info->NetworkName;
        description.NetworkPlacement = info->NetworkPlacement;
        description.Placement = info->Placement;
        description.CreativeId = info->CreativeId;
    }
    m_events.ErrorOccured.Invoke(ShowAdResult::AdProviderError, description);
}

void MaxAdsStrategy::ReportRevenue(AdType type, const SdkAdInfo& info) {
    if (m_events.RevenuePaid.HasHandlers() == false) return;
    const RevenueInfo revenue{type, info.Revenue, m_countryCode, info.NetworkName, info.AdUnitIdentifier, info.Placement, info.AdFormat};
    m_events.RevenuePaid.Invoke(revenue);
}

void MaxAdsStrategy::OnLoaded(SdkAdFormat format) {
    switch (format) {
        case SdkAdFormat::Rewarded:
            // Ends the failure streak: the next failure waits 2 seconds again and counts anew
            // towards the error report.
            m_rewardedVideoRetryAttempt = 0;
            m_events.AdAvailabilityChanged.Invoke(AdType::k_rewardedVideo, true);
            break;
        case SdkAdFormat::Interstitial:
            m_interstitialRetryAttempt = 0;
            m_events.AdAvailabilityChanged.Invoke(AdType::k_interstitial, true);
            break;
        case SdkAdFormat::Banner:
            m_events.AdAvailabilityChanged.Invoke(AdType::k_banner, true);
            break;
    }
}

void MaxAdsStrategy::OnLoadFailed(SdkAdFormat format, const SdkErrorInfo& error) {
    if (format == SdkAdFormat::Rewarded) {
        m_services.log.Warning("Rewarded ad failed to load with error code: " + error.CodeName);
        // Counted before scheduling, so the first failure passes 1 and waits 2 seconds. The fourth
        // in a row waits 16 and is the one reported; later ones keep retrying without another
        // report.
        ++m_rewardedVideoRetryAttempt;
        ScheduleRetry(m_rewardedVideoRetryAttempt, &MaxAdsStrategy::LoadRewardedAd);
        // One report per failure streak.
        if (m_rewardedVideoRetryAttempt == k_loadRetriesUntilError) ReportError(error, nullptr);
        m_events.AdAvailabilityChanged.Invoke(AdType::k_rewardedVideo, false);
    } else if (format == SdkAdFormat::Interstitial) {
        // Interstitial failures retry quietly, with no error report and no availability event. A
        // failed banner load is ignored altogether.
        ++m_interstitialRetryAttempt;
        ScheduleRetry(m_interstitialRetryAttempt, &MaxAdsStrategy::LoadInterstitial);
    }
}

void MaxAdsStrategy::OnDisplayFailed(SdkAdFormat format, const SdkErrorInfo& error, const SdkAdInfo& info) {
    if (format == SdkAdFormat::Banner) return;
    // Lowered before the error is reported, so a handler that asks IsShowingAd already gets false.
    // The same format is then loaded again, since its ad was not shown.
    m_isShowingAd = false;
    ReportError(error, &info);
    if (format == SdkAdFormat::Rewarded) LoadRewardedAd();
    else LoadInterstitial();
}

void MaxAdsStrategy::OnHidden(SdkAdFormat format) {
    if (format == SdkAdFormat::Banner) return;
    // The flag falls before the events, so their handlers see no ad on screen. AdClosed comes
    // first for both formats; InterstitialClosed follows only for interstitials, and the next load
    // starts after the handlers have run.
    m_isShowingAd = false;
    m_events.AdClosed.Invoke();
    if (format == SdkAdFormat::Rewarded) {
        LoadRewardedAd();
    } else {
        m_events.InterstitialClosed.Invoke();
        LoadInterstitial();
    }
}

void MaxAdsStrategy::OnReward(const SdkReward& reward, const SdkAdInfo& info) {
    // The first argument is the placement the SDK reports, and the amount is the SDK's own; the
    // reward's label is not passed on.
    m_events.IncentivePerformed.Invoke(info.Placement, reward.Amount);
}

void MaxAdsStrategy::OnRevenue(SdkAdFormat format, const SdkAdInfo& info) {
    // Indexed by the value of SdkAdFormat (Rewarded 0, Interstitial 1, Banner 2), so the order
    // here must follow that enum: format 1 gives k_interstitial.
    static constexpr AdType types[] = {AdType::k_rewardedVideo, AdType::k_interstitial, AdType::k_banner};
    if (format == SdkAdFormat::Banner) m_services.log.Info("Banner ad revenue paid");
    ReportRevenue(types[static_cast<int32_t>(format)], info);
}

}  // namespace QuarnPlatform
