#pragma once

#include <cstdint>

namespace pitlune {

// How many restarts Game::Restart has begun in this process (a second call while one is under
// way is not counted). The robots read it to tell that the game started over by itself, as the
// season's change-over does, while they replayed a path.
int32_t GameRestartsSoFar();

}  // namespace pitlune
