#pragma once
// The engine's 32 object layers: numbers 0 to 31 with names, and masks of them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

struct LayerMask {
    int32_t value = 0;

    // The number of a named layer, or -1 when no layer has the name.
    static int32_t NameToLayer(std::string_view layerName);
    static std::string LayerToName(int32_t layer);
    // Names a layer (the project's layer settings); an empty name frees the slot.
    static void SetLayerName(int32_t layer, std::string name);
};

}  // namespace kiln
