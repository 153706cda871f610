#pragma once
// Canvases, canvas scalers, canvas groups and the canvas ray-cast switch.
//
// A canvas gathers the graphics below it. A root canvas (no enabled canvas above it) lays
// its rectangle over the screen:
//   ScreenSpaceOverlay  one world unit per screen pixel (times the scale factor), drawn after
//                       every camera, in front of everything
//   ScreenSpaceCamera   on a plane planeDistance in front of its camera, scaled so that one
//                       canvas unit covers as many pixels as on an overlay; without a camera
//                       it acts as an overlay
//   WorldSpace          where its own transform puts it, seen through its camera
// Canvases draw (and are hit) by sorting order: camera canvases by their camera's depth and
// then sorting order, overlays after them by sorting order; equal orders by the order in which
// they were enabled. A nested canvas with overrideSorting sorts on its own like a root; one
// without draws inline with its parent canvas.
//
// Enabling or disabling a canvas tells the components below it (OnCanvasHierarchyChanged).
// Reenable disables canvases and enables them again in one step (a screen or overlay opened
// again comes to the front of its sorting order that way).

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace kiln {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
public:
    Canvas() = default;
    Canvas(const Canvas& other);

    RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode);
    Camera* GetWorldCamera() const { return m_worldCamera.Get(); }
    void SetWorldCamera(Camera* camera);
    float GetPlaneDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float distance);
    int GetSortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);
    bool GetOverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value);
    // The scale factor of a root canvas (the canvas scaler sets it); nested canvases use
    // their root's.
    float GetScaleFactor() const;
    void SetScaleFactor(float factor);
    float GetReferencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { m_referencePixelsPerUnit = value; }
    // Whether the scene fog reaches this canvas's graphics (the scene's meshes take it; the
    // interface does not). Read on the root canvas.
    bool IsFogged() const { return m_fogged; }
    void SetFogged(bool fogged) { m_fogged = fogged; }

    bool IsRootCanvas() const;
    // The outermost enabled canvas at or above this one (itself when it is a root).
    Canvas* GetRootCanvas() const;
    // The canvas this one sorts with: itself for a root or an overriding nested canvas,
    // otherwise that of the canvas above.
    const Canvas* GetSortingCanvas() const;
    // The canvas above this one (enabled, on an active object), or null.
    Canvas* GetParentCanvas() const;
    // The camera through which screen points meet this canvas: null for overlays.
    Camera* GetEventCamera() const;
    // The place among the drawn canvases the last time they were sorted (0 = drawn first).
    int GetRenderOrder() const { return m_renderOrder; }

    // The canvas of the object: its own or the nearest above (enabled, active); null if none.
    static Canvas* Of(const GameObject& object);

    // Puts a root canvas's rectangle over the screen (the UI layer does this every frame).
    void UpdateRootRect();
    // Moves on whenever this canvas's sorting, mode or camera changes.
    uint64_t GetSortVersion() const { return m_sortVersion; }
    uint64_t GetEnableSerial() const { return m_enableSerial; }

    // Disables the canvases in turn, then `owner` (when given), then enables the canvases in
    // turn and `owner` again: as many SetEnabled calls would, each canvas drawn after the others
    // of its sorting order, and each component below told of both changes, except those that
    // an off and on leaves as they were (KeepsThroughCanvasReenable). A canvas's components
    // are gathered once for both.
    static void Reenable(const std::vector<Ref<Canvas>>& canvases, Component* owner);

    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class UISystem;
    void Changed();
    void TellHierarchy();
    static void Tell(const Canvas& canvas, const Ref<Component>* first, const Ref<Component>* last);

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_worldCamera;
    float m_planeDistance = 100.0f;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    float m_scaleFactor = 1.0f;
    float m_referencePixelsPerUnit = 100.0f;
    bool m_fogged = false;
    int m_renderOrder = 0;
    uint64_t m_sortVersion = 0;
    uint64_t m_enableSerial = 0;
    bool m_quiet = false;  // OnEnable and OnDisable leave the telling to Reenable
};

// Sets a root canvas's scale factor from the screen.
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode GetUiScaleMode() const { return m_scaleMode; }
    void SetUiScaleMode(ScaleMode mode) { m_scaleMode = mode; Apply(); }
    float GetScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor) { m_scaleFactor = factor; Apply(); }
    Vector2 GetReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { m_referenceResolution = resolution; Apply(); }
    ScreenMatchMode GetScreenMatchMode() const { return m_matchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { m_matchMode = mode; Apply(); }
    // 0 matches the width, 1 the height.
    float GetMatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float match) { m_match = match; Apply(); }
    float GetReferencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { m_referencePixelsPerUnit = value; }
    float GetDefaultSpriteDpi() const { return m_defaultSpriteDpi; }
    void SetDefaultSpriteDpi(float dpi) { m_defaultSpriteDpi = dpi; Apply(); }

    // The scale factor the mode gives for a screen of this size.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    // Applies it to the canvas on the same object (a root canvas only).
    void Apply();

    void OnEnable() override { Apply(); }
    void OnDisable() override;

private:
    ScaleMode m_scaleMode = ScaleMode::ConstantPixelSize;
    float m_scaleFactor = 1.0f;
    Vector2 m_referenceResolution{800.0f, 600.0f};
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_match = 0.0f;
    float m_referencePixelsPerUnit = 100.0f;
    float m_defaultSpriteDpi = 96.0f;
};

// Fades and gates a subtree: the alphas of the groups above a graphic multiply its colour;
// a graphic takes input only when every group above it is interactable, and is hit only when
// every group above it blocks ray casts. A group that ignores parent groups stops the walk.
class CanvasGroup final : public Component {
public:
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_interactable; }
    void SetInteractable(bool value);
    bool GetBlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool GetIgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the enabled groups at and above the object give.
    static Effect EffectOn(const GameObject& object);

    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    void Changed();

    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

// The ray-cast switch of a canvas: canvases are hit by the event system's ray cast unless
// this component is on them and disabled (or set to ignore reversed graphics that face away).
class GraphicRaycaster final : public Component {
public:
    bool GetIgnoreReversedGraphics() const { return m_ignoreReversed; }
    void SetIgnoreReversedGraphics(bool value) { m_ignoreReversed = value; }

private:
    bool m_ignoreReversed = true;
};

}  // namespace kiln
