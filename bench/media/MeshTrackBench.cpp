// The track import at race load: reading the largest sample circuit's colour-coded PLY meshes
// (the main loop's track and run-off) against turning the read meshes into the simulation's
// points (MeshTrack::Process and ConvertToAITrackPoints). The import should cost at most twice
// the reading.

#include "media/rendering/MeshTrack.h"
#include "media/rendering/PlyMesh.h"
#include "media/rendering/TrackMeshExport.h"

#include "engine/HeadlessHost.h"
#include "sim/cars/TrackLayout.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The same two meshes in both forms: the files for BM_ReadPlyMeshes, and the meshes read from them
// for BM_ProcessAndConvert.
struct Circuit {
    std::string trackPath;
    std::string runOffPath;
    std::shared_ptr<kiln::Mesh> track;
    std::shared_ptr<kiln::Mesh> runOff;
    int32_t points = 0;
};

// The first caller does the search, the export and the reading back, before its timed loop. Later
// callers, main included, get the same circuit.
const Circuit& Largest() {
    static const Circuit circuit = [] {
        std::shared_ptr<QZSimulation::TrackLayout> largest;
        for (const auto& entry : fs::directory_iterator(fs::path(PITLUNE_SOURCE_DIR) / "data/design/TrackLayout")) {
            auto layout = QZSimulation::TrackLayout::LoadDesignFile(entry.path().string());
            // Files that give no layout are passed over. The comparison is strict, so with 300,
            // 500 and 500 points the first 500 met is kept, and directory order is unspecified.
            if (layout && (!largest || layout->NumMainLoopPoints() > largest->NumMainLoopPoints())) largest = layout;
        }
        if (!largest) throw std::runtime_error("no sample circuit");
        const pitlune::CircuitMeshes meshes = pitlune::BuildCircuitMeshes(*largest);
        Circuit c;
        // The process id in the name keeps two runs at the same time from overwriting each other's
        // files.
        const std::string stem = (fs::temp_directory_path() / ("pitlune-bench-media-" + std::to_string(::getpid()))).string();
        c.trackPath = stem + "-track.ply";
        c.runOffPath = stem + "-runoff.ply";
        if (!pitlune::WritePlyMesh(meshes.mainLoop.track, c.trackPath) || !pitlune::WritePlyMesh(meshes.mainLoop.runOff, c.runOffPath))
            throw std::runtime_error("cannot write the meshes");
        // The import gets meshes read back from the files, not the ones just built, so it works on
        // what the reading benchmark produces.
        c.track = std::make_shared<kiln::Mesh>(*pitlune::ReadPlyMesh(c.trackPath));
        c.runOff = std::make_shared<kiln::Mesh>(*pitlune::ReadPlyMesh(c.runOffPath));
        c.points = largest->NumMainLoopPoints();
        return c;
    }();
    return circuit;
}

void BM_ReadPlyMeshes(benchmark::State& state) {
    const Circuit& circuit = Largest();
    for (auto _ : state) {
        auto track = pitlune::ReadPlyMesh(circuit.trackPath);
        auto runOff = pitlune::ReadPlyMesh(circuit.runOffPath);
        benchmark::DoNotOptimize(track);
        benchmark::DoNotOptimize(runOff);
    }
    state.counters["points"] = circuit.points;
}
BENCHMARK(BM_ReadPlyMeshes)->Unit(benchmark::kMillisecond);

void BM_ProcessAndConvert(benchmark::State& state) {
    const Circuit& circuit = Largest();
    for (auto _ : state) {
        // A new MeshTrack each time means no iteration starts from an earlier one's results. The
        // meshes are shared by pointer, so the setup copies no mesh data.
        pitlune::MeshTrack track;
        track.TrackMeshFilter = {"track", circuit.track, kiln::Matrix4x4::Identity()};
        track.RunOffMeshFilter = {"run-off", circuit.runOff, kiln::Matrix4x4::Identity()};
        // Process comes first because the conversion works on the track it has imported.
        if (!track.Process()) state.SkipWithError("the import failed");
        auto points = track.ConvertToAITrackPoints();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = circuit.points;
}
BENCHMARK(BM_ProcessAndConvert)->Unit(benchmark::kMillisecond);

}  // namespace

// A main of its own, not BENCHMARK_MAIN, lets the host exist before the benchmarks run and the
// files be removed after them.
int main(int argc, char** argv) {
    // The import's progress lines go to an engine's log, as at race load, not to the terminal.
    kiln::HeadlessHost host;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // If a filter left out both benchmarks, this call builds the circuit and writes the files,
    // which are then removed.
    const Circuit& circuit = Largest();
    fs::remove(circuit.trackPath);
    fs::remove(circuit.runOffPath);
    benchmark::Shutdown();
    return 0;
}
