#pragma once
// Shown when the backend cannot be reached: a retry button (and optionally a cancel button).
// A retry while online and connected closes the popup and runs the retry action; otherwise
// both buttons are locked for m_timeout seconds of real time (frame time, unscaled), and a
// connection that returns meanwhile closes the popup and runs the retry action.
//
// The popup is subscribed to the backend's connection event from the start of its opening
// transition to the start of its closing one; neither hook runs the base hooks (no listeners
// told, no transition event, subscriptions and labels left alone).

#include "base/Event.h"
#include "engine/Task.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"

#include <functional>
#include <string>

namespace kiln {
class Button;
class Text;
}  // namespace kiln

namespace pitlune {

class UINoNetworkPopupData : public QuarnPopupData {
public:
    using Action = std::function<void()>;
    static constexpr float k_defaultTimeout = 30.0f;

    template <typename Title, typename Body>
    UINoNetworkPopupData(Title title, Body body, Action retryAction, Action cancelAction)
        : QuarnPopupData(std::move(title), std::move(body)),
          ConfirmAction(std::move(retryAction)),
          CancelAction(std::move(cancelAction)) {}

    void SetOneButton(bool isOneButton) { m_isOneButton = isOneButton; }
    void SetTimeout(float timeout) { m_timeout = timeout; }
    void SetConfirmationText(std::string keyText) { m_retryButtonText = std::move(keyText); }
    void SetCancelText(std::string keyText) { m_cancelButtonText = std::move(keyText); }

    Action ConfirmAction;
    Action CancelAction;
    // Localisation keys of the two labels, as key texts.
    std::string m_retryButtonText = "BUTTON_RETRY";
    std::string m_cancelButtonText = "GENERAL_BUTTON_CANCEL";
    bool m_isOneButton = false;
    float m_timeout = k_defaultTimeout;
};

class UINoNetworkPopup : public QuarnPopupBase<UINoNetworkPopupData> {
public:
    using Data = UINoNetworkPopupData;

    UINoNetworkPopup() = default;
    UINoNetworkPopup(const UINoNetworkPopup& other);

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDestroy() override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void Cancel(kiln::GameObject* source) override;
    void OnBackButton() override;
    // The retry button's click.
    void Retry();


    // Designer data.
    kiln::Ref<QuarnText> m_retryText;
    kiln::Ref<QuarnButton> m_retryButton;
    kiln::Ref<QuarnButton> m_cancelButton;
    kiln::Ref<QuarnText> m_cancelText;

private:
    void ConnectionSuccess();
    void OnConnectionStateChanged(bool connected);
    void SetButtonsInteractable(bool interactable);
    kiln::Task WaitForInternet();

    base::EventHandle m_connectionHandle;
};

}  // namespace pitlune
