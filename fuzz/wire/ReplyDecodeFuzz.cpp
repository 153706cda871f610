// Decodes arbitrary bytes as one backend reply (chosen at build time). Any input must either
// decode or fail with the reader's exceptions; a decoded written record must write text that
// decodes to an equal record.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "base/JsonWireWriter.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using Reply = pitlune::PITLUNE_FUZZ_REPLY;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto reply = base::ReadWire<Reply>(bytes, "fuzz");
        if constexpr (base::kWireWritten<Reply>) {
            if (reply) {
                const auto back = base::ReadWire<Reply>(base::WriteWire(*reply), "fuzz");
                if (!back || !base::WireEqual(*back, *reply)) std::abort();
            }
        } else if (reply && !base::WriteWire(*reply).empty()) {
            std::abort();  // a receive-only reply writes nothing
        }
    } catch (const base::FormatException&) {
    } catch (const base::InvalidOperationException&) {
    }
    return 0;
}
