/*
 * Builds the app's object trees in code: a boot scene, a test scene with the menu, and one
 * template for each screen. A screen builder makes its root an inactive, marked template, adds the
 * components under test, lays out controls in columns, points the components' fields at them and
 * binds the buttons through ControlBinding. MainMenu later copies the templates; a copy's bindings
 * are remapped to its own components and attach their listeners when the copy wakes.
 * RegisterTestAppScenes hands the builders to the engine and has to run before a scene is loaded
 * by name.
 */
#include "debug/race/platform_test_app/TestAppScenes.h"

#include "debug/race/platform_test_app/AdsStoreScreens.h"
#include "debug/race/platform_test_app/AnalyticsScreens.h"
#include "debug/race/platform_test_app/HarnessScreens.h"
#include "debug/race/platform_test_app/SocialScreen.h"
#include "debug/race/platform_test_app/SupportCoreScreens.h"
#include "debug/race/platform_test_app/TestAppShell.h"
#include "debug/race/platform_test_app/TestPlatform.h"
#include "debug/race/platform_test_app/UiKit.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace QuarnPlatform {

using namespace Testing;

// Listeners are attached here rather than in Bind because screens are copied from templates: on a
// copy, self is the copy's own binding, whose target has been remapped to the copy's component. A
// listener added in Bind would hold the template's binding.
void ControlBinding::Awake() {
    kiln::Ref<ControlBinding> self(this);
    // target and action are read through self when the event arrives, not captured now, since on
    // an active object Awake can run inside AddComponent, before Bind has set them. The checks
    // also make an event harmless once the binding or its target is gone.
    auto call = [self](int value) {
        if (self && self->target && self->action) self->action(*self->target, value);
    };
    kiln::GameObject& object = GetGameObject();
    // The control's kind decides the value passed on: a button or text field gives 0, a dropdown
    // the chosen index, a toggle 1 for on and 0 for off.
    if (auto* button = object.GetComponent<kiln::Button>()) button->onClick.AddListener([call] { call(0); });
    if (auto* dropdown = object.GetComponent<kiln::Dropdown>()) dropdown->onValueChanged.AddListener([call](int v) { call(v); });
    if (auto* field = object.GetComponent<kiln::InputField>()) field->onValueChanged.AddListener([call](const std::string&) { call(0); });
    if (auto* toggle = object.GetComponent<kiln::Toggle>()) toggle->onValueChanged.AddListener([call](bool on) { call(on ? 1 : 0); });
}

namespace {

// Horizontal step between columns: screens place theirs at 0, 430 and 860.
constexpr float k_column = 430.0f;

// op is given the target at call time and must not capture a component of the screen itself: a
// captured pointer is not remapped, so in a copied screen it would still lead to the template. The
// unchecked cast holds because target is set from a T& here and a copy's counterpart has the same
// type.
template <typename T, typename Op>
void Bind(kiln::Component& control, T& target, Op op) {
    ControlBinding& binding = control.GetGameObject().AddComponent<ControlBinding>();
    binding.target = &target;
    binding.action = [op](kiln::Component& component, int value) { op(static_cast<T&>(component), value); };
}

// For operations without parameters; the event's value is dropped.
template <typename T>
void BindCall(kiln::Component& control, T& target, void (T::*method)()) {
    Bind(control, target, [method](T& t, int) { (t.*method)(); });
}

kiln::GameObject& Canvas(kiln::Engine& engine, const char* name) {
    kiln::GameObject& root = engine.CreateGameObject(name);
    root.AddComponent<kiln::Canvas>();
    return root;
}

// A screen template: inactive, so a copy wakes only when the menu shows it.
kiln::GameObject& ScreenRoot(kiln::GameObject& root, const char* caption) {
    // Done before the builder adds its components, so none of them wakes on the template while its
    // fields are still unset.
    root.SetActive(false);
    kiln::RectTransform& rect = kiln::EnsureRectTransform(root);
    rect.SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 1});
    // The marker TestAppScreenRegister looks for on a template's root; a template without it gets
    // no menu entry.
    root.AddComponent<TestAppScreen>().m_testScreenName = caption;
    return root;
}

void BuildSocial(kiln::GameObject& root) {
    ScreenRoot(root, "Social");
    root.AddComponent<Social::Social>();
    auto& auth = root.AddComponent<Social::Authenticate>();
    auto& info = root.AddComponent<FacebookInfo>();
    // A reference between two components of the same root, so both ends are part of what gets
    // copied with the screen.
    auth.m_FacebookInfo = &info;
    UiColumn a(root, 0, 0);
    // In AddButton the first string is the object name that scripts address and the second the
    // caption shown, so a caption can be reworded freely while a new name breaks the scripts that
    // use it.
    BindCall(a.AddButton("LogIn", "Log In"), auth, &Social::Authenticate::LogIn);
    BindCall(a.AddButton("LogOut", "Log Out"), auth, &Social::Authenticate::LogOut);
    // Created without options, unlike OAuthSelect below, which is filled on the spot.
    auth.m_socialProvider = &a.AddDropdown("Provider");
    UiColumn b(root, k_column, 0);
    info.m_AccessTokenText = &b.AddLabel("AccessToken");
    info.m_NameText = &b.AddLabel("Name");
    info.m_EmailText = &b.AddLabel("Email");
    info.m_IDText = &b.AddLabel("ID");
    kiln::GameObject& panel = b.AddPanel("FacebookSettings", 6);
    UiColumn p(panel, 0, 0);
    info.m_AppIdText = &p.AddLabel("AppId");
    kiln::GameObject& permissions = p.AddPanel("Permissions", 4);
    UiColumn t(permissions, 0, 0);
    kiln::Text& label = t.AddLabel("PermissionTemplate");
    // The permission template stays inactive, so it neither shows as an entry of its own nor can
    // be found by a script path.
    label.GetGameObject().SetActive(false);
    info.m_PermissionsListPanel = &permissions;
    info.m_permissionTemplate = &label.GetGameObject();
    info.m_FacebookSettingsPanel = &panel;
    UiColumn c(root, 2 * k_column, 0);
    kiln::Dropdown& select = c.AddDropdown("OAuthSelect");
    std::vector<std::string> names;
    // Added in the order of AllSocialProviders, so option i is the i-th provider of that list.
    for (const ESocialProvider provider : AllSocialProviders()) names.push_back(SocialProviderName(provider));
    select.AddOptions(names);
    info.m_OAuthSelect = &select;
}

void BuildAds(kiln::GameObject& root) {
    ScreenRoot(root, "Ads");
    auto& ads = root.AddComponent<Ads::Ads>();
    UiColumn a(root, 0, 0);
    BindCall(a.AddButton("ShowRewardedVideoForPlacement", "Rewarded (placement)"), ads, &Ads::Ads::ShowRewardedVideoForPlacement);
    BindCall(a.AddButton("ShowRewardedVideo", "Rewarded"), ads, &Ads::Ads::ShowRewardedVideo);
    BindCall(a.AddButton("ShowInterstitialForPlacement", "Interstitial (placement)"), ads, &Ads::Ads::ShowInterstitialForPlacement);
    BindCall(a.AddButton("ShowInterstitial", "Interstitial"), ads, &Ads::Ads::ShowInterstitial);
    BindCall(a.AddButton("CacheInterstitial", "Cache interstitial"), ads, &Ads::Ads::CacheInterstitial);
    BindCall(a.AddButton("OpenDebugger", "Mediation debugger"), ads, &Ads::Ads::OpenDebugger);
    kiln::Button& tracking = a.AddButton("Tracking", "Opt Out Personalized Ads");
    BindCall(tracking, ads, &Ads::Ads::OnTrackingButtonPressed);
    // Points at the text inside the button, so a change made through this field shows on the
    // button itself.
    ads.m_trackingButtonText = CaptionOf(tracking.GetGameObject());
    ads.m_rewardedVideoAvailableText = &a.AddLabel("RewardedAvailable");
    ads.m_interstitalAvailableText = &a.AddLabel("InterstitialAvailable");
    ads.m_rewardedVideoAdZone = &a.AddDropdown("RewardedZone");
    UiColumn b(root, k_column, 0);
    ads.m_interstitialAdZone = &b.AddDropdown("InterstitialZone");
    UiColumn c(root, 2 * k_column, 0);
    ads.m_gdprOptions = &c.AddDropdown("GDPR");
}

void BuildStore(kiln::GameObject& root) {
    ScreenRoot(root, "Store");
    auto& store = root.AddComponent<Store::Store>();
    store.m_products = {{"com.pitlune.coins.small", 1, true}, {"com.pitlune.pass", 1, false}};
    UiColumn a(root, 0, 0);
    BindCall(a.AddButton("MakePurchase", "Purchase"), store, &Store::Store::MakePurchase);
    BindCall(a.AddButton("RestorePurchases", "Restore"), store, &Store::Store::RestorePurchases);
    kiln::GameObject& android = a.AddPanel("AndroidStorefront", 1);
    // Both storefront panels start inactive. Until one is activated, a path leading into it finds
    // nothing, since the lookup passes over inactive objects.
    android.SetActive(false);
    store.m_androidStorefrontPanel = &android;
    kiln::GameObject& ios = a.AddPanel("IOSStorefront", 2);
    ios.SetActive(false);
    store.m_iOSStorefrontPanel = &ios;
    // Column inside the iOS panel, so the country and id labels appear and disappear with it; the
    // Android panel gets no labels.
    UiColumn i(ios, 0, 0);
    store.m_storefrontCountry = &i.AddLabel("Country");
    store.m_storefrontId = &i.AddLabel("Id");
    store.m_productDropdown = &a.AddDropdown("Product");
}

void BuildAnalytics(kiln::GameObject& root) {
    // Two independent components share this root: LogUserProperty uses the first and third
    // columns, KDP just the buttons of the second.
    ScreenRoot(root, "Analytics");
    auto& log = root.AddComponent<Analytics::LogUserProperty>();
    auto& kdp = root.AddComponent<Analytics::KDP>();
    UiColumn a(root, 0, 0);
    log.m_eventName = &a.AddInput("EventName");
    log.m_eventPropertyKey = &a.AddInput("PropertyKey");
    log.m_eventPropertyValue = &a.AddInput("PropertyValue");
    log.m_isValueObject = &a.AddToggle("ValueIsObject", false);
    log.m_userId = &a.AddInput("UserId");
    BindCall(a.AddButton("SendTestEvent", "Send test event"), log, &Analytics::LogUserProperty::SendTestAnalyticsEvent);
    BindCall(a.AddButton("LogEvent", "Log event"), log, &Analytics::LogUserProperty::OnLogEvent);
    BindCall(a.AddButton("LogUserProperties", "Log user properties"), log, &Analytics::LogUserProperty::LogUserProperties);
    BindCall(a.AddButton("SetUserId", "Set user id"), log, &Analytics::LogUserProperty::SetUserId);
    // Belongs to LogUserProperty, whereas the similarly named KDPLogin button in the next column
    // calls the KDP component; a script picks between them by name.
    BindCall(a.AddButton("KDPLoginEvent", "KDP login event"), log, &Analytics::LogUserProperty::TestKDPLoginEvent);
    BindCall(a.AddButton("KDPLoginEventCustom", "KDP login event (custom)"), log,
             &Analytics::LogUserProperty::TestKDPLoginEventWithCustomParams);
    UiColumn b(root, k_column, 0);
    BindCall(b.AddButton("KDPRegister", "Registration"), kdp, &Analytics::KDP::SendRegisterEvent);
    BindCall(b.AddButton("KDPLogin", "Login"), kdp, &Analytics::KDP::SendLoginEvent);
    BindCall(b.AddButton("KDPDisconnect", "Disconnect"), kdp, &Analytics::KDP::SendDisconnectEvent);
    BindCall(b.AddButton("KDPProgress", "Progress finished"), kdp, &Analytics::KDP::SendProgressFinishedEvent);
    UiColumn c(root, 2 * k_column, 0);
    kiln::GameObject& providers = c.AddPanel("Providers", 10);
    log.m_providersRoot = &providers;
    UiColumn t(providers, 0, 0);
    kiln::Button& providerButton = t.AddButton("ProviderTemplate", "provider");
    // Inactive because it is the pattern for the provider buttons, not one of them; the lookup
    // skips it even if a copy carries the same name.
    providerButton.GetGameObject().SetActive(false);
    log.m_providerButtonTemplate = &providerButton.GetGameObject();
}

// Display only: two labels and no bound control, so a script has nothing to press here.
void BuildAttribution(kiln::GameObject& root) {
    ScreenRoot(root, "Attribution");
    auto& attribution = root.AddComponent<Analytics::Attribution>();
    UiColumn a(root, 0, 0);
    attribution.m_conversionData = &a.AddLabel("Conversion");
    attribution.m_attributionData = &a.AddLabel("AttributionData");
}

// The component is given no control references; the buttons merely start its operations.
void BuildCrashlytics(kiln::GameObject& root) {
    ScreenRoot(root, "Crashlytics");
    auto& crash = root.AddComponent<Analytics::Crashlytics>();
    UiColumn a(root, 0, 0);
    BindCall(a.AddButton("InvalidOperation", "Invalid operation"), crash, &Analytics::Crashlytics::InvalidOperationException);
    BindCall(a.AddButton("ThreadException", "Thread exception"), crash, &Analytics::Crashlytics::ThreadException);
    BindCall(a.AddButton("NonFatal", "Non-fatal"), crash, &Analytics::Crashlytics::ThrowNonFatalException);
    BindCall(a.AddButton("NullReference", "Null reference"), crash, &Analytics::Crashlytics::NullReferenceException);
    BindCall(a.AddButton("AccessViolation", "Access violation"), crash, &Analytics::Crashlytics::AccessViolation);
}

void BuildRemoteConfig(kiln::GameObject& root) {
    ScreenRoot(root, "RemoteConfig");
    auto& config = root.AddComponent<Analytics::RemoteConfig>();
    UiColumn a(root, 0, 0);
    config.m_parameterName = &a.AddInput("ParameterName");
    config.m_defaultValue = &a.AddInput("DefaultValue");
    BindCall(a.AddButton("GetAndLog", "Read"), config, &Analytics::RemoteConfig::GetAndLogAttribute);
    config.m_output = &a.AddLabel("Output");
    kiln::Dropdown& type = a.AddDropdown("ParameterType");
    // The position is the value the dropdown reports: Integer 0, Float 1, Text 2, Boolean 3.
    // Reordering changes those numbers, while a script's choose step goes by the text and would
    // not notice.
    type.AddOptions({"Integer", "Float", "Text", "Boolean"});
    config.m_parameterType = &type;
}

void BuildSupport(kiln::GameObject& root) {
    ScreenRoot(root, "Support");
    auto& crm = root.AddComponent<Support::Crm>();
    auto& messaging = root.AddComponent<Support::CloudMessaging>();
    auto& support = root.AddComponent<Support::Support>();
    // Support reaches the other two through these references, so all three sit on the same root
    // and are copied together.
    support.m_crm = &crm;
    support.m_cloudMessaging = &messaging;
    UiColumn a(root, 0, 0);
    BindCall(a.AddButton("ShowFAQ", "FAQ"), crm, &Support::Crm::ShowFAQ);
    // The second string is the label's text until something replaces it.
    messaging.m_token = &a.AddLabel("Token", "No token yet");
    messaging.m_messageFrom = &a.AddLabel("MessageFrom");
}

void BuildCore(kiln::GameObject& root) {
    ScreenRoot(root, "Core");
    // Both components share one column, but each is handed its own labels; AppTracking receives
    // just the app set id label.
    auto& setup = root.AddComponent<Core::PlatformSetup>();
    auto& tracking = root.AddComponent<Core::AppTracking>();
    UiColumn a(root, 0, 0);
    setup.m_userIdInput = &a.AddInput("UserIdInput");
    BindCall(a.AddButton("SetUserId", "Set user id"), setup, &Core::PlatformSetup::OnSetUserId);
    setup.m_currentUserId = &a.AddLabel("CurrentUserId");
    setup.m_dataUsageDecision = &a.AddLabel("DataUsageDecision");
    tracking.m_AppSetIdValueText = &a.AddLabel("AppSetId", "waiting");
    setup.m_dataUsageOptions = &a.AddDropdown("DataUsage");
}

// Display only: a single label and no bound control.
void BuildUtilities(kiln::GameObject& root) {
    ScreenRoot(root, "Utilities");
    auto& utilities = root.AddComponent<UtilitiesTest>();
    UiColumn a(root, 0, 0);
    utilities.m_utilsText = &a.AddLabel("Values");
}

void BuildNotifications(kiln::GameObject& root) {
    ScreenRoot(root, "Notifications");
    auto& manager = root.AddComponent<NotificationTestManager>();
    UiColumn a(root, 0, 0);
    // Pairs the manager's field with the control's name. The row order matters, since the position
    // is the index passed to UpdateNotificationStrings: Name 0, Title 1, Description 2, ChannelId
    // 3.
    const std::pair<kiln::Ref<kiln::InputField>*, const char*> inputs[] = {
        {&manager.m_nameInput, "Name"}, {&manager.m_titleInput, "Title"}, {&manager.m_descriptionInput, "Description"},
        {&manager.m_channelIdInput, "ChannelId"}};
    int index = 0;
    for (const auto& [field, name] : inputs) {
        kiln::InputField& input = a.AddInput(name);
        *field = &input;
        // index is captured by value. The counter goes on to 4 and ends with this function, so a
        // reference to it would be useless by the time an edit arrives. The text itself is not
        // passed; the manager learns just which input changed.
        Bind(input, manager, [index](NotificationTestManager& m, int) { m.UpdateNotificationStrings(index); });
        ++index;
    }
    BindCall(a.AddButton("CreateDefault", "Default notification"), manager, &NotificationTestManager::CreateDefaultNotification);
    kiln::Button& custom = a.AddButton("CreateCustom", "Custom notification");
    BindCall(custom, manager, &NotificationTestManager::CreateCustomNotification);
    manager.m_customButton = &custom;
    // The two removal inputs are referenced but not bound, so typing in them does not call
    // UpdateNotificationStrings.
    manager.m_removeScheduledInput = &a.AddInput("RemoveScheduledName");
    manager.m_removeDeliveredInput = &a.AddInput("RemoveDeliveredName");
    const char* removals[] = {"RemoveScheduled", "RemoveDelivered", "RemoveAllScheduled", "RemoveAllDelivered", "RemoveAll"};
    // As above, the position is the argument: RemoveScheduled passes 0 and RemoveAll passes 4. The
    // bound 5 is the length of the array and has to change with it.
    for (int i = 0; i < 5; ++i) {
        Bind(a.AddButton(removals[i], removals[i]), manager, [i](NotificationTestManager& m, int) { m.RemoveNotifications(i); });
    }
    manager.m_listContent = &a.AddPanel("List", 3);
}

// Unlike the screens, this tree is built active and is not a template. That works because Boot
// reads its fields in Start and later, not while they are being filled here.
void BuildBootScene(kiln::Engine& engine) {
    // Turns pointer and key input into control events. Both scenes create their own, so input
    // keeps working after the change from one to the other.
    engine.CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
    kiln::GameObject& root = Canvas(engine, "Boot");
    Boot& boot = root.AddComponent<Boot>();
    UiColumn a(root, 20, 20);
    const std::pair<kiln::Ref<kiln::Toggle>*, const char*> toggles[] = {
        {&boot.m_enableAmplitude, "Amplitude"}, {&boot.m_enableAppsflyerAnalytics, "AppsflyerAnalytics"},
        {&boot.m_enableFirebaseAnalytics, "FirebaseAnalytics"}, {&boot.m_enableFirebaseCrashlytics, "FirebaseCrashlytics"},
        {&boot.m_enableLogger, "Logger"}, {&boot.m_enableQuarnSupport, "QuarnSupport"}, {&boot.m_enableKDP, "KDP"},
        {&boot.m_enableAppsflyerAttribution, "AppsflyerAttribution"}, {&boot.m_enableAutoAttribution, "AutoAttribution"},
        {&boot.m_enableLogStoreAnalytics, "LogStoreAnalytics"}, {&boot.m_enableLogAdRev, "LogAdRevenue"}};
    // Off is just the starting state: Boot::Start sets the defaults afterwards, except for
    // LogStoreAnalytics and LogAdRevenue, which stay off until a script or player turns them on.
    for (const auto& [field, name] : toggles) *field = &a.AddToggle(name, false);
    // Not bound here, because Boot::Start adds the listener for this button itself.
    boot.m_startAttribution = &a.AddButton("StartAttribution", "Start attribution");
    BindCall(a.AddButton("Start", "Start"), boot, &Boot::OnStart);
}

void BuildTestScene(kiln::Engine& engine) {
    engine.CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
    // The root is named after the scene, so script paths into the test scene begin with
    // k_testSceneName.
    kiln::GameObject& root = Canvas(engine, k_testSceneName);
    // Added ahead of the menu, because its Awake fills the screen list that MainMenu::SetupMenu
    // reads.
    root.AddComponent<TestAppScreenRegister>();
    MainMenu& menu = root.AddComponent<MainMenu>();
    UiColumn layout(root, 10, 10, 280.0f);
    kiln::GameObject& buttons = layout.AddPanel("Menu", 28);
    UiColumn t(buttons, 0, 0, 280.0f);
    kiln::Button& buttonTemplate = t.AddButton("MenuButtonTemplate", "screen");
    MainMenuButton& menuButton = buttonTemplate.GetGameObject().AddComponent<MainMenuButton>();
    menuButton.m_label = CaptionOf(buttonTemplate.GetGameObject());
    // Only a pattern: SetupMenu copies it for each screen and activates the copy.
    buttonTemplate.GetGameObject().SetActive(false);
    menu.m_buttonTemplate = &buttonTemplate.GetGameObject();
    menu.m_buttonList = &buttons;
    UiColumn right(root, 300, 10, 1610.0f);
    // Parent of the copied screens. MainMenu hides every child of it when switching, so nothing
    // else should be placed inside.
    menu.m_testScreenViewport = &right.AddPanel("Viewport", 31);
}

}  // namespace

void RegisterTestAppScenes(kiln::Engine& engine) {
    kiln::SceneManager& scenes = engine.GetSceneManager();
    scenes.AddToBuild(k_bootSceneName, [](kiln::Engine& e) { BuildBootScene(e); });
    scenes.AddToBuild(k_testSceneName, [](kiln::Engine& e) { BuildTestScene(e); });
    kiln::Resources& resources = engine.GetResources();
    // A new screen needs a builder that calls ScreenRoot and a row here; the menu then picks it up
    // by its marker. The order of the rows does not decide the menu's order, since the registry
    // sorts the screens by name.
    const std::pair<const char*, void (*)(kiln::GameObject&)> screens[] = {
        {"Social", BuildSocial},       {"Ads", BuildAds},           {"Store", BuildStore},
        {"Analytics", BuildAnalytics}, {"Attribution", BuildAttribution}, {"Crashlytics", BuildCrashlytics},
        {"RemoteConfig", BuildRemoteConfig}, {"Support", BuildSupport}, {"Core", BuildCore},
        {"Utilities", BuildUtilities}, {"Notifications", BuildNotifications}};
    for (const auto& [name, build] : screens) resources.RegisterTemplate(std::string(k_screenFolder) + "/" + name, build);
}

}  // namespace QuarnPlatform
