#pragma once
// The track import at race load: a circuit's colour-coded meshes (the main loop and the pit lane)
// through the mesh converter into the race simulation's authored points, with the pit lane's
// garage side, kept beside the design layout the simulation races on (which it never replaces):
// the race scene draws the circuit from the imported points, and the import says how far its
// edges lie from the design layout's.

#include "media/rendering/TrackMeshExport.h"
#include "sim/cars/AITrackPoint.h"

#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {
class TrackLayout;
}

namespace pitlune {

struct ImportedCircuit {
    std::vector<QZSimulation::AITrackPoint> mainLoop;
    std::vector<QZSimulation::AITrackPoint> pitLane;
    bool garageOnTheLeft = false;
    int32_t garages = 0;  // pit-lane points typed as a bay
    // The largest distance of an imported edge from the design layout's edge of the same point
    // (metres); none when the point counts differ or no layout was given.
    std::optional<float> largestEdgeGap;
};

// Converts both meshes (each with its run-off mesh); none, with the reason, when the converter
// halts on either.
std::optional<ImportedCircuit> ImportCircuit(const CircuitMeshes& meshes, const QZSimulation::TrackLayout* design,
                                             std::string* error = nullptr);

// The race load's import of a loaded layout: its meshes as the track author writes them, imported.
std::optional<ImportedCircuit> ImportLayoutMeshes(const QZSimulation::TrackLayout& layout, std::string* error = nullptr);

}  // namespace pitlune
