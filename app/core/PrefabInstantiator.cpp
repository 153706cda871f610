/*
 * Loads a list of prefabs as children of this object and activates them, spread over frames.
 * Instantiate first settles which of several twins does the work, then starts MainTask, which
 * awaits LoadingPass, ActivationPass and the release of unused assets in that order. The two
 * passes share m_instances, one slot for each listed name.
 */
#include "app/core/PrefabInstantiator.h"

#include <iomanip>
#include <sstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace pitlune {

namespace {
std::string SinceStart(kiln::Engine& engine) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << engine.GetTime().GetRealtimeSinceStartupAsDouble();
    return text.str();
}
}  // namespace

void PrefabInstantiator::Instantiate(std::function<void()> onInstantiatedCallback, std::function<void()> onStartedCallback) {
    if (m_instantiateStarted) return;
    // Set before the search, because other instantiators read this flag to see that the work is
    // taken.
    m_instantiateStarted = true;
    // The duplicate is the later caller: an instantiator that has already taken the work keeps
    // it (one that merely exists would otherwise make the first caller remove itself).
    const kiln::GameObject& own = GetGameObject();
    for (const PrefabInstantiator* other : AllInstances()) {
        if (other == this || !other->IsAlive() || !other->m_instantiateStarted || other->m_removed) continue;
        const kiln::GameObject& theirs = other->GetGameObject();
        if (theirs.GetName() == own.GetName() && theirs.GetParent() == own.GetParent()) {
            // Destruction is deferred, so this object can still be in AllInstances; the flag stops
            // a later twin from yielding to it. Its callbacks are dropped.
            m_removed = true;
            GetEngine().Destroy(this);
            return;
        }
    }
    StartCoroutine(MainTask(std::move(onInstantiatedCallback), std::move(onStartedCallback)));
}

bool PrefabInstantiator::HasChildNamed(const std::string& name) const {
    for (const kiln::GameObject* child : GetGameObject().GetChildren()) {
        if (child->GetName() == name) return true;
    }
    return false;
}

kiln::Task PrefabInstantiator::MainTask(std::function<void()> onInstantiatedCallback, std::function<void()> onStartedCallback) {
    // An empty list ends here: neither callback runs and IsInstantiated stays false.
    if (m_prefabs.empty()) co_return;
    m_instances.assign(m_prefabs.size(), nullptr);
    kiln::Task loading = LoadingPass();
    co_await loading;
    if (onInstantiatedCallback) onInstantiatedCallback();
    kiln::Task activation = ActivationPass();
    co_await activation;
    const std::shared_ptr<kiln::AsyncOperation> unload = GetEngine().GetResources().UnloadUnusedAssets();
    kiln::WaitForOperation unloaded(unload);
    co_await unloaded;
    if (onStartedCallback) onStartedCallback();
    // Set after the callback, so IsInstantiated still gives false while onStartedCallback runs.
    m_instantiateCompleted = true;
    m_instances.clear();
}

kiln::Task PrefabInstantiator::LoadingPass() {
    kiln::Engine& engine = GetEngine();
    kiln::Debug::Log(SinceStart(engine) + ": InstantiatePrefabsAwake started.");
    for (std::size_t i = 0; i < m_prefabs.size(); ++i) {
        const std::string name = m_prefabs[i];
        // A skipped name leaves its slot null, which ActivationPass passes over; a failed load
        // does the same.
        if (name.empty() || HasChildNamed(name)) continue;
        const std::shared_ptr<kiln::ResourceRequest> request = engine.GetResources().LoadAsync(name);
        while (!request->IsDone()) co_await kiln::WaitForNextFrame();
        if (const auto prefab = request->GetAsset<kiln::Prefab>()) {
            kiln::GameObject& copy = engine.Instantiate(*prefab);
            copy.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
            copy.GetTransform().SetRotation(kiln::Quaternion::Identity());
            copy.SetName(prefab->GetName());
            copy.SetParent(&GetGameObject());
            m_instances[i] = copy;
            // Held inactive until the whole list is loaded, so no early copy runs while later ones
            // are still missing.
            copy.SetActive(false);
        }
        // At least one frame passes after each load, even when the request was done at once or
        // gave no prefab.
        co_await kiln::WaitForNextFrame();
    }
    kiln::Debug::Log(SinceStart(engine) + ": InstantiatePrefabsAwake completed.");
}

kiln::Task PrefabInstantiator::ActivationPass() {
    for (const kiln::Ref<kiln::GameObject>& instance : m_instances) {
        kiln::GameObject* object = instance.Get();
        if (object == nullptr) continue;
        object->SetActive(true);
        co_await kiln::WaitForNextFrame();
    }
}

}  // namespace pitlune
