#include "engine/ui/Layout.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace kiln {

namespace {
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

void LayoutRebuilder::Rebuild(const std::vector<Ref<RectTransform>>& rects) { (void)rects; }

}  // namespace kiln
