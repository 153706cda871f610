/*
 * The fallback logger is built on first use and then shared by later callers.
 */
#include "features/store/ui/StoreViewsLog.h"

namespace pitlune {

ILogger& StoreViewsLog(const std::shared_ptr<ILogger>& own) {
    static QZLogger logger("Store");
    return own ? *own : logger;
}

}  // namespace pitlune
