#pragma once
// Cameras, the audio listener and a particle-system stand-in.
//
// A camera looks along its object's forward axis (+z). Orthographic by default, with an
// orthographic size of half the screen height, so at the default size one world unit is one
// pixel; perspective cameras use the vertical field of view. Screen points are pixels from
// the lower-left corner of the screen; a camera draws to the whole screen, or to the whole of
// its target texture when it has one (its pixel size is then the texture's).

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace kiln {

class RenderTexture;

// What a camera does to its target before it draws: fill it with the background colour, or
// keep what is there (the headless renderer keeps no depth, so Depth keeps the colour too).
enum class CameraClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
};

class Camera final : public Component {
public:
    bool IsOrthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half the visible height in world units; 0 (the default) follows the screen (half its
    // height in pixels).
    float GetOrthographicSize() const;
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    float GetFieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float GetNearClipPlane() const { return m_near; }
    void SetNearClipPlane(float distance) { m_near = distance; }
    float GetFarClipPlane() const { return m_far; }
    void SetFarClipPlane(float distance) { m_far = distance; }
    // Cameras draw in ascending depth.
    float GetDepth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    // The layers (bit per layer) the camera draws.
    uint32_t GetCullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }
    // The layers (bit per layer) whose objects the camera sends pointer events to; the UI
    // raycast goes by canvases and does not read it.
    uint32_t GetEventMask() const { return m_eventMask; }
    void SetEventMask(uint32_t mask) { m_eventMask = mask; }
    Color GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(Color color) { m_background = color; }

    // Depth (keep what is drawn) unless set.
    CameraClearFlags GetClearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    // The texture it draws into instead of the screen; null (the default): the screen.
    const std::shared_ptr<RenderTexture>& GetTargetTexture() const { return m_targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { m_targetTexture = std::move(texture); }

    int GetPixelWidth() const;
    int GetPixelHeight() const;
    // Screen point (x, y in pixels, z the distance in front of the camera) to world and back.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Ray ScreenPointToRay(Vector2 screenPoint) const;

    // The view as matrices, for rendering code with a view of its own (a mirror's reflection).
    // Camera space is right-handed, looking down -z; the projection takes it to clip space with
    // depth -1 at the near plane and 1 at the far plane. Until set, both follow the transform and
    // the lens. While either is set, world points reach the screen through the two matrices
    // (WorldToScreenPoint), and what lies outside the depth range, before the near plane (an
    // oblique one too) or past the far one, is not drawn.
    Matrix4x4 GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& matrix) { m_worldToCamera = matrix, m_customView = true; }
    void ResetWorldToCameraMatrix() { m_customView = false; }
    Matrix4x4 GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& matrix) { m_projection = matrix, m_customProjection = true; }
    void ResetProjectionMatrix() { m_customProjection = false; }
    bool HasCustomMatrices() const { return m_customView || m_customProjection; }
    // A world point in clip space: projection × world-to-camera × (p, 1).
    Vector4 WorldToClipPoint(Vector3 worldPoint) const;

private:
    bool m_orthographic = true;
    float m_orthographicSize = 0.0f;
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    float m_depth = 0.0f;
    uint32_t m_cullingMask = 0xFFFFFFFFu;
    uint32_t m_eventMask = 0xFFFFFFFFu;
    Color m_background{0, 0, 0, 1};
    CameraClearFlags m_clearFlags = CameraClearFlags::Depth;
    std::shared_ptr<RenderTexture> m_targetTexture;
    Matrix4x4 m_worldToCamera;
    Matrix4x4 m_projection;
    bool m_customView = false;
    bool m_customProjection = false;
};

// Where the game's sound is heard; one is enabled at a time in a sound scene.
class AudioListener final : public Component {};

// A stand-in for a particle system: its sorting order, which popups shift with their canvases,
// whether it plays, and the start colour its particles take (a gradient they are drawn from).
class ParticleSystem final : public Component {
public:
    int GetSortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool IsPlaying() const { return m_playing; }
    void Play() { m_playing = true; }
    void Stop() { m_playing = false; }
    const Gradient& GetStartColor() const { return m_startColor; }
    void SetStartColor(Gradient startColor) { m_startColor = std::move(startColor); }

private:
    int m_sortingOrder = 0;
    bool m_playing = false;
    Gradient m_startColor;
};

}  // namespace kiln
