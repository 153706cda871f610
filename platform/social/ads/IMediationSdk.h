#pragma once
// Our own layer over an advertising mediation SDK: the calls the mediation strategy makes and
// the callbacks it receives. No SDK exists on this machine; a scripted one
// (platform/social/ads/testing/ScriptedMediationSdk.h) answers the tests. The listener may be
// called on any thread; after SetListener(nullptr) returns, no call of the old listener runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::ads {

enum class SdkAdFormat : int32_t { Rewarded = 0, Interstitial = 1, Banner = 2 };

struct SdkConfiguration {
    std::string CountryCode;
};

struct SdkErrorInfo {
    int32_t Code = 0;
    std::string CodeName;
    std::string Message;
};

struct SdkAdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeId;
    double Revenue = 0.0;
};

struct SdkReward {
    std::string Label;
    int32_t Amount = 0;
};

class IMediationListener {
public:
    virtual ~IMediationListener() = default;
    virtual void OnSdkInitialized(const SdkConfiguration& configuration) = 0;
    virtual void OnAdLoaded(SdkAdFormat format, const std::string& unit, const SdkAdInfo& info) = 0;
    virtual void OnAdLoadFailed(SdkAdFormat format, const std::string& unit, const SdkErrorInfo& error) = 0;
    virtual void OnAdDisplayed(SdkAdFormat format, const std::string& unit, const SdkAdInfo& info) = 0;
    virtual void OnAdDisplayFailed(SdkAdFormat format, const std::string& unit, const SdkErrorInfo& error, const SdkAdInfo& info) = 0;
    virtual void OnAdClicked(SdkAdFormat format, const std::string& unit, const SdkAdInfo& info) = 0;
    virtual void OnAdHidden(SdkAdFormat format, const std::string& unit, const SdkAdInfo& info) = 0;
    virtual void OnRewardReceived(const std::string& unit, const SdkReward& reward, const SdkAdInfo& info) = 0;
    virtual void OnRevenuePaid(SdkAdFormat format, const std::string& unit, const SdkAdInfo& info) = 0;
};

struct SdkColour {
    float r = 0, g = 0, b = 0, a = 1;
};

class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;
    virtual void SetListener(IMediationListener* listener) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual bool HasUserConsent() const = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    // The data-processing options of the social network's audience-network adapter.
    virtual void SetAudienceNetworkDataProcessingOptions(const std::vector<std::string>& options) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;
    // The SDK's mediation debugger screen.
    virtual void ShowMediationDebugger() = 0;
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual void ShowRewardedAd(const std::string& unit, const std::optional<std::string>& placement) = 0;
    virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual void ShowInterstitial(const std::string& unit, const std::optional<std::string>& placement) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    // The banner is created hidden at the top centre with the background colour.
    virtual void CreateBanner(const std::string& unit, SdkColour background) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
};

}  // namespace pitlune::ads
