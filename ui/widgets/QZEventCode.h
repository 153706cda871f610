#pragma once
// The game events the widgets raise. Only the members used here are listed; the game's full
// table (with the same numbers) takes this one's place when the composition root brings it.

#include <cstdint>

namespace pitlune {

enum class QZEventCode : int32_t {
    TextInputCompleted = 57,
    TextInputClosed = 58,
};

}  // namespace pitlune
