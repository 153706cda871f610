#pragma once
// A message's payload as the session layer writes it, for the fuzz targets' round trips.
#include <cstdint>
#include <vector>

#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/UDPMessageBase.h"

inline std::vector<uint8_t> WireBytes(const Quarn::Core::UDP::UDPMessageBase& message) {
    std::vector<uint8_t> out(65536);
    pitlune::ByteWriter writer(out);
    message.Serialize(writer);
    out.resize(static_cast<std::size_t>(writer.Count()));
    return out;
}
