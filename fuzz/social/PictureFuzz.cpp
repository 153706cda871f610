// Picture replies from the social network: any bytes give a texture within the size limits or
// none; the decoders never read past the reply or crash on a corrupt image.
#include "platform/social/signin/ProfilePictureDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto texture = pitlune::QuarnSocial::DecodeProfilePicture(std::string_view(reinterpret_cast<const char*>(data), size));
    if (texture && (texture->width() > pitlune::QuarnSocial::ProfilePictureLimits::k_maxSide ||
                    texture->height() > pitlune::QuarnSocial::ProfilePictureLimits::k_maxSide ||
                    texture->GetRawTextureData().size() != static_cast<size_t>(texture->width()) * texture->height() * 4))
        std::abort();
    return 0;
}
