/*
 * Drives objects and components through each frame: starts, fixed steps, updates, due operations,
 * waiting tasks, late updates, and last the freeing of what died. Objects are owned by m_objects
 * and components by their object; destruction runs the hooks, marks the victims dead and parks
 * them in dead lists, so raw pointers held during a frame stay readable until FlushDestroyed.
 * Waking, enabling and starting are separate stages recorded in flags on the component, which keep
 * hooks that change the tree from running a stage twice. Copying a tree holds waking back until
 * the copy is complete and its references are remapped.
 */
#include "engine/Engine.h"

#include "base/Exceptions.h"
#include "engine/LentList.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace kiln {

namespace {

// What Current and TryCurrent give. A constructor claims it only while it is null; SetCurrent
// overwrites it.
std::atomic<Engine*> g_current{nullptr};
// Shared by all engines, so two engines never hold the same hierarchy version.
std::atomic<uint64_t> g_lastHierarchyVersion{0};

std::shared_ptr<TimeSource> SourceOrSteady(const std::shared_ptr<TimeSource>& source) {
    return source ? source : std::make_shared<SteadyTimeSource>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life of the engine

Engine::Engine(EngineConfig config)
    : m_config(std::move(config)),
      m_time(SourceOrSteady(m_config.timeSource)),
      m_application(m_config.application),
      m_prefs(m_config.prefsFile, m_log),
      m_tasks(*this),
      m_scenes(*this, m_config.sceneLoadFrames),
      m_resources(*this, m_config.resourcesFolder, m_config.resourceLoadFrames) {
    static std::atomic<uint64_t> lastSerial{0};
    m_serial = lastSerial.fetch_add(1) + 1;
    m_log.SetEcho(m_config.echoLog);
    HierarchyChanged();
    // Takes the slot only if it is empty: a second engine leaves the first one current.
    Engine* none = nullptr;
    g_current.compare_exchange_strong(none, this);
}

Engine::~Engine() {
    m_shuttingDown = true;
    m_resources.Clear();
    DestroyEverything();
    // DestroyEverything only moved the dead aside; this frees them before the engine's members
    // start to go.
    FlushDestroyed();
    // Clears the slot only if it holds this engine, so the end of another engine does not unseat
    // the current one.
    Engine* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Engine& Engine::Current() {
    Engine* engine = g_current.load();
    if (engine == nullptr) throw base::InvalidOperationException("No engine is running.");
    return *engine;
}

Engine* Engine::TryCurrent() { return g_current.load(); }

// Gives 0 when no engine is current, where Engine::Current would throw.
float UnscaledFrameSeconds() {
    const Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetUnscaledDeltaTime() : 0.0f;
}

void Engine::SetCurrent(Engine* engine) { g_current.store(engine); }

// m_structureVersion counts changes within this engine, including those that leave the hierarchy
// alone, such as enabling a component. m_hierarchyVersion takes a fresh process-wide number: if
// the last one given was 41, this engine now holds 42. Relaxed order is enough, as only the
// uniqueness of the number matters.
void Engine::HierarchyChanged() {
    ++m_structureVersion;
    m_hierarchyVersion = g_lastHierarchyVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The limit of 16 rounds keeps hooks that create something new each time from holding the engine
// here for ever.
void Engine::DestroyEverything() {
    // Hooks may make new objects while others die, so go round until nothing is left.
    for (int round = 0; round < 16 && !m_objects.empty(); ++round) {
        // Only roots are listed, since DestroyObjectNow takes the whole subtree. They are held as
        // Ref because the hooks of one root may destroy another before its turn.
        std::vector<Ref<GameObject>> roots;
        for (const auto& object : m_objects) {
            if (object->m_parent == nullptr) roots.emplace_back(object.get());
        }
        for (const Ref<GameObject>& root : roots) {
            if (GameObject* object = root.Get()) DestroyObjectNow(*object);
        }
    }
    m_pendingDestroys.clear();
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::RunFrame() {
    // Refuses a nested frame, as when a hook calls RunFrame: its flush would free components that
    // the outer frame still points to.
    if (m_inFrame) throw base::InvalidOperationException("A frame is already running.");
    m_inFrame = true;
    // Clears the flag on every way out, also when a step below throws; otherwise all later frames
    // would be refused.
    struct EndOfFrame {
        bool& inFrame;
        ~EndOfFrame() { inFrame = false; }
    } endOfFrame{m_inFrame};

    m_log.DrainQueued();
    m_time.BeginFrame();
    m_scenes.ApplyDueLoads();
    // Hook lists grow only here. A component woken later in the frame stays queued and gets its
    // Start and first Update in the next one.
    RunStarts();
    RunFixedSteps();
    RunHookList(kUpdateList, &Component::Update, "Update");
    CompleteDueOperations();
    m_tasks.ResumeFrameWaiters();
    // Walked by index against the current size, so a callback that adds an extension does not
    // break the loop, and the newcomer is called too.
    for (std::size_t i = 0; i < m_extensions.size(); ++i) m_extensions[i].second->OnAfterUpdate();
    RunHookList(kLateList, &Component::LateUpdate, "LateUpdate");
    for (std::size_t i = 0; i < m_extensions.size(); ++i) m_extensions[i].second->OnBeforeEndOfFrame();
    m_tasks.ResumeEndOfFrameWaiters();
    m_input.EndFrame();
    // Last, because the steps above may still hold raw pointers to what died during the frame.
    FlushDestroyed();
}

void Engine::RunStarts() {
    // In batches: those queued so far by execution order (ties in queue order), then those
    // that their Start hooks woke, and so on.
    const auto order = [](const Ref<Component>& reference) {
        // A component that died while queued sorts as order 0; it is skipped when its turn comes.
        const Component* component = reference.Get();
        return component != nullptr ? component->m_type->executionOrder : 0;
    };
    const auto earlier = [&order](const Ref<Component>& a, const Ref<Component>& b) { return order(a) < order(b); };
    // A batch spans from its first index to the queue's size at that moment, and Start hooks
    // append behind it. With 5 queued and 2 more woken by them, the batches are 0 to 5 and then 5
    // to 7.
    for (std::size_t batch = 0; batch < m_startQueue.size();) {
        const std::size_t end = m_startQueue.size();
        // These iterators are used only before the batch's hooks run, as an append may move the
        // queue's storage. The loop that starts components goes by index for the same reason.
        const auto first = m_startQueue.begin() + static_cast<std::ptrdiff_t>(batch);
        const auto last = m_startQueue.begin() + static_cast<std::ptrdiff_t>(end);
        // A batch already in order skips stable_sort, which may allocate a buffer.
        if (!std::is_sorted(first, last, earlier)) std::stable_sort(first, last, earlier);
        for (std::size_t i = batch; i < end; ++i) {
            if (Component* component = m_startQueue[i].Get()) StartComponent(*component);
        }
        batch = end;
    }
    m_startQueue.clear();
}

// Clearing m_startQueued first lets a component that is disabled at this moment be queued again by
// a later enabling.
void Engine::StartComponent(Component& component) {
    component.m_startQueued = false;
    if (component.m_started || !component.m_awake || component.m_destroying || !component.IsActiveAndEnabled()) {
        return;
    }
    // Set before the hook runs, so a component that disables and enables itself inside Start is
    // not queued a second time.
    component.m_started = true;
    const uint8_t hooks = component.m_type->hooks;
    const std::pair<uint8_t, HookList> lists[] = {{detail::kHookFixedUpdate, kFixedList},
                                                  {detail::kHookUpdate, kUpdateList},
                                                  {detail::kHookLateUpdate, kLateList}};
    // Listed before Start runs: if Start destroys the component, RetireComponent finds the entry
    // through m_listIndex and nulls it. Listing it afterwards would leave a dead component in the
    // bucket.
    if ((hooks & (detail::kHookFixedUpdate | detail::kHookUpdate | detail::kHookLateUpdate)) != 0) {
        detail::HookBucket& bucket = BucketFor(component.m_type->executionOrder);
        for (const auto& [bit, list] : lists) {
            if ((hooks & bit) == 0) continue;
            component.m_listIndex[list] = static_cast<int32_t>(bucket.lists[list].size());
            bucket.lists[list].push_back(&component);
        }
    }
    Guarded(component, "Start", [&component] { component.Start(); });
    // Asked again, because the Start hook just run may have destroyed the component.
    if ((hooks & detail::kHookStartTask) != 0 && component.IsAlive()) {
        Task task;
        Guarded(component, "Start", [&] { task = component.StartTask(); });
        if (task) m_tasks.Start(component, std::move(task));
    }
}

// Buckets stay sorted by order, which is what makes RunHookList follow execution order. With
// buckets for -10 and 5, a request for 0 inserts a new one between them. They are held by pointer,
// so a reference to one survives such an insertion.
detail::HookBucket& Engine::BucketFor(int32_t order) {
    auto it = std::lower_bound(m_hookBuckets.begin(), m_hookBuckets.end(), order,
                               [](const std::unique_ptr<detail::HookBucket>& bucket, int32_t value) {
                                   return bucket->order < value;
                               });
    if (it == m_hookBuckets.end() || (*it)->order != order) {
        auto bucket = std::make_unique<detail::HookBucket>();
        bucket->order = order;
        it = m_hookBuckets.insert(it, std::move(bucket));
    }
    return **it;
}

void Engine::RunFixedSteps() {
    // May run no step, one or several in a frame, as BeginFixedStep decides. Tasks waiting for a
    // fixed step resume inside it, after its FixedUpdate hooks.
    while (m_time.BeginFixedStep()) {
        RunHookList(kFixedList, &Component::FixedUpdate, "FixedUpdate");
        m_tasks.ResumeFixedStepWaiters();
        m_time.EndFixedStep();
    }
}

void Engine::RunHookList(HookList list, void (Component::*hook)(), const char* hookName) {
    // Buckets and entries are only added by RunStarts and only nulled meanwhile, so indices hold.
    // One try block per list, not per call: a hook that throws is logged and the walk goes on
    // with the next component.
    for (const std::unique_ptr<detail::HookBucket>& bucket : m_hookBuckets) {
        const std::vector<Component*>& entries = bucket->lists[list];
        const std::size_t count = entries.size();
        Component* component = nullptr;  // the one running: its memory lasts the frame, even if it died
        // Both loops share i. When a hook throws, the outer loop's increment steps past it and the
        // inner loop goes on: if entry 2 of 5 throws, the walk resumes at 3. Without a throw the
        // inner loop reaches count and the outer one ends after a single pass.
        for (std::size_t i = 0; i < count; ++i) {
            try {
                for (; i < count; ++i) {
                    component = entries[i];
                    // Tested right before each call, since an earlier hook in the same walk may
                    // have destroyed, disabled or deactivated this component.
                    if (component == nullptr || !component->m_enabled ||
                        !component->m_gameObject->m_activeInHierarchy) {
                        continue;
                    }
                    (component->*hook)();
                }
            } catch (...) {
                // Only the hook call can throw in the block above, so component is the one that
                // failed and is not null.
                LogHookFailure(*component, hookName);
            }
        }
    }
}

// The wait is at least one frame, even for a zero or negative framesLater: at frame 10, both 0 and
// 1 give due frame 11, and 3 gives 13. An operation is therefore never completed in the frame that
// scheduled it.
void Engine::ScheduleOperation(std::shared_ptr<AsyncOperation> operation, int framesLater,
                               std::function<void()> complete) {
    m_operations.push_back(
        {std::move(operation), m_time.GetFrameCount() + std::max(1, framesLater), std::move(complete)});
}

void Engine::CompleteDueOperations() {
    const int64_t frame = m_time.GetFrameCount();
    const auto isDue = [frame](const PendingOperation& pending) { return pending.dueFrame <= frame; };
    // Leaves early when nothing is due, without touching the list.
    if (std::none_of(m_operations.begin(), m_operations.end(), isDue)) return;
    // Taken out before any completion runs: a completion may schedule further operations.
    std::vector<PendingOperation> due;
    detail::MoveOutIf(m_operations, due, isDue);
    for (PendingOperation& pending : due) {
        // One try block per completion, so a failing one is logged and the others still run.
        try {
            pending.complete();
        } catch (...) {
            m_log.WriteException(std::current_exception(), "completion of an asynchronous operation");
        }
    }
}

void Engine::FlushDestroyed() {
    // Repeats because OnDisable and OnDestroy hooks may queue further destroys. The list is
    // swapped out before it is walked, so those additions go to a fresh one.
    while (!m_pendingDestroys.empty()) {
        std::vector<Ref<Object>> pending;
        pending.swap(m_pendingDestroys);
        for (const Ref<Object>& reference : pending) DestroyImmediate(reference.Get());
    }
    if (!m_deadComponents.empty() || !m_deadObjects.empty()) {
        // Moved into locals, so that anything a destructor might bury goes to the members and not
        // into a list being emptied.
        std::vector<std::unique_ptr<Component>> components;
        std::vector<std::unique_ptr<GameObject>> objects;
        components.swap(m_deadComponents);
        objects.swap(m_deadObjects);
        // Components destroyed on their own go before the objects, so the object they point to
        // still exists while their destructors run.
        components.clear();
        // Children were buried after their parents: free them first.
        while (!objects.empty()) objects.pop_back();
    }
    CompactHookLists();
}

// Packs each list that has nulls and writes the new positions back, since RetireComponent relies
// on m_listIndex. Of five entries with nulls at 1 and 3, those at 0, 2 and 4 move to 0, 1 and 2.
// It must not run during a hook walk, which counts on entries staying in place.
void Engine::CompactHookLists() {
    for (const std::unique_ptr<detail::HookBucket>& bucket : m_hookBuckets) {
        for (int list = 0; list < 3; ++list) {
            if (bucket->holes[list] == 0) continue;
            std::vector<Component*>& entries = bucket->lists[list];
            std::size_t kept = 0;
            for (Component* component : entries) {
                if (component == nullptr) continue;
                component->m_listIndex[list] = static_cast<int32_t>(kept);
                // Writing in place works because kept never gets ahead of the entry being read.
                entries[kept++] = component;
            }
            entries.resize(kept);
            bucket->holes[list] = 0;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Host notifications

void Engine::Broadcast(const std::function<void(Component&)>& send, const char* hookName) {
    // Targets are gathered before any hook runs, so hooks may change the tree without disturbing
    // the walk. An inactive object hides its whole subtree.
    std::vector<Component*> targets;
    const std::function<void(GameObject&)> collect = [&](GameObject& object) {
        if (!object.m_activeInHierarchy) return;
        for (const auto& component : object.m_components) {
            if (component->m_awake && component->m_enabled) targets.push_back(component.get());
        }
        for (GameObject* child : object.m_children.Items()) collect(*child);
    };
    m_scenes.ForEachRoot(collect);
    const auto earlier = [](const Component* a, const Component* b) {
        return a->m_type->executionOrder < b->m_type->executionOrder;
    };
    // Stable, so components of equal order keep tree order, parents before children.
    if (!std::is_sorted(targets.begin(), targets.end(), earlier)) std::stable_sort(targets.begin(), targets.end(), earlier);
    for (Component* component : targets) {
        // Only death is checked again here: a component that an earlier target disabled still gets
        // the call.
        if (component->IsAlive() && !component->m_destroying) Guarded(*component, hookName, [&] { send(*component); });
    }
}

void Engine::SetPaused(bool paused) {
    if (m_application.m_paused == paused) return;
    // Set before the broadcast, so hooks see the new state and a nested call with the same value
    // returns at once.
    m_application.m_paused = paused;
    Broadcast([paused](Component& component) { component.OnApplicationPause(paused); }, "OnApplicationPause");
    if (paused) {
        // Saved after the broadcast, so preferences written by OnApplicationPause are included.
        m_prefs.Save();
    } else {
        m_time.Resume();
    }
}

// Follows the pattern of SetPaused, but a change of focus touches neither the preferences nor the
// clock.
void Engine::SetFocused(bool focused) {
    if (m_application.m_focused == focused) return;
    m_application.m_focused = focused;
    Broadcast([focused](Component& component) { component.OnApplicationFocus(focused); }, "OnApplicationFocus");
}

void Engine::Quit() {
    // The quit hooks come first, while the scene is still whole, and the save after them takes in
    // what they wrote.
    Broadcast([](Component& component) { component.OnApplicationQuit(); }, "OnApplicationQuit");
    m_prefs.Save();
    m_resources.Clear();
    DestroyEverything();
    // Inside a frame the freeing is left to the flush at the end of RunFrame, because the hook
    // that called Quit may belong to a component that is now dead.
    if (!m_inFrame) FlushDestroyed();
}

// ---------------------------------------------------------------------------------------------
// Scene objects

GameObject& Engine::CreateGameObject(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject& Engine::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

GameObject& Engine::NewObject(std::string name, GameObject* parent, bool isTemplate) {
    if (parent != nullptr) {
        if (!parent->IsAlive() || parent->m_destroying) {
            throw base::ArgumentException("The parent has been destroyed.", "parent");
        }
        // The parent decides, whatever was asked: CloneTree passes false, yet a copy placed under
        // a template becomes part of that template.
        isTemplate = parent->m_isTemplate;
    }
    std::unique_ptr<GameObject> created(new GameObject(*this, std::move(name), isTemplate));
    GameObject& object = *created;
    // Must always match the object's place in m_objects; DestroyObjectNow uses it to remove the
    // object without a search.
    object.m_storageIndex = m_objects.size();
    m_objects.push_back(std::move(created));
    // While a copy is being built, its objects are marked here so that attaching components does
    // not wake them; EndDeferredWake does that later. Templates stay out of the list because they
    // are never active.
    if (m_wakeDeferral > 0 && !isTemplate) {
        object.m_wakeDeferred = true;
        m_deferredWake.emplace_back(object);
    }
    AttachTo(object, parent, m_scenes.m_activeHandle);
    object.m_activeInHierarchy = !isTemplate && (parent == nullptr || parent->m_activeInHierarchy);
    return object;
}

// Does not take the object out of an old place, so Detach must come first if it has one. A child
// gets scene handle -1 and is reached through its parent, and a root is listed by its scene. A
// template root is in neither, so walks over the scene roots do not meet it.
void Engine::AttachTo(GameObject& object, GameObject* parent, int sceneHandle) {
    HierarchyChanged();
    object.m_parent = parent;
    if (parent != nullptr) {
        parent->m_children.PushBack(object);
        object.m_sceneHandle = -1;
    } else if (!object.m_isTemplate) {
        m_scenes.AddRoot(object, sceneHandle);
    }
}

void Engine::Detach(GameObject& object) {
    if (object.m_parent != nullptr) {
        object.m_parent->m_children.Remove(object);
        // Left null for the following AttachTo or for good; a negative scene handle below means no
        // scene lists the object.
        object.m_parent = nullptr;
    } else if (object.m_sceneHandle >= 0) {
        m_scenes.RemoveRoot(object);
    }
}

// Sets the new state for the whole subtree before any hook runs and records the changed nodes,
// parents first. A node whose state stays the same ends the descent, since nothing below it can
// change either: an object switched off itself stays off when its parent is switched on.
void Engine::PropagateActive(GameObject& node, bool parentActive, std::vector<GameObject*>& changed) {
    const bool active = parentActive && node.m_activeSelf && !node.m_isTemplate;
    if (active == node.m_activeInHierarchy) return;
    node.m_activeInHierarchy = active;
    if (active) HierarchyChanged();
    ++m_structureVersion;
    changed.push_back(&node);
    for (GameObject* child : node.m_children.Items()) PropagateActive(*child, active, changed);
}

void Engine::RefreshActive(GameObject& object) {
    if (!object.IsAlive()) return;
    // Borrowed for this call, because hooks further down may enter this method again and need a
    // list of their own.
    LentList<GameObject*> lent(m_treeLists);
    std::vector<GameObject*>& changed = lent.list;
    // With no parent to ask, a root is treated as if it had an active one, unless it is a
    // template.
    PropagateActive(object, object.m_parent != nullptr ? object.m_parent->m_activeInHierarchy : !object.m_isTemplate, changed);
    // Hooks may change the tree again; each object is handled by the state it has when reached.
    for (GameObject* node : changed) {
        if (!node->IsAlive() || node->m_destroying) continue;
        if (node->m_activeInHierarchy) {
            // A copy still being built is left to EndDeferredWake.
            if (!node->m_wakeDeferred) WakeObject(*node);
        } else {
            DisableObject(*node);
        }
    }
}

// Walks a snapshot, because Awake and OnEnable may attach or destroy components. One attached
// meanwhile is missing from the snapshot, but AttachComponent wakes it.
void Engine::WakeObject(GameObject& object) {
    LentList<Component*> lent(m_componentLists);
    std::vector<Component*>& components = lent.list;
    components.reserve(object.m_components.size());
    for (const auto& component : object.m_components) components.push_back(component.get());
    for (Component* component : components) {
        // An earlier hook may have switched the object off or destroyed it; the remaining
        // components then wait for a later activation, if one comes.
        if (!object.m_activeInHierarchy || !object.IsAlive()) return;
        if (component->IsAlive() && !component->m_destroying) WakeComponent(*component);
    }
}

// Awake runs once in a component's life, OnEnable each time it becomes both enabled and active.
// Each flag is set before its hook, so a hook that leads back here cannot trigger the same one
// again.
void Engine::WakeComponent(Component& component) {
    if (!component.m_awake) {
        component.m_awake = true;
        Guarded(component, "Awake", [&component] { component.Awake(); });
    }
    const GameObject& object = *component.m_gameObject;
    // Tested after Awake, which may have destroyed, disabled or deactivated the component.
    // m_enableNotified records that an OnDisable is owed.
    if (component.IsAlive() && !component.m_destroying && component.m_enabled && object.m_activeInHierarchy &&
        !component.m_enableNotified) {
        component.m_enableNotified = true;
        // Queued before OnEnable runs, so anything that hook wakes lines up behind this component.
        QueueStart(component);
        Guarded(component, "OnEnable", [&component] { component.OnEnable(); });
    }
}

void Engine::DisableObject(GameObject& object) {
    LentList<Component*> lent(m_componentLists);
    std::vector<Component*>& components = lent.list;
    components.reserve(object.m_components.size());
    for (const auto& component : object.m_components) components.push_back(component.get());
    for (Component* component : components) {
        // Skips components that had no OnEnable, and stops sending once a hook has switched the
        // object back on.
        if (!component->IsAlive() || !component->m_enableNotified || object.m_activeInHierarchy) continue;
        component->m_enableNotified = false;
        Guarded(*component, "OnDisable", [component] { component->OnDisable(); });
    }
    // A second pass, so tasks are stopped only after the OnDisable hooks, and also for components
    // that were already disabled. Disabling a single component through ChangeEnabled does not stop
    // its tasks.
    for (Component* component : components) {
        if (component->IsAlive() && !object.m_activeInHierarchy) m_tasks.StopOwnedBy(*component);
    }
}

// Called on each enabling; the two flags keep it to one place in the queue and one Start.
void Engine::QueueStart(Component& component) {
    if (component.m_started || component.m_startQueued) return;
    component.m_startQueued = true;
    m_startQueue.emplace_back(component);
}

void Engine::AttachComponent(GameObject& object, Component& component) {
    HierarchyChanged();
    // A component added to a dying object is marked dead at once and gets no hooks.
    if (!object.IsAlive() || object.m_destroying) {
        component.MarkDead();
        return;
    }
    // Runs for templates and inactive objects too, unlike Awake, which waits until the object is
    // active.
    Guarded(component, "OnAttached", [&component] { component.OnAttached(); });
    if (object.m_isTemplate || !object.m_activeInHierarchy || object.m_wakeDeferred) return;
    WakeComponent(component);
}

// Expects m_enabled to hold the new value already. Nothing is sent while the component is not
// awake or its object is inactive or deferred; WakeComponent reads m_enabled when that changes.
// m_enableNotified keeps OnEnable and OnDisable strictly alternating.
void Engine::ChangeEnabled(Component& component) {
    ++m_structureVersion;
    const GameObject& object = *component.m_gameObject;
    if (component.m_destroying || object.m_destroying || !object.m_activeInHierarchy || object.m_wakeDeferred ||
        !component.m_awake) {
        return;
    }
    if (component.m_enabled) {
        if (component.m_enableNotified) return;
        component.m_enableNotified = true;
        QueueStart(component);
        Guarded(component, "OnEnable", [&component] { component.OnEnable(); });
    } else if (component.m_enableNotified) {
        component.m_enableNotified = false;
        Guarded(component, "OnDisable", [&component] { component.OnDisable(); });
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::Destroy(Object* object) {
    // Only queued: the object stays alive and keeps getting hooks until FlushDestroyed. Asking
    // twice changes nothing, as DestroyImmediate skips what is dead by then.
    if (IsAlive(object)) m_pendingDestroys.emplace_back(object);
}

// Runs the hooks and marks the object dead before returning, but its memory lasts until the next
// FlushDestroyed.
void Engine::DestroyImmediate(Object* object) {
    if (!IsAlive(object)) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(*component);
    }
}

// Finds the engine through the object itself, so it does not depend on which engine is current. A
// null pointer fails both casts and is ignored.
void Destroy(Object* object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        gameObject->GetEngine().Destroy(object);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        component->GetEngine().Destroy(object);
    }
}

void DestroyImmediate(Object* object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        gameObject->GetEngine().DestroyImmediate(object);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        component->GetEngine().DestroyImmediate(object);
    }
}

void Engine::DestroyComponentNow(Component& component) {
    if (!component.IsAlive() || component.m_destroying) return;
    // Set before the hooks, so one that destroys this component again returns at the check above.
    component.m_destroying = true;
    if (component.m_enableNotified) {
        component.m_enableNotified = false;
        Guarded(component, "OnDisable", [&component] { component.OnDisable(); });
    }
    if (component.m_awake) Guarded(component, "OnDestroy", [&component] { component.OnDestroy(); });
    // Comes after the hooks, which can therefore still use a living component.
    RetireComponent(component);
    GameObject& object = *component.m_gameObject;
    if (object.m_destroying) return;  // freed with its object
    auto it = std::find_if(object.m_components.begin(), object.m_components.end(),
                           [&component](const auto& owned) { return owned.get() == &component; });
    if (it == object.m_components.end()) return;
    // Moved aside and not freed, because the call may come from one of this component's own hooks.
    m_deadComponents.push_back(std::move(*it));
    object.m_components.erase(it);
    object.ForgetLookups();
}

// Entries are nulled and not erased, so the positions RunHookList is walking stay valid; the hole
// count tells CompactHookLists which lists to pack.
void Engine::RetireComponent(Component& component) {
    ++m_structureVersion;
    component.m_destroying = true;
    component.MarkDead();
    m_tasks.StopOwnedBy(component);
    for (int list = 0; list < 3; ++list) {
        int32_t& index = component.m_listIndex[list];
        if (index < 0) continue;
        // An index of zero or more means StartComponent already made this bucket, so the call only
        // finds it. Inserting one here could upset a walk over the buckets.
        detail::HookBucket& bucket = BucketFor(component.m_type->executionOrder);
        bucket.lists[list][static_cast<std::size_t>(index)] = nullptr;
        ++bucket.holes[list];
        index = -1;
    }
}

void Engine::DestroyObjectNow(GameObject& root) {
    if (!root.IsAlive() || root.m_destroying) return;
    // The subtree, top down, in a list lent for the call (hooks may destroy others meanwhile).
    std::vector<GameObject*> tree;
    if (!m_treeLists.empty()) {
        tree.swap(m_treeLists.back());
        m_treeLists.pop_back();
    }
    // Gives the list back on every way out, emptied but with its capacity kept for the next call.
    struct Lend {
        std::vector<GameObject*>& tree;
        std::vector<std::vector<GameObject*>>& lists;
        ~Lend() {
            tree.clear();
            lists.push_back(std::move(tree));
        }
    } lend{tree, m_treeLists};
    CollectTree(root, tree);
    // The whole tree is marked before the first hook, so a hook can neither start a second
    // destruction of a node in it nor create a child under one.
    for (GameObject* node : tree) node->m_destroying = true;

    // OnDisable for the whole tree, then OnDestroy, each from the top down.
    for (GameObject* node : tree) {
        // Goes by index, so a component list that grows under a hook does no harm. A component
        // destroyed by a hook stays in the list, because its object is marked as being destroyed,
        // and is skipped as dead.
        for (std::size_t i = 0; i < node->m_components.size(); ++i) {
            Component& component = *node->m_components[i];
            if (!component.IsAlive() || component.m_destroying || !component.m_enableNotified) continue;
            component.m_enableNotified = false;
            Guarded(component, "OnDisable", [&component] { component.OnDisable(); });
        }
    }
    for (GameObject* node : tree) {
        for (std::size_t i = 0; i < node->m_components.size(); ++i) {
            Component& component = *node->m_components[i];
            // A component that never had Awake gets no OnDestroy.
            if (!component.IsAlive() || component.m_destroying || !component.m_awake) continue;
            Guarded(component, "OnDestroy", [&component] { component.OnDestroy(); });
        }
    }

    // Death comes after all the hooks, so an OnDestroy can still reach other components of the
    // tree.
    for (GameObject* node : tree) {
        for (const auto& component : node->m_components) RetireComponent(*component);
        node->MarkDead();
    }
    // Only the root is cut loose; the links below it go with the subtree.
    Detach(root);
    for (GameObject* node : tree) {
        // Read afresh for each node, since an earlier removal may have moved it. The last object
        // fills the gap: with 6 objects and index 2, the one at 5 moves to 2 and its
        // m_storageIndex is corrected. If the node is itself the last, nothing moves.
        const std::size_t index = node->m_storageIndex;
        std::unique_ptr<GameObject> owned = std::move(m_objects[index]);
        if (index + 1 != m_objects.size()) {
            m_objects[index] = std::move(m_objects.back());
            m_objects[index]->m_storageIndex = index;
        }
        m_objects.pop_back();
        m_deadObjects.push_back(std::move(owned));
    }
}

// Parents come before children, an order that the top-down hooks and the freeing in FlushDestroyed
// both rely on.
void Engine::CollectTree(GameObject& node, std::vector<GameObject*>& tree) {
    tree.push_back(&node);
    for (GameObject* child : node.m_children.Items()) CollectTree(*child, tree);
}

void Engine::DontDestroyOnLoad(Object* object) {
    if (!IsAlive(object)) return;
    GameObject* target = dynamic_cast<GameObject*>(object);
    if (target == nullptr) {
        if (auto* component = dynamic_cast<Component*>(object)) target = &component->GetGameObject();
    }
    // Templates belong to no scene, so no scene load could take them away.
    if (target == nullptr || target->m_isTemplate) return;
    if (target->m_parent != nullptr) {
        m_log.Write(LogType::Warning, "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    const int kept = m_scenes.GetKeptScene().handle;
    if (target->m_sceneHandle == kept) return;
    HierarchyChanged();
    // Moving the root is enough, as its children are reached through it.
    m_scenes.RemoveRoot(*target);
    m_scenes.AddRoot(*target, kept);
}

// ---------------------------------------------------------------------------------------------
// Copies

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent) {
    if (!original.IsAlive() || original.m_destroying) {
        throw base::ArgumentException("The Object you want to instantiate is null.", "original");
    }
    std::unordered_map<const Object*, Object*> copies;
    std::vector<Component*> cloned;
    // From here until EndDeferredWake no copied component wakes, so no Awake sees a half-built
    // tree or a reference that still points into the original.
    BeginDeferredWake();
    GameObject* copy = nullptr;
    try {
        copy = &CloneTree(original, parent, copies, cloned);
        copy->m_name = original.m_name + "(Clone)";
        // Done only when the whole tree exists, since a reference may point to an object that is
        // copied later.
        const ReferenceRemap remap(copies);
        for (Component* component : cloned) component->RemapReferences(remap);
    } catch (...) {
        // A partial copy is destroyed before the deferral ends, so nothing in it wakes. If not
        // even the first object was made, the map has no entry and there is nothing to undo.
        if (auto it = copies.find(&original); it != copies.end()) {
            DestroyObjectNow(static_cast<GameObject&>(*it->second));
        }
        EndDeferredWake();
        throw;
    }
    EndDeferredWake();
    return *copy;
}

GameObject& Engine::CloneTree(const GameObject& original, GameObject* parent,
                              std::unordered_map<const Object*, Object*>& copies,
                              std::vector<Component*>& clonedComponents) {
    // Taken first: a copy placed under its own original must not be copied again.
    const std::vector<GameObject*> children = original.m_children.Items();
    GameObject& copy = NewObject(original.m_name, parent, false);
    copy.m_transform.CopyLocalFrom(original.m_transform);
    copies[&original] = &copy;
    copy.m_activeSelf = original.m_activeSelf;
    // Worked out from the copy's own parent and not taken from the original: an object that is
    // inactive only because of its parent gives an active copy when placed at the root.
    copy.m_activeInHierarchy =
        !copy.m_isTemplate && copy.m_activeSelf && (parent == nullptr || parent->m_activeInHierarchy);
    for (const auto& component : original.m_components) {
        if (!component->IsAlive()) continue;
        // One component that cannot be copied ends the whole copy; Instantiate removes what was
        // built so far.
        if (component->m_type->cloner == nullptr) {
            throw base::InvalidOperationException("The component " + DemangledTypeName(component->m_type->name) +
                                                  " cannot be copied.");
        }
        Component& added =
            copy.Attach(component->m_type->cloner(*component), *component->m_type);
        copies[component.get()] = &added;
        clonedComponents.push_back(&added);
    }
    for (const GameObject* child : children) {
        if (child->IsAlive()) CloneTree(*child, &copy, copies, clonedComponents);
    }
    return copy;
}

void Engine::EndDeferredWake() {
    // Deferrals nest, and only the outermost end wakes anything.
    if (--m_wakeDeferral > 0) return;
    std::vector<Ref<GameObject>> objects;
    objects.swap(m_deferredWake);
    // All marks are cleared before the first object wakes, so a hook that activates or extends a
    // later copy is not held back by its mark.
    for (const Ref<GameObject>& reference : objects) {
        if (GameObject* object = reference.Get()) object->m_wakeDeferred = false;
    }
    for (const Ref<GameObject>& reference : objects) {
        GameObject* object = reference.Get();
        // Earlier hooks may have destroyed or deactivated this object. If one has already woken
        // it, the component flags prevent a second Awake or OnEnable.
        if (object != nullptr && !object->m_destroying && object->m_activeInHierarchy) WakeObject(*object);
    }
}

void Engine::NotifyParentChanged(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    std::vector<Ref<Component>> told;
    for (GameObject* node : tree) {
        // Observers are told during the walk, whether or not the object is active. Components are
        // only noted here and told afterwards, so their hooks cannot disturb the loops.
        if (TransformObserver* observer = node->m_transform.GetObserver()) observer->OnTransformParentChangedInternal();
        for (const auto& component : node->m_components) {
            if (component->IsAwakeAndActive()) told.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& reference : told) {
        // Asked again, as an earlier hook may have destroyed or disabled this listener.
        if (Component* component = reference.Get(); component != nullptr && component->IsAwakeAndActive()) {
            Guarded(*component, "OnTransformParentChanged", [component] { component->OnTransformParentChanged(); });
        }
    }
}

CaptureImage Engine::Capture() {
    CaptureImage image;
    image.width = m_screen.GetWidth();
    image.height = m_screen.GetHeight();
    // Starts as opaque black, over which the extensions draw in list order. Each pixel takes 4
    // bytes with alpha last: a 2 by 2 image has 16, and bytes 3, 7, 11 and 15 become 255.
    image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    for (std::size_t i = 0; i < m_extensions.size(); ++i) m_extensions[i].second->Render(image);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Searches and failures

GameObject* Engine::FindGameObject(std::string_view name) const {
    // Stays null when nothing matches. The search goes depth first, parents before children, and
    // passes over inactive objects with all their children.
    GameObject* found = nullptr;
    const std::function<void(GameObject&)> search = [&](GameObject& node) {
        // The walk over the roots cannot be stopped from here, so once there is a match the
        // remaining calls return at once.
        if (found != nullptr || !node.m_activeInHierarchy) return;
        if (node.m_name == name) {
            found = &node;
            return;
        }
        for (GameObject* child : node.m_children.Items()) search(*child);
    };
    m_scenes.ForEachRoot(search);
    return found;
}

// Must be called from within a catch block, as std::current_exception gives null elsewhere.
void Engine::LogHookFailure(const Component& component, const char* hookName) {
    m_log.WriteException(std::current_exception(), std::string(hookName) + " of " +
                                                        DemangledTypeName(component.m_type->name) + " on '" +
                                                        component.GetName() + "'");
}

}  // namespace kiln
