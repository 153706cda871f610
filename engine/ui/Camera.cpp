/*
 * Converts between screen pixels, world space and clip space for a camera. Two small helpers carry
 * the lens: one gives the half extents of the view, the other maps pixels to the range -1 to 1,
 * and the point and ray conversions scale one by the other along the camera's rotated axes. Sizes
 * come from the target texture if there is one, so giving a camera a texture changes its aspect
 * and its default orthographic size too. Matrices set by the caller replace the computed ones and
 * send WorldToScreenPoint down its matrix path.
 */
#include "engine/ui/Camera.h"

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/ui/RenderTexture.h"

#include <numbers>

namespace kiln {

float Camera::GetOrthographicSize() const {
    // Zero or a negative size falls back to the pixel height: a view 1080 pixels high gives 540.
    return m_orthographicSize > 0.0f ? m_orthographicSize : static_cast<float>(GetPixelHeight()) * 0.5f;
}

int Camera::GetPixelWidth() const { return m_targetTexture ? m_targetTexture->width() : GetEngine().GetScreen().GetWidth(); }
int Camera::GetPixelHeight() const { return m_targetTexture ? m_targetTexture->height() : GetEngine().GetScreen().GetHeight(); }

namespace {
// Half extents of the view at one unit of distance (perspective) or in world units (orthographic).
Vector2 HalfExtents(const Camera& camera) {
    // The aspect is taken from the current pixel size at every call, so nothing needs refreshing
    // after a resize.
    const float aspect = static_cast<float>(camera.GetPixelWidth()) / static_cast<float>(camera.GetPixelHeight());
    if (camera.IsOrthographic()) {
        const float half = camera.GetOrthographicSize();
        return {half * aspect, half};
    }
    // Dividing by 360 halves the angle and turns degrees into radians at once: 60 degrees becomes
    // 30, whose tangent is about 0.577.
    const float half = std::tan(camera.GetFieldOfView() * std::numbers::pi_v<float> / 360.0f);
    return {half * aspect, half};
}

// Screen point to the view's normalised coordinates, -1 to 1 on each axis.
Vector2 ToNormalised(const Camera& camera, Vector2 screen) {
    // On a width of 1920, x = 0 gives -1, 960 gives 0 and 1920 gives 1. Nothing is clamped, so
    // points off the screen go beyond that range.
    return {screen.x / static_cast<float>(camera.GetPixelWidth()) * 2.0f - 1.0f,
            screen.y / static_cast<float>(camera.GetPixelHeight()) * 2.0f - 1.0f};
}
}  // namespace

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    const Transform& transform = GetTransform();
    const Quaternion rotation = transform.GetRotation();
    const Vector2 half = HalfExtents(*this);
    const Vector2 n = ToNormalised(*this, screenPoint);
    const Vector3 right = rotation * Vector3{1, 0, 0};
    const Vector3 up = rotation * Vector3{0, 1, 0};
    const Vector3 forward = rotation * Vector3{0, 0, 1};
    // Orthographic rays are parallel: the screen point moves the origin across the camera's plane
    // and the direction stays forward. In perspective the origin stays put and the direction
    // tilts.
    if (m_orthographic) {
        return {transform.GetPosition() + right * (n.x * half.x) + up * (n.y * half.y), forward};
    }
    Vector3 direction = forward + right * (n.x * half.x) + up * (n.y * half.y);
    direction = direction * (1.0f / Magnitude(direction));
    return {transform.GetPosition(), direction};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    const Transform& transform = GetTransform();
    const Quaternion rotation = transform.GetRotation();
    const Vector2 half = HalfExtents(*this);
    const Vector2 n = ToNormalised(*this, {screenPoint.x, screenPoint.y});
    // A perspective view widens with distance, so the offsets grow with z; at z = 0 every screen
    // point falls on the camera's own position.
    const float scale = m_orthographic ? 1.0f : screenPoint.z;
    const Vector3 local{n.x * half.x * scale, n.y * half.y * scale, screenPoint.z};
    return transform.GetPosition() + rotation * local;
}

Matrix4x4 Camera::GetWorldToCameraMatrix() const {
    if (m_customView) return m_worldToCamera;
    // The inverse of the camera's placement (without its scale), then z turned to face back.
    const Transform& transform = GetTransform();
    Matrix4x4 view = Matrix4x4::TRS(transform.GetPosition(), transform.GetRotation(), {1, 1, 1}).InverseAffine();
    // Negating the third row flips only z: a point 5 units in front, at local z = 5, ends up at -5
    // in camera space.
    for (int j = 0; j < 4; ++j) view.m[2][j] = -view.m[2][j];
    return view;
}

Matrix4x4 Camera::GetProjectionMatrix() const {
    if (m_customProjection) return m_projection;
    const Vector2 half = HalfExtents(*this);
    const float n = m_near, f = m_far;
    Matrix4x4 p;
    if (m_orthographic) {
        p.m[0][0] = 1.0f / half.x;
        p.m[1][1] = 1.0f / half.y;
        // With z = -n these two terms add up to -1, and with z = -f to 1.
        p.m[2][2] = -2.0f / (f - n);
        p.m[2][3] = -(f + n) / (f - n);
        return p;
    }
    p.m[0][0] = 1.0f / half.x;
    p.m[1][1] = 1.0f / half.y;
    p.m[2][2] = (f + n) / (n - f);
    p.m[2][3] = 2.0f * f * n / (n - f);
    // This makes clip w equal to -z, the distance in front; dividing by it gives depth -1 at z =
    // -n and 1 at z = -f. The next line clears the last cell so that nothing is added to w.
    p.m[3][2] = -1.0f;
    p.m[3][3] = 0.0f;
    return p;
}

Vector4 Camera::WorldToClipPoint(Vector3 worldPoint) const {
    const Vector3 v = GetWorldToCameraMatrix().MultiplyPoint(worldPoint);
    const Matrix4x4 p = GetProjectionMatrix();
    const float in[4] = {v.x, v.y, v.z, 1.0f};
    float out[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i] += p.m[i][j] * in[j];
    // The result is not divided by w; the caller does that, and must expect w to be 0 or negative.
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    if (HasCustomMatrices()) {
        const Vector4 clip = WorldToClipPoint(worldPoint);
        // A point level with the camera has w = 0 in perspective; the tiny substitute avoids
        // dividing by zero.
        const float w = clip.w != 0.0f ? clip.w : 1e-6f;
        // The distance comes from the view matrix and not from clip z, so it stays in world units
        // whatever projection is set.
        const float distance = -GetWorldToCameraMatrix().MultiplyPoint(worldPoint).z;
        return {(clip.x / w + 1.0f) * 0.5f * static_cast<float>(GetPixelWidth()),
                (clip.y / w + 1.0f) * 0.5f * static_cast<float>(GetPixelHeight()), distance};
    }
    const Transform& transform = GetTransform();
    const Vector3 local = transform.GetRotation().Inverse() * (worldPoint - transform.GetPosition());
    const Vector2 half = HalfExtents(*this);
    // Undoes the scaling in ScreenToWorldPoint. A point behind a perspective camera has a negative
    // scale and comes out mirrored, so callers need the sign of the returned z to tell it from a
    // visible one.
    const float scale = m_orthographic ? 1.0f : (local.z != 0.0f ? local.z : 1e-6f);
    const float nx = local.x / (half.x * scale);
    const float ny = local.y / (half.y * scale);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(GetPixelWidth()),
            (ny + 1.0f) * 0.5f * static_cast<float>(GetPixelHeight()), local.z};
}

}  // namespace kiln
