/*
 * Computes a rectangle from anchors, pivot, anchored position and size delta relative to the
 * parent's rectangle, and writes the resulting position to the Transform. The layout setters
 * funnel into SetLayout, which drops unchanged values and otherwise runs Apply. Apply updates this
 * rectangle first, then the children that depend on it, and finally tells the object's components
 * about a new size. The screen point functions work on the stored rectangle and the Transform's
 * world matrix.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kiln {

// m_layoutVersion is not taken over, and the observer registration is made in OnAttached, not
// here.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      m_anchorMin(other.m_anchorMin),
      m_anchorMax(other.m_anchorMax),
      m_anchoredPosition(other.m_anchoredPosition),
      m_sizeDelta(other.m_sizeDelta),
      m_pivot(other.m_pivot),
      m_rect(other.m_rect) {}

// The Transform holds a plain pointer to its observer, which would dangle after this. It is
// cleared only if it still points here, so another observer stays registered.
RectTransform::~RectTransform() {
    if (IsAttached() && GetTransform().GetObserver() == this) GetTransform().SetObserver(nullptr);
}

// The forced Apply reaches the children even when the computed rectangle equals the stored one, as
// it can after a copy. It does not send this object's own components a dimensions change.
void RectTransform::OnAttached() {
    GetTransform().SetObserver(this);
    Apply(true);
}

// Only the direct parent counts: a plain object in between gives null, even if a rectangle sits
// higher up.
RectTransform* RectTransform::GetParentRect() const {
    GameObject* parent = GetGameObject().GetParent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetAnchorMin(Vector2 value) { SetLayout(value, m_anchorMax, m_anchoredPosition, m_sizeDelta, m_pivot); }
void RectTransform::SetAnchorMax(Vector2 value) { SetLayout(m_anchorMin, value, m_anchoredPosition, m_sizeDelta, m_pivot); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) { SetLayout(min, max, m_anchoredPosition, m_sizeDelta, m_pivot); }
void RectTransform::SetAnchoredPosition(Vector2 value) {
    SetLayout(m_anchorMin, m_anchorMax, value, m_sizeDelta, m_pivot);
}
void RectTransform::SetSizeDelta(Vector2 value) { SetLayout(m_anchorMin, m_anchorMax, m_anchoredPosition, value, m_pivot); }
void RectTransform::SetPivot(Vector2 value) { SetLayout(m_anchorMin, m_anchorMax, m_anchoredPosition, m_sizeDelta, value); }

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta,
                              Vector2 pivot) {
    // Setting equal values costs no walk through the children and sends no messages. Otherwise all
    // five values are stored before the one Apply, so no half-changed combination is ever laid
    // out.
    if (anchorMin == m_anchorMin && anchorMax == m_anchorMax && anchoredPosition == m_anchoredPosition &&
        sizeDelta == m_sizeDelta && pivot == m_pivot) {
        return;
    }
    m_anchorMin = anchorMin;
    m_anchorMax = anchorMax;
    m_anchoredPosition = anchoredPosition;
    m_sizeDelta = sizeDelta;
    m_pivot = pivot;
    Apply(false);
}

// The offsets are the distances of the lower left corner from the minimum anchor point and of the
// upper right corner from the maximum one. With x position 10, size delta 100 and pivot 0.5 they
// are -40 and 60.
Vector2 RectTransform::GetOffsetMin() const { return m_anchoredPosition - Scale(m_sizeDelta, m_pivot); }
Vector2 RectTransform::GetOffsetMax() const {
    return m_anchoredPosition + Scale(m_sizeDelta, Vector2{1.0f - m_pivot.x, 1.0f - m_pivot.y});
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // Keeps the upper right corner in place by moving the position and shrinking the size
    // together. Raising the -40 above to -20 gives offset 20, position 20 and size delta 80, so
    // the maximum stays at 20 + 40 = 60.
    const Vector2 offset = value - GetOffsetMin();
    SetLayout(m_anchorMin, m_anchorMax, m_anchoredPosition + Scale(offset, Vector2{1.0f - m_pivot.x, 1.0f - m_pivot.y}),
              m_sizeDelta - offset, m_pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 offset = value - GetOffsetMax();
    // The position moves by the pivot's share of the growth, which leaves the minimum offset
    // unchanged.
    SetLayout(m_anchorMin, m_anchorMax, m_anchoredPosition + Scale(offset, m_pivot), m_sizeDelta + offset, m_pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const RectTransform* parent = GetParentRect();
    const float parentSize = parent != nullptr ? (a == 0 ? parent->m_rect.width : parent->m_rect.height) : 0.0f;
    const float anchorSpan = a == 0 ? m_anchorMax.x - m_anchorMin.x : m_anchorMax.y - m_anchorMin.y;
    // Solves Apply's size formula for the size delta. With a parent 400 wide, anchors 0.25 to 0.75
    // and a wanted size of 300, the anchors already span 200 and the delta becomes 100. Without a
    // parent rectangle the delta is the size itself.
    Vector2 sizeDelta = m_sizeDelta;
    (a == 0 ? sizeDelta.x : sizeDelta.y) = size - parentSize * anchorSpan;
    SetSizeDelta(sizeDelta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool end = edge == Edge::Right || edge == Edge::Top;
    Vector2 anchorMin = m_anchorMin;
    Vector2 anchorMax = m_anchorMax;
    Vector2 position = m_anchoredPosition;
    Vector2 sizeDelta = m_sizeDelta;
    const float anchor = end ? 1.0f : 0.0f;
    const float pivot = horizontal ? m_pivot.x : m_pivot.y;
    // Both anchors on this axis collapse onto the chosen edge, so the position is measured from
    // there to the pivot. For size 100, inset 10 and pivot 0.5 it is 60 from the left edge and -60
    // from the right. The other axis keeps its values.
    const float along = end ? -inset - size * (1.0f - pivot) : inset + size * pivot;
    if (horizontal) {
        anchorMin.x = anchorMax.x = anchor;
        sizeDelta.x = size;
        position.x = along;
    } else {
        anchorMin.y = anchorMax.y = anchor;
        sizeDelta.y = size;
        position.y = along;
    }
    SetLayout(anchorMin, anchorMax, position, sizeDelta, m_pivot);
}

// Goes around SetLayout's equality test, because the parent's rectangle can change while the
// values here stay the same.
void RectTransform::Recalculate() { Apply(false); }

void RectTransform::OnTransformParentChangedInternal() {
    Recalculate();
    MarkParentLayout();
}

void RectTransform::MarkParentLayout() {
    if (!IsAttached() || !IsAlive()) return;
    LayoutRebuilder::MarkParentForRebuild(GetGameObject());
}

void RectTransform::Apply(bool force) {
    const RectTransform* parent = GetParentRect();
    const Rect parentRect = parent != nullptr ? parent->m_rect : Rect{};
    const Vector2 parentSize = parentRect.size();
    // For a centred parent 400 wide (x from -200), anchors 0.25 to 0.75, size delta 100, pivot 0.5
    // and position 10: the size is 200 + 100 = 300, the rectangle starts at -150, the reference
    // point is 0 and the local position is 10.
    const Vector2 size = Scale(parentSize, m_anchorMax - m_anchorMin) + m_sizeDelta;
    // The rectangle is relative to the pivot, which is the Transform's origin.
    const Rect rect{-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    const Vector2 reference = parentRect.min() + Scale(parentSize, Lerp(m_anchorMin, m_anchorMax, m_pivot));
    const Vector2 position = reference + m_anchoredPosition;

    // Both comparisons need the old rectangle, so they come before it is overwritten. A changed
    // pivot moves the rectangle without resizing it; a changed anchored position does neither.
    const bool resized = !(rect.size() == m_rect.size());
    const bool moved = !(rect == m_rect);
    m_rect = rect;
    ++m_layoutVersion;
    Transform& transform = GetTransform();
    const Vector3 local = transform.GetLocalPosition();
    transform.SetLocalPosition({position.x, position.y, local.z});
    // When only the position changed, the children follow through the Transform and need no new
    // layout.
    if (!moved && !force) return;
    // The children's anchors depend on this rectangle.
    for (GameObject* child : GetGameObject().GetChildren()) {
        // The descent is not forced, so it ends at a child whose rectangle comes out the same,
        // such as one of fixed size that merely shifts.
        if (RectTransform* childRect = child->GetComponent<RectTransform>()) childRect->Apply(false);
    }
    // The children are already up to date here, so a handler that looks at them sees their new
    // rectangles.
    if (resized && !force) {
        // The components are told from a list taken first (one may add or remove components).
        // The list of the few components an object usually holds stays on the stack: a rectangle
        // resized every frame (a highlight following a moving element) allocates nothing.
        constexpr std::size_t kRectInlineTold = 8;
        std::array<Ref<Component>, kRectInlineTold> inlineTold;
        std::vector<Ref<Component>> moreTold;
        std::size_t count = 0;
        for (std::size_t i = 0; i < GetGameObject().GetComponentCount(); ++i) {
            Component& component = GetGameObject().GetComponentAt(i);
            if (!component.IsAwakeAndActive()) continue;
            if (count < kRectInlineTold) {
                inlineTold[count] = &component;
            } else {
                moreTold.emplace_back(&component);
            }
            ++count;
        }
        const auto tell = [this](const Ref<Component>& reference) {
            if (Component* component = reference.Get()) {
                // An exception is logged and swallowed so that the remaining components are still
                // told.
                try {
                    component->OnRectTransformDimensionsChange();
                } catch (...) {
                    GetEngine().GetLog().Write(LogType::Exception, "OnRectTransformDimensionsChange failed on " + GetName());
                }
            }
        };
        // The first eight go before the overflow, which preserves component order.
        for (std::size_t i = 0; i < std::min(count, kRectInlineTold); ++i) tell(inlineTold[i]);
        for (const Ref<Component>& reference : moreTold) tell(reference);
    }
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    // Lower left, upper left, upper right, lower right.
    return {Vector3{m_rect.xMin(), m_rect.yMin(), 0}, Vector3{m_rect.xMin(), m_rect.yMax(), 0},
            Vector3{m_rect.xMax(), m_rect.yMax(), 0}, Vector3{m_rect.xMax(), m_rect.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4x4& world = GetTransform().GetLocalToWorldMatrix();
    for (Vector3& corner : corners) corner = world.MultiplyPoint(corner);
    return corners;
}

bool RectTransform::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* camera, Vector3& worldPoint) {
    const Matrix4x4& world = rect.GetTransform().GetLocalToWorldMatrix();
    // The plane of the rectangle: through its origin, across its z axis.
    const Vector3 normal = world.MultiplyVector({0, 0, 1});
    const Vector3 origin = world.GetPosition();
    if (camera == nullptr) {
        // Overlay: the ray runs along z through the pixel.
        if (std::fabs(normal.z) < 1e-8f) return false;
        // Solves the plane equation for z at the pixel's x and y; an unrotated rectangle simply
        // gives its origin's z. A plane seen edge-on has no such point, hence the test on the
        // normal before dividing.
        const float z = origin.z - (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
        worldPoint = {screenPoint.x, screenPoint.y, z};
        return true;
    }
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    const float facing = Dot(ray.direction, normal);
    if (std::fabs(facing) < 1e-8f) return false;
    // The distance may be negative, for a plane behind the ray's origin, and the result is still
    // true.
    const float distance = Dot(origin - ray.origin, normal) / facing;
    worldPoint = ray.origin + ray.direction * distance;
    return true;
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    // The point lies in the rectangle's plane, so dropping local z loses nothing. The result is
    // relative to the pivot, like m_rect, and can be tested against it directly.
    localPoint = ToVector2(rect.GetTransform().InverseTransformPoint(world));
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.m_rect.Contains(local);
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    // Without a camera, world units are screen pixels.
    if (camera == nullptr) return ToVector2(worldPoint);
    return ToVector2(camera->WorldToScreenPoint(worldPoint));
}

RectTransform& EnsureRectTransform(GameObject& object) {
    if (RectTransform* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

}  // namespace kiln
