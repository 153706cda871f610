#pragma once
// The chat's rules popup: the rules text for acceptance (an accept control) or for reading again
// (a back control, set by the designers to close the popup). Accepting shows the loading popup
// while the chat manager's acceptance runs; success sends "ChatRules.Accept" and closes the
// popup, a failure logs its description under "UITermsAndConditionsPopup" and leaves the popup
// open so the player can try again.

#include "features/club_chat/chat/ClubChatNetworkHandler.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnText.h"

#include <functional>
#include <memory>
#include <string>

namespace Quarn::Clubs::Chat {

class UIClubChatRulesPopupData : public pitlune::QuarnPopupData {
public:
    UIClubChatRulesPopupData(std::string rulesText, bool isReviewMode)
        : RulesText(std::move(rulesText)), IsReviewMode(isReviewMode) {}
    std::string RulesText;
    bool IsReviewMode = false;
};

// What the popup reaches: the chat manager's acceptance, the loading popup and the analytics
// event; members may stay empty.
struct ChatRulesPopupServices {
    std::function<void(std::function<void()> onSuccess, FailureCallback onFailure)> acceptRules;
    std::function<void()> openLoading;
    std::function<void()> closeLoading;
    std::function<void()> rulesAccepted;
};

class UIClubChatRulesPopup : public pitlune::QuarnPopupBase<UIClubChatRulesPopupData> {
public:
    static constexpr const char* k_logSectionName = "UITermsAndConditionsPopup";

    UIClubChatRulesPopup() = default;
    UIClubChatRulesPopup(const UIClubChatRulesPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Binds the accept control's button to OnAcceptRules and the back control's to the popup's
    // closing, when the designers' roots carry buttons.
    void Start() override;
    void OnWillTransitionIn() override;
    // The text and the control of the data (which may arrive after the transition in).
    void OnDataReceived(const std::shared_ptr<UIClubChatRulesPopupData>& data) override;
    // The accept control's click.
    void OnAcceptRules();

    // Designer data.
    kiln::Ref<pitlune::QuarnText> m_termsAndConditionsLabel;
    kiln::Ref<kiln::GameObject> m_acceptRulesButtonRoot;
    kiln::Ref<kiln::GameObject> m_backButtonRoot;
    std::function<ChatRulesPopupServices()> m_makeServices;

private:
    void Show();
    void OnRulesAcceptSuccess();
    void OnRulesAcceptFailed(int32_t code, const std::string& description);
    ChatRulesPopupServices m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quarn::Clubs::Chat
