#pragma once
// The data platform's endpoints. The paths are fixed; the host is the one the caller sends to
// (the processor's default host when the table is made from a processor). Each table is made
// for its host, so two processors with different hosts never share stale hosts. The keep-alive
// endpoint is listed for completeness; nothing in the client posts to it.

#include "platform/http/QuarnRequest.h"

#include <string>

namespace Quarn::Networking::KDP {

// An endpoint as text: the host followed directly by the path (no separator is added).
inline std::string EndpointText(const GetEndpoint& endpoint) { return endpoint.Host + endpoint.Path; }
inline std::string EndpointText(const PostEndpoint& endpoint) { return endpoint.Host + endpoint.Path; }

struct KelvoraDataPlatformEndPoints {
    static constexpr const char* kKeepAlivePath = "/keepAlive";
    static constexpr const char* kValidatePath = "/api_v2/validate";
    static constexpr const char* kPostEventsPath = "/api_v2/postEvents";
    static constexpr const char* kGetSchemaPath = "/api_v2/schema";

    PostEndpoint k_keepAlive;
    PostEndpoint k_validate;
    PostEndpoint k_postEvents;
    GetEndpoint k_getSchema;

    static KelvoraDataPlatformEndPoints On(const std::string& host) {
        return {{kKeepAlivePath, host}, {kValidatePath, host}, {kPostEventsPath, host}, {kGetSchemaPath, host}};
    }
    static KelvoraDataPlatformEndPoints Of(const RequestProcessor& processor) { return On(processor.DefaultHost()); }
};

}  // namespace Quarn::Networking::KDP
