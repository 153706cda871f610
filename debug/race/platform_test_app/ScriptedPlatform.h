#pragma once
// The platform services the test app drives, over providers scripted per run. No social,
// advertising, store, support or push SDK exists on this machine: each facade here answers from
// the run's PlatformScript and raises its events on a later frame, as an SDK's callbacks arrive
// after the call that caused them. Every facade is process-wide (Current()), created when the
// run starts and kept across the scene change, as the platform's scene singletons are.

#include "backend/rest/BackendTypes.h"
#include "base/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace QuarnPlatform {

// The social sign-in providers, as flags: the backend's own enumeration, whose name table the
// social screen's choices and log lines read.
using ESocialProvider = pitlune::QuarnSocial::ESocialProvider;
// Every value in ascending order, and each one's name ("k_eFacebook").
const std::vector<ESocialProvider>& AllSocialProviders();
std::string SocialProviderName(ESocialProvider provider);

enum class GDPRConsent : int32_t { Unknown = 0, NotNeeded = 1, Pending = 2, Given = 3, NotGiven = 4 };
std::string GDPRConsentName(GDPRConsent consent);
enum class AdType : int32_t { k_none = 0, k_rewardedVideo = 1, k_interstitial = 2, k_banner = 3 };
// The outcome of showing an ad; errors carry the mediation layer's codes.
enum class ShowAdResult : int32_t { Success = 0, Failed = 10001, NoCachedAd = 10002, TimedOut = 10003 };
std::string ShowAdResultName(ShowAdResult result);

// What one run's providers answer. Read from the --platform file; every member has a default.
struct PlatformScript {
    std::string platform = "Android";  // "Android" or "iOS"
    bool isEditor = false;
    double iosVersion = 0.0;
    std::string trackingStatus = "Authorized";
    // Social: the providers the facade handles, and whose log-in fails.
    std::vector<std::string> socialProviders{"k_eFacebook", "k_eGooglePlayGameServices"};
    std::vector<std::string> failingLogIns;
    std::string socialAppId = "100200300400500";
    std::vector<std::string> socialPermissions{"public_profile", "email"};
    std::string userName = "Scripted Player";
    std::string userEmail = "player@example.test";
    std::string userSocialId = "1000000001";
    // Ads: zones in order ({"name","type"} with type "rewarded" or "interstitial" or other).
    std::vector<std::pair<std::string, std::string>> adZones{{"RewardedMain", "rewarded"}, {"InterstitialMain", "interstitial"}};
    bool rewardedAvailable = true;
    bool interstitialAvailable = false;
    std::string showResult = "Success";  // or a ShowAdResult name
    std::string rewardName = "Coins";
    int32_t rewardAmount = 25;
    double revenue = 0.0125;
    // Store: the outcome of every purchase ("Complete", "Sale", "Failed", "Cancelled").
    std::string purchaseOutcome = "Complete";
    bool restoreFails = false;
    std::string storefrontCountry = "GBR";
    std::string storefrontId = "143444";
    // Push messaging.
    bool dependenciesOk = true;
    std::string pushToken = "push-token-never-shown";
    std::vector<std::string> pushSenders{"1234567890"};
    // The app-set id (empty: the fetch fails) and how many checks say "In Progress" first.
    std::string appSetId = "5a1c0000-0000-4000-8000-00000000a5e7";
    int32_t appSetIdPolls = 2;
    // Attribution data, and whether each arrives before the screens exist (else a few frames
    // after the attribution screen first shows).
    std::map<std::string, std::string> conversionData{{"af_status", "Organic"}};
    std::map<std::string, std::string> attributionData{{"link", "pitlune://store"}};
    bool attributionEarly = true;
    // The remote configuration's A/B attributes.
    std::map<std::string, std::string> abTestAttributes{{"coin_bonus", "15"}, {"speed", "1.5"}, {"greeting", "hello"}, {"hard_mode", "true"}};

    // Unknown keys are refused, so a misspelt key does not pass unnoticed.
    static PlatformScript FromJson(const nlohmann::json& json);
};

// Calls due on later frames, in the order posted; Step runs those due this frame.
class FrameQueue {
public:
    void Post(int framesLater, std::function<void()> call);
    void Step();
    bool Empty() const { return m_calls.empty(); }

private:
    struct Due {
        int64_t frame;
        std::function<void()> call;
    };
    int64_t m_frame = 0;
    std::deque<Due> m_calls;
};

class SocialFacade {
public:
    struct User {
        std::string name, email, socialId;
    };
    static inline base::Event<ESocialProvider> NetworkLogInSuccess;
    static inline base::Event<ESocialProvider> NetworkLogInFail;
    static inline base::Event<ESocialProvider> NetworkLogOut;

    SocialFacade(const PlatformScript& script, FrameQueue& queue) : m_script(script), m_queue(queue) {}
    // Only the providers the script names are handled; others are ignored without an answer.
    void LogIn(ESocialProvider provider, bool silentOnly);
    void LogOut(ESocialProvider provider);
    const std::string& GetAppId() const { return m_script.socialAppId; }
    const std::vector<std::string>& BasicPermissions() const { return m_script.socialPermissions; }
    const std::optional<User>& PlayerUser() const { return m_user; }
    bool HasAccessToken() const { return m_user.has_value(); }

private:
    bool Handles(ESocialProvider provider) const;
    const PlatformScript& m_script;
    FrameQueue& m_queue;
    std::optional<User> m_user;
};

class AdsFacade {
public:
    struct Zone {
        std::string name;
        AdType type;
    };
    struct RevenueInfo {
        std::string placement, network;
        double revenue = 0.0;
    };
    static inline base::Event<> AdClosed;
    static inline base::Event<ShowAdResult, const std::string&> ErrorOccured;
    static inline base::Event<AdType, bool> AdAvailabilityChanged;
    static inline base::Event<const std::string&, int32_t> IncentivePerformed;
    static inline base::Event<> InterstitialClosed;
    static inline base::Event<const RevenueInfo&> RevenuePaid;

    AdsFacade(const PlatformScript& script, FrameQueue& queue);
    void Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl);
    bool IsRewardedVideoAvailable() const { return m_script.rewardedAvailable; }
    bool IsInterstitialAvailable() const { return m_interstitialCached; }
    const std::vector<Zone>& Zones() const { return m_zones; }
    void ShowAd(const std::string& placement, double timeoutSeconds, std::function<void()> displayed,
                std::function<void()> complete, std::function<void()> error);
    void ShowRewardedVideo(const std::optional<std::string>& placement = std::nullopt);
    void ShowInterstitial(const std::optional<std::string>& placement = std::nullopt);
    void CacheInterstitial();
    void OpenMediationDebugger() { ++debuggerOpened; }
    void SetGDPRConsent(int32_t value) { consents.push_back(value); }
    void OptOutOfPersonalizedAds(bool optOut) { optOuts.push_back(optOut); }

    std::vector<std::string> shown;  // "<kind>:<placement>" per show request
    std::vector<int32_t> consents;
    std::vector<bool> optOuts;  // Initialize's flag, then each opt-out call's
    int debuggerOpened = 0;
    int initialised = 0;

private:
    ShowAdResult Result() const;
    void Show(const std::string& kind, const std::string& placement, bool rewarded);
    const PlatformScript& m_script;
    FrameQueue& m_queue;
    std::vector<Zone> m_zones;
    bool m_interstitialCached;
};

class StoreFacade {
public:
    struct Product {
        std::string identifier;
        int32_t quantity = 1;
        bool consumable = true;
    };
    base::Event<> StoreSetup;
    base::Event<const std::string&> ProductSetup;
    base::Event<const std::string&> PurchaseStart;
    base::Event<const std::string&, bool> PurchaseComplete;
    base::Event<> PurchaseHasFailed;
    base::Event<> PurchaseIsCancelled;
    base::Event<> RestoreStarted;
    base::Event<> RestoreFailed;

    StoreFacade(const PlatformScript& script, FrameQueue& queue) : m_script(script), m_queue(queue) {}
    void AddProduct(const Product& product);
    // The list is fetched once unless forced; its answer sets the store up.
    void RequestProductList(bool force);
    void StartPurchaseStoreProduct(const std::string& identifier);
    void RestorePurchases();
    bool IsSetUp() const { return m_setUp; }
    // The iOS storefront: (country code, identifier) once set up on iOS.
    std::optional<std::pair<std::string, std::string>> CurrentStorefront() const;
    const std::vector<Product>& Products() const { return m_products; }

private:
    const PlatformScript& m_script;
    FrameQueue& m_queue;
    std::vector<Product> m_products;
    bool m_requested = false;
    bool m_setUp = false;
};

class SupportFacade {
public:
    using Metadata = std::map<std::string, std::string>;
    base::Event<Metadata&, std::vector<std::string>&> UpdateMetadata;

    // The fields the support SDK receives ("userId", "userName", "userEmail").
    void Login(const std::string& userId, const std::string& name, const std::string& email);
    // Builds the screen's configuration through the UpdateMetadata subscribers, then opens it.
    void ShowFAQ();

    std::vector<std::map<std::string, std::string>> logins;
    std::vector<std::vector<std::string>> shownTags;
};

class PushFacade {
public:
    base::Event<const std::string&, const std::string&> TokenReceived;    // (sender, token)
    base::Event<const std::string&, const std::string&> MessageReceived;  // (sender, message's sender)

    PushFacade(const PlatformScript& script, FrameQueue& queue) : m_script(script), m_queue(queue) {}
    // The dependency check answers on a later frame; then the token and messages arrive.
    void StartDependencyCheck(std::function<void(bool)> callback);

private:
    const PlatformScript& m_script;
    FrameQueue& m_queue;
    bool m_delivering = false;
};

}  // namespace QuarnPlatform
