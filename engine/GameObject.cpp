/*
 * Keeps a scene object's place in the tree and its component list, and leaves the consequences to
 * the engine. A change of activity or parent alters the object's own state or links first, then
 * hands over to the engine to refresh activity and notify components. Children and scene roots
 * share one ordered list type in which each object stores its own slot, so removal needs no
 * search. Removal may leave a null in that list, so other code reads it through Items(), which
 * closes the gaps and renumbers the slots first.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"

#include <algorithm>
#include <limits>

namespace kiln {

GameObject::GameObject(Engine& engine, std::string name, bool isTemplate)
    : m_engine(&engine), m_name(std::move(name)), m_isTemplate(isTemplate) {}

GameObject::~GameObject() {
    // Newest first, while the object itself is still whole for their destructors.
    while (!m_components.empty()) m_components.pop_back();
}

void GameObject::SetActive(bool active) {
    // An object already being torn down keeps its flag, so its hooks cannot reactivate it halfway
    // through.
    if (m_activeSelf == active || !IsAlive() || m_destroying) return;
    m_activeSelf = active;
    m_engine->RefreshActive(*this);
}

// Only the root's handle is consulted, so a descendant's own handle is not relied on.
Scene GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->m_parent != nullptr) root = root->m_parent;
    if (const auto* record = m_engine->GetSceneManager().FindRecord(root->m_sceneHandle)) return record->scene;
    return {};
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == m_parent || !IsAlive() || m_destroying) return;
    if (parent != nullptr) {
        if (!parent->IsAlive() || parent->m_destroying) {
            throw base::ArgumentException("The new parent has been destroyed.", "parent");
        }
        if (parent->m_isTemplate != m_isTemplate) {
            throw base::InvalidOperationException("A template and a scene object cannot be parented to each other.");
        }
        // IsChildOf also holds for the object itself, so this covers both cases. A cycle would
        // make the loops that climb to the root endless.
        if (parent->IsChildOf(*this)) throw base::ArgumentException("An object cannot become a child of itself or of its descendants.", "parent");
    }
    // Scene and world values are read before Detach, because all of them depend on the old parent
    // chain.
    const int sceneHandle = GetScene().handle;
    const Matrix4x4 world = m_transform.GetLocalToWorldMatrix();
    const Quaternion worldRotation = m_transform.GetRotation();
    m_engine->Detach(*this);
    m_engine->AttachTo(*this, parent, sceneHandle);
    if (worldPositionStays) {
        const Transform* newParent = m_transform.GetParent();
        const Matrix4x4 local = newParent != nullptr ? newParent->GetWorldToLocalMatrix() * world : world;
        const Quaternion rotation =
            newParent != nullptr ? newParent->GetRotation().Inverse() * worldRotation : worldRotation;
        // Undoing the local rotation leaves the scale on the diagonal. With unrotated objects, a
        // world scale of 6 under a parent scaled by 2 gives a local scale of 3.
        const Matrix4x4 unrotate = Matrix4x4::TRS({}, rotation.Inverse(), {1, 1, 1}) * local;
        m_transform.SetLocalValues(local.GetPosition(), rotation,
                                   {unrotate.m[0][0], unrotate.m[1][1], unrotate.m[2][2]});
    }
    // Needed even when the local values stay: under another parent they give a different world
    // position.
    m_transform.Invalidate();
    // Activity is settled before the notification, since only awake components on active objects
    // are to hear of the move.
    m_engine->RefreshActive(*this);
    m_engine->NotifyParentChanged(*this);
}

GameObject& GameObject::GetRoot() {
    GameObject* root = this;
    while (root->m_parent != nullptr) root = root->m_parent;
    return *root;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* object = this; object != nullptr; object = object->m_parent) {
        if (object == &ancestor) return true;
    }
    return false;
}

GameObject& GameObject::GetChild(std::size_t index) const {
    if (index >= m_children.Size()) throw base::ArgumentOutOfRangeException("index", "Transform child out of bounds");
    return *m_children.Items()[index];
}

int GameObject::GetSiblingIndex() const {
    const detail::SiblingList* siblings = nullptr;
    if (m_parent != nullptr) {
        siblings = &m_parent->m_children;
    } else if (const auto* record = m_engine->GetSceneManager().FindRecord(m_sceneHandle)) {
        siblings = &record->roots;
    }
    return siblings == nullptr ? 0 : static_cast<int>(siblings->IndexOf(*this));
}

void GameObject::SetSiblingIndex(int index) {
    detail::SiblingList* siblings = nullptr;
    if (m_parent != nullptr) {
        siblings = &m_parent->m_children;
    } else if (auto* record = m_engine->GetSceneManager().FindRecord(m_sceneHandle)) {
        siblings = &record->roots;
    }
    if (siblings != nullptr) siblings->Move(*this, index);
    m_engine->MarkStructureChanged();
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// Takes one name per round: "Arm/Hand" finds the child "Arm", then looks for "Hand" below it. The
// first sibling with a matching name wins and there is no backtracking, so a second "Arm" is never
// tried.
GameObject* GameObject::FindChild(std::string_view nameOrPath) const {
    const GameObject* current = this;
    while (current != nullptr) {
        const std::size_t slash = nameOrPath.find('/');
        const std::string_view name = nameOrPath.substr(0, slash);
        GameObject* next = nullptr;
        for (GameObject* child : current->m_children.Items()) {
            if (child->m_name == name) {
                next = child;
                break;
            }
        }
        if (slash == std::string_view::npos) return next;
        current = next;
        nameOrPath.remove_prefix(slash + 1);
    }
    return nullptr;
}

// Fills the four entries in turn, so a fifth type replaces the oldest answer. Null answers are
// remembered too.
void* GameObject::RememberLookup(const void* type, void* found) const {
    m_lookups[m_nextLookup] = Lookup{type, found};
    m_nextLookup = static_cast<uint8_t>((m_nextLookup + 1) % m_lookups.size());
    return found;
}

Component& GameObject::GetComponentAt(std::size_t index) const {
    if (index >= m_components.size()) throw base::ArgumentOutOfRangeException("index");
    return *m_components[index];
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const detail::ComponentType& type) {
    Component& attached = *component;
    attached.m_gameObject = this;
    attached.m_type = &type;
    m_components.push_back(std::move(component));
    // Must come before the engine is told: a remembered null would hide the new component from
    // hooks that run during the call.
    ForgetLookups();
    m_engine->AttachComponent(*this, attached);
    return attached;
}

namespace detail {

void SiblingList::PushBack(GameObject& object) {
    object.m_siblingSlot = m_items.size();
    m_items.push_back(&object);
}

// The slot counts only if it really holds this object; otherwise nothing happens. Removing B from
// [A, B, C] leaves [A, null, C] with one hole; removing C then trims both ends to [A] with none.
void SiblingList::Remove(GameObject& object) {
    const std::size_t slot = object.m_siblingSlot;
    if (slot >= m_items.size() || m_items[slot] != &object) return;
    m_items[slot] = nullptr;
    ++m_holes;
    while (!m_items.empty() && m_items.back() == nullptr) {
        m_items.pop_back();
        --m_holes;
    }
}

// Works in place, as the write position never passes the read position.
void SiblingList::Compact() const {
    std::size_t kept = 0;
    for (GameObject* object : m_items) {
        if (object == nullptr) continue;
        object->m_siblingSlot = kept;
        m_items[kept++] = object;
    }
    m_items.resize(kept);
    m_holes = 0;
}

// Gives 0 for an object not in the list, the same as for the first member.
std::size_t SiblingList::IndexOf(const GameObject& object) const {
    const std::vector<GameObject*>& items = Items();
    const std::size_t slot = object.m_siblingSlot;
    return slot < items.size() && items[slot] == &object ? slot : 0;
}

void SiblingList::Move(GameObject& object, int index) {
    // Closing the holes comes first because it may change the slot read next.
    const std::vector<GameObject*>& items = Items();
    const std::size_t from = object.m_siblingSlot;
    if (from >= items.size() || items[from] != &object) return;
    const std::size_t to = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(items.size()) - 1));
    if (from < to) {
        // Moving A in [A, B, C, D] to index 2 rotates the first three into [B, C, A, D]; the
        // siblings between shift by one and D keeps its slot.
        std::rotate(m_items.begin() + static_cast<std::ptrdiff_t>(from), m_items.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    m_items.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        std::rotate(m_items.begin() + static_cast<std::ptrdiff_t>(to), m_items.begin() + static_cast<std::ptrdiff_t>(from),
                    m_items.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
    for (std::size_t i = std::min(from, to); i <= std::max(from, to); ++i) m_items[i]->m_siblingSlot = i;
}

}  // namespace detail

}  // namespace kiln
