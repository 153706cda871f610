/*
 * Publishes each UI camera through a static reference when its component wakes or is enabled, then
 * switches cameras by need. The popup camera is turned on by the OpenPopup event and turned off by
 * polling the screen manager, while the tutorial camera follows a predicate each frame. Camera
 * references are checked before use, since the camera may be gone.
 */
#include "ui/core/UICameraController.h"

#include "engine/Engine.h"
#include "engine/ui/Camera.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

namespace pitlune {

void UICameraController::Awake() {
    s_camera = GetComponent<kiln::Camera>();
    m_audioListener = GetComponent<kiln::AudioListener>();
}

void UICameraController::Update() {
    // The race camera's listener hears during a race; without a race this one does.
    if (kiln::AudioListener* listener = m_audioListener.Get()) listener->SetEnabled(true);
}

void UICameraControllerPopups::Awake() {
    s_camera = GetComponent<kiln::Camera>();
    m_eventSubscriptions.push_back(RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), EventRouter::Handler0(this, &UICameraControllerPopups::EnableCamera),
        {EventValue(QuarnUIEventCode::OpenPopup)}));
}

void UICameraControllerPopups::EnableCamera() {
    if (kiln::Camera* camera = s_camera.Get()) camera->SetEnabled(true);
}

void UICameraControllerPopups::Update() {
    kiln::Camera* camera = s_camera.Get();
    if (camera == nullptr || !camera->IsEnabled()) return;
    const QuarnScreenManager* manager = QuarnScreenManager::Installed();
    // With no manager installed the camera keeps its present state.
    if (manager != nullptr && !manager->IsAnyPopupOpenOrEnabled()) camera->SetEnabled(false);
}

void UICameraControllerPopups::OnDestroy() {
    // The handler is bound to `this`, so the subscription must not outlive the component.
    for (RouterSubscription& subscription : m_eventSubscriptions) subscription.Dispose();
    m_eventSubscriptions.clear();
}

void UICameraControllerFTUE::OnEnable() { s_camera = GetComponent<kiln::Camera>(); }

void UICameraControllerFTUE::Update() {
    kiln::Camera* camera = s_camera.Get();
    if (camera == nullptr) return;
    // An unset predicate counts as not in use, which keeps the camera off.
    const bool inUse = s_layerInUse && s_layerInUse();
    if (camera->IsEnabled() != inUse) camera->SetEnabled(inUse);
}

}  // namespace pitlune
