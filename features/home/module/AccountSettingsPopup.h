#pragma once
// The social-network account settings popup, built in code as a plain box under its resource
// name: the link's state (linked, signed in) on its connect button, the button that starts the
// linking flow through the game's account linker (a conflict then opens the social-login popup,
// which alone holds the other account's token), the links to the social network's page and the
// privacy policy from the designers' settings, and the close button. Main thread only.
//
//     UseAccountSettingsPopup();   // once, before the game runs (beside UseHomePopups)

#include "base/Event.h"
#include "engine/Math.h"
#include "ui/core/QuarnPopupBase.h"

#include <memory>
#include <string>

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

// The template's flat colours, as captures read them back.
struct AccountSettingsPopupColours {
    static constexpr kiln::Color Backdrop{0.10f, 0.16f, 0.30f, 1.0f};
    static constexpr kiln::Color Button{0.25f, 0.35f, 0.55f, 1.0f};
    static constexpr kiln::Color Close{0.75f, 0.15f, 0.15f, 1.0f};
};

// The popup's payload: nothing beyond the popup's own.
class UIFacebookAccountSettingsPopupData : public QuarnPopupData {};

class UIFacebookAccountSettingsPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr const char* k_logSectionName = "UIFacebookAccountSettingsPopup";
    UIFacebookAccountSettingsPopup() = default;
    UIFacebookAccountSettingsPopup(const UIFacebookAccountSettingsPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    void OnWillTransitionIn() override;
    void Update() override;

    // The connect button's label and animator as the backend's link and the social sign-in say now.
    void RefreshLinkState();
    // Starts linking the account with the social network; the popup stays open.
    void ConnectToFacebook();

    // Designer data.
    kiln::Button* m_connectButton = nullptr;
    QuarnText* m_connectLabel = nullptr;
    QuarnText* m_stateLabel = nullptr;
    kiln::Button* m_pageButton = nullptr;
    kiln::Button* m_privacyButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

    bool Linked() const { return m_linked; }

private:
    bool m_linked = false;
    bool m_signedIn = false;
    // The social network's failed sign-in after a connect, which the state line then tells.
    std::shared_ptr<base::ScopedEventHandle> m_signInFailure;
};

// The popup's template under PopupNames::FacebookAccountSettingsPopup. A connect whose social
// sign-in fails says so on the state line ("SOCIAL_SIGN_IN_FAILED").
void UseAccountSettingsPopup();

}  // namespace pitlune::client
