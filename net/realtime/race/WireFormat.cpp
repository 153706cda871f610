/*
 * Implements the GUID, text and car-mask helpers that the coders in the member tables call. Reads
 * consume the payload in order, so each must take exactly the bytes its writer produced.
 */
#include "net/realtime/race/WireFormat.h"

#include "base/Exceptions.h"
#include "base/Utf16.h"

#include <array>

namespace QZSimulation::Messages::Wire {

using Quarn::Core::UDP::ByteArrayReader;
using Quarn::Core::UDP::ByteHelpers;

base::Guid ReadGuid(ByteArrayReader& reader) {
    std::array<uint8_t, 16> bytes{};
    reader.ReadInto(bytes);
    return base::Guid::FromByteArray(bytes);
}

void WriteText(pitlune::ByteWriter& writer, std::string_view text) { writer.Write(text, pitlune::TextEncoding::UTF8); }

std::string ReadText(ByteArrayReader& reader) {
    const uint8_t count = reader.ReadByte();
    // A one-byte count cannot exceed 255, so this buffer holds the longest text.
    std::array<uint8_t, 255> bytes{};
    reader.ReadInto(std::span<uint8_t>(bytes.data(), count));
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), count);
    std::string text;
    text.reserve(raw.size());
    // DecodeUtf8 advances pos through the raw bytes; re-encoding each code point keeps the result
    // valid UTF-8.
    std::size_t pos = 0;
    while (pos < raw.size()) base::AppendUtf8(text, base::DecodeUtf8(raw, pos));
    return text;
}

// CarRecordList::Read calls this before sizing its list. Mask 0b1011 with 10-byte records needs 30
// bytes, so 29 left throws and 30 passes.
void CheckRecordsFit(const ByteArrayReader& reader, uint32_t mask, int32_t recordSize) {
    const int64_t records = ByteHelpers::Bitcount(mask);
    const int64_t needed = records * recordSize;
    if (needed > reader.GetBytesLeft())
        throw base::ArgumentOutOfRangeException(
            "carIndiciesMask", "The car mask announces " + std::to_string(records) + " records of " +
                                   std::to_string(recordSize) + " bytes but " +
                                   std::to_string(reader.GetBytesLeft()) + " bytes remain");
}

}  // namespace QZSimulation::Messages::Wire
