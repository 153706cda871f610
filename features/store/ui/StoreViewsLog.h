#pragma once
// The log the store's views write to: a view's own logger when one is set (the tests'), else the
// "Store" section of the game's log.

#include "app/core/QZLogger.h"

#include <memory>

namespace pitlune {

ILogger& StoreViewsLog(const std::shared_ptr<ILogger>& own = nullptr);

}  // namespace pitlune
