// Clip files of any content into the decoder the audio layer loads clips with: a clip either
// decodes to whole frames of one to eight channels or is refused with its reason.

#include "media/audio/OpenALAudio.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    const auto clip = pitlune::audio::DecodeClipMemory(data, size, "fuzz", &error);
    if (clip) {
        if (clip->channels < 1 || clip->channels > 8 || clip->frequency <= 0) std::abort();
        if (clip->samples.size() % static_cast<std::size_t>(clip->channels) != 0) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
