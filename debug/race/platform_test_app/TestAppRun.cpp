/*
 * Sets up the scripted device and the engine, then plays a script the way a player would: a step
 * finds an active object by its path, a raycast confirms the object can be hit, and mouse or key
 * input is fed in while frames run. Time moves on only through RunFrames. The constructor leaves
 * the boot scene loaded, so Step can be called right after it, and the destructor takes things
 * down in an order that later parts rely on.
 */
#include "debug/race/platform_test_app/TestAppRun.h"

#include "debug/race/platform_test_app/AnalyticsScreens.h"
#include "debug/race/platform_test_app/HarnessScreens.h"
#include "debug/race/platform_test_app/TestAppScenes.h"
#include "debug/race/platform_test_app/TestAppShell.h"

#include "app/core/QuarnCore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "platform/data/DataManagers.h"
#include "platform/social/consent/CCPAConsent.h"

#include <cmath>

namespace QuarnPlatform {

namespace {

kiln::EngineConfig ConfigFor(const PlatformScript& script, const std::filesystem::path& dataFolder) {
    kiln::EngineConfig config;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "platform-test-app";
    config.application.persistentDataPath = (root / "persistent").string();
    // Anything other than exactly "iOS" runs as Android, the same test the constructor applies to
    // the phone profile; the two have to agree.
    config.application.platform = script.platform == "iOS" ? kiln::RuntimePlatform::IPhonePlayer : kiln::RuntimePlatform::Android;
    config.application.isEditor = script.isEditor;
    config.application.isDevelopmentBuild = true;
    config.resourcesFolder = dataFolder;
    return config;
}

// "a/b" gives {a, b}. An empty path gives one empty part and "a/" gives {a, ""}, so the result is
// never empty and Find may take parts.front().
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The active child of that name (a copy named like an inactive template is preferred).
kiln::GameObject* ActiveChild(kiln::GameObject& parent, const std::string& name) {
    for (std::size_t i = 0; i < parent.GetChildCount(); ++i) {
        kiln::GameObject& child = parent.GetChild(i);
        if (child.GetName() == name && child.IsActiveInHierarchy()) return &child;
    }
    return nullptr;
}

}  // namespace

TestAppRun::TestAppRun(RunOptions options, Output output) : m_options(std::move(options)), m_output(std::move(output)) {
    const PlatformScript& script = m_options.platform;
    m_phone = std::make_shared<pitlune::core::ScriptedPhoneProfile>();
    m_phone->android = script.platform != "iOS";
    m_phone->appSetId = script.appSetId;
    // An empty app set id in the script stands for a device that fails to supply one.
    m_phone->appSetIdStatus = script.appSetId.empty() ? "Failed" : "Success";
    m_phone->appSetIdPolls = script.appSetIdPolls;
    // The device and the two resets go through static calls, not through the engine, so they are
    // done before it exists and a second run in the same process does not start from the first
    // one's state.
    pitlune::QuarnCore::SetDevicePlatform(m_phone);
    pitlune::QuarnCore::ResetDeviceFacts();
    pitlune::CCPAConsent::ResetProcessState();
    m_host = std::make_unique<kiln::HeadlessHost>(ConfigFor(script, m_options.dataFolder), kiln::ClockMode::Virtual);
    kiln::Engine& engine = m_host->GetEngine();
    // Subscribed before the first scene loads, so the boot scene's lines reach the output too. The
    // listener holds this, so the destructor has to unsubscribe it.
    m_logWatch = engine.GetLog().MessageReceived.Subscribe([this](const std::string& message, const std::string&, kiln::LogType type) {
        if (m_output) m_output("[" + std::string(kiln::LogTypeName(type)) + "] " + message);
    });
    Testing::KilnTestEnv::SetDataPath(m_options.dataFolder / "Data");
    m_platform = std::make_unique<TestPlatform>(engine, script, m_options.dataFolder);
    kiln::GameObject& pump = engine.CreateGameObject("PlatformPump");
    pump.AddComponent<PlatformPump>();
    // Boot later loads the second scene, and the pump has to survive that change.
    engine.DontDestroyOnLoad(&pump);
    RegisterTestAppScenes(engine);
    // Works by name, so the scenes have to be registered first.
    engine.GetSceneManager().LoadScene(k_bootSceneName);
    RunFrames(2);
}

// Threads are joined first because they may still log through the engine. The host goes next,
// while the log watch and the platform still exist, so lines logged during shutdown are printed
// and objects being destroyed can still reach the platform.
TestAppRun::~TestAppRun() {
    Testing::Analytics::JoinTriggerThreads();
    m_host.reset();
    m_logWatch.Unsubscribe();
    m_platform.reset();
    Testing::KilnTestEnv::Reset();
}

void TestAppRun::RunFrames(int frames) { m_host->RunFrames(frames, m_options.framesPerSecond); }

// The active scene is searched before the kept one, so it wins when both hold the path. A root
// that matches but lacks the rest of the path does not end the search; below a root, though, the
// first active child of a name is taken without trying its namesakes.
kiln::GameObject* TestAppRun::Find(const std::string& path) {
    const std::vector<std::string> parts = SplitPath(path);
    kiln::SceneManager& scenes = Engine().GetSceneManager();
    for (const kiln::Scene& scene : {scenes.GetActiveScene(), scenes.GetKeptScene()}) {
        for (kiln::GameObject* root : scenes.GetRootGameObjects(scene)) {
            if (root->GetName() != parts.front() || !root->IsActiveInHierarchy()) continue;
            kiln::GameObject* node = root;
            for (std::size_t i = 1; i < parts.size() && node != nullptr; ++i) node = ActiveChild(*node, parts[i]);
            if (node != nullptr) return node;
        }
    }
    return nullptr;
}

// A successful click runs four frames. A refused one sends no input and runs none.
bool TestAppRun::Click(kiln::GameObject& control, std::string& error) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) {
        error = "'" + control.GetName() + "' is not a UI control";
        return false;
    }
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: (10, 20) and (110, 60)
    // give (60, 40).
    const kiln::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    // The press must land on the control, not on something drawn over it.
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(Engine(), centre, hits);
    bool onControl = false;
    if (!hits.empty()) {
        // The front hit may be a child such as a button's caption, so the walk goes up through the
        // parents and accepts a hit on any descendant of the control.
        for (kiln::GameObject* node = hits.front().gameObject; node != nullptr; node = node->GetParent()) {
            if (node == &control) onControl = true;
        }
    }
    if (!onControl) {
        error = "'" + control.GetName() + "' cannot be pressed: something else is at its place or it is off the screen";
        return false;
    }
    kiln::Input& input = Engine().GetInput();
    input.SetMousePosition(centre);
    // Move, press and release get a frame apiece, so the event system sees three separate changes.
    RunFrames(1);
    input.PressMouseButton(0);
    RunFrames(1);
    input.ReleaseMouseButton(0);
    RunFrames(1);
    // One frame more, so what the click enabled has started before the next step looks.
    RunFrames(1);
    return true;
}

bool TestAppRun::Step(const ScriptStep& step, std::string& error) {
    if (step.verb == ScriptVerb::Wait) {
        // A wait also waits for the threads the app started (each ends at once), since the
        // virtual clock runs far ahead of them and their log lines would come late or never.
        Testing::Analytics::JoinTriggerThreads();
        // Rounded up, so a short wait still advances: at 30 frames a second, 0.01 s is 0.3 and
        // runs 1 frame, and 1.5 s runs 45.
        RunFrames(static_cast<int>(std::ceil(step.seconds * m_options.framesPerSecond)));
        return true;
    }
    kiln::GameObject* control = Find(step.path);
    if (control == nullptr) {
        error = "unknown control " + step.path;
        return false;
    }
    switch (step.verb) {
        case ScriptVerb::Press:
            return Click(*control, error);
        case ScriptVerb::Toggle: {
            auto* toggle = control->GetComponent<kiln::Toggle>();
            if (toggle == nullptr) {
                error = "unknown control " + step.path + " (not a toggle)";
                return false;
            }
            // A toggle already in the wanted state succeeds without a click, which would flip it
            // the wrong way.
            return toggle->GetIsOn() == step.on || Click(*control, error);
        }
        case ScriptVerb::Choose: {
            auto* dropdown = control->GetComponent<kiln::Dropdown>();
            if (dropdown == nullptr) {
                error = "unknown control " + step.path + " (not a dropdown)";
                return false;
            }
            // This click opens the list; the item toggles are read after it and matched to the
            // options by index.
            if (!Click(*control, error)) return false;
            kiln::Toggle* item = nullptr;
            const auto toggles = dropdown->GetItemToggles();
            for (std::size_t i = 0; i < toggles.size() && i < dropdown->GetOptions().size(); ++i) {
                // The loop does not stop at a match, so of two options with the same text the
                // later one is taken.
                if (dropdown->GetOptions()[i].text == step.argument) item = toggles[i];
            }
            if (item == nullptr) {
                dropdown->Hide();
                error = "unknown control " + step.path + " option '" + step.argument + "'";
                return false;
            }
            // The item passes the same raycast check as any control, so an option that is covered
            // or off the screen fails the step.
            if (!Click(item->GetGameObject(), error)) return false;
            if (dropdown->IsExpanded()) dropdown->Hide();  // the option was already chosen
            return true;
        }
        case ScriptVerb::Type: {
            auto* field = control->GetComponent<kiln::InputField>();
            if (field == nullptr) {
                error = "unknown control " + step.path + " (not a text field)";
                return false;
            }
            if (!Click(*control, error)) return false;
            // What the field holds is erased key by key (one backspace a character), then the
            // text is typed and submitted.
            std::string keys;
            for (const char c : field->GetText()) {
                // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "é" is C3 A9:
                // C3 adds a backspace, A9 does not, so one character costs one key.
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) keys += '\b';
            }
            // With "ab" in the field and "x" to type, the keys are two backspaces, "x" and a
            // newline.
            Engine().GetInput().TypeText(keys + step.argument + "\n");
            RunFrames(1);
            return true;
        }
        // Already handled before the lookup, since a wait has no path; the case keeps the switch
        // complete.
        case ScriptVerb::Wait:
            break;
    }
    return true;
}

int TestAppRun::Run(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& step : steps) {
        std::string error;
        if (!Step(step, error)) {
            if (m_output) m_output("platform-test-app: line " + std::to_string(step.line) + ": " + error);
            return 1;
        }
    }
    // Reached only when every step succeeded; a failing step returns at once with no settling. The
    // join comes first, so what the threads leave behind can still be handled in the settle
    // frames.
    Testing::Analytics::JoinTriggerThreads();
    RunFrames(m_options.settleFrames);
    return 0;
}

}  // namespace QuarnPlatform
