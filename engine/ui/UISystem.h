#pragma once
// The UI layer's per-engine service: the enabled canvases, the draw lists of graphics by
// canvas, the graphics and layouts waiting for a rebuild, and the running animators. Made on
// first use (UISystem::Of); it drives its part of the frame:
//   after Update        the enabled animators advance
//   after LateUpdate    root canvases follow the screen, dirty layouts rebuild, then dirty
//                       graphics rebuild their meshes
// and draws the canvases when the host captures the screen.
//
// An idle frame (nothing dirty, no animator awake) costs a few comparisons and allocates
// nothing.

#include "engine/Engine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kiln {

class Animator;
class Camera;
class Canvas;
class EventSystem;
class Graphic;
class ILayoutController;
class RectTransform;

class UISystem final : public EngineExtension {
public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;
    static UISystem& Of(Engine& engine) { return engine.GetExtension<UISystem>(); }

    // One drawn canvas (a root, or a nested canvas that overrides sorting) with its graphics
    // in draw order.
    struct DrawUnit {
        Canvas* canvas = nullptr;
        Camera* camera = nullptr;  // null: overlay (world units are pixels)
        std::vector<Graphic*> graphics;
    };
    // Back to front; rebuilt only when the scene's structure or a canvas's sorting changed.
    const std::vector<DrawUnit>& GetDrawUnits();

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void CanvasSortingChanged() { ++m_sortVersion; }
    const std::vector<Canvas*>& GetCanvases() const { return m_canvases; }

    void MarkGraphicDirty(Graphic& graphic);
    void MarkLayoutDirty(RectTransform& rect);
    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);
    std::size_t GetRunningAnimatorCount() const;

    // The event systems in the order they were enabled; the last is current.
    std::vector<EventSystem*>& EventSystems() { return m_eventSystems; }

    // Rebuilds what is dirty now (layouts, then meshes), as at the end of a frame.
    void RebuildNow();

    void OnAfterUpdate() override;
    void OnBeforeEndOfFrame() override;
    void Render(CaptureImage& image) override;

    Engine& GetEngine() const { return *m_engine; }

private:
    void RebuildDrawUnits();
    void CollectGraphics(GameObject& object, const Canvas& unit, std::vector<Graphic*>& into);
    void UpdateRootCanvases();
    void RebuildLayouts();
    void RebuildGraphics();

    Engine* m_engine;
    std::vector<Canvas*> m_canvases;
    std::vector<DrawUnit> m_units;
    uint64_t m_unitsStructure = ~0ull;
    uint64_t m_unitsSort = ~0ull;
    uint64_t m_sortVersion = 0;
    uint64_t m_screenVersion = 0;
    uint64_t m_canvasSerial = 0;
    std::vector<Ref<Graphic>> m_dirtyGraphics;
    std::vector<Ref<Graphic>> m_rebuilding;
    std::vector<Ref<RectTransform>> m_dirtyLayouts;
    std::vector<Ref<RectTransform>> m_layoutWork;
    std::vector<Animator*> m_animators;
    std::vector<EventSystem*> m_eventSystems;
    bool m_shutDown = false;
    bool m_advancing = false;

    friend class Canvas;
};

}  // namespace kiln
