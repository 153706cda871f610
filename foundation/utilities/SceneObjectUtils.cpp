/*
 * Independent helpers that keep no state of their own. The searches walk a queue level by level,
 * so a nearer object wins over a deeper one. A GUID is spread over eight integer properties by one
 * function and joined again by another, so their naming and digit grouping must stay in step. The
 * texture writer encodes in memory first and touches the file only afterwards.
 */
#include "foundation/utilities/SceneObjectUtils.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <stdexcept>

namespace pitlune {

namespace GameObjectExtensions {

kiln::GameObject* FindChildByName(kiln::GameObject& parent, std::string_view name) {
    std::deque<kiln::GameObject*> queue{&parent};
    while (!queue.empty()) {
        kiln::GameObject* object = queue.front();
        queue.pop_front();
        if (object->GetName() == name) return object;
        for (kiln::GameObject* child : object->GetChildren()) queue.push_back(child);
    }
    return nullptr;
}

}  // namespace GameObjectExtensions

namespace TransformExtensions {

kiln::GameObject* FindBreadthFirst(kiln::GameObject& self, const std::function<bool(const kiln::GameObject&)>& selector) {
    // Seeded with the children instead of the object itself, which is the difference from
    // FindChildByName.
    std::deque<kiln::GameObject*> queue(self.GetChildren().begin(), self.GetChildren().end());
    while (!queue.empty()) {
        kiln::GameObject* object = queue.front();
        queue.pop_front();
        if (selector(*object)) return object;
        for (kiln::GameObject* child : object->GetChildren()) queue.push_back(child);
    }
    return nullptr;
}

kiln::GameObject* FindBreadthFirst(kiln::GameObject& self, std::string_view exactName) {
    return FindBreadthFirst(self, [&](const kiln::GameObject& object) { return object.GetName() == exactName; });
}

}  // namespace TransformExtensions

namespace KilnExtensions {

bool Contains(kiln::LayerMask layerMask, int32_t layer) {
    // The unsigned remainder keeps the shift below 32, beyond which it would be undefined: layer
    // 33 tests bit 1, and -1 tests bit 31.
    const uint32_t bit = static_cast<uint32_t>(layer) % 32u;
    return (static_cast<uint32_t>(layerMask.value) >> bit & 1u) != 0;
}

bool Contains(kiln::LayerMask layerMask, std::string_view layerName) {
    return Contains(layerMask, kiln::LayerMask::NameToLayer(layerName));
}

}  // namespace KilnExtensions

int32_t QuarnLayerName::LayerIndex() const {
    const int32_t layer = kiln::LayerMask::NameToLayer(m_layerName);
    // Falls back to layer 0, whereas Contains would take -1 as bit 31.
    return layer >= 0 && layer <= 31 ? layer : 0;
}

namespace MaterialExtensions {

void SetGuid(kiln::Material& mat, const std::string& name, std::string_view guid) {
    std::string digits;
    for (const char c : guid) {
        if (c != '-') digits += c;
    }
    // Checked before the first SetInt, so a GUID of the wrong length leaves the material
    // unchanged.
    if (digits.size() != 32) throw std::invalid_argument("a GUID has 32 hexadecimal digits: " + std::string(guid));
    for (int k = 0; k < 8; ++k) {
        // Four hex digits are at most 65535 and fit an int32_t without touching the sign. A GUID
        // starting with "0123" stores 291 in "<name>_1".
        mat.SetInt(name + "_" + std::to_string(k + 1),
                   static_cast<int32_t>(std::stoul(digits.substr(static_cast<std::size_t>(k) * 4, 4), nullptr, 16)));
    }
}

std::optional<std::string> GetGuid(const kiln::Material& mat, const std::string& name) {
    std::string text;
    for (int k = 0; k < 8; ++k) {
        const std::optional<int32_t> part = mat.GetInt(name + "_" + std::to_string(k + 1));
        if (!part) return std::nullopt;
        char group[16];
        // Padding to four digits restores leading zeros, 291 becoming "0123"; without it the
        // groups would run together. The hyphens are not put back.
        std::snprintf(group, sizeof group, "%04x", static_cast<unsigned>(*part));
        text += group;
    }
    return text;
}

// Overwrites the eight properties instead of removing them, so GetGuid still returns a text
// afterwards.
void ClearGuid(kiln::Material& mat, const std::string& name) { SetGuid(mat, name, "00000000-0000-0000-0000-000000000000"); }

bool FloatAsBool(const kiln::Material& material, std::string_view paramName) {
    return material.GetFloat(paramName) != 0.0f;
}

}  // namespace MaterialExtensions

namespace Texture2D_EncodeToTGA {

std::vector<uint8_t> EncodeToTGA(const kiln::Texture2D& tex) {
    std::vector<uint8_t> bytes(18, 0);
    // Type 2 is uncompressed true colour. Sizes are stored low byte first, 300 as 0x2C 0x01, and
    // only their lower 16 bits fit. The descriptor 8 declares eight alpha bits and a bottom-left
    // origin.
    bytes[2] = 2;
    bytes[12] = static_cast<uint8_t>(tex.width() & 0xFF);
    bytes[13] = static_cast<uint8_t>((tex.width() >> 8) & 0xFF);
    bytes[14] = static_cast<uint8_t>(tex.height() & 0xFF);
    bytes[15] = static_cast<uint8_t>((tex.height() >> 8) & 0xFF);
    bytes[16] = 32;
    bytes[17] = 8;
    const std::vector<uint8_t>& raw = tex.GetRawTextureData();
    // Assumes four bytes per pixel; an incomplete group at the end is left out.
    for (std::size_t i = 0; i + 3 < raw.size(); i += 4) {
        bytes.insert(bytes.end(), {raw[i + 3], raw[i + 2], raw[i + 1], raw[i]});
    }
    return bytes;
}

void SaveToTGA(const kiln::Texture2D& tex, const std::string& filePath) {
    const std::vector<uint8_t> bytes = EncodeToTGA(tex);
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // This one check also covers a failed open, since the stream then stays in its failed state
    // through the write.
    if (!out.flush()) throw std::runtime_error("cannot write " + filePath);
}

}  // namespace Texture2D_EncodeToTGA

}  // namespace pitlune
