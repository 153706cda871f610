#pragma once
// Small scene components shared by the client's scenes: nested templates spawned when a scene
// loads, a constant-speed rotator, a horizontally scrolling label, and two markers the
// authoring tools look for.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace pitlune {

// Spawns its template under itself once: at creation while the game runs (when
// `m_spawnOnAwake`), or when asked through BakeInstance. Nested instances inside the copy are
// baked in turn, so a template that holds templates unfolds completely.
class PrefabInstance : public kiln::Component {
public:
    std::shared_ptr<kiln::Prefab> m_prefab;
    kiln::Vector3 m_localRotation{0, 0, 0};  // Euler angles in degrees
    bool m_spawnOnAwake = true;
    bool m_previewMaterials = false;  // read only by the authoring tools

    void Awake() override;

    // Acts only on an enabled instance with a template: disables it, copies the template under
    // its transform at local position zero with the template's own scale and m_localRotation,
    // clears the template, then bakes the copy's active nested instances in hierarchy order.
    static void BakeInstance(PrefabInstance& pi);
};

// Markers for the authoring tools; nothing at run time.
class PrefabInstanceReplace : public kiln::Component {};
class PackageGlob : public kiln::Component {};

// Turns its transform about its local axes by m_speed degrees per second of unscaled time, so
// it keeps turning while the game is paused.
class SimpleRotate : public kiln::Component {
public:
    kiln::Vector3 m_speed{0, 100, 0};

    void Update() override;
};

// A label that scrolls sideways when its text is wider than the visible area: two copies
// chase each other, m_gap pixels apart, at m_scrollSpeed pixels per second. Text that fits
// stays still at the left and shows no copy. The two copies are rich-text labels: the width is
// that of the text as shown (tags take no room), and the copy gets the text as written.
class MarqueeCarrier : public kiln::Component {
public:
    kiln::Ref<kiln::RichTextLabel> m_originalText;
    kiln::Ref<kiln::RichTextLabel> m_cloneText;
    kiln::Ref<kiln::RectMask2D> m_parentMask;               // the clipping rectangle
    kiln::Ref<kiln::RectTransform> m_parentRectTransform;   // the visible area
    float m_scrollSpeed = 120.0f;
    float m_gap = 50.0f;
    bool m_useUnscaledTime = true;

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    float GetOffsetX() const { return _offsetX; }
    float GetCycle() const { return _cycle; }
    float GetTextWidth() const { return _textWidth; }

private:
    void Measure();
    bool Overflows() const;
    void Place(float a, float b);

    kiln::Ref<kiln::RectTransform> _rtA;
    kiln::Ref<kiln::RectTransform> _rtB;
    float _textWidth = 0.0f;
    float _cycle = 1.0f;
    float _offsetX = 0.0f;
    std::string _lastText;
};

}  // namespace pitlune
