/*
 * Builds the popup's template in code and keeps its labels and connect button in step with two
 * separate facts, the backend's link and the social sign-in. The builder fills in the widget
 * pointers, Awake binds handlers to them, and RefreshLinkState runs on the way in and then on each
 * frame while the popup is open. Connecting only starts the linker's flow: a new link is noticed
 * by that polling, and a failed sign-in arrives through the event that ConnectToFacebook
 * subscribes to.
 */
#include "features/home/module/AccountSettingsPopup.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/rest/AccountLinker.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnSocial.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/platform_services/module/LoginStatusPanel.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/core/TemplateRoot.h"

namespace pitlune::client {

namespace {

constexpr kiln::Color kAccountSettingsBackdrop = AccountSettingsPopupColours::Backdrop;
constexpr kiln::Color kAccountSettingsButton = AccountSettingsPopupColours::Button;
constexpr kiln::Color kAccountSettingsClose = AccountSettingsPopupColours::Close;

void AccountSettingsBind(kiln::Button* button, std::function<void()> handler) {
    if (button != nullptr) button->onClick.AddListener(std::move(handler));
}

// An empty link in the settings, or no running engine, makes the tap do nothing.
void AccountSettingsOpenBrowser(const std::string& url) {
    if (url.empty()) return;
    if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetApplication().OpenURL(url);
}

void BuildAccountSettingsPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    template_boxes::Panel(canvas, "Backdrop", {0.05f, 0.1f, 0.9f, 0.8f}, kAccountSettingsBackdrop);
    auto& popup = root.AddComponent<UIFacebookAccountSettingsPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::FacebookAccountSettingsPopup);
    popup.m_stateLabel = &template_boxes::LiteralWhiteLabel(canvas, "LinkState", {0.1f, 0.7f, 0.8f, 0.06f});
    popup.m_connectButton = &template_boxes::ButtonPanel(canvas, "ConnectButton", {0.2f, 0.55f, 0.6f, 0.08f}, kAccountSettingsButton);
    popup.m_connectButton->GetGameObject().AddComponent<kiln::Animator>();
    // RefreshLinkState looks for this component on the button's own object; without it the two
    // animator flags are skipped and the rest still works.
    popup.m_connectButton->GetGameObject().AddComponent<QuarnAnimatedUI>();
    popup.m_connectLabel = &template_boxes::LiteralWhiteLabel(popup.m_connectButton->GetGameObject(), "Label", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_pageButton = &template_boxes::ButtonPanel(canvas, "PageButton", {0.2f, 0.4f, 0.6f, 0.06f}, kAccountSettingsButton);
    popup.m_privacyButton = &template_boxes::ButtonPanel(canvas, "PrivacyButton", {0.2f, 0.3f, 0.6f, 0.06f}, kAccountSettingsButton);
    popup.m_closeButton = &template_boxes::ButtonPanel(canvas, "CloseButton", {0.8f, 0.88f, 0.12f, 0.05f}, kAccountSettingsClose);
    // Each provider's sign-in status under the links.
    BuildLoginStatusPanel(canvas, {0.1f, 0.13f, 0.8f, 0.13f});
}

}  // namespace

// Lists each widget pointer that the builder sets. A new pointer has to be added here as well, or
// a copied popup would keep the widget of the object it was copied from.
void UIFacebookAccountSettingsPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_connectButton);
    remap(m_connectLabel);
    remap(m_stateLabel);
    remap(m_pageButton);
    remap(m_privacyButton);
    remap(m_closeButton);
}

void UIFacebookAccountSettingsPopup::Awake() {
    AccountSettingsBind(m_connectButton, [this] { ConnectToFacebook(); });
    AccountSettingsBind(m_pageButton, [] { AccountSettingsOpenBrowser(Game::Setup().designers.links.facebookURL); });
    AccountSettingsBind(m_privacyButton, [] { AccountSettingsOpenBrowser(Game::Setup().designers.links.privacyPolicyURL); });
    AccountSettingsBind(m_closeButton, [this] { Close(); });
    QuarnPopupBase::Awake();
}

void UIFacebookAccountSettingsPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    RefreshLinkState();
}

void UIFacebookAccountSettingsPopup::Update() {
    // A link made while the popup is open shows on the next frame.
    if (IsOpen()) RefreshLinkState();
}

void UIFacebookAccountSettingsPopup::RefreshLinkState() {
    const QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
    const bool linked = backend != nullptr && backend->CheckAssociation(QuarnSocial::ESocialProvider::k_eFacebook);
    const bool signedIn = Game::Setup().isLoggedInWithFacebook && Game::Setup().isLoggedInWithFacebook();
    // This runs every frame while open, so an unchanged state ends here. The empty-label test lets
    // the first call through: both flags start false, so a player neither linked nor signed in
    // would match them at once and the button would stay without text.
    if (linked == m_linked && signedIn == m_signedIn && m_connectLabel != nullptr && !m_connectLabel->GetText().empty()) return;
    m_linked = linked;
    m_signedIn = signedIn;
    if (m_connectButton != nullptr) {
        // Only linked and signed in together disable the button. With linked true and signedIn
        // false it can still be tapped, and reads SIGN_IN_AGAIN.
        m_connectButton->SetInteractable(!(linked && signedIn));
        if (QuarnAnimatedUI* animator = m_connectButton->GetGameObject().GetComponent<QuarnAnimatedUI>()) {
            animator->SetBool("IsAssociated", linked);
            animator->SetBool("IsLoggedIn", signedIn);
        }
    }
    if (m_connectLabel != nullptr) {
        m_connectLabel->SetText(QuarnText::Localise(std::string_view(linked ? "SIGN_IN_AGAIN" : "SIGN_IN_WITH_FACEBOOK")));
    }
    // A failure text that the sign-in handler put on this label stays until one of the two flags
    // changes, because the early return above leaves the label alone.
    if (m_stateLabel != nullptr) m_stateLabel->SetText(linked ? "IsAssociated" : "NotAssociated");
}

void UIFacebookAccountSettingsPopup::ConnectToFacebook() {
    // Subscribed at the first connect and then kept, so further taps add no second handler. It
    // comes before the linking starts, so that a failure raised during that call is heard too.
    if (!m_signInFailure) {
        m_signInFailure = std::make_shared<base::ScopedEventHandle>(
            QuarnSocial::SocialFacade::Get().NetworkLogInFail.Subscribe([this](QuarnSocial::ESocialProvider provider) {
                if (provider == QuarnSocial::ESocialProvider::k_eFacebook && m_stateLabel != nullptr)
                    m_stateLabel->SetText(QuarnText::Localise(std::string_view("SOCIAL_SIGN_IN_FAILED")));
            }));
    }
    // With no linker row, or one of another type, the cast gives null and the tap starts nothing.
    auto* row = dynamic_cast<AccountLinkerRow*>(Game::AccountLinker());
    if (row != nullptr) row->Get().StartAssociateWithUI(QuarnSocial::ESocialProvider::k_eFacebook);
}

void UseAccountSettingsPopup() {
    ScreenTemplates::UsePopup(PopupNames::FacebookAccountSettingsPopup, BuildAccountSettingsPopup);
}

}  // namespace pitlune::client
