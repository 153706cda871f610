// The start-up's and the platform's sections over the running game: the boot screen looks on the
// scene's boot screen, the content cache with the content manager of row 5 and the sync manager,
// the in-app messages of the boot's messaging manager, the customer-engagement SDK's flags, the
// consent manager of the boot's social services, the first-run and issue-tracker pages, the
// notifications facade and the save's switches, the support desk, the boot screen as a test screen,
// the remote configuration's three sources, the social sign-in over the social facade, the backend
// facade and the login manager, and the power-up page of the designers' set-up.

#include "app/compose/BootSetup.h"
#include "app/core/NativeUtilities.h"
#include "app/game/Game.h"
#include "app/game/GameSessionHooks.h"
#include "backend/persistence/ContentManager.h"
#include "backend/persistence/GameContent.h"
#include "boot/BootScreen.h"
#include "debug/composition/DebugComposition.h"
#include "debug/composition/GameNeighbours.h"
#include "debug/meta/DebugBootSections.h"
#include "debug/meta/DebugConsent.h"
#include "debug/meta/DebugEngagement.h"
#include "debug/meta/DebugFirstRun.h"
#include "debug/meta/DebugServicePages.h"
#include "engine/Engine.h"
#include "features/home/module/HomePopups.h"
#include "features/platform_services/module/MarketingRow.h"
#include "platform/data/marketing/MarketingSdk.h"
#include "platform/data/DataManagers.h"
#include "platform/social/Facades.h"
#include "platform/social/ISocialServices.h"
#include "app/core/QuarnCore.h"
#include "analytics/QuarnAnalytics.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnSocial.h"
#include "base/JsonText.h"
#include "debug/meta/DebugLoginSocial.h"

#include <nlohmann/json.hpp>
#include "ui/core/QuarnScreenBase.h"

namespace pitlune {

using namespace debug_neighbours;

namespace {

// Borrowed pointer: the smart pointer in the boot setup keeps ownership. It is fetched afresh on
// each call and may be null, so both boot screen callbacks test it before reading the list.
const BootScreenConfigDatabase* BootScreenLooks() { return BootSetup::Get().designers.bootScreenConfigs.get(); }

// The boot screen's picker of the running scene (the boot screen stays loaded after the boot).
UIBootScreenPicker* BootScreenPicker() {
    // Any missing link in the chain, from screen manager to boot screen to picker component, ends
    // in null, which applyConfig reports as false.
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* boot = screens != nullptr ? screens->GetScreen(ScreenNames::BootScreen) : nullptr;
    return boot != nullptr ? boot->GetGameObject().GetComponentInChildren<UIBootScreenPicker>(true) : nullptr;
}

// The callbacks capture nothing and look the scene up when they run, so this can be called before
// a boot screen or a screen manager exists.
void ComposeBootScreens(DebugComposition& composition) {
    DebugBootScreensServices boot;
    // Names are listed in the order of m_bootScreenConfigs, without skipping or sorting, because
    // applyConfig uses a position as an index into that same vector. Filtering here would make the
    // page apply a different look from the one it names. Without a database the list is empty.
    boot.configNames = [] {
        std::vector<std::string> names;
        if (const BootScreenConfigDatabase* looks = BootScreenLooks())
            for (const BootScreenConfig& config : looks->m_bootScreenConfigs) names.push_back(config.ConfigName);
        return names;
    };
    boot.showBootScreen = [] {
        // Overlays and popups are closed before the screen change, so none stays open over the
        // preview. GoToScreen is still called when there is no screen manager.
        if (QuarnScreenManager* screens = Game::ScreenManager()) {
            screens->CloseAllOverlays();
            screens->CloseAllPopups();
        }
        GoToScreen(ScreenNames::BootScreen);
    };
    boot.applyConfig = [](size_t index) {
        const BootScreenConfigDatabase* looks = BootScreenLooks();
        UIBootScreenPicker* picker = BootScreenPicker();
        // The null test on looks has to come before the size test, which dereferences it. With
        // three looks, indexes 0 to 2 pass and 3 returns false; size_t rules out negative values.
        if (looks == nullptr || picker == nullptr || index >= looks->m_bootScreenConfigs.size()) return false;
        picker->ShowBootScreen(looks->m_bootScreenConfigs[index]);
        return true;
    };
    // The screen shown before the boot screen's preview.
    boot.goToPreviousScreen = [] {
        QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* previous = screens != nullptr ? screens->PreviousScreen() : nullptr;
        // With no screen manager or no previous screen, the home screen is the way out of the
        // preview.
        GoToScreen(previous != nullptr ? previous->ScreenName() : ScreenNames::HomeScreen);
    };
    composition.Add<DebugBootScreens>({}, boot);
}

void ComposeContentCache(DebugComposition& composition) {
    DebugContentCacheServices content;
    content.isContentCached = [] { return ContentCacheManager::IsContentCached(); };
    content.globalHash = [] { return ContentCacheManager::GlobalHash(); };
    // The cache's nonsense hash, written, so the next request that carries it is refused as old
    // content (406) and the game offers the new-content restart.
    content.invalidateLocalHash = [] {
        // Cache() hands out a pointer to const, so the cast is what allows the change on the
        // loaded cache object. That step is skipped when no cache is loaded, while the static call
        // below runs in either case.
        if (auto* cache = const_cast<ContentCache<GameContentTraits>*>(ContentCacheManager::Cache())) cache->InvalidateLocalHash();
        ContentCacheManager::InvalidateLocalHash();
    };
    content.forceContentReload = [] {
        ContentManager* manager = Game::ContentManager();
        if (manager == nullptr) return;
        // The sync sits in the completion callback, not after the call, so it follows the
        // retrieval instead of racing it. The sync manager is looked up inside the callback, since
        // it may have changed or gone by the time the retrieval ends.
        manager->RetrieveLatestContent([] {
            if (ISyncManager* sync = Game::SyncManager()) sync->SyncServer();
        });
    };
    content.saveContentCache = [] { ContentCacheManager::Save(); };
    content.shareContentCache = [] {
        // The path joins the game's data folder with the cache's file name. What gets shared is
        // the file lying there; nothing in this callback writes it first, that being the job of
        // saveContentCache.
        const std::filesystem::path file = std::filesystem::path(Game::DataPath()) / std::string(ContentCacheManager::ContentFileName);
        core::NativeUtilities::Get().ShareIntent(
            {.subject = "Content Cache", .text = "Sharing Content Cache", .imageUrl = "", .filePath = file.string()});
    };
    content.logMissingFields = [] {
        if (const ContentCache<GameContentTraits>* cache = ContentCacheManager::Cache()) cache->LogMissingFields();
    };
    content.log = [](const std::string& line) { QZLogUtil::Log("DebugContentCache", line); };
    composition.Add<DebugContentCache>({}, content);
}

// May be null, so each caller checks it before reaching for a service behind it.
IPlatformSocialServices* Social() { return BootSetup::Get().services.social; }

void ComposeEngagement(DebugComposition& composition) {
    DebugInAppMessaging::Services messages;
    // Goes from the boot's provider function to the interface, then to the concrete
    // InAppMessaging, then to the manager inside it. An empty provider, a null manager or another
    // implementation gives null; dynamic_cast of a null pointer is itself null, so one test at the
    // end covers all three. The result is borrowed, as the local shared_ptr ends with the call.
    messages.manager = []() -> marketing::InAppMessagingManager* {
        const auto& running = BootSetup::Get().runningInAppMessaging;
        const std::shared_ptr<IInAppMessagingManager> manager = running ? running() : nullptr;
        auto* messaging = dynamic_cast<InAppMessaging*>(manager.get());
        return messaging != nullptr ? &messaging->Manager() : nullptr;
    };
    // The game's clipboard, as the settings popup's "copy id" uses it.
    messages.copyToClipboard = [](const std::string& text) { client::HomePlatformCalls::Get().clipboard.push_back(text); };
    composition.Add<DebugInAppMessaging>({}, messages);

    DebugBraze::Services braze;
    // A plain value, worked out once while composing, unlike the callbacks around it. It is true
    // only with a current engine on a mobile platform outside the editor; a mobile platform run
    // inside the editor gives false. The null test comes first because the later terms dereference
    // the engine.
    braze.onDevice = kiln::Engine::TryCurrent() != nullptr && kiln::Engine::TryCurrent()->GetApplication().IsMobilePlatform() &&
                     !kiln::Engine::TryCurrent()->GetApplication().IsEditor();
    // The flags as the marketing SDK the game composed holds them.
    braze.featureFlags = []() -> std::optional<std::vector<SdkFeatureFlag>> {
        const marketing::RecordingMarketingSdk* sdk = ComposedMarketingSdk();
        // An empty optional stands for no composed SDK, which differs from an SDK that answers
        // with an empty list.
        return sdk != nullptr ? sdk->GetAllFeatureFlags() : std::nullopt;
    };
    composition.Add<DebugBraze>({}, braze);
}

void ComposeConsent(DebugComposition& composition) {
    DebugConsentServices consent;
    consent.manager = []() -> ConsentManager* {
        IPlatformSocialServices* social = Social();
        // GetConsentManager returns a reference, so its address is not null; the cast gives null
        // only when the implementation is not a ConsentManager.
        return social != nullptr ? dynamic_cast<ConsentManager*>(&social->Consent().GetConsentManager()) : nullptr;
    };
    consent.consent = []() -> IConsentServices* {
        IPlatformSocialServices* social = Social();
        return social != nullptr ? &social->Consent() : nullptr;
    };
    consent.personalisedAds = []() -> IPersonalisedAdsConsentManager* {
        IPlatformSocialServices* social = Social();
        return social != nullptr ? social->GetPersonalisedAdsConsentManager().get() : nullptr;
    };
    // The task is taken by value and moved into the game's coroutine. Without a running game it is
    // destroyed at the end of this call and does not run.
    consent.runTask = [](kiln::Task task) {
        if (Game* game = Game::Instance()) game->StartCoroutine(std::move(task));
    };
    // The ads facade's mediation SDK shows its own debugger.
    consent.openAdsDebugger = [] {
        IPlatformSocialServices* social = Social();
        // The conditional folds a missing social service into a null ads pointer, so the single if
        // covers both cases.
        if (IQuarnAds* ads = social != nullptr ? social->Ads() : nullptr) ads->ShowMediationDebugger();
    };
    composition.Add<DebugConsent>({}, consent);
}

// This machine has no push-messaging service: the permission is answered at once and the token
// request fails, so the page shows no token and logs why.
class NoPushMessaging final : public IPushMessaging {
public:
    std::shared_ptr<const PushMessagingTask> RequestPermission() override {
        // The task is already in its final state when it is returned, so a caller that polls it
        // finds the answer on the first look.
        return std::make_shared<PushMessagingTask>(PushMessagingTask{PushMessagingTask::Status::RanToCompletion, "", ""});
    }
    std::shared_ptr<const PushMessagingTask> GetToken() override {
        // Also final on return: the result text stays empty and the reason travels in the last
        // field.
        return std::make_shared<PushMessagingTask>(
            PushMessagingTask{PushMessagingTask::Status::Faulted, "", "no push-messaging service on this device"});
    }
};

// Null when there is no social service, when it has no notifications, or when they are of another
// implementation. The authorization callbacks treat all three alike, as not authorized.
pitlune::QuarnNotifications* Notifications() {
    IPlatformSocialServices* social = Social();
    return social != nullptr ? dynamic_cast<pitlune::QuarnNotifications*>(social->Notifications()) : nullptr;
}

// Two steps: the social service's support interface is cast to SupportDesk, which then gives the
// desk the pages call. With null at either step the support buttons do nothing.
support::QuarnSupport* SupportDeskOfGame() {
    IPlatformSocialServices* social = Social();
    auto* desk = social != nullptr ? dynamic_cast<SupportDesk*>(social->Support()) : nullptr;
    return desk != nullptr ? &desk->Desk() : nullptr;
}

// The save's badge list emptied, the rest of the collection kept.
void ClearBadges(Save& save) {
    // The last argument turns exceptions off, so unreadable text yields a discarded value instead
    // of a throw. Such a value is not an object and is replaced by an empty one below, as is valid
    // JSON of another kind, such as [1].
    nlohmann::ordered_json collection = nlohmann::ordered_json::parse(save.m_uiNotificationCollection.Text(), nullptr, false);
    if (!collection.is_object()) collection = nlohmann::ordered_json::object();
    // Assigning through the key replaces the list or adds it. For example
    // {"a":1,"m_uiNotificationList":[5]} becomes {"a":1,"m_uiNotificationList":[]}, and
    // ordered_json keeps the keys in their order.
    collection["m_uiNotificationList"] = nlohmann::ordered_json::array();
    // Changes the save object only; the caller has to follow with WriteSave.
    save.m_uiNotificationCollection = base::JsonText::FromTrustedText(collection.dump());
}

void ComposeServicePages(DebugComposition& composition) {
    // Static because the page's services hold its address after this function returns; an
    // automatic variable would leave that pointer dangling.
    static NoPushMessaging noPushMessaging;
    DebugNotificationsServices notices;
    notices.messaging = &noPushMessaging;
    notices.tokenRequest.log = [](const std::string& line) { QZLogUtil::Log("DebugNotifications", line); };
    notices.tokenRequest.logError = [](const std::string& line) { QZLogUtil::LogError("DebugNotifications", line); };
    notices.copyToClipboard = [](const std::string& text) { client::HomePlatformCalls::Get().clipboard.push_back(text); };
    notices.time = [] { return kiln::Engine::Current().GetTime().GetUnscaledTime(); };
    notices.osVersion = [] { return QuarnCore::g_fOSVersion; };
    notices.isAuthorized = [] {
        const pitlune::QuarnNotifications* facade = Notifications();
        return facade != nullptr && facade->IsAuthorized();
    };
    notices.requestAuthorization = [](std::function<void(bool)> answer) {
        pitlune::QuarnNotifications* facade = Notifications();
        // Without a facade the answer is false at once, so a caller waiting on its callback still
        // hears back. The callback is tested first, since calling an empty std::function throws.
        if (facade == nullptr) {
            if (answer) answer(false);
            return;
        }
        facade->Facade().RequestAuthorization(std::move(answer));
    };
    notices.localNotificationsAllowed = [] {
        const Save* save = CurrentSave();
        return save != nullptr && save->m_showLocalNotifications;
    };
    notices.setLocalNotificationsAllowed = [](bool allowed) {
        if (Save* save = CurrentSave()) {
            save->m_showLocalNotifications = allowed;
            WriteSave();
        }
    };
    // The emptied list is written before the restart, so the write does not depend on anything
    // surviving it. The restart happens even when there is no save to clear.
    notices.clearCardNotifications = [] {
        if (Save* save = CurrentSave()) {
            ClearBadges(*save);
            WriteSave();
        }
        Game::Restart();
    };
    composition.Add<DebugNotifications>({}, std::move(notices));

    DebugQuarnSupportServices desk;
    desk.showFAQ = [] {
        if (support::QuarnSupport* support = SupportDeskOfGame()) support->ShowFAQ();
    };
    desk.showConversation = [] {
        if (support::QuarnSupport* support = SupportDeskOfGame()) support->ShowConversation();
    };
    desk.showFAQSection = [](const std::string& section) {
        if (support::QuarnSupport* support = SupportDeskOfGame()) support->ShowFAQSection(section);
    };
    desk.takeScreenshotAndShare = [](const std::string& fileName, const std::string& text) {
        // The file name ties the two calls together: the image shared is the one the screenshot
        // call was told to write, so the capture has to come first.
        QuarnCore::TakeScreenshot(fileName, 0, nullptr, 2);
        QuarnCore::ShareImage(fileName, text);
    };
    composition.Add<DebugQuarnSupport>({}, std::move(desk));

    DebugLoadingTipsServices tips;
    tips.isBootScreenShown = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        // No screen manager and no current screen both count as the boot screen not being shown.
        return current != nullptr && current->ScreenName() == ScreenNames::BootScreen;
    };
    tips.goToPreviousScreen = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* previous = screens != nullptr ? screens->PreviousScreen() : nullptr;
        GoToScreen(previous != nullptr ? previous->ScreenName() : ScreenNames::HomeScreen);
    };
    tips.openTestScreen = [] {
        if (QuarnScreenManager* screens = Game::ScreenManager()) {
            screens->CloseAllOverlays();
            screens->CloseAllPopups();
        }
        GoToScreen(ScreenNames::BootScreen);
    };
    composition.Add<DebugLoadingTips>({}, std::move(tips));
    composition.Add<DebugLocalisation>({});
    composition.Add<DebugABTests>({});
}

// Null when there are no analytics services, when their front is not a QuarnAnalytics, or when
// that front holds no remote configuration. fetchInfo turns this into an empty answer.
Quarn::Analytics::AppServicesRemoteConfiguration* SuiteRemoteConfig() {
    Quarn::Analytics::IAnalyticsServices* services = BootSetup::Get().services.analytics;
    auto* front = services != nullptr ? dynamic_cast<Quarn::Analytics::QuarnAnalytics*>(services->GetQuarnAnalytics()) : nullptr;
    return front != nullptr ? front->RemoteConfig() : nullptr;
}

const char* FetchStatusName(Quarn::Analytics::IAppServicesRemoteConfigSdk::FetchStatus status) {
    using Status = Quarn::Analytics::IAppServicesRemoteConfigSdk::FetchStatus;
    // There is no default case, so a compiler can warn when a status is added without a name. The
    // names are string literals and outlive the call.
    switch (status) {
        case Status::Success: return "Success";
        case Status::Failure: return "Failure";
        case Status::Pending: return "Pending";
    }
    // Reached only by a value outside the three cases; without it control would run off the end of
    // a non-void function.
    return "Failure";
}

void ComposeRemoteConfig(DebugComposition& composition) {
    DebugRemoteConfigServices remote;
    // This machine's suite stand-in belongs to no app-services project.
    remote.projectId = [] { return std::string(); };
    // The campaigns client's base address of the environment it selected.
    remote.campaignsBaseUrl = [] {
        auto* campaigns = dynamic_cast<CampaignManager*>(Game::QZCampaignManager());
        const marketing::QuarnCampaigns* client = campaigns != nullptr ? campaigns->Client() : nullptr;
        // An explicit std::string, since a lambda without a declared return type needs the same
        // type from each return.
        if (client == nullptr) return std::string();
        std::string url = client->Server().GetEndpointServerUrl("");
        // The empty test guards back(), which is undefined on an empty string. One trailing slash
        // is dropped: "host/api/" becomes "host/api", while "host/api//" keeps one.
        if (!url.empty() && url.back() == '/') url.pop_back();
        return url;
    };
    remote.refreshKilnRemoteConfig = [] { Game::RefreshKilnRemoteConfig(); };
    remote.lastTimeReceived = [] { return Game::LastTimeFirebaseRemoteConfigSynced; };
    remote.lastReceivedValues = [] { return Game::LastFirebaseRemoteConfigValues; };
    // The suite's own account of its last fetch; the suite's calls report no failure reason.
    remote.fetchInfo = []() -> std::optional<RemoteConfigFetchInfo> {
        const Quarn::Analytics::AppServicesRemoteConfiguration* config = SuiteRemoteConfig();
        if (config == nullptr) return std::nullopt;
        RemoteConfigFetchInfo info;
        const auto status = config->LastFetchStatus();
        info.status = FetchStatusName(status);
        info.succeeded = status == Quarn::Analytics::IAppServicesRemoteConfigSdk::FetchStatus::Success;
        info.failureReason = "Unknown";
        // The time comes from the game's own record of the last sync, not from the configuration
        // object. MinValue stands for no sync so far.
        info.fetchTime = Game::LastTimeFirebaseRemoteConfigSynced.value_or(base::DateTime::MinValue);
        // Only the keys are copied; the values are left out. Without test data the key list stays
        // empty.
        if (const auto& values = config->ABTestData())
            for (const auto& [key, value] : *values) info.keys.push_back(key);
        return info;
    };
    remote.isFetchComplete = [] {
        const IRemoteConfigManager* manager = Game::RemoteConfigManager();
        return manager != nullptr && manager->IsFetchComplete();
    };
    remote.fetchedData = [] {
        const IRemoteConfigManager* manager = Game::RemoteConfigManager();
        // The fallback is an empty JSON object, so the text remains valid JSON when there is no
        // manager.
        return manager != nullptr ? manager->FetchedData().ToString() : std::string("{}");
    };
    composition.Add<DebugRemoteConfig>({}, std::move(remote));
}

// The backend facade of the game (its host and the account's links) while it has an
// implementation, and the login manager beside the composition root's login row.
QuarnBackend* BackendFacade() {
    // The setup holds a function that yields the facade, and that function may itself be empty,
    // hence the test before the call.
    const auto& facade = Game::Setup().backend;
    QuarnBackend* backend = facade ? facade() : nullptr;
    // A facade without an implementation is treated as no facade, so host gives an empty string
    // and isAssociated gives false, without a call on it.
    return backend != nullptr && backend->Implementation() != nullptr ? backend : nullptr;
}

LoginManager* SceneLoginManager() {
    // The game hands out its login row by another type, so the cast to Component is what gives
    // access to the scene object. The LoginManager is then looked up among the components of that
    // same object; null if the row is not a component.
    auto* row = dynamic_cast<kiln::Component*>(Game::LoginManager());
    return row != nullptr ? row->GetGameObject().GetComponent<LoginManager>() : nullptr;
}

void ComposeLoginSocial(DebugComposition& composition) {
    using Provider = QuarnSocial::ESocialProvider;
    DebugLoginSocialServices social;
    social.quarnId = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->GetQuarnId() : std::string();
    };
    social.host = [] {
        const QuarnBackend* backend = BackendFacade();
        return backend != nullptr ? backend->Host() : std::string();
    };
    social.openUrl = [](const std::string& url) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetApplication().OpenURL(url);
    };
    social.canUseAppleSignIn = [] { return Game::CanUseAppleSignIn(); };
    // Being logged in is asked of the social facade, while isAssociated asks the backend about the
    // account's link. The two can differ: a provider may be logged in here without being linked to
    // the account.
    social.isLoggedIn = [](Provider provider) { return QuarnSocial::SocialFacade::Get().IsLoggedIn(provider); };
    social.isAssociated = [](Provider provider) {
        const QuarnBackend* backend = BackendFacade();
        return backend != nullptr && backend->CheckAssociation(provider);
    };
    social.socialId = [](Provider provider) { return QuarnSocial::SocialFacade::Get().User().SocialId(provider); };
    // Tells only whether a token exists; the token itself is not passed to the page.
    social.holdsAccessToken = [](Provider provider) { return QuarnSocial::SocialFacade::Get().AccessToken(provider).has_value(); };
    social.logIn = [](Provider provider) { QuarnSocial::SocialFacade::Get().LogIn(provider, false); };
    social.associate = [](Provider provider) {
        // Linking goes through the scene's login manager, not the social facade that logIn and
        // logOut use. Without one the request is dropped.
        if (LoginManager* login = SceneLoginManager()) login->Associate(provider);
    };
    social.logOut = [](Provider provider) { QuarnSocial::SocialFacade::Get().LogOut(provider); };
    composition.Add<DebugLoginSocial>({}, std::move(social));
}

}  // namespace

// The one function here with external linkage, and so the way in for other files. It mostly hands
// callbacks to the pages, and those look up the game's services when used. The mobile check in
// ComposeEngagement is the exception: it reads the engine during this call, so the engine has to
// be current by then for it to come out true.
void ComposePlatformSections(DebugComposition& composition) {
    ComposeBootScreens(composition);
    ComposeContentCache(composition);
    ComposeEngagement(composition);
    ComposeConsent(composition);
    composition.Add<DebugFTUE>({});
    composition.Add<DebugIssueTrackerTools>({});
    ComposeServicePages(composition);
    ComposeRemoteConfig(composition);
    ComposeLoginSocial(composition);
    // The power-up page: empty, under its scene object's title and priority.
    composition.Add<DebugPowerUp>({}, DebugPowerUpSetup{});
}

}  // namespace pitlune
