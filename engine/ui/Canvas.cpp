/*
 * Keeps root canvases laid over the screen or in front of their camera, and answers which canvas,
 * camera and groups govern an object. Those answers come from walking up the parents at the time
 * of asking, so enabling, disabling or moving an object needs no cache to be refreshed. Changes to
 * sorting go through Canvas::Changed to the UISystem, while a scaler reaches its canvas through
 * SetScaleFactor. Code that calls out to other components first gathers them as Refs and looks
 * each one up again before its call, since a callback may destroy or disable the next.
 */
#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LentList.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kiln {

// Copies the settings only. The render order, sort version, enable serial and quiet flag keep
// their defaults, because they describe the other canvas's place in the drawing; this one gets a
// serial of its own in OnEnable.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      m_renderMode(other.m_renderMode),
      m_worldCamera(other.m_worldCamera),
      m_planeDistance(other.m_planeDistance),
      m_sortingOrder(other.m_sortingOrder),
      m_overrideSorting(other.m_overrideSorting),
      m_scaleFactor(other.m_scaleFactor),
      m_referencePixelsPerUnit(other.m_referencePixelsPerUnit),
      m_fogged(other.m_fogged) {}

void Canvas::OnAttached() { EnsureRectTransform(GetGameObject()); }

void Canvas::Changed() {
    // Counted also while the canvas is inactive, so whoever compares versions later still sees the
    // change. The sorting and the rectangle can wait in that case, as OnEnable registers the
    // canvas and lays it out.
    ++m_sortVersion;
    if (IsAwakeAndActive() && IsEnabled()) {
        UISystem::Of(GetEngine()).CanvasSortingChanged();
        UpdateRootRect();
    }
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == m_renderMode) return;
    m_renderMode = mode;
    Changed();
}

void Canvas::SetWorldCamera(Camera* camera) {
    if (camera == m_worldCamera.Get()) return;
    m_worldCamera = camera;
    Changed();
}

void Canvas::SetPlaneDistance(float distance) {
    if (distance == m_planeDistance) return;
    m_planeDistance = distance;
    Changed();
}

void Canvas::SetSortingOrder(int order) {
    if (order == m_sortingOrder) return;
    m_sortingOrder = order;
    Changed();
}

void Canvas::SetOverrideSorting(bool value) {
    if (value == m_overrideSorting) return;
    m_overrideSorting = value;
    Changed();
}

float Canvas::GetScaleFactor() const {
    const Canvas* root = GetRootCanvas();
    return root != nullptr && root != this ? root->m_scaleFactor : m_scaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused along with zero and negative factors;
    // UpdateRootRect divides by this value. The scale has no part in sorting, so this goes around
    // Changed and only lays out the rectangle.
    if (!(factor > 0.0f) || !std::isfinite(factor) || factor == m_scaleFactor) return;
    m_scaleFactor = factor;
    if (IsAwakeAndActive() && IsEnabled()) UpdateRootRect();
}

// The search starts at the parent object, so this canvas never finds itself. Its own enabled state
// is not looked at: a disabled canvas with no enabled one above it still counts as a root.
Canvas* Canvas::GetParentCanvas() const {
    GameObject* parent = GetGameObject().GetParent();
    return parent != nullptr ? Of(*parent) : nullptr;
}

bool Canvas::IsRootCanvas() const { return GetParentCanvas() == nullptr; }

// Never null, since the walk begins with this canvas; GetScaleFactor and GetEventCamera build on
// that.
Canvas* Canvas::GetRootCanvas() const {
    const Canvas* canvas = this;
    while (Canvas* parent = canvas->GetParentCanvas()) canvas = parent;
    return const_cast<Canvas*>(canvas);
}

// With root A, B below it without override, C below B with override and D below C without: B sorts
// with A, while C and D sort with C.
const Canvas* Canvas::GetSortingCanvas() const {
    const Canvas* canvas = this;
    while (!canvas->m_overrideSorting) {
        Canvas* parent = canvas->GetParentCanvas();
        if (parent == nullptr) break;
        canvas = parent;
    }
    return canvas;
}

// The root's mode and camera decide, whatever a nested canvas has set for itself. A camera or
// world canvas with no camera assigned gives null too, just like an overlay.
Camera* Canvas::GetEventCamera() const {
    const Canvas* root = GetRootCanvas();
    if (root->m_renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->m_worldCamera.Get();
}

Canvas* Canvas::Of(const GameObject& object) {
    for (const GameObject* node = &object; node != nullptr; node = node->GetParent()) {
        // An inactive object is passed over and does not end the walk, so a search from inside an
        // inactive subtree goes on to the first active ancestor.
        if (!node->IsActiveInHierarchy()) continue;
        if (Canvas* canvas = node->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) return canvas;
    }
    return nullptr;
}

void Canvas::UpdateRootRect() {
    if (!IsRootCanvas()) return;
    RectTransform* rect = GetComponent<RectTransform>();
    if (rect == nullptr) return;
    const Screen& screen = GetEngine().GetScreen();
    const Vector2 pixels{static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())};
    Camera* camera = m_worldCamera.Get();
    // A world canvas leaves before SetLayout, so its rectangle and transform stay as they were
    // set.
    if (m_renderMode == RenderMode::WorldSpace) return;
    const float scale = m_scaleFactor;
    // The size is in canvas units and the transform's scale brings it back to pixels: 1920x1080 at
    // scale 2 gives a rectangle of 960x540 units around the pixel centre (960, 540).
    rect->SetLayout({0, 0}, {0, 0}, pixels * 0.5f, pixels / scale, {0.5f, 0.5f});
    Transform& transform = GetTransform();
    if (m_renderMode == RenderMode::ScreenSpaceCamera && camera != nullptr) {
        // Centred in the camera's view at the plane distance; as many world units per pixel
        // as the camera shows there.
        const Transform& eye = camera->GetTransform();
        const Quaternion rotation = eye.GetRotation();
        const Vector3 centre = eye.GetPosition() + rotation * Vector3{0, 0, m_planeDistance};
        // The middle of the screen's top edge at the same depth, so its distance from the centre
        // is half the visible height in world units. If that is 5.4 on a screen 1080 pixels high,
        // a pixel covers 5.4 / 540 = 0.01 units; at scale factor 2 a canvas unit covers 0.02, and
        // the 540 units of height span the full 10.8.
        const Vector3 top = camera->ScreenToWorldPoint({pixels.x * 0.5f, pixels.y, m_planeDistance});
        const float unitsPerPixel = Magnitude(top - centre) / (pixels.y * 0.5f);
        const float s = unitsPerPixel * scale;
        const Transform* parent = transform.GetParent();
        // SetLocalValues takes values relative to the parent, so the world position and rotation
        // are first brought into the parent's space.
        const Vector3 local = parent != nullptr ? parent->InverseTransformPoint(centre) : centre;
        const Quaternion localRotation = parent != nullptr ? parent->GetRotation().Inverse() * rotation : rotation;
        transform.SetLocalValues(local, localRotation, {s, s, s});
        return;
    }
    // Reached by overlays and by camera canvases without a camera: one world unit per pixel, with
    // the screen's lower left corner at the origin.
    const Transform* parent = transform.GetParent();
    const Vector3 centre{pixels.x * 0.5f, pixels.y * 0.5f, 0.0f};
    if (parent == nullptr) {
        transform.SetLocalValues(centre, {}, {scale, scale, scale});
    } else {
        transform.SetPosition(centre);
        transform.SetRotation({});
        // Dividing by the parent's scale cancels it: a factor of 2 below a parent scaled by 0.5
        // gives a local scale of 4, which is 2 in the world.
        const Vector3 parentScale = parent->GetLossyScale();
        transform.SetLocalScale({scale / parentScale.x, scale / parentScale.y, scale / parentScale.z});
    }
}

void Canvas::TellHierarchy() {
    // Lists lent from ones kept on this thread: a canvas told may enable another meanwhile.
    thread_local std::vector<std::vector<Component*>> belowLists;
    thread_local std::vector<std::vector<Ref<Component>>> toldLists;
    LentList<Component*> below(belowLists);
    GetGameObject().GetComponentsInChildren(below.list);
    LentList<Ref<Component>> lent(toldLists);
    std::vector<Ref<Component>>& told = lent.list;
    // The whole list is gathered before the first call, so callbacks that add, move or destroy
    // objects do not disturb the walk.
    for (Component* component : below.list) {
        if (component != this && component->HearsCanvasHierarchy()) told.emplace_back(component);
    }
    Tell(*this, told.data(), told.data() + told.size());
}

// Each component is checked at its own turn, as an earlier callback may have destroyed or
// deactivated it. An exception is logged and the rest are still told.
void Canvas::Tell(const Canvas& canvas, const Ref<Component>* first, const Ref<Component>* last) {
    for (; first != last; ++first) {
        Component* component = first->Get();
        if (component == nullptr || !component->IsAwakeAndActive()) continue;
        try {
            component->OnCanvasHierarchyChanged();
        } catch (...) {
            canvas.GetEngine().GetLog().Write(LogType::Exception, "OnCanvasHierarchyChanged failed on " + component->GetName());
        }
    }
}

void Canvas::Reenable(const std::vector<Ref<Canvas>>& canvases, Component* owner) {
    thread_local std::vector<std::vector<Component*>> belowLists;
    thread_local std::vector<std::vector<Ref<Component>>> toldLists;
    thread_local std::vector<std::vector<std::pair<std::size_t, std::size_t>>> rangeLists;
    LentList<Component*> below(belowLists);
    LentList<Ref<Component>> lent(toldLists);
    LentList<std::pair<std::size_t, std::size_t>> lentRanges(rangeLists);
    std::vector<Ref<Component>>& told = lent.list;
    // Per canvas, its components' range in `told`; a canvas that is not drawn now (disabled,
    // asleep, inactive) has none and goes the plain way.
    constexpr std::size_t k_plain = ~std::size_t{0};
    // The ranges run parallel to `canvases`, one entry each, including null ones. Two canvases
    // with 3 and 2 components to tell get (0, 3) and (3, 5). Indices are kept instead of pointers
    // because `told` may move in memory as it grows.
    std::vector<std::pair<std::size_t, std::size_t>>& ranges = lentRanges.list;
    for (const Ref<Canvas>& reference : canvases) {
        Canvas* canvas = reference.Get();
        if (canvas == nullptr || !canvas->IsEnabled() || !canvas->IsAwakeAndActive()) {
            // The second pass enables such a canvas with the others, so one that was disabled
            // before the call ends up enabled.
            if (canvas != nullptr) canvas->SetEnabled(false);
            ranges.emplace_back(k_plain, k_plain);
            continue;
        }
        const std::size_t begin = told.size();
        below.list.clear();
        canvas->GetGameObject().GetComponentsInChildren(below.list);
        for (Component* component : below.list) {
            if (component != canvas && component->HearsCanvasHierarchy() && !component->KeepsThroughCanvasReenable())
                told.emplace_back(component);
        }
        ranges.emplace_back(begin, told.size());
        // Quiet only around SetEnabled: OnDisable would otherwise walk the subtree again and tell
        // the components a second time. It is lowered before Tell, so a callback that switches
        // this canvas itself gets the normal telling.
        canvas->m_quiet = true;
        canvas->SetEnabled(false);
        canvas->m_quiet = false;
        Tell(*canvas, told.data() + begin, told.data() + told.size());
    }
    if (owner != nullptr) owner->SetEnabled(false);
    // Enabling in list order hands out rising serials, so among equal sorting orders the last
    // canvas listed is drawn last. The reference is read anew, as a callback of the first pass may
    // have destroyed the canvas.
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i].Get();
        if (canvas == nullptr) continue;
        const auto [begin, end] = ranges[i];
        if (begin == k_plain) {
            canvas->SetEnabled(true);
            continue;
        }
        canvas->m_quiet = true;
        canvas->SetEnabled(true);
        canvas->m_quiet = false;
        Tell(*canvas, told.data() + begin, told.data() + end);
    }
    if (owner != nullptr) owner->SetEnabled(true);
}

void Canvas::OnEnable() {
    UISystem& ui = UISystem::Of(GetEngine());
    // A new serial at each enable moves the canvas behind those already enabled. Registration and
    // layout come before the telling, so the components below find the canvas in place.
    m_enableSerial = ++ui.m_canvasSerial;
    ui.AddCanvas(*this);
    UpdateRootRect();
    if (!m_quiet) TellHierarchy();
}

void Canvas::OnDisable() {
    UISystem::Of(GetEngine()).RemoveCanvas(*this);
    if (!m_quiet) TellHierarchy();
}

// A new parent can turn a root into a nested canvas or the reverse. If it is now nested,
// UpdateRootRect returns without touching the rectangle.
void Canvas::OnTransformParentChanged() {
    UISystem::Of(GetEngine()).CanvasSortingChanged();
    UpdateRootRect();
}

// ---------------------------------------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const {
    switch (m_scaleMode) {
        case ScaleMode::ConstantPixelSize:
            return m_scaleFactor;
        case ScaleMode::ConstantPhysicalSize:
            // A screen that reports no dpi gets factor 1; 192 dpi over the default 96 gives 2.
            return dpi > 0.0f ? dpi / m_defaultSpriteDpi : 1.0f;
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    if (m_referenceResolution.x <= 0.0f || m_referenceResolution.y <= 0.0f) return 1.0f;
    const float wide = screenSize.x / m_referenceResolution.x;
    const float high = screenSize.y / m_referenceResolution.y;
    switch (m_matchMode) {
        case ScreenMatchMode::Expand:
            // For 1920x1080 over a reference of 800x600 the ratios are 2.4 and 1.8. Expand takes
            // 1.8, so the canvas is about 1067x600 and never smaller than the reference; Shrink
            // takes 2.4, giving 800x450, never larger.
            return std::min(wide, high);
        case ScreenMatchMode::Shrink:
            return std::max(wide, high);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blended as logarithms so that doubling and halving weigh the same: ratios 2 and 0.5 at match
    // 0.5 give 2^0 = 1, where a plain average would give 1.25.
    const float logWidth = std::log2(wide);
    const float logHeight = std::log2(high);
    return std::exp2(logWidth + (logHeight - logWidth) * std::clamp(m_match, 0.0f, 1.0f));
}

void CanvasScaler::Apply() {
    // The setters call this at any time, also before the scaler sits on an object; OnEnable
    // applies the values then.
    if (!IsAttached() || !IsAwakeAndActive() || !IsEnabled()) return;
    Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->IsRootCanvas()) return;
    const Screen& screen = GetEngine().GetScreen();
    // A factor of zero, as Expand gives for a screen without width, is refused by the canvas,
    // which keeps its last one.
    canvas->SetScaleFactor(ComputeScaleFactor(
        {static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())}, screen.GetDpi()));
    canvas->SetReferencePixelsPerUnit(m_referencePixelsPerUnit);
}

void CanvasScaler::OnDisable() {
    // Goes back to 1, not to a factor the canvas had before the scaler; the reference pixels per
    // unit stay as last applied.
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.0f);
}

// ---------------------------------------------------------------------------------------------

void CanvasGroup::Changed() {
    // Ray casts and drawing read the groups when they run; the controls below keep their
    // look and so hear of it.
    if (!IsAttached() || !GetGameObject().IsActiveInHierarchy()) return;
    thread_local std::vector<std::vector<Selectable*>> belowLists;
    thread_local std::vector<std::vector<Ref<Selectable>>> toldLists;
    LentList<Selectable*> below(belowLists);
    GetGameObject().GetComponentsInChildren(below.list);
    LentList<Ref<Selectable>> lent(toldLists);
    std::vector<Ref<Selectable>>& told = lent.list;
    // Copied into Refs before the first call, since a control's reaction may destroy another in
    // the list.
    told.assign(below.list.begin(), below.list.end());
    for (const Ref<Selectable>& selectable : told) {
        if (Selectable* s = selectable.Get()) s->OnCanvasGroupChanged();
    }
}

// The alpha and the ray-cast blocking are read where they act (drawing, ray casts); the controls
// below read only the interactable flag (and where the groups stop), so these two tell none of
// them: a screen's fade and its input block on opening and closing walk no hierarchy.
void CanvasGroup::SetAlpha(float alpha) {
    // Keeps the product of alphas in EffectOn between 0 and 1.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    m_alpha = alpha;
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool value) { m_blocksRaycasts = value; }

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == m_ignoreParentGroups) return;
    m_ignoreParentGroups = value;
    Changed();
}

// Alphas 0.5 on the object and 0.5 on its parent give 0.25. If the lower group ignores its parents
// the result is 0.5, as a group is counted before it stops the walk. A disabled group neither
// counts nor stops it, and without groups the neutral defaults remain.
CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect effect;
    for (const GameObject* node = &object; node != nullptr; node = node->GetParent()) {
        const CanvasGroup* group = node->GetComponent<CanvasGroup>();
        if (group == nullptr || !group->IsEnabled()) continue;
        effect.alpha *= group->m_alpha;
        effect.interactable = effect.interactable && group->m_interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group->m_blocksRaycasts;
        if (group->m_ignoreParentGroups) break;
    }
    return effect;
}

}  // namespace kiln
