#pragma once
// Small scene components that screens are built from: an invisible touch target, the point
// through which buttons in a list item reach the item, a rectangle that makes another one
// elsewhere follow it, and a marker for image canvases.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>

namespace kiln {
class RectTransform;
class Transform;
}  // namespace kiln

namespace pitlune {

// An invisible touch target stretched over its parent with a margin; drawn as a translucent
// green rectangle while the hit-zone display (Debug) is on. It catches pointer rays either way.
class InvisibleHitZone : public kiln::MaskableGraphic {
public:
    InvisibleHitZone() = default;
    InvisibleHitZone(const InvisibleHitZone& other) = default;

    // The process-wide display switch; writing it rebuilds every hit zone of the open scenes.
    static bool Debug() { return s_debug; }
    static void SetDebug(bool value);

    bool AutoPadding() const { return m_autoPadding; }
    void SetAutoPadding(bool value) { m_autoPadding = value && !m_neverAutoPad; }
    bool NeverAutoPad() const { return m_neverAutoPad; }
    void SetNeverAutoPad(bool value);
    float Padding() const { return m_padding; }
    void SetPadding(float padding);
    // Covers the parent and reaches Padding beyond each edge.
    void Stretch();

protected:
    void OnPopulateMesh(kiln::VertexHelper& mesh) override;

private:
    static inline bool s_debug = false;
    bool m_autoPadding = true;
    float m_padding = 5.0f;
    bool m_neverAutoPad = false;
};

// What a list item offers the buttons inside it.
class IItemEventListener {
public:
    virtual ~IItemEventListener() = default;
    virtual void ToggleExpanded() = 0;
    virtual void ToggleSelected() = 0;
    virtual int Index() const = 0;
    virtual bool IsSelected() const = 0;
};

// Forwards to another item listener on its own object; without one it does nothing and
// reports index 0, not selected.
class ItemEventCollector : public kiln::Component, public IItemEventListener {
public:
    void Awake() override;
    void ToggleExpanded() override;
    void ToggleSelected() override;
    int Index() const override;
    bool IsSelected() const override;

private:
    IItemEventListener* m_item = nullptr;
    bool m_hasItem = false;
};

// Makes a target rectangle elsewhere in the scene follow its own rectangle and carry its
// colour, so an animator can move and tint an object that lives under another parent. The
// target shares the dummy's active state and dies with it.
class RectTransformDummy : public kiln::Component {
public:
    RectTransformDummy() = default;
    RectTransformDummy(const RectTransformDummy& other)
        : kiln::Component(other), m_target(other.m_target), m_color(other.m_color) {}

    void Start() override { SetTarget(m_target.Get()); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_target); }

    kiln::RectTransform* Target() const { return m_target.Get(); }
    void SetTarget(kiln::RectTransform* target);
    bool SyncColor() const { return m_syncColorOnFrame; }
    void SetSyncColor(bool sync) { m_syncColorOnFrame = sync; }
    void Sync();

    kiln::Ref<kiln::RectTransform> m_target;
    kiln::Color m_color = kiln::Color::White();

private:
    bool OwnRectChanged() const;

    kiln::Ref<kiln::RectTransform> m_rectTransform;
    kiln::Ref<kiln::Graphic> m_graphic;
    bool m_hasGraphic = false;
    bool m_syncColorOnFrame = false;
    uint64_t m_syncedLayoutVersion = 0;
};

// Swallows pointer presses, releases and clicks: because it handles them, they stop at its
// object and reach nothing behind or above it.
class PointerInputEventAbsorber : public kiln::Component,
                                  public kiln::IPointerDownHandler,
                                  public kiln::IPointerUpHandler,
                                  public kiln::IPointerClickHandler {
public:
    void OnPointerDown(kiln::PointerEventData&) override {}
    void OnPointerUp(kiln::PointerEventData&) override {}
    void OnPointerClick(kiln::PointerEventData&) override {}
};

// Marks an image canvas; no behaviour.
class ImageCanvas : public kiln::Component {};

}  // namespace pitlune
