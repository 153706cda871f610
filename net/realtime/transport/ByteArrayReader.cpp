/*
 * Decodes little-endian values from a byte span: SetBytes rewinds the cursor and sets the limit,
 * then each read advances through Take, the one place that checks bounds. Reads must therefore
 * follow the order in which the fields were written.
 */
#include "net/realtime/transport/ByteArrayReader.h"

#include <cstring>

#include "base/Exceptions.h"

namespace Quarn::Core::UDP {

void ByteArrayReader::SetBytes(std::span<const uint8_t> arr, int32_t bytes) {
    m_payload = arr;
    m_cursor = 0;
    const auto size = static_cast<int32_t>(arr.size());
    // A negative or oversized count selects the whole span; zero leaves nothing to read.
    m_length = (bytes < 0 || bytes > size) ? size : bytes;
}

const uint8_t* ByteArrayReader::Take(std::size_t n) {
    // Throws before the cursor moves, so a failed Take consumes nothing.
    if (n > static_cast<std::size_t>(m_length - m_cursor)) throw base::IndexOutOfRangeException();
    const uint8_t* at = m_payload.data() + m_cursor;
    m_cursor += static_cast<int32_t>(n);
    return at;
}

namespace {
template <typename U>
U LoadLE(const uint8_t* at) {
    U v = 0;
    // Widening to U before the shift keeps the upper bytes of 64-bit values; bytes 34 12 give
    // 0x1234 on any host.
    for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(at[i]) << (8 * i)));
    return v;
}
}  // namespace

bool ByteArrayReader::ReadBool() { return *Take(1) != 0; }
uint8_t ByteArrayReader::ReadByte() { return *Take(1); }
uint16_t ByteArrayReader::ReadUInt16() { return LoadLE<uint16_t>(Take(2)); }
int16_t ByteArrayReader::ReadInt16() { return static_cast<int16_t>(LoadLE<uint16_t>(Take(2))); }
uint32_t ByteArrayReader::ReadUInt32() { return LoadLE<uint32_t>(Take(4)); }
int32_t ByteArrayReader::ReadInt32() { return static_cast<int32_t>(LoadLE<uint32_t>(Take(4))); }
int64_t ByteArrayReader::ReadInt64() { return static_cast<int64_t>(LoadLE<uint64_t>(Take(8))); }

float ByteArrayReader::ReadFloat() {
    const uint32_t bits = LoadLE<uint32_t>(Take(4));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::vector<uint8_t> ByteArrayReader::ReadBytes(int32_t num) {
    // Checked before the cast, which would turn a negative count into a huge size.
    if (num < 0) throw base::ArgumentOutOfRangeException("num");
    const uint8_t* at = Take(static_cast<std::size_t>(num));
    return std::vector<uint8_t>(at, at + num);
}

void ByteArrayReader::ReadInto(std::span<uint8_t> dst) {
    if (dst.empty()) return;
    std::memcpy(dst.data(), Take(dst.size()), dst.size());
}

std::string ByteArrayReader::ReadString(uint16_t length) {
    // Zero means a two-byte length prefix comes first; it stays consumed if the text is then cut
    // short.
    const uint16_t n = length == 0 ? ReadUInt16() : length;
    const uint8_t* at = Take(n);
    // Non-ASCII bytes stay '?', one each: 41 C3 42 gives "A?B".
    std::string out(n, '?');
    for (uint16_t i = 0; i < n; ++i)
        if (at[i] < 0x80) out[i] = static_cast<char>(at[i]);
    return out;
}

}  // namespace Quarn::Core::UDP
