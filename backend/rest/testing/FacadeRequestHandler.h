#pragma once
// A request handler for tests below the composition root: it treats a request as the game's
// handler does (drops a body-less request to a path already active or queued and any request
// before login, routes the started and failed events, skips the failed event for quiet
// requests) and hands it to the backend facade with a fixed content hash. Replies reach the
// caller without the game's common reply handling; each decoded reply is counted by type name.

#include "app/GameEventCode.h"
#include "backend/request/Request.h"
#include "backend/rest/QuarnBackend.h"
#include "foundation/EventRouter.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pitlune::testing {

class FacadeRequestHandler final : public IRequestHandler {
public:
    explicit FacadeRequestHandler(std::function<QuarnBackend*()> backend, std::string hash = "hash-1")
        : m_backend(std::move(backend)), m_hash(std::move(hash)) {}

    void ExecuteRequest(const RequestCall& call) override {
        QuarnBackend* backend = m_backend();
        const bool empty = !call.Payload || call.Payload->is_null() || call.Payload->empty();
        if (backend != nullptr && empty && backend->IsRequestActiveOrQueued(call.Url)) {
            dropped.push_back(call.Url);
            return;
        }
        if (backend == nullptr || !backend->IsLoggedIn()) {
            dropped.push_back(call.Url);
            return;
        }
        sent.push_back(call.Url);
        if (!call.IsQuietRequest) EventRouter::Global().RouteEvent(GameEventCode::Network_RequestStarted, call.Url);
        auto onReply = [this, call](const std::shared_ptr<void>& reply) {
            if (!reply) {
                if (call.Fail) call.Fail(-1, "null reply");
                return;
            }
            ++replies[call.Url];
            if (call.Succeed) call.Succeed(reply);
        };
        auto onFailure = [call](int32_t status, const std::string& message) {
            if (call.Fail) call.Fail(status, message);
            if (!call.IsQuietRequest || status == 442) {
                EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed,
                                                 std::vector<std::any>{status, message, call.Url});
            }
        };
        backend->ExecuteRecord(call.Url, m_hash, call.Payload, call.MakeRecord(onReply, onFailure), call.MaxRetries);
    }

    std::vector<std::string> sent;
    std::vector<std::string> dropped;
    std::map<std::string, int> replies;

private:
    std::function<QuarnBackend*()> m_backend;
    std::string m_hash;
};

}  // namespace pitlune::testing
