#include "platform/http/DataEncoding.h"

#include <cctype>

namespace Quarn::Networking::KDP {
namespace {

std::string PercentEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

void DropNulls(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (it->is_null()) {
                it = value.erase(it);
            } else {
                DropNulls(*it);
                ++it;
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) DropNulls(item);
    }
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* RequestStateName(RequestState state) {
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
    if (encoding != DataEncoding::Json && encoding != DataEncoding::URLEncoding) {
        throw std::runtime_error(std::string("Did not find Encoder: ") + DataEncodingName(encoding));
    }
}

std::string UrlEncodePayload(const Dictionary& dictionary) {
    std::string out;
    for (const auto& [key, value] : dictionary.items()) {
        if (!out.empty()) out += '&';
        const std::string text = value.is_null() ? std::string() : value.is_string() ? value.get<std::string>() : value.dump();
        out += PercentEncode(key) + "=" + PercentEncode(text);
    }
    return out;
}

std::string JsonEncodeWithoutNulls(const nlohmann::json& value) {
    if (value.is_null()) return {};
    nlohmann::json copy = value;
    DropNulls(copy);
    return copy.dump();
}

}  // namespace Quarn::Networking::KDP
