/*
 * Checks the byte layout that the writer and reader work with: little-endian integers, counted and
 * fixed-width strings, floats and GUIDs, along with the bounds each side enforces. Tests write
 * into a vector sized up front, then compare raw bytes or read them back. The bytes carry no type
 * or field marks, so reads must repeat the order and widths of the writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

using pitlune::ByteWriter;
using pitlune::TextEncoding;
using Quarn::Core::UDP::AndroidByteWriter;
using Quarn::Core::UDP::ByteArrayReader;
using Quarn::Core::UDP::ByteHelpers;

namespace {

// Taking int lets computed values such as int(bits & 0xFF) stand in the braces, where a uint8_t
// list would reject them as narrowing.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Copies just the bytes written so far, so the unused tail of a larger buffer stays out of the
// comparison: 22 of 32 in the integer test.
std::vector<uint8_t> Written(const ByteWriter& w) { return {w.Written().begin(), w.Written().end()}; }

TEST(ByteWriter, IntegersAreLittleEndian) {
    std::vector<uint8_t> buf(32);
    ByteWriter w(buf);
    // The braced type picks the overload and so the width on the wire; a bare literal would go out
    // as a four-byte int.
    w.Write(uint16_t{0x1234});
    EXPECT_EQ(w.Count(), 2);
    w.Write(int16_t{-2});
    w.Write(uint32_t{0xA1B2C3D4u});
    w.Write(int32_t{-1});
    w.Write(int64_t{0x0102030405060708});
    w.Write(true);
    w.Write(uint8_t{0x7F});
    EXPECT_EQ(Written(w), Bytes({0x34, 0x12, 0xFE, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0xFF, 0xFF, 0xFF, 0xFF,
                                 8, 7, 6, 5, 4, 3, 2, 1, 1, 0x7F}));

    // Limiting the reader to the written count makes the final zero bytes left prove that the
    // reads took exactly what the writes put down.
    ByteArrayReader r(buf, w.Count());
    EXPECT_EQ(r.ReadUInt16(), 0x1234);
    EXPECT_EQ(r.ReadInt16(), -2);
    EXPECT_EQ(r.ReadUInt32(), 0xA1B2C3D4u);
    EXPECT_EQ(r.ReadInt32(), -1);
    EXPECT_EQ(r.ReadInt64(), 0x0102030405060708);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadByte(), 0x7F);
    EXPECT_EQ(r.GetBytesLeft(), 0);
}

TEST(ByteWriter, WriteThatDoesNotFitStoresNothing) {
    std::vector<uint8_t> buf(3, 0xEE);
    ByteWriter w(buf);
    w.Write(uint16_t{1});
    // One of the three bytes is free and four are needed. The 0xEE fill would reveal a partly
    // stored value, and the count must stay at 2.
    EXPECT_THROW(w.Write(uint32_t{7}), base::IndexOutOfRangeException);
    EXPECT_EQ(w.Count(), 2);
    EXPECT_EQ(buf[2], 0xEE);
    w.Reset();
    EXPECT_EQ(w.Count(), 0);
}

TEST(ByteWriter, CountedStringsKeepAtMost64Characters) {
    std::vector<uint8_t> buf(256);
    ByteWriter w(buf);
    w.Write(std::string(70, 'a'), TextEncoding::UTF8);
    // One count byte plus the 64 characters kept from 70.
    EXPECT_EQ(w.Count(), 65);
    EXPECT_EQ(buf[0], 64);
    w.Reset();
    w.Write(std::string(), TextEncoding::UTF8);
    EXPECT_EQ(Written(w), Bytes({0}));

    // The count is the number of encoded bytes: 64 two-byte characters give 128.
    w.Reset();
    std::string accents;
    for (int i = 0; i < 70; ++i) accents += "\xC3\xA9";
    w.Write(accents, TextEncoding::UTF8);
    EXPECT_EQ(buf[0], 128);
    EXPECT_EQ(w.Count(), 129);

    // ASCII turns each non-ASCII character into one '?'.
    w.Reset();
    w.Write("h\xC3\xA9!", TextEncoding::ASCII);
    EXPECT_EQ(Written(w), Bytes({3, 'h', '?', '!'}));
}

TEST(ByteWriter, FixedFieldsHaveNoCountAndStopAtTheEnd) {
    std::vector<uint8_t> buf(10);
    ByteWriter w(buf);
    // The text is cut to the field's 8 characters, and no count byte precedes them.
    w.WriteFixed("ABCDEFGHIJ", 8, TextEncoding::UTF8);
    EXPECT_EQ(Written(w), Bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
    w.WriteFixed("XYZ", 8, TextEncoding::UTF8);  // room for two more
    EXPECT_EQ(w.Count(), 10);
    EXPECT_EQ(buf[9], 'Y');
    ByteWriter shortText(buf);
    // Text shorter than its field is refused, not padded.
    EXPECT_THROW(shortText.WriteFixed("ABC", 8, TextEncoding::UTF8), base::ArgumentOutOfRangeException);
}

TEST(ByteWriter, FloatsAndGuids) {
    // Negative zero, a subnormal and a NaN with payload bits would expose any conversion by value.
    // Comparisons go through the bits because a NaN never equals itself and -0.0f equals 0.0f.
    const float values[] = {0.0f, -0.0f, 1.5f, -3.25e-40f, std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7FC12345u)};
    for (float f : values) {
        std::vector<uint8_t> a(4), b(4);
        ByteWriter wa(a);
        AndroidByteWriter wb(b);
        wa.Write(f);
        wb.Write(f);
        EXPECT_EQ(a, b);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        EXPECT_EQ(a, Bytes({int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF), int(bits >> 24)}));
        ByteArrayReader r(a);
        EXPECT_EQ(std::bit_cast<uint32_t>(r.ReadFloat()), bits);
    }

    std::vector<uint8_t> buf(16);
    ByteWriter w(buf);
    w.Write(base::Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
    // The first three GUID groups are stored little-endian (00112233 becomes 33 22 11 00), while
    // the last eight bytes keep their text order.
    EXPECT_EQ(buf, Bytes({0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
}

TEST(ByteArrayReader, StringsAndCursor) {
    auto counted = Bytes({3, 0, 'A', 'B', 'C'});
    ByteArrayReader r(counted);
    // An argument of 0 reads a two-byte count first, here 3, making 5 bytes in all. The writer's
    // counted strings start with a single count byte, so this call does not mirror them.
    EXPECT_EQ(r.ReadString(0), "ABC");
    EXPECT_EQ(r.GetBytesRead(), 5);

    auto plain = Bytes({'A', 0xC8, 'C'});
    ByteArrayReader p(plain);
    // A positive argument is the length itself, with no count read; the non-ASCII byte 0xC8 comes
    // back as '?'.
    EXPECT_EQ(p.ReadString(3), "A?C");

    std::vector<uint8_t> fifty(50);
    ByteArrayReader f;
    // A length of -1 takes the whole array.
    f.SetBytes(fifty, -1);
    EXPECT_EQ(f.GetBytesLeft(), 50);
    f.ReadBytes(42);
    EXPECT_EQ(f.GetBytesLeft(), 8);
}

// A reused receive buffer holds an earlier, longer datagram behind the current one: reads
// must stop at the current datagram's length.
TEST(ByteArrayReader, ReadsStopAtTheStatedLengthNotTheBuffer) {
    std::vector<uint8_t> reused = Bytes({1, 2, 3, 0xAA, 0xBB, 0xCC, 0xDD});
    ByteArrayReader r(reused, 3);
    EXPECT_EQ(r.ReadUInt16(), 0x0201);
    // One byte is left and two are needed. The failed read leaves the cursor at 2, so the next
    // ReadByte still gets the 3.
    EXPECT_THROW(r.ReadUInt16(), base::IndexOutOfRangeException);
    EXPECT_EQ(r.GetBytesRead(), 2);
    EXPECT_EQ(r.ReadByte(), 3);
    EXPECT_THROW(r.ReadByte(), base::IndexOutOfRangeException);
    EXPECT_THROW(r.ReadBytes(-1), base::ArgumentOutOfRangeException);

    ByteArrayReader counted(reused, 4);
    EXPECT_THROW(counted.ReadString(0), base::IndexOutOfRangeException);  // count 0x0201 > 2 left

    ByteArrayReader oversized(reused, 1000);  // a length beyond the array is cut to it
    EXPECT_EQ(oversized.GetBytesLeft(), 7);
}

TEST(ByteHelpers, Bitcount) {
    // 0x00F0F00F has three digits of F with four bits each, giving 12; 0x80000001 covers both end
    // bits.
    const std::pair<uint32_t, int> cases[] = {{0u, 0}, {0xFFFFFFFFu, 32}, {0x80000001u, 2}, {0x00F0F00Fu, 12}, {1u, 1}};
    for (auto [v, n] : cases) EXPECT_EQ(ByteHelpers::Bitcount(v), n) << v;
}

}  // namespace
