#pragma once
// The crates palette the program installs: the program ships no crate art, so every crate type
// has a fallback look of its own (a closed icon named for the type, a material tinted by the
// type's colour) and the standard crate's name. The screens read it through CratesPalette.

#include "features/crates/CratesPalette.h"

#include <memory>

namespace pitlune::rows {

// Each crate type but None and the obsolete ones, in value order.
std::shared_ptr<CratesPalette> MakeFallbackArtPalette();
// Installs that palette as the current one, with its fallbacks, once per process.
void InstallCratesPalette();

}  // namespace pitlune::rows
