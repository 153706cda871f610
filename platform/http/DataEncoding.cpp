/*
 * Turns request payloads into URL-encoded or JSON text and names the request enums for messages.
 * The two encoders treat null differently: the URL form keeps the key with an empty value, while
 * the JSON form drops the member.
 */
#include "platform/http/DataEncoding.h"

#include "platform/http/PercentEncoding.h"

namespace Quarn::Networking::KDP {
namespace {

void DropNulls(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (it->is_null()) {
                // erase returns the iterator after the removed member, so only the other branch
                // advances.
                it = value.erase(it);
            } else {
                DropNulls(*it);
                ++it;
            }
        }
    } else if (value.is_array()) {
        // Null elements stay, since removing them would shift later indexes:
        // {"a":[1,null],"b":null} becomes {"a":[1,null]}.
        for (auto& item : value) DropNulls(item);
    }
}

}  // namespace

const char* RequestStateName(RequestState state) {
    // Indexed by the enum's numeric value, so the order must match RequestState, 0 to 8.
    static const char* names[] = {"PendingRun", "RunningRequest", "PendingRead", "ReadingResponse", "Finished",
                                  "Cancelled",  "Failed",         "RetryPending", "RetryDelayed"};
    return names[static_cast<int>(state)];
}

const char* DataEncodingName(DataEncoding encoding) {
    switch (encoding) {
        case DataEncoding::MultiPartFormData: return "MultiPartFormData";
        case DataEncoding::URLEncoding: return "URLEncoding";
        case DataEncoding::Json: return "Json";
    }
    return "Unknown";
}

void RequireEncoder(DataEncoding encoding) {
    // DecodeResponse calls this before its empty-body check, so MultiPartFormData throws even for
    // an empty reply.
    if (encoding != DataEncoding::Json && encoding != DataEncoding::URLEncoding) {
        throw std::runtime_error(std::string("Did not find Encoder: ") + DataEncodingName(encoding));
    }
}

std::string UrlEncodePayload(const Dictionary& dictionary) {
    std::string out;
    for (const auto& [key, value] : dictionary.items()) {
        if (!out.empty()) out += '&';
        // Strings skip dump(), which would add quotes: {"a":1,"b":null,"c":"x y"} gives
        // a=1&b=&c=x%20y.
        const std::string text = value.is_null() ? std::string() : value.is_string() ? value.get<std::string>() : value.dump();
        out += pitlune::platform::PercentEncode(key) + "=" + pitlune::platform::PercentEncode(text);
    }
    return out;
}

std::string JsonEncodeWithoutNulls(const nlohmann::json& value) {
    // A null root gives empty text, not "null".
    if (value.is_null()) return {};
    nlohmann::json copy = value;
    DropNulls(copy);
    return copy.dump();
}

}  // namespace Quarn::Networking::KDP
