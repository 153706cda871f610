/*
 * Forwards a component's queries and task calls to its scene object and engine; the accessors and
 * coroutine calls dereference m_gameObject, so they need an attached component.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace kiln {

Engine& Component::GetEngine() const { return m_gameObject->GetEngine(); }

const std::string& Component::GetName() const { return m_gameObject->GetName(); }

Transform& Component::GetTransform() const { return m_gameObject->GetTransform(); }

// The enabled flag takes no part, so a disabled component can still qualify.
bool Component::IsAwakeAndActive() const {
    return m_awake && !m_destroying && IsAlive() && m_gameObject->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is already stored, so the engine sees the new value.
    if (IsAlive()) GetEngine().ChangeEnabled(*this);
}

bool Component::IsActiveAndEnabled() const { return m_enabled && m_gameObject->IsActiveInHierarchy(); }

Task Component::StartTask() { return {}; }

Coroutine Component::StartCoroutine(Task task) { return GetEngine().GetTasks().Start(*this, std::move(task)); }

void Component::StopCoroutine(Coroutine coroutine) {
    TaskScheduler& tasks = GetEngine().GetTasks();
    // Comparing owners keeps one component from stopping another's task.
    if (tasks.GetOwner(coroutine) == this) tasks.Stop(coroutine);
}

void Component::StopAllCoroutines() { GetEngine().GetTasks().StopOwnedBy(*this); }

}  // namespace kiln
