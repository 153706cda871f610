/*
 * Copies a target's world position to this element and passes the target's visibility on to the
 * canvases and animator owners below. Awake gathers those children and finds the canvas above;
 * LateUpdate then works from the gathered lists. The lists hold references that can turn null, and
 * finding one starts the gathering again.
 */
#include "ui/extras/layout/UITracker.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace pitlune {

namespace {
// Re-parents keeping the world position (the rectangle would otherwise take its anchored
// place in the new parent).
void MoveUnder(kiln::GameObject& object, kiln::RectTransform& parent) {
    const kiln::Vector3 world = object.GetTransform().GetPosition();
    object.SetParent(&parent.GetGameObject(), true);
    object.GetTransform().SetPosition(world);
}
}  // namespace

void UITracker::Awake() {
    m_transform = &kiln::EnsureRectTransform(GetGameObject());
    GetChildComponents();
    // Starts at the parent, so a canvas on this object itself does not count. It also runs before
    // the move below, so the canvas is the nearest one above the original place.
    for (kiln::GameObject* node = GetGameObject().GetParent(); node != nullptr; node = node->GetParent()) {
        if (auto* canvas = node->GetComponent<kiln::Canvas>()) {
            m_canvas = canvas;
            break;
        }
    }
    if (m_staticParentTransform && !m_isTemplate) MoveUnder(GetGameObject(), *m_staticParentTransform);
    m_isVisible = true;
}

void UITracker::Setup() {
    if (m_staticParentTransform) MoveUnder(GetGameObject(), *m_staticParentTransform);
}

void UITracker::GetChildComponents() {
    m_allCanvases.clear();
    m_allLootCards.clear();
    for (kiln::Canvas* canvas : GetGameObject().GetComponentsInChildren<kiln::Canvas>(true)) m_allCanvases.emplace_back(canvas);
    // The interface is not a component type, so every component is tested by cast. Storing the
    // component reference lets LateUpdate notice when it is destroyed.
    for (kiln::Component* component : GetGameObject().GetComponentsInChildren<kiln::Component>(true)) {
        if (dynamic_cast<ITrackedAnimatorOwner*>(component) != nullptr) m_allLootCards.emplace_back(component);
    }
}

kiln::Rect UITracker::ScreenRect(const kiln::RectTransform& rect, float screenHeight) {
    const kiln::Transform& transform = rect.GetTransform();
    const kiln::Vector3 scale = transform.GetLossyScale();
    const kiln::Vector3 position = transform.GetPosition();
    const kiln::Rect local = rect.GetRect();
    const float w = local.width * scale.x, h = local.height * scale.y;
    const kiln::Vector2 pivot = rect.GetPivot();
    // Example: on a screen 1080 high, an unscaled 200 x 100 rectangle at (500, 300) with a centred
    // pivot gives x = 400 and y = 1080 - 300 - 50 = 730.
    return {position.x - w * pivot.x, screenHeight - position.y - h * (1.0f - pivot.y), w, h};
}

bool UITracker::Overlaps(const kiln::Rect& a, const kiln::Rect& b) {
    // Rectangles that merely share an edge do not overlap: 0..100 and 100..200 give false.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void UITracker::LateUpdate() {
    // Without a canvas above, tracking goes on; a disabled one pauses all of it, the active flag
    // included.
    if (kiln::Canvas* canvas = m_canvas.Get(); canvas != nullptr && !canvas->IsActiveAndEnabled()) return;
    kiln::RectTransform* target = m_trackedTransform.Get();
    if (m_transform == nullptr || target == nullptr) return;

    bool visible = true;
    if (kiln::RectTransform* area = m_visibilityRect.Get()) {
        const float screenHeight = static_cast<float>(GetEngine().GetScreen().GetHeight());
        visible = Overlaps(ScreenRect(*target, screenHeight), ScreenRect(*area, screenHeight));
    }
    bool enable = false;
    if (visible) {
        m_transform->GetTransform().SetPosition(target->GetTransform().GetPosition());
        m_isVisible = true;
        enable = true;
    } else if (m_isVisible) {
        // One last move on the frame the target leaves the area. Awake sets m_isVisible, so a
        // tracker that starts out hidden is also placed once.
        m_transform->GetTransform().SetPosition(target->GetTransform().GetPosition());
        m_isVisible = false;
    }
    const bool targetActive = target->GetGameObject().IsActiveSelf();
    if (targetActive != GetGameObject().IsActiveSelf()) GetGameObject().SetActive(targetActive);

    for (const kiln::Ref<kiln::Canvas>& reference : m_allCanvases) {
        if (kiln::Canvas* canvas = reference.Get()) {
            canvas->SetEnabled(enable);
        } else {
            m_refreshChildren = true;
        }
    }
    for (const kiln::Ref<kiln::Component>& reference : m_allLootCards) {
        if (kiln::Component* component = reference.Get()) {
            // The cast cannot give null, as GetChildComponents stores only components that passed
            // it.
            dynamic_cast<ITrackedAnimatorOwner*>(component)->EnableAnimator(enable);
        } else {
            m_refreshChildren = true;
        }
    }
    // Has to wait until both loops are done, because gathering clears the lists they walk.
    // Children found now get their state on the next run.
    if (m_refreshChildren) GetChildComponents();
}

// The canvas and the child lists are left out because Awake gathers them afresh.
void UITracker::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_trackedTransform);
    remap(m_visibilityRect);
    remap(m_staticParentTransform);
}

}  // namespace pitlune
