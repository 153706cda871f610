#pragma once
// The dictionary form of JSON the backend client speaks where no typed record applies: request
// bodies, error bodies, token claims and untyped replies. Entries keep the order they were
// added, so an encoded body lists its keys as the caller wrote them.

#include "base/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace pitlune {

using Payload = nlohmann::ordered_json;

// Compact JSON text of a dictionary.
inline std::string EncodePayload(const Payload& payload) { return payload.dump(); }

// The JSON object in the text, or none when the text is not JSON, nests deeper than
// base::kJsonMaxDepth (so no copy or dump of it recurses further) or its top value is not an object.
inline std::optional<Payload> DecodePayloadObject(std::string_view text) {
    if (base::JsonNestsDeeper(text)) return std::nullopt;
    Payload value = Payload::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

}  // namespace pitlune
