// Any datagram: the header reader never reads past the datagram, and a header that reads
// back serialises to the same 42 bytes; the proof check never fails on garbage.
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

using namespace Quarn::Core::UDP;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the stated length, so reads past it inside the buffer are tried too.
    if (size == 0) return 0;
    const int32_t stated = static_cast<int32_t>(data[0]) - 1;  // -1 means the whole buffer
    std::vector<uint8_t> buffer(data + 1, data + size);
    ByteArrayReader reader(buffer, stated);
    QuarnUDPProtocolHeader header(reader);
    if (header.protocolId == 255 && header.version == 0) return 0;

    std::vector<uint8_t> out(QuarnUDPProtocolHeader::GetSize());
    pitlune::ByteWriter writer(out);
    header.Serialize(writer);
    if (std::memcmp(out.data(), buffer.data(), out.size()) != 0) __builtin_trap();
    (void)ProofOfIdentity::Check("0f8fad5b-d9cb-469f-a165-70867728950e", header.serverId, header);
    // Whatever payload follows, the reader refuses to run past the datagram.
    try {
        while (true) reader.ReadUInt32();
    } catch (...) {
    }
    return 0;
}
