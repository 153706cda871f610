/*
 * Defines the settings, state flags and event hooks that controls share, plus a button and a
 * general event forwarder. Pointer and selection handlers record flags, Refresh derives a single
 * state from them, and the virtual DoStateTransition shows it, so a derived control can replace
 * the look without touching the input logic. Derived controls that override a handler need to call
 * the base version to keep those flags current. EventTrigger stands apart from this: it holds no
 * visual state and routes each handler through one Send method.
 */
#pragma once
// Selectable controls, buttons and event triggers.
//
// A selectable shows its state (normal, highlighted, pressed, selected, disabled) through its
// transition: a colour tint of its target graphic, a sprite swap on a target image, or a
// trigger on the animator on its object. It is interactable when its own flag is set and every
// canvas group above it is interactable. A button invokes onClick on a click with the left
// button (or a submit) while interactable.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {

class Graphic;

// Tints for the ColorTint transition, one for each selection state. They are multiplied by
// colorMultiplier before being applied, and the defaults only darken or fade the graphic from
// plain white.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    // Length of the fade passed to CrossFadeColor; instant transitions use 0 in its place.
    float fadeDuration = 0.1f;
};

// Sprites for the SpriteSwap transition. Normal has no entry because that state sets a null
// override.
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

// Trigger names for the Animation transition. They have to match triggers of the animator on the
// control's own object, since that is where the transition looks for it.
struct AnimationTriggers {
    std::string normalTrigger = "Normal";
    std::string highlightedTrigger = "Highlighted";
    std::string pressedTrigger = "Pressed";
    std::string selectedTrigger = "Selected";
    std::string disabledTrigger = "Disabled";
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    // Selects which settings block is used: ColorTint reads m_colors, SpriteSwap m_spriteState and
    // Animation m_triggers. The other blocks keep their values, so switching back needs no new
    // setup.
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    // The numbers serve as array indices in DoStateTransition, so they must stay contiguous from 0
    // and in this order.
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable() = default;
    Selectable(const Selectable& other);

    bool GetInteractable() const { return m_interactable; }
    // Changes only the control's own flag; setting it to true has no visible effect while a canvas
    // group above still blocks interaction. Turning it off also gives up the selection if this
    // object holds it.
    void SetInteractable(bool value);
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    Transition GetTransition() const { return m_transition; }
    void SetTransition(Transition transition);
    const ColorBlock& GetColors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);
    const SpriteState& GetSpriteState() const { return m_spriteState; }
    void SetSpriteState(SpriteState state);
    const AnimationTriggers& GetAnimationTriggers() const { return m_triggers; }
    void SetAnimationTriggers(AnimationTriggers triggers);
    Graphic* GetTargetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    // Derived from the flags on every call and not stored, so it can't lag behind them.
    SelectionState GetCurrentSelectionState() const;
    // Unlike the current state, this also requires the control to be active and enabled.
    bool IsPressed() const;
    bool IsHighlighted() const;
    // Asks the event system for the selection. m_hasSelection changes only when OnSelect arrives,
    // not in this call.
    void Select();

    // A canvas group above it changed; its look follows.
    void OnCanvasGroupChanged();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;

    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    // A new parent can bring different canvas groups above the control, so the group answer is
    // checked again.
    void OnTransformParentChanged() override { OnCanvasGroupChanged(); }
    void OnCanvasHierarchyChanged() override { OnCanvasGroupChanged(); }
    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    // Override point for the look. Besides Refresh, OnDisable calls it with Normal, so an override
    // must cope with a control that is being disabled.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Does nothing while detached or inactive; OnEnable applies the state that was missed. Pass
    // true to skip the colour fade.
    void Refresh(bool instant);

private:
    bool m_interactable = true;
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    SpriteState m_spriteState;
    AnimationTriggers m_triggers;
    Ref<Graphic> m_targetGraphic;
    // The three flags below are independent and may all be set at once. OnDisable clears them, so
    // a press or hover doesn't survive into the next enabling.
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_hasSelection = false;
    // Last known answer of the canvas groups alone, without m_interactable; it exists to detect
    // changes, and IsInteractable asks the groups directly.
    bool m_groupsAllow = true;
};

// Adds activation to the selectable. Click and submit both end in Press, which checks that the
// button is active and interactable before invoking onClick, so a disabled button ignores either
// one.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;

private:
    void Press();
};

enum class EventTriggerType {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
    BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16,
};

// Forwards every event it receives to the entries registered for its kind.
class EventTrigger : public Component,
                     public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                     public IPointerUpHandler, public IPointerClickHandler, public IInitializePotentialDragHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler,
                     public IScrollHandler, public IUpdateSelectedHandler, public ISelectHandler,
                     public IDeselectHandler, public ISubmitHandler, public ICancelHandler {
public:
    // Several entries may share an eventID when added to the list directly; Send runs each of them
    // in list order, while For returns the first.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<BaseEventData&> callback;
    };
    std::vector<Entry> triggers;

    // The entry for the kind, added when missing.
    UIEvent<BaseEventData&>& For(EventTriggerType type);

    void OnPointerEnter(PointerEventData& d) override { Send(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Send(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Send(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Send(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Send(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override { Send(EventTriggerType::InitializePotentialDrag, d); }
    void OnBeginDrag(PointerEventData& d) override { Send(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Send(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Send(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Send(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Send(EventTriggerType::Scroll, d); }
    void OnUpdateSelected(BaseEventData& d) override { Send(EventTriggerType::UpdateSelected, d); }
    void OnSelect(BaseEventData& d) override { Send(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { Send(EventTriggerType::Deselect, d); }
    void OnSubmit(BaseEventData& d) override { Send(EventTriggerType::Submit, d); }
    void OnCancel(BaseEventData& d) override { Send(EventTriggerType::Cancel, d); }

private:
    // Works on the entry count at the start and copies each callback before invoking it, so
    // callbacks may add entries.
    void Send(EventTriggerType type, BaseEventData& data);
};

}  // namespace kiln
