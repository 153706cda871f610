#pragma once
// UIMultiRect gives a UI element its own placement per screen shape: portrait or landscape, on
// phone-shaped or squarer (tablet-shaped) screens. Each frame it classifies the screen and, when
// the class changed, applies the first override stored for that class (a tablet class without
// one uses the first phone override of the same orientation). Where the editor runs it (not
// playing), the rectangle the designer edits is captured into the override in use.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <cstdint>
#include <vector>

namespace kiln {
class Graphic;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class UIMultiRect : public kiln::Component {
public:
    enum class ScreenLayoutType : int32_t { None = 0, Portrait = 1, Landscape = 2, Portrait_iPad = 3, Landscape_iPad = 4 };

    // One stored placement (designer data).
    struct RectTransformOverride {
        explicit RectTransformOverride(ScreenLayoutType layoutType = ScreenLayoutType::None) : m_layoutType(layoutType) {}

        void Refresh(int index) { m_index = index; }
        // Copies the rectangle's placement into the record (nothing for none).
        void Clone(const kiln::RectTransform* source);
        // Writes the record's placement to the rectangle (nothing for none).
        void Apply(kiln::RectTransform* target) const;

        int m_index = -1;
        ScreenLayoutType m_layoutType;
        kiln::Vector3 m_anchoredPosition3D;
        kiln::Vector2 m_sizeDelta{100, 100};
        kiln::Vector2 m_anchorMin;
        kiln::Vector2 m_anchorMax;
        kiln::Vector2 m_pivot;
        kiln::Vector3 m_localRotation;  // Euler angles, degrees
        kiln::Vector3 m_localScale{1, 1, 1};
        bool m_expanded = false;
        bool m_selected = false;
    };

    // Tablet-shaped when the short side over the long side is above this.
    static constexpr float k_tabletRatio = 0.665f;
    static ScreenLayoutType Classify(float width, float height);

    void Start() override;
    void Update() override;
    void OnCanvasHierarchyChanged() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    ScreenLayoutType CurrentLayout() const { return m_currentLayout; }

    // Designer data.
    bool m_autoUpdate = true;
    std::vector<RectTransformOverride> m_overrides;

private:
    void Select(ScreenLayoutType layout);

    kiln::Ref<kiln::Graphic> m_graphic;
    bool m_hasGraphic = false;
    ScreenLayoutType m_currentLayout = ScreenLayoutType::None;
};

}  // namespace pitlune
