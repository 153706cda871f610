// Mesh detail per camera type and quality level, and the aerial-only silhouettes.

#include "media/rendering/MeshLod.h"

#include "media/ShaderLods.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using CameraType = MeshLod::CameraType;
using Quality = MeshLod::Quality;

// Tests which of three mesh copies is enabled after a camera type is broadcast, and when a
// silhouette's renderer is enabled. Shown reduces the three flags to one letter, with '?' for none
// or several. The broadcasts are static calls that reach the living instances, and the detail
// level is static as well, so tests set it first and reset it afterwards.
struct Copies {
    std::shared_ptr<kiln::MeshRenderer> high = std::make_shared<kiln::MeshRenderer>("high");
    std::shared_ptr<kiln::MeshRenderer> medium = std::make_shared<kiln::MeshRenderer>("medium");
    std::shared_ptr<kiln::MeshRenderer> low = std::make_shared<kiln::MeshRenderer>("low");
    char Shown() const {
        const int count = high->enabled + medium->enabled + low->enabled;
        if (count != 1) return '?';
        return high->enabled ? 'H' : medium->enabled ? 'M' : 'L';
    }
};

// The shown mesh is the lower of the camera's quality and the level: the race finish asks for
// High, but level 0 gives 'L'. The race start is given no quality here and is expected to show the
// low mesh even at level 2.
TEST(MeshLodTest, TheCameraTypesQualityNeverAboveTheLevel) {
    struct Row {
        int32_t lod;
        CameraType camera;
        char shown;
    };
    const Row rows[] = {
        {2, CameraType::aerial, 'H'},  {1, CameraType::aerial, 'M'}, {0, CameraType::aerial, 'L'},
        {2, CameraType::pitStop, 'M'}, {2, CameraType::raceStart, 'L'}, {0, CameraType::raceFinish, 'L'},
        {3, CameraType::aerial, 'H'},  // the very-high level allows the high mesh
    };
    for (const Row& row : rows) {
        ShaderLods::SetLod(row.lod);
        Copies copies;
        MeshLod lod(copies.high, copies.medium, copies.low);
        lod.m_aerialCameraQuality = Quality::High;
        lod.m_pitStopCameraQuality = Quality::Medium;
        lod.m_raceFinishCameraQuality = Quality::High;
        // Until a camera type is broadcast the high mesh is shown, even at level 0.
        lod.FirstFrame();
        EXPECT_EQ(copies.Shown(), 'H');
        MeshLod::SetCameraTypeAll(row.camera);
        EXPECT_EQ(copies.Shown(), row.shown) << row.lod << " " << static_cast<int>(row.camera);
        MeshLod::SetCameraTypeAll(CameraType::results);  // leaves the mesh shown
        EXPECT_EQ(copies.Shown(), row.shown);
    }
    ShaderLods::ResetForTests();
    Copies gone;
    { MeshLod destroyed(gone.high, gone.medium, gone.low); }
    // This object went away before FirstFrame, so its copies were never cut down to one. A
    // broadcast that still reached it would enable exactly one and change the '?'.
    MeshLod::SetCameraTypeAll(CameraType::aerial);  // a destroyed one is no longer called
    EXPECT_EQ(gone.Shown(), '?');
}

TEST(MeshLodTest, SilhouettesShowOnlyUnderTheAerialCameraWithTheirFlag) {
    auto renderer = std::make_shared<kiln::MeshRenderer>("silhouette");
    OccludedSilhouette silhouette(renderer);
    EXPECT_FALSE(renderer->enabled);  // hidden until the first broadcast
    OccludedSilhouette::SetCameraTypeAll(CameraType::aerial);
    EXPECT_TRUE(renderer->enabled);
    OccludedSilhouette::SetCameraTypeAll(CameraType::results);
    EXPECT_FALSE(renderer->enabled);
    // The flag is a function returning an optional. False hides the silhouette even under the
    // aerial camera, while an empty function, set below, leaves it shown.
    OccludedSilhouette::s_enableOccludedSilhouette = [] { return std::optional<bool>(false); };
    OccludedSilhouette::SetCameraTypeAll(CameraType::aerial);
    EXPECT_FALSE(renderer->enabled);
    OccludedSilhouette::s_enableOccludedSilhouette = {};
    // An instance without a renderer has to come through the broadcast and must not keep the other
    // one from being shown.
    OccludedSilhouette without(nullptr);
    OccludedSilhouette::SetCameraTypeAll(CameraType::aerial);
    EXPECT_TRUE(renderer->enabled);
}

}  // namespace
}  // namespace pitlune
