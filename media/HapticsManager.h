#pragma once
// Interface header: the haptics scene singleton, made among the game's known singletons.
// Audio and haptics widen this when they are built.

#include "app/QuarnSingleton.h"

#include <string_view>

namespace pitlune {

class HapticsManager : public QuarnSingleton<HapticsManager> {
public:
    static constexpr std::string_view k_fullTypeName = "HapticsManager";
};

}  // namespace pitlune
