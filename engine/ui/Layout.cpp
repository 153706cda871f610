/*
 * Works out sizes and places for UI objects in two steps per axis: sizes are gathered from the
 * leaves up, then applied from the root down. The marking functions pass a changed rect to
 * UISystem; Rebuild takes a list of rects, climbs to the outermost group concerned and finishes
 * width before height. Layout groups collect their children in the horizontal gathering step and
 * reuse that list and the stored totals later, so the steps must keep their order. LayoutUtility
 * links the levels: groups and fitters read sizes through it.
 */
#include "engine/ui/Layout.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {
// Picks one value from the active layout elements on the object: the highest priority wins, and
// among equal priorities the largest value. With 50 at priority 1 and 80 at priority 0 the result
// is 50; at the same priority it is 80. Returns -1 when no element has a value to give.
template <typename Read>
float Reported(const RectTransform& rect, Read read) {
    float best = -1.0f;
    int priority = -1000000;
    const GameObject& object = rect.GetGameObject();
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        const Component& component = object.GetComponentAt(i);
        if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
        const auto* element = dynamic_cast<const ILayoutElement*>(&component);
        if (element == nullptr) continue;
        const float value = read(*element);
        // A negative value means no opinion. It is skipped before the priority is looked at, so a
        // high-priority element can leave one size to the others.
        if (value < 0.0f) continue;
        const int p = element->GetLayoutPriority();
        if (p > priority) {
            priority = p;
            best = value;
        } else if (p == priority && value > best) {
            best = value;
        }
    }
    return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    const float v = Reported(rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.GetMinWidth() : e.GetMinHeight(); });
    return v < 0.0f ? 0.0f : v;
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float v = Reported(rect, [axis](const ILayoutElement& e) {
        return axis == 0 ? e.GetPreferredWidth() : e.GetPreferredHeight();
    });
    // Keeps preferred from falling below min, which the group code relies on when it interpolates
    // between them: min 120 with preferred 100 gives 120.
    return std::max(v < 0.0f ? 0.0f : v, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    const float v = Reported(rect, [axis](const ILayoutElement& e) {
        return axis == 0 ? e.GetFlexibleWidth() : e.GetFlexibleHeight();
    });
    return v < 0.0f ? 0.0f : v;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { UISystem::Of(rect.GetEngine()).MarkLayoutDirty(rect); }

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) { Rebuild({Ref<RectTransform>(&rect)}); }

namespace {
bool IsGroup(const GameObject& object);
}  // namespace

void LayoutRebuilder::MarkParentForRebuild(GameObject& child) {
    GameObject* parent = child.GetParent();
    if (parent == nullptr || !IsGroup(*parent)) return;
    if (RectTransform* rect = parent->GetComponent<RectTransform>()) UISystem::Of(rect->GetEngine()).MarkLayoutDirty(*rect);
}

namespace {
bool IsController(const GameObject& object) {
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        const Component& component = object.GetComponentAt(i);
        if (component.IsAlive() && component.IsActiveAndEnabled() && dynamic_cast<const ILayoutController*>(&component) != nullptr) {
            return true;
        }
    }
    return false;
}

bool IsGroup(const GameObject& object) {
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        const Component& component = object.GetComponentAt(i);
        if (component.IsAlive() && component.IsActiveAndEnabled() && dynamic_cast<const LayoutGroup*>(&component) != nullptr) {
            return true;
        }
    }
    return false;
}

// Bottom-up: children's sizes before their parents'.
void CalculateInput(GameObject& object, int axis) {
    if (!object.IsActiveInHierarchy()) return;
    // Children go first because a group on this object reads their sizes while it adds up its own.
    for (GameObject* child : object.GetChildren()) CalculateInput(*child, axis);
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
        if (auto* element = dynamic_cast<ILayoutElement*>(&component)) {
            if (axis == 0) {
                element->CalculateLayoutInputHorizontal();
            } else {
                element->CalculateLayoutInputVertical();
            }
        }
    }
}

// Top-down: an object's own size (fitters) before its children's places (groups).
void SetLayout(GameObject& object, int axis) {
    if (!object.IsActiveInHierarchy()) return;
    // Two passes make the result independent of where fitters and groups stand in the component
    // list: pass 0 runs controllers that are not groups, pass 1 runs the groups, which then place
    // children inside the size just fitted.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
            Component& component = object.GetComponentAt(i);
            if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
            auto* controller = dynamic_cast<ILayoutController*>(&component);
            if (controller == nullptr || (dynamic_cast<LayoutGroup*>(&component) != nullptr) != (pass == 1)) continue;
            if (axis == 0) {
                controller->SetLayoutHorizontal();
            } else {
                controller->SetLayoutVertical();
            }
        }
    }
    // Comes last because a child's own controllers work from the size this object's group has just
    // given it.
    for (GameObject* child : object.GetChildren()) SetLayout(*child, axis);
}
}  // namespace

void LayoutRebuilder::Rebuild(const std::vector<Ref<RectTransform>>& rects) {
    std::vector<GameObject*> roots;
    for (const Ref<RectTransform>& reference : rects) {
        RectTransform* rect = reference.Get();
        if (rect == nullptr || !rect->GetGameObject().IsActiveInHierarchy()) continue;
        // The outermost controller of the chain of groups the object sits in.
        GameObject* root = IsController(rect->GetGameObject()) ? &rect->GetGameObject() : nullptr;
        // Climbs while the parent is itself an active group and stops at the first one that is
        // not. A label in a row inside a column on a plain panel gives the column, since a new
        // label size can change both groups.
        for (GameObject* node = rect->GetGameObject().GetParent(); node != nullptr && IsGroup(*node); node = node->GetParent()) {
            root = node;
        }
        if (root == nullptr) continue;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    // A root below another root is rebuilt with it.
    std::erase_if(roots, [&roots](GameObject* root) {
        return std::any_of(roots.begin(), roots.end(), [root](GameObject* other) { return other != root && root->IsChildOf(*other); });
    });
    for (GameObject* root : roots) {
        // Widths are applied before heights are gathered, because heights can depend on them: a
        // flexible grid counts its columns from its current width.
        for (int axis = 0; axis < 2; ++axis) {
            CalculateInput(*root, axis);
            SetLayout(*root, axis);
        }
    }
}

// ---------------------------------------------------------------------------------------------

void LayoutElement::Dirty() {
    if (!IsAttached() || !IsAwakeAndActive()) return;
    UISystem& ui = UISystem::Of(GetEngine());
    if (RectTransform* rect = GetComponent<RectTransform>()) ui.MarkLayoutDirty(*rect);
    // The element's sizes matter to the group that places this object, as well as to controllers
    // on the object itself.
    LayoutRebuilder::MarkParentForRebuild(GetGameObject());
}

RectTransform& LayoutGroup::Rect() const { return EnsureRectTransform(GetGameObject()); }

void LayoutGroup::SetDirty() {
    if (!IsAttached() || !IsAwakeAndActive()) return;
    UISystem::Of(GetEngine()).MarkLayoutDirty(Rect());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list is rebuilt in hierarchy order and holds plain pointers that the later steps use as
    // they are. After children are added or removed, a new horizontal gathering step has to come
    // before the group places anything.
    m_children.clear();
    for (GameObject* child : GetGameObject().GetChildren()) {
        if (!child->IsActiveInHierarchy()) continue;
        RectTransform* rect = child->GetComponent<RectTransform>();
        if (rect == nullptr) continue;
        const LayoutElement* element = child->GetComponent<LayoutElement>();
        // A disabled LayoutElement does not take its object out of the layout, even with the
        // ignore flag set.
        if (element != nullptr && element->IsEnabled() && element->GetIgnoreLayout()) continue;
        m_children.push_back(rect);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    m_totalMin[axis] = min;
    m_totalPreferred[axis] = preferred;
    m_totalFlexible[axis] = flexible;
}

// Gives the distance from the left or top edge to a block of content. The alignment is read as a
// 3-by-3 grid, row by row: % 3 gives the column and / 3 the row, turned into 0, 0.5 or 1. With a
// width of 200, padding of 10 on both sides, content of 100 and alignment 4, the surplus is 80 and
// the offset 10 + 40 = 50. Content that is too large makes the surplus negative, so centred
// content can start before the edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
    const float available = axis == 0 ? Rect().GetRect().width : Rect().GetRect().height;
    const float surplus = available - required;
    const float alignment = axis == 0 ? static_cast<float>(m_childAlignment % 3) * 0.5f : static_cast<float>(m_childAlignment / 3) * 0.5f;
    return static_cast<float>(axis == 0 ? m_padding.left : m_padding.top) + surplus * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    const float size = axis == 0 ? child.GetRect().width : child.GetRect().height;
    SetChildAlongAxis(child, axis, position, size);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

namespace {
// Without control, the size delta serves as both min and preferred, so the child's slot does not
// shrink. Expand raises flexible to at least 1, with or without control, so an uncontrolled child
// can get a wider slot than it fills.
void ChildSizes(const RectTransform& child, int axis, bool control, bool expand, float& min, float& preferred, float& flexible) {
    if (!control) {
        min = axis == 0 ? child.GetSizeDelta().x : child.GetSizeDelta().y;
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
    const bool control = axis == 0 ? m_controlWidth : m_controlHeight;
    const bool expand = axis == 0 ? m_expandWidth : m_expandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when the axis runs across the stacking direction: width in a vertical group, height in
    // a horizontal one.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*m_children[i], axis, control, expand, min, preferred, flexible);
        if (alongOtherAxis) {
            // Across, the largest child decides; along, sizes add up with spacing between
            // neighbours. Children of 30 and 50 with spacing 10 and padding 5 + 5 need 60 across
            // and 100 along.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + (i > 0 ? m_spacing : 0.0f);
            totalPreferred += preferred + (i > 0 ? m_spacing : 0.0f);
            totalFlexible += flexible;
        }
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Along the stacking axis children get consecutive slots; across it each child is sized and
// aligned by itself. Must run after CalcAlongAxis for the same axis, whose totals it reads.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = axis == 0 ? Rect().GetRect().width : Rect().GetRect().height;
    const bool control = axis == 0 ? m_controlWidth : m_controlHeight;
    const bool expand = axis == 0 ? m_expandWidth : m_expandHeight;
    const float alignment = axis == 0 ? static_cast<float>(m_childAlignment % 3) * 0.5f : static_cast<float>(m_childAlignment / 3) * 0.5f;
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const std::size_t count = m_children.size();
    const auto childAt = [&](std::size_t i) -> RectTransform& { return *m_children[m_reverse ? count - 1 - i : i]; };
    if (alongOtherAxis) {
        const float inner = size - static_cast<float>(axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
        for (std::size_t i = 0; i < count; ++i) {
            RectTransform& child = childAt(i);
            float min = 0, preferred = 0, flexible = 0;
            ChildSizes(child, axis, control, expand, min, preferred, flexible);
            const float required = std::clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float own = axis == 0 ? child.GetRect().width : child.GetRect().height;
                SetChildAlongAxis(child, axis, GetStartOffset(axis, own));
            }
        }
        return;
    }
    float position = static_cast<float>(axis == 0 ? m_padding.left : m_padding.top);
    const float totalMin = m_totalMin[axis], totalPreferred = m_totalPreferred[axis], totalFlexible = m_totalFlexible[axis];
    float itemFlexibleMultiplier = 0.0f;
    const float surplus = size - totalPreferred;
    if (surplus > 0) {
        if (totalFlexible == 0) {
            // No child takes the surplus, so the whole block is aligned. Padding comes off first
            // because GetStartOffset adds it again.
            position = GetStartOffset(axis, totalPreferred - static_cast<float>(axis == 0 ? m_padding.Horizontal() : m_padding.Vertical()));
        } else {
            // Surplus per unit of flexible size: 60 spare with children at 1 and 2 gives 20 a
            // unit, so their slots grow by 20 and 40.
            itemFlexibleMultiplier = surplus / totalFlexible;
        }
    }
    float minMaxLerp = 0.0f;
    // Short of the preferred total, slots shrink by the same share of the way to min: size 150
    // between 100 and 200 gives 0.5. Equal totals would divide by zero; min and preferred then
    // agree for the children, so 0 loses nothing.
    if (totalMin != totalPreferred) minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    for (std::size_t i = 0; i < count; ++i) {
        RectTransform& child = childAt(i);
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(child, axis, control, expand, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, position, childSize);
        } else {
            const float own = axis == 0 ? child.GetRect().width : child.GetRect().height;
            // The child keeps its own size and is aligned in its slot: 60 wide in a slot of 100,
            // centred, it moves by 20.
            SetChildAlongAxis(child, axis, position + (childSize - own) * alignment);
        }
        position += childSize + m_spacing;
    }
}

int GridLayoutGroup::Columns() const {
    const int count = static_cast<int>(m_children.size());
    if (m_constraint == Constraint::FixedColumnCount) return m_constraintCount;
    if (m_constraint == Constraint::FixedRowCount) return std::max(1, (count + m_constraintCount - 1) / m_constraintCount);
    // One spacing is added because the last column has none after it, and 0.001 absorbs rounding:
    // 320 wide without padding, with cells of 100 and spacing 10, gives 330 / 110 = 3 columns.
    const float width = Rect().GetRect().width - static_cast<float>(m_padding.Horizontal()) + m_spacing.x + 0.001f;
    return std::max(1, static_cast<int>(std::floor(width / (m_cellSize.x + m_spacing.x))));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(m_children.size());
    int minColumns = 1, preferredColumns = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = m_constraintCount;
    } else if (m_constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = std::max(1, (count + m_constraintCount - 1) / m_constraintCount);
    } else {
        // Aims at a roughly square number of cells: 10 children prefer 4 columns, while the min
        // stays at one.
        preferredColumns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    }
    const auto width = [&](int columns) {
        return static_cast<float>(m_padding.Horizontal()) + (m_cellSize.x + m_spacing.x) * static_cast<float>(columns) - m_spacing.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(m_children.size());
    // Columns may read the current width, so this relies on the horizontal layout having been
    // applied already.
    const int rows = count == 0 ? 0 : (count + Columns() - 1) / Columns();
    const float height = static_cast<float>(m_padding.Vertical()) + (m_cellSize.y + m_spacing.y) * static_cast<float>(rows) - m_spacing.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetCells(int axis) {
    const int columns = Columns();
    const int count = static_cast<int>(m_children.size());
    const int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    // Aligns the cells in use, not the empty columns: 2 children in a 5-column grid are centred as
    // a block of 2.
    const int usedColumns = std::min(columns, count);
    const float requiredX = (m_cellSize.x + m_spacing.x) * static_cast<float>(usedColumns) - m_spacing.x;
    const float requiredY = (m_cellSize.y + m_spacing.y) * static_cast<float>(rows) - m_spacing.y;
    const float startX = GetStartOffset(0, requiredX), startY = GetStartOffset(1, requiredY);
    for (int i = 0; i < count; ++i) {
        const int column = i % columns, row = i / columns;
        if (axis == 0) {
            SetChildAlongAxis(*m_children[static_cast<std::size_t>(i)], 0, startX + (m_cellSize.x + m_spacing.x) * static_cast<float>(column), m_cellSize.x);
        } else {
            SetChildAlongAxis(*m_children[static_cast<std::size_t>(i)], 1, startY + (m_cellSize.y + m_spacing.y) * static_cast<float>(row), m_cellSize.y);
        }
    }
}

void ContentSizeFitter::SetDirty() {
    if (!IsAttached() || !IsAwakeAndActive()) return;
    UISystem::Of(GetEngine()).MarkLayoutDirty(EnsureRectTransform(GetGameObject()));
}

// Reads the size from the layout elements on the same object, so it has to run after
// CalculateInput has refreshed them for this axis.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? m_horizontal : m_vertical;
    if (mode == FitMode::Unconstrained) return;
    RectTransform& rect = EnsureRectTransform(GetGameObject());
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace kiln
