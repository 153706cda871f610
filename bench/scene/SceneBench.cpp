// One rendered frame of the race scene with 25 cars: each car's pose blended between ticks, its
// heading, HUD bars and wheel roll, its effects range, pit icon and icon draw order, then the race
// cameras' shot decision and icon decision. Beside it, in the same run, the engine's frame of
// 10 000 updated components, which the scene frame must not exceed; both count their heap
// allocations per frame (the scene frame should make none). A second scene frame runs the same
// over 25 client cars with their effects and map icons (the presentation the race scene runs).

#include "base/testing/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/CarIcons.h"
#include "race/live/scene/CarEffects.h"
#include "race/live/scene/CarPose.h"
#include "race/live/scene/CarSprite.h"
#include "race/live/scene/ClientCar.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using QZSimulation::CameraController;
using QZSimulation::CarIcons;
using QZSimulation::CarPose;
using QZSimulation::HVector2;

// Times three frame loops built to one pattern: set up the world, run at least one update untimed,
// note the allocation count, then step time by 1/60 s per iteration. The growth in that count over
// the frames run goes out as a counter, so setup and first-use allocations stay out of it. In the
// two scene loops the camera controller reaches the cars and the time only through callbacks that
// read the function's own locals. The engine loop is the yardstick, its components doing no more
// than bump a member.
class Spinner : public kiln::Component {
public:
    void Update() override { ++m_updates; }

private:
    uint64_t m_updates = 0;
};

void BM_EngineFrame10000(benchmark::State& state) {
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    // 1000 objects with 10 components each make the 10 000 updates per frame.
    for (int i = 0; i < 1000; ++i) {
        kiln::GameObject& object = engine.CreateGameObject("Spinner " + std::to_string(i));
        for (int j = 0; j < 10; ++j) object.AddComponent<Spinner>();
    }
    // Ten frames run before the count is taken, so whatever the engine allocates while starting up
    // is not charged to the measured frames.
    host.RunFrames(10, 60.0);
    kiln::VirtualTimeSource& clock = *host.GetClock();
    const long long before = base::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        // The clock moves only when told to, so it must advance before each frame for the engine
        // to see 1/60 s pass, however long the frame really took.
        clock.Advance(1.0 / 60.0);
        engine.RunFrame();
        ++frames;
    }
    // The fallback to 1 keeps the division defined if no frame ran.
    state.counters["allocs_per_frame"] =
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_EngineFrame10000)->Unit(benchmark::kMicrosecond);

// One car's inputs and results side by side. The poses, tyres, speed, span and rank stay as set
// up; tyresUi and roll are fed back into the next frame, and the fields from drawn on are
// overwritten each frame.
struct BenchCar {
    HVector2 prev, latest;
    float prevYaw = 0.0f, yaw = 0.0f;
    float tyresUi = 0.5f, tyres = 0.7f, roll = 0.0f, speed = 60.0f;
    int32_t nextSpan = 0, rank = 0;
    HVector2 drawn;
    float heading = 0.0f;
    int32_t order = 0;
    bool effects = false, pitIcon = false;
};

void BM_SceneFrame25Cars(benchmark::State& state) {
    std::array<BenchCar, 25> cars{};
    for (int32_t i = 0; i < 25; ++i) {
        cars[static_cast<std::size_t>(i)].prev = HVector2(static_cast<float>(i) * 8.0f, 0.0f);
        cars[static_cast<std::size_t>(i)].latest = HVector2(static_cast<float>(i) * 8.0f + 2.0f, 0.5f);
        // The two headings lie either side of the 0/360 wrap: 20 degrees apart the short way, 340
        // the long way.
        cars[static_cast<std::size_t>(i)].prevYaw = 350.0f;
        cars[static_cast<std::size_t>(i)].yaw = 10.0f;
        // Spans run from 0 to 888, so the cars fall on both sides of the pit stop span 500 used
        // below: car 13 is at 481, car 14 at 518.
        cars[static_cast<std::size_t>(i)].nextSpan = i * 37;
        cars[static_cast<std::size_t>(i)].rank = i + 1;
    }
    float now = 0.0f;
    float lastScale = 0.0f;
    CameraController::Services services;
    // Captured by reference, so the controller sees each frame's new time. The locals captured
    // here are declared before the controller and so outlive it.
    services.now = [&now] { return now; };
    services.raceMode = [] { return pitlune::RaceMode::Race; };
    services.selectedCar = [&cars] {
        return std::optional<CameraController::ShotCar>(
            CameraController::ShotCar{0, false, false, false, 0.3f, cars[0].nextSpan});
    };
    services.zoomFactor = [] { return std::optional<float>(0.85f); };
    services.showSprites = [&lastScale](bool, float, float scale, bool) { lastScale = scale; };
    services.showEffects = [](bool) {};
    CameraController controller(std::move(services));
    controller.m_raceFinishCameras.emplace();
    controller.m_raceStartCameras.emplace();
    // The camera set must be emplaced before its span is written through the arrow on the next
    // line.
    controller.m_pitStopCameras.emplace();
    controller.m_pitStopCameras->m_pitStopSpan = 500;
    controller.PrepareCameras([] { return 0.0f; });
    controller.OnRaceStarted();
    controller.Update(1.0f / 60.0f);

    const long long before = base::testing::AllocationCount();
    int64_t frames = 0;
    const double lastTick = 0.0;
    for (auto _ : state) {
        now += 1.0f / 60.0f;
        // Plays two frames per 30 Hz tick by taking off one tick length every second frame. The
        // first frames give 1/60, 2/60, 1/60, 2/60 s since lastTick, so the blend restarts instead
        // of running on past the latest pose.
        const float t = CarPose::BlendFactor(static_cast<double>(now - static_cast<float>(frames / 2) / 30.0f), lastTick);
        for (BenchCar& car : cars) {
            car.drawn = CarPose::BlendPosition(car.prev, car.latest, t);
            car.heading = CarPose::BlendHeading(car.prevYaw, car.yaw, t);
            car.tyresUi = CarPose::SmoothTowards(car.tyresUi, car.tyres, 1.0f / 60.0f);
            car.roll = CarPose::RollWheels(car.roll, 1.0f, car.speed, 1.0f / 60.0f);
            car.effects = CarIcons::EffectsAllowed(car.nextSpan, 500, false);
            car.pitIcon = CarIcons::WantsPitIcon(car.nextSpan, 500, false);
            car.order = CarIcons::DrawOrder(25, car.rank, CarIcons::Kind::Other);
        }
        controller.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(cars);
        ++frames;
    }
    // The scale is only written by the callback; using it here keeps the compiler from dropping
    // that write.
    benchmark::DoNotOptimize(lastScale);
    state.counters["allocs_per_frame"] =
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_SceneFrame25Cars)->Unit(benchmark::kMicrosecond);

// 25 client cars (the player's two, the rival's two, 21 AI cars) with their effects and icons:
// each frame every car's blended pose, wheels and effects, the race cameras' decision (the aerial
// camera zoomed out past 0.7, so every icon shows through ShowAll), then every icon's draw order.
void BM_SceneFrame25ClientCars(benchmark::State& state) {
    using namespace QZSimulation;
    std::vector<std::unique_ptr<ClientCar>> cars;
    std::vector<std::unique_ptr<CarEffects>> effects;
    std::vector<std::unique_ptr<CarSprite>> sprites;
    // A constant in place of a random draw makes the effects do the same work on every run.
    const std::function<float()> random01 = [] { return 0.5f; };
    CarPresentationRace race;
    race.mode = pitlune::RaceMode::Race;
    race.numCars = 25;
    for (int32_t i = 0; i < 25; ++i) {
        const pitlune::Team team = i < 2 ? pitlune::Team::Player : i < 4 ? pitlune::Team::Rival : pitlune::Team::AITeam1;
        auto car = std::make_unique<ClientCar>();
        // The rival's two cars have their own team but share the Player car type; the 21 others
        // are all on AITeam1, though their i / 2 index runs from 2 to 12.
        car->Init(nullptr, nullptr, i, i % 2, i / 2, team, i < 4 ? pitlune::ECarType::Player : pitlune::ECarType::AI);
        car->NextSpan = i * 37;
        car->SetRaceRank(i + 1);
        auto fx = std::make_unique<CarEffects>(random01);
        fx->Init(*car, nullptr);
        auto sprite = std::make_unique<CarSprite>();
        sprite->SetCar(*car, IconColor{0.8f, 0.2f, 0.2f, 1.0f}, race);
        // Moving the pointer leaves the car at the same address, so the references handed to the
        // effects and sprite above still point at it.
        cars.push_back(std::move(car));
        effects.push_back(std::move(fx));
        sprites.push_back(std::move(sprite));
    }
    float now = 0.0f;
    CameraController::Services services;
    services.now = [&now] { return now; };
    services.raceMode = [] { return pitlune::RaceMode::Race; };
    services.selectedCar = [&cars] {
        return std::optional<CameraController::ShotCar>(CameraController::ShotCar{0, false, false, false, 0.3f, cars[0]->NextSpan});
    };
    services.zoomFactor = [] { return std::optional<float>(0.85f); };
    // ShowAll is static and takes no list, so the controller switches the icons without knowing
    // the sprites.
    services.showSprites = [](bool show, float yaw, float scale, bool instant) { CarSprite::ShowAll(show, yaw, scale, instant); };
    services.showEffects = [](bool show) { CarEffects::ShowAll(show); };
    CameraController controller(std::move(services));
    controller.m_raceFinishCameras.emplace();
    controller.m_raceStartCameras.emplace();
    controller.m_pitStopCameras.emplace();
    controller.m_pitStopCameras->m_pitStopSpan = 500;
    controller.PrepareCameras([] { return 0.0f; });
    controller.OnRaceStarted();
    controller.Update(1.0f / 60.0f);
    // One pass over the icons before counting, so their first update is not measured.
    for (auto& sprite : sprites) sprite->LateUpdate(race);

    const long long before = base::testing::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        now += 1.0f / 60.0f;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            ClientCar& car = *cars[i];
            benchmark::DoNotOptimize(car.BlendedPose(static_cast<double>(now)));
            car.AnimateWheels(1.0f / 60.0f, 1.0f);
            // Effects are paired with cars by index, which holds because the vectors were filled
            // together.
            effects[i]->Update(1.0f / 60.0f, race, random01);
        }
        controller.Update(1.0f / 60.0f);
        // Runs after the camera update, so the icons are ordered with this frame's show decision
        // already made.
        for (auto& sprite : sprites) sprite->LateUpdate(race);
        benchmark::DoNotOptimize(sprites.front()->SortingOrder);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1);
    // Reads the last car's icon after the run: 1 confirms that the measured frames ended with it
    // showing, 0 that the icon work was done on a hidden one.
    state.counters["icons_shown"] = sprites.back()->Shown() ? 1.0 : 0.0;
}
BENCHMARK(BM_SceneFrame25ClientCars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
