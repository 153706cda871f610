#pragma once

#include "base/Determinism.h"
#include "base/Record.h"

#include <string>

namespace pitlune {

// A team's livery choice: the livery design and its three colours; each may be empty.
struct CarLiveryData {
    std::string Livery;
    std::string ColourPrimary;
    std::string ColourSecondary;
    std::string ColourTertiary;

    bool operator==(const CarLiveryData&) const = default;

    BASE_RECORD(CarLiveryData, Livery, ColourPrimary, ColourSecondary, ColourTertiary)
};

}  // namespace pitlune
