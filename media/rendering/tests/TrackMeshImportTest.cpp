// The race load's import of a circuit's meshes, on every sample circuit: the main loop and the pit
// lane come back point for point beside the design layout, with the layout's garage side and its
// bays; a mesh the converter halts on names its part; another circuit's layout is not compared.

#include "media/rendering/TrackMeshImport.h"

#include "engine/Log.h"
#include "sim/cars/TrackLayout.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pitlune {
namespace {

namespace fs = std::filesystem;

std::vector<std::shared_ptr<QZSimulation::TrackLayout>> SampleCircuits() {
    std::vector<std::shared_ptr<QZSimulation::TrackLayout>> layouts;
    for (const auto& entry : fs::directory_iterator(fs::path(testpaths::SourceDir()) / "data/design/TrackLayout"))
        if (auto layout = QZSimulation::TrackLayout::LoadDesignFile(entry.path().string())) layouts.push_back(layout);
    return layouts;
}

TEST(TrackMeshImportTest, TheRaceLoadsImportLiesOnTheDesignLayoutWithItsGarageSide) {
    const auto layouts = SampleCircuits();
    ASSERT_GE(layouts.size(), 2u);
    for (const auto& layout : layouts) {
        std::string error;
        const std::optional<ImportedCircuit> circuit = ImportLayoutMeshes(*layout, &error);
        ASSERT_TRUE(circuit) << error;
        EXPECT_EQ(static_cast<int32_t>(circuit->mainLoop.size()), layout->NumMainLoopPoints());
        EXPECT_EQ(static_cast<int32_t>(circuit->pitLane.size()), layout->NumPoints() - layout->NumMainLoopPoints());
        EXPECT_EQ(circuit->garageOnTheLeft, layout->PitGarageOnLeft);
        EXPECT_GT(circuit->garages, 0);
        ASSERT_TRUE(circuit->largestEdgeGap);
        EXPECT_LT(*circuit->largestEdgeGap, 0.01f);
    }
    // Compared with another circuit's layout (another point count): no gap is claimed.
    const auto other = ImportCircuit(BuildCircuitMeshes(*layouts[0]), layouts[1].get());
    ASSERT_TRUE(other);
    if (layouts[0]->NumMainLoopPoints() != layouts[1]->NumMainLoopPoints()) {
        EXPECT_FALSE(other->largestEdgeGap);
    }
}

TEST(TrackMeshImportTest, AMeshTheConverterHaltsOnNamesItsPart) {
    const auto layouts = SampleCircuits();
    ASSERT_FALSE(layouts.empty());
    for (const bool pitLane : {false, true}) {
        CircuitMeshes meshes = BuildCircuitMeshes(*layouts[0]);
        kiln::Mesh& broken = pitLane ? meshes.pitLane.track : meshes.mainLoop.track;
        for (kiln::Color32& colour : broken.colors32) colour = {255, 255, 255, 255};  // no edge, no start line
        std::string error;
        EXPECT_FALSE(ImportCircuit(meshes, layouts[0].get(), &error));
        EXPECT_NE(error.find(pitLane ? "pit lane" : "main loop"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace pitlune
