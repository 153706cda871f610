#pragma once
// The social sign-in screen: the tester picks a provider, logs in and out, and reads the
// result in the log and, for the social network, its application id, the requested
// permissions and the signed-in user. No token or other credential is written anywhere.

#include "debug/race/platform_test_app/ScriptedPlatform.h"

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

#include <vector>

namespace QuarnPlatform::Testing {

class FacebookInfo final : public kiln::Component {
public:
    kiln::Ref<kiln::Dropdown> m_OAuthSelect;
    kiln::Ref<kiln::GameObject> m_FacebookSettingsPanel;
    kiln::Ref<kiln::Text> m_AppIdText;
    kiln::Ref<kiln::GameObject> m_PermissionsListPanel;
    kiln::Ref<kiln::GameObject> m_permissionTemplate;  // an inactive label to copy
    kiln::Ref<kiln::Text> m_AccessTokenText, m_NameText, m_EmailText, m_IDText;
    std::vector<ESocialProvider> socialProviders;

    void Start() override;
    void PopulateInputs();
    void OnSelect(int index);
    void PopulateOutputs();
    const std::vector<std::string>& GetFacebookPermissions() const;
    std::string GetAppId() const;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

namespace Social {

class Social final : public kiln::Component {
public:
    void Awake() override;
};

class Authenticate final : public kiln::Component {
public:
    kiln::Ref<kiln::Dropdown> m_socialProvider;
    kiln::Ref<FacebookInfo> m_FacebookInfo;
    std::vector<ESocialProvider> m_socialProviders;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LogIn();
    void LogOut();
    void OnLogInSuccess(ESocialProvider provider);
    void OnLogInFailed(ESocialProvider provider);
    void OnLogOutSuccess(ESocialProvider provider);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    ESocialProvider Selected() const;
    base::EventHandle m_success, m_fail, m_logOut;
};

}  // namespace Social
}  // namespace QuarnPlatform::Testing
