/*
 * Keeps one table of layer names for the whole process, which lookups scan and SetLayerName
 * changes.
 */
#include "engine/Layers.h"

namespace kiln {

namespace {

// The engine's built-in layers; the project names the others.
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names;
}

}  // namespace

int32_t LayerMask::NameToLayer(std::string_view layerName) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them, such as slot 3.
    if (layerName.empty()) return -1;
    // If two layers share a name, the lower number wins.
    for (int32_t i = 0; i < 32; ++i) {
        if (Names()[static_cast<std::size_t>(i)] == layerName) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int32_t layer) {
    return layer >= 0 && layer < 32 ? Names()[static_cast<std::size_t>(layer)] : std::string();
}

void LayerMask::SetLayerName(int32_t layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

}  // namespace kiln
