#pragma once
// The season tests' request handler: records every request; a test answers one by index.

#include "backend/request/Request.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune {

// Records every request the manager sends; a test answers it by index.
class RecordingHandler : public IRequestHandler {
public:
    void ExecuteRequest(const RequestCall& call) override { calls.push_back(call); }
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
    void Fail(size_t index, int32_t status = 500, const std::string& message = "boom") {
        auto fail = calls.at(index).Fail;
        fail(status, message);
    }
    const RequestCall& Last() const { return calls.back(); }

    std::vector<RequestCall> calls;
    bool dropAll = false;
};

}  // namespace pitlune
