/*
 * Answers social, ad, store, support and push calls from one PlatformScript, which is checked as
 * it is read from JSON. Most requests post a call to the shared FrameQueue, and Step later runs it
 * to change the facade's state and raise its events. State is changed before the event that
 * reports it, so subscribers can read the facade from their handlers. The posted calls hold a
 * plain pointer to their facade, and the facades hold references to the script and queue, so each
 * must outlive the calls still waiting.
 */
#include "debug/race/platform_test_app/ScriptedPlatform.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace QuarnPlatform {

namespace {
// A missing key leaves the member's default in place. A key that is present must convert to the
// member's type, otherwise the JSON library throws.
template <typename T>
void ReadKey(const nlohmann::json& json, const char* key, T& into) {
    if (auto it = json.find(key); it != json.end()) into = it->get<T>();
}

// Must list the same keys as the ReadKey calls in FromJson: a key missing here is refused before
// it is read, and a key listed only here is accepted but has no effect.
constexpr const char* k_scriptKeys[] = {
    "platform", "isEditor", "iosVersion", "trackingStatus", "socialProviders", "failingLogIns", "socialAppId",
    "socialPermissions", "userName", "userEmail", "userSocialId", "adZones", "rewardedAvailable",
    "interstitialAvailable", "showResult", "rewardName", "rewardAmount", "revenue", "purchaseOutcome",
    "restoreFails", "storefrontCountry", "storefrontId", "dependenciesOk", "pushToken", "pushSenders", "appSetId",
    "appSetIdPolls", "conversionData", "attributionData", "attributionEarly", "abTestAttributes",
};
}  // namespace

// The order matters beyond this file: the social screen uses a position in this list as a dropdown
// index. The static vector keeps the returned reference valid.
const std::vector<ESocialProvider>& AllSocialProviders() {
    static const std::vector<ESocialProvider> all{
        ESocialProvider::k_eNone, ESocialProvider::k_eUnassigned, ESocialProvider::k_eFacebook, ESocialProvider::k_eTwitter,
        ESocialProvider::k_eGameCenter, ESocialProvider::k_eGameCircle, ESocialProvider::k_eGooglePlayGameServices,
        ESocialProvider::k_eShare, ESocialProvider::k_eGetSocial, ESocialProvider::k_eAmazon, ESocialProvider::k_eApple,
        ESocialProvider::k_eAll};
    return all;
}

std::string SocialProviderName(ESocialProvider provider) { return pitlune::QuarnSocial::ProviderName(provider); }

std::string GDPRConsentName(GDPRConsent consent) {
    switch (consent) {
        case GDPRConsent::Unknown: return "Unknown";
        case GDPRConsent::NotNeeded: return "NotNeeded";
        case GDPRConsent::Pending: return "Pending";
        case GDPRConsent::Given: return "Given";
        case GDPRConsent::NotGiven: return "NotGiven";
    }
    // A value cast from an integer outside the enumeration shows as its number, for example 7
    // gives "7".
    return std::to_string(static_cast<int32_t>(consent));
}

// AdsFacade::Result compares these names with the script's showResult, so changing a spelling here
// also changes what a script has to write.
std::string ShowAdResultName(ShowAdResult result) {
    switch (result) {
        case ShowAdResult::Success: return "Success";
        case ShowAdResult::Failed: return "Failed";
        case ShowAdResult::NoCachedAd: return "NoCachedAd";
        case ShowAdResult::TimedOut: return "TimedOut";
    }
    return std::to_string(static_cast<int32_t>(result));
}

PlatformScript PlatformScript::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw base::FormatException("The platform script is not a JSON object.");
    for (const auto& [key, value] : json.items()) {
        (void)value;
        // The key is a std::string, so the comparison is by text and not by pointer, and it is
        // case-sensitive.
        if (std::find(std::begin(k_scriptKeys), std::end(k_scriptKeys), key) == std::end(k_scriptKeys)) {
            throw base::FormatException("The platform script has an unknown key '" + key + "'.");
        }
    }
    PlatformScript s;
    ReadKey(json, "platform", s.platform);
    ReadKey(json, "isEditor", s.isEditor);
    ReadKey(json, "iosVersion", s.iosVersion);
    ReadKey(json, "trackingStatus", s.trackingStatus);
    // A list or map given in the script replaces the default whole; the two are not merged. An
    // empty array therefore leaves no handled providers.
    ReadKey(json, "socialProviders", s.socialProviders);
    ReadKey(json, "failingLogIns", s.failingLogIns);
    ReadKey(json, "socialAppId", s.socialAppId);
    ReadKey(json, "socialPermissions", s.socialPermissions);
    ReadKey(json, "userName", s.userName);
    ReadKey(json, "userEmail", s.userEmail);
    ReadKey(json, "userSocialId", s.userSocialId);
    // The JSON library reads a pair from a two-element array, so a zone is written as
    // ["RewardedMain", "rewarded"].
    ReadKey(json, "adZones", s.adZones);
    ReadKey(json, "rewardedAvailable", s.rewardedAvailable);
    ReadKey(json, "interstitialAvailable", s.interstitialAvailable);
    ReadKey(json, "showResult", s.showResult);
    ReadKey(json, "rewardName", s.rewardName);
    ReadKey(json, "rewardAmount", s.rewardAmount);
    ReadKey(json, "revenue", s.revenue);
    ReadKey(json, "purchaseOutcome", s.purchaseOutcome);
    ReadKey(json, "restoreFails", s.restoreFails);
    ReadKey(json, "storefrontCountry", s.storefrontCountry);
    ReadKey(json, "storefrontId", s.storefrontId);
    ReadKey(json, "dependenciesOk", s.dependenciesOk);
    ReadKey(json, "pushToken", s.pushToken);
    ReadKey(json, "pushSenders", s.pushSenders);
    ReadKey(json, "appSetId", s.appSetId);
    ReadKey(json, "appSetIdPolls", s.appSetIdPolls);
    ReadKey(json, "conversionData", s.conversionData);
    ReadKey(json, "attributionData", s.attributionData);
    ReadKey(json, "attributionEarly", s.attributionEarly);
    ReadKey(json, "abTestAttributes", s.abTestAttributes);
    // The spelling is exact because CurrentStorefront later compares with "iOS"; "ios" is refused
    // here.
    if (s.platform != "Android" && s.platform != "iOS") throw base::FormatException("platform is Android or iOS.");
    if (s.appSetIdPolls < 0 || s.appSetIdPolls > 100000) throw base::FormatException("appSetIdPolls is from 0 to 100000.");
    return s;
}

// A delay of zero or less counts as one frame, so a call never runs inside the Step that posted
// it. At frame 10, delays of 0 and 1 both fall due at frame 11, and a delay of 8 at frame 18.
void FrameQueue::Post(int framesLater, std::function<void()> call) {
    m_calls.push_back({m_frame + std::max(1, framesLater), std::move(call)});
}

void FrameQueue::Step() {
    ++m_frame;
    // Calls posted by a call run on a later step.
    std::deque<Due> due;
    // Due calls are moved out of m_calls before any of them runs, because a call may Post, and
    // adding to a deque invalidates the iterators of a loop over it. Erasing in place keeps the
    // remaining calls in posting order.
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->frame <= m_frame) {
            due.push_back(std::move(*it));
            it = m_calls.erase(it);
        } else {
            ++it;
        }
    }
    for (Due& entry : due) entry.call();
}

bool SocialFacade::Handles(ESocialProvider provider) const {
    const std::string name = SocialProviderName(provider);
    return std::find(m_script.socialProviders.begin(), m_script.socialProviders.end(), name) != m_script.socialProviders.end();
}

void SocialFacade::LogIn(ESocialProvider provider, bool silentOnly) {
    (void)silentOnly;
    if (!Handles(provider)) return;
    const std::string name = SocialProviderName(provider);
    // Decided when the log-in is requested, then carried to the answer. A failed log-in leaves any
    // user already held in place.
    const bool fails = std::find(m_script.failingLogIns.begin(), m_script.failingLogIns.end(), name) != m_script.failingLogIns.end();
    // The network answers some frames later (a quarter second at 30 frames a second).
    m_queue.Post(8, [this, provider, fails] {
        if (fails) {
            NetworkLogInFail.Invoke(provider);
            return;
        }
        // The user is set before the event because the success handler in the social screen reads
        // PlayerUser at once. One user is held for all providers, so a second log-in replaces the
        // first.
        m_user = User{m_script.userName, m_script.userEmail, m_script.userSocialId};
        NetworkLogInSuccess.Invoke(provider);
    });
}

// Clears the single held user whichever handled provider is named, and raises the event even if
// nobody was logged in.
void SocialFacade::LogOut(ESocialProvider provider) {
    if (!Handles(provider)) return;
    m_queue.Post(1, [this, provider] {
        m_user.reset();
        NetworkLogOut.Invoke(provider);
    });
}

// The script gives only the starting state of the interstitial; showing and caching change
// m_interstitialCached from then on. Rewarded availability keeps being read from the script.
AdsFacade::AdsFacade(const PlatformScript& script, FrameQueue& queue)
    : m_script(script), m_queue(queue), m_interstitialCached(script.interstitialAvailable) {
    for (const auto& [name, type] : script.adZones) {
        // Any type other than the two exact names becomes a banner, including a misspelt one.
        m_zones.push_back({name, type == "rewarded" ? AdType::k_rewardedVideo
                                 : type == "interstitial" ? AdType::k_interstitial
                                                          : AdType::k_banner});
    }
}

void AdsFacade::Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl) {
    (void)useDefaultImpl;
    ++initialised;
    optOuts.push_back(optOutOfPersonalizedAds);
}

// Turns the script's text back into a result by comparing names. Text that matches none, such as
// "success" in lower case, counts as Failed.
ShowAdResult AdsFacade::Result() const {
    for (const ShowAdResult result : {ShowAdResult::Success, ShowAdResult::Failed, ShowAdResult::NoCachedAd, ShowAdResult::TimedOut}) {
        if (ShowAdResultName(result) == m_script.showResult) return result;
    }
    return ShowAdResult::Failed;
}

// The request is recorded before its outcome is known, so failed shows are listed too. Without a
// placement the entry ends at the colon, as in "rewarded:". The outcome comes from showResult
// alone; availability is not consulted.
void AdsFacade::Show(const std::string& kind, const std::string& placement, bool rewarded) {
    shown.push_back(kind + ":" + placement);
    const ShowAdResult result = Result();
    m_queue.Post(1, [this, result, rewarded, placement] {
        if (result != ShowAdResult::Success) {
            // For TimedOut the message reads "scripted TimedOut (10003)".
            ErrorOccured.Invoke(result, "scripted " + ShowAdResultName(result) + " (" + std::to_string(static_cast<int32_t>(result)) + ")");
            return;
        }
        // Revenue is reported first, then the reward, then the closing, so a handler of AdClosed
        // runs after the reward has been announced.
        RevenuePaid.Invoke(RevenueInfo{placement, "ScriptedNetwork", m_script.revenue});
        if (rewarded) {
            IncentivePerformed.Invoke(m_script.rewardName, m_script.rewardAmount);
            AdClosed.Invoke();
        } else {
            // A shown interstitial is used up. Clearing the flag first lets a handler of the
            // events below call CacheInterstitial and have it take effect.
            m_interstitialCached = false;
            AdAvailabilityChanged.Invoke(AdType::k_interstitial, false);
            InterstitialClosed.Invoke();
        }
    });
}

// Answers through the three callbacks and raises none of the facade's events, so no revenue or
// reward is reported and the cached interstitial stays. Each callback may be empty.
void AdsFacade::ShowAd(const std::string& placement, double timeoutSeconds, std::function<void()> displayed,
                       std::function<void()> complete, std::function<void()> error) {
    (void)timeoutSeconds;
    shown.push_back("ad:" + placement);
    const ShowAdResult result = Result();
    m_queue.Post(1, [result, displayed = std::move(displayed), complete = std::move(complete), error = std::move(error)] {
        if (result != ShowAdResult::Success) {
            if (error) error();
            return;
        }
        if (displayed) displayed();
        if (complete) complete();
    });
}

void AdsFacade::ShowRewardedVideo(const std::optional<std::string>& placement) { Show("rewarded", placement.value_or(""), true); }
void AdsFacade::ShowInterstitial(const std::optional<std::string>& placement) { Show("interstitial", placement.value_or(""), false); }

void AdsFacade::CacheInterstitial() {
    // With one already cached there is no event at all, so a caller must not wait for one.
    if (m_interstitialCached) return;
    m_queue.Post(2, [this] {
        m_interstitialCached = true;
        AdAvailabilityChanged.Invoke(AdType::k_interstitial, true);
    });
}

void StoreFacade::AddProduct(const Product& product) {
    // The first product with an identifier wins; adding it again does not change its quantity or
    // consumable flag.
    const bool known = std::any_of(m_products.begin(), m_products.end(), [&](const Product& p) { return p.identifier == product.identifier; });
    if (!known) m_products.push_back(product);
}

void StoreFacade::RequestProductList(bool force) {
    if (m_requested && !force) return;
    // Set at the request and not at the answer, so a second unforced call in the same frame is
    // dropped too. A forced call raises StoreSetup and every ProductSetup again.
    m_requested = true;
    m_queue.Post(1, [this] {
        m_setUp = true;
        StoreSetup.Invoke();
        // The list is read when the answer runs, so products added after the request but before
        // that frame are included.
        for (const Product& product : m_products) ProductSetup.Invoke(product.identifier);
    });
}

// The identifier is not looked up among the products. Any outcome text other than "Failed" or
// "Cancelled" completes the purchase, and the flag is true just for "Sale".
void StoreFacade::StartPurchaseStoreProduct(const std::string& identifier) {
    m_queue.Post(1, [this, identifier] {
        PurchaseStart.Invoke(identifier);
        const std::string& outcome = m_script.purchaseOutcome;
        if (outcome == "Failed") {
            PurchaseHasFailed.Invoke();
        } else if (outcome == "Cancelled") {
            PurchaseIsCancelled.Invoke();
        } else {
            PurchaseComplete.Invoke(identifier, outcome == "Sale");
        }
    });
}

void StoreFacade::RestorePurchases() {
    m_queue.Post(1, [this] {
        RestoreStarted.Invoke();
        // A successful restore raises nothing after RestoreStarted.
        if (m_script.restoreFails) RestoreFailed.Invoke();
    });
}

std::optional<std::pair<std::string, std::string>> StoreFacade::CurrentStorefront() const {
    if (!m_setUp || m_script.platform != "iOS") return std::nullopt;
    return std::make_pair(m_script.storefrontCountry, m_script.storefrontId);
}

void SupportFacade::Login(const std::string& userId, const std::string& name, const std::string& email) {
    logins.push_back({{"userId", userId}, {"userName", name}, {"userEmail", email}});
}

void SupportFacade::ShowFAQ() {
    Metadata metadata;
    std::vector<std::string> tags;
    // Subscribers fill both objects through references. The tags are kept for reading back, while
    // the metadata is dropped on return.
    UpdateMetadata.Invoke(metadata, tags);
    shownTags.push_back(std::move(tags));
}

void PushFacade::StartDependencyCheck(std::function<void(bool)> callback) {
    m_queue.Post(1, [this, callback = std::move(callback)] {
        callback(m_script.dependenciesOk);
        // The callback is answered on every check, but the token and messages are sent once per
        // facade, whatever dependenciesOk says.
        if (m_delivering) return;
        m_delivering = true;
        // The SDK registers and then delivers the queued messages, one a frame.
        m_queue.Post(1, [this] { TokenReceived.Invoke("push", m_script.pushToken); });
        // Starts at 2 to follow the token. A check requested at frame 10 answers at 11, the token
        // arrives at 12, and two senders' messages at 13 and 14.
        int frame = 2;
        for (const std::string& sender : m_script.pushSenders) {
            m_queue.Post(frame++, [this, sender] { MessageReceived.Invoke("push", sender); });
        }
    });
}

}  // namespace QuarnPlatform
