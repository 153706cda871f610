/*
 * Implements the web store in two forms, one that does nothing and one that reaches Stash through
 * WebstoreNetworkHandler. An awaited request builds a Pending with its failure reaction, queues
 * the call with callbacks bound to it, then waits until an answer or the deadline closes it.
 * Replies refill the cached purchase lists and the flag for unclaimed purchases, whose changes are
 * announced through a service. Work in progress holds shared_from_this, so a shared_ptr must own
 * the object, and Initialise has to run before a claim can succeed.
 */
#include "features/store/webstore/WebStoreImpl.h"

#include "features/store/webstore/WebStoreLinks.h"
#include "features/store/webstore/WebstoreNetworkHandler.h"

#include <chrono>

namespace pitlune::store {

namespace {

// An empty coroutine gives the disabled store a real task to return, so callers can await either
// form in the same way.
kiln::Task EndAtOnce() { co_return; }

// The item comes last here so that currencies can leave it out, whereas RewardData takes it before
// the amount.
std::shared_ptr<RewardData> Reward(RewardData::Type type, int64_t amount, std::string item = {}) {
    return std::make_shared<RewardData>(type, std::move(item), amount);
}

// The six fake purchases of the debug panel: rewards and bonus rewards.
std::vector<std::pair<std::vector<std::shared_ptr<RewardData>>, std::vector<std::shared_ptr<RewardData>>>> FakePurchases() {
    using T = RewardData::Type;
    std::vector<std::pair<std::vector<std::shared_ptr<RewardData>>, std::vector<std::shared_ptr<RewardData>>>> fakes;
    fakes.push_back({{Reward(T::SoftCurrency, 100)}, {Reward(T::HardCurrency, 10)}});
    fakes.push_back({{Reward(T::SoftCurrency, 100), Reward(T::Boost, 2, "599fd54b-4438-4928-9d4c-51eb3c0c5a24")},
                     {Reward(T::HardCurrency, 20)}});
    // This list is copied into each purchase that uses it, so earlier purchases keep their shorter
    // lists while it grows. The third purchase has three rewards, and the loop below adds
    // purchases with four, five and six. The reward objects themselves are shared between the
    // copies.
    std::vector<std::shared_ptr<RewardData>> growing{Reward(T::HardCurrency, 100), Reward(T::SoftCurrency, 200),
                                                     Reward(T::HardCurrency, 300)};
    fakes.push_back({growing, {Reward(T::HardCurrency, 30)}});
    const std::pair<T, int64_t> more[] = {{T::SoftCurrency, 400}, {T::HardCurrency, 500}, {T::SoftCurrency, 600}};
    for (size_t i = 0; i < 3; ++i) {
        growing.push_back(Reward(more[i].first, more[i].second));
        // The bonus rises with the index: 40, 50 and 60, the last from 40 + 10 * 2.
        fakes.push_back({growing, {Reward(T::HardCurrency, 40 + 10 * static_cast<int64_t>(i))}});
    }
    return fakes;
}

}  // namespace

// One request's wait: the first of its callbacks, its refusal or the time-out ends it; what
// comes after that changes nothing.
struct StashWebStoreImpl::Pending {
    // Set before a reaction runs, so a callback that arrives during the reaction already finds the
    // wait closed.
    bool done = false;
    std::function<void(int32_t, const std::string&)> onFailure;

    // The caller passes the owning pointer, and the returned callback keeps it. A reply that comes
    // after the time-out therefore still finds a live Pending, sees done and stops. A null reply
    // is handed on as a default-constructed T, so the success reactions never have to test for
    // null.
    template <class T>
    std::function<void(const std::shared_ptr<T>&)> Succeeded(std::shared_ptr<Pending> self,
                                                             std::function<void(const T&)> onSuccess) {
        return [self, onSuccess](const std::shared_ptr<T>& reply) {
            if (self->done) return;
            self->done = true;
            onSuccess(reply ? *reply : T());
        };
    }
    static WebstoreNetworkHandler::OnFailure Failed(std::shared_ptr<Pending> self) {
        return [self](int32_t status, const std::string& message) { self->Fail(status, message); };
    }
    // Calling this after the wait has ended does nothing, and WaitForReply depends on that.
    // Failures raised in this class, for a request that was not queued or not answered in time,
    // use status 0.
    void Fail(int32_t status, const std::string& message) {
        if (done) return;
        done = true;
        if (onFailure) onFailure(status, message);
    }
};

kiln::Task DisabledWebStoreImpl::AuthenticateWebStoreDeepLink(std::string, std::string, WebStoreAuthenticateContext, WebStoreSettings) {
    return EndAtOnce();
}
kiln::Task DisabledWebStoreImpl::CheckForUnclaimedPurchases(WebStoreSettings) { return EndAtOnce(); }
kiln::Task DisabledWebStoreImpl::FetchUnclaimedPurchases(WebStoreSettings) { return EndAtOnce(); }
kiln::Task DisabledWebStoreImpl::ClaimPurchase(std::shared_ptr<WebStoreUnclaimedPurchase>, WebStoreSettings) { return EndAtOnce(); }
kiln::Task DisabledWebStoreImpl::FetchClaimedPurchases(int32_t, WebStoreSettings) { return EndAtOnce(); }

// A service that was not supplied is skipped, since calling an empty std::function would throw.
void StashWebStoreImpl::Log(const std::string& line) const {
    if (m_services.log) m_services.log(line);
}

void StashWebStoreImpl::LogError(const std::string& line) const {
    if (m_services.logError) m_services.logError(line);
}

// Resolved again for each request, so a global handler that is replaced later is picked up. A
// handler given in the services takes precedence.
IRequestHandler* StashWebStoreImpl::Handler() const {
    return m_services.requestHandler ? m_services.requestHandler : RequestHandlerWrapper::GlobalRequestHandler;
}

// The result is in seconds and only differences between two readings matter. The steady clock does
// not jump when the system time is changed, so a deadline taken from it stays put.
double StashWebStoreImpl::Now() const {
    if (m_services.realtimeNow) return m_services.realtimeNow();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Listeners are told only about a real change. The field is written first, so a listener that
// reads it back gets the new value.
void StashWebStoreImpl::SetHasUnclaimedPurchases(bool value) {
    if (value == m_hasUnclaimedPurchases) return;
    m_hasUnclaimedPurchases = value;
    if (m_services.routeHasUnclaimedPurchasesChanged) m_services.routeHasUnclaimedPurchasesChanged();
}

// The success reaction in ClaimPurchase uses m_analytics without a check, so this must come before
// the first claim.
void StashWebStoreImpl::Initialise() { m_analytics = std::make_unique<WebStoreUsingQuarnAnalytics>(m_services.analytics); }

void StashWebStoreImpl::Dispose() {
    // Going through the setter lets listeners hear that the flag dropped, which a plain assignment
    // would not do.
    SetHasUnclaimedPurchases(false);
    m_unclaimed.clear();
    m_claimed.clear();
}

// Waits until the request is answered or the time limit is reached. With a start at 100 and a
// limit of 30 seconds, the wait ends at the first check at or after 130. The local copy of self
// keeps the store alive while the coroutine is suspended.
kiln::Task StashWebStoreImpl::WaitForReply(std::shared_ptr<Pending> pending) {
    auto self = shared_from_this();
    const double deadline = Now() + m_services.waitLimitSeconds;
    auto answered = [self, pending, deadline] { return pending->done || self->Now() >= deadline; };
    co_await kiln::WaitUntil(answered);
    // Called in both cases: after an answer done is already set and this has no effect, and after
    // a time-out it runs the failure reaction.
    pending->Fail(0, "No answer within the request time-out.");
}

// The popup needs both a context that the settings allow and a supplied service. Callers pass the
// same allowed value to OnAuthenticateFinish, so that a popup opened here is also closed.
void StashWebStoreImpl::OnAuthenticateStart(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed) {
    if (IsPopupAllowed(current, allowed) && m_services.showLinkingInProgress) m_services.showLinkingInProgress();
}

void StashWebStoreImpl::OnAuthenticateFinish(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed) {
    if (IsPopupAllowed(current, allowed) && m_services.hideLinkingInProgress) m_services.hideLinkingInProgress();
}

void StashWebStoreImpl::OnAuthenticateSuccess(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed) {
    if (IsPopupAllowed(current, allowed) && m_services.showLinkingSucceeded) m_services.showLinkingSucceeded();
}

void StashWebStoreImpl::OnAuthenticateFailure(WebStoreAuthenticateContext current, WebStoreAuthenticateContext allowed) {
    if (IsPopupAllowed(current, allowed) && m_services.showLinkingFailed) m_services.showLinkingFailed();
}

void StashWebStoreImpl::OnClaimError(WebStoreClaimPurchaseError error) {
    if (m_services.showClaimFailed) m_services.showClaimFailed(error);
}

FreeGiftMetadata StashWebStoreImpl::GetFreeGiftMetadata(const WebStoreSettings& s) const {
    // Read first because the fallback for midnight is the start of this moment's date. A missing
    // last gift time falls back to the Unix epoch, the same value MarkFreeGiftAsUnclaimed stores.
    const base::DateTime now = m_services.utcNow ? m_services.utcNow() : base::DateTime::UtcNow();
    const base::DateTime midnight = m_services.localMidnightAsUtc ? m_services.localMidnightAsUtc() : now.Date();
    const base::DateTime last = m_services.lastFreeGiftTime ? m_services.lastFreeGiftTime() : base::DateTime::UnixEpoch;
    return FreeGiftMetadata::Compute(last, now, midnight, s.FreeGiftUnlockSecondsPastUTCMidnight);
}

void StashWebStoreImpl::GoToWebStore(const WebStoreSettings& s) {
    Log("Navigating to Stash Web Store without pre-authentication.  URL = " + s.StashWebStoreURL + ".");
    if (m_services.openUrl) m_services.openUrl(s.StashWebStoreURL);
}

void StashWebStoreImpl::AuthenticateThenGoToWebStorePage(const std::string& appsFlyerId, WebStoreTargetPage page,
                                                         WebStoreAuthenticateContext context, const WebStoreSettings& s) {
    const auto inProgress = s.UISettings.ContextWherePreAuthLinkAuthenticateInProgressPopupsAllowed;
    OnAuthenticateStart(context, inProgress);
    Log("User attempting to go to Stash Web Store (appsFlyerId: " + appsFlyerId + ", page: " + TargetPageName(page) +
        ", context: " + ContextName(context) + "). Getting pre-authorized link redirect url.");
    auto self = shared_from_this();
    auto pending = std::make_shared<Pending>();
    // The settings are captured by value: this method returns before the reply arrives, and s is
    // only a reference to the caller's object.
    pending->onFailure = [self, context, s, inProgress](int32_t status, const std::string& message) {
        self->LogError("Pre Authorized URL request failed - Code = " + std::to_string(status) + ", Msg = " + message);
        self->OnAuthenticateFinish(context, inProgress);
        self->OnAuthenticateFailure(context, s.UISettings.ContextWherePreAuthLinkAuthenticateFailurePopupsAllowed);
    };
    auto onSuccess = [self, context, s, inProgress](const WebStorePreAuthUrlResponse& reply) {
        // The link is authorised for the player: it goes to the browser and nowhere else.
        self->Log("Pre Authorized URL request succeeded.");
        // The progress popup closes before the link is examined, so it is gone whether the link is
        // accepted or refused.
        self->OnAuthenticateFinish(context, inProgress);
        // A reply without a link becomes an empty string and goes through the same check as any
        // other.
        const std::string url = reply.url.value_or(std::string());
        if (!IsSafePreAuthUrl(url)) {
            self->LogError("The pre-authorised web store link is not an https link; it is not opened.");
            self->OnAuthenticateFailure(context, s.UISettings.ContextWherePreAuthLinkAuthenticateFailurePopupsAllowed);
            return;
        }
        self->OnAuthenticateSuccess(context, s.UISettings.ContextWherePreAuthLinkAuthenticateSuccessPopupsAllowed);
        if (self->m_services.openUrl) self->m_services.openUrl(url);
    };
    const bool queued = WebstoreNetworkHandler::GetPreAuthorizedUrl(
        Handler(), appsFlyerId, page, s.NetworkSettings.IsGetPreAuthorizedURLQuiet,
        pending->Succeeded<WebStorePreAuthUrlResponse>(pending, onSuccess), Pending::Failed(pending));
    // Without this no callback might ever come, and the progress popup would stay open. If the
    // handler has already reported a failure, done keeps it from being reported twice.
    if (!queued) pending->Fail(0, "The request was not queued.");
}

// Filters the link, extracts its challenge, asks the player, and only then sends the request. The
// parameters are taken by value because the coroutine still needs them after it has been
// suspended.
kiln::Task StashWebStoreImpl::AuthenticateWebStoreDeepLink(std::string appsFlyerId, std::string deepLinkUrl,
                                                           WebStoreAuthenticateContext context, WebStoreSettings s) {
    auto self = shared_from_this();
    Log("Attempting automatic Stash Web Store authentication (appsFlyerId: " + appsFlyerId + ", context: " +
        ContextName(context) + ").");
    // The link must begin with the identifier; a link shorter than the identifier compares as
    // unequal. An empty identifier is refused separately, since every string begins with an empty
    // one.
    if (deepLinkUrl.compare(0, s.StashDeepLinkIdentifier.size(), s.StashDeepLinkIdentifier) != 0 || s.StashDeepLinkIdentifier.empty()) {
        Log("Discarding Deep Link URL as non Stash related, as it did not start with " + s.StashDeepLinkIdentifier + ".");
        co_return;
    }
    const std::optional<std::string> challenge =
        ParseWebStoreChallenge(deepLinkUrl, s.StashDeepLinkIdentifier, s.StashDeepLinkChallengeSeparator);
    if (!challenge) {
        // The link came from outside: neither it nor its challenge is written to the log.
        LogError("Stash Web Store deep link authentication expects a deep link URL with the challenge separator " +
                 s.StashDeepLinkChallengeSeparator + " and one well-formed challenge.  Deep Linking will fail.");
        co_return;
    }
    // Any app can open the game with such a link: the player says whether to link.
    auto answer = std::make_shared<std::optional<bool>>();
    if (m_services.confirmAccountLink) m_services.confirmAccountLink([answer](bool yes) { *answer = yes; });
    // This wait has no deadline, as it depends on the player. Without a confirmation service it
    // ends at once with no answer, which the next test treats as a refusal, so nothing is sent.
    auto answered = [answer, self] { return answer->has_value() || !self->m_services.confirmAccountLink; };
    co_await kiln::WaitUntil(answered);
    if (!answer->value_or(false)) {
        Log("The player did not confirm the Stash Web Store account link; nothing is sent.");
        co_return;
    }
    Log("Stash Web Store deep link received, beginning the linking process.");
    const auto inProgress = s.UISettings.ContextWhereDeepLinkAuthenticateInProgressPopupsAllowed;
    OnAuthenticateStart(context, inProgress);
    auto pending = std::make_shared<Pending>();
    pending->onFailure = [self, context, s, inProgress](int32_t status, const std::string& message) {
        self->LogError("Stash Web Store account link via Deep Link failed with code '" + std::to_string(status) +
                       "' and message '" + message + "'.");
        self->OnAuthenticateFinish(context, inProgress);
        self->OnAuthenticateFailure(context, s.UISettings.ContextWhereDeepLinkAuthenticateFailurePopupsAllowed);
    };
    auto onSuccess = [self, context, s, inProgress](const QuarnResponse&) {
        self->Log("Stash Web Store account link via Deep Link complete.");
        self->OnAuthenticateFinish(context, inProgress);
        self->OnAuthenticateSuccess(context, s.UISettings.ContextWhereDeepLinkAuthenticateSuccessPopupsAllowed);
    };
    const bool queued = WebstoreNetworkHandler::LinkAccountToWebStore(Handler(), appsFlyerId, *challenge,
                                                                      s.NetworkSettings.IsLinkAccountQuiet,
                                                                      pending->Succeeded<QuarnResponse>(pending, onSuccess),
                                                                      Pending::Failed(pending));
    // Failing marks the Pending as done, so the wait below ends at its first check instead of
    // running to the deadline.
    if (!queued) pending->Fail(0, "The request was not queued.");
    kiln::Task wait = WaitForReply(pending);
    co_await wait;
}

kiln::Task StashWebStoreImpl::CheckForUnclaimedPurchases(WebStoreSettings s) {
    auto self = shared_from_this();
    // When this setting is on, a flag that was true drops to false now and may rise again with the
    // reply, so listeners can hear two changes. When it is off, the old value stands until the
    // request ends.
    if (s.NetworkSettings.ResetHasUnclaimedPurchasesOnNewRequest) SetHasUnclaimedPurchases(false);
    auto pending = std::make_shared<Pending>();
    pending->onFailure = [self](int32_t status, const std::string& message) {
        self->LogError("Stash Web Store check for unclaimed purchases failed with code '" + std::to_string(status) +
                       "' and message '" + message + "'.  Setting HasUnclaimedPurchases to false.");
        // A failed check counts as having nothing to claim, even if an earlier one found
        // purchases.
        self->SetHasUnclaimedPurchases(false);
    };
    auto onSuccess = [self](const WebStoreCheckForUnclaimedPurchasesResponse& reply) {
        self->Log(std::string("Stash Web Store check for unclaimed purchases succeeded (has unclaimed purchases? ") +
                  (reply.hasUnclaimedPrizes ? "True" : "False") + ").");
        self->SetHasUnclaimedPurchases(reply.hasUnclaimedPrizes);
    };
    const bool queued = WebstoreNetworkHandler::CheckForUnclaimedPurchases(
        Handler(), s.NetworkSettings.IsCheckForUnclaimedPurchasesQuiet,
        pending->Succeeded<WebStoreCheckForUnclaimedPurchasesResponse>(pending, onSuccess), Pending::Failed(pending));
    if (!queued) pending->Fail(0, "The request was not queued.");
    kiln::Task wait = WaitForReply(pending);
    co_await wait;
}

kiln::Task StashWebStoreImpl::FetchUnclaimedPurchases(WebStoreSettings s) {
    auto self = shared_from_this();
    // When this setting is off, the old list stays readable during the request, and a failure
    // leaves it in place.
    if (s.NetworkSettings.ClearCachedUnclaimedPurchasesOnNewRequest) m_unclaimed.clear();
    auto pending = std::make_shared<Pending>();
    pending->onFailure = [self](int32_t status, const std::string& message) {
        self->LogError("Stash Web Store fetch for unclaimed purchases failed with code '" + std::to_string(status) +
                       "' and message '" + message + "'.");
    };
    auto onSuccess = [self](const WebStoreFetchUnclaimedPurchasesResponse& reply) {
        self->Log("Stash Web Store fetch for unclaimed purchases succeeded. Fetched " +
                  (reply.prizes ? std::to_string(reply.prizes->size()) : std::string()) + " unclaimed purchases.");
        // Cleared here whatever the setting, so a reply replaces the cached list and never adds to
        // it.
        self->m_unclaimed.clear();
        // A missing list is treated as empty. The conditional yields a temporary vector, which the
        // range-based loop keeps alive until it ends. Null entries are skipped, so the cache can
        // hold fewer purchases than the number just logged.
        for (const auto& prize : reply.prizes ? *reply.prizes : std::vector<std::shared_ptr<WebStoreUnclaimedPurchaseDTO>>{}) {
            if (!prize) continue;
            auto purchase = std::make_shared<WebStoreUnclaimedPurchase>();
            purchase->SetData(*prize);
            self->m_unclaimed.push_back(std::move(purchase));
        }
    };
    const bool queued = WebstoreNetworkHandler::FetchUnclaimedPurchases(
        Handler(), s.NetworkSettings.IsFetchUnclaimedPurchasesQuiet,
        pending->Succeeded<WebStoreFetchUnclaimedPurchasesResponse>(pending, onSuccess), Pending::Failed(pending));
    if (!queued) pending->Fail(0, "The request was not queued.");
    kiln::Task wait = WaitForReply(pending);
    co_await wait;
}

kiln::Task StashWebStoreImpl::FetchClaimedPurchases(int32_t numberToFetch, WebStoreSettings s) {
    auto self = shared_from_this();
    // As with the unclaimed list, this setting decides only whether the old entries vanish at the
    // start of the request or when a successful reply replaces them.
    if (s.NetworkSettings.ClearCachedClaimedPurchasesOnNewRequest) m_claimed.clear();
    auto pending = std::make_shared<Pending>();
    pending->onFailure = [self](int32_t status, const std::string& message) {
        self->LogError("Stash Web Store fetch for claimed purchases failed with code '" + std::to_string(status) +
                       "' and message '" + message + "'.");
    };
    auto onSuccess = [self](const WebStoreFetchClaimedPurchasesResponse& reply) {
        self->Log("Stash Web Store fetch for claimed purchases succeeded.  Fetched " +
                  (reply.prizes ? std::to_string(reply.prizes->size()) : std::string()) + " claimed purchases.");
        self->m_claimed.clear();
        // Entries are appended in the order of the reply, without sorting and without the null
        // ones.
        for (const auto& prize : reply.prizes ? *reply.prizes : std::vector<std::shared_ptr<WebStoreClaimedPurchaseDTO>>{}) {
            if (!prize) continue;
            auto purchase = std::make_shared<WebStoreClaimedPurchase>();
            purchase->SetData(*prize);
            self->m_claimed.push_back(std::move(purchase));
        }
    };
    const bool queued = WebstoreNetworkHandler::FetchClaimedPurchases(
        Handler(), numberToFetch, s.NetworkSettings.IsFetchClaimedPurchasesQuiet,
        pending->Succeeded<WebStoreFetchClaimedPurchasesResponse>(pending, onSuccess), Pending::Failed(pending));
    if (!queued) pending->Fail(0, "The request was not queued.");
    kiln::Task wait = WaitForReply(pending);
    co_await wait;
}

// The purchase must not be null, as its fields are read straight away. The cached lists are not
// searched, so it need not be in them.
kiln::Task StashWebStoreImpl::ClaimPurchase(std::shared_ptr<WebStoreUnclaimedPurchase> purchase, WebStoreSettings s) {
    auto self = shared_from_this();
    // Names the purchase in the log: receipt r7 with index 2 gives r7.2. The request itself is
    // sent with the purchase's Id instead.
    const std::string which = purchase->ReceiptId + "." + std::to_string(purchase->ReceiptPurchaseIndex);
    auto pending = std::make_shared<Pending>();
    pending->onFailure = [self, which](int32_t status, const std::string& message) {
        self->LogError("Attempt to claim Stash Web Store purchase (" + which + ") with code '" + std::to_string(status) +
                       "' and message '" + message + "'.");
        // The status and message are turned into the error kind that the popup receives. A
        // time-out comes this way too, with status 0.
        self->OnClaimError(GetErrorFrom(status, message));
    };
    const bool useServerFlag = s.NetworkSettings.UseServerHasUnclaimedPurchasesOnClaimingPurchase;
    auto onSuccess = [self, which, useServerFlag](const WebStoreClaimPurchaseResponse& reply) {
        self->Log("Successfully claimed purchase from Stash Web Store (" + which + ").");
        self->m_analytics->PurchaseClaimed(reply);
        // Analytics has been told by now, whatever the setting. With the setting off, a claim
        // changes neither the flag nor the lists, and the caller has to fetch them again.
        if (!useServerFlag) return;
        self->SetHasUnclaimedPurchases(reply.hasUnclaimedPrizes);
        // If the server reports more to claim, the list is left alone and still contains the
        // purchase just claimed until the next fetch.
        if (!reply.hasUnclaimedPrizes) self->m_unclaimed.clear();
    };
    const bool queued = WebstoreNetworkHandler::ClaimPurchase(Handler(), purchase->Id, s.NetworkSettings.IsClaimPurchaseQuiet,
                                                              pending->Succeeded<WebStoreClaimPurchaseResponse>(pending, onSuccess),
                                                              Pending::Failed(pending));
    if (!queued) pending->Fail(0, "The request was not queued.");
    kiln::Task wait = WaitForReply(pending);
    co_await wait;
}

// The epoch stands for no gift taken yet, matching the fallback in GetFreeGiftMetadata.
void StashWebStoreImpl::MarkFreeGiftAsUnclaimed() {
    if (m_services.storeLastFreeGiftTime) m_services.storeLastFreeGiftTime(base::DateTime::UnixEpoch);
}

void StashWebStoreImpl::MarkFreeGiftAsClaimed(base::DateTime claimTime) {
    if (m_services.storeLastFreeGiftTime) m_services.storeLastFreeGiftTime(claimTime);
}

void StashWebStoreImpl::DebugOnly_AddFakeUnclaimedPurchases() {
    SetHasUnclaimedPurchases(true);
    m_unclaimed.clear();
    // Read once, so the six fake purchases carry the same time.
    const base::DateTime now = m_services.utcNow ? m_services.utcNow() : base::DateTime::UtcNow();
    for (auto& [rewards, bonus] : FakePurchases()) m_unclaimed.push_back(WebStoreUnclaimedPurchase::CreateFake(rewards, bonus, now));
}

// Replaces the claimed list only; the flag is left alone because it concerns unclaimed purchases.
void StashWebStoreImpl::DebugOnly_AddFakeClaimedPurchases() {
    m_claimed.clear();
    const base::DateTime now = m_services.utcNow ? m_services.utcNow() : base::DateTime::UtcNow();
    for (auto& [rewards, bonus] : FakePurchases()) m_claimed.push_back(WebStoreClaimedPurchase::CreateFake(rewards, bonus, now));
}

void StashWebStoreImpl::DebugOnly_ClearUnclaimedPurchases() {
    SetHasUnclaimedPurchases(false);
    m_unclaimed.clear();
}

// These debug calls pass All as the allowed contexts in place of a value from the settings, and
// send no request. Each shows one step, so a progress popup opened here stays until the finish
// call closes it.
void StashWebStoreImpl::DebugOnly_FakeAccountLinkStart() {
    OnAuthenticateStart(WebStoreAuthenticateContext::InSession, WebStoreAuthenticateContext::All);
}
void StashWebStoreImpl::DebugOnly_FakeAccountLinkFinish() {
    OnAuthenticateFinish(WebStoreAuthenticateContext::InSession, WebStoreAuthenticateContext::All);
}
void StashWebStoreImpl::DebugOnly_FakeAccountLinkSuccess() {
    OnAuthenticateSuccess(WebStoreAuthenticateContext::InSession, WebStoreAuthenticateContext::All);
}
void StashWebStoreImpl::DebugOnly_FakeAccountLinkFailure() {
    OnAuthenticateFailure(WebStoreAuthenticateContext::InSession, WebStoreAuthenticateContext::All);
}

// A provider other than Stash gets the form that does nothing, so callers receive a usable object
// and need no null test. StashWebStoreImpl has to be created through make_shared, since its
// methods call shared_from_this.
std::shared_ptr<IWebStoreImpl> ToImpl(WebStoreProvider provider, const WebStoreServices& services) {
    if (provider == WebStoreProvider::Stash) return std::make_shared<StashWebStoreImpl>(services);
    return std::make_shared<DisabledWebStoreImpl>();
}

}  // namespace pitlune::store
