/*
 * Keeps handlers by method name in one process-wide table and, on a broadcast, offers each found
 * component to the handlers of that name.
 */
#include "app/core/GlobalBroadcast.h"

#include "engine/Engine.h"

namespace pitlune {

std::map<std::string, std::vector<GlobalBroadcast::Method>>& GlobalBroadcast::Methods() {
    static std::map<std::string, std::vector<Method>> methods;
    return methods;
}

int GlobalBroadcast::GlobalBroadcastMessage(const std::string& sMethodName, const std::any& parameter) {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    const auto found = Methods().find(sMethodName);
    if (engine == nullptr || found == Methods().end()) return 0;
    const std::vector<Method> methods = found->second;  // a method may register more
    int calls = 0;
    for (kiln::Component* component : engine->FindObjectsOfType<kiln::Component>()) {
        for (const Method& method : methods) {
            if (method(*component, parameter)) {
                ++calls;
                // A component counts once: the first handler whose type fits takes the call, so
                // registering a base type before a derived one hides the derived handler.
                break;
            }
        }
    }
    return calls;
}

}  // namespace pitlune
