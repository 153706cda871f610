/*
 * Writes GUIDs, text and floats into the caller's buffer. Text is cut by UTF-16 length, encoded,
 * and then stored through Reserve, which checks the room before the offset moves.
 */
#include "net/realtime/codec/ByteWriter.h"

#include <cstring>

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "base/Utf16.h"

namespace pitlune {

ByteWriter::ByteWriter(std::span<uint8_t> data, int32_t offset) : m_data(data), m_offset(offset) {
    // An offset equal to the size is allowed and means a full buffer. A larger one would make
    // Reserve's unsigned subtraction wrap.
    if (offset < 0 || static_cast<std::size_t>(offset) > data.size())
        throw base::ArgumentOutOfRangeException("offset");
}

void ByteWriter::ThrowFull() { throw base::IndexOutOfRangeException(); }

void ByteWriter::Write(const base::Guid& g) {
    const auto bytes = g.ToByteArray();
    Write(std::span<const uint8_t>(bytes));
}

namespace {
// ASCII replaces every non-ASCII character (one per UTF-16 code unit) with '?'.
std::string Encode(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::UTF8) return std::string(utf8);
    // A character outside the basic plane is two code units and so becomes two question marks.
    std::u16string units = base::ToUtf16(utf8);
    std::string out;
    out.reserve(units.size());
    for (char16_t c : units) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}
}  // namespace

void ByteWriter::Write(std::string_view s, TextEncoding encoding) {
    const std::string encoded = Encode(base::TruncateToUtf16Length(s, 64), encoding);
    // 64 code units never exceed 192 UTF-8 bytes, so the count always fits in a byte.
    uint8_t* at = Reserve(1 + encoded.size());
    // The count is in encoded bytes: "é" counts 2 in UTF-8 and 1 in ASCII. Count and text are
    // reserved together, so a failed write leaves no lone count.
    at[0] = static_cast<uint8_t>(encoded.size());
    std::memcpy(at + 1, encoded.data(), encoded.size());
}

void ByteWriter::WriteFixed(std::string_view s, int32_t bytes, TextEncoding encoding) {
    const int32_t room = static_cast<int32_t>(m_data.size()) - m_offset;
    const int32_t k = bytes < room ? bytes : room;
    // A full buffer or a non-positive width writes nothing and raises no error.
    if (k <= 0) return;
    const std::string_view prefix = base::TruncateToUtf16Length(s, static_cast<std::size_t>(k));
    // Five characters for a field of 8 throw, since no padding is added.
    if (base::Utf16Length(prefix) < static_cast<std::size_t>(k))
        throw base::ArgumentOutOfRangeException("s", "The text is shorter than the fixed field.");
    const std::string encoded = Encode(prefix, encoding);
    Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size()));
}

}  // namespace pitlune

namespace Quarn::Core::UDP {

// 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void AndroidByteWriter::Write(float f) {
    uint8_t bytes[4];
    std::memcpy(bytes, &f, 4);  // little-endian host
    uint8_t* at = Reserve(4);
    at[0] = bytes[0];
    at[1] = bytes[1];
    at[2] = bytes[2];
    at[3] = bytes[3];
}

}  // namespace Quarn::Core::UDP
