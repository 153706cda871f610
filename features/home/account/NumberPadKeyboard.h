#pragma once
// The system's on-screen keyboard as the account popups use it: a number pad with a character
// limit. The phone layer implements it; tests use a scripted one.

#include <cstdint>
#include <memory>
#include <string>

namespace pitlune {

class IOnScreenKeyboard {
public:
    enum class Status : int32_t { Visible, Done, Canceled, LostFocus };
    virtual ~IOnScreenKeyboard() = default;
    virtual const std::string& Text() const = 0;
    virtual void SetText(std::string text) = 0;
    virtual Status CurrentStatus() const = 0;
};

class IKeyboardPlatform {
public:
    virtual ~IKeyboardPlatform() = default;
    // Opens the number pad with a first text, a character limit and its input line visible.
    virtual std::shared_ptr<IOnScreenKeyboard> OpenNumberPad(const std::string& text, int32_t characterLimit) = 0;
};

}  // namespace pitlune
