#pragma once
// The on-screen keyboard as a text entry uses it (the club chat's composer among them). No
// platform keyboard lives here: the interface is what an entry needs of one (opened with an
// initial text, a character limit and its own input line; its text and status read every frame);
// the host gives the opener, tests script it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kiln {

enum class KeyboardStatus : int32_t { Visible, Done, Canceled, LostFocus };

class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual KeyboardStatus Status() const = 0;
};

// Opens the platform keyboard: initial text, character limit, input line shown; none when the
// platform has none to give.
using KeyboardOpener = std::function<std::shared_ptr<IKeyboard>(const std::string& initialText, int32_t characterLimit,
                                                                  bool showInputLine)>;

}  // namespace kiln
