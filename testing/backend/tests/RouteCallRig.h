#pragma once
// A logged-in player of the fixture's game side and plain JSON calls through the real REST
// client, for the route tests that read exactly what the fixture answered.

#include "backend/rest/testing/RestRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace pitlune {

struct RouteJsonReply {
    nlohmann::json json;
};

template <>
struct ReplyDecoder<RouteJsonReply> {
    static std::string Name() { return "RouteJsonReply"; }
    static std::shared_ptr<RouteJsonReply> Decode(std::string_view text) {
        return std::make_shared<RouteJsonReply>(RouteJsonReply{nlohmann::json::parse(text)});
    }
};

namespace testing {

struct RouteAnswer {
    bool done = false;
    int32_t status = 0;
    std::string message;
    nlohmann::json json;
};

// One plain JSON call through the rig's REST client: a POST with the body, or a GET without one,
// run until it is answered.
inline RouteAnswer CallRoute(RestRig& rig, const std::string& path, std::optional<Payload> body, std::optional<std::string> hash) {
    auto answer = std::make_shared<RouteAnswer>();
    rig.facade->Execute<RouteJsonReply>(
        path, std::move(hash), body,
        [answer](const std::shared_ptr<RouteJsonReply>& reply) {
            answer->done = true;
            answer->status = 200;
            answer->json = reply->json;
        },
        [answer](int32_t status, const std::string& message) {
            answer->done = true;
            answer->status = status;
            answer->message = message;
        },
        0);
    EXPECT_TRUE(rig.RunUntil([&] { return answer->done; })) << path;
    return *answer;
}

// The coherent world on the fixture with its game side off, as the program's embedded backend
// serves it, and plain JSON calls to it.
class WorldRouteRig {
public:
    WorldRouteRig() {
        rig.backend.UseCoherentWorld();
        rig.Start();
    }
    RouteAnswer Call(const std::string& path, std::optional<Payload> body = Payload::object()) {
        return CallRoute(rig, path, std::move(body), std::string("hash"));
    }

    RestRig rig;
};

class RouteCallRig {
public:
    RouteCallRig() {
        rig.backend.EnableGameSide();
        LogIn();
    }

    // A new install: a fresh token store, so the token sequence makes a new player.
    void LogIn() {
        rig.backendStore = std::make_shared<InMemoryKeyValueStore>();
        rig.Start();
        rig.facade->LogInWithDeviceId();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
        player = rig.facade->UserId();
    }

    // A POST with the body, or a GET without one; the content hash is the fixture's unless given.
    RouteAnswer Call(const std::string& path, std::optional<Payload> body = Payload::object(),
                     std::optional<std::string> hash = std::nullopt) {
        return CallRoute(rig, path, std::move(body), hash ? hash : rig.backend.ContentHash());
    }
    int64_t Balance(const char* key) { return rig.backend.Profile(player).at(key).get<int64_t>(); }

    RestRig rig;
    std::string player;
};

}  // namespace testing
}  // namespace pitlune
