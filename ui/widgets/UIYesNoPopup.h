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
// The header and body are rich-text labels. A record made from plain texts (ShowConfirm,
// ShowConfirmWithImage, or a YesNoConfig left with IsRichText false) is shown exactly as
// written: player names inside it can neither restyle the popup nor become links. A record made
// from a settings asset is designer text whose arguments FormatTitle/FormatContent escaped, so
// its tags are parsed.

#include "engine/Object.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"

#include <functional>
#include <memory>
#include <string>

namespace kiln {
class GameObject;
class Sprite;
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
        // Title and Text carry rich-text tags meant to be parsed (designer text with escaped
        // arguments); false shows them exactly as written.
        bool IsRichText = false;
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
    // The record the settings' popup shows: their texts, buttons and targets around the actions
    // (the settings' Show above opens it; the game's notices route their settings to the popup).
    static YesNoConfig SettingsConfig(std::shared_ptr<UIPopupSettings> settings, Action onYes, Action onNo, Action onClose,
                                      Action onShowDropRateClick = nullptr);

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
    kiln::Ref<QuarnTextPro> m_headerLabel;
    kiln::Ref<QuarnTextPro> m_textLabel;
    kiln::Ref<kiln::GameObject> m_closeButton;
    kiln::Ref<QuarnButton> m_yesButton;
    kiln::Ref<QuarnButton> m_noButton;
    kiln::Ref<kiln::GameObject> m_ImageParent;
    kiln::Ref<QuarnImage> m_Image;
    kiln::Ref<QuarnButton> m_crateDropRateButton;

private:
    static void InternalShow(std::shared_ptr<UIPopupSettings> settings, Action onYes, Action onNo,
                             Action onClose, Action onShowDropRateClick);
    static YesNoConfig ConfirmConfig(std::string title, std::string text, std::shared_ptr<kiln::Sprite> image,
                                     std::string confirmText, Action onConfirm);
    void Press(const ButtonConfig& button);

    YesNoConfig m_currentConfig;
};

}  // namespace pitlune
