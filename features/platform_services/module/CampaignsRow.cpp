/*
 * Connects the campaign manager to the game's clock, log, user id, requests and save.
 * ConfigureCampaigns hands it callbacks and a pointer to a process-wide mirror of the save's
 * campaign ids. StepCampaigns then refreshes that mirror when the current save changes and updates
 * the manager, which stores its edits through WriteSaveRecords. The request host is static too and
 * is looked up when needed.
 */
#include "features/platform_services/module/CampaignsRow.h"

#include "features/platform_services/module/MarketingRow.h"
#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/DataManagers.h"
#include "platform/data/PlatformDataServices.h"
#include "platform/data/marketing/MarketingRest.h"

#include <algorithm>

namespace pitlune {
namespace {

constexpr std::string_view kCampaignsRowSection = "Campaigns";

Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

double UnscaledSeconds() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetUnscaledTimeAsDouble() : 0.0;
}

kiln::Ref<kiln::Component>& Host() {
    static kiln::Ref<kiln::Component> host;
    return host;
}

// The manager edits these sets; they mirror the save's lists, which are what is stored.
struct SaveMirror {
    marketing::CampaignSaveRecords records;
    // The save the records were read from, compared by address only; null before the first read or
    // when there is no save.
    const Save* mirrored = nullptr;
};
SaveMirror& Mirror() {
    static SaveMirror mirror;
    return mirror;
}

void ReadSaveRecords() {
    Save* save = CurrentSave();
    SaveMirror& mirror = Mirror();
    // The records are read once per save object. Reading them every frame would overwrite edits
    // the manager has made but not yet written.
    if (save == mirror.mirrored) return;
    mirror.mirrored = save;
    // Cleared in place because the manager holds a pointer to these records. It happens before the
    // null check, so one save's ids do not linger when no save is loaded.
    mirror.records = {};
    if (save == nullptr) return;
    mirror.records.m_openedCampaigns.insert(save->m_openedCampaigns.begin(), save->m_openedCampaigns.end());
    mirror.records.m_previewedCampaigns.insert(save->m_previewedCampaigns.begin(), save->m_previewedCampaigns.end());
}

// Queued for the save manager's disk thread: the frame never waits on it.
void WriteSaveRecords() {
    Save* save = CurrentSave();
    // If save A was mirrored and B has since become current, A's ids must not be written into B.
    // The write is dropped, and the next StepCampaigns reads B.
    if (save == nullptr || save != Mirror().mirrored) return;
    const marketing::CampaignSaveRecords& records = Mirror().records;
    save->m_openedCampaigns.assign(records.m_openedCampaigns.begin(), records.m_openedCampaigns.end());
    save->m_previewedCampaigns.assign(records.m_previewedCampaigns.begin(), records.m_previewedCampaigns.end());
    SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

}  // namespace

void RegisterUserDetailsRow(GameRowFactories& f) { f.RegisterFound<31, UserDetails>(); }

void SetCampaignsHost(kiln::Component& host) { Host() = kiln::Ref<kiln::Component>(host); }

kiln::Component* CampaignsHost() { return Host().Get(); }

void ConfigureCampaigns(PlatformDataServices* data) {
    if (data == nullptr || !data->CampaignManager()) return;
    CampaignSettings settings;
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    if (engine != nullptr) settings.dataFolder = engine->GetApplication().GetPersistentDataPath();
    // A function rather than a pointer, so requests find the component set at the latest wake.
    const marketing::HostComponent host = [] { return Host().Get(); };
    settings.client.post = marketing::MakeRestPost(host);
    settings.client.imageDownload = marketing::MakeRestImageDownload(host);
    settings.client.now = UnscaledSeconds;
    settings.client.log = [](int level, const std::string& line) {
        if (level >= marketing::k_logWarning) QZLogUtil::LogError(kCampaignsRowSection, line);
        else QZLogUtil::Log(kCampaignsRowSection, line);
    };
    settings.manager.gameTime = UnscaledSeconds;
    settings.manager.userId = []() -> std::optional<std::string> {
        const std::string& id = UserDetails::UserId();
        // An empty id is reported as no id. It is read at each call, so one set after this
        // configuration is still found.
        return id.empty() ? std::nullopt : std::optional<std::string>(id);
    };
    // Forgetting the mirrored save makes the next StepCampaigns read it afresh.
    Mirror() = {};
    settings.manager.save = &Mirror().records;
    settings.manager.writeSave = WriteSaveRecords;
    settings.manager.routeRefreshCampaignInbox = [] { EventRouter::Global().RouteEvent(QZEventCode::RefreshCampaignInbox); };
    settings.manager.log = [](const std::string& line) { QZLogUtil::Log(kCampaignsRowSection, line); };
    data->CampaignManager()->Configure(std::move(settings));
}

void StepCampaigns(PlatformDataServices* data) {
    // Runs before the check, so the messages are stepped even without a campaign manager.
    StepMarketing();
    if (data == nullptr || !data->CampaignManager()) return;
    // Must precede Update, which would otherwise work on the ids of a replaced save.
    ReadSaveRecords();
    data->CampaignManager()->Update();
}

void StartUpdatingCampaignsAtHome() {
    // The cast yields null for a missing manager or another implementation, and the call then does
    // nothing.
    auto* campaigns = dynamic_cast<CampaignManager*>(Game::QZCampaignManager());
    marketing::QZCampaignManager* manager = campaigns != nullptr ? campaigns->Manager() : nullptr;
    if (manager != nullptr) manager->StartUpdatingCampaigns();
}

void StopUpdatingCampaigns() {
    auto* campaigns = dynamic_cast<CampaignManager*>(Game::QZCampaignManager());
    marketing::QZCampaignManager* manager = campaigns != nullptr ? campaigns->Manager() : nullptr;
    if (manager != nullptr) manager->StopUpdatingCampaigns();
}

}  // namespace pitlune
