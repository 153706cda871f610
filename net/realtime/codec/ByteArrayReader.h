#pragma once
// Little-endian cursor reader over received bytes that it does not copy. Every read is
// checked against the stated length: a read past it fails with IndexOutOfRangeException, so a
// reused receive buffer can never leak an earlier datagram's bytes into a message.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace Quarn::Core::UDP {

class ByteArrayReader {
public:
    ByteArrayReader() = default;
    ByteArrayReader(std::span<const uint8_t> arr, int32_t bytes = -1) { SetBytes(arr, bytes); }

    // length = bytes, or the whole array when bytes is negative; a length beyond the array
    // is cut to the array.
    void SetBytes(std::span<const uint8_t> arr, int32_t bytes);

    // The fixed-width reads are inline: a tick message makes hundreds of them.
    bool ReadBool() { return *Take(1) != 0; }
    uint8_t ReadByte() { return *Take(1); }
    uint16_t ReadUInt16() { return LoadLE<uint16_t>(Take(2)); }
    int16_t ReadInt16() { return static_cast<int16_t>(LoadLE<uint16_t>(Take(2))); }
    uint32_t ReadUInt32() { return LoadLE<uint32_t>(Take(4)); }
    int32_t ReadInt32() { return static_cast<int32_t>(LoadLE<uint32_t>(Take(4))); }
    int64_t ReadInt64() { return static_cast<int64_t>(LoadLE<uint64_t>(Take(8))); }
    float ReadFloat() {
        const uint32_t bits = LoadLE<uint32_t>(Take(4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    std::vector<uint8_t> ReadBytes(int32_t num);
    // Reads into dst without allocating.
    void ReadInto(std::span<uint8_t> dst);
    // length 0: a 16-bit count is read first. Bytes are decoded as ASCII; above 127 become '?'.
    std::string ReadString(uint16_t length);

    int32_t GetBytesLeft() const { return m_length - m_cursor; }
    int32_t GetBytesRead() const { return m_cursor; }

private:
    const uint8_t* Take(std::size_t n) {
        if (n > static_cast<std::size_t>(m_length - m_cursor)) [[unlikely]]
            ThrowPastEnd();
        const uint8_t* at = m_payload.data() + m_cursor;
        m_cursor += static_cast<int32_t>(n);
        return at;
    }
    template <typename U>
    static U LoadLE(const uint8_t* at) {
        U v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(at[i]) << (8 * i)));
        return v;
    }
    [[noreturn]] static void ThrowPastEnd();

    std::span<const uint8_t> m_payload;
    int32_t m_cursor = 0;
    int32_t m_length = 0;
};

}  // namespace Quarn::Core::UDP
