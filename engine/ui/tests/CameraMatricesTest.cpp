// A camera's view as matrices: the ones it computes reproduce the screen points its transform and
// lens give; set ones take over, and the software renderer then clips by depth (an oblique near
// plane leaves out what lies on its far side).

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(CameraMatricesTest, TheComputedMatricesGiveTheScreenPointsOfTheTransformAndLens) {
    struct Case {
        bool orthographic;
        Vector3 position, euler;
    };
    HeadlessHost host;
    host.GetEngine().GetScreen().SetSize(320, 180);
    for (const Case c : {Case{false, {0, 0, 0}, {0, 0, 0}}, Case{false, {1, 2.5f, -14}, {5, 30, 0}},
                         Case{false, {-3, 1, 2}, {-20, 200, 10}}, Case{true, {4, -2, 1}, {0, 45, 0}}}) {
        GameObject& eye = host.GetEngine().CreateGameObject("eye");
        eye.GetTransform().SetPosition(c.position);
        eye.GetTransform().SetEulerAngles(c.euler);
        Camera& camera = eye.AddComponent<Camera>();
        camera.SetOrthographic(c.orthographic);
        camera.SetFieldOfView(50.0f);
        for (const Vector3 local : {Vector3{0, 0, 5}, Vector3{1.5f, -0.5f, 3}, Vector3{-2, 1, 20}}) {
            const Vector3 world = eye.GetTransform().TransformPoint(local);
            const Vector3 byTransform = camera.WorldToScreenPoint(world);
            camera.SetWorldToCameraMatrix(camera.GetWorldToCameraMatrix());
            camera.SetProjectionMatrix(camera.GetProjectionMatrix());
            ASSERT_TRUE(camera.HasCustomMatrices());
            const Vector3 byMatrices = camera.WorldToScreenPoint(world);
            camera.ResetWorldToCameraMatrix();
            camera.ResetProjectionMatrix();
            EXPECT_FALSE(camera.HasCustomMatrices());
            EXPECT_NEAR(byMatrices.x, byTransform.x, 1e-2f) << c.orthographic << " " << local.x;
            EXPECT_NEAR(byMatrices.y, byTransform.y, 1e-2f) << c.orthographic << " " << local.x;
            EXPECT_NEAR(byMatrices.z, local.z, 1e-4f) << "the distance in front";
        }
        // Camera space looks down -z: a point ahead has a negative z there, and depth -1 at the
        // near plane, 1 at the far one.
        const Vector3 ahead = eye.GetTransform().TransformPoint({0, 0, 10});
        EXPECT_NEAR(camera.GetWorldToCameraMatrix().MultiplyPoint(ahead).z, -10.0f, 1e-4f);
        for (const auto& [distance, depth] : {std::pair{camera.GetNearClipPlane(), -1.0f}, std::pair{camera.GetFarClipPlane(), 1.0f}}) {
            const Vector4 clip = camera.WorldToClipPoint(eye.GetTransform().TransformPoint({0, 0, distance}));
            EXPECT_NEAR(clip.z / clip.w, depth, 1e-3f) << distance;
        }
    }
}

// The lower half of a canvas lies beyond a near plane turned to the horizontal at 1 m up, above
// the camera (which stands below it, on the side the plane cuts away).
TEST(CameraMatricesTest, ASetProjectionsNearPlaneCutsWhatTheCameraDraws) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    engine.GetScreen().SetSize(160, 90);
    GameObject& eye = engine.CreateGameObject("eye");
    eye.GetTransform().SetPosition({0, 0.5f, -10});
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetOrthographic(false);
    camera.SetClearFlags(CameraClearFlags::SolidColor);  // each drawing starts black
    GameObject& board = engine.CreateGameObject("board");
    auto& canvas = board.AddComponent<Canvas>();
    canvas.SetRenderMode(RenderMode::WorldSpace);
    canvas.SetWorldCamera(&camera);
    EnsureRectTransform(board).SetLayout({0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});
    board.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    board.GetTransform().SetPosition({-1, 0, 0});
    GameObject& fill = engine.CreateGameObject("fill", &board);
    auto& image = fill.AddComponent<Image>();
    image.SetColor({1, 1, 1, 1});
    image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});

    auto target = RenderTexturePool::Of(engine).GetTemporary(160, 90, 16);
    camera.SetTargetTexture(target);
    const auto pixelAt = [&](Vector3 world) {
        const Vector3 s = camera.WorldToScreenPoint(world);
        return target->GetPixel(static_cast<int32_t>(s.x), static_cast<int32_t>(s.y));
    };
    host.RunFrames(1, 30.0);
    host.Capture();
    EXPECT_EQ(pixelAt({0, 1.5f, 0}).r, 255);
    EXPECT_EQ(pixelAt({0, 0.5f, 0}).r, 255);

    // The plane y = 1 keeping what is above it: (0, 1, 0, -0.5) in the space of this camera,
    // which stands at y = 0.5, unturned. The oblique near plane of the standard construction:
    // q = inverse(P) × (sign c.x, sign c.y, 1, 1), in closed form (0, 1 / P11, -1, (1 + P22) / P23)
    // for this perspective; c' = c × 2 / (c · q) becomes the depth row, less the w row.
    const Matrix4x4 projection = camera.GetProjectionMatrix();
    Matrix4x4 oblique = projection;
    const float c[4] = {0, 1, 0, -0.5f};
    const float q[4] = {0, 1.0f / projection.m[1][1], -1.0f, (1.0f + projection.m[2][2]) / projection.m[2][3]};
    const float dot = c[0] * q[0] + c[1] * q[1] + c[2] * q[2] + c[3] * q[3];
    for (int j = 0; j < 4; ++j) oblique.m[2][j] = c[j] * (2.0f / dot) - projection.m[3][j];
    camera.SetWorldToCameraMatrix(camera.GetWorldToCameraMatrix());
    camera.SetProjectionMatrix(oblique);
    host.RunFrames(1, 30.0);
    host.Capture();
    EXPECT_EQ(pixelAt({0, 1.5f, 0}).r, 255) << "above the plane: drawn";
    EXPECT_EQ(pixelAt({0, 0.5f, 0}).r, 0) << "below the plane: cut";
}

}  // namespace
}  // namespace kiln
