/*
 * Holds the reader's variable-length reads and its setup; each read takes its bytes through Take,
 * which checks the remaining length before moving the cursor.
 */
#include "net/realtime/codec/ByteArrayReader.h"

#include <cstring>

#include "base/Exceptions.h"

namespace Quarn::Core::UDP {

void ByteArrayReader::SetBytes(std::span<const uint8_t> arr, int32_t bytes) {
    m_payload = arr;
    m_cursor = 0;
    const auto size = static_cast<int32_t>(arr.size());
    m_length = (bytes < 0 || bytes > size) ? size : bytes;
}

void ByteArrayReader::ThrowPastEnd() { throw base::IndexOutOfRangeException(); }

std::vector<uint8_t> ByteArrayReader::ReadBytes(int32_t num) {
    // Checked before the cast, which would turn -1 into a huge unsigned size.
    if (num < 0) throw base::ArgumentOutOfRangeException("num");
    const uint8_t* at = Take(static_cast<std::size_t>(num));
    return std::vector<uint8_t>(at, at + num);
}

void ByteArrayReader::ReadInto(std::span<uint8_t> dst) {
    if (dst.empty()) return;
    std::memcpy(dst.data(), Take(dst.size()), dst.size());
}

std::string ByteArrayReader::ReadString(uint16_t length) {
    const uint16_t n = length == 0 ? ReadUInt16() : length;
    const uint8_t* at = Take(n);
    // Bytes from 0x80 up keep this filler, so a two-byte UTF-8 character becomes two question
    // marks.
    std::string out(n, '?');
    for (uint16_t i = 0; i < n; ++i)
        if (at[i] < 0x80) out[i] = static_cast<char>(at[i]);
    return out;
}

}  // namespace Quarn::Core::UDP
