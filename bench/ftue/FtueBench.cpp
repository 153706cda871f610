// The first-run flow's own frame work during the practice race: the manager's update with a
// visible pausing camera step (readiness, the speed curve, the camera goals). The race's frame
// itself is not in this figure.

#include "features/ftue/FTUEManager.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pitlune;

void BM_FtueFrameInPracticeRace(benchmark::State& state) {
    FTUEConfiguration config;
    FTUEStepConfig pause;
    pause.m_id = "Rotate";
    pause.m_nextStep.Value = "FTUE_END";
    pause.m_pauseRace = true;
    pause.m_delay = 0.5f;
    pause.m_localFTUEFlag = EFTUELocalFlag::AllowCameraRotate;
    pause.m_userHasActionToPerform = true;
    pause.m_unblockEvent = 7;
    pause.m_texts = {"FTUE_ROTATE"};
    FTUEStepConfig end;
    end.m_id = "FTUE_END";
    end.m_resumeStep.Value = "FTUE_END";
    config.m_steps = {pause, end};
    Save save;
    float speed = 1.0f;
    float yaw = 0.0f;
    FTUEManagerServices services;
    services.isOnline = [] { return true; };
    services.race.hasInProcessRace = [] { return true; };
    services.race.setSpeed = [&speed](float v, bool) { speed = v; };
    services.race.currentYaw = [&yaw] { return yaw; };
    services.race.currentZoom = [] { return 0.0f; };
    services.step.hasClientRace = [] { return true; };
    FTUEManager manager(save, services);
    manager.InitFlags(&config);
    manager.MigrateAndResume();
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f);
        yaw += 0.01f;
        benchmark::DoNotOptimize(speed);
    }
}
BENCHMARK(BM_FtueFrameInPracticeRace);

}  // namespace

BENCHMARK_MAIN();
