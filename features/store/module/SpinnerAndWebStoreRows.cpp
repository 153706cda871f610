// The store's rows 25 SpinnerState (the spin game, its part of the sync and its wheels from the
// latest content) and 52 WebStoreManager, over the neighbours `Game` gives them.

#include "features/store/module/StoreModule.h"

#include "app/compose/PassingContentReceivers.h"
#include "app/compose/RowSupport.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "app/game/IGamePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "features/store/spin/SpinnerState.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"

#include <memory>

namespace pitlune::rows {

namespace {

// With no feature flags manager the answer is off, so a feature that depends on a flag stays
// disabled until the manager is there.
bool FlagOn(FeatureFlagKey key) {
    IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

// Null when row 52 is empty or holds another implementation of the interface, so a caller has to
// check before using the concrete manager.
store::WebStoreManager* WebStore() { return dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager()); }

// The neighbours are looked up inside the lambdas at call time, so the web store may be built
// before they exist. The engine is the exception: its pointer is captured here and has to stay
// valid as long as these lambdas can run.
store::WebStoreServices WebStoreProviderServices(GameBuildContext& context) {
    store::WebStoreServices p;
    kiln::Engine* engine = &context.GameObject().GetEngine();
    p.realtimeNow = [engine] { return engine->GetTime().GetRealtimeSinceStartupAsDouble(); };
    p.utcNow = [] { return base::DateTime::UtcNow(); };
    p.localMidnightAsUtc = [] {
        // The local date's ticks are relabelled as UTC, not converted. At 01:30 on the 5th in a
        // UTC+2 zone this gives 00:00 UTC on the 5th, although that local midnight is really 22:00
        // UTC on the 4th.
        const base::DateTime local = base::DateTime::Now().Date();
        return base::DateTime(local.Ticks(), base::DateTimeKind::Utc);
    };
    // Without a save the epoch stands for the last claim, which reads as a gift taken long ago.
    p.lastFreeGiftTime = [] {
        Save* save = CurrentSave();
        return save != nullptr ? save->m_webStoreLastFreeGiftClaimTime : base::DateTime::UnixEpoch;
    };
    // The save is written straight after the field changes, so the claim time does not wait for
    // some later save. Without a current save the time is dropped.
    p.storeLastFreeGiftTime = [](base::DateTime at) {
        if (Save* save = CurrentSave()) {
            save->m_webStoreLastFreeGiftClaimTime = at;
            SaveManager::Save();
        }
    };
    p.routeHasUnclaimedPurchasesChanged = [] {
        EventRouter::Global().RouteEvent(store::WebStoreEventCode::HasUnclaimedPurchasesChanged);
    };
    // Fetched anew for each notice, so no lambda keeps a pointer into a game that may be gone;
    // with no game the notice is skipped.
    auto notices = [] {
        Game* game = Game::Instance();
        return game != nullptr ? game->Notices() : nullptr;
    };
    p.showLinkingInProgress = [notices] { if (auto* n = notices()) n->ShowWebstoreLinkingInProgressPopup(); };
    p.hideLinkingInProgress = [notices] { if (auto* n = notices()) n->HideWebstoreLinkingInProgressPopup(); };
    p.showLinkingSucceeded = [notices] { if (auto* n = notices()) n->ShowWebstoreLinkingSucceededPopup(); };
    p.showLinkingFailed = [notices] { if (auto* n = notices()) n->ShowWebstoreLinkingFailedPopup(); };
    p.showClaimFailed = [notices](WebStoreClaimPurchaseError e) { if (auto* n = notices()) n->ShowWebstoreClaimPrizeFailedPopup(e); };
    p.openUrl = [engine](const std::string& url) { engine->GetApplication().OpenURL(url); };
    // The player confirms an account link from a deep link; closing the popup answers no.
    p.confirmAccountLink = [](std::function<void(bool)> answer) {
        Game* game = Game::Instance();
        IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
        // The answer still has to be given when no popup can be shown, or the linking flow would
        // wait for it; it counts as a refusal.
        if (popups == nullptr) return answer(false);
        UIPopupSettings settings;
        settings.Content = LocalisedString(std::string("Link your web store account to this game?"));
        settings.ShowNoButton = true;
        popups->ShowYesNo(settings, [answer] { answer(true); }, [answer] { answer(false); }, [answer] { answer(false); });
    };
    p.log = [](const std::string& line) { QZLogUtil::Log(store::WebStoreManager::k_logSectionName, line); };
    p.logError = [](const std::string& line) { QZLogUtil::LogError(store::WebStoreManager::k_logSectionName, line); };
    return p;
}

std::shared_ptr<IWebStoreManager> MakeWebStore(GameBuildContext& context) {
    store::WebStoreManagerServices services;
    services.isWebStoreEnabled = [] { return FlagOn(FeatureFlagKey::WebStoreEnabled); };
    services.onWebStoreEnabledChanged = [](std::function<void(bool)> changed) {
        // The callback is attached to the manager present at this moment; if there is none, it is
        // dropped and later flag changes are not reported through it.
        if (IFeatureFlagsManager* flags = Game::FeatureFlagsManager()) {
            flags->AddOnFeatureFlagChangedCallback(FeatureFlagKey::WebStoreEnabled, std::move(changed));
        }
    };
    // The platform core gives no launch link, link notice or attribution id yet: launchUrl,
    // onDeepLinkActivated and appsFlyerId stay empty.
    services.startRoutine = [](kiln::Task routine) { QZStaticCoroutine::Start(std::move(routine)); };
    services.provider = WebStoreProviderServices(context);
    return std::make_shared<store::WebStoreManager>(std::move(services));
}


// The spin game's wheels from the latest content.
class SpinnerContentReceivers final : public compose::PassingContentReceivers {
public:
    using PassingContentReceivers::PassingContentReceivers;
    void SetSpinnerRewards(const decltype(R::spinners)& spinners) override {
        // The wrapped receivers get the wheels first, so this override adds the spin game to the
        // chain and does not replace what was there.
        PassingContentReceivers::SetSpinnerRewards(spinners);
        if (auto* spinner = dynamic_cast<store::SpinnerState*>(Game::SpinnerState())) spinner->GetRewardsFromContentLatest(spinners);
    }
};

}  // namespace

void RegisterSpinnerAndWebStoreRows(GameRowFactories& factories) {
    // Row 25 needs nothing from the build context, while row 52 takes its engine from it. Both are
    // built when their factory is run, not here.
    factories.Register<25>([](GameBuildContext&) { return std::make_shared<store::SpinnerState>(); });
    factories.Register<52>(MakeWebStore);
}

void ConnectSpinnerSync(SyncReceivers& receivers) {
    // If row 25 holds no `SpinnerState`, the receivers' spinner part stays as it was.
    if (auto* spinner = dynamic_cast<store::SpinnerState*>(Game::SpinnerState())) {
        receivers.spinner = Borrowed<ISyncSpinner>(spinner);
    }
}

// Gives one line, or an empty list without a web store. The waiting flag and the fetched count
// come from separate queries, so "purchases waiting, 0 unclaimed fetched" is a possible line.
std::vector<std::string> DescribeWebStoreRow() {
    std::vector<std::string> lines;
    if (store::WebStoreManager* webStore = WebStore()) {
        lines.push_back(std::string("web store: ") + webStore->ActiveImplDebugName() + ", " +
                        (webStore->HasUnclaimedPurchases() ? "purchases waiting" : "no purchases waiting") + ", " +
                        std::to_string(webStore->GetUnclaimedPurchases().size()) + " unclaimed fetched");
    }
    return lines;
}

// The new receivers take over `base` and pass content on to it, so the caller must use the
// returned object from here on.
std::shared_ptr<ContentReceiversOfGame> WrapSpinnerContent(std::shared_ptr<ContentReceiversOfGame> base) {
    return compose::PassContentOver<SpinnerContentReceivers>(std::move(base));
}

}  // namespace pitlune::rows
