/*
 * Carries the app from its boot screen to its test screens. Boot sets default toggles, and its
 * start control creates the core, waits for the tracking answer where one is needed, configures
 * analytics from the toggles and loads the test scene. There TestAppScreenRegister gathers the
 * marked templates into a static list, and MainMenu copies a hidden screen and a button for each;
 * pressing a button shows its screen and hides the rest. The list has to be filled before
 * SetupMenu reads it.
 */
#include "debug/race/platform_test_app/TestAppShell.h"

#include "debug/meta/panel/DebugPanel.h"
#include "debug/race/platform_test_app/TestPlatform.h"

#include "app/core/QuarnCore.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace QuarnPlatform {

namespace {

// An unset or destroyed toggle counts as off.
bool IsOn(const kiln::Ref<kiln::Toggle>& toggle) { return toggle && toggle->GetIsOn(); }

void SetOn(const kiln::Ref<kiln::Toggle>& toggle, bool on) {
    // Set silently, so applying defaults fires no listeners; Start brings the attribution button
    // into line itself.
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}

// iOS 14.5 and later asks the player before tracking; no other platform has the request.
bool IsAppTrackingPermissionRequired(const PlatformScript& script) { return script.platform == "iOS" && script.iosVersion >= 14.5; }

}  // namespace

void Boot::Start() {
    // In the editor just Crashlytics, Logger and KDP start on; on a device Logger is the only one
    // of the toggles set here that starts off.
    const bool editor = TestPlatform::Current().Script().isEditor;
    SetOn(m_enableAmplitude, !editor);
    SetOn(m_enableAppsflyerAnalytics, !editor);
    SetOn(m_enableFirebaseAnalytics, !editor);
    SetOn(m_enableFirebaseCrashlytics, true);
    SetOn(m_enableLogger, editor);
    SetOn(m_enableQuarnSupport, !editor);
    SetOn(m_enableKDP, true);
    SetOn(m_enableAppsflyerAttribution, !editor);
    SetOn(m_enableAutoAttribution, !editor);
    // The store-analytics and ad-revenue toggles keep the states placed in the scene.
    if (kiln::Toggle* autoAttribution = m_enableAutoAttribution.Get()) {
        // Called once by hand, since the default was set without a notification and the button
        // would otherwise not match it.
        OnToggleChanged(*autoAttribution);
        kiln::Ref<Boot> self(this);
        kiln::Ref<kiln::Toggle> watched(autoAttribution);
        autoAttribution->onValueChanged.AddListener([self, watched](bool) {
            if (self && watched) self->OnToggleChanged(*watched);
        });
    }
    if (kiln::Button* start = m_startAttribution.Get()) {
        kiln::Ref<Boot> self(this);
        start->onClick.AddListener([self] {
            if (self) self->InitAttribution();
        });
    }
}

// The manual start button shows only while automatic attribution is off.
void Boot::OnToggleChanged(const kiln::Toggle& toggle) {
    if (kiln::Button* start = m_startAttribution.Get()) start->GetGameObject().SetActive(!toggle.GetIsOn());
}

void Boot::InitAttribution() {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    // Analytics come into being in InitializeQuarnAnalytics; without them the press logs an error
    // and does nothing more.
    if (analytics == nullptr) {
        kiln::Debug::LogError("QuarnAnalytics not found! Please ensure it's initialized.");
        return;
    }
    analytics->InitAttribution();
    analytics->StartAttributionSession();
}

void Boot::OnStart() {
    if (m_started) return;  // the start control starts the platform once
    m_started = true;
    // Created ahead of analytics, whose configuration asks QuarnCore whether this is a development
    // build.
    pitlune::QuarnCore::Create();
    GetEngine().CreateGameObject("AppTrackingAuthorization");
    TestPlatform& platform = TestPlatform::Current();
    // iOS 14.4 goes straight on, as Android does; iOS 14.5 has to wait for the answer below.
    if (!IsAppTrackingPermissionRequired(platform.Script())) {
        InitializeQuarnAnalytics();
        return;
    }
    kiln::Debug::Log("apptracking requested");
    kiln::Ref<Boot> self(this);
    // The answer arrives through the queue after OnStart has returned. The status is copied into
    // the callback, and self covers the case that Boot is gone by then.
    platform.Queue().Post(1, [self, status = platform.Script().trackingStatus] {
        if (self) self->OnAppTrackingRequestComplete(status);
    });
}

// The status is only logged: initialization goes ahead whatever the answer, a refusal included.
void Boot::OnAppTrackingRequestComplete(const std::string& status) {
    kiln::Debug::Log("App Tracking status = " + status);
    InitializeQuarnAnalytics();
}

void Boot::InitializeQuarnAnalytics() {
    TestPlatform& platform = TestPlatform::Current();
    TestAnalytics& analytics = platform.CreateAnalytics();
    // The row order carries over into descriptors, so it is also the order in which the facade is
    // given the providers.
    const std::pair<const kiln::Ref<kiln::Toggle>*, ProviderDescriptor> order[] = {
        {&m_enableAmplitude, ProviderDescriptor::Amplitude},
        {&m_enableAppsflyerAnalytics, ProviderDescriptor::Appsflyer},
        {&m_enableFirebaseAnalytics, ProviderDescriptor::FirebaseAnalytics},
        {&m_enableFirebaseCrashlytics, ProviderDescriptor::FirebaseCrashlytics},
        {&m_enableLogger, ProviderDescriptor::Editor},
        {&m_enableQuarnSupport, ProviderDescriptor::QuarnSupport},
        {&m_enableKDP, ProviderDescriptor::KelvoraDataPlatform},
    };
    std::vector<ProviderDescriptor> descriptors;
    for (const auto& [toggle, descriptor] : order) {
        if (IsOn(*toggle)) descriptors.push_back(descriptor);
    }
    // The configuration names the game's provider kinds; the editor's provider has none and is
    // carried by the descriptor list, which is what the facade registers.
    std::vector<Quarn::Analytics::AnalyticsProviderKind> kinds;
    for (const ProviderDescriptor descriptor : descriptors) {
        if (const auto kind = GameProviderKind(descriptor)) kinds.push_back(*kind);
    }
    const auto configuration =
        Quarn::Analytics::AnalyticsConfigurationBuilder()
            .VerboseLogging(pitlune::QuarnCore::IsDevelopmentBuild())
            .WithAnalyticsProviders(kinds)
            .WithAttributionProvider(IsOn(m_enableAppsflyerAttribution) ? Quarn::Analytics::AttributionProviderKind::Appsflyer
                                                                        : Quarn::Analytics::AttributionProviderKind::None)
            .AutoInitializeAttribution(IsOn(m_enableAutoAttribution))
            .LogAdRevenue(IsOn(m_enableLogAdRev))
            .LogStoreAnalytics(IsOn(m_enableLogStoreAnalytics))
            .Build();
    // Has to come before deliver, which asks the analytics for their attribution provider.
    analytics.Init(configuration, descriptors);
    // The remote configuration's fetch answers with the run's A/B attributes.
    analytics.SetABTestAttributes(platform.Script().abTestAttributes);
    // The attribution SDK answers before the screens exist, or about two seconds later.
    auto deliver = [&platform] {
        // Looked up when the call runs, not captured, because the delayed case fires after the
        // scene change. With no analytics or no attribution provider the data is dropped silently.
        // platform is held by reference and must outlive the queued call.
        TestAnalytics* current = platform.Analytics();
        AttributionProvider* attribution = current != nullptr ? current->GetAttributionProvider() : nullptr;
        if (attribution == nullptr) return;
        attribution->DeliverConversion(platform.Script().conversionData);
        attribution->DeliverAttribution(platform.Script().attributionData);
    };
    if (platform.Script().attributionEarly) {
        deliver();
    } else {
        platform.Queue().Post(60, deliver);
    }
    // Hides the boot controls at once, so they cannot be pressed again on the way to the next
    // scene.
    GetGameObject().SetActive(false);
    GetEngine().GetSceneManager().LoadScene(k_testSceneName);
}

// One list for the whole process, which is why Awake clears it before filling it. Its entries do
// not own the templates; one that has gone tests false, and SetupMenu skips it.
std::vector<kiln::Ref<kiln::GameObject>>& TestAppScreenRegister::Screens() {
    static std::vector<kiln::Ref<kiln::GameObject>> screens;
    return screens;
}

void TestAppScreenRegister::Awake() {
    kiln::Debug::Log("TestAppScreenRegister: Registering Screens Started");
    auto& screens = Screens();
    screens.clear();
    // Every template in every resource folder that carries the marker.
    kiln::Resources& resources = GetEngine().GetResources();
    static std::vector<std::shared_ptr<kiln::Prefab>> loaded;  // keeps the templates alive
    loaded.clear();
    for (const std::string& path : resources.GetTemplatePaths()) {
        auto prefab = resources.Load<kiln::Prefab>(path);
        // Only the template's root is checked for the marker, not its children.
        if (!prefab || prefab->GetRoot().GetComponent<TestAppScreen>() == nullptr) continue;
        loaded.push_back(prefab);
        screens.emplace_back(&prefab->GetRoot());
    }
    // Decides the order of the menu buttons. The sort is stable, so templates whose names compare
    // equal keep the order of GetTemplatePaths.
    std::stable_sort(screens.begin(), screens.end(), [](const auto& a, const auto& b) {
        return pitlune::DebugTitleLess(a->GetName(), b->GetName());
    });
    kiln::Debug::Log("TestAppScreenRegister: Registered " + std::to_string(screens.size()) + " test screens");
}

// Attached on waking, so a copied button listens for itself. Parent and screen are read at the
// press, so Initialize may come later than this.
void MainMenuButton::Awake() {
    if (auto* button = GetGameObject().GetComponent<kiln::Button>()) {
        kiln::Ref<MainMenuButton> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OnClick();
        });
    }
}

void MainMenuButton::Initialize(MainMenu& parent, kiln::GameObject& screen, const std::string& label) {
    m_parent = &parent;
    m_testScreen = &screen;
    if (kiln::Text* text = m_label.Get()) text->SetText(label);
}

void MainMenuButton::OnClick() {
    MainMenu* parent = m_parent.Get();
    kiln::GameObject* screen = m_testScreen.Get();
    // A button that was never initialized, or whose screen is gone, ignores the press.
    if (parent != nullptr && screen != nullptr) parent->ButtonPressed(*screen);
}

void MainMenu::SetupMenu() {
    kiln::GameObject* viewport = m_testScreenViewport.Get();
    kiln::GameObject* buttonList = m_buttonList.Get();
    kiln::GameObject* buttonTemplate = m_buttonTemplate.Get();
    // Without any one of the three objects the menu stays empty and no error is raised.
    if (viewport == nullptr || buttonList == nullptr || buttonTemplate == nullptr) return;
    // Works on its own copy of the list, so a later clearing of the static one does not touch it.
    m_screens = TestAppScreenRegister::Screens();
    float y = 0.0f;
    for (const auto& screenTemplate : m_screens) {
        if (!screenTemplate) continue;
        // Copied inactive, so the screen wakes only when first shown.
        kiln::GameObject& copy = GetEngine().Instantiate(*screenTemplate, viewport);
        copy.SetActive(false);
        // Takes the template's name again, so a script path such as Viewport/Ads holds whatever
        // name the copy was given.
        copy.SetName(screenTemplate->GetName());
        const TestAppScreen* marker = copy.GetComponent<TestAppScreen>();
        kiln::GameObject& button = GetEngine().Instantiate(*buttonTemplate, buttonList);
        button.SetName(marker != nullptr ? marker->GetScreenName() : copy.GetName());
        // Copied from an inactive template, so it has to be switched on.
        button.SetActive(true);
        if (auto* rect = button.GetComponent<kiln::RectTransform>()) {
            // Buttons go down in steps of 34 with the template's x kept: the first is at 0, the
            // second at -34, the eleventh at -340.
            rect->SetAnchoredPosition({rect->GetAnchoredPosition().x, -y});
        }
        y += 34.0f;
        if (auto* menuButton = button.GetComponent<MainMenuButton>()) {
            menuButton->Initialize(*this, copy, marker != nullptr ? marker->GetScreenName() : copy.GetName());
        }
    }
}

void MainMenu::ButtonPressed(kiln::GameObject& screen) {
    kiln::GameObject* viewport = m_testScreenViewport.Get();
    if (viewport == nullptr) return;
    // All are hidden before one is shown, so at most one screen is active. Pressing the button of
    // the current screen therefore switches it off and on again.
    for (std::size_t i = 0; i < viewport->GetChildCount(); ++i) viewport->GetChild(i).SetActive(false);
    screen.SetActive(true);
}

}  // namespace QuarnPlatform
