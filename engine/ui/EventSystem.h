#pragma once
// The UI ray cast and the event system.
//
// Ray cast (UIRaycast): every drawn canvas front-most first (the reverse of the draw order:
// sorting order, then enabling order), and within one canvas its graphics front-most first
// (last drawn first). A graphic is hit when it is active and enabled, a ray-cast target, every
// canvas group above it blocks ray casts, it faces the camera (canvases with a
// GraphicRaycaster that does not ignore reversed graphics take both sides) and its rectangle
// and the filters above it (masks) let the point through. A canvas with a disabled
// GraphicRaycaster is not hit.
//
// Event system (one enabled per engine; the last enabled is current): in Update, before the
// other components (execution order -1000), it reads the touches (or, without touches, mouse
// button 0, the pointer and the scroll wheel; a mouse that neither moves nor presses is left
// alone) and sends pointer events, each to the nearest
// handler at or above the hit object: enter and exit, down, up, click (down and up on the
// same handler), potential drag, begin drag once the pointer has moved 10 px from the press
// (pixelDragThreshold), drag, end drag, drop, scroll. Pressing elsewhere deselects; the
// selected object gets update-selected every frame, submit on Return and cancel on Escape.

#include "engine/Engine.h"
#include "engine/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kiln {

class Camera;
class Canvas;
class Graphic;
class EventSystem;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;     // the canvas the graphic sorts with
    Camera* camera = nullptr;     // null for overlays
    Vector2 screenPosition;
    Vector3 worldPosition;
    float distance = 0.0f;
    int sortingOrder = 0;
    int depth = 0;                // draw order within its canvas
    int index = 0;                // place in the results
    bool IsValid() const { return gameObject != nullptr; }
};

// Fills results (emptied first) with the hits at the screen point, front-most first.
void UIRaycast(Engine& engine, Vector2 screenPoint, std::vector<RaycastResult>& results);

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : m_system(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* GetEventSystem() const { return m_system; }
    bool IsUsed() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }
    GameObject* GetSelectedObject() const;

private:
    EventSystem* m_system;
    bool m_used = false;
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    using BaseEventData::BaseEventData;

    int pointerId = -1;  // -1 mouse button 0, otherwise the touch's finger id
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float pressure = 1.0f;
    // Objects kept across frames are references: they read null once destroyed.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // the handler that took the press
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    // This frame's front-most hit; the press's hit (its objects valid while they live: test
    // pointerPress / rawPointerPress first).
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
    bool IsScrolling() const { return scrollDelta.x != 0.0f || scrollDelta.y != 0.0f; }
    Camera* GetEnterEventCamera() const { return pointerCurrentRaycast.camera; }
    Camera* GetPressEventCamera() const { return pointerPressRaycast.camera; }
};

// Handler interfaces; a component implements those it answers.
#define KILN_UI_HANDLER(Name, Method, Data)             \
    class Name {                                       \
    public:                                            \
        virtual void Method(Data& eventData) = 0;      \
                                                       \
    protected:                                         \
        ~Name() = default;                             \
    };
KILN_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
KILN_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
KILN_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
KILN_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
KILN_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
KILN_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
KILN_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
KILN_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
KILN_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
KILN_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
KILN_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
KILN_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
KILN_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
KILN_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
KILN_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
KILN_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)
#undef KILN_UI_HANDLER

// Sending one event to the handlers on an object (enabled components on an active object).
namespace ExecuteEvents {
template <typename Handler>
bool CanHandle(const GameObject* object);
// Calls every handler of the kind on the object; true when there was one.
template <typename Handler, typename Data, typename Call>
bool Execute(GameObject* object, Data& data, Call&& call);
// The object or nearest ancestor that has a handler of the kind; null if none.
template <typename Handler>
GameObject* GetEventHandler(GameObject* object);
// Executes on the nearest handler at or above the object; gives that object or null.
template <typename Handler, typename Data, typename Call>
GameObject* ExecuteHierarchy(GameObject* object, Data& data, Call&& call);
}  // namespace ExecuteEvents

class EventSystem final : public Component {
public:
    static constexpr int kExecutionOrder = -1000;

    // The current event system of the engine (the last enabled); null if none.
    static EventSystem* Current(Engine& engine);

    int GetPixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_dragThreshold = pixels; }
    bool GetSendNavigationEvents() const { return m_sendNavigation; }
    void SetSendNavigationEvents(bool value) { m_sendNavigation = value; }

    GameObject* GetCurrentSelectedGameObject() const { return m_selected.Get(); }
    GameObject* GetFirstSelectedGameObject() const { return m_firstSelected.Get(); }
    void SetFirstSelectedGameObject(GameObject* object) { m_firstSelected = object; }
    // Deselects the current object (deselect event) and selects the new one (select event);
    // a call made from inside a select or deselect handler is ignored.
    void SetSelectedGameObject(GameObject* object);
    bool IsAlreadySelecting() const { return m_selecting; }

    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    // Whether the pointer (the mouse for -1, else that finger) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The pointer's data while it is known (the mouse always, a finger while it touches).
    const PointerEventData* GetPointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        bool known = false;
        Ref<GameObject> pressHit;  // keeps watch over pointerPressRaycast's object
    };

    Pointer& PointerFor(int id);
    void ProcessTouches();
    void ProcessMouse();
    void ProcessPointer(Pointer& pointer, Vector2 position, bool pressed, bool released);
    void Press(PointerEventData& data);
    void Release(PointerEventData& data);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterAndExit(PointerEventData& data, GameObject* newEnter);
    void SendSelectionEvents();

    int m_dragThreshold = 10;
    bool m_sendNavigation = true;
    bool m_selecting = false;
    Ref<GameObject> m_selected;
    Ref<GameObject> m_firstSelected;
    std::vector<Pointer> m_pointers;
    std::vector<RaycastResult> m_hits;
    Vector2 m_lastMouse;
    bool m_mouseSeen = false;
    bool m_mouseCast = false;
};

// ---------------------------------------------------------------------------------------------

namespace ExecuteEvents {

template <typename Handler>
bool CanHandle(const GameObject* object) {
    if (object == nullptr || !object->IsAlive() || !object->IsActiveInHierarchy()) return false;
    for (std::size_t i = 0; i < object->GetComponentCount(); ++i) {
        const Component& component = object->GetComponentAt(i);
        if (component.IsAlive() && component.IsEnabled() && dynamic_cast<const Handler*>(&component) != nullptr) return true;
    }
    return false;
}

template <typename Handler, typename Data, typename Call>
bool Execute(GameObject* object, Data& data, Call&& call) {
    if (object == nullptr || !object->IsAlive() || !object->IsActiveInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (std::size_t i = 0; i < object->GetComponentCount(); ++i) {
        Component& component = object->GetComponentAt(i);
        if (component.IsAlive() && component.IsEnabled() && dynamic_cast<Handler*>(&component) != nullptr) {
            handlers.emplace_back(&component);
        }
    }
    for (const Ref<Component>& reference : handlers) {
        Component* component = reference.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) continue;
        try {
            call(*dynamic_cast<Handler*>(component), data);
        } catch (const std::exception& error) {
            component->GetEngine().GetLog().WriteException(error, component->GetName());
        } catch (...) {
            component->GetEngine().GetLog().Write(LogType::Exception, "A UI event handler failed on " + component->GetName());
        }
    }
    return !handlers.empty();
}

template <typename Handler>
GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* node = object; node != nullptr; node = node->GetParent()) {
        if (CanHandle<Handler>(node)) return node;
    }
    return nullptr;
}

template <typename Handler, typename Data, typename Call>
GameObject* ExecuteHierarchy(GameObject* object, Data& data, Call&& call) {
    for (GameObject* node = object; node != nullptr; node = node->GetParent()) {
        if (Execute<Handler>(node, data, call)) return node;
    }
    return nullptr;
}

}  // namespace ExecuteEvents

}  // namespace kiln
