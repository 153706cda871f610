#include "engine/ui/Camera.h"

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/ui/RenderTexture.h"

#include <numbers>

namespace kiln {

float Camera::GetOrthographicSize() const {
    return m_orthographicSize > 0.0f ? m_orthographicSize : static_cast<float>(GetPixelHeight()) * 0.5f;
}

int Camera::GetPixelWidth() const { return m_targetTexture ? m_targetTexture->width() : GetEngine().GetScreen().GetWidth(); }
int Camera::GetPixelHeight() const { return m_targetTexture ? m_targetTexture->height() : GetEngine().GetScreen().GetHeight(); }

namespace {
// Half extents of the view at one unit of distance (perspective) or in world units (orthographic).
Vector2 HalfExtents(const Camera& camera) {
    const float aspect = static_cast<float>(camera.GetPixelWidth()) / static_cast<float>(camera.GetPixelHeight());
    if (camera.IsOrthographic()) {
        const float half = camera.GetOrthographicSize();
        return {half * aspect, half};
    }
    const float half = std::tan(camera.GetFieldOfView() * std::numbers::pi_v<float> / 360.0f);
    return {half * aspect, half};
}

// Screen point to the view's normalised coordinates, -1 to 1 on each axis.
Vector2 ToNormalised(const Camera& camera, Vector2 screen) {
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
    const float scale = m_orthographic ? 1.0f : screenPoint.z;
    const Vector3 local{n.x * half.x * scale, n.y * half.y * scale, screenPoint.z};
    return transform.GetPosition() + rotation * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    const Transform& transform = GetTransform();
    const Vector3 local = transform.GetRotation().Inverse() * (worldPoint - transform.GetPosition());
    const Vector2 half = HalfExtents(*this);
    const float scale = m_orthographic ? 1.0f : (local.z != 0.0f ? local.z : 1e-6f);
    const float nx = local.x / (half.x * scale);
    const float ny = local.y / (half.y * scale);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(GetPixelWidth()),
            (ny + 1.0f) * 0.5f * static_cast<float>(GetPixelHeight()), local.z};
}

}  // namespace kiln
