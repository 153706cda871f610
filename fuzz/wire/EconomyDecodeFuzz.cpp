// Decodes arbitrary bytes as one economy or progression record (chosen at build time): a store
// purchase, a crate opening, a drop-rate page, a spin, the web store's unclaimed purchases, a
// pit pass prize claim or the objectives sync. Any input must either decode or fail with the
// reader's exceptions, and a decoded receive-only record writes nothing.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/PurchaseStoreItemResponse.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using Record = PITLUNE_FUZZ_RECORD;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto record = base::ReadWire<Record>(bytes, "fuzz");
        static_assert(!base::kWireWritten<Record>);
        if (record && !base::WriteWire(*record).empty()) std::abort();
    } catch (const base::FormatException&) {
    } catch (const base::InvalidOperationException&) {
    }
    return 0;
}
