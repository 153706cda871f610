// track-author: builds a circuit's baked layout from its control file and writes the design
// file the races load ("TrackLayout/TrackLayout_<GUID>.json" under the design-data root).
//
//     track-author data/tracks/*.json                  write the design files
//     track-author --check data/tracks/*.json          compare with the files already there
//     track-author --ply meshes/ data/tracks/*.json     also write each circuit's colour-coded meshes
//
// The meshes are what the track import reads (edges, start line and garages by vertex colour,
// run-off surfaces beside them): "<circuit>_main.ply" and "<circuit>_main_runoff.ply" for the
// main loop, "<circuit>_pit.ply" and "<circuit>_pit_runoff.ply" for the pit lane, where
// <circuit> is the control file's name without ".json".
//
// Exit codes: 0 done (or all files match), 1 a file differs or is missing, 2 bad input.

#include "base/Exceptions.h"
#include "media/rendering/PlyMesh.h"
#include "media/rendering/TrackMeshExport.h"
#include "sim/cars/TrackAuthoring.h"
#include "sim/cars/TrackLayout.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QZSimulation::TrackAuthoring;
using QZSimulation::TrackDesign;
using QZSimulation::TrackLayout;

std::string ReadFile(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    if (found) text << in.rdbuf();
    return text.str();
}

void PrintSummary(const TrackDesign& design, const TrackLayout& layout) {
    float tightest = 0.0f;
    int32_t cornerSpans = 0;
    for (int32_t i = 0; i < layout.NumMainLoopSpans; ++i) {
        const float radius = layout.GetSpan(i).Radius;
        if (radius <= 0.0f || radius > 200.0f) continue;
        ++cornerSpans;
        if (tightest == 0.0f || radius < tightest) tightest = radius;
    }
    int32_t wallSpan = 0;
    const float wallClearance = TrackAuthoring::MainLoopWallClearance(layout, wallSpan);
    std::printf("%s (%s): lap %.1f m, %d track points, %d spans (%d in the pit lane), %d corner spans, tightest %.1f m, "
                "walls at least %.2f m beyond the edges (after span %d)\n",
                design.Name.c_str(), design.LayoutGuid.c_str(), static_cast<double>(layout.TrackDistance),
                layout.NumPoints(), layout.NumSpans(), layout.NumSpans() - layout.NumMainLoopSpans, cornerSpans,
                static_cast<double>(tightest), static_cast<double>(wallClearance), wallSpan);
}

void WriteMeshes(const std::string& controlFile, const TrackLayout& layout, const std::string& folder, bool quiet) {
    std::filesystem::create_directories(folder);
    const std::string stem = (std::filesystem::path(folder) / std::filesystem::path(controlFile).stem()).string();
    const pitlune::CircuitMeshes meshes = pitlune::BuildCircuitMeshes(layout);
    const std::pair<const kiln::Mesh*, std::string> files[] = {{&meshes.mainLoop.track, stem + "_main.ply"},
                                                               {&meshes.mainLoop.runOff, stem + "_main_runoff.ply"},
                                                               {&meshes.pitLane.track, stem + "_pit.ply"},
                                                               {&meshes.pitLane.runOff, stem + "_pit_runoff.ply"}};
    for (const auto& [mesh, path] : files) {
        std::string error;
        if (!pitlune::WritePlyMesh(*mesh, path, &error)) throw base::Exception(error);
        if (!quiet) std::printf("  wrote %s\n", path.c_str());
    }
}

int Run(const std::vector<std::string>& designs, std::string designRoot, bool check, bool quiet, const std::string& plyFolder) {
    if (!designRoot.empty() && designRoot.back() != '/') designRoot += '/';
    int status = 0;
    for (const std::string& path : designs) {
        const TrackDesign design = TrackAuthoring::LoadDesign(path);
        const auto layout = TrackAuthoring::Build(design);
        const std::string text = layout->ToDesignJson();
        const std::string target = TrackAuthoring::DesignFilePath(designRoot, design);
        if (!quiet) PrintSummary(design, *layout);
        if (!plyFolder.empty()) WriteMeshes(path, *layout, plyFolder, quiet);
        if (check) {
            bool found = false;
            const std::string shipped = ReadFile(target, found);
            if (!found || shipped != text) {
                std::fprintf(stderr, "%s: %s\n", target.c_str(), found ? "differs from its control file's build" : "missing");
                status = 1;
            }
            continue;
        }
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw base::Exception("Could not write file '" + target + "'.");
        if (!quiet) std::printf("  wrote %s\n", target.c_str());
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds baked track layouts from circuit control files and writes their design files."};
    std::vector<std::string> designs;
    std::string designRoot = "data/design/";
    bool check = false;
    bool quiet = false;
    std::string plyFolder;
    app.add_option("designs", designs, "Circuit control files (data/tracks/<name>.json)")->required()->check(CLI::ExistingFile);
    app.add_option("-o,--design-root", designRoot, "Design-data root the layouts are written under")
        ->capture_default_str();
    app.add_flag("--check", check, "Compare with the design files already there instead of writing them");
    app.add_flag("-q,--quiet", quiet, "Print nothing but errors");
    app.add_option("--ply", plyFolder, "Also write each circuit's colour-coded PLY meshes (track and run-off, main loop and pit lane) into this folder");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version print and end well; every other command-line error is bad input.
        return app.exit(error) == 0 ? 0 : 2;
    }
    try {
        return Run(designs, designRoot, check, quiet, plyFolder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "track-author: %s\n", error.what());
        return 2;
    }
}
