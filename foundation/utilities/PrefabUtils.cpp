/*
 * Both functions load a template by name, instantiate it under the given parent and rename the
 * copy after the template's root. Bad input is answered with an empty result before anything is
 * created. The returned pointers are plain references to scene objects; nothing here deletes them.
 */
#include "foundation/utilities/PrefabUtils.h"

#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace pitlune {

namespace PoolUtils {

std::optional<std::vector<kiln::GameObject*>> CreatePool(kiln::Engine& engine, std::string_view prefabName,
                                                          int32_t poolSize, kiln::GameObject* parent) {
    if (prefabName.empty()) {
        kiln::Debug::LogError("PoolUtils::CreatePool - Null prefab name supplied.");
        return std::nullopt;
    }
    // Must stay ahead of the reserve below, where a negative size cast to std::size_t would become
    // enormous. It also means that a returned pool has at least one object.
    if (poolSize < 1) {
        kiln::Debug::LogError("PoolUtils::CreatePool - Zero pool size supplied.");
        return std::nullopt;
    }
    const auto prefab = engine.GetResources().Load<kiln::Prefab>(prefabName);
    if (!prefab) {
        kiln::Debug::LogError("PoolUtils::CreatePool - Could not load prefab resource " + std::string(prefabName));
        return std::nullopt;
    }
    std::vector<kiln::GameObject*> pool;
    pool.reserve(static_cast<std::size_t>(poolSize));
    for (int32_t i = 0; i < poolSize; ++i) {
        kiln::GameObject& copy = engine.Instantiate(*prefab, parent);
        // The index keeps siblings distinguishable by name, which a search by exact name relies
        // on.
        copy.SetName(prefab->GetRoot().GetName() + std::to_string(i));
        copy.SetActive(false);
        pool.push_back(&copy);
    }
    return pool;
}

}  // namespace PoolUtils

namespace PrefabUtils {

kiln::GameObject* InstantiatePrefab(kiln::Engine& engine, std::string_view prefabName, kiln::GameObject* parent) {
    if (prefabName.empty()) return nullptr;
    const auto prefab = engine.GetResources().Load<kiln::Prefab>(prefabName);
    if (!prefab) {
        kiln::Debug::LogError("PrefabUtils::InstantiatePrefab - Could not load prefab resource " + std::string(prefabName));
        return nullptr;
    }
    kiln::GameObject& copy = engine.Instantiate(*prefab, parent);
    // No index is added, so repeated calls give copies with equal names.
    copy.SetName(prefab->GetRoot().GetName());
    return &copy;
}

}  // namespace PrefabUtils

}  // namespace pitlune
