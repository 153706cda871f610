/*
 * Picks one stored placement by the shape of the screen and writes it to the element's rectangle.
 * Update classifies the screen and calls Select, which finds the matching record and either
 * applies it or, outside play mode, captures the rectangle into it. m_currentLayout remembers the
 * class last acted on and decides between the two. The component's enabled state follows the
 * graphic found in Start.
 */
#include "ui/extras/layout/UIMultiRect.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace pitlune {

void UIMultiRect::RectTransformOverride::Clone(const kiln::RectTransform* source) {
    if (source == nullptr) return;
    const kiln::Transform& transform = source->GetTransform();
    const kiln::Vector2 anchored = source->GetAnchoredPosition();
    // The anchored position has only two axes, so the depth comes from the local position; Apply
    // splits it the same way.
    m_anchoredPosition3D = {anchored.x, anchored.y, transform.GetLocalPosition().z};
    m_sizeDelta = source->GetSizeDelta();
    m_anchorMin = source->GetAnchorMin();
    m_anchorMax = source->GetAnchorMax();
    m_pivot = source->GetPivot();
    m_localRotation = transform.GetLocalEulerAngles();
    m_localScale = transform.GetLocalScale();
}

void UIMultiRect::RectTransformOverride::Apply(kiln::RectTransform* target) const {
    if (target == nullptr) return;
    // Anchors and pivot go first because the size delta and anchored position are measured against
    // them.
    target->SetAnchorMin(m_anchorMin);
    target->SetAnchorMax(m_anchorMax);
    target->SetPivot(m_pivot);
    target->SetSizeDelta(m_sizeDelta);
    target->SetAnchoredPosition({m_anchoredPosition3D.x, m_anchoredPosition3D.y});
    kiln::Transform& transform = target->GetTransform();
    // Read after the anchored position is set, so x and y are the values that placement just
    // produced and only z is replaced. An earlier read would write the old place back.
    const kiln::Vector3 local = transform.GetLocalPosition();
    transform.SetLocalPosition({local.x, local.y, m_anchoredPosition3D.z});
    transform.SetLocalEulerAngles(m_localRotation);
    transform.SetLocalScale(m_localScale);
}

UIMultiRect::ScreenLayoutType UIMultiRect::Classify(float width, float height) {
    // 1080 x 1920 gives 0.5625, a phone class; 1536 x 2048 gives 0.75, a tablet class. A square
    // screen counts as portrait.
    const float r = std::min(width, height) / std::max(width, height);
    const bool landscape = width > height;
    if (r > k_tabletRatio) return landscape ? ScreenLayoutType::Landscape_iPad : ScreenLayoutType::Portrait_iPad;
    return landscape ? ScreenLayoutType::Landscape : ScreenLayoutType::Portrait;
}

void UIMultiRect::Start() {
    kiln::Graphic* graphic = GetGameObject().GetComponentInChildren<kiln::Graphic>(true);
    m_graphic = graphic;
    m_hasGraphic = graphic != nullptr;
}

void UIMultiRect::OnCanvasHierarchyChanged() {
    kiln::Graphic* graphic = m_graphic.Get();
    if (!m_hasGraphic || graphic == nullptr) return;
    const kiln::Canvas* canvas = graphic->GetCanvas();
    SetEnabled(graphic->IsActiveAndEnabled() && canvas != nullptr && canvas->IsEnabled());
}

void UIMultiRect::Update() {
    const kiln::Screen& screen = GetEngine().GetScreen();
    const ScreenLayoutType layout = Classify(static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight()));
    // Outside play mode an unchanged class still goes on to Select, which is how the designer's
    // edits get captured.
    if (GetEngine().GetApplication().IsPlaying() && layout == m_currentLayout) return;
    Select(layout);
}

void UIMultiRect::Select(ScreenLayoutType layout) {
    if (m_overrides.empty()) return;
    RectTransformOverride* chosen = nullptr;
    // Runs on past the match to clear the mark on the other records, so at most one stays
    // selected.
    for (RectTransformOverride& entry : m_overrides) {
        if (chosen == nullptr && entry.m_layoutType == layout) {
            chosen = &entry;
            entry.m_selected = m_autoUpdate;
        } else {
            entry.m_selected = false;
        }
    }
    if (chosen == nullptr) {
        const ScreenLayoutType fallback = layout == ScreenLayoutType::Portrait_iPad    ? ScreenLayoutType::Portrait
                                          : layout == ScreenLayoutType::Landscape_iPad ? ScreenLayoutType::Landscape
                                                                                       : ScreenLayoutType::None;
        // Leaves m_currentLayout alone, so the element keeps its last placement and the search is
        // repeated on the next update.
        if (fallback == ScreenLayoutType::None) return;
        const auto found = std::find_if(m_overrides.begin(), m_overrides.end(),
                                        [fallback](const RectTransformOverride& entry) { return entry.m_layoutType == fallback; });
        if (found == m_overrides.end()) return;
        chosen = &*found;
        chosen->m_selected = m_autoUpdate;
    }
    kiln::RectTransform* rect = &kiln::EnsureRectTransform(GetGameObject());
    // A new class applies its record before any capture can happen. Capturing first would
    // overwrite that record with the placement of the previous class.
    if (layout != m_currentLayout) {
        m_currentLayout = layout;
        chosen->Apply(rect);
    } else if (m_autoUpdate && !GetEngine().GetApplication().IsPlaying()) {
        chosen->Clone(rect);
    }
}

void UIMultiRect::RemapReferences(const kiln::ReferenceRemap& remap) { remap(m_graphic); }

}  // namespace pitlune
