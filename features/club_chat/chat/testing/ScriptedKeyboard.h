/*
 * Stands in for the on-screen keyboard: the opener hands the code under test a keyboard, and the
 * test keeps a shared pointer to the same object to type into it and set its status.
 */
#pragma once
// A keyboard the tests script: what was opened, then typing, done, cancel and lost focus.

#include "engine/Keyboard.h"

#include <memory>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat::testing {

class ScriptedKeyboard final : public kiln::IKeyboard {
public:
    std::string Text() const override { return m_text; }
    void SetText(const std::string& text) override { m_text = text; }
    kiln::KeyboardStatus Status() const override { return m_status; }

    // Appends without applying characterLimit, which is only recorded for the test to check.
    void Type(const std::string& characters) { m_text += characters; }
    void Done() { m_status = kiln::KeyboardStatus::Done; }
    void Cancel() { m_status = kiln::KeyboardStatus::Canceled; }
    void LoseFocus() { m_status = kiln::KeyboardStatus::LostFocus; }

    // What the opener was asked for; later typing changes m_text and leaves this as it was.
    std::string initialText;
    int32_t characterLimit = 0;
    bool inputLine = false;

private:
    std::string m_text;
    kiln::KeyboardStatus m_status = kiln::KeyboardStatus::Visible;
};

// Opens scripted keyboards and keeps each one opened, newest last.
struct ScriptedKeyboards {
    std::vector<std::shared_ptr<ScriptedKeyboard>> opened;
    // The returned function captures this, so the struct must outlive it and stay in place.
    kiln::KeyboardOpener Opener() {
        return [this](const std::string& initialText, int32_t limit, bool inputLine) {
            auto keyboard = std::make_shared<ScriptedKeyboard>();
            keyboard->initialText = initialText;
            keyboard->characterLimit = limit;
            keyboard->inputLine = inputLine;
            keyboard->SetText(initialText);
            opened.push_back(keyboard);
            return keyboard;
        };
    }
};

}  // namespace Quarn::Clubs::Chat::testing
