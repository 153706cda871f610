// The platform request stack's reply decoders on any bytes: a URL-encoded reply always reads as
// a dictionary of texts that the payload encoder writes back to the same dictionary, and a JSON
// reply either reads or fails with the decoder's own error, naming the type asked for.
#include "platform/http/DataEncoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace KDP = Quarn::Networking::KDP;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto pairs = KDP::DecodeResponse<KDP::Dictionary>(KDP::DataEncoding::URLEncoding, bytes, "Dictionary");
    if (bytes.empty() != !pairs.has_value()) std::abort();
    if (pairs) {
        if (!pairs->is_object()) std::abort();
        for (const auto& [key, value] : pairs->items()) {
            if (!value.is_string()) std::abort();
        }
        const std::string encoded = KDP::UrlEncodePayload(*pairs);
        const auto again = KDP::DecodeResponse<KDP::Dictionary>(KDP::DataEncoding::URLEncoding, encoded, "Dictionary");
        if (pairs->empty() ? again.has_value() && !again->empty() : (!again || *again != *pairs)) std::abort();
    }

    try {
        const auto json = KDP::DecodeResponse<nlohmann::json>(KDP::DataEncoding::Json, bytes, "JsonReply");
        if (bytes.empty() != !json.has_value()) std::abort();
    } catch (const std::runtime_error& error) {
        if (std::string_view(error.what()).find("JsonReply") == std::string_view::npos) std::abort();
    }
    try {
        KDP::RequireEncoder(KDP::DataEncoding::MultiPartFormData);
        std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
