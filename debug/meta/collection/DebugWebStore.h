#pragma once
// "Web Store": which web store implementation is active with its settings, the store opened in
// the browser with or without pre-authentication, the daily free gift's state, and the
// player's web store purchases checked, fetched, listed and claimed through the web store
// manager. Everything shown is read from the manager on every pass; the settings' toggles only
// show their value. The last account-link deep link is shown without its login code.

#include "base/DateTime.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "engine/Task.h"
#include "wire/core/messages/RewardData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct DebugWebStoreUISettings {
    bool SettingsUIVisible = false, FreeGiftPanelUIVisible = false, FreeGiftButtonUIVisible = false,
         InboxUIVisible = false;
};
struct DebugWebStoreNetworkSettings {
    bool CheckForUnclaimedPurchasesOnInboxEnter = false, FetchUnclaimedPurchasesOnInboxEnter = false,
         FetchClaimedPurchasesOnInboxEnter = false, UseServerHasUnclaimedPurchasesOnClaimingPurchase = false;
};
struct DebugWebStoreFreeGift {
    bool IsFreeGiftClaimed = false;
    base::DateTime LastClaimedTime, TodayRefreshTime, NewUnlockTime;
};
// A purchase as the manager lists it (claimed purchases carry their claim time).
struct DebugWebStorePurchase {
    std::string Id;
    base::DateTime ReceivedAt;
    std::optional<base::DateTime> ClaimedAt;
    std::vector<RewardData> Rewards;
};

// What the section reads and calls of Game.WebStoreManager and the flag manager.
struct DebugWebStoreServices {
    // The manager's page and context values (its WebStoreTargetPage and WebStoreAuthenticateContext).
    enum class TargetPage : int32_t { UNKNOWN = 0, HOME = 1, STORE = 2 };
    enum class AuthenticateContext : int32_t { InSession = 2 };

    std::function<bool()> featureEnabled;                 // FeatureFlagKey WebStoreEnabled
    std::function<std::optional<std::string>()> testId;   // GetFeatureFlagTestID(WebStoreEnabled)
    std::function<std::string()> activeImplName;          // ActiveImplDebugName
    std::function<std::string()> webStoreUrl;
    std::function<std::optional<std::string>()> lastDeepLinkActivated;
    std::function<DebugWebStoreUISettings()> uiSettings;
    std::function<DebugWebStoreNetworkSettings()> networkSettings;
    std::function<DebugWebStoreFreeGift()> freeGift;
    std::function<bool()> hasUnclaimedPurchases;
    std::function<bool()> hasClaimedPurchases;
    std::function<std::vector<DebugWebStorePurchase>()> unclaimedPurchases;
    std::function<std::vector<DebugWebStorePurchase>()> claimedPurchases;
    std::function<void()> goToWebStore;
    std::function<void(TargetPage, AuthenticateContext)> authenticateThenGoToWebStorePage;
    std::function<void(base::DateTime)> markFreeGiftClaimed;
    std::function<base::DateTime()> utcNow;
    // The manager's routines; each task ends when the manager's work has finished.
    std::function<kiln::Task()> checkForUnclaimedPurchases;
    std::function<kiln::Task()> fetchUnclaimedPurchases;
    std::function<kiln::Task()> fetchClaimedPurchases;
    std::function<kiln::Task(const DebugWebStorePurchase&)> claimPurchase;
};

class DebugWebStore : public DebugSectionBehaviour {
public:
    explicit DebugWebStore(DebugGui& gui, DebugWebStoreServices services);
    ~DebugWebStore() override;

    void CheckForUnclaimedPurchases();
    void FetchUnclaimedPurchases();
    void FetchClaimedPurchases();
    void ClaimPurchase(DebugWebStorePurchase purchase);
    // Marks the free gift claimed now; the seconds do not move its refresh moment.
    static void SetFreeGiftUnlockTime(const DebugWebStoreServices& manager, int32_t seconds);
    // The deep link up to and including the login separator: the code after it is never shown.
    static std::string WithoutLoginCode(const std::string& deepLink);

    bool IsChecking() const { return _isCheckingForUnclaimedPurchases; }
    bool IsFetchingUnclaimed() const { return _isFetchingUnclaimedPurchases; }
    bool IsFetchingClaimed() const { return _isFetchingClaimedPurchases; }

protected:
    void draw() override;

private:
    struct Routines;
    void DrawMetadata(bool enabled);
    void DrawEnabled();
    void DrawFreeGift();
    void DrawUnclaimed();
    void DrawClaimed();
    void Toggle(const std::string& caption, bool value);
    void Rewards(const DebugWebStorePurchase& purchase);

    DebugWebStoreServices m_services;
    bool _isCheckingForUnclaimedPurchases = false;
    bool _isFetchingUnclaimedPurchases = false;
    bool _isFetchingClaimedPurchases = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
