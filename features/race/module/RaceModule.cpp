#include "features/race/module/RaceModule.h"

#include "app/game/Game.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "app/compose/PassingContentReceivers.h"
#include "features/race/module/RaceFlowInGame.h"
#include "features/race/module/TrackLoaderRow.h"
#include "race/live/scene/ClientCar.h"

namespace pitlune {

namespace {

// The remote "AutomaticPitStopSettings" object sets the race's automatic pit stop settings; a
// member the object lacks keeps its default.
void UseAutomaticPitStopRemoteSettings() {
    Game::Setup().hooks.setAutomaticPitStopConfig = [](const RemoteConfigData& data) {
        const QZSimulation::AutomaticPitStopSettingsData defaults;
        QZSimulation::AutomaticPitStopSettingsData settings;
        settings.AutoPitOnEasyRaces = data.GetBool("AutoPitOnEasyRaces", defaults.AutoPitOnEasyRaces);
        settings.RemainingTyreLapsMaxToTrigger =
            data.GetFloat("RemainingTyreLapsMaxToTrigger", defaults.RemainingTyreLapsMaxToTrigger);
        settings.NormalizedDistanceToPitStopWarning =
            data.GetFloat("NormalizedDistanceToPitStopWarning", defaults.NormalizedDistanceToPitStopWarning);
        settings.NormalizedDistanceToPitStopTrigger =
            data.GetFloat("NormalizedDistanceToPitStopTrigger", defaults.NormalizedDistanceToPitStopTrigger);
        QZSimulation::AutomaticPitStopSettings::Instance().SetConfig(settings);
    };
}

void RegisterRaceModuleRows(GameRowFactories& factories, const compose::ModuleParties&) {
    rows::RegisterRaceRows(factories);      // 46 and 4, the simulation data and the commentary; 13, the matchmaking
    rows::RegisterLocalRaceRow(factories);  // the local race host over row 13's matchmaking (so after it)
    rows::RegisterTrackLoaderRow(factories);  // row 48, the race's track loader
    UseAutomaticPitStopRemoteSettings();      // the easy races' automatic pit stop, by its remote key
}

// The simulation data of the latest content (the card module's re-clamp reads it after).
class RaceContentReceivers final : public compose::PassingContentReceivers {
public:
    using PassingContentReceivers::PassingContentReceivers;
    void SetSimulationData(const decltype(R::trackData)& tracks, const decltype(R::gameRules)& rules,
                           const decltype(R::trackAILoadouts)& aiLoadouts) override {
        PassingContentReceivers::SetSimulationData(tracks, rules, aiLoadouts);
        rows::TakeSimulationData(tracks, rules, aiLoadouts);
    }
};

}  // namespace

compose::FeatureModule RaceModule() {
    compose::FeatureModule module{"race"};
    // The race flow's screens and popups: a series, race weekend or feature race tap plays there.
    module.install = [](const compose::ModuleParties&) { UseRaceFlowScreens(); };
    module.registerRows = RegisterRaceModuleRows;
    module.connectSync = rows::ConnectRaceSync;
    module.describe = rows::DescribeRaceRows;
    module.wrapContent = compose::PassContentOver<RaceContentReceivers>;
    return module;
}

}  // namespace pitlune
