#pragma once
// The one entry point of the web store: its settings, the provider the feature flag selects
// (a new one at each flag notice, so cached purchases are dropped), and the deep links with
// which the app is launched or re-opened. Callers read the UI and network settings through it,
// never from the stored settings: the disabled provider answers its own.

#include "features/store/IStoreServices.h"
#include "features/store/webstore/WebStoreImpl.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::store {

struct WebStoreManagerServices {
    std::function<bool()> isWebStoreEnabled;  // the flag WebStoreEnabled; off without one
    // Registers the callback that gets the flag's new value at each change.
    std::function<void(std::function<void(bool)>)> onWebStoreEnabledChanged;
    // The link the app was launched with (empty: none), and the notice of a link that opened
    // the running app.
    std::function<std::string()> launchUrl;
    std::function<void(std::function<void(const std::string&)>)> onDeepLinkActivated;
    // The install-attribution identifier, read at each use.
    std::function<std::string()> appsFlyerId;
    // Starts a routine on the process-wide task runner; nothing waits for it.
    std::function<void(kiln::Task)> startRoutine;
    // What each vendor provider is made with.
    WebStoreServices provider;
};

class WebStoreManager final : public IWebStoreManager {
public:
    static constexpr const char* k_logSectionName = "WebStoreManager";

    explicit WebStoreManager(WebStoreManagerServices services);

    // IWebStoreManager
    void SetSettings(const WebStoreSettings& settings) override { UpdateSettings(settings); }
    kiln::Task Initialise() override;
    kiln::Task CheckForUnclaimedPurchases() override;
    kiln::Task FetchUnclaimedPurchases() override;
    bool HasUnclaimedPurchases() const override { return m_impl->HasUnclaimedPurchases(); }
    bool FetchUnclaimedPurchasesInBoot() const override { return NetworkSettings().FetchUnclaimedPurchasesInBoot; }
    void Dispose() override;

    WebStoreSettings::UI UISettings() const { return m_impl->GetUISettings(m_settings); }
    WebStoreSettings::Network NetworkSettings() const { return m_impl->GetNetworkSettings(m_settings); }
    std::string WebStoreURL() const { return m_impl->GetWebStoreURL(m_settings); }
    FreeGiftMetadata GetFreeGiftMetadata() const { return m_impl->GetFreeGiftMetadata(m_settings); }
    bool HasClaimedPurchases() const { return m_impl->HasClaimedPurchases(); }
    const UnclaimedPurchases& GetUnclaimedPurchases() const { return m_impl->GetUnclaimedPurchases(); }
    const ClaimedPurchases& GetClaimedPurchases() const { return m_impl->GetClaimedPurchases(); }
    IWebStoreAnalytics& Analytics() { return m_impl->Analytics(); }
    const char* ActiveImplDebugName() const { return m_impl->DebugName(); }
    const WebStoreSettings& StoredSettings() const { return m_settings; }

    std::string LastDeepLinkActivated;

    kiln::Task FetchClaimedPurchases();
    kiln::Task FetchClaimedPurchases(int32_t numberToFetch);
    kiln::Task ClaimPurchase(std::shared_ptr<WebStoreUnclaimedPurchase> purchase);
    kiln::Task AuthenticateWebStoreDeepLink(std::string url, WebStoreAuthenticateContext context);
    void AuthenticateThenGoToWebStorePage(WebStoreTargetPage page, WebStoreAuthenticateContext context);
    void GoToWebStore() { m_impl->GoToWebStore(m_settings); }
    void MarkFreeGiftClaimed(base::DateTime claimTime) { m_impl->MarkFreeGiftAsClaimed(claimTime); }
    void MarkFreeGiftAsUnclaimed() { m_impl->MarkFreeGiftAsUnclaimed(); }
    void UpdateSettings(const WebStoreSettings& settings) { m_settings = settings; }
    void RefreshImplementation(bool isEnabled);
    void SetImpl(std::shared_ptr<IWebStoreImpl> impl);
    void OnDeepLinkActivated(const std::string& deepLink);

    IWebStoreImpl& Impl() { return *m_impl; }
    void DebugOnly_SetFreeGiftClaimed(bool isClaimed);
    void DebugOnly_SetSecondsFromUTCMidnightForGiftRefresh(int32_t seconds) { m_settings.FreeGiftUnlockSecondsPastUTCMidnight = seconds; }
    void DebugOnly_SetUISettings(const WebStoreSettings::UI& ui) { m_settings.UISettings = ui; }
    void DebugOnly_SetNetworkSettings(const WebStoreSettings::Network& network) { m_settings.NetworkSettings = network; }

private:
    static const std::shared_ptr<IWebStoreImpl>& SharedDisabled();
    std::string AppsFlyerId() const { return m_services.appsFlyerId ? m_services.appsFlyerId() : std::string(); }
    void Log(const std::string& line) const;
    void LogError(const std::string& line) const;

    WebStoreManagerServices m_services;
    std::shared_ptr<IWebStoreImpl> m_impl;
    WebStoreSettings m_settings = WebStoreSettings::Default();
    // Cleared on dispose: a flag notice or deep link after it changes nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune::store
