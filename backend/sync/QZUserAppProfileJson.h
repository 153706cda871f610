#pragma once
// The game profile built from a reply's JSON text (the debug tools and cached replies take
// this road instead of the generated reader): the members of its "user" object that the
// client shows, and the crate slots of the top-level "crates" list.

#include "wire/core/messages/QZUserAppProfile.h"

#include <functional>
#include <string_view>

namespace pitlune {

class QZUserAppProfileJson {
public:
    static constexpr int32_t k_numCrateSlots = 4;
    using ErrorLog = std::function<void(std::string_view)>;

    // Missing keys keep their defaults; crateIDs and crateRecordIDs always hold 4 entries.
    // A crate whose "slotIndex" is outside 0..3 is logged and skipped; two crates in one slot
    // fail with InvalidOperationException "Multiple crates in slot <n>". Errors go to `log`
    // (the logging hub under "QZUserAppProfile" by default).
    static QZUserAppProfile Parse(std::string_view json, const ErrorLog& log = {});
};

}  // namespace pitlune
