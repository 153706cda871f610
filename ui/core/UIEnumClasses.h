#pragma once
// The designer-data wrappers of the UI's enumerations: each stores one value by name (see
// SerializableEnum) and adds only constructors. A constructor with a value sets Value; the
// empty one leaves the member numbered 0.

#include "ui/core/SerializableEnum.h"
#include "ui/core/UIEnums.h"

namespace pitlune {

#define PITLUNE_UI_ENUM_CLASS(Wrapper, E)         \
    class Wrapper : public SerializableEnum<E> {  \
    public:                                       \
        Wrapper() = default;                      \
        explicit Wrapper(E value) { SetValue(value); } \
    };

PITLUNE_UI_ENUM_CLASS(ScreenNamesClass, ScreenNames)
PITLUNE_UI_ENUM_CLASS(PopupNamesClass, PopupNames)
PITLUNE_UI_ENUM_CLASS(OverlayNamesClass, OverlayNames)
PITLUNE_UI_ENUM_CLASS(BackActionTypeClass, BackActionType)
PITLUNE_UI_ENUM_CLASS(ButtonAnimationNamesClass, ButtonAnimationNames)
PITLUNE_UI_ENUM_CLASS(ScreenAnimationNamesClass, ScreenAnimationNames)
PITLUNE_UI_ENUM_CLASS(SoundClipNamesClass, SoundClipNames)
PITLUNE_UI_ENUM_CLASS(MusicClipNamesClass, MusicClipNames)
PITLUNE_UI_ENUM_CLASS(AmbientClipNamesClass, AmbientClipNames)
PITLUNE_UI_ENUM_CLASS(RapidActionTypeClass, RapidActionType)
PITLUNE_UI_ENUM_CLASS(UITagNamesClass, UITagNames)
PITLUNE_UI_ENUM_CLASS(QuarnScreenManagerScreenUsageClass, QuarnScreenManagerScreenUsage)

#undef PITLUNE_UI_ENUM_CLASS

// Buttons store None explicitly when made empty, so their stored name is never blank.
class ButtonActionTypeClass : public SerializableEnum<ButtonActionType> {
public:
    ButtonActionTypeClass() { SetValue(ButtonActionType::None); }
    explicit ButtonActionTypeClass(ButtonActionType value) { SetValue(value); }
};

// An overlay a screen switches on or off by state; the screen resets a one-shot state to None
// after one overlay refresh.
class OptionalOverlayNamesClass : public OverlayNamesClass {
public:
    using StateName = OptionalOverlayState;

    explicit OptionalOverlayNamesClass(OverlayNames value, StateName state = StateName::None)
        : OverlayNamesClass(value), m_state(state) {}

    StateName State() const { return m_state; }
    void SetState(StateName state) { m_state = state; }

private:
    StateName m_state = StateName::None;
};

}  // namespace pitlune
