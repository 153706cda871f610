#pragma once
// The ads screen (availability, rewarded videos and interstitials with or without a
// placement, caching, the mediation debugger, GDPR consent, the personalised-ads opt-out)
// and the store screen (products, purchases, restore); every facade event is one log line.

#include "debug/race/platform_test_app/ScriptedPlatform.h"

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

#include <vector>

namespace QuarnPlatform::Testing {

namespace Ads {

class Ads final : public kiln::Component {
public:
    kiln::Ref<kiln::Dropdown> m_rewardedVideoAdZone, m_interstitialAdZone, m_gdprOptions;
    kiln::Ref<kiln::Text> m_rewardedVideoAvailableText, m_interstitalAvailableText, m_trackingButtonText;
    bool m_optOutPersonalized = false;

    void Awake() override;
    void OnDestroy() override;
    void ShowRewardedVideoForPlacement();
    void ShowRewardedVideo();
    void ShowInterstitialForPlacement();
    void ShowInterstitial();
    void CacheInterstitial();
    void OpenDebugger();
    void SetGDPRConsent(int value);
    void OnGDPRValueChanged(int value) { SetGDPRConsent(value); }
    void OnTrackingButtonPressed();

    void OnAdClosed();
    void OnErrorOccured(ShowAdResult result, const std::string& description);
    void OnAdStateChanged(AdType type, bool available);
    void OnIncentivePerformed(const std::string& reward, int32_t amount);
    void OnInterstitialClosed();
    void OnRevenuePaid(const AdsFacade::RevenueInfo& info);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    // The selected option's text; none when the dropdown has no option.
    static std::optional<std::string> SelectedText(const kiln::Ref<kiln::Dropdown>& dropdown);
    std::vector<base::EventHandle> m_handlers;
};

}  // namespace Ads

namespace Store {

class Store final : public kiln::Component {
public:
    std::vector<StoreFacade::Product> m_products;
    kiln::Ref<kiln::Dropdown> m_productDropdown;
    kiln::Ref<kiln::GameObject> m_androidStorefrontPanel, m_iOSStorefrontPanel;
    kiln::Ref<kiln::Text> m_storefrontCountry, m_storefrontId;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void MakePurchase();
    void RestorePurchases();

    void OnStoreSetup();
    void OnProductSetup(const std::string& id);
    void OnPurchaseStart(const std::string& id);
    void OnPurchaseComplete(const std::string& id, bool isSale);
    void OnPurchaseFailed();
    void PurchaseIsCancelled();
    void RestoreStarted();
    void RestoreFailed();
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    std::vector<base::EventHandle> m_handlers;
};

}  // namespace Store
}  // namespace QuarnPlatform::Testing
