#pragma once
// Reads the token sequence's replies: the tokens and the address, every other member ignored.

#include "backend/request/ReplyDecoder.h"
#include "backend/rest/BackendTypes.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace pitlune {

template <>
struct ReplyDecoder<TokenStepReply> {
    static constexpr const char* kName = "LoginResponse";
    static std::shared_ptr<TokenStepReply> Decode(std::string_view json) {
        const nlohmann::json value = nlohmann::json::parse(json);  // fails on text that is not JSON
        if (!value.is_object()) throw std::invalid_argument("A login reply must be a JSON object");
        auto reply = std::make_shared<TokenStepReply>();
        auto read = [&](const char* key, std::optional<std::string>& into) {
            auto at = value.find(key);
            if (at != value.end() && at->is_string()) into = at->get<std::string>();
        };
        read("registrationToken", reply->registrationToken);
        read("loginToken", reply->loginToken);
        read("accessToken", reply->accessToken);
        read("ip", reply->ip);
        return reply;
    }
};

}  // namespace pitlune
