#pragma once
// The cameras the UI renders through, published by components on them: the main UI camera
// (screens and overlays), the popup camera and the first-run tutorial camera. A published
// camera reads as absent once it is destroyed, so each engine starts without one.

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <vector>

namespace kiln {
class AudioListener;
class Camera;
}  // namespace kiln

namespace pitlune {

// On the main UI camera. Its audio listener hears while no race camera target exists.
class UICameraController : public kiln::Component {
public:
    void Awake() override;
    void Update() override;

    static bool HasInstance() { return static_cast<bool>(s_camera); }
    static kiln::Camera* Camera() { return s_camera.Get(); }

private:
    static inline kiln::Ref<kiln::Camera> s_camera;
    kiln::Ref<kiln::AudioListener> m_audioListener;
};

// On the popup camera: on from the moment a popup is requested until the last popup has
// finished closing.
class UICameraControllerPopups : public kiln::Component {
public:
    UICameraControllerPopups() = default;
    UICameraControllerPopups(const UICameraControllerPopups& other) : kiln::Component(other) {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static bool HasInstance() { return static_cast<bool>(s_camera); }
    static kiln::Camera* Camera() { return s_camera.Get(); }
    void EnableCamera();

private:
    static inline kiln::Ref<kiln::Camera> s_camera;
    std::vector<RouterSubscription> m_eventSubscriptions;
};

// On the tutorial camera: on while the first-run flow runs (never, without one).
class UICameraControllerFTUE : public kiln::Component {
public:
    void OnEnable() override;
    // The camera draws exactly while the layer is in use (a first-run flow or a tutorial runs).
    void Update() override;

    static kiln::Camera* Camera() { return s_camera.Get(); }
    // Whether the first-run layer is in use; the first-run manager's row sets it (none: never).
    static void SetLayerInUse(std::function<bool()> inUse) { s_layerInUse = std::move(inUse); }

private:
    static inline kiln::Ref<kiln::Camera> s_camera;
    static inline std::function<bool()> s_layerInUse;
};

}  // namespace pitlune
