/*
 * Turns a request for a message popup into one YesNoConfig record, hands it to the popup instance
 * and runs its callbacks as the player answers. The static entry points build the record from
 * settings or plain texts, and all of them end in Show(YesNoConfig), which routes it as the
 * payload of an OpenPopup event. RefreshContent receives that payload, keeps a copy in
 * m_currentConfig and paints the widgets from it. Button presses, the back key and the closing
 * hook read only that kept record, so its content must be replaced as a whole and its callbacks
 * copied before they run.
 */
#include "ui/widgets/UIYesNoPopup.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {

namespace {

constexpr int k_sortingOver = 1000;

// A missing label is skipped. With isRichText false, a text such as "<b>Al</b>" appears with its
// tags visible instead of in bold.
void SetLabel(QuarnTextPro* label, const std::string& text, bool isRichText) {
    if (label == nullptr) return;
    if (isRichText) {
        label->SetText(text);
    } else {
        label->SetTextEscaped(text);
    }
}

// The text is written even when the button is hidden, so no label from an earlier record stays
// behind. A default ButtonConfig has IsVisible false and therefore hides the button.
void ShowButton(QuarnButton* button, const UIYesNoPopup::ButtonConfig& config) {
    if (button == nullptr) return;
    button->GetGameObject().SetActive(config.IsVisible);
    button->Label().SetText(config.Text);
}

// What a yes or no press does after the caller's action: the targets are read from the
// settings when the button is pressed.
UIYesNoPopup::Action TargetAction(std::shared_ptr<UIPopupSettings> settings, UIYesNoPopup::Action onPress,
                                  bool yes) {
    // The closure shares ownership of the settings, which keeps them alive until the press,
    // however long after the opening call that comes.
    return [settings = std::move(settings), onPress = std::move(onPress), yes] {
        // The caller's action runs before the targets are read, so a target it changes in the
        // settings takes effect in this same press.
        if (onPress) onPress();
        const ScreenNames screen = yes ? settings->YesScreenToGoTo.Value() : settings->NoScreenToGoTo.Value();
        const PopupNames popup = yes ? settings->YesPopupToShow.Value() : settings->NoPopupToShow.Value();
        // Both targets may be set: the screen change is requested first and the popup after it.
        // None skips its step.
        if (screen != ScreenNames::None) QuarnScreenManager::GoToScreen(screen);
        if (popup != PopupNames::None) QuarnScreenManager::OpenPopup(popup);
    };
}

std::string OrDefault(std::string text, std::string_view keyText) {
    return text.empty() ? QuarnText::Localise(keyText) : text;
}

}  // namespace

void UIYesNoPopup::InternalShow(std::shared_ptr<UIPopupSettings> settings, Action onYes, Action onNo,
                                Action onClose, Action onShowDropRateClick) {
    Show(SettingsConfig(std::move(settings), std::move(onYes), std::move(onNo), std::move(onClose), std::move(onShowDropRateClick)));
}

// The settings must not be null, since they are read at once. Texts and flags are fixed in the
// record here, while the screen and popup targets stay open until a press.
UIYesNoPopup::YesNoConfig UIYesNoPopup::SettingsConfig(std::shared_ptr<UIPopupSettings> settings, Action onYes, Action onNo,
                                                       Action onClose, Action onShowDropRateClick) {
    YesNoConfig config;
    config.Title = settings->Title.Value();
    config.Text = settings->Content.Value();
    config.Image = settings->Image;
    config.ShowCloseButton = settings->ShowCloseButton;
    config.DoesBackButtonBehaveAsNo = settings->DoesBackButtonBehaveAsNo;
    config.OnClose = std::move(onClose);
    config.OnCheckDropRate = std::move(onShowDropRateClick);
    // Designer text; player-made parts were escaped by FormatTitle/FormatContent.
    config.IsRichText = true;
    // The settings pointer is copied here, not moved, because the no button and the reads in
    // between still need it.
    config.YesButton = ButtonConfig(settings->ShowYesButton, OrDefault(settings->YesButtonText.Value(), "GENERAL_BUTTON_OK"),
                                    TargetAction(settings, std::move(onYes), true), settings->DoesYesButtonClose);
    config.NoButton = ButtonConfig(settings->ShowNoButton, OrDefault(settings->NoButtonText.Value(), "GENERAL_BUTTON_CANCEL"),
                                   TargetAction(settings, std::move(onNo), false), settings->DoesNoButtonClose);
    return config;
}

void UIYesNoPopup::Show(std::shared_ptr<UIPopupSettings> settings, Action onYes, Action onNo, Action onClose) {
    InternalShow(std::move(settings), std::move(onYes), std::move(onNo), std::move(onClose), nullptr);
}

// The click action is what makes the drop-rate button appear. Yes and no carry no caller action
// here, yet still follow the settings' targets through TargetAction.
void UIYesNoPopup::ShowCratePopup(std::shared_ptr<UIPopupSettings> settings, Action onShowDropRatesClick) {
    InternalShow(std::move(settings), nullptr, nullptr, nullptr, std::move(onShowDropRatesClick));
}

// NoButton keeps its defaults: hidden, not closing, without a callback. The back key therefore
// reaches PressNo with nothing to run, and onConfirm is called by the yes button alone.
UIYesNoPopup::YesNoConfig UIYesNoPopup::ConfirmConfig(std::string title, std::string text,
                                                      std::shared_ptr<kiln::Sprite> image, std::string confirmText,
                                                      Action onConfirm) {
    YesNoConfig config;
    config.Title = std::move(title);
    config.Text = std::move(text);
    config.ShowCloseButton = true;
    config.DoesBackButtonBehaveAsNo = true;
    config.Image = std::move(image);
    config.YesButton = ButtonConfig(true, std::move(confirmText), std::move(onConfirm), true);
    return config;
}

void UIYesNoPopup::ShowConfirm(std::string title, std::string text, Action onConfirm) {
    ShowConfirm(std::move(title), std::move(text), QuarnText::Localise("GENERAL_BUTTON_OK"), std::move(onConfirm));
}

void UIYesNoPopup::ShowConfirm(std::string title, std::string text, std::string confirmText, Action onConfirm) {
    Show(ConfirmConfig(std::move(title), std::move(text), nullptr, std::move(confirmText), std::move(onConfirm)));
}

void UIYesNoPopup::ShowConfirmWithImage(std::string title, std::string text, std::shared_ptr<kiln::Sprite> image,
                                        Action onConfirm) {
    ShowConfirmWithImage(std::move(title), std::move(text), std::move(image),
                         QuarnText::Localise("GENERAL_BUTTON_OK"), std::move(onConfirm));
}

void UIYesNoPopup::ShowConfirmWithImage(std::string title, std::string text, std::shared_ptr<kiln::Sprite> image,
                                        std::string confirmText, Action onConfirm) {
    Show(ConfirmConfig(std::move(title), std::move(text), std::move(image), std::move(confirmText),
                       std::move(onConfirm)));
}

void UIYesNoPopup::Show(YesNoConfig config) {
    EventRouter::Global().RouteEvent(
        QuarnUIEventCode::OpenPopup,
        EventParameter(EventParameterArray{EventParameter(PopupNames::YesNoPopup), EventParameter(std::move(config))}));
    // Only a popup already open when the event has been routed gets the sorting value; a missing
    // manager or a popup still loading is passed over.
    if (QuarnScreenManager* manager = WidgetServices::ScreenManager()) {
        if (QuarnScreenBase* popup = manager->GetPopupIfOpen(PopupNames::YesNoPopup)) popup->SetSortingOver(k_sortingOver);
    }
}

void UIYesNoPopup::Hide() { QuarnScreenManager::ClosePopup(PopupNames::YesNoPopup); }

// The base class remaps its own references first. A new Ref field in this class needs its own line
// here, or the remap never sees it.
void UIYesNoPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_headerLabel);
    remap(m_textLabel);
    remap(m_closeButton);
    remap(m_yesButton);
    remap(m_noButton);
    remap(m_ImageParent);
    remap(m_Image);
    remap(m_crateDropRateButton);
}

void UIYesNoPopup::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // The pointer form of any_cast gives null for an empty payload or another type instead of
    // throwing, and the shown record and its callbacks then stay as they are.
    const auto* config = std::any_cast<YesNoConfig>(&payload);
    if (config == nullptr) return;
    if (IsOpen()) {
        // The shown record is being replaced without a close: its caller still hears that its
        // popup went away, once.
        Action replacedOnClose = std::exchange(m_currentConfig.OnClose, nullptr);
        // OnClose has already been taken out of the record, so a callback that closes this popup
        // or shows another record does not run a second time.
        if (replacedOnClose) replacedOnClose();
    }
    // Must come after the replaced OnClose has been taken out, because the assignment overwrites
    // it.
    m_currentConfig = *config;
    SetLabel(m_headerLabel.Get(), m_currentConfig.Title, m_currentConfig.IsRichText);
    SetLabel(m_textLabel.Get(), m_currentConfig.Text, m_currentConfig.IsRichText);
    if (kiln::GameObject* close = m_closeButton.Get()) close->SetActive(m_currentConfig.ShowCloseButton);
    ShowButton(m_yesButton.Get(), m_currentConfig.YesButton);
    ShowButton(m_noButton.Get(), m_currentConfig.NoButton);
    if (kiln::GameObject* frame = m_ImageParent.Get()) frame->SetActive(m_currentConfig.Image != nullptr);
    // A null image is written as well, so the sprite of an earlier record is not kept under the
    // hidden frame.
    if (QuarnImage* image = m_Image.Get()) image->SetSprite(m_currentConfig.Image);
    if (QuarnButton* dropRates = m_crateDropRateButton.Get()) {
        dropRates->GetGameObject().SetActive(static_cast<bool>(m_currentConfig.OnCheckDropRate));
    }
}

void UIYesNoPopup::Press(const ButtonConfig& button) {
    // A copy: closing runs OnClose, which may show a new record in this popup.
    const ButtonConfig pressed = button;
    // Closing comes before the callback so that a callback may open this popup again: in the
    // reverse order, Close would take away the record just shown. A button with DoesClose false
    // leaves the popup up and only runs its callback.
    if (pressed.DoesClose) Close();
    if (pressed.Callback) pressed.Callback();
}

void UIYesNoPopup::PressYes() { Press(m_currentConfig.YesButton); }

void UIYesNoPopup::PressNo() { Press(m_currentConfig.NoButton); }

void UIYesNoPopup::CheckDropRates() {
    // A local copy keeps the function alive while it runs, since it may show a new record and so
    // overwrite m_currentConfig.
    const Action onCheck = m_currentConfig.OnCheckDropRate;
    if (onCheck) onCheck();
}

void UIYesNoPopup::OnWillTransitionOut() {
    const Action onClose = m_currentConfig.OnClose;
    if (onClose) onClose();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIYesNoPopup::OnBackButton() {
    QuarnScreenBase::OnBackButton();
    const YesNoConfig& config = m_currentConfig;
    // The no button need not be visible. With neither a close button nor a closing no button, the
    // no callback is not run, even when DoesBackButtonBehaveAsNo is set.
    if (config.DoesBackButtonBehaveAsNo && (config.ShowCloseButton || config.NoButton.DoesClose)) PressNo();
}

}  // namespace pitlune
