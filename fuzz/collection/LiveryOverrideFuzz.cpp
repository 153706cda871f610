// The remote override reader of livery designs: any text either changes designer fields only or
// leaves the design as it was.

#include "features/collection/liveries/Liveries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pitlune::LiverySettings design;
    design.Id = "fuzz";
    design.Price = 250;
    design.IsOwned = false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const pitlune::LiverySettings before = design;
    const bool applied = design.ApplyOverride(text);
    // Ownership, price and types never change.
    if (design.IsOwned != before.IsOwned || design.Price != before.Price || design.Id != before.Id ||
        design.purchaseType != before.purchaseType || design.liveryType != before.liveryType) {
        std::abort();
    }
    if (!applied && (design.Name != before.Name || design.liveryActive != before.liveryActive)) {
        std::abort();
    }
    return 0;
}
