#pragma once
// The encoding rules shared by the race payloads: indices and enumerations as one byte,
// GUIDs as 16 bytes, counted UTF-8 texts, 32-bit car masks with one record per set bit in
// ascending car index. Quantised floats are MathHelpers' remaps.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace QZSimulation::Messages::Wire {

// Only the low 8 bits travel: -1 goes out as 255.
constexpr uint8_t ToByte(int32_t value) { return static_cast<uint8_t>(value); }

// The bit of a car index in a car mask; the index is taken modulo 32, as the race server's
// 32-bit shift takes it.
constexpr uint32_t CarBit(int32_t carIndex) { return 1u << (static_cast<uint32_t>(carIndex) & 31u); }

base::Guid ReadGuid(Quarn::Core::UDP::ByteArrayReader& reader);

// A count byte, then at most the first 64 UTF-16 code units of the text in UTF-8.
void WriteText(pitlune::ByteWriter& writer, std::string_view text);
// A count byte and that many bytes of UTF-8; malformed bytes read as U+FFFD.
std::string ReadText(Quarn::Core::UDP::ByteArrayReader& reader);

// Fails with ArgumentOutOfRangeException when the records a car mask announces cannot all be
// in what is left of the payload, before any of them is read or allocated.
void CheckRecordsFit(const Quarn::Core::UDP::ByteArrayReader& reader, uint32_t mask, int32_t recordSize);

}  // namespace QZSimulation::Messages::Wire
