#pragma once
// A confirm/cancel question on the popup base, configured entirely by its data record: an
// optional close button (cancelling or only closing), a one-button mode, a back action and an
// optional close when the connection state changes.
//
// Confirm and Cancel close the popup first and then run the action; the back key runs the
// action first and then closes. The close does not run the popup base's transition-out hook
// (its listeners are not told and the title and body stay shown).
//
// The close button's declared action (Cancel or Close) is set on the button, which carries it
// out through the popup's event collector; PressClose does the same for code that presses it.

#include "backend/rest/QuarnBackend.h"
#include "base/Event.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/PopupParts.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <functional>
#include <optional>
#include <string>

namespace pitlune {

class UIConfirmPopupData : public QuarnPopupData {
public:
    using Action = std::function<void()>;

    template <typename Title, typename Body>
    UIConfirmPopupData(Title title, Body body, Action confirmAction, Action cancelAction)
        : QuarnPopupData(std::move(title), std::move(body)),
          ConfirmAction(std::move(confirmAction)),
          CancelAction(std::move(cancelAction)) {}

    void SetOneButton(bool isOneButton) { m_isOneButton = isOneButton; }
    void SetConfirmationText(std::string keyText) { m_confirmButtonText = std::move(keyText); }
    void SetCancelText(std::string keyText) { m_cancelButtonText = std::move(keyText); }
    void ShowCloseButton(bool showCloseButton) { m_showCloseButton = showCloseButton; }
    void SetCloseButtonTriggersCancel(bool triggersCancel) { m_closeButtonTriggersCancel = triggersCancel; }
    void SetBackActionType(BackActionType backActionType) { m_backActionType = backActionType; }

    Action ConfirmAction;
    Action CancelAction;
    // Localisation keys of the two labels, as key texts.
    std::string m_confirmButtonText = "GENERAL_BUTTON_OK";
    std::string m_cancelButtonText = "GENERAL_BUTTON_CANCEL";
    bool m_isOneButton = false;
    bool m_showCloseButton = true;
    bool m_closeButtonTriggersCancel = true;
    bool m_closeIfNoConnection = false;
    std::optional<BackActionType> m_backActionType;
};

template <typename T>
    requires std::is_base_of_v<UIConfirmPopupData, T>
class UIConfirmPopupOf : public QuarnPopupBase<T> {
public:
    UIConfirmPopupOf() = default;
    UIConfirmPopupOf(const UIConfirmPopupOf& other)
        : QuarnPopupBase<T>(other),
          m_confirmText(other.m_confirmText),
          m_cancelButton(other.m_cancelButton),
          m_cancelText(other.m_cancelText),
          m_closeButton(other.m_closeButton),
          m_closeButtonCanvasGroup(other.m_closeButtonCanvasGroup) {}

    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QuarnPopupBase<T>::RemapReferences(remap);
        remap(m_confirmText);
        remap(m_cancelButton);
        remap(m_cancelText);
        remap(m_closeButton);
        remap(m_closeButtonCanvasGroup);
    }

    void OnDestroy() override {
        m_connectionHandle.Unsubscribe();
        QuarnPopupBase<T>::OnDestroy();
    }

    void OnDataReceived(const std::shared_ptr<T>& data) override {
        QuarnPopupBase<T>::OnDataReceived(data);
        PopupParts::SetKeyText(m_confirmText.Get(), data->m_confirmButtonText);
        if (QuarnButton* cancel = m_cancelButton.Get()) cancel->GetGameObject().SetActive(!data->m_isOneButton);
        if (!data->m_isOneButton) PopupParts::SetKeyText(m_cancelText.Get(), data->m_cancelButtonText);
        const bool showClose = !data->m_isOneButton && data->m_showCloseButton;
        if (QuarnButton* close = m_closeButton.Get()) close->GetGameObject().SetActive(showClose);
        if (showClose) {
            m_closeButtonAction = data->m_closeButtonTriggersCancel ? ButtonActionType::Cancel : ButtonActionType::Close;
            // The button carries the action out itself through the popup's event collector.
            if (QuarnButton* close = m_closeButton.Get()) {
                close->SetAction(m_closeButtonAction, close->TargetScreen(), close->TargetPopup(), close->m_customEvents);
            }
        }
        if (kiln::CanvasGroup* group = m_closeButtonCanvasGroup.Get()) group->SetAlpha(showClose ? 1.0f : 0.0f);
        if (data->m_closeIfNoConnection) {
            m_connectionHandle.Unsubscribe();
            if (QuarnBackend* backend = WidgetServices::Backend()) {
                m_connectionHandle =
                    backend->ConnectionStateChanged.Subscribe([this](bool connected) { OnConnectionStateChanged(connected); });
            }
        }
        if (data->m_backActionType) this->SetBackAction(*data->m_backActionType);
    }

    void Confirm(kiln::GameObject* source) override {
        // The record may be replaced by what the close triggers: keep the action first.
        const auto action = this->HasData() ? this->Data()->ConfirmAction : nullptr;
        QuarnScreenBase::Confirm(source);
        if (action) action();
    }

    void Cancel(kiln::GameObject* source) override {
        const auto action = this->HasData() ? this->Data()->CancelAction : nullptr;
        QuarnScreenBase::Cancel(source);
        if (action) action();
    }

    void OnBackButton() override {
        PopupParts::RunBackAction(this->Data());
        QuarnScreenBase::OnBackButton();
    }

    // The confirmation popup keeps its title, body and subscriptions on the way out.
    void OnWillTransitionOut() override { m_connectionHandle.Unsubscribe(); }

    // The close button's declared action, carried out directly.
    void PressClose(kiln::GameObject* source) {
        if (m_closeButtonAction == ButtonActionType::Cancel) {
            Cancel(source);
        } else {
            this->Close();
        }
    }

    ButtonActionType CloseButtonAction() const { return m_closeButtonAction; }

    // Designer data.
    kiln::Ref<QuarnText> m_confirmText;
    kiln::Ref<QuarnButton> m_cancelButton;
    kiln::Ref<QuarnText> m_cancelText;
    kiln::Ref<QuarnButton> m_closeButton;
    kiln::Ref<kiln::CanvasGroup> m_closeButtonCanvasGroup;

private:
    void OnConnectionStateChanged(bool) { this->Close(); }

    ButtonActionType m_closeButtonAction = ButtonActionType::Cancel;
    base::EventHandle m_connectionHandle;
};

class UIConfirmPopup : public UIConfirmPopupOf<UIConfirmPopupData> {
public:
    using Data = UIConfirmPopupData;
};

}  // namespace pitlune
