#pragma once
// Player input as state that the host (or a test) sets between frames: keys, touches and the
// pointer. A key or button pressed before a frame reads as down during that frame and as
// held until released; the down and up edges clear when the frame ends.

#include "engine/Vector.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,  // the phone's back button
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0 = 323, Mouse1, Mouse2,
    JoystickButton0 = 330,  // a game pad's first button; the back key on television remotes
};

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int32_t fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int32_t tapCount = 1;
    // How hard the finger presses: 1 is an average press; devices without pressure sensing
    // report 1 (and a maximum of 1).
    float pressure = 1.0f;
    float maximumPossiblePressure = 1.0f;
};

class Input {
public:
    static constexpr std::size_t kKeySlots = 512;

    bool GetKey(KeyCode key) const { return Test(m_held, key); }
    bool GetKeyDown(KeyCode key) const { return Test(m_down, key); }
    bool GetKeyUp(KeyCode key) const { return Test(m_up, key); }
    bool AnyKey() const { return m_held.any(); }
    bool AnyKeyDown() const { return m_down.any(); }
    // Whether the touches this device reports carry a pressure (the host says so).
    bool GetTouchPressureSupported() const { return m_touchPressureSupported; }
    void SetTouchPressureSupported(bool supported) { m_touchPressureSupported = supported; }

    // Buttons 0 to 2 (left, right, middle).
    bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
    Vector2 GetMousePosition() const { return m_mousePosition; }
    // The scroll wheel's movement this frame (y: lines up positive).
    Vector2 GetMouseScrollDelta() const { return m_scrollDelta; }

    // Named axes, read during a frame. "Mouse X" and "Mouse Y": the pointer's movement since the
    // last frame (the first touch while the screen is touched, else the mouse) in pixels times
    // the axis's sensitivity; "Mouse ScrollWheel": the wheel's vertical lines this frame times
    // its sensitivity. Sensitivities start at 0.1 (one wheel line reads 0.1). An unknown name
    // fails with ArgumentException.
    float GetAxis(std::string_view name) const;
    void SetAxisSensitivity(std::string_view name, float sensitivity);
    // The device's acceleration in g along its axes (x right, y up, z out of the screen); the
    // zero vector on a device without a sensor (the host sets it).
    Vector3 GetAcceleration() const { return m_acceleration; }
    void SetAcceleration(Vector3 acceleration) { m_acceleration = acceleration; }

    int GetTouchCount() const { return static_cast<int>(m_touches.size()); }
    // Fails with ArgumentOutOfRangeException for an index past the touches.
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& GetTouches() const { return m_touches; }

    // Injection by the host or a test, between frames.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(int button) { PressKey(MouseKey(button)); }
    void ReleaseMouseButton(int button) { ReleaseKey(MouseKey(button)); }
    void SetMousePosition(Vector2 position) { m_mousePosition = position; }
    // Read during the next frame, then cleared.
    void SetMouseScrollDelta(Vector2 delta) { m_scrollDelta = delta; }
    // Touches as the platform reports them for the next frame. After that frame, ended and
    // cancelled touches are dropped and the others read as stationary until set again.
    void SetTouches(std::vector<Touch> touches) { m_touches = std::move(touches); }
    // Text the player typed for the next frame (UTF-8; "\b" deletes back, "\n" submits), as
    // the platform's keyboard delivers it; read by the focused input field, then cleared.
    void TypeText(std::string_view text) { m_inputString.append(text); }
    const std::string& GetInputString() const { return m_inputString; }

private:
    friend class Engine;

    static bool Test(const std::bitset<kKeySlots>& keys, KeyCode key);
    static KeyCode MouseKey(int button);
    void EndFrame();
    // Where the pointer stands now: the first touch, else the mouse.
    Vector2 PointerPosition() const;
    int AxisSlot(std::string_view name) const;

    std::bitset<kKeySlots> m_held;
    std::bitset<kKeySlots> m_down;
    std::bitset<kKeySlots> m_up;
    Vector2 m_mousePosition;
    Vector2 m_scrollDelta;
    std::vector<Touch> m_touches;
    bool m_touchPressureSupported = false;
    std::string m_inputString;
    Vector3 m_acceleration;
    // Mouse X, Mouse Y, Mouse ScrollWheel.
    float m_axisSensitivity[3] = {0.1f, 0.1f, 0.1f};
    // The pointer's place when the last frame ended, and whether that was a touch.
    Vector2 m_lastPointer;
    bool m_lastPointerKnown = false;
    bool m_lastPointerWasTouch = false;
};

}  // namespace kiln
