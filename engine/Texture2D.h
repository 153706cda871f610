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
    Texture2D(int32_t width, int32_t height, std::string name = {})
        : m_width(width), m_height(height),
          m_raw(static_cast<std::size_t>(width < 0 ? 0 : width) * static_cast<std::size_t>(height < 0 ? 0 : height) * 4,
                0) {
        SetName(std::move(name));
    }

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    const std::vector<uint8_t>& GetRawTextureData() const { return m_raw; }
    std::vector<uint8_t>& RawTextureData() { return m_raw; }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_raw;
};

}  // namespace kiln
