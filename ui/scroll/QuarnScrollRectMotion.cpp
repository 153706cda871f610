// The moving half of the list scroller: pointer and wheel input, drag, inertia, the elastic or
// clamped ends, the keep-in-view of an expanding view, re-zeroing, the focus snap and the
// auto-scroll.
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/utilities/Extensions.h"
#include "ui/core/GestureController.h"
#include "ui/scroll/QuarnScrollRect.h"
#include "ui/scroll/QuarnScrollerItem.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {

// Picks the component the list scrolls along, x or y, so the steps below can work with one signed
// number for both orientations.
float Axis(kiln::Vector3 v, bool horizontal) { return horizontal ? v.x : v.y; }
float Axis(kiln::Vector2 v, bool horizontal) { return horizontal ? v.x : v.y; }
// The reverse of Axis: the amount goes on the scroll axis and the rest stays zero, so a move built
// with it does not shift the list sideways.
kiln::Vector3 AlongAxis(float amount, bool horizontal) {
    return horizontal ? kiln::Vector3{amount, 0, 0} : kiln::Vector3{0, amount, 0};
}

}  // namespace

// The order of the steps matters. Input settles the drag state that the drag step reads, the
// forces then coast on the speed the drag left, and the bounds come last because they judge the
// position the other steps produced. The hit flags and elastic force they store are therefore used
// one frame later, by the auto-scroll and forces steps. A short or empty list skips all of it.
void QuarnScrollRect::Update() {
    if (!m_isSetup || m_isShort || m_itemList.empty()) return;
    if (!m_hasGraphic || m_graphic.Get() == nullptr || ScrollerCanvas() == nullptr) return;
    for (const kiln::Ref<QuarnScrollerItem>& view : m_itemList) {
        if (view.Get() == nullptr) {
            // A view destroyed from outside: the scroller stops rather than reach through it.
            kiln::Debug::LogError("A view of the Quarn Scroll Rect was destroyed; the scroller stops.\n" +
                                  ExtensionMethods::Extensions::FullPath(GetGameObject()));
            // With the flag down, later frames return at the top of Update, so the error is logged
            // once and not every frame. Snap and AutoScroll call Setup again when they find it
            // down.
            m_isSetup = false;
            return;
        }
    }
    // Without focus the release may happen where it is not seen here, which would leave the
    // content stuck to the pointer.
    if (!GetEngine().GetApplication().IsFocused() || (m_isDragging && !GestureController::CanDrag())) StopDrag();
    InputStep();
    DragStep();
    ForcesStep();
    kiln::Transform& content = m_components.m_content->GetTransform();
    if (content.GetHasChanged()) {
        // The keep-in-view and bounds steps run after this check, so wrapping for what they move
        // waits until the next Update.
        content.SetHasChanged(false);
        CheckWrapping();
    }
    if (m_hasExpandingItem && !m_isDragging) KeepExpandingInView();
    CheckBounds();
}

// ---- input ----

kiln::Vector2 QuarnScrollRect::PointerScreenPosition() const {
    const kiln::Input& input = GetEngine().GetInput();
    // While a touch exists the mouse is not consulted, and of several touches only number 0
    // counts. The press and release tests follow the same rule, so all three agree on the pointer.
    return input.GetTouchCount() > 0 ? input.GetTouch(0).position : input.GetMousePosition();
}

bool QuarnScrollRect::PrimaryPointerPressed() const {
    const kiln::Input& input = GetEngine().GetInput();
    if (input.GetTouchCount() > 0) return input.GetTouch(0).phase == kiln::TouchPhase::Began;
    return input.GetMouseButtonDown(0);
}

bool QuarnScrollRect::PrimaryPointerReleased() const {
    const kiln::Input& input = GetEngine().GetInput();
    if (input.GetTouchCount() > 0) {
        const kiln::TouchPhase phase = input.GetTouch(0).phase;
        // A cancelled touch counts as a release too; otherwise the drag would go on after the
        // finger is lost.
        return phase == kiln::TouchPhase::Ended || phase == kiln::TouchPhase::Canceled;
    }
    return input.GetMouseButtonUp(0);
}

kiln::Canvas* QuarnScrollRect::ScrollerCanvas() const {
    kiln::Graphic* graphic = m_graphic.Get();
    return graphic != nullptr ? graphic->GetCanvas() : nullptr;
}

// With an event camera the result is a world point on the canvas plane, without one it is plain
// screen pixels. Drag distances are differences of two such points, so their unit depends on the
// canvas.
kiln::Vector3 QuarnScrollRect::MousePosition() const {
    const kiln::Vector2 screen = PointerScreenPosition();
    if (kiln::Canvas* canvas = ScrollerCanvas()) {
        if (kiln::Camera* camera = canvas->GetEventCamera()) {
            const kiln::Canvas* root = canvas->GetRootCanvas();
            const float distance = root != nullptr ? root->GetPlaneDistance() : canvas->GetPlaneDistance();
            return camera->ScreenToWorldPoint({screen.x, screen.y, distance});
        }
    }
    return {screen.x, screen.y, 0};
}

bool QuarnScrollRect::PointerInHitZone() const {
    // The override replaces the viewport as the hit zone rather than adding to it. If the chosen
    // one is null, no press or hover counts as inside.
    kiln::RectTransform* zone = m_doesOverrideHitZone ? m_advanced.m_overrideHitZone.Get() : m_components.m_viewport.Get();
    if (zone == nullptr) return false;
    kiln::Canvas* canvas = ScrollerCanvas();
    return kiln::RectTransform::RectangleContainsScreenPoint(*zone, PointerScreenPosition(),
                                                             canvas != nullptr ? canvas->GetEventCamera() : nullptr);
}

// Decides whether a press may start a drag. Being inside the zone is not enough: the front raycast
// hit must have the sorting order of the scroller's own canvas, so a popup drawn above the list at
// another order keeps its presses.
bool QuarnScrollRect::HitTest() const {
    if (!PointerInHitZone() || kiln::EventSystem::Current(GetEngine()) == nullptr || m_graphic.Get() == nullptr) return false;
    std::vector<kiln::RaycastResult> results;
    kiln::UIRaycast(GetEngine(), PointerScreenPosition(), results);
    // Nothing was hit by the raycast, so nothing covers the list and the press is taken.
    if (results.empty()) return true;
    // Checked, not caught: without a canvas of its own or a hit object the press is not taken.
    const kiln::Canvas* canvas = ScrollerCanvas();
    const kiln::Canvas* sorting = canvas != nullptr ? canvas->GetSortingCanvas() : nullptr;
    if (sorting == nullptr || results.front().gameObject == nullptr) {
        kiln::Debug::LogWarning("Quarn Scroll Rect hit test found no canvas or no hit object; the press is not taken.");
        return false;
    }
    return results.front().sortingOrder == sorting->GetSortingOrder();
}

void QuarnScrollRect::InputStep() {
    if (PrimaryPointerPressed() && HitTest()) BeginDrag();
    const float wheel = GetEngine().GetInput().GetAxis(k_scrollWheelAxis);
    // The wheel works with the pointer outside the zone as long as the list is still moving faster
    // than 1 unit per second. An auto-scroll ignores it.
    if (wheel != 0.0f && !m_isAutoScrolling && (std::abs(m_scrollSpeed) > 1.0f || PointerInHitZone())) {
        // For a tenth of a second after a wheel step ForcesStep does not move the content, so
        // inertia and the elastic pull do not fight the wheel.
        m_scrollWheelTimer = Now() + 0.1;
        const float amount = wheel * m_advanced.m_scrollWheelSensitivity;
        // The sign flips for vertical lists: a wheel value of 0.1 with a sensitivity of 300 gives
        // Drag(-30), which moves the content down and shows earlier items.
        Drag(m_isHorizontal ? amount : -amount);
    }
    if (PrimaryPointerReleased()) StopDrag();
}

void QuarnScrollRect::BeginDrag() {
    if (m_isAutoScrolling) return;
    m_totalDragDistance = 0.0f;
    // DragStep measures from this point. Without the fresh start its first step would jump by the
    // distance from where the previous drag ended.
    m_lastMousePosition = MousePosition();
    m_isDragging = true;
    // A drag ends the clamping that a focus snap switched on, so CheckBounds goes back to the
    // configured movement type.
    m_isFocusMovement = false;
}

bool QuarnScrollRect::ViewsReceiveHits() const {
    kiln::CanvasGroup* group = m_contentGroup.Get();
    // Without a canvas group hits cannot be blocked, so the views count as receiving them.
    return group == nullptr || group->GetBlocksRaycasts();
}

void QuarnScrollRect::SetViewsReceiveHits(bool receive) {
    if (kiln::CanvasGroup* group = m_contentGroup.Get()) group->SetBlocksRaycasts(receive);
}

void QuarnScrollRect::StopDrag() {
    // Being idle is not enough to return early: if hits are still blocked, the call goes on so
    // that they can be restored.
    if (!m_isDragging && ViewsReceiveHits()) return;
    // An auto-scroll keeps the views blocked until StopAutoScroll gives the hits back.
    if (!m_isAutoScrolling) SetViewsReceiveHits(true);
    m_isDragging = false;
}

void QuarnScrollRect::DragStep() {
    // An auto-scroll takes the place of the pointer: while it runs, the content does not follow a
    // drag.
    if (m_isAutoScrolling) {
        AutoScrollStep();
        return;
    }
    if (!m_isDragging) return;
    const kiln::Vector3 position = MousePosition();
    const float d = Axis(position - m_lastMousePosition, m_isHorizontal) * m_advanced.m_scrollSensitivity;
    m_lastMousePosition = position;
    const float dt = FrameTime();
    // The last frame's speed stays after the release and becomes the inertia: 12 units in 0.02
    // seconds leave 600 units per second. A frame of no time keeps the older speed instead of
    // dividing by zero.
    if (dt > 0.0f) m_scrollSpeed = d / dt;
    m_totalDragDistance += std::abs(d);
    // The distance adds up in both directions, so 10 forward and 10 back count as 20. Past the
    // threshold the views stop receiving hits, which keeps a scroll from also acting on the view
    // under the pointer; a smaller movement leaves them clickable.
    if (m_contentGroup.Get() != nullptr && ViewsReceiveHits() && m_totalDragDistance > m_advanced.m_dragDisableThreshold) {
        SetViewsReceiveHits(false);
    }
    Drag(d);
}

// ---- moves ----

void QuarnScrollRect::MoveContentWorld(kiln::Vector3 worldDelta) {
    kiln::RectTransform& content = *m_components.m_content;
    const kiln::Transform* parent = content.GetTransform().GetParent();
    // The anchored position is measured in the parent's space, so the world delta is converted
    // first. Without a parent the two spaces are the same.
    const kiln::Vector3 local = parent != nullptr ? parent->InverseTransformVector(worldDelta) : worldDelta;
    content.SetAnchoredPosition(content.GetAnchoredPosition() + kiln::Vector2{local.x, local.y});
}

void QuarnScrollRect::Drag(float amount) { MoveContentWorld(AlongAxis(amount, m_isHorizontal)); }

void QuarnScrollRect::Translate(kiln::Vector2 delta) {
    kiln::Vector3 world{delta.x, delta.y, 0};
    if (kiln::Canvas* canvas = ScrollerCanvas(); canvas != nullptr && canvas->GetEventCamera() != nullptr) {
        const kiln::Canvas* root = canvas->GetRootCanvas();
        const float distance = root != nullptr ? root->GetPlaneDistance() : canvas->GetPlaneDistance();
        // With an event camera the delta is divided by the plane distance: 50 at a distance of 100
        // becomes 0.5. A distance of zero leaves it undivided.
        if (distance != 0.0f) world = world * (1.0f / distance);
    }
    MoveContentWorld(world);
}

// Moves the content by the correction and each view back by the same amount, so nothing appears to
// move while the content's position gets nearer to zero. Without this a long scroll, above all in
// a looped list, would reach positions where floats are too coarse for smooth movement.
void QuarnScrollRect::RezeroTranslate(float correction) {
    const kiln::Vector3 world = AlongAxis(correction, m_isHorizontal);
    MoveContentWorld(world);
    // The views are anchored inside the content, so their share is converted to the content's
    // space and not to its parent's.
    const kiln::Vector3 local = m_components.m_content->GetTransform().InverseTransformVector(world);
    for (QuarnScrollerItem* view : Views()) {
        kiln::RectTransform& rect = view->RectTransform();
        rect.SetAnchoredPosition(rect.GetAnchoredPosition() - kiln::Vector2{local.x, local.y});
    }
}

void QuarnScrollRect::ForcesStep() {
    if (!m_advanced.m_inertia || m_isDragging) return;
    // Both values have to be small before the list rests; a list that has stopped beyond its end
    // still needs the elastic pull.
    if (std::abs(m_scrollSpeed) <= 1.0f && std::abs(m_elasticForce) <= 1.0f) return;
    // A quarter of the deceleration rate is taken off per call: at a rate of 0.2, a speed of 800
    // becomes 760.
    float s = m_scrollSpeed - m_scrollSpeed * m_advanced.m_decelerationRate * 0.25f;
    // A rate above 4 would take off more than the whole speed and reverse it, so a change of sign
    // counts as a stop.
    if ((m_scrollSpeed > 0.0f && s <= 0.0f) || (m_scrollSpeed < 0.0f && s >= 0.0f)) s = 0.0f;
    m_scrollSpeed = s;
    // The elastic force adds to this frame's move but not to the stored speed, so it does not
    // build up. The speed keeps decaying even while the wheel timer holds back the move.
    if (Now() > m_scrollWheelTimer) Drag((s + m_elasticForce) * FrameTime());
}

void QuarnScrollRect::KeepExpandingInView() {
    QuarnScrollerItem* view = m_expandingItem.Get();
    // The watch ends when the time is up or the view is gone, whichever comes first.
    if (view == nullptr || Now() > m_expansionTimer) {
        m_expandingItem = nullptr;
        m_hasExpandingItem = false;
        return;
    }
    const float lead = LeadingEdge(*view);
    const float trail = TrailingEdge(*view);
    if (m_isHorizontal) {
        const float width = ViewportWidth();
        if (lead < 0.0f) {
            Drag(-lead);
        } else if (trail > width) {
            Drag(width - trail);
        }
    } else {
        const float height = ViewportHeight();
        if (trail < -height) {
            // The vertical axis runs from 0 at the top to -height at the bottom. With a height of
            // 600 and a trailing edge at -640, this drags by 40, upwards.
            Drag(-height - trail);
        } else if (lead > 0.0f) {
            Drag(-lead);
        }
    }
}

// ---- ends ----

void QuarnScrollRect::ApplyOvershoot(float overshoot, MovementType movement) {
    const auto along = [this](float amount) { return m_isHorizontal ? kiln::Vector2{amount, 0} : kiln::Vector2{0, amount}; };
    if (movement == MovementType::Elastic) {
        const float buffer = m_advanced.m_elasticBuffer;
        // The part of the overshoot beyond the buffer is taken back at once and the speed is
        // dropped. With a buffer of 100, an overshoot of -130 is translated by -30.
        if (std::abs(overshoot) > buffer) {
            Translate(along(overshoot < 0.0f ? overshoot + buffer : overshoot - buffer));
            m_scrollSpeed = 0.0f;
        }
        // The force follows the whole overshoot and shares its sign, which points back to the
        // line. ForcesStep applies it on the next frame.
        m_elasticForce = overshoot * m_advanced.m_elasticConstant;
    } else if (movement == MovementType::Clamped) {
        Translate(along(overshoot));
        m_scrollSpeed = 0.0f;
    }
}

void QuarnScrollRect::CheckBounds() {
    // The results are rebuilt from nothing on each call, so a list back within its ends loses its
    // elastic pull and hit flags.
    m_hitMinBounds = false;
    m_hitMaxBounds = false;
    m_elasticForce = 0.0f;
    // After a focus snap the ends are hard, so a snap close to an end does not spring back
    // visibly.
    const MovementType movement = m_isFocusMovement ? MovementType::Clamped : m_advanced.m_movementType;
    const std::vector<QuarnScrollerItem*> views = Views();
    if (!m_isLooped && movement != MovementType::Unrestricted && !views.empty()) {
        QuarnScrollerItem& first = *views.front();
        // The start can be overrun only while the first view shows item 0; with a later item in
        // front there is still more to scroll to.
        if (first.Index() <= 0) {
            const float edge = LeadingEdge(first);
            const float line = m_isHorizontal ? m_padding : -m_padding;
            if (m_isHorizontal ? edge > line : edge < line) {
                m_hitMinBounds = true;
                // Vertical example with a padding of 20: the line is at -20, and a top edge at -50
                // gives an overshoot of 30, which moves the content up.
                ApplyOvershoot(line - edge, movement);
            }
        }
        const int n = m_numberOfItems;
        // Here the views outnumber the items by more than the buffer, so there is nothing to
        // scroll: both ends count as hit and the content is held at its start.
        if (m_itemCount > n + m_advanced.m_itemBuffer) {
            m_hitMinBounds = m_hitMaxBounds = true;
            SetContentPosition(StartPosition());
            m_scrollSpeed = 0.0f;
        } else {
            // Finds the view that should show the last item. With 3 items and an m_itemCount of 5
            // the spare views follow position 2, so that one is tested; with 50 items and 8 views
            // it is the last view, position 7.
            const std::size_t lastPosition = static_cast<std::size_t>(m_itemCount > n ? n - 1 : m_itemCount - 1);
            if (lastPosition < views.size() && views[lastPosition]->Index() >= n - 1) {
                QuarnScrollerItem& last = *views[lastPosition];
                const float edge = TrailingEdge(last);
                const float line = m_isHorizontal ? ViewportWidth() - m_padding : m_padding - ViewportHeight();
                if (m_isHorizontal ? edge < line : edge > line) {
                    m_hitMaxBounds = true;
                    ApplyOvershoot(line - edge, movement);
                }
            }
        }
    }
    if (m_isAutoScrolling) return;
    const float position = Axis(ContentPosition(), m_isHorizontal);
    // One threshold is taken off per frame. If it were 5000 and world and parent units matched, a
    // position of 5200 would become 200.
    if (position > k_rezeroThreshold) {
        RezeroTranslate(-k_rezeroThreshold);
    } else if (position < -k_rezeroThreshold) {
        RezeroTranslate(k_rezeroThreshold);
    }
}

// ---- focus snap ----

void QuarnScrollRect::Snap(float focus) {
    if (!m_isSetup) Setup();
    // A short list is laid out once and does not move.
    if (!m_isSetup || m_isShort || m_itemList.empty() || m_itemCount <= 0) return;
    // The upper limit keeps the floor below on a real item: with 10 items, a focus of 25 becomes
    // 9.5 and so item 9.
    focus = std::max(0.0f, std::min(focus, static_cast<float>(m_numberOfItems) - 0.5f));
    const int i = static_cast<int>(std::floor(focus));
    const std::vector<QuarnScrollerItem*> views = Views();
    m_placed.assign(1, views.front());
    m_front.clear();
    m_back.clear();
    GiveIndex(*views.front(), i);
    views.front()->RectTransform().SetAnchoredPosition(m_anchoredPosition);
    // The first view becomes the fixed point that shows item i, and the others are shared out
    // around it. With an m_itemCount of 8, views 1 to 3 go to the front list and 4 to 7 to the
    // back list.
    const std::size_t frontCount = static_cast<std::size_t>((m_itemCount - 1) / 2);
    for (std::size_t k = 1; k < views.size(); ++k) (k <= frontCount ? m_front : m_back).push_back(views[k]);
    RebuildScroller(m_placed, m_back, m_front);
    // Item 0 rests at the start position instead of the viewport's centre, and the fraction is
    // dropped, so a focus of 0.4 also lands there.
    if (i == 0) {
        SetContentPosition(m_anchoredPosition);
        return;
    }
    // The fraction picks a point past the item's middle: 4.0 aims at the centre of item 4, 4.5 at
    // its trailing edge. For a view 100 high in a viewport of 600, a fraction of 0 gives 50 - 300
    // = -250.
    const float f = focus - static_cast<float>(i);
    QuarnScrollerItem& first = *m_itemList.front();
    if (m_isHorizontal) {
        SetContentPosition({ViewportWidth() * 0.5f - (f + 0.5f) * ViewWidth(first), m_anchoredPosition.y});
    } else {
        SetContentPosition({m_anchoredPosition.x, (f + 0.5f) * ViewHeight(first) - ViewportHeight() * 0.5f});
    }
    m_isFocusMovement = true;
}

// ---- auto-scroll ----

void QuarnScrollRect::AutoScroll(float focus) {
    if (!m_isSetup) Setup();
    // Clamped to the last index. A fraction is kept for the distance test and the snap, while the
    // steered approach uses the whole item.
    m_autoScrollTarget = std::max(0.0f, std::min(focus, static_cast<float>(m_numberOfItems - 1)));
    m_isDragging = false;
    m_isFocusMovement = false;
    m_targetItem = nullptr;
    m_hasTargetItem = false;
    m_isAutoScrolling = true;
    SetViewsReceiveHits(false);
}

void QuarnScrollRect::StopAutoScroll() {
    m_isDragging = false;
    m_isFocusMovement = false;
    m_targetItem = nullptr;
    m_hasTargetItem = false;
    m_isAutoScrolling = false;
    SetViewsReceiveHits(true);
    // Left standing, this speed would let ForcesStep coast on past the target.
    m_scrollSpeed = 0.0f;
}

void QuarnScrollRect::AutoScrollStep() {
    const std::vector<QuarnScrollerItem*> views = Views();
    if (views.empty()) {
        StopAutoScroll();
        return;
    }
    const int t = static_cast<int>(std::floor(m_autoScrollTarget));
    const int n = m_numberOfItems;
    float force = m_advanced.m_autoscroll.m_autoscrollForce;
    const int first = views.front()->Index();
    const int last = views.back()->Index();
    // Sign of the content movement that brings up higher indexes: a horizontal list moves left, a
    // vertical one moves up.
    const float forward = m_isHorizontal ? -1.0f : 1.0f;
    const int teleport = m_advanced.m_autoscroll.m_autoscrollTeleportThresh;
    float direction = 0.0f;
    bool arrived = false;
    // A target farther than the threshold from the views is reached by a focus snap.
    const auto teleported = [&](int from) {
        // With a threshold of 20, a last view at 8 and a target of 40, the distance of 32 leads to
        // a snap. A threshold below 1 turns snapping off.
        if (teleport < 1 || std::abs(static_cast<float>(from) - m_autoScrollTarget) <= static_cast<float>(teleport)) return false;
        const float target = m_autoScrollTarget;
        // Stopping has to come first, because it clears the focus flag that Snap sets.
        StopAutoScroll();
        Snap(target);
        return true;
    };
    if (t < first && first < last) {
        direction = -forward;
        // The loop may be shorter the other way. With 100 items, the last view at 95 and target 5,
        // going back takes 90 items and going on takes 10, so the direction turns forward.
        if (m_isLooped && last - t > t + n - last) direction = forward;
        if (teleported(first)) return;
    } else if (t > last && first < last) {
        direction = forward;
        if (m_isLooped && t - last > last - t + n) direction = -forward;
        if (teleported(last)) return;
    } else {
        QuarnScrollerItem* target = m_hasTargetItem ? m_targetItem.Get() : nullptr;
        // A view can be given another item while scrolling, so the remembered one is kept only as
        // long as it still shows the target.
        if (target == nullptr || target->Index() != t) {
            target = nullptr;
            for (QuarnScrollerItem* view : views) {
                if (view->Index() == t) {
                    target = view;
                    break;
                }
            }
            m_targetItem = target;
            m_hasTargetItem = target != nullptr;
        }
        if (target != nullptr) {
            kiln::RectTransform& rect = target->RectTransform();
            const kiln::Vector2 content = ContentPosition();
            const float centre = m_isHorizontal ? rect.GetAnchoredPosition().x + content.x + ViewWidth(*target) * 0.5f
                                                : rect.GetAnchoredPosition().y + content.y - ViewHeight(*target) * 0.5f;
            const float viewportCentre = m_isHorizontal ? ViewportWidth() * 0.5f : -ViewportHeight() * 0.5f;
            const float v = viewportCentre - centre;
            direction = v >= 0.0f ? 1.0f : -1.0f;
            // Inside the near limit the force fades and the damping grows. With a limit of 200 and
            // 50 to go, k is 0.25: a quarter of the force and three quarters of the near damping.
            const float k = std::min(std::abs(v) / m_advanced.m_autoscroll.m_autoscrollNearLimit, 1.0f);
            force = m_advanced.m_autoscroll.m_autoscrollForce * k;
            m_scrollSpeed -= m_scrollSpeed * m_advanced.m_autoscroll.m_autoscrollNearDamping * (1.0f - k);
            // Both tests are needed, as a fast list can pass the centre without stopping there.
            arrived = std::abs(v) < 1.0f && std::abs(m_scrollSpeed) < 1.0f;
        } else if (m_isLooped) {
            // No view shows the target and the visible indexes may run across the wrap. Targets in
            // the lower half are then taken as ahead and the others as behind: of 100 items, 30
            // goes forward and 80 back.
            direction = t > n / 2 ? -forward : forward;
        } else {
            kiln::Debug::LogError("Unable to reach autoscroll target!");
            StopAutoScroll();
            return;
        }
    }
    const float dt = FrameTime();
    m_scrollSpeed += force * direction * dt;
    const bool towardEnd = m_isHorizontal ? direction <= 0.0f : direction > 0.0f;
    // The hit flags come from the previous frame's CheckBounds. An item near an end may be unable
    // to reach the centre, so touching the end also finishes the run.
    if (towardEnd && m_hitMaxBounds) {
        Drag(m_scrollSpeed * dt);
        StopAutoScroll();
        return;
    }
    if (!towardEnd && m_hitMinBounds) arrived = true;
    Drag(m_scrollSpeed * dt);
    // The last move comes before the stop, which sets the speed to zero.
    if (arrived) StopAutoScroll();
}

}  // namespace pitlune
