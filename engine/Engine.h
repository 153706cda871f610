#pragma once
// The headless engine: owns every scene object, runs the frame and holds the services (time,
// application, input, preferences, log, scenes, resources, tasks). It keeps state only; a
// renderer attached later would read it.
//
// One frame (RunFrame), in this order:
//   1. apply a due scene load
//   2. Start for components woken since the last frame (and those they wake in turn)
//   3. fixed steps while the fixed clock is behind: FixedUpdate, then tasks waiting for it
//   4. Update
//   5. asynchronous operations that are due complete; waiting tasks resume
//   6. extensions' OnAfterUpdate (the UI layer's animators)
//   7. LateUpdate
//   8. extensions' OnBeforeEndOfFrame (the UI layer's layout and meshes)
//   9. tasks waiting for the end of the frame
//  10. deferred destroys run, and destroyed objects are freed
// Start and the fixed, frame and late hooks go by the components' execution order (see
// Component.h), then by the order in which they started.
// The host calls SetPaused, SetFocused and Quit between frames.
//
// One engine is the current one (the first made, unless set otherwise); Debug, the static
// task runner and other process-wide helpers reach the engine through it.

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "engine/Time.h"
#include "engine/TimeSource.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

namespace detail {
// Moves the entries for which `take` holds from `list` to the end of `taken`, both in their
// order, and closes the gaps. Each entry is judged before it is moved, and a moved-from entry
// is never looked at again (the state a move leaves behind is the type's own business).
template <typename T, typename Take>
void MoveOutIf(std::vector<T>& list, std::vector<T>& taken, Take&& take) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (take(list[i])) {
            taken.push_back(std::move(list[i]));
        } else {
            if (kept != i) list[kept] = std::move(list[i]);
            ++kept;
        }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}
}  // namespace detail

namespace detail {
// The per-frame hook lists of the components of one execution order, in start order. A
// destroyed component leaves a null, closed at the end of the frame.
struct HookBucket {
    int32_t order = 0;
    std::vector<Component*> lists[3];
    std::size_t holes[3] = {0, 0, 0};
};
}  // namespace detail

// A service that a layer above the core (the UI layer) keeps per engine: made on first use by
// Engine::GetExtension<T>() (T is built from the engine), kept until the engine's objects are
// gone, and called at its places in the frame in the order the extensions were made.
class EngineExtension {
public:
    virtual ~EngineExtension() = default;
    // After Update and the tasks waiting for the next frame, before LateUpdate.
    virtual void OnAfterUpdate() {}
    // After LateUpdate, before the tasks waiting for the end of the frame.
    virtual void OnBeforeEndOfFrame() {}
    // Draws into a picture of the screen (Engine::Capture).
    virtual void Render(CaptureImage& image) {}
};

struct EngineConfig {
    std::shared_ptr<TimeSource> timeSource;  // the steady clock when empty
    ApplicationConfig application;
    std::filesystem::path resourcesFolder;  // text and JSON assets
    std::filesystem::path prefsFile;        // empty: preferences live in memory only
    int resourceLoadFrames = 1;             // frames an asynchronous resource load takes
    int sceneLoadFrames = 1;                // extra frames an asynchronous scene load takes
    bool echoLog = false;                   // also print log messages to standard error
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; Current fails with InvalidOperationException when there is none.
    static Engine& Current();
    static Engine* TryCurrent();
    static void SetCurrent(Engine* engine);

    void RunFrame();
    bool InFrame() const { return m_inFrame; }
    // 1 for the first engine of the process, 2 for the next, and so on; never reused, so
    // process-wide state can tell a new engine from one that took a freed engine's address.
    uint64_t GetSerial() const { return m_serial; }

    // Host notifications, between frames. Pausing saves the preferences; quitting sends
    // OnApplicationQuit, saves the preferences and destroys every object.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    void Quit();

    // Scene objects. A new object is active and joins the parent, or the active scene as a
    // root; under a template it becomes part of the template. A destroyed parent fails with
    // ArgumentException.
    GameObject& CreateGameObject(std::string name = "New Game Object", GameObject* parent = nullptr);
    // A template root, outside every scene (see Prefab and Resources::RegisterTemplate).
    GameObject& CreateTemplate(std::string name);

    // Copies the object and its subtree (a template or a live object): names the copy with
    // "(Clone)", points references inside the tree at the copies, and wakes the copy before
    // returning when it is active (inside a scene builder, together with the rest of the
    // scene). A destroyed original fails with ArgumentException; a component type without a
    // copy constructor fails with InvalidOperationException, and no part of the copy is left.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr) {
        return Instantiate(prefab.GetRoot(), parent);
    }
    // Copies the component's object and gives the copy's matching component.
    template <typename T>
        requires std::derived_from<T, Component>
    T& Instantiate(const T& original, GameObject* parent = nullptr);

    // Destroys at the end of the frame (the object stays usable until then). Null and already
    // destroyed objects are ignored.
    void Destroy(Object* object);
    // Destroys now: OnDisable and then OnDestroy run for the whole subtree, after which the
    // objects read as dead; their memory is freed at the end of the frame, so callers further
    // up the stack (even the destroyed component's own hook or task) are safe.
    void DestroyImmediate(Object* object);
    // Moves the object (a root, or the object of a component on a root) to the kept scene.
    // For other objects a warning is logged and nothing changes.
    void DontDestroyOnLoad(Object* object);

    // Searches the loaded scenes, root by root, depth first.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same into a buffer of the caller's, emptied first.
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& results, bool includeInactive = false) const;
    // Changes whenever a search of the loaded scenes may find more than before (an object
    // made or moved, a component added, an object activated); callers that remember a search
    // that found nothing (the scene singletons) search again only then. Never repeats, also
    // across engines.
    uint64_t GetHierarchyVersion() const { return m_hierarchyVersion; }
    // Changes with every change of the scene's structure: objects made, moved, re-ordered
    // among their siblings, activated or deactivated, components added, enabled, disabled or
    // destroyed. The UI layer rebuilds its draw lists only then.
    uint64_t GetStructureVersion() const { return m_structureVersion; }
    void MarkStructureChanged() { ++m_structureVersion; }
    // An active object with this name.
    GameObject* FindGameObject(std::string_view name) const;

    Time& GetTime() { return m_time; }
    const Time& GetTime() const { return m_time; }
    Application& GetApplication() { return m_application; }
    const Application& GetApplication() const { return m_application; }
    Input& GetInput() { return m_input; }
    const Input& GetInput() const { return m_input; }
    PlayerPrefs& GetPrefs() { return m_prefs; }
    EngineLog& GetLog() { return m_log; }
    SceneManager& GetSceneManager() { return m_scenes; }
    const SceneManager& GetSceneManager() const { return m_scenes; }
    Resources& GetResources() { return m_resources; }
    Screen& GetScreen() { return m_screen; }
    const Screen& GetScreen() const { return m_screen; }

    // The extension of type T, made on first use (see EngineExtension).
    template <typename T>
        requires std::derived_from<T, EngineExtension>
    T& GetExtension();
    // The extension of type T when it has been made; null otherwise.
    template <typename T>
    T* FindExtension() const;

    // A picture of the screen: opaque black, then what each extension draws, in the order
    // they were made.
    CaptureImage Capture();
    TaskScheduler& GetTasks() { return m_tasks; }
    const TaskScheduler& GetTasks() const { return m_tasks; }

    // Live scene objects (templates included).
    std::size_t GetObjectCount() const { return m_objects.size(); }

private:
    friend class Component;
    friend class GameObject;
    friend class Resources;
    friend class SceneManager;
    friend class TaskScheduler;

    enum HookList { kFixedList = 0, kUpdateList = 1, kLateList = 2 };

    struct PendingOperation {
        std::shared_ptr<AsyncOperation> operation;
        int64_t dueFrame;
        std::function<void()> complete;
    };

    // Frame phases.
    void RunStarts();
    void RunFixedSteps();
    void RunHookList(HookList list, void (Component::*hook)(), const char* hookName);
    void CompleteDueOperations();
    void FlushDestroyed();
    void CompactHookLists();
    detail::HookBucket& BucketFor(int32_t order);
    void StartComponent(Component& component);

    // Object life.
    GameObject& NewObject(std::string name, GameObject* parent, bool isTemplate);
    void AttachComponent(GameObject& object, Component& component);
    void WakeComponent(Component& component);
    void WakeObject(GameObject& object);
    void DisableObject(GameObject& object);
    void RefreshActive(GameObject& object);
    void PropagateActive(GameObject& node, bool parentActive, std::vector<GameObject*>& changed);
    void QueueStart(Component& component);
    void ChangeEnabled(Component& component);
    void DestroyComponentNow(Component& component);
    // Marks a component dead and unhooks it, without calling it.
    void RetireComponent(Component& component);
    void DestroyObjectNow(GameObject& object);
    static void CollectTree(GameObject& node, std::vector<GameObject*>& tree);
    void Detach(GameObject& object);
    void AttachTo(GameObject& object, GameObject* parent, int sceneHandle);
    void DestroyEverything();
    void Broadcast(const std::function<void(Component&)>& send, const char* hookName);
    GameObject& CloneTree(const GameObject& original, GameObject* parent, std::unordered_map<const Object*, Object*>& copies,
                          std::vector<Component*>& clonedComponents);

    // Waking is held back while a scene or a copy is being put together.
    void BeginDeferredWake() { ++m_wakeDeferral; }
    void EndDeferredWake();
    void HierarchyChanged();
    // Tells the moved subtree's observers and components that its parent changed.
    void NotifyParentChanged(GameObject& object);

    void ScheduleOperation(std::shared_ptr<AsyncOperation> operation, int framesLater, std::function<void()> complete);

    // Runs a hook, writing anything it throws to the log.
    template <typename F>
    void Guarded(const Component& component, const char* hookName, F&& hook);
    void LogHookFailure(const Component& component, const char* hookName);

    EngineConfig m_config;
    EngineLog m_log;
    Time m_time;
    Application m_application;
    Input m_input;
    PlayerPrefs m_prefs;
    TaskScheduler m_tasks;
    SceneManager m_scenes;
    Screen m_screen;
    // Before the objects: components reach their extension while they are destroyed.
    std::vector<std::pair<const void*, std::unique_ptr<EngineExtension>>> m_extensions;

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<std::unique_ptr<GameObject>> m_deadObjects;
    std::vector<std::unique_ptr<Component>> m_deadComponents;
    std::vector<std::unique_ptr<detail::HookBucket>> m_hookBuckets;  // by ascending execution order
    std::vector<Ref<Component>> m_startQueue;
    std::vector<Ref<Object>> m_pendingDestroys;
    std::vector<Ref<GameObject>> m_deferredWake;
    std::vector<PendingOperation> m_operations;
    std::vector<std::vector<GameObject*>> m_treeLists;  // lent to destructions and activations, kept for reuse
    std::vector<std::vector<Component*>> m_componentLists;  // lent to wakes and disables, kept for reuse
    uint64_t m_serial = 0;
    uint64_t m_hierarchyVersion = 0;
    uint64_t m_structureVersion = 0;
    int m_wakeDeferral = 0;
    bool m_inFrame = false;
    bool m_shuttingDown = false;

    // Last: its cached templates are destroyed through the engine.
    Resources m_resources;
};

// Shorthands that act through the object's own engine.
void Destroy(Object* object);
void DestroyImmediate(Object* object);

// The current engine's last unscaled frame time in seconds; 0 without an engine. Routines that
// count real waits frame by frame (the REST send routine, the sync's wait for a busy path) add it.
float UnscaledFrameSeconds();

template <typename F>
void Engine::Guarded(const Component& component, const char* hookName, F&& hook) {
    try {
        hook();
    } catch (...) {
        LogHookFailure(component, hookName);
    }
}

template <typename T>
    requires std::derived_from<T, EngineExtension>
T& Engine::GetExtension() {
    if (T* found = FindExtension<T>()) return *found;
    auto made = std::make_unique<T>(*this);
    T& extension = *made;
    m_extensions.emplace_back(&detail::kTypeKey<T>, std::move(made));
    return extension;
}

template <typename T>
T* Engine::FindExtension() const {
    for (const auto& [key, extension] : m_extensions) {
        if (key == &detail::kTypeKey<T>) return static_cast<T*>(extension.get());
    }
    return nullptr;
}

template <typename T>
    requires std::derived_from<T, Component>
T& Engine::Instantiate(const T& original, GameObject* parent) {
    const GameObject& source = original.GetGameObject();
    std::size_t position = 0;
    while (&source.GetComponentAt(position) != &original) ++position;
    GameObject& copy = Instantiate(source, parent);
    return static_cast<T&>(copy.GetComponentAt(position));
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    m_scenes.ForEachRoot([&](const GameObject& root) {
        if (found == nullptr) found = root.GetComponentInChildren<T>(includeInactive);
    });
    return found;
}

template <typename T>
void Engine::FindObjectsOfType(std::vector<T*>& results, bool includeInactive) const {
    results.clear();
    m_scenes.ForEachRoot([&](const GameObject& root) { root.CollectInChildren(results, includeInactive, false); });
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    FindObjectsOfType(found, includeInactive);
    return found;
}

}  // namespace kiln
