#pragma once
// Finding the components of one object that answer one kind of UI event, to keep and call
// later (a drag hand-over between nested scroll views passes the outer view's drag events to
// exactly these). Every live component implementing the handler interface is listed, enabled
// or not, in component order; the list holds references, so a component destroyed since reads
// null and is skipped by CallEventHandlers.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Engine.h"

#include <exception>
#include <vector>

namespace kiln {

template <typename Handler>
std::vector<Ref<Component>> FindEventHandlers(const GameObject& object) {
    std::vector<Ref<Component>> handlers;
    if (!object.IsAlive()) return handlers;
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (component.IsAlive() && dynamic_cast<Handler*>(&component) != nullptr) handlers.emplace_back(&component);
    }
    return handlers;
}

// Calls each listed handler that still lives and is active and enabled, in list order; a
// failing handler is logged and the rest still run. Returns how many were called.
template <typename Handler, typename Data, typename Call>
int CallEventHandlers(const std::vector<Ref<Component>>& handlers, Data& data, Call&& call) {
    int called = 0;
    for (const Ref<Component>& reference : handlers) {
        Component* component = reference.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) continue;
        Handler* handler = dynamic_cast<Handler*>(component);
        if (handler == nullptr) continue;
        ++called;
        try {
            call(*handler, data);
        } catch (const std::exception& error) {
            component->GetEngine().GetLog().WriteException(error, component->GetName());
        } catch (...) {
            component->GetEngine().GetLog().Write(LogType::Exception, "A UI event handler failed on " + component->GetName());
        }
    }
    return called;
}

}  // namespace kiln
