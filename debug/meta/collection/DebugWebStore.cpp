/*
 * Draws the web store section and starts the manager's asynchronous purchase work from its
 * buttons. Each public purchase method hands a coroutine from Routines to the shared runner and
 * returns at once; the coroutine raises a busy flag, waits for the manager and lowers the flag
 * again. The drawing methods read those flags and show a progress label in place of the button.
 * Every service is a function that may be unset, in which case the section shows a default or does
 * nothing. m_alive links the section to its running coroutines and must be tested after each wait
 * before the section is used.
 */
#include "debug/meta/collection/DebugWebStore.h"

#include "base/Format.h"
#include "debug/meta/progression/FakePitPass.h"
#include "foundation/QZStaticCoroutine.h"

namespace pitlune {
namespace {

// Marks where the secret part of a deep link begins; WithoutLoginCode keeps this text and cuts
// what follows.
constexpr std::string_view k_loginSeparator = "/login?code=";

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// The routines run on the process-wide runner; a routine whose section is gone stops touching it
// but lets the manager's work finish.
struct DebugWebStore::Routines {
    // A static function with its own copy of the shared pointer: the coroutine keeps that copy
    // while suspended, so the flag can still be read once the section is gone.
    static kiln::Task Check(DebugWebStore* self, std::shared_ptr<bool> alive) {
        // Raised before the wait, so a pass drawn meanwhile shows "Checking..." and offers no
        // button for a second check.
        self->_isCheckingForUnclaimedPurchases = true;
        if (self->m_services.checkForUnclaimedPurchases) co_await self->m_services.checkForUnclaimedPurchases();
        // The section may have been destroyed during the wait, and writing through self would then
        // touch freed memory.
        if (*alive) self->_isCheckingForUnclaimedPurchases = false;
    }
    // Same pattern as Check with a flag of its own, so a check and the two fetches can run side by
    // side and each row shows its own progress.
    static kiln::Task FetchUnclaimed(DebugWebStore* self, std::shared_ptr<bool> alive) {
        self->_isFetchingUnclaimedPurchases = true;
        if (self->m_services.fetchUnclaimedPurchases) co_await self->m_services.fetchUnclaimedPurchases();
        if (*alive) self->_isFetchingUnclaimedPurchases = false;
    }
    static kiln::Task FetchClaimed(DebugWebStore* self, std::shared_ptr<bool> alive) {
        self->_isFetchingClaimedPurchases = true;
        if (self->m_services.fetchClaimedPurchases) co_await self->m_services.fetchClaimedPurchases();
        if (*alive) self->_isFetchingClaimedPurchases = false;
    }
    // The purchase is taken by value because the manager receives a reference to it: the
    // coroutine's copy lives through the wait, while the list it was drawn from lasts only for one
    // pass.
    static kiln::Task Claim(DebugWebStore* self, std::shared_ptr<bool> alive, DebugWebStorePurchase purchase) {
        if (self->m_services.claimPurchase) co_await self->m_services.claimPurchase(purchase);
        // Needed before Check, which writes to the section in its first statement.
        if (!*alive) co_return;
        // Awaited and not started separately, so the question below is asked after the manager has
        // finished its check.
        co_await Check(self, alive);
        if (!*alive) co_return;
        // The list is fetched again only if something is left to claim. After the last purchase is
        // claimed, the routine ends here.
        if (self->m_services.hasUnclaimedPurchases && self->m_services.hasUnclaimedPurchases())
            co_await FetchUnclaimed(self, alive);
    }
};

DebugWebStore::DebugWebStore(DebugGui& gui, DebugWebStoreServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Web Store";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// Running coroutines share this bool, so they see false at their next test. Letting the pointer go
// without setting it would tell them nothing, since their copies keep it alive.
DebugWebStore::~DebugWebStore() { *m_alive = false; }

// m_alive is passed as a copy, which gives the coroutine its share of the flag before this call
// returns.
void DebugWebStore::CheckForUnclaimedPurchases() { QZStaticCoroutine::Start(Routines::Check(this, m_alive)); }
void DebugWebStore::FetchUnclaimedPurchases() { QZStaticCoroutine::Start(Routines::FetchUnclaimed(this, m_alive)); }
void DebugWebStore::FetchClaimedPurchases() { QZStaticCoroutine::Start(Routines::FetchClaimed(this, m_alive)); }
void DebugWebStore::ClaimPurchase(DebugWebStorePurchase purchase) {
    QZStaticCoroutine::Start(Routines::Claim(this, m_alive, std::move(purchase)));
}

void DebugWebStore::SetFreeGiftUnlockTime(const DebugWebStoreServices& manager, int32_t /*seconds*/) {
    if (manager.markFreeGiftClaimed) manager.markFreeGiftClaimed(manager.utcNow ? manager.utcNow() : base::DateTime::UtcNow());
}

// Cuts just after the separator: "x/login?code=AB12" becomes "x/login?code=". A link without the
// separator is returned whole.
std::string DebugWebStore::WithoutLoginCode(const std::string& deepLink) {
    const size_t at = deepLink.find(k_loginSeparator);
    return at == std::string::npos ? deepLink : deepLink.substr(0, at + k_loginSeparator.size());
}

// Display only: a press is drawn but changes nothing, so the next pass shows the old value.
void DebugWebStore::Toggle(const std::string& caption, bool value) { m_gui.Button(caption + (value ? ": On" : ": Off")); }

void DebugWebStore::draw() {
    // An unset service counts as disabled. The flag is read once, so the metadata and the branch
    // below agree within a pass.
    const bool enabled = m_services.featureEnabled && m_services.featureEnabled();
    // Drawn ahead of the disabled return, so the flag, test id and implementation name stay
    // visible when the store is off.
    DrawMetadata(enabled);
    if (!enabled) {
        m_gui.Label("Web Store is currently disabled...");
        return;
    }
    Section("Web Store Enabled!", [this] { DrawEnabled(); });
}

void DebugWebStore::DrawMetadata(bool enabled) {
    Section("Metadata", [this, enabled] {
        Toggle("WebStoreEnabled", enabled);
        m_gui.SameLine();
        const auto testId = m_services.testId ? m_services.testId() : std::nullopt;
        m_gui.Label("TestID: " + testId.value_or(std::string()));
        m_gui.Label("Active Impl Name: " + (m_services.activeImplName ? m_services.activeImplName() : std::string()));
    });
}

void DebugWebStore::DrawEnabled() {
    using Page = DebugWebStoreServices::TargetPage;
    m_gui.Label("In order to test login from Deep Links:");
    m_gui.Label("1: Go to " + (m_services.webStoreUrl ? m_services.webStoreUrl() : std::string()) + " on your PC browser");
    m_gui.Label("2: Click \"Sign In\"");
    m_gui.Label("3: Scan the QR code");
    button("Go To Web Store", [this] {
        if (m_services.goToWebStore) m_services.goToWebStore();
    });
    // Both pairs deduce const char* for the name although the literals differ in length, which
    // gives the list a single element type.
    for (const auto& [page, name] : {std::pair{Page::HOME, "HOME"}, std::pair{Page::STORE, "STORE"}}) {
        // The page is copied into the lambda under its own name, because a structured binding
        // cannot be captured directly before C++20.
        button(base::Format("Go To {0} With Pre-Authentication", name), [this, page = page] {
            if (m_services.authenticateThenGoToWebStorePage)
                m_services.authenticateThenGoToWebStorePage(page, DebugWebStoreServices::AuthenticateContext::InSession);
        });
    }
    const auto link = m_services.lastDeepLinkActivated ? m_services.lastDeepLinkActivated() : std::nullopt;
    // The cut is made before the text reaches the label, so the login code is never handed to the
    // panel. Keep any new display of this link behind the same call.
    m_gui.Label("Last Deep Link Activated: " + WithoutLoginCode(link.value_or(std::string())));
    Section("UI Settings", [this] {
        // Asks the service anew for each row. Without the service, a default object makes all four
        // rows read Off.
        const auto read = [this] { return m_services.uiSettings ? m_services.uiSettings() : DebugWebStoreUISettings{}; };
        Toggle("Is Settings UI Visible", read().SettingsUIVisible);
        Toggle("Is Free Gift Panel Visible", read().FreeGiftPanelUIVisible);
        Toggle("Is Free Gift Button Visible", read().FreeGiftButtonUIVisible);
        Toggle("Is Inbox UI Visible", read().InboxUIVisible);
    });
    DrawFreeGift();
    Section("Popups & Error Handling", [this] {
        // Captions of the account-link stages and the claim errors; they trigger nothing yet.
        const char* rows[][2] = {{"Account Link Start", "Account Link Finish"},
                                 {"Account Link Success", "Account Link Failed"},
                                 {"Unknown", "Server Feature Flag Off"},
                                 {"Purchase Clawed Back", "Purchase Already Claimed"}};
        for (const auto& row : rows) {
            m_gui.Button(row[0]);
            m_gui.SameLine();
            m_gui.Button(row[1]);
        }
    });
    Section("Advanced Settings", [this] {
        m_gui.Label("BUYER BEWARE, TREAD WITH CARE!");
        const auto read = [this] {
            return m_services.networkSettings ? m_services.networkSettings() : DebugWebStoreNetworkSettings{};
        };
        Toggle("Check For Unclaimed Purchases On Inbox Enter", read().CheckForUnclaimedPurchasesOnInboxEnter);
        Toggle("Fetch Unclaimed Purchases On Inbox Enter", read().FetchUnclaimedPurchasesOnInboxEnter);
        Toggle("Fetch Claimed Purchases On Inbox Enter", read().FetchClaimedPurchasesOnInboxEnter);
        Toggle("Use Server Has Unclaimed Purchases", read().UseServerHasUnclaimedPurchasesOnClaimingPurchase);
    });
    DrawUnclaimed();
    DrawClaimed();
}

void DebugWebStore::DrawFreeGift() {
    Section("Free Gift", [this] {
        // Taken once, so the claimed state and the three times below come from the same reading.
        const DebugWebStoreFreeGift gift = m_services.freeGift ? m_services.freeGift() : DebugWebStoreFreeGift{};
        Toggle("Is Free Gift Claimed", gift.IsFreeGiftClaimed);
        m_gui.Label(base::Format("Free Gift Last Claimed At (UTC): {0}", gift.LastClaimedTime.ToString()));
        m_gui.Label(base::Format("Today Unlock Time (UTC): {0}", gift.TodayRefreshTime.ToString()));
        m_gui.Label(base::Format("Next Unlock Time (UTC): {0}", gift.NewUnlockTime.ToString()));
        m_gui.Label("Free Gift Refresh Adjustments");
        m_gui.Button("Unlock At UTC Midnight");  // no effect: the refresh moment is the store setting's
        m_gui.SameLine();
        button("Unlock In 60s", [this] { SetFreeGiftUnlockTime(m_services, 60); });
        m_gui.SameLine();
        button("Unlock In 20s", [this] { SetFreeGiftUnlockTime(m_services, 20); });
    });
}

// Prints one line per reward as amount, type name and item id; a purchase without rewards adds no
// line.
void DebugWebStore::Rewards(const DebugWebStorePurchase& purchase) {
    for (const RewardData& reward : purchase.Rewards)
        m_gui.Label(base::Format("Reward: {0} x {1} ({2})", reward.Amount, RewardTypeName(reward.RewardType), reward.ItemGuid));
}

void DebugWebStore::DrawUnclaimed() {
    Section("Unclaimed Purchases", [this] {
        // Read once and used for both the label and the fetch button, so the two cannot disagree
        // within a pass.
        const bool has = m_services.hasUnclaimedPurchases && m_services.hasUnclaimedPurchases();
        m_gui.Label(base::Format("Has Unclaimed Purchases? {0}", TrueFalse(has)));
        m_gui.SameLine();
        if (_isCheckingForUnclaimedPurchases) m_gui.Label("Checking...");
        else if (m_gui.Button("Check")) CheckForUnclaimedPurchases();
        m_gui.SameLine();
        // The busy label replaces the button while a fetch runs. The extra test of has after the
        // press keeps a fetch from starting when there is nothing unclaimed.
        if (_isFetchingUnclaimedPurchases) m_gui.Label("Fetching...");
        else if (m_gui.Button("Fetch", std::nullopt, 0, has) && has) FetchUnclaimedPurchases();
        m_gui.SameLine();
        m_gui.Button("Add Fake");
        m_gui.SameLine();
        m_gui.Button("Clear");
        // This vector belongs to the pass, so a claim started inside the loop cannot change the
        // list being walked, whatever the manager does to its own.
        const auto purchases = m_services.unclaimedPurchases ? m_services.unclaimedPurchases() : std::vector<DebugWebStorePurchase>{};
        for (const auto& purchase : purchases) {
            // The body refers to the loop's purchase, so it has to run before the loop moves on
            // and must not be stored for later.
            Section(purchase.Id, [&] {
                m_gui.Label(base::Format("Received At: {0}", purchase.ReceivedAt.ToString()));
                Rewards(purchase);
                // ClaimPurchase takes its own copy, which lets the work outlast this pass and its
                // list.
                if (m_gui.Button("Claim")) ClaimPurchase(purchase);
            });
        }
    });
}

void DebugWebStore::DrawClaimed() {
    Section("Claimed Purchases", [this] {
        const bool has = m_services.hasClaimedPurchases && m_services.hasClaimedPurchases();
        m_gui.Label(base::Format("Has Claimed Purchases? {0}", TrueFalse(has)));
        m_gui.SameLine();
        // Guarded like the unclaimed fetch, but with its own flag and its own has, so a running
        // fetch of one list does not hide the other's button.
        if (_isFetchingClaimedPurchases) m_gui.Label("Fetching...");
        else if (m_gui.Button("Fetch", std::nullopt, 0, has) && has) FetchClaimedPurchases();
        m_gui.SameLine();
        m_gui.Button("Add Fake");
        m_gui.SameLine();
        m_gui.Button("Clear");
        const auto purchases = m_services.claimedPurchases ? m_services.claimedPurchases() : std::vector<DebugWebStorePurchase>{};
        for (const auto& purchase : purchases) {
            Section(purchase.Id, [&] {
                m_gui.Label(base::Format("Received At: {0}", purchase.ReceivedAt.ToString()));
                // The claim time is optional, and a purchase without one shows an empty value.
                m_gui.Label(base::Format("Claimed At: {0}", purchase.ClaimedAt ? purchase.ClaimedAt->ToString() : std::string()));
                Rewards(purchase);
            });
        }
    });
}

}  // namespace pitlune
