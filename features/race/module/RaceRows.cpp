// The race rows: the simulation data (the designers' baked races and the content's, which every
// race of the client reads its rules, tracks and AI teams from) and the matchmaking
// (MatchMakingRow.cpp), which makes the races.

#include "features/race/module/RaceModule.h"

#include "app/game/Game.h"
#include "features/race/module/CommentaryRow.h"
#include "features/race/module/MatchMakingRow.h"
#include "app/compose/RowSupport.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/SimDataManager.h"

#include <memory>

namespace pitlune::rows {
namespace {

using QZSimulation::SimDataManager;

// Null when the game has no simulation data manager or one of another type, for instance because
// the row below was not registered. Callers check before use.
SimDataManager* SimData() { return dynamic_cast<SimDataManager*>(Game::SimDataManager()); }

// Passes the synced setting on to the manager. It keeps a plain reference, so the manager must
// outlive the receiver.
class SimDataSyncReceiver final : public ISyncSimData {
public:
    explicit SimDataSyncReceiver(SimDataManager& manager) : m_manager(manager) {}
    void SetAiTrackLoadoutFeatureFlagFromServer(const std::shared_ptr<RemoteConfigDTO>& configVars) override {
        // A missing config is passed on as no value and not as false, which leaves it to the
        // manager to decide what an absent setting means.
        m_manager.SetAiTrackLoadoutFeatureFlagFromServer(configVars ? configVars->TrackAILoadoutsEnabled : std::nullopt);
    }

private:
    SimDataManager& m_manager;
};

// The baked rules of the Default kind stand in until the content's arrive; a build without
// them gets the rules' own defaults.
std::shared_ptr<const GameRules> LocalDefaultRules(const QZSimulation::LocalSimData& baked) {
    for (const auto& rules : baked.AllBakedGameRules) {
        // The first Default entry wins. Its data is shared, not copied, and entries without data
        // are skipped.
        if (rules.Data && rules.Data->Type == GameRules::RulesType::Default) return rules.Data;
    }
    return std::make_shared<GameRules>();
}

template <class T>
std::vector<T> Values(const base::WireRecordArray<T>& records) {
    // Unwraps an optional array of optional records. A missing array gives an empty list and null
    // records are dropped, so the result can be shorter than the input and positions may shift.
    std::vector<T> values;
    if (!records) return values;
    values.reserve(records->size());
    for (const auto& record : *records) {
        if (record) values.push_back(*record);
    }
    return values;
}

}  // namespace

void RegisterRaceRows(GameRowFactories& factories) {
    RegisterCommentaryRow(factories);
    RegisterMatchMakingRow(factories);
    const FeatureRowSettings& settings = Settings();
    // Without baked data or a track list the simulation row is left out, while the two rows above
    // are already registered.
    if (!settings.bakedSimData || !settings.trackList) return;
    // The settings are captured by value because the factory runs later, after this function has
    // returned. The fallback rules are also picked at that point.
    factories.Register<46>([baked = settings.bakedSimData, tracks = settings.trackList](GameBuildContext&) {
        QZSimulation::SimDataLog log = [](QZSimulation::ClientRaceLogLevel level, std::string_view section, std::string_view text) {
            if (level == QZSimulation::ClientRaceLogLevel::Error) {
                QZLogUtil::LogError(section, text);
            } else {
                QZLogUtil::Log(section, text);
            }
        };
        return std::make_shared<SimDataManager>(tracks, baked, LocalDefaultRules(*baked), std::move(log));
    });
}

void ConnectRaceSync(SyncReceivers& receivers) {
    // Without a manager the receiver is left as it was; the matchmaking is connected either way.
    if (SimDataManager* simData = SimData()) receivers.simData = std::make_shared<SimDataSyncReceiver>(*simData);
    ConnectMatchMakingRow();
}

void TakeSimulationData(const base::WireRecordArray<TrackDataDTO>& tracks, const base::WireRecordArray<GameRulesDTO>& rules,
                        const base::WireRecordArray<AiStatsConfigDTO>& aiLoadouts) {
    SimDataManager* simData = SimData();
    if (simData == nullptr) return;
    // Keeps a missing list apart from an empty one: no array stays nullopt, while an array without
    // records becomes an empty vector.
    std::optional<std::vector<AiStatsConfigDTO>> aiStats;
    if (aiLoadouts) aiStats = Values(aiLoadouts);
    simData->SetDataFromServer(Values(tracks), Values(rules), aiStats);
}

std::vector<std::string> DescribeRaceRows(const SyncReceivers&) {
    std::vector<std::string> lines;
    if (SimDataManager* simData = SimData()) {
        lines.push_back("simulation data: " + std::to_string(simData->TrackDTOs().size()) + " tracks from the content, " +
                        std::to_string(simData->GetLocalSimData()->AllBakedTrackDatas.size()) + " baked, track AI loadouts " +
                        (simData->IsTrackAILoadoutsEnabled ? "on" : "off"));
    }
    for (std::string& line : DescribeMatchMakingRow()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace pitlune::rows
