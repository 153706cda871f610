#pragma once
// A manager that holds resources past its owner's use of it (subscriptions, tasks, sockets):
// the composition root disposes such managers, in a fixed order, when the session restarts.

namespace pitlune {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace pitlune
