#pragma once
// Pieces the REST client's source files share.

#include "backend/rest/QuarnBackend_RESTAPI.h"

#include <exception>
#include <string>
#include <utility>

namespace pitlune {

// Runs a caller's callback; one that throws is logged and the send routine goes on.
template <class F>
bool QuarnBackend_RESTAPI::Guarded(const char* what, F&& call) {
    std::string error;
    if (Stage(error, std::forward<F>(call))) return true;
    LogCallbackFailure(what, error.c_str());
    return false;
}

template <class F>
bool QuarnBackend_RESTAPI::Stage(std::string& error, F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& thrown) {
        error = thrown.what();
    } catch (...) {
        error = "an unknown error";
    }
    return false;
}

namespace rest_detail {
inline constexpr const char* kFactoryPath = "reg/factory";
inline constexpr const char* kRegisterPath = "api/game/register_v2";
inline constexpr const char* kLoginPath = "api/game/login_v2";
inline constexpr const char* kRefreshPath = "api/refresh";
inline constexpr const char* kAssociatePath = "api/game/associate";
inline constexpr int32_t kStepRetries = 10;
std::string Sha1Hex(const std::string& bytes);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
}  // namespace rest_detail

}  // namespace pitlune
