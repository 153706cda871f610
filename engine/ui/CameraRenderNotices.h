#pragma once
// What the render pipeline announces around a camera's rendering, for scene components that adapt
// to the camera about to draw them (a lamp's glow turning to face it). Whoever renders a camera
// raises BeginCameraRendering before that camera's draws and EndCameraRendering after them.

#include "base/Event.h"
#include "engine/Engine.h"

namespace kiln {

class Camera;

class CameraRenderNotices final : public EngineExtension {
public:
    explicit CameraRenderNotices(Engine&) {}
    static CameraRenderNotices& Of(Engine& engine) { return engine.GetExtension<CameraRenderNotices>(); }

    base::Event<const Camera&> BeginCameraRendering;
    base::Event<const Camera&> EndCameraRendering;
};

}  // namespace kiln
