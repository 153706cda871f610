#pragma once
// Little-endian cursor reader over received bytes that it does not copy. Every read is
// checked against the stated length: a read past it fails with IndexOutOfRangeException, so a
// reused receive buffer can never leak an earlier datagram's bytes into a message.

#include <cstddef>
#include <cstdint>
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

    bool ReadBool();
    uint8_t ReadByte();
    uint16_t ReadUInt16();
    int16_t ReadInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32();
    int64_t ReadInt64();
    float ReadFloat();
    std::vector<uint8_t> ReadBytes(int32_t num);
    // Reads into dst without allocating.
    void ReadInto(std::span<uint8_t> dst);
    // length 0: a 16-bit count is read first. Bytes are decoded as ASCII; above 127 become '?'.
    std::string ReadString(uint16_t length);

    int32_t GetBytesLeft() const { return m_length - m_cursor; }
    int32_t GetBytesRead() const { return m_cursor; }

private:
    const uint8_t* Take(std::size_t n);

    std::span<const uint8_t> m_payload;
    int32_t m_cursor = 0;
    int32_t m_length = 0;
};

}  // namespace Quarn::Core::UDP
