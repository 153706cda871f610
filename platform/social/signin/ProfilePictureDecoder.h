#pragma once
// Profile pictures from the social network's picture replies, decoded into engine textures.
// Only PNG and JPEG are read, at most k_maxBytes of reply and k_maxSide pixels a side: anything
// else (another format, a corrupt or truncated image, an oversize one) gives no texture, so a
// hostile reply can neither exhaust memory nor reach a decoder we do not trust.

#include "engine/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace pitlune::QuarnSocial {

struct ProfilePictureLimits {
    static constexpr size_t k_maxBytes = 2 * 1024 * 1024;
    static constexpr int32_t k_maxSide = 1024;
};

// Four bytes a pixel, alpha, red, green, blue, rows from the bottom (the engine's layout).
std::shared_ptr<kiln::Texture2D> DecodeProfilePicture(std::string_view bytes);

}  // namespace pitlune::QuarnSocial
