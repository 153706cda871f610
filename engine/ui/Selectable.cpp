/*
 * Keeps a control's pointer, selection and interactable flags and turns them into one visible
 * state. Setters and event handlers change a flag or setting and then call Refresh, which takes
 * the state from GetCurrentSelectionState and hands it to DoStateTransition to tint, swap a sprite
 * or fire a trigger. Disabling bypasses Refresh and forces the normal look. Button funnels clicks
 * and submits into one guarded onClick call, while EventTrigger passes events on to the callbacks
 * registered for their kind.
 */
#include "engine/ui/Selectable.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace kiln {

// Takes only the settings and the target graphic. The hover, press and selection flags and
// m_groupsAllow start from their defaults, so a copy made during a press isn't itself pressed.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      m_interactable(other.m_interactable),
      m_transition(other.m_transition),
      m_colors(other.m_colors),
      m_spriteState(other.m_spriteState),
      m_triggers(other.m_triggers),
      m_targetGraphic(other.m_targetGraphic) {}

void Selectable::RemapReferences(const ReferenceRemap& remap) { remap(m_targetGraphic); }

void Selectable::OnAttached() {
    // Searches the control's own object only when no target is set, so one copied or assigned
    // earlier is kept.
    if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    if (!value) {
        // m_interactable is already false here, so anything that reads the state during the
        // deselection gets Disabled. A selection held by another object is left alone.
        if (EventSystem* system = EventSystem::Current(GetEngine());
            system != nullptr && system->GetCurrentSelectedGameObject() == &GetGameObject()) {
            system->SetSelectedGameObject(nullptr);
        }
    }
    Refresh(false);
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::EffectOn(GetGameObject()).interactable;
}

void Selectable::SetTransition(Transition transition) {
    m_transition = transition;
    Refresh(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_colors = colors;
    Refresh(true);
}

void Selectable::SetSpriteState(SpriteState state) {
    m_spriteState = std::move(state);
    Refresh(true);
}

void Selectable::SetAnimationTriggers(AnimationTriggers triggers) {
    m_triggers = std::move(triggers);
    Refresh(true);
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_targetGraphic = graphic;
    Refresh(true);
}

// The order of the tests is the priority. A control that is held, selected and hovered is Pressed;
// on release it becomes Selected, and it shows Highlighted only once the selection has gone too.
Selectable::SelectionState Selectable::GetCurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::IsPressed() const { return IsActiveAndEnabled() && IsInteractable() && m_pointerDown; }
// Looks at the hover flag alone, so it can be true while the current state is Pressed or Selected.
bool Selectable::IsHighlighted() const { return IsActiveAndEnabled() && IsInteractable() && m_pointerInside; }

void Selectable::Select() {
    EventSystem* system = EventSystem::Current(GetEngine());
    // A request made while the event system is already changing the selection is dropped, not
    // queued.
    if (system == nullptr || system->IsAlreadySelecting()) return;
    system->SetSelectedGameObject(&GetGameObject());
}

void Selectable::OnCanvasGroupChanged() {
    const bool allow = CanvasGroup::EffectOn(GetGameObject()).interactable;
    // Compares with the cached group answer, so hierarchy changes that leave it the same don't
    // restart the transition.
    if (allow == m_groupsAllow) return;
    m_groupsAllow = allow;
    Refresh(true);
}

void Selectable::Refresh(bool instant) {
    if (!IsAttached() || !IsActiveAndEnabled()) return;
    DoStateTransition(GetCurrentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    switch (m_transition) {
        case Transition::None:
            return;
        case Transition::ColorTint: {
            Graphic* target = m_targetGraphic.Get();
            if (target == nullptr) return;
            // Indexed by the numeric value of SelectionState, as are the sprite and trigger arrays
            // below; reordering the enum means reordering all three.
            const Color colors[] = {m_colors.normalColor, m_colors.highlightedColor, m_colors.pressedColor,
                                    m_colors.selectedColor, m_colors.disabledColor};
            Color tint = colors[static_cast<int>(state)];
            // The multiplier scales alpha as well: at 0.5 the default pressed colour becomes about
            // 0.39 grey with alpha 0.5.
            tint = {tint.r * m_colors.colorMultiplier, tint.g * m_colors.colorMultiplier, tint.b * m_colors.colorMultiplier,
                    tint.a * m_colors.colorMultiplier};
            target->CrossFadeColor(tint, instant ? 0.0f : m_colors.fadeDuration, true, true);
            return;
        }
        case Transition::SpriteSwap: {
            // The cast gives null both for a missing target and for a graphic that isn't an Image,
            // and the swap is then skipped.
            auto* image = dynamic_cast<Image*>(m_targetGraphic.Get());
            if (image == nullptr) return;
            // Normal passes null, and so does a state whose sprite isn't set.
            const std::shared_ptr<Sprite> sprites[] = {nullptr, m_spriteState.highlightedSprite, m_spriteState.pressedSprite,
                                                       m_spriteState.selectedSprite, m_spriteState.disabledSprite};
            image->SetOverrideSprite(sprites[static_cast<int>(state)]);
            return;
        }
        case Transition::Animation: {
            Animator* animator = GetComponent<Animator>();
            if (animator == nullptr || !animator->IsActiveAndEnabled() || !animator->HasBoundGraph()) return;
            const std::string* names[] = {&m_triggers.normalTrigger, &m_triggers.highlightedTrigger,
                                          &m_triggers.pressedTrigger, &m_triggers.selectedTrigger,
                                          &m_triggers.disabledTrigger};
            // Clears all five first, so a trigger left over from an earlier state can't remain set
            // beside the new one.
            for (const std::string* name : names) animator->ResetTrigger(*name);
            animator->SetTrigger(*names[static_cast<int>(state)]);
            return;
        }
    }
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) Select();
    // Recorded even when not interactable; the state stays Disabled because that test comes first.
    m_pointerDown = true;
    Refresh(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    m_pointerDown = false;
    Refresh(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    Refresh(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    Refresh(false);
}

void Selectable::OnSelect(BaseEventData&) {
    m_hasSelection = true;
    Refresh(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    m_hasSelection = false;
    Refresh(false);
}

void Selectable::OnEnable() {
    // Reads the cache afresh so that later group changes are compared with the answer valid at
    // enabling.
    m_groupsAllow = CanvasGroup::EffectOn(GetGameObject()).interactable;
    Refresh(true);
}

void Selectable::OnDisable() {
    m_pointerDown = false;
    m_pointerInside = false;
    m_hasSelection = false;
    // Calls the transition directly because Refresh does nothing for an inactive control and could
    // pick Disabled instead of Normal.
    DoStateTransition(SelectionState::Normal, true);
}

// ---------------------------------------------------------------------------------------------

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

// ---------------------------------------------------------------------------------------------

UIEvent<BaseEventData&>& EventTrigger::For(EventTriggerType type) {
    // The first entry of the kind wins. The returned reference points into the vector, so adding
    // another entry may invalidate it.
    for (Entry& entry : triggers) {
        if (entry.eventID == type) return entry.callback;
    }
    triggers.push_back({type, {}});
    return triggers.back().callback;
}

void EventTrigger::Send(EventTriggerType type, BaseEventData& data) {
    // Entries may be added from inside a callback: go by index over the count at the start.
    const std::size_t count = triggers.size();
    // With three entries at the start, a fourth added by a callback waits for the next event; if
    // callbacks shrink the list to one, the size test ends the loop.
    for (std::size_t i = 0; i < count && i < triggers.size(); ++i) {
        if (triggers[i].eventID == type) {
            // Invokes a copy, because a callback that adds entries may reallocate the vector and
            // destroy the element being run.
            const UIEvent<BaseEventData&> callback = triggers[i].callback;
            callback.Invoke(data);
        }
    }
}

}  // namespace kiln
