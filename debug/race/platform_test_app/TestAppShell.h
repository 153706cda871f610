#pragma once
// The test app's shell: the boot screen's component (which analytics providers start), the
// registry of test screens (templates in the engine's resources that carry TestAppScreen),
// and the menu that shows one screen at a time in its viewport. The test app never makes the
// game's composition root: every screen talks to the platform facades directly.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>
#include <vector>

namespace QuarnPlatform {

inline constexpr const char* k_testSceneName = "QuarnPlatform";
inline constexpr const char* k_bootSceneName = "QuarnPlatformBoot";
// The resource folder the screen templates are registered under (any folder is searched).
inline constexpr const char* k_screenFolder = "TestScreens";

class Boot final : public kiln::Component {
public:
    kiln::Ref<kiln::Toggle> m_enableAmplitude, m_enableAppsflyerAnalytics, m_enableFirebaseAnalytics,
        m_enableFirebaseCrashlytics, m_enableLogger, m_enableQuarnSupport, m_enableKDP, m_enableAppsflyerAttribution,
        m_enableAutoAttribution, m_enableLogStoreAnalytics, m_enableLogAdRev;
    kiln::Ref<kiln::Button> m_startAttribution;

    void Start() override;
    void OnStart();
    void InitAttribution();
    void OnToggleChanged(const kiln::Toggle& toggle);
    void OnAppTrackingRequestComplete(const std::string& status);
    void InitializeQuarnAnalytics();

private:
    bool m_started = false;
};

class TestAppScreen final : public kiln::Component {
public:
    std::string m_testScreenName;
    const std::string& GetScreenName() const { return m_testScreenName; }
};

class TestAppScreenRegister final : public kiln::Component {
public:
    // The templates found at the last wake, in name order.
    static std::vector<kiln::Ref<kiln::GameObject>>& Screens();
    void Awake() override;
};

class MainMenu;

class MainMenuButton final : public kiln::Component {
public:
    kiln::Ref<kiln::Text> m_label;
    kiln::Ref<MainMenu> m_parent;
    kiln::Ref<kiln::GameObject> m_testScreen;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_label);
        remap(m_parent);
        remap(m_testScreen);
    }
    void Initialize(MainMenu& parent, kiln::GameObject& screen, const std::string& label);
    void OnClick();
};

class MainMenu final : public kiln::Component {
public:
    kiln::Ref<kiln::GameObject> m_buttonTemplate;  // carries a Button, a MainMenuButton and a "Label"
    kiln::Ref<kiln::GameObject> m_buttonList;
    kiln::Ref<kiln::GameObject> m_testScreenViewport;

    void Start() override { SetupMenu(); }
    void SetupMenu();
    void ButtonPressed(kiln::GameObject& screen);

private:
    std::vector<kiln::Ref<kiln::GameObject>> m_screens;
};

}  // namespace QuarnPlatform
