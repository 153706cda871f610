// The race events' row 47 FeatureRacesDataManager, over the neighbours `Game` and the earlier
// rows give it (the flags, the simulation data's tracks, the save, the frame's real clock).

#include "features/race_events/module/RaceEventsModule.h"

#include "app/compose/RowSupport.h"
#include "app/compose/RowsFrame.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/sync/SyncReceivers.h"
#include "features/platform_services/module/MarketingRow.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/SimDataManager.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <random>

namespace pitlune::rows {

namespace {

constexpr std::string_view kStatsRowsSection = "FeatureRows";

void Log(const std::string& line) { QZLogUtil::Log(kStatsRowsSection, line); }
void LogError(const std::string& line) { QZLogUtil::LogError(kStatsRowsSection, line); }

// A missing flags manager reads as a feature that is off.
bool FlagOn(FeatureFlagKey key) {
    IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

// Looked up again on each call. It is null both when the game holds no such manager and when the
// one it holds is another type, so callers check the result before using it.
FeatureRacesDataManager* FeatureRaces() { return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager()); }

// The lambdas below ask `Game` and the current save when they are called, not when the row is
// built, so a neighbour that appears or is replaced later is still found. The clock is the
// exception: it is fetched once here.
std::shared_ptr<IFeatureRacesDataManager> MakeFeatureRaces(GameBuildContext& context) {
    FeatureRacesServices services;
    services.featureFlagEnabled = [] { return FlagOn(FeatureFlagKey::FeatureRacesEnabled); };
    services.serverTime = ServerTime;
    services.trackExists = [](const std::string& trackId) {
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        std::shared_ptr<QZSimulation::ClientTrackData> track;
        // A track counts as existing only when the lookup succeeds and also hands back a non-null
        // track. Without simulation data no track exists.
        return simData != nullptr && simData->TryGetTrackData(trackId, track) && track != nullptr;
    };
    services.loadInfoCacheText = [] {
        Save* save = CurrentSave();
        // No save and a null cache both come back as empty text, so the manager cannot tell them
        // apart.
        return save != nullptr && !save->m_qzMomentsInfoCache.IsNull() ? save->m_qzMomentsInfoCache.Text() : std::string();
    };
    services.storeInfoCacheText = [](const std::string& text) {
        if (Save* save = CurrentSave()) {
            // Empty text is stored as a default JsonText instead of being wrapped as JSON, since
            // an empty string is not a JSON document. Without a current save the text is dropped
            // and nothing is written.
            save->m_qzMomentsInfoCache = text.empty() ? base::JsonText() : base::JsonText::FromTrustedText(text);
            WriteSave();
        }
    };
    // The race moments' user attribute and race-started event go to the game's marketing bridge.
    services.setUserAttribute = [](const std::string& name, const std::string& value) {
        if (marketing::MarketingBridge* bridge = ComposedMarketingBridge()) bridge->SetCustomUserAttribute(name, value);
    };
    services.logCustomEvent = [](const std::string& name, const std::map<std::string, std::string>& properties) {
        if (marketing::MarketingBridge* bridge = ComposedMarketingBridge()) bridge->LogCustomEvent(name, nlohmann::json(properties));
    };
    services.randomIndex = [](size_t count) {
        static std::mt19937 random{std::random_device{}()};
        // The count must be at least 1, because both bounds are inclusive: a count of 5 gives 0 to
        // 4. The generator is seeded on the first call and shared by later ones.
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    std::shared_ptr<FrameWakeups> realClock = FeatureRowsFrame::On(context.GameObject()).RealClock();
    // The shared pointer is captured by value, so the clock lives as long as this service does,
    // after the build context is gone.
    services.rewards.runAfter = [realClock](double seconds, std::function<void()> run) { realClock->After(seconds, std::move(run)); };
    services.rewards.log = Log;
    services.rewards.logError = LogError;
    services.log = Log;
    services.logError = LogError;
    return EventSubscriberDisposable::Create<FeatureRacesDataManager>(std::move(services));
}

}  // namespace

void RegisterFeatureRacesRow(GameRowFactories& factories) { factories.Register<47>(MakeFeatureRaces); }

void ConnectFeatureRacesSync(SyncReceivers& receivers) {
    // This has to run once the row's manager exists; before that the receiver is left as it was.
    if (FeatureRacesDataManager* featureRaces = FeatureRaces()) {
        receivers.featureRaces = Borrowed<ISyncFeatureRaces>(featureRaces);
    }
}

std::vector<std::string> DescribeFeatureRacesRow(const SyncReceivers& receivers) {
    std::vector<std::string> lines;
    // Without the manager the list comes back empty. Otherwise it holds one line, such as "feature
    // races: on, 12 known, 3 active, sync receiver connected".
    if (FeatureRacesDataManager* races = FeatureRaces()) {
        lines.push_back(std::string("feature races: ") + (races->IsFeatureFlagEnabled() ? "on" : "off") + ", " +
                        std::to_string(races->RaceSetupCount()) + " known, " + std::to_string(races->ActiveRaceSetupCount()) +
                        " active, sync receiver " + (receivers.featureRaces ? "connected" : "none"));
    }
    return lines;
}

}  // namespace pitlune::rows
