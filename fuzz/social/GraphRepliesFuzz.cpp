// Graph replies the social facade reads: app-request replies (recipient count), score values and
// formats, and the masking of logged text. None may crash; a count is never negative; a masked
// line never holds the secret it was given.
#include "platform/social/signin/SocialFormats.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (pitlune::QuarnSocial::CountAppRequestRecipients(text) < 0) std::abort();
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object() && json.contains("score")) {
        if (const auto score = pitlune::QuarnSocial::ReadGraphScore(json["score"])) {
            for (int32_t format = 0; format <= 9; ++format)
                (void)pitlune::QuarnSocial::FormatScore(*score, static_cast<pitlune::QuarnSocial::EScoreFormatType>(format));
        }
    }
    const std::string secret = "S3CRETCODE";
    if (pitlune::QuarnSocial::MaskSecrets(text + secret, {secret}).find(secret) != std::string::npos) std::abort();
    (void)pitlune::QuarnSocial::EncodePathSegment(text);
    return 0;
}
