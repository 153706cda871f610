#pragma once
// The shared time provider the composition root hands to every manager that takes one: the
// game's server time, or the device's UTC time when no game exists.

#include "app/game/ICurrentTimeProvider.h"

namespace pitlune {

class QZServerTimeProvider final : public ICurrentTimeProvider {
public:
    base::DateTime Now() const override;
};

}  // namespace pitlune
