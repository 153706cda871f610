#pragma once
// Scene-object helpers: breadth-first search by name, layer masks, material GUID properties
// and the TGA form of a texture.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Material.h"
#include "engine/Texture2D.h"

namespace pitlune {

namespace GameObjectExtensions {
// Breadth-first from parent itself: the first object named exactly name, or null.
kiln::GameObject* FindChildByName(kiln::GameObject& parent, std::string_view name);
}  // namespace GameObjectExtensions

namespace TransformExtensions {
// Breadth-first over the descendants (never self): the first the selector accepts, or null.
kiln::GameObject* FindBreadthFirst(kiln::GameObject& self, const std::function<bool(const kiln::GameObject&)>& selector);
kiln::GameObject* FindBreadthFirst(kiln::GameObject& self, std::string_view exactName);
}  // namespace TransformExtensions

namespace KilnExtensions {
// Bit (layer mod 32) of the mask; an unknown layer name tests bit 31.
bool Contains(kiln::LayerMask layerMask, int32_t layer);
bool Contains(kiln::LayerMask layerMask, std::string_view layerName);
}  // namespace KilnExtensions

// A layer chosen by name in a designer setting.
struct QuarnLayerName {
    std::string m_layerName;
    // The layer number, or 0 for a name no layer has.
    int32_t LayerIndex() const;
};

namespace MaterialExtensions {
// The 32 hex digits of the GUID as eight four-digit integers "<name>_1" .. "<name>_8".
void SetGuid(kiln::Material& mat, const std::string& name, std::string_view guid);
// The 32 lower-case hex digits back; none as soon as one property is missing.
std::optional<std::string> GetGuid(const kiln::Material& mat, const std::string& name);
void ClearGuid(kiln::Material& mat, const std::string& name);
bool FloatAsBool(const kiln::Material& material, std::string_view paramName);
}  // namespace MaterialExtensions

namespace Texture2D_EncodeToTGA {
// An uncompressed 32-bit TGA: the 18-byte header, then every pixel's four bytes reversed
// (alpha, red, green, blue becomes blue, green, red, alpha).
std::vector<uint8_t> EncodeToTGA(const kiln::Texture2D& tex);
// Writes it, replacing any file; throws std::runtime_error when the file cannot be written.
void SaveToTGA(const kiln::Texture2D& tex, const std::string& filePath);
}  // namespace Texture2D_EncodeToTGA

}  // namespace pitlune
