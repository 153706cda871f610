// The end of the boot: the store's completion, the first-run and notification data of the
// save, the saved loadouts and cached race-weekend rewards, and the finish (user events, the
// club socket and inbox, the personalised-ads consent and the first screen).

#include "boot/GameBoot.h"
#include "features/home/module/FirstScreen.h"

#include "app/core/BootAnalytics.h"
#include "app/content/ResourceManager.h"
#include "app/game/Game.h"
#include "app/game/ProfilePictureCache.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/club_chat/IClubChatServices.h"
#include "features/clubs/IClubServices.h"
#include "features/collection/ICollectionServices.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/store/IStoreServices.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/UIEnums.h"

namespace pitlune {

// Counts the step as progress and reports it whether or not a store manager exists; the expiry
// check is hooked up only when there is one.
void GameBoot::CompleteStore() {
    AdvanceProgress();
    BootAnalytics::InitialiseStoreCompleted("StoreManager is initialised and ready.");
    if (Game::StoreManager() != nullptr) {
        // The handler captures nothing and asks Game for the store again on each GoToScreen event,
        // so a store manager that has gone by then is skipped and no stale pointer is kept.
        m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([] {
                                         if (IStoreManager* store = Game::StoreManager()) store->CheckIfStoreContentExpired();
                                     }),
                                     std::vector<EventValue>{QuarnUIEventCode::GoToScreen});
    }
}

// Brings the save in line with this boot and writes it. Without a save it returns before logging
// or changing anything. A missing social service or notification object counts as not authorized.
void GameBoot::UpdateSaveData() {
    Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    if (save == nullptr) return;
    IPlatformSocialServices* social = BootSetup::Get().services.social;
    IQuarnNotifications* notifications = social ? social->Notifications() : nullptr;
    const bool authorized = notifications != nullptr && notifications->IsAuthorized();
    QZLogUtil::Log(k_logSection, std::string("Notifications Authorized from QuarnNotifications? ") +
                                     (authorized ? "True" : "False"));
    QZLogUtil::Log(k_logSection, std::string("Notifications Enabled in Save? ") +
                                     (save->m_showLocalNotifications ? "True" : "False"));
    const BootServices& services = BootSetup::Get().services;
    // A first run takes the authorization as it stands. Later runs touch the flag only on a
    // difference: saved true with authorization now false becomes false, while true and true
    // leaves it alone.
    if (save->m_firstTimeSetup) {
        // A supplied hook takes the place of the manager's own call, so the defaults are not set
        // twice.
        if (services.setDefaultLoadouts) {
            services.setDefaultLoadouts();
        } else if (ILoadoutManager* loadouts = Game::LoadoutManager()) {
            loadouts->SetDefaultLoadouts();
        }
        save->m_installDate = Game::ServerTime();
        // Once this is saved, later boots take the other branch, which leaves the loadouts and the
        // install date as they are.
        save->m_firstTimeSetup = false;
        save->m_showLocalNotifications = authorized;
        BootAnalytics::FirstTimeSetupCompleted(
            "Successfully set default loadouts and initialised first time data in SaveManager.");
    } else if (authorized != save->m_showLocalNotifications) {
        QZLogUtil::Log(k_logSection, std::string("[Notifications] Updating local notification to ") +
                                         (authorized ? "True" : "False"));
        save->m_showLocalNotifications = authorized;
    }
    // The version is stamped on both first and later runs, which is why the save below is written
    // even when no flag changed.
    save->m_lastPlayedVersion = services.appVersion ? services.appVersion() : QuarnBundleInfo::version;
    SaveManager::Save();
}

// Migration comes before loading, so the loadouts are read after any conversion. Each of the two
// steps picks its hook or the manager separately, so one may be replaced without the other.
void GameBoot::LoadLoadoutsAndCachedRewards() {
    BootAnalytics::LoadLoadoutsAndCachedRewardsStarted("Team Loadouts and cached GP rewards loading.");
    const BootServices& services = BootSetup::Get().services;
    ILoadoutManager* loadouts = Game::LoadoutManager();
    if (services.migrateLoadouts) {
        services.migrateLoadouts();
    } else if (loadouts != nullptr) {
        loadouts->MigrateLoadouts();
    }
    if (services.loadAllSavedLoadouts) {
        services.loadAllSavedLoadouts();
    } else if (loadouts != nullptr) {
        loadouts->LoadAllSavedLoadouts();
    }
    if (IRaceWeekendManager* raceWeekends = Game::RaceWeekendManager()) raceWeekends->LoadCachedRaceweekendRewards();
    BootAnalytics::LoadLoadoutsAndCachedRewardsCompleted("Team Loadouts and cached GP rewards loaded.");
}

// Sends the user events, starts the clubs' connections, then settles which path leads to the first
// screen. Each manager is optional, and a missing one skips only its own part.
void GameBoot::FinishBoot() {
    if (auto collector = Game::Setup().analyticsCollector) {
        collector->UserUpdateEvent();
        const pitlune::SessionState* state = Game::BackendSessionState();
        // Without a session state the breakdown is sent with season 0.
        collector->UserAssetsBreakdownEvent(Game::CardManager(), state ? state->UserSeason : 0);
    }
    Game::RemoteConfigCanChangeState = false;
    IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    // A missing flags manager counts as clubs being off.
    const bool clubsEnabled = flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled);
    if (IQZClubManager* clubs = Game::QZClubManager()) {
        if (clubsEnabled && clubs->CanTrySocketConnection()) clubs->OpenSocketConnection();
        if (IClubsInboxManager* inbox = clubs->ClubsInboxManager()) {
            // The inbox is initialised even with clubs off; only the socket and the sync depend on
            // the flag.
            inbox->Init();
            if (clubsEnabled) inbox->SyncInbox();
        }
    }
    if (ProfilePictureCache* pictures = GetGame().ProfilePictures()) pictures->DeleteFacebookPicPath();

    // One decision per boot: at once, or once the consent dialog was answered.
    auto showFirstScreen = [] {
        // Looks up the current boot when called and captures no this, because the consent callback
        // may arrive after this object has gone; in that case no screen is shown.
        if (GameBoot* boot = GameBoot::Current()) boot->ShowFirstScreenOnce();
    };
    IPersonalisedAdsConsentManager* consent = Game::PersonalisedAdsConsentManager();
    IPlatformSocialServices* social = BootSetup::Get().services.social;
    // An earlier answer is passed to the ads before the screen appears. If the ads or the save are
    // missing, that step is skipped and the screen is still shown.
    if (consent != nullptr && consent->HasRequestedConsentInThePast()) {
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (IQuarnAds* ads = social ? social->Ads() : nullptr; ads != nullptr && save != nullptr) {
            ads->SetGDPRConsent(static_cast<IQuarnAds::GDPRConsent>(save->m_personalisedAdsOption));
        }
        showFirstScreen();
    } else if (consent != nullptr && consent->ShouldRequestConsentOnBoot()) {
        // The screen waits for the callback here, but the rest of this method does not depend on
        // the answer.
        consent->ConfirmTrackingConsent(showFirstScreen);
    } else {
        showFirstScreen();
    }
    if (flags != nullptr) flags->ReportFeatureFlagChangedAnalytics();
    BootAnalytics::FinishBootCompleted("Successfully applied final boot settings and successfully called FinishBoot.");
}

// The flag is set before the screen is shown, so a repeated consent callback, or a call made while
// the screen is opening, returns at once.
void GameBoot::ShowFirstScreenOnce() {
    if (m_firstScreenShown) return;
    m_firstScreenShown = true;
    FirstScreenServices services = FirstScreenServices::FromGame();
    // A borrowed pointer: m_deepLinkProcessor keeps ownership and must outlive its use by the
    // screen flow.
    services.deepLinks = m_deepLinkProcessor.get();
    ShowNextBootFlowScreen(services);
}

}  // namespace pitlune
