/*
 * Picks one provider strategy and puts the game's ad calls through it, checking zones against the
 * settings first. Until Initialize has run there is no provider: queries answer false or Unknown,
 * and forwarded requests do nothing. Shows come in two kinds: the immediate ShowAd overloads
 * return whether the show started, while the overload with callbacks waits for a rewarded video
 * and needs Update called regularly to make progress. Strategies raise their events on m_events,
 * which belongs to the facade, so subscriptions survive a change of provider.
 */
#include "platform/social/ads/QuarnAds.h"

#include "platform/social/ads/EditorStrategy.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace pitlune::ads {

// Throws, whereas this strategy's other setters silently ignore their argument.
void NoAdProviderStrategy::SetIsShowingAd(bool) { throw base::NotImplementedException(); }

QuarnAds::QuarnAds(Settings settings, Services services) : m_settings(std::move(settings)), m_services(std::move(services)) {}

QuarnAds::~QuarnAds() {
    if (m_adProvider) m_adProvider->Shutdown();
}

void QuarnAds::Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl) {
    // The old provider is shut down before its successor is made, so the two are never active
    // together. Calling Initialize again is therefore the way to switch, for example to the
    // strategy without ads.
    if (m_adProvider) m_adProvider->Shutdown();
    // The editor setting wins over useDefaultImpl. On a device, useDefaultImpl or a missing
    // factory leads to the strategy that serves nothing.
    if (m_services.inEditor) m_adProvider = std::make_unique<EditorStrategy>(m_events, m_services.log);
    else if (!useDefaultImpl && m_services.makeDeviceStrategy) m_adProvider = m_services.makeDeviceStrategy(m_events);
    else m_adProvider = std::make_unique<NoAdProviderStrategy>();

    Configuration configuration;
    configuration.ApiKey = m_settings.m_appKey;
    configuration.AdZones = m_settings.m_adZones;
    configuration.AdUnits = m_settings.m_adUnits;
    configuration.PreloadInterstitial = m_settings.m_manageInterstitialCaching;
    configuration.OptOutPersonalizedAds = optOutOfPersonalizedAds;
    configuration.VerboseLogging = m_settings.m_verboseLogging;
    m_adProvider->Initialize(configuration);
}

void QuarnAds::SetGDPRConsent(GDPRConsent consent) {
    if (m_adProvider) m_adProvider->SetGDPRConsent(consent);
}

GDPRConsent QuarnAds::GetGDPRConsent() const { return m_adProvider ? m_adProvider->GetGDPRConsent() : GDPRConsent::Unknown; }

void QuarnAds::OptOutOfPersonalizedAds(bool optOut) {
    if (m_adProvider) m_adProvider->OptOutOfPersonalizedAds(optOut);
}

bool QuarnAds::IsShowingAd() const { return m_adProvider && m_adProvider->IsShowingAd(); }

void QuarnAds::ApplyPrivacyStates(const std::vector<DPSState>& states) {
    // States are applied in the order of GetDPSNames, not in the order given, and names outside
    // that list are skipped. Several states with one name are all applied, in their given order.
    for (const std::string& name : GetDPSNames()) {
        for (const DPSState& state : states) {
            if (state.Name == name) ApplyPrivacyState(state.Name, state.Consent, state.Allow);
        }
    }
}

void QuarnAds::ApplyPrivacyState(const std::string& service, ConsentTypes type, bool restrictionEnabled) {
    if (!m_adProvider || !IsAdsDataProcessor(service)) return;
    m_services.log.Info("QuarnAds Privacy settings: Service " + service + " // " + std::string(ConsentTypeName(type)) +
                        " // Enabled " + (restrictionEnabled ? "True" : "False"));
    // Consent is the inverse of the restriction: a restriction that is on becomes NotGiven, one
    // that is off becomes Given.
    const GDPRConsent consent = restrictionEnabled ? GDPRConsent::NotGiven : GDPRConsent::Given;
    IAdProviderStrategy& p = *m_adProvider;
    switch (type) {
        case ConsentTypes::GDPR: p.SetGDPRConsent(consent); break;
        case ConsentTypes::COPPA: p.SetAgeRestricted(restrictionEnabled); break;
        case ConsentTypes::CCPA: p.SetDoNotSellData(restrictionEnabled); break;
        case ConsentTypes::NoTracking:
            // Consent and opt-out may end in the same provider flag, so both must carry the same
            // meaning: with the restriction on, NotGiven and an opt-out of true both refuse.
            p.SetGDPRConsent(consent);
            p.SetDoNotSellData(restrictionEnabled);
            p.OptOutOfPersonalizedAds(restrictionEnabled);
            break;
        // Any other consent type applies all four settings.
        default:
            p.SetAgeRestricted(restrictionEnabled);
            p.OptOutOfPersonalizedAds(restrictionEnabled);
            p.SetDoNotSellData(restrictionEnabled);
            p.SetGDPRConsent(consent);
            break;
    }
}

void QuarnAds::SetUserId(const std::string& id) {
    // An empty id is dropped, so this call cannot clear an id set earlier.
    if (m_adProvider && !id.empty()) m_adProvider->SetUserId(id);
}

// A given placement must name a valid zone of the same type, or the result is ZoneNotCorrect and
// the provider is not asked. An empty string still counts as given and is looked up as a name;
// only nullopt leaves the zone out. Each failure raises ErrorOccured if it has handlers, except a
// missing provider, which just returns false.
bool QuarnAds::ShowAd(AdType type, const std::optional<std::string>& placement) {
    if (!m_adProvider) return false;
    ShowAdResult result;
    if (placement) {
        const AdZone* zone = ZoneOf(*placement);
        result = zone && zone->IsValid() && zone->m_adType == type ? m_adProvider->ShowAd(zone->m_placementName, type)
                                                                    : ShowAdResult::ZoneNotCorrect;
    } else {
        result = m_adProvider->ShowAd(type);
    }
    if (result == ShowAdResult::Success) return true;
    if (m_events.ErrorOccured.HasHandlers()) {
        const ErrorDescription description{
            static_cast<int32_t>(result), std::string(ShowAdResultName(result)),
            "QuarnAds encountered an error while attempting to show an ad. Check the placement (" + placement.value_or("") +
                ") and type (" + std::string(AdTypeName(type)) + ") are configured correctly.",
            {}, {}, {}, {}};
        m_events.ErrorOccured.Invoke(result, description);
    }
    return false;
}

bool QuarnAds::ShowAd(int zoneIndex) {
    const AdZone* zone = ZoneAt(zoneIndex);
    if (!zone || !zone->IsValid()) return false;
    return ShowAd(zone->m_adType, zone->m_placementName);
}

void QuarnAds::ShowAd(const std::string& placement, double timeoutSeconds, std::function<void()> onDisplayed,
                      std::function<void()> onComplete, std::function<void()> onError) {
    WaitingShow show{placement, timeoutSeconds, 0, false, std::move(onDisplayed), std::move(onComplete), std::move(onError)};
    // The first step runs at once with no time added, so onDisplayed or onError may be called
    // before this returns. Only a show that still has something to wait for is queued.
    if (StepWaitingShow(show, 0)) m_waiting.push_back(std::move(show));
}

void QuarnAds::Update(double deltaSeconds) {
    // The list is moved out first because a callback may start another waiting show, which would
    // otherwise grow the vector during the loop. Such a show is queued in m_waiting and gets its
    // next step in the following Update.
    std::vector<WaitingShow> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (WaitingShow& show : waiting) {
        if (StepWaitingShow(show, deltaSeconds)) m_waiting.push_back(std::move(show));
    }
}

// Returns true while the show needs further steps. It first waits for the zone, then for the ad to
// leave the screen, and ends with either onComplete or onError.
bool QuarnAds::StepWaitingShow(WaitingShow& show, double deltaSeconds) {
    auto call = [](const std::function<void()>& f) { if (f) f(); };
    if (show.displayed) {
        // Completion means only that no ad is showing any more; a reward arrives separately
        // through IncentivePerformed.
        if (IsShowingAd()) return true;
        call(show.onComplete);
        return false;
    }
    if (!IsAdZoneAvailable(show.placement)) {
        // The limit is tested before the time is added. With a timeout of 2 and updates of 1
        // second, the first two updates bring elapsed to 2 and the third calls onError. A timeout
        // of 0 fails in the first step if the zone is unavailable.
        if (show.elapsed >= show.timeout) {
            call(show.onError);
            return false;
        }
        m_services.log.Info("Waiting for Ad to load. Time remaining: " + std::to_string(show.elapsed));
        show.elapsed += deltaSeconds;
        return true;
    }
    if (!ShowAd(AdType::k_rewardedVideo, show.placement)) {
        call(show.onError);
        return false;
    }
    show.displayed = true;
    call(show.onDisplayed);
    return true;
}

void QuarnAds::CacheAd(int zoneIndex) {
    const AdZone* zone = ZoneAt(zoneIndex);
    if (m_adProvider && zone && zone->IsValid()) m_adProvider->CacheAd(zone->m_adType);
}

void QuarnAds::CachePlacement(const std::string& placement) {
    // Going through GetAdInfo logs a warning for an unknown or invalid placement, where CacheAd by
    // index stays silent.
    const std::optional<AdZone> zone = GetAdInfo(placement);
    if (zone && zone->IsValid()) TryCacheAd(zone->m_adType);
}

void QuarnAds::TryCacheAd(AdType type) {
    if (m_adProvider) m_adProvider->CacheAd(type);
}

bool QuarnAds::IsAdTypeAvailable(AdType type) { return m_adProvider && m_adProvider->IsAdTypeAvailable(type); }

bool QuarnAds::IsAdZoneAvailable(const std::string& placement) {
    return m_adProvider && m_adProvider->IsAdZoneAvailable(placement);
}

bool QuarnAds::IsAdCached(int zoneIndex) {
    const AdZone* zone = ZoneAt(zoneIndex);
    // Answers for the zone's ad type, so every valid zone of that type gives the same result.
    return zone && zone->IsValid() && IsAdTypeAvailable(zone->m_adType);
}

bool QuarnAds::HideBanner() { return m_adProvider && m_adProvider->HideAd(AdType::k_banner); }

void QuarnAds::OnApplicationPause(bool paused) {
    if (m_adProvider) m_adProvider->OnApplicationPause(paused);
}

std::optional<AdZone> QuarnAds::GetAdInfo(const std::string& placement) const {
    const AdZone* zone = ZoneOf(placement);
    if (!zone || !zone->IsValid()) {
        m_services.log.Warning("Unable to get info for adzone " + placement + ". Ensure that the adzone exists.");
    }
    // An invalid zone is still returned, with the warning logged, so callers must check IsValid
    // themselves. Only an unknown placement gives nullopt.
    return zone ? std::optional<AdZone>(*zone) : std::nullopt;
}

const AdZone* QuarnAds::ZoneAt(int index) const {
    const auto& zones = m_settings.m_adZones;
    // Both special indices stand for the first zone and are tested before the range check. With no
    // zones, any index ends in null.
    if ((index == k_nDefaultAdZone || index == k_nCurrentAdZone) && !zones.empty()) return &zones.front();
    if (index < 0 || static_cast<std::size_t>(index) >= zones.size()) return nullptr;
    return &zones[static_cast<std::size_t>(index)];
}

const AdZone* QuarnAds::ZoneOf(const std::string& placement) const {
    const auto& zones = m_settings.m_adZones;
    // Of several zones with the same name the first is found. The pointer refers into m_settings
    // and lasts only as long as that list is unchanged.
    const auto found = std::find_if(zones.begin(), zones.end(), [&](const AdZone& z) { return z.m_placementName == placement; });
    return found == zones.end() ? nullptr : &*found;
}

}  // namespace pitlune::ads
