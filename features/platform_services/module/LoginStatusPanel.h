#pragma once
// The sign-in status panel: for the social network and the games services (and, hidden, the
// third provider) a panel with the provider's name, "Logged In" or "Logged Out", and while signed
// in the provider's token masked so that only its last four characters show. It reads the
// process's social facade (backend/rest/QuarnSocial.h) when it starts, each time it is enabled
// again, and whenever the facade reports a sign-in or a sign-out, to which it listens only while
// enabled. The account
// settings popup's template holds one (`BuildLoginStatusPanel`). Main thread only.

#include "backend/rest/BackendTypes.h"
#include "base/Event.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <memory>
#include <string>

namespace pitlune {

class QuarnText;

class LoginStatus final : public kiln::Component {
public:
    // Designer data: each provider's panel, status text and token text.
    kiln::Ref<kiln::GameObject> m_facebookPanel, m_googlePanel, m_applePanel;
    kiln::Ref<QuarnText> m_facebookLoginStatus, m_googleLoginStatus, m_appleLoginStatus;
    kiln::Ref<QuarnText> m_facebookAuthToken, m_googleAuthToken, m_appleAuthToken;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // A token as the panel shows it: every character but the last four as '*'.
    static std::string MaskedToken(const std::string& token);

private:
    void OnStatusChanged(QuarnSocial::ESocialProvider provider);
    void UpdateFacebook();
    void UpdateGoogle();
    void UpdateApple();
    void Refresh(QuarnSocial::ESocialProvider provider, const char* logName, QuarnText* status, QuarnText* token);

    // The facade's sign-in and sign-out, heard while enabled (a template's copy starts with none).
    std::shared_ptr<base::ScopedEventHandle> m_logInSuccess, m_logOut;
    bool m_started = false;
};

// The panel's template under `parent`, laid out within `anchors`: the social network's row over
// the games services' row, the third provider's row built and hidden.
LoginStatus& BuildLoginStatusPanel(kiln::GameObject& parent, kiln::Rect anchors);

}  // namespace pitlune
