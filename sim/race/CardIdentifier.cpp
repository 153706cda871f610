#include "sim/race/CardIdentifier.h"

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

#include <algorithm>
#include <vector>

namespace pitlune {

namespace {

base::Guid ParseForWriting(const std::string& guid) {
    if (guid.empty()) throw base::Exception("Can't serialize a card identifier with a null Guid");
    return base::Guid::Parse(guid);
}

}  // namespace

CardIdentifier CardIdentifier::WithLevelOffsetBy(int32_t offset) const {
    const int64_t level = static_cast<int64_t>(Level) + offset;
    if (level < 0) {
        throw base::Exception("Zero-indexing card level of " + Guid +
                              " resulted in a level < 0. Zero-indexing likely being applied to loadout assets.");
    }
    return CardIdentifier(Guid, static_cast<int32_t>(static_cast<uint32_t>(level)));
}

std::array<uint8_t, CardIdentifier::k_byteLength> CardIdentifier::ToByteArray() const {
    const auto guidBytes = ParseForWriting(Guid).ToByteArray();
    std::array<uint8_t, k_byteLength> bytes{};
    bytes[0] = static_cast<uint8_t>(Level);
    std::copy(guidBytes.begin(), guidBytes.end(), bytes.begin() + 1);
    return bytes;
}

// An empty slot (a team without a second driver) travels as the empty GUID and reads back as an
// empty slot, so a loadout that holds one can be sent to the race and read back from it.
void CardIdentifier::Serialize(ByteWriter& writer) const {
    const base::Guid guid = Guid.empty() ? base::Guid::Empty : base::Guid::Parse(Guid);
    writer.Write(static_cast<uint8_t>(Level));
    writer.Write(guid);
}

CardIdentifier CardIdentifier::Deserialize(Quarn::Core::UDP::ByteArrayReader& reader) {
    const uint8_t level = reader.ReadByte();
    const std::vector<uint8_t> guidBytes = reader.ReadBytes(16);
    const base::Guid guid = base::Guid::FromByteArray(guidBytes);
    return CardIdentifier(guid.IsEmpty() ? std::string() : guid.ToString(), level);
}

std::size_t CardIdentifier::Hash() const {
    const std::size_t guidHash = std::hash<std::string>{}(Guid);
    return guidHash ^ (std::hash<int32_t>{}(Level) + 0x9e3779b97f4a7c15ull + (guidHash << 6) + (guidHash >> 2));
}

}  // namespace pitlune
