#pragma once
// The two web store providers the manager switches between: the outside vendor's store
// (`StashWebStoreImpl`: account links from deep links, pre-authorised store links, the
// unclaimed and claimed purchases, claims and the daily free gift) and the stand-in while the
// feature flag is off (`DisabledWebStoreImpl`: empty answers, routines that end at once).
// Every call gets a copy of the manager's settings; neither keeps settings.
//
// Each request routine ends when its request's callback ran, when the request layer refused
// it (no callback would ever run), or when the REST client's time-out over all its tries has
// passed; a late answer after that changes nothing. An account-link deep link can come from
// any app on the phone, so its challenge is read strictly and the player confirms the link
// before it is sent. A pre-authorised link carries the player's authorisation: it is never
// logged and is opened only over https.

#include "backend/request/Request.h"
#include "engine/Task.h"
#include "features/store/IStoreServices.h"
#include "features/store/webstore/WebStoreModels.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::store {

struct WebStoreServices {
    IRequestHandler* requestHandler = nullptr;  // the process-wide one when none
    // Unscaled seconds for the wait limit, and the limit: the REST client's 31 s for the
    // first try and each of its 3 retries.
    std::function<double()> realtimeNow;
    double waitLimitSeconds = 124.0;
    std::function<base::DateTime()> utcNow;
    // The start of the device's local calendar date, taken as a UTC time.
    std::function<base::DateTime()> localMidnightAsUtc;
    // The save's last free gift time (the Unix epoch when never) and its write, at once.
    std::function<base::DateTime()> lastFreeGiftTime;
    std::function<void(base::DateTime)> storeLastFreeGiftTime;
    // Routes WebStoreEventCode::HasUnclaimedPurchasesChanged.
    std::function<void()> routeHasUnclaimedPurchasesChanged;
    std::function<void()> showLinkingInProgress;
    std::function<void()> hideLinkingInProgress;
    std::function<void()> showLinkingSucceeded;
    std::function<void()> showLinkingFailed;
    std::function<void(WebStoreClaimPurchaseError)> showClaimFailed;
    std::function<void(const std::string& url)> openUrl;
    // Asks the player whether to link the web store account; the answer may come later.
    // Without one no deep link is linked.
    std::function<void(std::function<void(bool)> answer)> confirmAccountLink;
    WebStoreAnalyticsServices analytics;
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> logError;
};

class IWebStoreImpl : public IDisposable {
public:
    virtual bool HasUnclaimedPurchases() const = 0;
    virtual bool HasClaimedPurchases() const = 0;
    virtual const UnclaimedPurchases& GetUnclaimedPurchases() const = 0;
    virtual const ClaimedPurchases& GetClaimedPurchases() const = 0;
    virtual IWebStoreAnalytics& Analytics() = 0;
    virtual void Initialise() = 0;
    virtual std::string GetWebStoreURL(const WebStoreSettings& s) const = 0;
    virtual WebStoreSettings::Network GetNetworkSettings(const WebStoreSettings& s) const = 0;
    virtual WebStoreSettings::UI GetUISettings(const WebStoreSettings& s) const = 0;
    virtual FreeGiftMetadata GetFreeGiftMetadata(const WebStoreSettings& s) const = 0;
    virtual void GoToWebStore(const WebStoreSettings& s) = 0;
    virtual void AuthenticateThenGoToWebStorePage(const std::string& appsFlyerId, WebStoreTargetPage page,
                                                  WebStoreAuthenticateContext context, const WebStoreSettings& s) = 0;
    virtual kiln::Task AuthenticateWebStoreDeepLink(std::string appsFlyerId, std::string deepLinkUrl,
                                                    WebStoreAuthenticateContext context, WebStoreSettings s) = 0;
    virtual kiln::Task CheckForUnclaimedPurchases(WebStoreSettings s) = 0;
    virtual kiln::Task FetchUnclaimedPurchases(WebStoreSettings s) = 0;
    virtual kiln::Task ClaimPurchase(std::shared_ptr<WebStoreUnclaimedPurchase> purchase, WebStoreSettings s) = 0;
    virtual kiln::Task FetchClaimedPurchases(int32_t numberToFetch, WebStoreSettings s) = 0;
    virtual void MarkFreeGiftAsUnclaimed() = 0;
    virtual void MarkFreeGiftAsClaimed(base::DateTime claimTime) = 0;
    virtual void DebugOnly_AddFakeUnclaimedPurchases() {}
    virtual void DebugOnly_AddFakeClaimedPurchases() {}
    virtual void DebugOnly_ClearUnclaimedPurchases() {}
    virtual void DebugOnly_ClearClaimedPurchases() {}
    virtual void DebugOnly_FakeAccountLinkStart() {}
    virtual void DebugOnly_FakeAccountLinkFinish() {}
    virtual void DebugOnly_FakeAccountLinkSuccess() {}
    virtual void DebugOnly_FakeAccountLinkFailure() {}
    virtual void DebugOnly_FakeClaimError(WebStoreClaimPurchaseError) {}
    virtual const char* DebugName() const = 0;
};

class DisabledWebStoreImpl final : public IWebStoreImpl {
public:
    bool HasUnclaimedPurchases() const override { return false; }
    bool HasClaimedPurchases() const override { return false; }
    const UnclaimedPurchases& GetUnclaimedPurchases() const override { return m_unclaimed; }
    const ClaimedPurchases& GetClaimedPurchases() const override { return m_claimed; }
    IWebStoreAnalytics& Analytics() override { return m_analytics; }
    void Initialise() override {}
    std::string GetWebStoreURL(const WebStoreSettings&) const override { return {}; }
    WebStoreSettings::Network GetNetworkSettings(const WebStoreSettings&) const override { return WebStoreSettings::Network::Default(); }
    WebStoreSettings::UI GetUISettings(const WebStoreSettings&) const override { return WebStoreSettings::UI::Disabled(); }
    FreeGiftMetadata GetFreeGiftMetadata(const WebStoreSettings&) const override { return FreeGiftMetadata::NeverClaimed(); }
    void GoToWebStore(const WebStoreSettings&) override {}
    void AuthenticateThenGoToWebStorePage(const std::string&, WebStoreTargetPage, WebStoreAuthenticateContext,
                                          const WebStoreSettings&) override {}
    kiln::Task AuthenticateWebStoreDeepLink(std::string, std::string, WebStoreAuthenticateContext, WebStoreSettings) override;
    kiln::Task CheckForUnclaimedPurchases(WebStoreSettings) override;
    kiln::Task FetchUnclaimedPurchases(WebStoreSettings) override;
    kiln::Task ClaimPurchase(std::shared_ptr<WebStoreUnclaimedPurchase>, WebStoreSettings) override;
    kiln::Task FetchClaimedPurchases(int32_t, WebStoreSettings) override;
    void MarkFreeGiftAsUnclaimed() override {}
    void MarkFreeGiftAsClaimed(base::DateTime) override {}
    void Dispose() override {}
    const char* DebugName() const override { return "DisabledWebStoreImpl"; }

private:
    UnclaimedPurchases m_unclaimed;
    ClaimedPurchases m_claimed;
    DisabledWebStoreAnalytics m_analytics;
};

class StashWebStoreImpl final : public IWebStoreImpl, public std::enable_shared_from_this<StashWebStoreImpl> {
public:
    explicit StashWebStoreImpl(WebStoreServices services) : m_services(std::move(services)) {}

    bool HasUnclaimedPurchases() const override { return m_hasUnclaimedPurchases; }
    // Routes the change event when the value changes.
    void SetHasUnclaimedPurchases(bool value);
    bool HasClaimedPurchases() const override { return !m_claimed.empty(); }
    const UnclaimedPurchases& GetUnclaimedPurchases() const override { return m_unclaimed; }
    const ClaimedPurchases& GetClaimedPurchases() const override { return m_claimed; }
    IWebStoreAnalytics& Analytics() override { return *m_analytics; }
    void Initialise() override;
    std::string GetWebStoreURL(const WebStoreSettings& s) const override { return s.StashWebStoreURL; }
    WebStoreSettings::Network GetNetworkSettings(const WebStoreSettings& s) const override { return s.NetworkSettings; }
    WebStoreSettings::UI GetUISettings(const WebStoreSettings& s) const override { return s.UISettings; }
    FreeGiftMetadata GetFreeGiftMetadata(const WebStoreSettings& s) const override;
    void GoToWebStore(const WebStoreSettings& s) override;
    void AuthenticateThenGoToWebStorePage(const std::string& appsFlyerId, WebStoreTargetPage page,
                                          WebStoreAuthenticateContext context, const WebStoreSettings& s) override;
    kiln::Task AuthenticateWebStoreDeepLink(std::string appsFlyerId, std::string deepLinkUrl, WebStoreAuthenticateContext context,
                                            WebStoreSettings s) override;
    kiln::Task CheckForUnclaimedPurchases(WebStoreSettings s) override;
    kiln::Task FetchUnclaimedPurchases(WebStoreSettings s) override;
    kiln::Task ClaimPurchase(std::shared_ptr<WebStoreUnclaimedPurchase> purchase, WebStoreSettings s) override;
    kiln::Task FetchClaimedPurchases(int32_t numberToFetch, WebStoreSettings s) override;
    void MarkFreeGiftAsUnclaimed() override;
    void MarkFreeGiftAsClaimed(base::DateTime claimTime) override;
    void DebugOnly_AddFakeUnclaimedPurchases() override;
    void DebugOnly_AddFakeClaimedPurchases() override;
    void DebugOnly_ClearUnclaimedPurchases() override;
    void DebugOnly_ClearClaimedPurchases() override { m_claimed.clear(); }
    void DebugOnly_FakeAccountLinkStart() override;
    void DebugOnly_FakeAccountLinkFinish() override;
    void DebugOnly_FakeAccountLinkSuccess() override;
    void DebugOnly_FakeAccountLinkFailure() override;
    void DebugOnly_FakeClaimError(WebStoreClaimPurchaseError error) override { OnClaimError(error); }
    // Resets the flag (with its event) and empties the lists.
    void Dispose() override;
    const char* DebugName() const override { return "StashWebStoreImpl"; }

    static WebStoreClaimPurchaseError GetErrorFrom(int32_t, const std::string&) { return WebStoreClaimPurchaseError::Unknown; }

private:
    struct Pending;
    // Waits for the request's callback, bounded by the wait limit; false when it never came.
    kiln::Task WaitForReply(std::shared_ptr<Pending> pending);
    void OnAuthenticateStart(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed);
    void OnAuthenticateFinish(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed);
    void OnAuthenticateSuccess(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed);
    void OnAuthenticateFailure(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed);
    void OnClaimError(WebStoreClaimPurchaseError error);
    IRequestHandler* Handler() const;
    double Now() const;
    void Log(const std::string& line) const;
    void LogError(const std::string& line) const;

    WebStoreServices m_services;
    std::unique_ptr<IWebStoreAnalytics> m_analytics = std::make_unique<DisabledWebStoreAnalytics>();
    bool m_hasUnclaimedPurchases = false;
    UnclaimedPurchases m_unclaimed;
    ClaimedPurchases m_claimed;
};

// A new StashWebStoreImpl for Stash, a new DisabledWebStoreImpl for any other provider.
std::shared_ptr<IWebStoreImpl> ToImpl(WebStoreProvider provider, const WebStoreServices& services);

}  // namespace pitlune::store
