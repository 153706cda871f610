/*
 * Turns injected presses, touches and pointer places into state that stays readable until
 * EndFrame. Key queries and changes go through Slot, which throws before a bitset is indexed out
 * of range. Pointer axes are differences from the place EndFrame last recorded, so they depend on
 * it running once after each frame.
 */
#include "engine/Input.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace kiln {

namespace {
std::size_t Slot(KeyCode key) {
    const auto value = static_cast<int32_t>(key);
    if (value < 0 || static_cast<std::size_t>(value) >= Input::kKeySlots) throw base::ArgumentOutOfRangeException("key");
    return static_cast<std::size_t>(value);
}
}  // namespace

bool Input::Test(const std::bitset<kKeySlots>& keys, KeyCode key) { return keys.test(Slot(key)); }

KeyCode Input::MouseKey(int button) {
    if (button < 0 || button > 2) throw base::ArgumentOutOfRangeException("button");
    // Relies on the three mouse codes being consecutive: button 2 gives 323 + 2 = 325, Mouse2.
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button);
}

const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= GetTouchCount()) throw base::ArgumentOutOfRangeException("index");
    return m_touches[static_cast<std::size_t>(index)];
}

void Input::PressKey(KeyCode key) {
    const std::size_t slot = Slot(key);
    // Tested before the held bit is set, so a repeated press of a held key makes no second down
    // edge. A press and release between two frames leaves both edges set, so a short tap is still
    // seen.
    if (!m_held.test(slot)) m_down.set(slot);
    m_held.set(slot);
}

void Input::ReleaseKey(KeyCode key) {
    const std::size_t slot = Slot(key);
    if (m_held.test(slot)) m_up.set(slot);
    m_held.reset(slot);
}

int Input::AxisSlot(std::string_view name) const {
    if (name == "Mouse X") return 0;
    if (name == "Mouse Y") return 1;
    if (name == "Mouse ScrollWheel") return 2;
    throw base::ArgumentException("Input Axis " + std::string(name) + " is not setup.");
}

Vector2 Input::PointerPosition() const { return m_touches.empty() ? m_mousePosition : m_touches.front().position; }

float Input::GetAxis(std::string_view name) const {
    const int slot = AxisSlot(name);
    const float sensitivity = m_axisSensitivity[slot];
    if (slot == 2) return m_scrollDelta.y * sensitivity;
    // A touch that just came down, or the first look at the pointer, has not moved yet.
    const bool touch = !m_touches.empty();
    // Mouse and touch places are unrelated: going from a mouse at x 100 to a touch at 500 would
    // otherwise read as 400 * 0.1 = 40.
    if (!m_lastPointerKnown || touch != m_lastPointerWasTouch || (touch && m_touches.front().phase == TouchPhase::Began))
        return 0.0f;
    const Vector2 now = PointerPosition();
    return (slot == 0 ? now.x - m_lastPointer.x : now.y - m_lastPointer.y) * sensitivity;
}

void Input::SetAxisSensitivity(std::string_view name, float sensitivity) { m_axisSensitivity[AxisSlot(name)] = sensitivity; }

void Input::EndFrame() {
    // Recorded before ended touches are dropped, so once the last finger lifts, the next frame
    // sees a change from touch to mouse and its pointer axes read 0.
    m_lastPointerWasTouch = !m_touches.empty();
    m_lastPointer = PointerPosition();
    m_lastPointerKnown = true;
    m_down.reset();
    m_up.reset();
    m_scrollDelta = {};
    m_inputString.clear();
    std::erase_if(m_touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : m_touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
}

}  // namespace kiln
