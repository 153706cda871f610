/*
 * Hands the whole scene object, not just this component, to the engine.
 */
#include "foundation/DontDestroy.h"

#include "engine/Engine.h"

namespace pitlune {

void DontDestroy::Awake() { GetEngine().DontDestroyOnLoad(&GetGameObject()); }

}  // namespace pitlune
