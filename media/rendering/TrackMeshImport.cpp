/*
 * Turns a circuit's meshes back into track points by running the main loop and then the pit lane
 * through a MeshTrack each. When a design layout with the same number of main-loop points is
 * given, the result is also measured against it. ImportLayoutMeshes joins export and import,
 * building the meshes from a layout and comparing the outcome with that same layout.
 */
#include "media/rendering/TrackMeshImport.h"

#include "foundation/utilities/HClass.h"
#include "media/rendering/MeshTrack.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <memory>

namespace pitlune {
namespace {

std::optional<std::vector<QZSimulation::AITrackPoint>> Convert(const TrackMeshes& meshes, const char* name, bool& garageOnTheLeft,
                                                                 std::string* error) {
    MeshTrack track;
    // The filters get their own copies of the meshes, so the caller's are not shared with the
    // converter.
    track.TrackMeshFilter = {name, std::make_shared<kiln::Mesh>(meshes.track), kiln::Matrix4x4::Identity()};
    if (!meshes.runOff.vertices.empty())
        track.RunOffMeshFilter = {std::string(name) + " run-off", std::make_shared<kiln::Mesh>(meshes.runOff), kiln::Matrix4x4::Identity()};
    if (!track.Process()) {
        if (error) *error = std::string("the ") + name + " mesh could not be converted";
        return std::nullopt;
    }
    // Written only after Process succeeds; on failure the caller's flag keeps its value.
    garageOnTheLeft = track.IsGarageOnTheLeft();
    return track.ConvertToAITrackPoints();
}

}  // namespace

std::optional<ImportedCircuit> ImportCircuit(const CircuitMeshes& meshes, const QZSimulation::TrackLayout* design, std::string* error) {
    ImportedCircuit circuit;
    bool mainGarage = false;
    auto mainLoop = Convert(meshes.mainLoop, "main loop", mainGarage, error);
    if (!mainLoop) return std::nullopt;
    circuit.mainLoop = std::move(*mainLoop);
    // A circuit without a pit lane is valid: the points stay empty, the garage side false and the
    // garage count 0. The main loop's own garage side is discarded.
    if (!meshes.pitLane.track.vertices.empty()) {
        auto pitLane = Convert(meshes.pitLane, "pit lane", circuit.garageOnTheLeft, error);
        if (!pitLane) return std::nullopt;
        circuit.pitLane = std::move(*pitLane);
    }
    for (const QZSimulation::AITrackPoint& p : circuit.pitLane) circuit.garages += p.Type != QZSimulation::AITrackPoint::EType::Normal;
    if (design && design->NumMainLoopPoints() == static_cast<int32_t>(circuit.mainLoop.size())) {
        float gap = 0.0f;
        for (int32_t i = 0; i < design->NumMainLoopPoints(); ++i) {
            const QZSimulation::AITrackPoint& d = design->GetPoint(i);
            const QZSimulation::AITrackPoint& m = circuit.mainLoop[static_cast<std::size_t>(i)];
            // Points are paired by index, and the worse side counts: edges off by 0.2 on the left
            // and 0.5 on the right raise the gap to 0.5.
            gap = std::max({gap, kiln::Magnitude(HClass::Convert(d.PositionLeft) - HClass::Convert(m.PositionLeft)),
                            kiln::Magnitude(HClass::Convert(d.PositionRight) - HClass::Convert(m.PositionRight))});
        }
        circuit.largestEdgeGap = gap;
    }
    return circuit;
}

std::optional<ImportedCircuit> ImportLayoutMeshes(const QZSimulation::TrackLayout& layout, std::string* error) {
    return ImportCircuit(BuildCircuitMeshes(layout), &layout, error);
}

}  // namespace pitlune
