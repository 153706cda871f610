/*
 * Runs the social test screen: Authenticate fills a provider dropdown and passes log-in and
 * log-out requests to the SocialFacade, while FacebookInfo shows the app id, permissions and user
 * details. Answers come back through the facade's static events, which Authenticate hears while it
 * is enabled; on success it logs the provider and has FacebookInfo refresh its outputs. Both
 * components take a dropdown value as an index into AllSocialProviders, so option order and list
 * order must agree. Widgets that are not set are skipped.
 */
#include "debug/race/platform_test_app/SocialScreen.h"

#include "debug/race/platform_test_app/TestPlatform.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"

namespace QuarnPlatform::Testing {

void FacebookInfo::Start() {
    if (kiln::Dropdown* select = m_OAuthSelect.Get()) {
        // The listener holds a Ref instead of this, and tests it on each call, because the
        // dropdown may still call it after this component has gone.
        kiln::Ref<FacebookInfo> self(this);
        select->onValueChanged.AddListener([self](int index) {
            if (self) self->OnSelect(index);
        });
    }
    socialProviders = AllSocialProviders();
    PopulateInputs();
}

const std::vector<std::string>& FacebookInfo::GetFacebookPermissions() const { return TestPlatform::Current().Social().BasicPermissions(); }

std::string FacebookInfo::GetAppId() const { return TestPlatform::Current().Social().GetAppId(); }

// Makes one copy of the template per permission, 22 units apart: rows sit at 0, -22, -44 and so
// on. Earlier copies are not removed, so a second call would lay a new set over the first.
void FacebookInfo::PopulateInputs() {
    kiln::GameObject* panel = m_PermissionsListPanel.Get();
    kiln::GameObject* label = m_permissionTemplate.Get();
    if (panel != nullptr && label != nullptr) {
        float y = 0.0f;
        for (const std::string& permission : GetFacebookPermissions()) {
            kiln::GameObject& copy = GetEngine().Instantiate(*label, panel);
            copy.SetName(permission);
            // The copy is switched on explicitly, so the template itself can stay inactive in the
            // scene.
            copy.SetActive(true);
            if (auto* rect = copy.GetComponent<kiln::RectTransform>()) rect->SetAnchoredPosition({0, -y});
            y += 22.0f;
            if (auto* text = copy.GetComponent<kiln::Text>()) text->SetText(permission);
        }
    }
    if (kiln::Text* appId = m_AppIdText.Get()) appId->SetText(GetAppId());
}

void FacebookInfo::OnSelect(int index) {
    (void)index;  // the dropdown's current value is read, as the designers wired it
    kiln::Dropdown* select = m_OAuthSelect.Get();
    kiln::GameObject* panel = m_FacebookSettingsPanel.Get();
    if (select == nullptr || panel == nullptr) return;
    const int value = select->GetValue();
    // The range check covers options placed after the providers, which have no entry in the list;
    // they hide the panel. In the current order k_eFacebook is value 2.
    const bool facebook = value >= 0 && value < static_cast<int>(socialProviders.size()) &&
                          socialProviders[static_cast<std::size_t>(value)] == ESocialProvider::k_eFacebook;
    panel->SetActive(facebook);
}

// Shows what the facade holds at the time of the call, so it has to run after the user is set.
// With no user the three fields become empty.
void FacebookInfo::PopulateOutputs() {
    SocialFacade& social = TestPlatform::Current().Social();
    // Whether a token is held, never the token.
    if (kiln::Text* token = m_AccessTokenText.Get()) token->SetText(social.HasAccessToken() ? "Access token: held" : "Access token: none");
    const auto& user = social.PlayerUser();
    if (kiln::Text* email = m_EmailText.Get()) email->SetText(user ? user->email : std::string());
    if (kiln::Text* name = m_NameText.Get()) name->SetText(user ? user->name : std::string());
    if (kiln::Text* id = m_IDText.Get()) id->SetText(user ? user->socialId : std::string());
}

// A new Ref field needs a line here, or it will not be passed to remap.
void FacebookInfo::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_OAuthSelect);
    remap(m_FacebookSettingsPanel);
    remap(m_AppIdText);
    remap(m_PermissionsListPanel);
    remap(m_permissionTemplate);
    remap(m_AccessTokenText);
    remap(m_NameText);
    remap(m_EmailText);
    remap(m_IDText);
}

namespace Social {

void Social::Awake() { (void)TestPlatform::Current().Social(); }

// The events are static and outlive this component, so the subscriptions are tied to its enabled
// time and OnDisable ends them. Answers that arrive while it is disabled are missed.
void Authenticate::OnEnable() {
    kiln::Ref<Authenticate> self(this);
    m_success = SocialFacade::NetworkLogInSuccess.Subscribe([self](ESocialProvider p) {
        if (self) self->OnLogInSuccess(p);
    });
    m_fail = SocialFacade::NetworkLogInFail.Subscribe([self](ESocialProvider p) {
        if (self) self->OnLogInFailed(p);
    });
    m_logOut = SocialFacade::NetworkLogOut.Subscribe([self](ESocialProvider p) {
        if (self) self->OnLogOutSuccess(p);
    });
}

void Authenticate::OnDisable() {
    m_success.Unsubscribe();
    m_fail.Unsubscribe();
    m_logOut.Unsubscribe();
}

void Authenticate::Start() {
    m_socialProviders = AllSocialProviders();
    kiln::Dropdown* dropdown = m_socialProvider.Get();
    if (dropdown == nullptr) return;
    // The providers go ahead of any option placed in the scene, option i for value i.
    std::vector<kiln::Dropdown::OptionData> options;
    for (const ESocialProvider provider : m_socialProviders) options.push_back({SocialProviderName(provider), nullptr});
    // With twelve providers, the first option from the scene moves to index 12, which Selected
    // reads as k_eNone.
    for (const auto& placed : dropdown->GetOptions()) options.push_back(placed);
    dropdown->SetOptions(std::move(options));
}

// Before Start has filled the list, or without a dropdown, the bounds check also leads to k_eNone.
ESocialProvider Authenticate::Selected() const {
    const kiln::Dropdown* dropdown = m_socialProvider.Get();
    const int index = dropdown != nullptr ? dropdown->GetValue() : 0;
    if (index < 0 || index >= static_cast<int>(m_socialProviders.size())) return ESocialProvider::k_eNone;
    return m_socialProviders[static_cast<std::size_t>(index)];
}

void Authenticate::LogIn() {
    const ESocialProvider provider = Selected();
    // Logged before the request because the facade ignores providers the script does not name; for
    // those this line is the only trace.
    kiln::Debug::Log("Social Provider: " + SocialProviderName(provider));
    TestPlatform::Current().Social().LogIn(provider, false);
}

void Authenticate::LogOut() {
    const ESocialProvider provider = Selected();
    kiln::Debug::Log("Social Provider: " + SocialProviderName(provider));
    TestPlatform::Current().Social().LogOut(provider);
}

void Authenticate::OnLogInSuccess(ESocialProvider provider) {
    kiln::Debug::Log("Successfully logged into " + SocialProviderName(provider));
    // Relies on the facade storing the user before it raises the success event; otherwise the
    // panel would show the previous state.
    if (FacebookInfo* info = m_FacebookInfo.Get()) info->PopulateOutputs();
}

void Authenticate::OnLogInFailed(ESocialProvider provider) { kiln::Debug::Log("Failed to log into " + SocialProviderName(provider)); }

void Authenticate::OnLogOutSuccess(ESocialProvider provider) { kiln::Debug::Log("Logged out of " + SocialProviderName(provider)); }

void Authenticate::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_socialProvider);
    remap(m_FacebookInfo);
}

}  // namespace Social
}  // namespace QuarnPlatform::Testing
