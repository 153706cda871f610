#pragma once
// The base of every scene component. Derive, override the hooks you need, and add the
// component to a scene object with GameObject::AddComponent<T>().
//
// Hooks, as the engine calls them:
//   Awake        once, when the object is first active (at AddComponent, at activation, or
//                after a scene build or Instantiate has put the whole tree together)
//   OnEnable     each time the component becomes enabled on an active object (after Awake)
//   Start        once, at the start of the first frame after OnEnable; StartTask, when a
//                component overrides it, is started as a task right after Start
//   FixedUpdate  every fixed step; Update and LateUpdate every frame, once started
//   OnDisable    each time it stops being enabled and active, and before OnDestroy
//   OnDestroy    once, when destroyed, if it was ever awake
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit: sent by the host
//   OnAttached   once, right after the component joins its object (AddComponent, or the copy
//                Instantiate makes), whatever the object's state; before Awake
//   OnTransformParentChanged   its object or an ancestor moved to another parent
//   OnRectTransformDimensionsChange   its object's UI rectangle changed size (the UI layer)
//   OnCanvasHierarchyChanged   a canvas above it was added, enabled or disabled (the UI layer)
//   The last three reach awake components on active objects only.
// An exception that a hook lets out is written to the engine log; the frame goes on.
//
// Execution order: a component type may declare `static constexpr int kExecutionOrder`
// (0 when it declares none; derived types inherit it). Start, StartTask, FixedUpdate, Update,
// LateUpdate and the host's pause, focus and quit messages reach lower values first; within
// one value Start and the frame hooks go in the order the components started, the host's
// messages in scene order. Awake, OnEnable, OnDisable and OnDestroy run when their cause
// happens (activation, a scene build, destruction), in scene order, whatever the value. The
// event system and the composition root use it to run before the components they serve.
//
// Instantiate copies a component with its copy constructor (a component type that cannot be
// copied cannot be instantiated), then calls RemapReferences on the copy so that references
// into the copied tree can be pointed at the copies.

#include "engine/Object.h"
#include "engine/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace kiln {

class Engine;
class GameObject;
class Component;
class Transform;

namespace detail {
// What the engine knows of one component type, shared by all its components (one pointer
// each, which keeps components small for the per-frame walks).
struct ComponentType {
    const char* name = "";  // as typeid gives it
    std::unique_ptr<Component> (*cloner)(const Component&) = nullptr;  // null: cannot be copied
    uint8_t hooks = 0;      // HookBits of the hooks it overrides
    int32_t executionOrder = 0;
};
}  // namespace detail

// Given to RemapReferences during Instantiate: maps each object of the original tree to its copy.
class ReferenceRemap {
public:
    explicit ReferenceRemap(const std::unordered_map<const Object*, Object*>& copies) : m_copies(copies) {}

    // Points the reference at the copy when it names an object of the original tree.
    template <typename T>
    void operator()(Ref<T>& reference) const {
        if (T* copy = Find(reference.Get())) reference = Ref<T>(copy);
    }
    template <typename T>
    void operator()(T*& pointer) const {
        if (T* copy = Find(pointer)) pointer = copy;
    }

private:
    template <typename T>
    T* Find(T* original) const {
        if (original == nullptr) return nullptr;
        auto it = m_copies.find(detail::AsObject(original));
        if (it == m_copies.end()) return nullptr;
        return dynamic_cast<T*>(it->second);
    }

    const std::unordered_map<const Object*, Object*>& m_copies;
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& GetGameObject() const { return *m_gameObject; }
    // False only before the component has joined its object.
    bool IsAttached() const { return m_gameObject != nullptr; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    // The name of the component's scene object.
    const std::string& GetName() const;

    bool IsEnabled() const { return m_enabled; }
    // Calls OnEnable or OnDisable when the change affects an awake component on an active object.
    void SetEnabled(bool enabled);
    // Enabled, and its scene object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Components of the same scene object and its hierarchy (see GameObject).
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    void GetComponents(std::vector<T*>& results) const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Starts a task owned by this component and runs its first step now. On an inactive
    // object the task is not started: an error is logged and the handle is empty.
    Coroutine StartCoroutine(Task task);
    // Stops a task this component owns; other handles, and ended tasks, are ignored. A task
    // may stop itself: it ends at its next wait.
    void StopCoroutine(Coroutine coroutine);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual Task StartTask();
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    virtual void RemapReferences(const ReferenceRemap& remap) {}
    virtual void OnAttached() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnCanvasHierarchyChanged() {}
    // Whether a canvas above disabled and enabled again in one step (Canvas::Reenable) leaves
    // this component as it was, so that the step need not tell it of the two changes. False
    // unless a type knows better (a graphic compares its canvas when it builds its mesh).
    virtual bool KeepsThroughCanvasReenable() const { return false; }
    // Whether its type overrides OnCanvasHierarchyChanged (the canvas walks tell only those).
    bool HearsCanvasHierarchy() const;

    // Awake, not being destroyed, on an active object: the components the scene hooks reach.
    bool IsAwakeAndActive() const;

protected:
    Component() = default;
    // A copy starts unattached and asleep; it keeps only the enabled flag.
    Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class TaskScheduler;

    GameObject* m_gameObject = nullptr;
    const detail::ComponentType* m_type = nullptr;  // set when it is added to an object
    bool m_enabled = true;
    bool m_awake = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_enableNotified = false;  // OnEnable ran without a matching OnDisable yet
    bool m_destroying = false;      // its OnDisable and OnDestroy are running
    int32_t m_listIndex[3] = {-1, -1, -1};  // positions in its bucket's fixed, update and late lists
    uint32_t m_firstTask = Coroutine::kNone;  // the tasks this component owns, linked by the scheduler
};

namespace detail {

enum HookBits : uint8_t {
    kHookFixedUpdate = 1 << 0,
    kHookUpdate = 1 << 1,
    kHookLateUpdate = 1 << 2,
    kHookStartTask = 1 << 3,
    kHookCanvasHierarchy = 1 << 4,
};

template <typename Signature>
using HookPointer = Signature Component::*;

// Whether T overrides a hook of Component, found at compile time so that the per-frame lists
// hold only components with work to do. A hook T hides from us counts as overridden.
#define KILN_DETAIL_OVERRIDES(T, Hook, Signature) \
    (!requires { &T::Hook; } || !std::is_same_v<decltype(&T::Hook), HookPointer<Signature>>)

template <typename T>
constexpr uint8_t HookMaskOf() {
    uint8_t mask = 0;
    if constexpr (KILN_DETAIL_OVERRIDES(T, FixedUpdate, void())) mask |= kHookFixedUpdate;
    if constexpr (KILN_DETAIL_OVERRIDES(T, Update, void())) mask |= kHookUpdate;
    if constexpr (KILN_DETAIL_OVERRIDES(T, LateUpdate, void())) mask |= kHookLateUpdate;
    if constexpr (KILN_DETAIL_OVERRIDES(T, StartTask, Task())) mask |= kHookStartTask;
    if constexpr (KILN_DETAIL_OVERRIDES(T, OnCanvasHierarchyChanged, void())) mask |= kHookCanvasHierarchy;
    return mask;
}

#undef KILN_DETAIL_OVERRIDES

template <typename T>
constexpr int32_t ExecutionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; }) {
        return static_cast<int32_t>(T::kExecutionOrder);
    } else {
        return 0;
    }
}

template <typename T>
std::unique_ptr<Component> CloneComponent(const Component& original) {
    return std::make_unique<T>(static_cast<const T&>(original));
}

template <typename T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type = [] {
        ComponentType made;
        made.name = typeid(T).name();
        if constexpr (std::is_copy_constructible_v<T>) made.cloner = &CloneComponent<T>;
        made.hooks = HookMaskOf<T>();
        made.executionOrder = ExecutionOrderOf<T>();
        return made;
    }();
    return type;
}

}  // namespace detail

// A component added otherwise than by its type (none is today) counts as hearing.
inline bool Component::HearsCanvasHierarchy() const { return m_type == nullptr || (m_type->hooks & detail::kHookCanvasHierarchy) != 0; }

}  // namespace kiln
