#pragma once
// What screens, popups, overlays and their parts offer one another: the widget events a
// screen receives, the held or repeated inputs of rapid-action buttons, the transition hooks,
// and the designer-tools flag of cloned components. A source is the scene object (usually a
// button) that caused the event, or null.

#include "foundation/EventRouter.h"
#include "ui/core/UIEnums.h"

#include <string>

namespace kiln {
class GameObject;
}

namespace pitlune {

class IScreenEventListener {
public:
    virtual ~IScreenEventListener() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void OnBackButton() = 0;
    virtual void Confirm(kiln::GameObject* source) = 0;
    virtual void Cancel(kiln::GameObject* source) = 0;
    virtual void Prev(kiln::GameObject* source) = 0;
    virtual void Next(kiln::GameObject* source) = 0;
    virtual void GoToScreen(ScreenNames target, kiln::GameObject* source) = 0;
    virtual void OpenPopup(PopupNames target, kiln::GameObject* source) = 0;
    virtual void Select(int index, kiln::GameObject* source) = 0;
    virtual void Deselect(int index, kiln::GameObject* source) = 0;
};

class IRapidActionListener {
public:
    virtual ~IRapidActionListener() = default;
    virtual bool RapidActionStart(RapidActionType action, const std::string& custom, kiln::GameObject* source) = 0;
    virtual void RapidActionEnd(RapidActionType action, const std::string& custom, kiln::GameObject* source) = 0;
    virtual void RapidAction(RapidActionType action, const std::string& custom, kiln::GameObject* source) = 0;
    virtual void RapidActionPressure(RapidActionType action, float pressure, const std::string& custom,
                                     kiln::GameObject* source) = 0;
};

class IScreenTransitionListener {
public:
    virtual ~IScreenTransitionListener() = default;
    virtual void RefreshContent(const EventParameter& payload) = 0;
    virtual void OnWillTransitionIn() = 0;
    virtual void OnHasTransitionedIn() = 0;
    virtual void OnWillTransitionOut() = 0;
    virtual void OnHasTransitionedOut() = 0;
};

// Set on every new component of the screen family; nothing in the running game reads it.
class ICloneAndDeprecate {
public:
    virtual ~ICloneAndDeprecate() = default;
    virtual bool WasJustAdded() const = 0;
    virtual void SetWasJustAdded(bool value) = 0;
};

}  // namespace pitlune
