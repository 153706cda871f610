/*
 * Checks the helpers that read and write bit fields and single bits in 8-bit and 16-bit values.
 * Both widths follow the same scheme, a start index counted from the lowest bit and a length, so
 * the tests put them side by side. Writes return a new value, and bad arguments are told apart by
 * the parameter name and message of the error.
 */
#include "sim/race/ByteExtensions.h"
#include "sim/race/UShortExtensions.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using QZSimulation::Helpers::ByteExtensions;
using QZSimulation::Helpers::UShortExtensions;

// The parameter name has to match exactly, the message only in part. FAIL records the failure and
// leaves this helper, not the calling test, so later checks there still run.
template <typename F>
void ExpectOutOfRange(F&& call, const std::string& param, const std::string& message) {
    try {
        call();
        FAIL() << "expected an out-of-range error on " << param;
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), param);
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

TEST(ByteExtensionsTest, FieldsReadAndWriteOnlyTheirBits) {
    // 0xB4 is 10110100, and its bits 2 to 4 are 101, which is 5. Writing 2 there clears those bits
    // to give 0xA0, then adds 2 << 2 = 8 to give 0xA8.
    EXPECT_EQ(ByteExtensions::ReadValue(0xB4, 2, 3), 5);
    EXPECT_EQ(ByteExtensions::WithValue(0xB4, 2, 3, 2), 0xA8);
    for (int b : {0x00, 0x5A, 0xFF}) {
        EXPECT_EQ(ByteExtensions::WithValue(static_cast<uint8_t>(b), 0, 8, 255), 255);
        EXPECT_EQ(ByteExtensions::ReadValue(ByteExtensions::WithValue(static_cast<uint8_t>(b), 5, 3, 6), 5, 3), 6);
    }
    // A zero-length field above index 0 holds only the value 0.
    EXPECT_EQ(ByteExtensions::ReadValue(0xFF, 3, 0), 0);
    EXPECT_EQ(ByteExtensions::WithValue(0x5A, 3, 0, 0), 0x5A);
    EXPECT_EQ(UShortExtensions::ReadValue(0xB400, 10, 3), 5);
    // Bits 4 to 11 are cleared, and the four bits on either side stay set.
    EXPECT_EQ(UShortExtensions::WithValue(0xFFFF, 4, 8, 0), 0xF00F);
}

TEST(ByteExtensionsTest, SingleBits) {
    EXPECT_TRUE(ByteExtensions::IsBitSet(0x80, 7));
    EXPECT_FALSE(ByteExtensions::IsBitSet(0x7F, 7));
    EXPECT_EQ(ByteExtensions::WithBit(0x00, 3), 0x08);
    EXPECT_EQ(ByteExtensions::WithoutBit(0xFF, 0), 0xFE);
    EXPECT_EQ(ByteExtensions::WithToggledBit(0x0F, 4), 0x1F);
    EXPECT_EQ(ByteExtensions::WithBit(0x0F, 0, false), 0x0E);
    EXPECT_EQ(UShortExtensions::WithBit(0x0000, 15), 0x8000);
    EXPECT_TRUE(UShortExtensions::IsBitSet(0x8000, 15));
    EXPECT_EQ(UShortExtensions::WithToggledBit(0x8001, 0), 0x8000);
}

TEST(ByteExtensionsTest, ArgumentErrorsNameTheFailingCheck) {
    ExpectOutOfRange([] { ByteExtensions::IsBitSet(0, 8); }, "pos", "Index must be in the range of 0-7.");
    ExpectOutOfRange([] { ByteExtensions::ReadValue(0, -1, 1); }, "startIndex", "Index must be in the range of 0-7.");
    // The check is on the sum: 6 + 3 = 9 is past bit 8, and 0 + 0 fails below because the sum must
    // be at least 1. That is why an empty field is accepted at index 3 but not at index 0.
    ExpectOutOfRange([] { ByteExtensions::WithValue(0, 6, 3, 1); }, "bitLength",
                     "index+length must be in the range of 1-8.");
    ExpectOutOfRange([] { ByteExtensions::ReadValue(0, 6, 3); }, "bitLength",
                     "index+length must be in the range of 1-8.");
    ExpectOutOfRange([] { ByteExtensions::ReadValue(0, 0, 0); }, "bitLength",
                     "index+length must be in the range of 1-8.");
    // Two bits hold 0 to 3, so 4 is the first value that is too large.
    ExpectOutOfRange([] { ByteExtensions::WithValue(0, 0, 2, 4); }, "value", "Can't fit 4 into 2 bits");
    ExpectOutOfRange([] { ByteExtensions::WithValue(0, 0, 2, -1); }, "value", "Can't fit -1 into 2 bits");
    ExpectOutOfRange([] { UShortExtensions::IsBitSet(0, 16); }, "pos", "Index must be in the range of 0-15.");
    // The 16-bit read reports a bad start as "pos", where the 8-bit read says "startIndex".
    ExpectOutOfRange([] { UShortExtensions::ReadValue(0, 20, 1); }, "pos", "Index must be in the range of 0-15.");
    ExpectOutOfRange([] { UShortExtensions::WithValue(0, 10, 7, 0); }, "bitLength",
                     "index+length must be in the range of 1-16.");
}

TEST(ByteExtensionsTest, OddLengthsNeverShiftOutOfRange) {
    // A negative length passes the range check when the start is high enough; its shift count
    // is taken modulo 32 and the result stays defined.
    EXPECT_EQ(ByteExtensions::ReadValue(0xFF, 7, -5), 0x01);
    // The sum 7 - 5 = 2 passes the range check. A count of -5 modulo 32 is 27, so the field takes
    // values below 2^27, and 2^30 is refused.
    ExpectOutOfRange([] { ByteExtensions::WithValue(0, 7, -5, 1 << 30); }, "value", "Can't fit");
    EXPECT_EQ(UShortExtensions::ReadValue(0xFFFF, 15, -14), 0x0001);
}

TEST(ByteExtensionsTest, BinaryTextIsPaddedToTheFullWidth) {
    EXPECT_EQ(ByteExtensions::ToBinaryString(5), "00000101");
    EXPECT_EQ(UShortExtensions::ToBinaryString(5), "0000000000000101");
    EXPECT_EQ(UShortExtensions::ToBinaryString(0x8000), "1000000000000000");
}

}  // namespace
