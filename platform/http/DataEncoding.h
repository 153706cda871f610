#pragma once
// Payload encoders and reply decoders of the platform requests, chosen by DataEncoding.

#include "platform/http/PercentEncoding.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quarn::Networking::KDP {

enum class RequestType : int32_t { GET = 0, POST = 1 };
enum class DataEncoding : int32_t { MultiPartFormData = 0, URLEncoding = 1, Json = 2 };
enum class RequestState : int32_t {
    PendingRun = 0,
    RunningRequest = 1,
    PendingRead = 2,
    ReadingResponse = 3,
    Finished = 4,
    Cancelled = 5,
    Failed = 6,
    RetryPending = 7,
    RetryDelayed = 8,
};

const char* RequestStateName(RequestState state);
const char* DataEncodingName(DataEncoding encoding);

using Dictionary = nlohmann::ordered_json;

// "key=value" pairs joined by "&", both sides percent-encoded over their UTF-8 bytes (A-Z, a-z,
// 0-9 and "-._~" kept; a value's text form, empty for null).
std::string UrlEncodePayload(const Dictionary& dictionary);
// Compact JSON with object members holding null left out, at every depth.
std::string JsonEncodeWithoutNulls(const nlohmann::json& value);

// Fails with "Did not find Encoder: <name>" for an encoding without an encoder.
void RequireEncoder(DataEncoding encoding);

// Decodes a reply body into T: no value for an empty body; JSON for the Json encoding; pairs
// for URLEncoding (into a dictionary only).
template <class T>
std::optional<T> DecodeResponse(DataEncoding encoding, std::string_view body, const char* typeName) {
    RequireEncoder(encoding);
    if (body.empty()) return std::nullopt;
    if (encoding == DataEncoding::Json) {
        try {
            return nlohmann::json::parse(body).get<T>();
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("Failed to deserialize JSON response to ") + typeName + ": " + error.what());
        }
    }
    if constexpr (std::is_same_v<T, Dictionary> || std::is_same_v<T, nlohmann::json>) {
        T out = T::object();
        size_t start = 0;
        while (start <= body.size()) {
            const size_t end = std::min(body.find('&', start), body.size());
            std::string_view pair = body.substr(start, end - start);
            const size_t eq = pair.find('=');
            if (eq != std::string_view::npos && pair.find('=', eq + 1) == std::string_view::npos) {
                out[pitlune::platform::PercentDecode(pair.substr(0, eq))] = pitlune::platform::PercentDecode(pair.substr(eq + 1));
            }
            start = end + 1;
        }
        return out;
    } else {
        throw std::runtime_error(std::string("Failed to decode URL-encoded response to ") + typeName +
                                 ": only dictionaries are read from URL-encoded replies");
    }
}

}  // namespace Quarn::Networking::KDP
