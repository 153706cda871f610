#pragma once
// The creator-code popup: the player types a code (filtered as typed: no blanks, no combining
// marks, no surrogate pairs, no other symbols, at most 32 UTF-16 units), confirms it, and the
// creator-code manager applies it; success closes the popup, any failure shows the
// invalid-code state with the code kept for correcting. Switching the feature off closes it.

#include "ui/widgets/ViewAnimator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune::store {

class ITextFilter {
public:
    virtual ~ITextFilter() = default;
    virtual std::string FilterText(const std::string& text) = 0;
};

// Keeps a UTF-16 unit when its category is one players may type (the shared input check) and
// it is not white space. Case is kept; the length is not limited here.
class DevadCodeFilter final : public ITextFilter {
public:
    std::string FilterText(const std::string& text) override;

private:
    std::u16string m_stringBuilder;
};

// Our layer over the platform's on-screen keyboard.
class ITouchScreenKeyboard {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };
    virtual ~ITouchScreenKeyboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual Status GetStatus() const = 0;
    virtual void SetCharacterLimit(int32_t limit) = 0;
    virtual void Deactivate() = 0;
};

struct CreatorCodePopupServices {
    using Done = std::function<void()>;
    std::function<std::shared_ptr<ITouchScreenKeyboard>(const std::string& text)> openKeyboard;
    std::function<void(const std::string& code, Done onSuccess, std::function<void(int32_t status)> onFailure)>
        applyCode;
    std::function<void(bool open)> loadingPopup;
    std::function<void()> close;
    std::function<void()> reportShown;
};

class UIDevadCreatorCodePopup {
public:
    static constexpr int32_t k_devadCreatorCodeCharLimit = 32;
    enum class State { Entry = 0, ValidCode = 1, InvalidCode = 2 };

    explicit UIDevadCreatorCodePopup(CreatorCodePopupServices services) : m_services(std::move(services)) {}

    ViewAnimator m_animator;  // "IsEntryState", "IsValidCode", "IsInvalidCode"

    void OnDataReceived(const std::string& currentCode) { SetEnteredCode(currentCode); }
    void OnHasTransitionedIn();
    void OnWillTransitionOut() { CloseKeyboard(); }
    void OnFeatureStatusChanged(bool enabled);
    void OpenKeyboard();
    void Update();
    void OnConfirmButtonPressed();
    void OnInvalidCodeOkButtonPressed() { SwitchState(State::Entry); }

    const std::string& EnteredCode() const { return m_enteredCode; }
    bool PlaceholderShown() const { return m_enteredCode.empty(); }
    State CurrentState() const { return m_state; }
    bool IsOpen() const { return m_open; }

private:
    void SetEnteredCode(std::string code);
    void SwitchState(State state);
    void CloseKeyboard();
    void Close();

    CreatorCodePopupServices m_services;
    DevadCodeFilter m_codeFilter;
    std::shared_ptr<ITouchScreenKeyboard> m_touchScreenKeyboard;
    std::string m_enteredCode;
    State m_state = State::Entry;
    bool m_open = true;
};

}  // namespace pitlune::store
