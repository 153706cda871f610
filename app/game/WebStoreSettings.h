/*
 * Holds the web store's configuration as plain records whose member initialisers are the defaults,
 * so a default-constructed WebStoreSettings is already a complete configuration. The network and
 * UI groups are nested records, each with its own defaults, and the UI group also has a variant
 * for a disabled store. The records only carry values; acting on them is left to the code that
 * reads them. Every member is named a second time in its BASE_RECORD list, so adding or renaming
 * one means changing both places.
 */
#pragma once
// The web store's settings and claim errors. The composition root holds the designers' production
// settings (GameDesignerValues), lays each remote configuration's "WebStoreSettings" over them
// and shows the claim errors' notices (GameNoticePopups); the store feature's web store works
// with them (features/store/IStoreServices.h).

#include "base/Record.h"

#include <cstdint>
#include <string>

namespace pitlune {

// Unknown is 0, so a value-initialised error reads as Unknown rather than as a specific refusal.
enum class WebStoreClaimPurchaseError : int32_t {
    Unknown = 0,
    ServerFeatureFlagOff = 1,
    PurchaseClawedBack = 2,
    PurchaseAlreadyClaimed = 3,
};

// Configurations store these as numbers, so renumbering would change the meaning of settings
// already written: a stored 1 has to go on meaning Stash.
enum class WebStoreProvider : int32_t { Disabled = 0, Stash = 1 };
// Sent to the backend by name.
enum class WebStoreTargetPage : int32_t { UNKNOWN = -1, HOME = 0, STORE = 1 };
// A bit set: Boot is an authentication started while the app launched, InSession one started
// while it runs.
enum class WebStoreAuthenticateContext : int32_t { None = 0, Boot = 1, InSession = 2, All = 3 };

// The web store's configuration: the designers' production settings, with the members a
// remote configuration names laid over them. Stored as JSON with the member names as keys,
// enumerations as their numbers.
struct WebStoreSettings {
    // Switches for the store's requests. They are independent of one another: nothing in the
    // struct ties one flag to the next, so a remote configuration may combine them freely.
    struct Network {
        bool DisableDeepLinkAuthentication = false;
        // Off, while the matching flags for entering the inbox and for a successful claim further
        // down are on.
        bool FetchUnclaimedPurchasesInBoot = false;
        bool ForceFetchUnclaimedPurchases = false;
        bool IsLinkAccountQuiet = true;
        bool IsGetPreAuthorizedURLQuiet = true;
        bool IsCheckForUnclaimedPurchasesQuiet = true;
        bool IsFetchUnclaimedPurchasesQuiet = true;
        bool IsClaimPurchaseQuiet = true;
        bool IsFetchClaimedPurchasesQuiet = true;
        bool ResetHasUnclaimedPurchasesOnNewRequest = true;
        bool ClearCachedUnclaimedPurchasesOnNewRequest = true;
        bool ClearCachedClaimedPurchasesOnNewRequest = true;
        bool CheckForUnclaimedPurchasesOnInboxEnter = true;
        bool FetchUnclaimedPurchasesOnInboxEnter = true;
        bool FetchClaimedPurchasesOnInboxEnter = true;
        bool UseServerHasUnclaimedPurchasesOnClaimingPurchase = true;
        bool FetchUnclaimedPurchasesOnSuccessfulClaim = true;
        bool FetchClaimedPurchasesOnSuccessfulClaim = true;
        // The struct sets no limits on this number, so code that reads it has to allow for zero or
        // a negative value.
        int32_t DefaultClaimedPurchasesToFetch = 25;
        // Builds on the member initialisers, so a default is changed in one place only.
        static Network Default() { return Network{}; }
        BASE_RECORD(Network, DisableDeepLinkAuthentication, FetchUnclaimedPurchasesInBoot, ForceFetchUnclaimedPurchases,
                    IsLinkAccountQuiet, IsGetPreAuthorizedURLQuiet, IsCheckForUnclaimedPurchasesQuiet,
                    IsFetchUnclaimedPurchasesQuiet, IsClaimPurchaseQuiet, IsFetchClaimedPurchasesQuiet,
                    ResetHasUnclaimedPurchasesOnNewRequest, ClearCachedUnclaimedPurchasesOnNewRequest,
                    ClearCachedClaimedPurchasesOnNewRequest, CheckForUnclaimedPurchasesOnInboxEnter,
                    FetchUnclaimedPurchasesOnInboxEnter, FetchClaimedPurchasesOnInboxEnter,
                    UseServerHasUnclaimedPurchasesOnClaimingPurchase, FetchUnclaimedPurchasesOnSuccessfulClaim,
                    FetchClaimedPurchasesOnSuccessfulClaim, DefaultClaimedPurchasesToFetch)
        BASE_RECORD_READS_IN_PLACE(Network)
    };
    struct UI {
        bool SettingsUIVisible = true;
        bool FreeGiftPanelUIVisible = true;
        bool FreeGiftButtonUIVisible = true;
        bool InboxUIVisible = true;
        WebStoreTargetPage SettingsTargetPage = WebStoreTargetPage::HOME;
        WebStoreTargetPage FreeGiftPanelTargetPage = WebStoreTargetPage::HOME;
        WebStoreTargetPage FreeGiftButtonTargetPage = WebStoreTargetPage::HOME;
        // The six contexts below are bit masks, to be tested with a bitwise and. Boot is 1 and
        // InSession is 2, so a mask of Boot gives 1 & 2 = 0 for an authentication in session,
        // which means no popup, while All gives 3 & 2 = 2 and allows it. An enum class has no
        // built-in &, so the test needs a cast or an operator of its own.
        WebStoreAuthenticateContext ContextWhereDeepLinkAuthenticateInProgressPopupsAllowed = WebStoreAuthenticateContext::None;
        WebStoreAuthenticateContext ContextWhereDeepLinkAuthenticateSuccessPopupsAllowed = WebStoreAuthenticateContext::Boot;
        WebStoreAuthenticateContext ContextWhereDeepLinkAuthenticateFailurePopupsAllowed = WebStoreAuthenticateContext::Boot;
        // The pre-authorised link differs from the deep link: progress and failure are allowed in
        // both contexts, success in neither.
        WebStoreAuthenticateContext ContextWherePreAuthLinkAuthenticateInProgressPopupsAllowed = WebStoreAuthenticateContext::All;
        WebStoreAuthenticateContext ContextWherePreAuthLinkAuthenticateSuccessPopupsAllowed = WebStoreAuthenticateContext::None;
        WebStoreAuthenticateContext ContextWherePreAuthLinkAuthenticateFailurePopupsAllowed = WebStoreAuthenticateContext::All;
        int32_t MaxBonusRewardsToShow = 1;
        bool DisableClaimUIWhilstClaimInProgress = true;
        static UI Default() { return UI{}; }
        // What the disabled web store answers: nothing shown, no page, no popup.
        static UI Disabled() {
            // Starts from the defaults and switches off what they turn on, so a new member that
            // shows something by default has to be cleared here as well.
            UI ui;
            ui.SettingsUIVisible = ui.FreeGiftPanelUIVisible = ui.FreeGiftButtonUIVisible = ui.InboxUIVisible = false;
            ui.SettingsTargetPage = ui.FreeGiftPanelTargetPage = ui.FreeGiftButtonTargetPage = WebStoreTargetPage::UNKNOWN;
            // Only four of the six contexts are cleared. Deep link progress and pre-authorised
            // success are already None by default; if either default changes, it must be reset
            // here too. DisableClaimUIWhilstClaimInProgress keeps its default of true.
            ui.ContextWhereDeepLinkAuthenticateSuccessPopupsAllowed = WebStoreAuthenticateContext::None;
            ui.ContextWhereDeepLinkAuthenticateFailurePopupsAllowed = WebStoreAuthenticateContext::None;
            ui.ContextWherePreAuthLinkAuthenticateInProgressPopupsAllowed = WebStoreAuthenticateContext::None;
            ui.ContextWherePreAuthLinkAuthenticateFailurePopupsAllowed = WebStoreAuthenticateContext::None;
            ui.MaxBonusRewardsToShow = 0;
            return ui;
        }
        BASE_RECORD(UI, SettingsUIVisible, FreeGiftPanelUIVisible, FreeGiftButtonUIVisible, InboxUIVisible, SettingsTargetPage,
                    FreeGiftPanelTargetPage, FreeGiftButtonTargetPage, ContextWhereDeepLinkAuthenticateInProgressPopupsAllowed,
                    ContextWhereDeepLinkAuthenticateSuccessPopupsAllowed, ContextWhereDeepLinkAuthenticateFailurePopupsAllowed,
                    ContextWherePreAuthLinkAuthenticateInProgressPopupsAllowed,
                    ContextWherePreAuthLinkAuthenticateSuccessPopupsAllowed,
                    ContextWherePreAuthLinkAuthenticateFailurePopupsAllowed, MaxBonusRewardsToShow,
                    DisableClaimUIWhilstClaimInProgress)
        BASE_RECORD_READS_IN_PLACE(UI)
    };
    WebStoreProvider DefaultProviderWhenEnabled = WebStoreProvider::Stash;
    // This text has no trailing slash and the separator below starts with one, so joining them as
    // they stand gives a single slash. Keep that balance when changing either.
    std::string StashDeepLinkIdentifier = "pitlune://stash";
    std::string StashDeepLinkChallengeSeparator = "/login?code=";
    // The designers' production value replaces this test storefront.
    std::string StashWebStoreURL = "https://test.store.pitlune.invalid/store";
    // An offset from midnight UTC, not from the player's local midnight: 0 is midnight itself and
    // 5400 would be 01:30 UTC.
    int32_t FreeGiftUnlockSecondsPastUTCMidnight = 0;
    Network NetworkSettings;
    UI UISettings;
    // The nested groups get their own defaults too, and the storefront address is still the test
    // one at this point.
    static WebStoreSettings Default() { return WebStoreSettings{}; }
    BASE_RECORD(WebStoreSettings, DefaultProviderWhenEnabled, StashDeepLinkIdentifier, StashDeepLinkChallengeSeparator,
                StashWebStoreURL, FreeGiftUnlockSecondsPastUTCMidnight, NetworkSettings, UISettings)
};

}  // namespace pitlune
