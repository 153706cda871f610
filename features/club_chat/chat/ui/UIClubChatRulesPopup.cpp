/*
 * Fills the popup from its data and runs the acceptance from click to answer. OnWillTransitionIn
 * and OnDataReceived both end in Show, so the text and buttons come out right whichever of them
 * runs last. The services are made anew at each transition in. OnAcceptRules opens the loading
 * popup and passes on two callbacks, and the success and failure handlers they lead to each close
 * it again.
 */
#include "features/club_chat/chat/ui/UIClubChatRulesPopup.h"

#include "engine/ui/Selectable.h"
#include "foundation/logging/QZLogUtil.h"

namespace Quarn::Clubs::Chat {

// m_services stays empty and m_alive is made afresh. Were the flag shared, a surviving copy would
// keep it locked after this popup is gone, and a late callback would use a dead object.
UIClubChatRulesPopup::UIClubChatRulesPopup(const UIClubChatRulesPopup& other)
    : QuarnPopupBase(other),
      m_termsAndConditionsLabel(other.m_termsAndConditionsLabel),
      m_acceptRulesButtonRoot(other.m_acceptRulesButtonRoot),
      m_backButtonRoot(other.m_backButtonRoot),
      m_makeServices(other.m_makeServices) {}

void UIClubChatRulesPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_termsAndConditionsLabel);
    remap(m_acceptRulesButtonRoot);
    remap(m_backButtonRoot);
}

void UIClubChatRulesPopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject* accept = m_acceptRulesButtonRoot.Get();
    if (auto* button = accept != nullptr ? accept->GetComponent<kiln::Button>() : nullptr) button->onClick.AddListener([this] { OnAcceptRules(); });
    kiln::GameObject* back = m_backButtonRoot.Get();
    if (auto* button = back != nullptr ? back->GetComponent<kiln::Button>() : nullptr) button->onClick.AddListener([this] { Close(); });
}

void UIClubChatRulesPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    if (m_makeServices) m_services = m_makeServices();
    Show();
}

void UIClubChatRulesPopup::OnDataReceived(const std::shared_ptr<UIClubChatRulesPopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    Show();
}

void UIClubChatRulesPopup::Show() {
    // Without data the popup counts as being in acceptance mode: the label is emptied, the accept
    // control shows and the back control hides.
    const bool review = HasData() && Data()->IsReviewMode;
    // The server names the rules by their localisation key: the player reads their text.
    if (pitlune::QuarnText* label = m_termsAndConditionsLabel.Get())
        label->SetText(HasData() && !Data()->RulesText.empty() ? pitlune::QuarnText::Localise(Data()->RulesText) : std::string());
    if (kiln::GameObject* back = m_backButtonRoot.Get()) back->SetActive(review);
    if (kiln::GameObject* accept = m_acceptRulesButtonRoot.Get()) accept->SetActive(!review);
}

void UIClubChatRulesPopup::OnAcceptRules() {
    if (m_services.openLoading) m_services.openLoading();
    // The loading popup is already open here, so this path goes through the failure handler, which
    // closes it.
    if (!m_services.acceptRules) return OnRulesAcceptFailed(-1, "The chat is not reachable.");
    // The answer may come after the popup is destroyed; the callbacks touch `this` only if the
    // flag still locks.
    std::weak_ptr<bool> alive = m_alive;
    m_services.acceptRules(
        [this, alive] {
            if (alive.lock()) OnRulesAcceptSuccess();
        },
        [this, alive](int32_t code, const std::string& description) {
            if (alive.lock()) OnRulesAcceptFailed(code, description);
        });
}

void UIClubChatRulesPopup::OnRulesAcceptSuccess() {
    if (m_services.closeLoading) m_services.closeLoading();
    if (m_services.rulesAccepted) m_services.rulesAccepted();
    Close();
}

void UIClubChatRulesPopup::OnRulesAcceptFailed(int32_t, const std::string& description) {
    if (m_services.closeLoading) m_services.closeLoading();
    pitlune::QZLogUtil::LogError(k_logSectionName, description);
}

}  // namespace Quarn::Clubs::Chat
