/*
 * Shows each provider's sign-in state and masked token, and keeps them current from the social
 * facade. BuildLoginStatusPanel creates the rows hidden and stores references to them in a
 * LoginStatus component. Start shows two of the rows, while OnEnable subscribes to the facade's
 * events. Start, a later OnEnable and the events all end in Refresh, which writes one provider's
 * texts.
 */
#include "features/platform_services/module/LoginStatusPanel.h"

#include "backend/rest/QuarnSocial.h"
#include "engine/Log.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {

namespace {

using QuarnSocial::ESocialProvider;

constexpr kiln::Color kLoginStatusRow{0.16f, 0.2f, 0.28f, 1.0f};

void ShowPanel(kiln::GameObject* panel, bool shown) {
    if (panel != nullptr) panel->SetActive(shown);
}

}  // namespace

std::string LoginStatus::MaskedToken(const std::string& token) {
    // A token of four characters or fewer comes back unchanged, which also keeps the unsigned
    // size() - 4 below from wrapping. For eight characters, "abcdefgh" becomes "****efgh".
    if (token.size() <= 4) return token;
    return std::string(token.size() - 4, '*') + token.substr(token.size() - 4);
}

void LoginStatus::Start() {
    ShowPanel(m_facebookPanel.Get(), true);
    UpdateFacebook();
    ShowPanel(m_googlePanel.Get(), true);
    UpdateGoogle();
    // Set last, so that OnEnable leaves the first reading to this method and reads again only on
    // later openings.
    m_started = true;
}

void LoginStatus::OnEnable() {
    // The popup holding the panel opens again after sign-ins it did not hear: the shown panels
    // are read again (the first time, Start reads them).
    if (m_started) {
        UpdateFacebook();
        UpdateGoogle();
    }
    QuarnSocial::SocialFacade& facade = QuarnSocial::SocialFacade::Get();
    const auto changed = [this](ESocialProvider provider) { OnStatusChanged(provider); };
    // The callback captures this, so the subscription must not outlive the component's enabled
    // time. The scoped handle carries it, and OnDisable ends it by letting the handle go.
    m_logInSuccess = std::make_shared<base::ScopedEventHandle>(facade.NetworkLogInSuccess.Subscribe(changed));
    m_logOut = std::make_shared<base::ScopedEventHandle>(facade.NetworkLogOut.Subscribe(changed));
}

void LoginStatus::OnDisable() {
    m_logInSuccess.reset();
    m_logOut.reset();
}

void LoginStatus::RemapReferences(const kiln::ReferenceRemap& remap) {
    // The loops run over the fields' addresses, so remap changes the members themselves and not
    // temporary copies.
    for (auto* panel : {&m_facebookPanel, &m_googlePanel, &m_applePanel}) remap(*panel);
    for (auto* text : {&m_facebookLoginStatus, &m_googleLoginStatus, &m_appleLoginStatus, &m_facebookAuthToken, &m_googleAuthToken,
                       &m_appleAuthToken})
        remap(*text);
    // A copy listens once it is enabled itself.
    m_logInSuccess.reset();
    // The handles are shared pointers, so a copied component starts out sharing the original's
    // subscriptions. Resetting them gives up this component's share only.
    m_logOut.reset();
}

void LoginStatus::OnStatusChanged(ESocialProvider provider) {
    kiln::Debug::Log(std::string("[LoginStatus] Login status changed for ") + QuarnSocial::ProviderName(provider));
    // Each handled provider returns from its case, so the error below is reached only for one
    // without a row.
    switch (provider) {
        case ESocialProvider::k_eFacebook: UpdateFacebook(); return;
        case ESocialProvider::k_eGooglePlayGameServices: UpdateGoogle(); return;
        case ESocialProvider::k_eApple: UpdateApple(); return;
        default: break;
    }
    kiln::Debug::LogError(std::string("[LoginStatus] Unable to update provider, not implemented: ") + QuarnSocial::ProviderName(provider));
}

void LoginStatus::UpdateFacebook() {
    Refresh(ESocialProvider::k_eFacebook, "Facebook", m_facebookLoginStatus.Get(), m_facebookAuthToken.Get());
}

void LoginStatus::UpdateGoogle() {
    Refresh(ESocialProvider::k_eGooglePlayGameServices, "GPGS", m_googleLoginStatus.Get(), m_googleAuthToken.Get());
}

void LoginStatus::UpdateApple() {
    Refresh(ESocialProvider::k_eApple, "Apple Sign In", m_appleLoginStatus.Get(), m_appleAuthToken.Get());
}

void LoginStatus::Refresh(ESocialProvider provider, const char* logName, QuarnText* status, QuarnText* token) {
    kiln::Debug::Log(std::string("[LoginStatus] Updating login status for ") + logName);
    const QuarnSocial::SocialFacade& facade = QuarnSocial::SocialFacade::Get();
    const bool signedIn = facade.IsLoggedIn(provider);
    if (status != nullptr) status->SetText(QuarnText::Localise(std::string_view(signedIn ? "LOGIN_STATUS_LOGGED_IN" : "LOGIN_STATUS_LOGGED_OUT")));
    if (token == nullptr) return;
    // The token is asked for only while signed in. Signed out, or signed in without a token, the
    // field is set to an empty string, so an earlier token does not stay on screen.
    const std::optional<std::string> held = signedIn ? facade.AccessToken(provider) : std::nullopt;
    token->SetText(held ? MaskedToken(*held) : std::string());
}

LoginStatus& BuildLoginStatusPanel(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& box = template_boxes::Box(parent, "LoginStatus", anchors);
    auto& status = box.AddComponent<LoginStatus>();
    struct Row {
        const char* name;
        const char* provider;  // the localisation key of the provider's name
        kiln::Ref<kiln::GameObject>* panel;
        kiln::Ref<QuarnText>* state;
        kiln::Ref<QuarnText>* token;
    };
    // Each entry points at the component's own reference fields, so the loop below fills them as
    // it builds a row. A further provider needs its three fields as well as an entry here.
    const Row rows[] = {
        {"Facebook", "LOGIN_STATUS_SOCIAL_NETWORK", &status.m_facebookPanel, &status.m_facebookLoginStatus, &status.m_facebookAuthToken},
        {"GamesServices", "LOGIN_STATUS_GAMES_SERVICES", &status.m_googlePanel, &status.m_googleLoginStatus, &status.m_googleAuthToken},
        {"Apple", "LOGIN_STATUS_APPLE", &status.m_applePanel, &status.m_appleLoginStatus, &status.m_appleAuthToken},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Two rows share the box; the third provider's row sits under the second, hidden.
        const float bottom = i == 0 ? 0.52f : 0.0f;
        // With a height of 0.46 the first row spans 0.52 to 0.98 and the others 0.0 to 0.46. The
        // last two overlap exactly, so only one of them can be shown at a time.
        kiln::GameObject& panel = template_boxes::Panel(box, rows[i].name, {0.0f, bottom, 1.0f, 0.46f}, kLoginStatusRow);
        template_boxes::WhiteLabel(panel, "Provider", {0.02f, 0.0f, 0.34f, 1.0f}).SetCustomKey(rows[i].provider);
        *rows[i].panel = &panel;
        *rows[i].state = &template_boxes::LiteralWhiteLabel(panel, "Status", {0.38f, 0.0f, 0.28f, 1.0f});
        *rows[i].token = &template_boxes::LiteralWhiteLabel(panel, "Token", {0.68f, 0.0f, 0.3f, 1.0f});
        // Every row starts hidden; Start shows the Facebook and Google ones and leaves the Apple
        // one as it is.
        panel.SetActive(false);
    }
    return status;
}

}  // namespace pitlune
