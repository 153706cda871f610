#pragma once
// Copies of the built-in object templates: a pool of inactive copies made up front, and one
// copy placed under a parent. Failures go to the engine's error log.
//
//     auto coins = PoolUtils::CreatePool(engine, "Coin", 8, &tray);   // Coin0 .. Coin7, inactive

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace pitlune {

namespace PoolUtils {
// poolSize copies of the template under parent, named after it with their index from 0 and
// deactivated. None for an empty name, a size below 1 or a template that does not exist.
std::optional<std::vector<kiln::GameObject*>> CreatePool(kiln::Engine& engine, std::string_view prefabName,
                                                          int32_t poolSize, kiln::GameObject* parent);
}  // namespace PoolUtils

namespace PrefabUtils {
// One copy of the template under parent, named exactly like it. Null for an empty name
// (silently) or a template that does not exist (logged).
kiln::GameObject* InstantiatePrefab(kiln::Engine& engine, std::string_view prefabName, kiln::GameObject* parent);
}  // namespace PrefabUtils

}  // namespace pitlune
