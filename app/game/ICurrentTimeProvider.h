#pragma once
// The current time as a manager should see it; injected, so that tests set the clock.

#include "base/DateTime.h"

namespace pitlune {

class ICurrentTimeProvider {
public:
    virtual ~ICurrentTimeProvider() = default;
    // UTC.
    virtual base::DateTime Now() const = 0;
};

}  // namespace pitlune
