#pragma once
// Loads a designer-given list of templates from the engine's resources under its own scene
// object, one load at a time and one a frame, every copy inactive at first, then activates
// them one a frame and releases unused assets. A second instantiator with the same object
// name under the same parent removes itself. Bind Instantiate to a scene event or call it
// from a loader; it runs once.

#include <functional>
#include <string>
#include <vector>

#include "app/core/EnumeratedBehaviour.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace kiln {
class GameObject;
}

namespace pitlune {

class PrefabInstantiator final : public EnumeratedBehaviour<PrefabInstantiator> {
public:
    std::vector<std::string> m_prefabs;  // designers': resource names, in order

    // Starts the work once; later calls do nothing. Either callback may be empty:
    // `onInstantiatedCallback` when every copy is loaded (inactive), `onStartedCallback` when
    // every copy is active and unused assets are released.
    void Instantiate(std::function<void()> onInstantiatedCallback = {}, std::function<void()> onStartedCallback = {});
    bool IsInstantiated() const { return m_instantiateCompleted; }

private:
    kiln::Task MainTask(std::function<void()> onInstantiatedCallback, std::function<void()> onStartedCallback);
    kiln::Task LoadingPass();
    kiln::Task ActivationPass();
    bool HasChildNamed(const std::string& name) const;

    bool m_instantiateStarted = false;
    bool m_instantiateCompleted = false;
    bool m_removed = false;  // a duplicate, destroyed at the end of the frame
    std::vector<kiln::Ref<kiln::GameObject>> m_instances;
};

}  // namespace pitlune
