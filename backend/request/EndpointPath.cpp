#include "backend/request/EndpointPath.h"

#include "platform/http/PercentEncoding.h"

#include <stdexcept>

namespace pitlune {

std::string EncodePathSegment(std::string_view value) {
    // "." and ".." are dot segments: left as they are, a URL resolver folds them and the request
    // reaches another endpoint.
    if (value == ".") return "%2E";
    if (value == "..") return "%2E%2E";
    return platform::PercentEncode(value);
}

namespace endpoint_detail {

std::string FillPlaceholders(std::string_view pattern, const std::string* values, size_t count) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i);
            if (close == std::string_view::npos) throw std::invalid_argument("unclosed placeholder in path");
            const size_t index = std::stoul(std::string(pattern.substr(i + 1, close - i - 1)));
            if (index >= count) throw std::out_of_range("path placeholder without a value");
            out += values[index];
            i = close;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace endpoint_detail
}  // namespace pitlune

#include "backend/request/EndPoints.h"

namespace pitlune {
std::optional<std::string> EndPoints::GetMockEndpoint(const std::string&) { return std::nullopt; }
}  // namespace pitlune
