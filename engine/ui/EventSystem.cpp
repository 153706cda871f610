/*
 * Finds what lies under a pointer and turns a frame's input into calls on handler components.
 * Update sends the selection's events first, then feeds the touches or the mouse through
 * ProcessPointer, which casts once and goes on to Press, Release or the move and drag steps. A
 * Pointer slot carries press, drag and hover state from frame to frame, so those steps depend on
 * what earlier frames stored. Handlers run between the state changes, which makes the order of the
 * assignments part of what they observe. The m_hits buffer is shared by the pointers and refilled
 * by each cast.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace kiln {

// Both loops run backwards because units and their graphics are stored in draw order. The first
// entry pushed is therefore the front-most hit, which ProcessPointer takes with front().
void UIRaycast(Engine& engine, Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    const auto& units = UISystem::Of(engine).GetDrawUnits();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        const Canvas* root = unit->canvas->GetRootCanvas();
        // A disabled raycaster on the root canvas shuts out the whole tree below it, while one on
        // a nested canvas shuts out just that canvas. Having no raycaster does not block hits.
        const GraphicRaycaster* raycaster = root->GetComponent<GraphicRaycaster>();
        if (raycaster != nullptr && !raycaster->IsEnabled()) continue;
        const GraphicRaycaster* own = unit->canvas->GetComponent<GraphicRaycaster>();
        if (own != nullptr && !own->IsEnabled()) continue;
        const bool ignoreReversed = raycaster == nullptr || raycaster->GetIgnoreReversedGraphics();
        Camera* camera = unit->camera;
        for (auto it = unit->graphics.rbegin(); it != unit->graphics.rend(); ++it) {
            Graphic* graphic = *it;
            if (!graphic->GetRaycastTarget() || !graphic->IsAlive() || !graphic->IsActiveAndEnabled()) continue;
            // Without a camera, world coordinates are compared directly with screen pixels, so the
            // cached box can reject most points before the exact test. With a camera the two
            // spaces differ and the box says nothing.
            if (camera == nullptr && !graphic->GetWorldBounds().Contains(screenPoint)) continue;
            if (!graphic->Raycast(screenPoint, camera)) continue;
            const Vector3 forward = graphic->GetTransform().GetLocalToWorldMatrix().MultiplyVector({0, 0, 1});
            const Vector3 view = camera != nullptr ? camera->GetTransform().GetRotation() * Vector3{0, 0, 1} : Vector3{0, 0, 1};
            // A graphic turned half round its vertical axis has forward (0, 0, -1), which gives -1
            // against an overlay's view and is skipped. One seen exactly edge-on gives 0 and is
            // skipped too.
            if (ignoreReversed && Dot(forward, view) <= 0.0f) continue;
            float distance = 0.0f;
            Vector3 world{screenPoint.x, screenPoint.y, 0.0f};
            if (camera != nullptr) {
                RectTransform::ScreenPointToWorldPointInRectangle(graphic->GetRectTransform(), screenPoint, camera, world);
                // The distance is measured along the view direction, not along the slanted ray.
                // Overlay hits keep 0 and the screen point as their world position.
                distance = Dot(world - camera->GetTransform().GetPosition(), view);
                if (distance < 0.0f) continue;  // behind the camera
            }
            if (!CanvasGroup::EffectOn(graphic->GetGameObject()).blocksRaycasts) continue;
            RaycastResult hit;
            hit.gameObject = &graphic->GetGameObject();
            hit.graphic = graphic;
            hit.canvas = unit->canvas;
            hit.camera = camera;
            hit.screenPosition = screenPoint;
            hit.worldPosition = world;
            hit.distance = distance;
            hit.sortingOrder = unit->canvas->GetSortingOrder();
            hit.depth = graphic->GetDepth();
            hit.index = static_cast<int>(results.size());
            results.push_back(hit);
        }
    }
}

// The selection is read live from the system: during a deselect handler it still gives the old
// object, during a select handler the new one.
GameObject* BaseEventData::GetSelectedObject() const {
    return m_system != nullptr ? m_system->GetCurrentSelectedGameObject() : nullptr;
}

// ---------------------------------------------------------------------------------------------

EventSystem* EventSystem::Current(Engine& engine) {
    UISystem* ui = engine.FindExtension<UISystem>();
    if (ui == nullptr || ui->EventSystems().empty()) return nullptr;
    return ui->EventSystems().back();
}

void EventSystem::OnEnable() {
    auto& systems = UISystem::Of(GetEngine()).EventSystems();
    // Erasing first keeps a system from being listed twice and moves it to the back, the place
    // Current reads.
    std::erase(systems, this);
    systems.push_back(this);
}

// Once this system is off the list, the one enabled before it becomes current again. Marking the
// pointers unknown makes PointerFor start them with fresh data later.
void EventSystem::OnDisable() {
    std::erase(UISystem::Of(GetEngine()).EventSystems(), this);
    // Pointers in the middle of a press or drag end cleanly.
    for (Pointer& pointer : m_pointers) {
        if (!pointer.known) continue;
        PointerEventData& data = pointer.data;
        if (data.pointerPress != nullptr) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, [](auto& h, auto& d) { h.OnPointerUp(d); });
        }
        if (data.dragging && data.pointerDrag != nullptr) {
            ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data, [](auto& h, auto& d) { h.OnEndDrag(d); });
        }
        HandleEnterAndExit(data, nullptr);
        pointer.known = false;
    }
}

void EventSystem::Start() {
    if (GameObject* first = m_firstSelected.Get()) SetSelectedGameObject(first);
}

// Either side may be null, since Execute ignores a null object. Execute also catches what a
// handler throws, so a failing handler does not leave m_selecting set and block later selections.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (m_selecting) return;
    if (object == m_selected.Get()) return;
    m_selecting = true;
    BaseEventData data(this);
    ExecuteEvents::Execute<IDeselectHandler>(m_selected.Get(), data, [](auto& h, auto& d) { h.OnDeselect(d); });
    m_selected = object;
    ExecuteEvents::Execute<ISelectHandler>(object, data, [](auto& h, auto& d) { h.OnSelect(d); });
    m_selecting = false;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    UIRaycast(GetEngine(), data.position, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetPointerData(pointerId);
    return data != nullptr && data->pointerEnter != nullptr;
}

// The result points into m_pointers. Do not keep it: a new pointer can move the vector's storage,
// and a slot given up by one finger is reused for another.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    for (const Pointer& pointer : m_pointers) {
        if (pointer.known && pointer.data.pointerId == pointerId) return &pointer.data;
    }
    return nullptr;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& pointer : m_pointers) {
        if (pointer.known && pointer.data.pointerId == id) return pointer;
    }
    for (Pointer& pointer : m_pointers) {
        if (!pointer.known) {
            // A reused slot gets a new PointerEventData, so no press, drag or hover of its former
            // pointer carries over.
            pointer.data = PointerEventData(this);
            pointer.data.pointerId = id;
            pointer.known = true;
            return pointer;
        }
    }
    m_pointers.push_back({PointerEventData(this), true, {}});
    m_pointers.back().data.pointerId = id;
    return m_pointers.back();
}

void EventSystem::Update() {
    if (EventSystem::Current(GetEngine()) != this) return;
    // Sent before the pointer events, so Return and Escape reach the object selected so far, even
    // if a press in this same frame clears the selection.
    SendSelectionEvents();
    if (GetEngine().GetInput().GetTouchCount() > 0) {
        ProcessTouches();
    } else {
        ProcessMouse();
    }
}

void EventSystem::SendSelectionEvents() {
    GameObject* selected = m_selected.Get();
    if (selected == nullptr) return;
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data, [](auto& h, auto& d) { h.OnUpdateSelected(d); });
    // One data object serves the whole sequence: an update-selected handler that calls Use() keeps
    // Return and Escape from becoming submit and cancel.
    if (!m_sendNavigation || data.IsUsed()) return;
    const Input& input = GetEngine().GetInput();
    if (input.GetKeyDown(KeyCode::Return)) {
        // The selection is read again rather than taken from the local variable, because the
        // handlers just called may have changed or destroyed it.
        ExecuteEvents::Execute<ISubmitHandler>(m_selected.Get(), data, [](auto& h, auto& d) { h.OnSubmit(d); });
    }
    if (input.GetKeyDown(KeyCode::Escape)) {
        ExecuteEvents::Execute<ICancelHandler>(m_selected.Get(), data, [](auto& h, auto& d) { h.OnCancel(d); });
    }
}

void EventSystem::ProcessTouches() {
    const std::vector<Touch> touches = GetEngine().GetInput().GetTouches();
    for (const Touch& touch : touches) {
        const bool pressed = touch.phase == TouchPhase::Began;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        Pointer& pointer = PointerFor(touch.fingerId);
        PointerEventData& data = pointer.data;
        // Setting the position beforehand makes the first delta zero; otherwise a finger landing
        // at (300, 200) would seem to have jumped there from the origin.
        if (pressed) data.position = touch.position;
        data.pressure = touch.pressure;
        ProcessPointer(pointer, touch.position, pressed, released);
        if (released) {
            // A lifted finger is over nothing, so the exits follow its release. This must come
            // after ProcessPointer, which may have entered the object under the finger.
            HandleEnterAndExit(data, nullptr);
            pointer.known = false;
        }
    }
}

void EventSystem::ProcessMouse() {
    const Input& input = GetEngine().GetInput();
    Pointer& pointer = PointerFor(-1);
    PointerEventData& data = pointer.data;
    const Vector2 position = input.GetMousePosition();
    if (!m_mouseSeen) {
        m_mouseSeen = true;
        data.position = position;
    }
    // Stored before the idle test below, which reads it through IsScrolling.
    data.scrollDelta = input.GetMouseScrollDelta();
    // A mouse left alone (no button, no move, no wheel) is not cast again: a phone has none,
    // and an idle frame stays cheap. Hover states follow at the next use.
    const bool used = input.GetMouseButton(0) || input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0) ||
                      !(position == data.position) || data.IsScrolling() || data.dragging || !m_mouseCast;
    if (!used) return;
    // Until this is set the idle test lets a resting mouse through, so the object under it is
    // entered without waiting for a move.
    m_mouseCast = true;
    ProcessPointer(pointer, position, input.GetMouseButtonDown(0), input.GetMouseButtonUp(0));
    if (data.IsScrolling()) {
        GameObject* over = data.pointerCurrentRaycast.gameObject;
        // The wheel event climbs from the object hit, so scrolling over a label inside a scroll
        // view reaches the view.
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, data, [](auto& h, auto& d) { h.OnScroll(d); });
    }
}

void EventSystem::ProcessPointer(Pointer& pointer, Vector2 position, bool pressed, bool released) {
    PointerEventData& data = pointer.data;
    data.Reset();
    // The press hit holds plain pointers. Once the watched object is destroyed they would dangle,
    // so the whole result is emptied before handlers can see it.
    if (!pointer.pressHit) data.pointerPressRaycast = {};
    // Must precede the next assignment, which overwrites the old position: from (100, 50) to (104,
    // 53) gives (4, 3).
    data.delta = position - data.position;
    data.position = position;
    UIRaycast(GetEngine(), position, m_hits);
    data.pointerCurrentRaycast = m_hits.empty() ? RaycastResult{} : m_hits.front();
    // Press and release are tested separately, so a tap that begins and ends within one frame gets
    // both, in that order.
    if (pressed) {
        Press(data);
        pointer.pressHit = data.pointerPressRaycast.gameObject;
    }
    if (released) {
        Release(data);
    } else {
        ProcessMove(data);
        ProcessDrag(data);
    }
}

void EventSystem::Press(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // A press elsewhere than the selection clears it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != m_selected.Get()) SetSelectedGameObject(nullptr);
    // A finger has no hover before it lands, so the enter events are sent here, ahead of the down
    // event.
    HandleEnterAndExit(data, over);

    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, [](auto& h, auto& d) { h.OnPointerDown(d); });
    // An object that answers clicks but not downs still becomes the press target; without this
    // Release could not match it and no click would follow.
    if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = GetEngine().GetTime().GetUnscaledTime();
    // The time runs from press to press. Presses on one object at 1.0, 1.2 and 1.6 seconds count
    // 1, 2 and then 1 again, as the last gap is 0.4.
    if (pressed != nullptr && pressed == data.lastPress && now - data.clickTime < 0.3f) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Looked up apart from the press target: for a button in a scroll view the button takes the
    // press and the view the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (data.pointerDrag != nullptr) {
        // A handler may clear useDragThreshold here to have its drag begin without any distance;
        // each press sets it back to true.
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            data.pointerDrag.Get(), data, [](auto& h, auto& d) { h.OnInitializePotentialDrag(d); });
    }
}

// The up event goes to the object that took the press, wherever the pointer is now. A click also
// needs that object to be the nearest click handler under the pointer, and a drop is sent just
// when no click was.
void EventSystem::Release(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject;
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, [](auto& h, auto& d) { h.OnPointerUp(d); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (data.pointerPress != nullptr && data.pointerPress == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.Get(), data, [](auto& h, auto& d) { h.OnPointerClick(d); });
    } else if (data.pointerDrag != nullptr && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, data, [](auto& h, auto& d) { h.OnDrop(d); });
    }
    data.eligibleForClick = false;
    // Saved before pointerPress is cleared, for the click count of the next press. A press that a
    // drag took over leaves null here, so counting starts again.
    data.lastPress = data.pointerPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // The end comes after the drop, with dragging still true while the handler runs.
    if (data.pointerDrag != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data, [](auto& h, auto& d) { h.OnEndDrag(d); });
    }
    data.dragging = false;
    data.pointerDrag = nullptr;
    if (over != data.pointerEnter) HandleEnterAndExit(data, over);
}

void EventSystem::ProcessMove(PointerEventData& data) { HandleEnterAndExit(data, data.pointerCurrentRaycast.gameObject); }

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (data.pointerDrag == nullptr) return;
    if (!data.dragging) {
        // Measured from the press, not from the last frame, so slow movement adds up. With a
        // threshold of 10, a press at (100, 100) becomes a drag at (106, 108), exactly 10 away.
        const float moved = Magnitude(data.pressPosition - data.position);
        if (data.useDragThreshold && moved < static_cast<float>(m_dragThreshold)) return;
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(), data, [](auto& h, auto& d) { h.OnBeginDrag(d); });
        data.dragging = true;
    }
    // The begin event can be sent without a drag event in the same frame, as when the threshold is
    // off and the press has just zeroed the delta.
    if (!data.IsPointerMoving() && data.dragging) return;
    // The drag takes the press away from another object: that object gets its up event but no
    // click. Swiping a list by one of its buttons thus does not trigger the button. Clearing
    // pointerPress makes this happen once per drag.
    if (data.pointerPress != nullptr && data.pointerPress != data.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, [](auto& h, auto& d) { h.OnPointerUp(d); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, [](auto& h, auto& d) { h.OnDrag(d); });
}

// Moving between two siblings in one panel sends exit to the first and enter to the second, while
// the panel hears nothing. Both loops climb from the deepest object and stop before the common
// one.
void EventSystem::HandleEnterAndExit(PointerEventData& data, GameObject* newEnter) {
    if (data.pointerEnter == newEnter && (newEnter != nullptr || !data.pointerEnter)) return;
    // The nearest object above both stays entered.
    GameObject* common = nullptr;
    for (GameObject* node = data.pointerEnter.Get(); node != nullptr && common == nullptr; node = node->GetParent()) {
        if (newEnter != nullptr && newEnter->IsChildOf(*node)) common = node;
    }
    for (GameObject* node = data.pointerEnter.Get(); node != nullptr && node != common; node = node->GetParent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(node, data, [](auto& h, auto& d) { h.OnPointerExit(d); });
        std::erase_if(data.hovered, [node](const Ref<GameObject>& h) { return h.Get() == node || !h; });
    }
    // Changed between the two loops, so exit handlers still see the old target and enter handlers
    // the new one.
    data.pointerEnter = newEnter;
    for (GameObject* node = newEnter; node != nullptr && node != common; node = node->GetParent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(node, data, [](auto& h, auto& d) { h.OnPointerEnter(d); });
        data.hovered.push_back(node);
    }
}

}  // namespace kiln
