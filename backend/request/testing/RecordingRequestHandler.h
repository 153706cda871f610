#pragma once
// A request handler for the managers' tests: it records every request a manager sends, and the
// test answers or fails each one by its index, in any order, as the backend would.

#include "backend/request/Request.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

class RecordingRequestHandler : public IRequestHandler {
public:
    void ExecuteRequest(const RequestCall& call) override { calls.push_back(call); }
    // With `dropAll` set, the handler refuses every request, as the REST client does when its
    // queue is closed.
    bool TryExecuteRequest(const RequestCall& call) override {
        if (dropAll) return false;
        calls.push_back(call);
        return true;
    }
    template <class T>
    void Succeed(size_t index, std::shared_ptr<T> reply) {
        auto succeed = calls.at(index).Succeed;  // a copy: the callback may send more requests
        succeed(std::static_pointer_cast<void>(reply));
    }
    void Fail(size_t index, int32_t status = 500, const std::string& message = "Internal Server Error") {
        auto fail = calls.at(index).Fail;
        fail(status, message);
    }
    const RequestCall& Last() const { return calls.back(); }
    size_t CountTo(const std::string& url) const {
        size_t n = 0;
        for (const auto& call : calls) n += call.Url == url ? 1 : 0;
        return n;
    }

    std::vector<RequestCall> calls;
    bool dropAll = false;
};

}  // namespace pitlune::testing
