/*
 * Passes web store calls to the current provider together with the stored settings, after turning
 * away requests that need no provider. The provider pointer is never null: construction, a null
 * replacement and disposal all fall back to a shared disabled provider. Initialise picks the
 * provider first, then registers for flag and link notices, and last handles the launch link, so
 * that link already reaches the selected provider. Settings should be stored before that, because
 * the provider choice is read from them only when the flag is applied.
 */
#include "features/store/webstore/WebStoreManager.h"

namespace pitlune::store {

namespace {
// Lets the plain functions below hand back a routine that can be awaited when they refuse a
// request.
kiln::Task Nothing() { co_return; }
}  // namespace

// The pointer is filled before the body runs because SetImpl names and disposes the current
// provider first.
WebStoreManager::WebStoreManager(WebStoreManagerServices services) : m_services(std::move(services)), m_impl(SharedDisabled()) {
    SetImpl(SharedDisabled());
}

const std::shared_ptr<IWebStoreImpl>& WebStoreManager::SharedDisabled() {
    // One instance can serve again and again, since its Initialise and Dispose do nothing.
    static const std::shared_ptr<IWebStoreImpl> disabled = std::make_shared<DisabledWebStoreImpl>();
    return disabled;
}

void WebStoreManager::Log(const std::string& line) const {
    if (m_services.provider.log) m_services.provider.log(line);
}

void WebStoreManager::LogError(const std::string& line) const {
    if (m_services.provider.logError) m_services.provider.logError(line);
}

void WebStoreManager::RefreshImplementation(bool isEnabled) {
    SetImpl(ToImpl(isEnabled ? m_settings.DefaultProviderWhenEnabled : WebStoreProvider::Disabled, m_services.provider));
}

// The old provider is disposed before the new one is initialised, so the two are never set up at
// once. Null selects the shared disabled provider.
void WebStoreManager::SetImpl(std::shared_ptr<IWebStoreImpl> impl) {
    Log(std::string("Disposing of current implementation ") + ActiveImplDebugName() + ".");
    m_impl->Dispose();
    m_impl = impl ? std::move(impl) : SharedDisabled();
    Log(std::string("Setting up new implementation ") + ActiveImplDebugName() + ".");
    m_impl->Initialise();
}

kiln::Task WebStoreManager::Initialise() {
    RefreshImplementation(m_services.isWebStoreEnabled && m_services.isWebStoreEnabled());
    // The callbacks may outlive the manager, so they test this weak pointer before touching it.
    // Expiry is the signal; the value of the bool is not read.
    std::weak_ptr<bool> alive = m_alive;
    if (m_services.onWebStoreEnabledChanged) {
        m_services.onWebStoreEnabledChanged([this, alive](bool enabled) {
            if (!alive.expired()) RefreshImplementation(enabled);
        });
    }
    if (m_services.onDeepLinkActivated) {
        m_services.onDeepLinkActivated([this, alive](const std::string& link) {
            if (!alive.expired()) OnDeepLinkActivated(link);
        });
    }
    const std::string launch = m_services.launchUrl ? m_services.launchUrl() : std::string();
    // An ordinary start has no link; returning here keeps it from being logged as an error by the
    // empty-link check.
    if (launch.empty()) {
        LastDeepLinkActivated.clear();
        co_return;
    }
    kiln::Task link = AuthenticateWebStoreDeepLink(launch, WebStoreAuthenticateContext::Boot);
    co_await link;
}

void WebStoreManager::OnDeepLinkActivated(const std::string& deepLink) {
    // The link is recorded and checked during this call, even when no runner is set to start the
    // routine.
    kiln::Task routine = AuthenticateWebStoreDeepLink(deepLink, WebStoreAuthenticateContext::InSession);
    if (m_services.startRoutine) m_services.startRoutine(std::move(routine));
}

kiln::Task WebStoreManager::AuthenticateWebStoreDeepLink(std::string url, WebStoreAuthenticateContext context) {
    // Recorded before the checks, so a link that is then refused still shows up here.
    LastDeepLinkActivated = url;
    if (url.empty()) {
        LogError("Null or empty deep link URL is trying to be activated!  This seems like a mistake, please review your "
                 "logic for authenticating Web Store.");
        return Nothing();
    }
    if (m_settings.NetworkSettings.DisableDeepLinkAuthentication) {
        Log("Disabling the deep link authentication as it has been disabled in the NetworkSettings.");
        return Nothing();
    }
    return m_impl->AuthenticateWebStoreDeepLink(AppsFlyerId(), std::move(url), context, m_settings);
}

void WebStoreManager::AuthenticateThenGoToWebStorePage(WebStoreTargetPage page, WebStoreAuthenticateContext context) {
    if (page == WebStoreTargetPage::UNKNOWN) {
        LogError(std::string("Dismissing the request to authenticate and navigate to the Web Store because the target page is ") +
                 TargetPageName(page));
        return;
    }
    m_impl->AuthenticateThenGoToWebStorePage(AppsFlyerId(), page, context, m_settings);
}

kiln::Task WebStoreManager::CheckForUnclaimedPurchases() { return m_impl->CheckForUnclaimedPurchases(m_settings); }

kiln::Task WebStoreManager::FetchUnclaimedPurchases() {
    // The disabled provider always answers false, so with it a fetch is skipped too unless forced.
    if (!HasUnclaimedPurchases() && !m_settings.NetworkSettings.ForceFetchUnclaimedPurchases) {
        Log("Skipping FetchUnclaimedPurchases because we've already determined no purchases are available and we're not force "
            "fetching.");
        return Nothing();
    }
    return m_impl->FetchUnclaimedPurchases(m_settings);
}

kiln::Task WebStoreManager::FetchClaimedPurchases() {
    return FetchClaimedPurchases(m_settings.NetworkSettings.DefaultClaimedPurchasesToFetch);
}

kiln::Task WebStoreManager::FetchClaimedPurchases(int32_t numberToFetch) { return m_impl->FetchClaimedPurchases(numberToFetch, m_settings); }

kiln::Task WebStoreManager::ClaimPurchase(std::shared_ptr<WebStoreUnclaimedPurchase> purchase) {
    if (!purchase) {
        Log("Skipping ClaimPurchase because the purchase we're attempting to claim is null.");
        return Nothing();
    }
    return m_impl->ClaimPurchase(std::move(purchase), m_settings);
}

void WebStoreManager::DebugOnly_SetFreeGiftClaimed(bool isClaimed) {
    if (isClaimed) {
        // Takes the provider's clock when there is one, so a test clock also sets the claim time.
        MarkFreeGiftClaimed(m_services.provider.utcNow ? m_services.provider.utcNow() : base::DateTime::UtcNow());
    } else {
        MarkFreeGiftAsUnclaimed();
    }
}

void WebStoreManager::Dispose() {
    // Replacing the pointer destroys the old bool, which expires the weak pointers held by the
    // registered callbacks.
    m_alive = std::make_shared<bool>(false);
    m_impl->Dispose();
    // Later calls still find a provider, and a second Dispose has no further effect on it.
    m_impl = SharedDisabled();
}

}  // namespace pitlune::store
