#pragma once
// A scene object: a name, an active flag, an ordered list of children and a list of
// components. Made by the engine (Engine::CreateGameObject, Instantiate, a scene builder),
// never directly.
//
// Active: IsActiveSelf is the object's own flag; IsActiveInHierarchy also needs every
// ancestor active, and is false for templates (objects kept as assets, never in a scene).
// Activation wakes the subtree: object by object from the top, each component in add order
// gets its pending Awake and then OnEnable. Deactivation sends OnDisable and ends the tasks of
// the subtree's components.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kiln {

class Engine;
class GameObject;
struct Scene;

namespace detail {
// The ordered siblings of one level (a parent's children, a scene's roots). Taking one out
// leaves a hole, closed the next time the list is read, so destroying many siblings or
// unloading a scene costs time in proportion to the objects, and the rest keep their order.
// Each object knows its place in the list it is in.
class SiblingList {
public:
    const std::vector<GameObject*>& Items() const {
        if (m_holes != 0) Compact();
        return m_items;
    }
    std::size_t Size() const { return m_items.size() - m_holes; }
    bool Empty() const { return Size() == 0; }
    void PushBack(GameObject& object);
    void Remove(GameObject& object);
    // Moves a member to the index, clamped to the list.
    void Move(GameObject& object, int index);
    std::size_t IndexOf(const GameObject& object) const;

private:
    void Compact() const;

    mutable std::vector<GameObject*> m_items;
    mutable std::size_t m_holes = 0;
};
}  // namespace detail

namespace detail {
// One address per type, the key of the per-object lookup cache.
template <typename T>
inline constexpr char kTypeKey = 0;
}  // namespace detail

class GameObject final : public Object {
public:
    ~GameObject() override;

    Engine& GetEngine() const { return *m_engine; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    bool IsActiveSelf() const { return m_activeSelf; }
    bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    // A template lives outside the scenes: its components never wake; Instantiate copies it.
    bool IsTemplate() const { return m_isTemplate; }
    // The scene the object belongs to (its root's); an invalid scene for templates.
    Scene GetScene() const;

    // Its place in space (see Transform.h).
    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    // Hierarchy. A null parent makes the object a root of its scene. The world position,
    // rotation and scale stay unless worldPositionStays is false (then the local values stay).
    // Components of the moved subtree hear OnTransformParentChanged (awake ones on active
    // objects), the transform observers of the subtree hear of it in any case.
    GameObject* GetParent() const { return m_parent; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    GameObject& GetRoot();
    bool IsChildOf(const GameObject& ancestor) const;  // true for the object itself
    std::size_t GetChildCount() const { return m_children.Size(); }
    // Fails with ArgumentOutOfRangeException for an index past the children.
    GameObject& GetChild(std::size_t index) const;
    const std::vector<GameObject*>& GetChildren() const { return m_children.Items(); }
    int GetSiblingIndex() const;
    // Clamped to the sibling range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'; null when absent.
    GameObject* FindChild(std::string_view nameOrPath) const;

    // Components. T may be an interface that components implement. GetComponent remembers its
    // last few answers per object (forgotten when a component is added or removed), so asking
    // again each frame costs about as much as a virtual call. The plural forms also fill a
    // buffer of the caller's (emptied first), which allocates nothing once it has grown.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    void GetComponents(std::vector<T*>& results) const;
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& results, bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    std::size_t GetComponentCount() const { return m_components.size(); }
    Component& GetComponentAt(std::size_t index) const;

private:
    friend class Engine;
    friend class SceneManager;
    friend class detail::SiblingList;

    GameObject(Engine& engine, std::string name, bool isTemplate);

    Component& Attach(std::unique_ptr<Component> component, const detail::ComponentType& type);

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const;
    // The first match, depth first (this object's components, then each child's subtree).
    template <typename T>
    T* FirstInChildren(bool includeInactive) const;
    template <typename T>
    T* FindComponent() const;
    void* RememberLookup(const void* type, void* found) const;
    void ForgetLookups() { m_lookups = {}; }

    struct Lookup {
        const void* type = nullptr;
        void* found = nullptr;
    };

    Engine* m_engine;
    Transform m_transform{*this};
    std::string m_name;
    GameObject* m_parent = nullptr;
    detail::SiblingList m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    mutable std::array<Lookup, 4> m_lookups{};  // the last answers of GetComponent, by type
    mutable uint8_t m_nextLookup = 0;
    int m_sceneHandle = -1;
    std::size_t m_storageIndex = 0;
    std::size_t m_siblingSlot = 0;  // place in the parent's children or the scene's roots
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_isTemplate = false;
    bool m_destroying = false;    // its OnDisable and OnDestroy are running
    bool m_wakeDeferred = false;  // made while a scene or copy is put together; wakes with it
};

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component), detail::ComponentTypeOf<T>());
    return added;
}

template <typename T>
T* GameObject::FindComponent() const {
    for (const auto& component : m_components) {
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponent() const {
    const void* type = &detail::kTypeKey<T>;
    for (const Lookup& lookup : m_lookups) {
        if (lookup.type == type) return static_cast<T*>(lookup.found);
    }
    return static_cast<T*>(RememberLookup(type, static_cast<void*>(FindComponent<T>())));
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& results) const {
    results.clear();
    for (const auto& component : m_components) {
        if (auto* match = dynamic_cast<T*>(component.get())) results.push_back(match);
    }
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    GetComponents(found);
    return found;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (const auto& component : m_components) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            found.push_back(match);
            if (firstOnly) return;
        }
    }
    for (const GameObject* child : m_children.Items()) {
        child->CollectInChildren(found, includeInactive, firstOnly);
        if (firstOnly && !found.empty()) return;
    }
}

template <typename T>
T* GameObject::FirstInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    for (const auto& component : m_components) {
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    for (const GameObject* child : m_children.Items()) {
        if (T* match = child->FirstInChildren<T>(includeInactive)) return match;
    }
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return FirstInChildren<T>(includeInactive);
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, false);
    return found;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& results, bool includeInactive) const {
    results.clear();
    CollectInChildren(results, includeInactive, false);
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* object = this; object != nullptr; object = object->m_parent) {
        if (!includeInactive && !object->m_activeInHierarchy) continue;
        if (T* match = object->GetComponent<T>()) return match;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

template <typename T>
std::vector<T*> Component::GetComponents() const {
    return m_gameObject->GetComponents<T>();
}

template <typename T>
void Component::GetComponents(std::vector<T*>& results) const {
    m_gameObject->GetComponents(results);
}

template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}

template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject->GetComponentInParent<T>(includeInactive);
}

}  // namespace kiln
