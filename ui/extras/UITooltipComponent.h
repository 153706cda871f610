#pragma once
// An invisible hit area placed over (or inside) any element. When the player presses or taps
// it, it measures the element's rectangle on screen, resolves its texts and routes
// QuarnUIEventCode::OpenOverlay with {overlay, payload}; the tooltip overlay places itself from
// the payload. The payload is an object list of exactly five entries, in this order: the target
// rectangle in screen pixels (kiln::Rect, origin bottom-left), the title (std::string, or none),
// the body (likewise), the flip flag (bool) and the extra delay before the overlay may close
// (float seconds).
//
// It draws nothing unless the hit-zone display (InvisibleHitZone::Debug) is on; then it draws
// its rectangle in translucent cyan. With m_raycastFallsThrough it first forwards pointer and
// selection events to the control under it.
//
// Main thread only.

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "foundation/EventRouter.h"
#include "foundation/localisation/LocalisationHandle.h"
#include "ui/core/UIEnumClasses.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pitlune {

class UITooltipComponent : public kiln::MaskableGraphic,
                           public kiln::IPointerDownHandler,
                           public kiln::IPointerUpHandler,
                           public kiln::IPointerEnterHandler,
                           public kiln::IPointerExitHandler,
                           public kiln::IPointerClickHandler,
                           public kiln::ISelectHandler,
                           public kiln::IDeselectHandler,
                           public kiln::ISubmitHandler {
public:
    enum class TriggerGesture : int32_t { PointerDown = 0, PointerClick = 1 };

    static constexpr kiln::Color32 k_debugColor{0, 255, 255, 100};

    UITooltipComponent() = default;
    UITooltipComponent(const UITooltipComponent& other) = default;

    void OnPointerDown(kiln::PointerEventData& eventData) override;
    void OnPointerUp(kiln::PointerEventData& eventData) override;
    void OnPointerEnter(kiln::PointerEventData& eventData) override;
    void OnPointerExit(kiln::PointerEventData& eventData) override;
    void OnPointerClick(kiln::PointerEventData& eventData) override;
    void OnSelect(kiln::BaseEventData& eventData) override;
    void OnDeselect(kiln::BaseEventData& eventData) override;
    void OnSubmit(kiln::BaseEventData& eventData) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    LocalisationKeys TitleKey() const { return m_titleKey.Value(); }
    void SetTitleKey(LocalisationKeys key) { m_titleKey = LocalisationKeysClass(key); }
    LocalisationKeys BodyKey() const { return m_bodyKey.Value(); }
    void SetBodyKey(LocalisationKeys key) { m_bodyKey = LocalisationKeysClass(key); }

    // The payload a trigger would route now (exposed for the overlay's callers and tests).
    EventParameter BuildPayload();

    // Designer data.
    OverlayNamesClass m_tooltipOverlay;
    TriggerGesture m_triggerGesture = TriggerGesture::PointerDown;
    bool m_isLocalized = false;
    LocalisationKeysClass m_titleKey;
    LocalisationKeysClass m_bodyKey;
    std::string m_customTitleKey;
    std::string m_customBodyKey;
    std::string m_titleString;
    std::string m_bodyString = "This is a tooltip";
    kiln::Ref<kiln::GameObject> m_tipAnchor;  // its transform is aimed at
    bool m_flipContent = false;
    bool m_raycastFallsThrough = false;
    bool m_showIfSelectableDisabled = false;
    kiln::Ref<kiln::Selectable> m_selectable;

protected:
    void OnPopulateMesh(kiln::VertexHelper& mesh) override;

private:
    bool Forwards() const { return m_raycastFallsThrough && m_selectable.Get() != nullptr; }
    void TriggerTooltip();
    kiln::Rect TargetRect() const;
    EventParameter ResolveText(const LocalisationKeysClass& key, const std::string& customKey,
                               const std::string& plain) const;
};

}  // namespace pitlune
