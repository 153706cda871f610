#pragma once
// Interface header: the diagnostics scene singleton, made among the game's known singletons.

#include "app/QuarnSingleton.h"

#include <string_view>

namespace pitlune {

class Diagnostics : public QuarnSingleton<Diagnostics> {
public:
    static constexpr std::string_view k_fullTypeName = "Diagnostics";
};

}  // namespace pitlune
