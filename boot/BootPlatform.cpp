// The platform services in their order, the engine's crash reporter, the start of the
// analytics session with the consent results, and the games-services sign-in.

#include "boot/GameBoot.h"

#include "analytics/ProviderAssets.h"
#include "app/core/BootAnalytics.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "app/game/GameEventCodes.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {

using GDPRConsent = IQuarnAds::GDPRConsent;

// Settles the ads opt-out from the tracking permission or the saved choice, then creates and
// initialises the ads with it. The save has to be loaded first, since it is both read and updated
// here.
void InitialiseAds(IPlatformSocialServices& social, const BootServices& services) {
    const bool isTV = services.isDeviceTV ? services.isDeviceTV() : QuarnCore::IsDeviceTV();
    // Returning here leaves the saved ads choice untouched and keeps CreateAds from being reached.
    if (isTV) {
        social.DisableAdsCreation();
        QZLogUtil::Log(GameBoot::k_logSection, "No ads on a TV device.");
        return;
    }
    IConsentManager& consent = social.Consent().GetConsentManager();
    // The consent manager's own tracking object comes first; the one from the consent services is
    // used only when that is null.
    std::shared_ptr<IAppTrackingAuthorization> tracking = consent.AppTrackingAuthorization();
    if (!tracking) tracking = social.Consent().AppTracking();
    Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    bool optOut = true;
    // Where permission is required, the system's answer overrides the saved choice: Authorized
    // stores Given and gives optOut false, any other status stores NotGiven and gives true.
    // Otherwise the saved choice decides, and a missing save means opted out.
    if (tracking && tracking->IsAppTrackingPermissionRequired()) {
        const bool authorized = tracking->AuthorizationStatus() == ATTrackingManagerAuthorizationStatus::Authorized;
        if (save != nullptr) {
            save->m_personalisedAdsOption = static_cast<int32_t>(authorized ? GDPRConsent::Given : GDPRConsent::NotGiven);
        }
        optOut = !authorized;
    } else {
        optOut = save == nullptr || save->m_personalisedAdsOption != static_cast<int32_t>(GDPRConsent::Given);
    }
    if (IQuarnAds* ads = social.CreateAds()) {
        std::shared_ptr<IAgeRestrictions> age = consent.AgeRestrictions();
        // With no age restrictions object, the second argument is false.
        ads->Initialize(optOut, age && age->IsAgeRestricted());
        ads->SetCreativeDebuggerEnabled(false);
    }
}

// Creates the analytics facade and initialises it with one configuration. Verbose logging follows
// the development flag, taken from the hook if supplied and from QuarnCore otherwise. The session
// is started later, by StartQuarnAnalytics.
void InitialiseAnalytics(Quarn::Analytics::IAnalyticsServices& analytics, const BootServices& services) {
    Quarn::Analytics::IQuarnAnalytics& facade = analytics.CreateQuarnAnalytics();
    const bool development = services.isDevelopmentBuild ? services.isDevelopmentBuild() : QuarnCore::IsDevelopmentBuild();
    const Quarn::Analytics::AnalyticsConfiguration configuration =
        Quarn::Analytics::AnalyticsConfigurationBuilder()
            .VerboseLogging(development)
            // The device build's providers, in the order of their descriptors.
            .WithAnalyticsProviders(Quarn::Analytics::ProviderKindsFor(false))
            .WithAttributionProvider(Quarn::Analytics::AttributionProviderKind::Appsflyer)
            .AutoInitializeAttribution(true)
            .LogAdRevenue(true)
            .LogStoreAnalytics(true)
            .Build();
    facade.Init(configuration);
}

void Skipped(const char* what) { QZLogUtil::Log(GameBoot::k_logSection, std::string(what) + ": not in this build"); }

}  // namespace

// Creates the platform services in a fixed order. A supplied hook replaces the built-in creation;
// a service with neither is logged as skipped and the boot goes on. The save is loaded before the
// ads, which read it, and the milestone event goes out last.
void GameBoot::PlatformInitialise() {
    BootSetup& setup = BootSetup::Get();
    const BootServices& services = setup.services;
    if (services.createSocial) {
        services.createSocial();
    } else {
        Skipped("QuarnSocial");
    }
    if (services.createPlatformCore) {
        services.createPlatformCore();
    } else {
        QuarnCore::Create();
    }
    if (services.createPlayerPrefs) {
        services.createPlayerPrefs();
    } else {
        QuarnPlayerPrefs::Create();
    }
    if (services.social != nullptr) {
        services.social->CreateNotifications().Initialize();
    } else {
        Skipped("QuarnNotifications");
    }
    if (services.ensureStore) {
        services.ensureStore();
    } else {
        Skipped("QuarnStore");
    }
    if (!SaveManager::HasInstance()) SaveManager::Create<SaveManager>();
    // A failed load falls back to a reset of the same save name before the ads step looks for the
    // current save.
    if (!SaveManager::LoadLocal(SaveManager::k_saveName)) SaveManager::ResetLocal(SaveManager::k_saveName);
    if (services.social != nullptr) {
        InitialiseAds(*services.social, services);
    } else {
        Skipped("QuarnAds");
    }
    if (services.analytics != nullptr) {
        InitialiseAnalytics(*services.analytics, services);
        // The game's remote-config, A/B-test and attribution hooks hear the facade's events from
        // the platform milestone on.
        if (Quarn::Analytics::IQuarnAnalytics* facade = services.analytics->GetQuarnAnalytics()) {
            // GameSetup receives the addresses of the facade's own event objects, not copies, so
            // the facade must live as long as these hooks are used.
            GameSetup& game = Game::Setup();
            game.abTestDataReceived = &facade->ABTestDataReceived();
            game.firebaseRemoteConfigReceived = &facade->OnFirebaseRemoteConfigReceived();
            game.appOpenAttribution = &facade->OnAppOpenAttribution();
            game.conversionDataReceived = &facade->OnConversionDataReceived();
        }
    } else {
        Skipped("QuarnAnalytics");
    }
    if (services.social != nullptr) {
        // The game fills the support desk's metadata and tags from the platform milestone on.
        Game::Setup().supportUpdateMetadata = &services.social->CreateSupport().UpdateMetadata();
    } else {
        Skipped("QuarnSupport");
    }
    // Sent after the analytics and support hooks are stored, so a listener reacting to this event
    // can already find them in GameSetup.
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);
    BootAnalytics::InitialiseQuarnPlatformCompleted(
        "Quarn Platform has successfully created its systems and initialized them.");
}

// Runs usefully only after PlatformInitialise has loaded the save, because the user id comes from
// it. Without a save the buffer size is still set and the id is left out.
void GameBoot::InitializeKilnCrashReportHandler() {
    QZLogUtil::Log(k_logSection, "Initialising Kiln Crash Report Handler.");
    IPlatformDataServices* data = BootSetup::Get().services.data;
    if (data == nullptr) {
        Skipped("crash reporter");
        return;
    }
    ICrashReportHandler& reporter = data->CrashReporter();
    reporter.SetLogBufferSize(k_crashReporterLogBufferEntries);
    if (const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
        reporter.SetUserMetadata(k_crashReporterUserIdKey, save->m_quarnId);
    }
}

// Needs the facade that PlatformInitialise creates. A missing facade skips only the session start;
// the consent results still go to the collector if there is one.
void GameBoot::StartQuarnAnalytics() {
    Quarn::Analytics::IAnalyticsServices* analytics = BootSetup::Get().services.analytics;
    Quarn::Analytics::IQuarnAnalytics* facade = analytics ? analytics->GetQuarnAnalytics() : nullptr;
    if (facade != nullptr) facade->StartSession();
    // The attribution reports reach the deep links through the game's social hooks, which hear
    // the facade's events from the platform milestone on.
    auto collector = Game::Setup().analyticsCollector;
    if (!collector) return;
    if (!m_hadAgeAlreadySetOnBoot) collector->OnAgeGateFlowComplete();
    // The three results are tested separately, so one flow can send several events. A null flow
    // info sends none.
    if (m_cmpFlowInfo) {
        if (!m_cmpFlowInfo->InitSucceeded) collector->OnCMPFailedToInitialize();
        if (m_cmpFlowInfo->IgnoredAsATTDenied) collector->OnCMPIgnoredAsATTDenied();
        if (m_cmpFlowInfo->PopUpShown) collector->OnCMPPopupFlowComplete(ConsentPopupTriggerSource::Boot);
    }
    // Null when there is no tracking authorisation result to report.
    if (m_attAuthorisationFlowInfo) {
        collector->ATTAuthorisation(m_attAuthorisationFlowInfo->ConsentGiven(), ConsentPopupTriggerSource::Boot);
    }
}

// Starts the games-services sign-in and records the attempt in the save. Without a save it does
// nothing, as the attempt could be neither checked nor remembered.
void GameBoot::TryLoginToGPGS() {
    Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    if (save == nullptr) return;
    // A first attempt goes ahead whatever the enabled flag says. After that only an enabled login
    // is repeated: attempted and enabled tries again, attempted and not enabled stops here.
    if (save->m_googlePlayLoginAttempted && !save->m_googlePlayLoginEnabled) return;
    // The listener is set up before the sign-in is requested, so that a success reported straight
    // away is not missed.
    if (IAccountLinker* linker = Game::AccountLinker()) linker->SetupLoginSuccessListener();
    const BootServices& services = BootSetup::Get().services;
    if (services.socialLogIn) {
        services.socialLogIn(k_googlePlayGameServicesProvider, false);
    } else {
        Skipped("games-services sign-in");
    }
    BootAnalytics::LoginToGPGSStarted(
        "We've detected we need to log into GPGS and have started the login process from QuarnSocial.");
    // Marks the attempt without waiting for its result, so a player whose login never becomes
    // enabled is not asked again on the next boot.
    save->m_googlePlayLoginAttempted = true;
    SaveManager::Save();
}

}  // namespace pitlune
