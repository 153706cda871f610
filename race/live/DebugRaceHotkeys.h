#pragma once
// The race's keyboard shortcuts for developers: each entry binds a key to an action on the key
// going down and one on it coming up, with a line for the "Hotkeys List" of the debug panel's
// "Race" section. Every client race of a build with the debug tools owns one registry; it starts
// empty and the race does not poll it. Main thread only.

#include "engine/Input.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

class DebugRaceHotkeys {
public:
    class HotKeyEntry {
    public:
        HotKeyEntry(kiln::KeyCode key, std::function<void()> onPress, std::function<void()> onRelease,
                    std::string descriptionString, int32_t updateOrder);

        kiln::KeyCode Key() const { return m_key; }
        int32_t UpdateOrder() const { return m_updateOrder; }
        // The key's name, then ": " and the description when there is one.
        std::string GetDescriptionString() const;
        // Polls the key once: a press runs on the down edge, a release on the up edge.
        void Update(const kiln::Input& input);

        // The key code's name with "Alpha" removed, so the digit keys read as digits.
        static std::string GetPrettyKeyCodeString(kiln::KeyCode key);

    private:
        kiln::KeyCode m_key;
        std::function<void()> m_onPress;
        std::function<void()> m_onRelease;
        std::string m_descriptionString;
        bool m_isPressed = false;
        std::string m_consoleMessage;
        int32_t m_updateOrder = 0;
    };

    DebugRaceHotkeys() = default;

    void Update(const kiln::Input& input);
    std::vector<std::string> GetHotkeyListDescriptions() const;

protected:
    // Keeps the list sorted by update order, then by key code.
    void Add(HotKeyEntry entry);

private:
    std::vector<HotKeyEntry> m_hotKeys;
};

// The name of a key code as the engine's enumeration spells it ("Alpha1", "Space", "F5");
// the decimal value for a code the enumeration does not name.
std::string KeyCodeName(kiln::KeyCode key);

}  // namespace QZSimulation
