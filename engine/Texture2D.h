#pragma once
// A texture of the headless engine held as raw pixel bytes, four per pixel in the texture's
// own channel order (alpha, red, green, blue for the 32-bit format), rows from the bottom.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace kiln {

class Texture2D : public Asset {
public:
    Texture2D(int32_t width, int32_t height, std::string name = {}) : m_width(width), m_height(height) { SetName(std::move(name)); }

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    const std::vector<uint8_t>& GetRawTextureData() const { return Pixels(); }
    std::vector<uint8_t>& RawTextureData() { return Pixels(); }

private:
    // The pixels, all zero, are made at their first use: a texture that is made and never drawn
    // or read (a camera's full-screen target before the camera first renders) costs neither the
    // memory nor the time of clearing it. Textures belong to the main thread, like the scene.
    std::vector<uint8_t>& Pixels() const {
        if (!m_made) {
            m_raw.assign(static_cast<std::size_t>(m_width < 0 ? 0 : m_width) * static_cast<std::size_t>(m_height < 0 ? 0 : m_height) * 4, 0);
            m_made = true;
        }
        return m_raw;
    }

    int32_t m_width;
    int32_t m_height;
    mutable std::vector<uint8_t> m_raw;
    mutable bool m_made = false;
};

}  // namespace kiln
