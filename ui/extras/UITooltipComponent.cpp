/*
 * Turns a press or a tap on a hit area into a request to open a tooltip overlay. Pointer and
 * selection events come in through the handler methods, which pass them on to the control below if
 * forwarding is on. Press and click then also call TriggerTooltip if the gesture matches. That
 * method checks its guards in turn, has the payload built from the measured rectangle and the
 * resolved texts, and hands it to the global router. Nothing is kept between triggers, so each
 * payload reflects the fields and the layout at that moment.
 */
#include "ui/extras/UITooltipComponent.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/GestureController.h"
#include "ui/core/HitZones.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {
namespace {

// Calls the first handler of the kind on the object, as a control's own component would be.
template <typename Handler, typename Data, typename Call>
void CallFirstHandler(kiln::GameObject& object, Data& data, Call call) {
    // A found component that does not cast to the handler type is passed over. The loop stops at
    // the first one that does, so a second handler on the same object gets nothing.
    for (const kiln::Ref<kiln::Component>& reference : kiln::FindEventHandlers<Handler>(object)) {
        if (auto* handler = dynamic_cast<Handler*>(reference.Get())) {
            call(*handler, data);
            return;
        }
    }
}

}  // namespace

void UITooltipComponent::OnPointerDown(kiln::PointerEventData& eventData) {
    // The control sees the event before the tooltip does, so any state it changes here already
    // counts when TriggerTooltip asks whether it is interactable.
    if (Forwards()) m_selectable.Get()->OnPointerDown(eventData);
    if (m_triggerGesture == TriggerGesture::PointerDown) TriggerTooltip();
}

void UITooltipComponent::OnPointerUp(kiln::PointerEventData& eventData) {
    if (Forwards()) m_selectable.Get()->OnPointerUp(eventData);
}

void UITooltipComponent::OnPointerEnter(kiln::PointerEventData& eventData) {
    if (Forwards()) m_selectable.Get()->OnPointerEnter(eventData);
}

void UITooltipComponent::OnPointerExit(kiln::PointerEventData& eventData) {
    if (Forwards()) m_selectable.Get()->OnPointerExit(eventData);
}

void UITooltipComponent::OnPointerClick(kiln::PointerEventData& eventData) {
    if (Forwards()) {
        // The click goes to whichever component on the control's object implements the click
        // interface, which need not be m_selectable itself.
        CallFirstHandler<kiln::IPointerClickHandler>(m_selectable.Get()->GetGameObject(), eventData,
                                                     [](auto& handler, auto& data) { handler.OnPointerClick(data); });
    }
    if (m_triggerGesture == TriggerGesture::PointerClick) TriggerTooltip();
}

void UITooltipComponent::OnSelect(kiln::BaseEventData& eventData) {
    if (Forwards()) m_selectable.Get()->OnSelect(eventData);
}

void UITooltipComponent::OnDeselect(kiln::BaseEventData& eventData) {
    if (Forwards()) m_selectable.Get()->OnDeselect(eventData);
}

void UITooltipComponent::OnSubmit(kiln::BaseEventData& eventData) {
    if (Forwards()) {
        CallFirstHandler<kiln::ISubmitHandler>(m_selectable.Get()->GetGameObject(), eventData,
                                               [](auto& handler, auto& data) { handler.OnSubmit(data); });
    }
}

void UITooltipComponent::OnPopulateMesh(kiln::VertexHelper& mesh) {
    mesh.Clear();
    if (!InvisibleHitZone::Debug()) return;
    kiln::MaskableGraphic::OnPopulateMesh(mesh);
    for (kiln::UIVertex& vertex : mesh.Vertices()) vertex.color = k_debugColor;
}

kiln::Rect UITooltipComponent::TargetRect() const {
    // An anchor wins over the component's own rectangle and gives one of zero size, so every edge
    // the overlay computes from it falls on the anchor's position.
    if (const kiln::GameObject* anchor = m_tipAnchor.Get()) {
        const kiln::Vector3 at = anchor->GetTransform().GetPosition();
        return {at.x, at.y, 0.0f, 0.0f};
    }
    const kiln::Canvas* canvas = GetCanvas();
    // The canvas's y scale serves both axes, so the result relies on a uniformly scaled canvas.
    const float s = canvas != nullptr ? canvas->GetTransform().GetLocalScale().y : 1.0f;
    const kiln::RectTransform& rect = GetRectTransform();
    const float width = s * rect.GetRect().width;
    const float height = s * rect.GetRect().height;
    const kiln::Vector3 at = GetTransform().GetPosition();
    // The position is that of the pivot, so the lower-left corner lies back by the pivot's share
    // of the size. At scale 2, a 100 by 40 rectangle with pivot (0.5, 0.5) at (300, 200) gives
    // {200, 160, 200, 80}.
    return {at.x - rect.GetPivot().x * width, at.y - rect.GetPivot().y * height, width, height};
}

EventParameter UITooltipComponent::ResolveText(const LocalisationKeysClass& key, const std::string& customKey,
                                               const std::string& plain) const {
    if (!m_isLocalized) return EventParameter(plain);
    const LocalisationKeys value = key.Value();
    // Custom takes its key from the free string; any other value uses its enum name as the key. An
    // empty name or "None" yields an entry without a value, which the overlay reads as an empty
    // text.
    const std::string name = value == LocalisationKeys::Custom ? customKey : std::string(ToString(value));
    if (name.empty() || name == "None") return {};
    return EventParameter(QuarnText::Localise(std::string_view(name)));
}

EventParameter UITooltipComponent::BuildPayload() {
    const float delay = m_triggerGesture == TriggerGesture::PointerClick ? 1.0f : 0.0f;
    // UITooltipOverlay::RefreshContent reads these by index and casts each to its exact type, so a
    // changed order or a double in place of the float would make it ignore the whole payload.
    return EventParameter(EventParameterArray{
        EventParameter(TargetRect()), ResolveText(m_titleKey, m_customTitleKey, m_titleString),
        ResolveText(m_bodyKey, m_customBodyKey, m_bodyString), EventParameter(m_flipContent), EventParameter(delay)});
}

void UITooltipComponent::TriggerTooltip() {
    // The interactable test applies only while events are forwarded; without forwarding,
    // m_showIfSelectableDisabled has no effect.
    if (Forwards() && m_showIfSelectableDisabled && m_selectable.Get()->IsInteractable()) return;
    if (!GestureController::CanPressButton(0.0f, true)) return;
    const OverlayNames overlay = m_tooltipOverlay.Value();
    if (overlay == OverlayNames::None) return;
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenOverlay,
                                     EventParameter(EventParameterArray{EventParameter(overlay), BuildPayload()}));
}

void UITooltipComponent::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::MaskableGraphic::RemapReferences(remap);
    remap(m_tipAnchor);
    remap(m_selectable);
}

}  // namespace pitlune
