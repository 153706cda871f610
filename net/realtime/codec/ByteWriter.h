#pragma once
// Little-endian cursor writer over a buffer that somebody else owns. It never grows the
// buffer: a write that does not fit fails with IndexOutOfRangeException and stores nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace base { class Guid; }

namespace pitlune {

enum class TextEncoding { ASCII, UTF8 };

class ByteWriter {
public:
    ByteWriter(std::span<uint8_t> data, int32_t offset = 0);
    virtual ~ByteWriter() = default;

    std::span<uint8_t> Data() const { return m_data; }
    int32_t Count() const { return m_offset; }
    // The bytes written so far (from the start of the buffer).
    std::span<const uint8_t> Written() const { return m_data.first(static_cast<std::size_t>(m_offset)); }

    void Reset() { m_offset = 0; }

    // The fixed-width writes are inline: a tick message makes hundreds of them.
    void Write(std::span<const uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
    }
    void Write(uint8_t b) { *Reserve(1) = b; }
    void Write(bool b) { *Reserve(1) = b ? 1 : 0; }
    void Write(uint16_t u) { StoreLE(Reserve(2), u); }
    void Write(int16_t u) { StoreLE(Reserve(2), static_cast<uint16_t>(u)); }
    void Write(uint32_t i) { StoreLE(Reserve(4), i); }
    void Write(int32_t i) { StoreLE(Reserve(4), static_cast<uint32_t>(i)); }
    void Write(int64_t l) { StoreLE(Reserve(8), static_cast<uint64_t>(l)); }
    virtual void Write(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        StoreLE(Reserve(4), bits);
    }
    void Write(const base::Guid& g);
    // A one-byte count, then the encoded bytes of at most the first 64 UTF-16 code units of s.
    void Write(std::string_view s, TextEncoding encoding);
    // The first min(bytes, room left) characters of s, encoded, with no count and no padding.
    void WriteFixed(std::string_view s, int32_t bytes, TextEncoding encoding);

    // Anything else (an int literal, a double) must be cast to one of the widths above, so the
    // number of bytes written is always visible at the call site.
    template <typename T>
        requires(!std::is_same_v<T, uint8_t> && !std::is_same_v<T, bool> && !std::is_same_v<T, uint16_t> &&
                 !std::is_same_v<T, int16_t> && !std::is_same_v<T, uint32_t> && !std::is_same_v<T, int32_t> &&
                 !std::is_same_v<T, int64_t> && !std::is_same_v<T, float> && std::is_arithmetic_v<T>)
    void Write(T) = delete;

protected:
    uint8_t* Reserve(std::size_t n) {
        if (n > m_data.size() - static_cast<std::size_t>(m_offset)) [[unlikely]]
            ThrowFull();
        uint8_t* at = m_data.data() + m_offset;
        m_offset += static_cast<int32_t>(n);
        return at;
    }
    template <typename U>
    static void StoreLE(uint8_t* at, U v) {
        for (std::size_t i = 0; i < sizeof(U); ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    [[noreturn]] static void ThrowFull();

private:
    std::span<uint8_t> m_data;
    int32_t m_offset;
};

}  // namespace pitlune

namespace Quarn::Core::UDP {

// The writer of the in-process race transport: stores floats byte by byte, lowest first.
// Its bytes are identical to ByteWriter's.
class AndroidByteWriter : public pitlune::ByteWriter {
public:
    using ByteWriter::ByteWriter;
    using ByteWriter::Write;
    void Write(float f) override;
};

struct ByteHelpers {
    // Population count by pairwise summation.
    static constexpr int32_t Bitcount(uint32_t value) {
        value = value - ((value >> 1) & 0x55555555u);
        value = (value & 0x33333333u) + ((value >> 2) & 0x33333333u);
        value = (value + (value >> 4)) & 0x0F0F0F0Fu;
        return static_cast<int32_t>((value * 0x01010101u) >> 24);
    }
};

}  // namespace Quarn::Core::UDP
