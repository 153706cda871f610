#pragma once
// The general-purpose message popup: a title, a body, an optional picture, up to two buttons
// (yes and no), an optional close button and an optional crate drop-rate button. Callers never
// hold it: the static entry points pack everything into a YesNoConfig and ask the screen
// manager to open PopupNames::YesNoPopup with it. There is one instance.
//
// Order of a closing button: the popup closes first (OnClose runs), then the button's
// callback. The back key closes first too and then, when it stands for the no button, runs
// PressNo. A Show while the popup is open replaces the content in place; the replaced
// record's OnClose runs once first, so a caller waiting for its popup to close is told.
//
// Labels are the engine's text labels; each button's label is the first text label under it.

#include "engine/Object.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UIPopupSettings.h"

#include <functional>
#include <memory>
#include <string>

namespace kiln {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace kiln

namespace pitlune {

class UIYesNoPopup : public QuarnScreenBase {
public:
    using Action = std::function<void()>;

    struct ButtonConfig {
        bool IsVisible = false;
        bool DoesClose = false;
        Action Callback;
        std::string Text;

        ButtonConfig() = default;
        ButtonConfig(std::string text, Action callback, bool doesClose)
            : IsVisible(true), DoesClose(doesClose), Callback(std::move(callback)), Text(std::move(text)) {}
        ButtonConfig(bool isVisible, std::string text, Action callback, bool doesClose)
            : IsVisible(isVisible), DoesClose(doesClose), Callback(std::move(callback)), Text(std::move(text)) {}
    };

    struct YesNoConfig {
        std::string Title;
        std::string Text;
        bool ShowCloseButton = false;
        bool DoesBackButtonBehaveAsNo = false;
        std::shared_ptr<kiln::Sprite> Image;
        ButtonConfig NoButton;
        ButtonConfig YesButton;
        Action OnClose;
        Action OnCheckDropRate;
    };

    // Static entry points: they return at once; the popup opens now or once its resource has loaded.
    static void Show(std::shared_ptr<UIPopupSettings> settings, Action onYes, Action onNo, Action onClose);
    static void ShowCratePopup(std::shared_ptr<UIPopupSettings> settings, Action onShowDropRatesClick);
    static void ShowConfirm(std::string title, std::string text, Action onConfirm);
    static void ShowConfirm(std::string title, std::string text, std::string confirmText, Action onConfirm);
    static void ShowConfirmWithImage(std::string title, std::string text, std::shared_ptr<kiln::Sprite> image,
                                     Action onConfirm);
    static void ShowConfirmWithImage(std::string title, std::string text, std::shared_ptr<kiln::Sprite> image,
                                     std::string confirmText, Action onConfirm);
    static void Show(YesNoConfig config);
    static void Hide();

    UIYesNoPopup() = default;
    UIYesNoPopup(const UIYesNoPopup& other) = default;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionOut() override;
    void OnBackButton() override;

    // Click handlers of the yes, no and drop-rate buttons.
    void PressYes();
    void PressNo();
    void CheckDropRates();

    const YesNoConfig& CurrentConfig() const { return m_currentConfig; }

    // Designer data.
    kiln::Ref<kiln::Text> m_headerLabel;
    kiln::Ref<kiln::Text> m_textLabel;
    kiln::Ref<kiln::GameObject> m_closeButton;
    kiln::Ref<kiln::Button> m_yesButton;
    kiln::Ref<kiln::Button> m_noButton;
    kiln::Ref<kiln::GameObject> m_ImageParent;
    kiln::Ref<kiln::Image> m_Image;
    kiln::Ref<kiln::Button> m_crateDropRateButton;

private:
    static void InternalShow(std::shared_ptr<UIPopupSettings> settings, Action onYes, Action onNo,
                             Action onClose, Action onShowDropRateClick);
    static YesNoConfig ConfirmConfig(std::string title, std::string text, std::shared_ptr<kiln::Sprite> image,
                                     std::string confirmText, Action onConfirm);
    void Press(const ButtonConfig& button);

    YesNoConfig m_currentConfig;
};

}  // namespace pitlune
