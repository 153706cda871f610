/*
 * Pins down the byte form of card identifiers and team loadouts. A card takes 17 bytes, one for
 * the level and sixteen for the GUID, and a loadout is eight cards back to back, 136 bytes.
 * Loadouts come from NumberedLoadout, are written through ToByteArray or a ByteWriter over the
 * test's own buffer, and return through ReadBack to be compared with their source. Further tests
 * cover refused input, level offsets and the two dictionaries. Writing and reading share one
 * layout here, so a change on one side must be matched on the other.
 */
#include "sim/race/TeamLoadoutData.h"

#include "base/Exceptions.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <string>
#include <vector>

namespace {

using pitlune::ByteWriter;
using pitlune::CardIdentifier;
using pitlune::TeamLoadoutData;
using Quarn::Core::UDP::ByteArrayReader;

const std::string kGuid = "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5";
// The first three GUID groups are stored low byte first, the last two in text order: a0b1c2d3
// becomes d3 c2 b1 a0 and e4f5 becomes f5 e4, while c8d9 stays c8 d9.
const std::vector<uint8_t> kGuidBytes = {0xd3, 0xc2, 0xb1, 0xa0, 0xf5, 0xe4, 0xb7, 0xa6,
                                         0xc8, 0xd9, 0xea, 0xf1, 0xa2, 0xb3, 0xc4, 0xd5};

std::string GuidNumber(int i) {
    char text[40];
    // Prints i as the first group and i * 7 as the last, both in hex: for 3 the text starts with
    // 00000003 and ends in 15 (21). Its 36 characters and the terminator fit the 40 bytes.
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", i, i * 7);
    return text;
}

TeamLoadoutData NumberedLoadout(int firstLevel) {
    TeamLoadoutData loadout;
    // The array position sets both GUID and level. With firstLevel 1 the front wing, at position
    // 2, gets GUID number 3 and level 3. No two cards are alike, so two swapped slots make a
    // comparison fail.
    CardIdentifier* cards[] = {&loadout.m_driver1Component,    &loadout.m_driver2Component,
                               &loadout.m_frontWingComponent,  &loadout.m_rearWingComponent,
                               &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
                               &loadout.m_engineComponent,     &loadout.m_gearboxComponent};
    for (int i = 0; i < 8; ++i) *cards[i] = CardIdentifier(GuidNumber(i + 1), firstLevel + i);
    return loadout;
}

template <typename T>
T ReadBack(const std::vector<uint8_t>& bytes, T (*read)(ByteArrayReader&)) {
    ByteArrayReader reader(bytes);
    T value = read(reader);
    // A remainder would mean that the read function takes fewer bytes than the layout holds, which
    // would shift whatever follows in a longer message.
    EXPECT_EQ(reader.GetBytesLeft(), 0);
    return value;
}

TEST(CardIdentifierTest, ByteFormMatchesTheWireLayout) {
    const CardIdentifier card(kGuid, 3);
    std::vector<uint8_t> expected{0x03};
    expected.insert(expected.end(), kGuidBytes.begin(), kGuidBytes.end());

    const auto bytes = card.ToByteArray();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    // The buffer holds exactly one card, so the count of 17 also shows that the writer filled it
    // to the end.
    std::array<uint8_t, 17> buffer{};
    ByteWriter writer(buffer);
    card.Serialize(writer);
    EXPECT_EQ(writer.Count(), 17);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), expected);

    EXPECT_EQ(ReadBack(expected, &CardIdentifier::Deserialize), card);
}

TEST(CardIdentifierTest, LevelKeepsItsLowByteAndGuidReadsBackInLowerCase) {
    const CardIdentifier high(kGuid, 300);
    // The level travels as one byte, so 300 is cut to 300 - 256 = 44 without an error, and the
    // original level can't be recovered by the reader.
    EXPECT_EQ(high.ToByteArray()[0], 44);
    const auto highBytes = high.ToByteArray();
    EXPECT_EQ(ReadBack(std::vector<uint8_t>(highBytes.begin(), highBytes.end()), &CardIdentifier::Deserialize).Level,
              44);

    // The bytes carry no letter case. Reading formats the GUID in lower case, so a card built from
    // upper-case text doesn't equal its own round trip.
    const CardIdentifier upper("A0B1C2D3-E4F5-A6B7-C8D9-EAF1A2B3C4D5", 3);
    const auto upperBytes = upper.ToByteArray();
    const CardIdentifier read =
        ReadBack(std::vector<uint8_t>(upperBytes.begin(), upperBytes.end()), &CardIdentifier::Deserialize);
    EXPECT_EQ(read.Guid, kGuid);
    EXPECT_NE(read, upper);  // ordinal comparison
}

TEST(CardIdentifierTest, WritingRefusesMissingOrMalformedGuids) {
    try {
        CardIdentifier("", 1).ToByteArray();
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_STREQ(e.what(), "Can't serialize a card identifier with a null Guid");
    }
    EXPECT_THROW(CardIdentifier("not-a-guid", 1).ToByteArray(), base::FormatException);

    // Nothing reaches the writer when the GUID does not parse.
    std::array<uint8_t, 17> buffer{};
    ByteWriter writer(buffer);
    EXPECT_THROW(CardIdentifier("not-a-guid", 1).Serialize(writer), base::FormatException);
    EXPECT_EQ(writer.Count(), 0);
}

TEST(CardIdentifierTest, ShortInputFailsToRead) {
    // One byte short of a card; the loadout below is likewise one short of 136, so only its last
    // card is incomplete.
    const std::vector<uint8_t> shortBytes(16, 0);
    ByteArrayReader reader(shortBytes);
    EXPECT_THROW(CardIdentifier::Deserialize(reader), base::IndexOutOfRangeException);
    const std::vector<uint8_t> loadoutBytes(135, 0);
    ByteArrayReader loadoutReader(loadoutBytes);
    EXPECT_THROW(TeamLoadoutData::Deserialize(loadoutReader), base::IndexOutOfRangeException);
}

TEST(CardIdentifierTest, LevelOffsetBelowZeroFails) {
    EXPECT_EQ(CardIdentifier(kGuid, 5).WithLevelOffsetBy(-1), CardIdentifier(kGuid, 4));
    try {
        // Level 0 is the lowest allowed, so an offset of -1 has to throw rather than return a card
        // at level -1.
        CardIdentifier(kGuid, 0).WithLevelOffsetBy(-1);
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Zero-indexing card level of " + kGuid +
                                             " resulted in a level < 0. Zero-indexing likely being applied to "
                                             "loadout assets.");
    }
}

TEST(TeamLoadoutDataTest, ByteFormIsTheEightCardsInMemberOrder) {
    const TeamLoadoutData loadout = NumberedLoadout(1);
    const std::vector<uint8_t> bytes = loadout.ToByteArray();
    ASSERT_EQ(bytes.size(), 136u);
    EXPECT_EQ(TeamLoadoutData::GetMessageSizeBytes(), 136);
    const auto cards = loadout.ToCardIdentifierArray();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto cardBytes = cards[i].ToByteArray();
        // Card i starts at byte 17 * i. The brakes, at index 5, start at byte 85 with their level
        // byte, 1 + 5 = 6.
        EXPECT_TRUE(std::equal(cardBytes.begin(), cardBytes.end(), bytes.begin() + static_cast<long>(17 * i)));
    }
    EXPECT_EQ(bytes[17 * 5], 6);  // the brakes card comes sixth, before engine and gearbox

    std::vector<uint8_t> buffer(136);
    ByteWriter writer(buffer);
    loadout.Serialize(writer);
    EXPECT_EQ(buffer, bytes);
    EXPECT_EQ(ReadBack(bytes, &TeamLoadoutData::Deserialize), loadout);
}

// A team without a second driver: the race-ready message carries its loadout, so the empty
// slot is written as the empty GUID and read back as an empty slot, the other cards unchanged.
TEST(TeamLoadoutDataTest, AnEmptySlotTravelsAsTheEmptyGuidAndReadsBackEmpty) {
    TeamLoadoutData loadout = NumberedLoadout(1);
    loadout.m_driver2Component = CardIdentifier("", 0);
    std::vector<uint8_t> buffer(136);
    ByteWriter writer(buffer);
    loadout.Serialize(writer);
    EXPECT_EQ(writer.Count(), 136);
    // The second slot spans bytes 17 to 33: the level at 17, then the GUID at 18 to 33, with 34 as
    // the exclusive end. The level byte is left to the round trip below.
    EXPECT_TRUE(std::all_of(buffer.begin() + 18, buffer.begin() + 34, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(ReadBack(buffer, &TeamLoadoutData::Deserialize), loadout);
}

TEST(TeamLoadoutDataTest, LevelOffsetAppliesToEveryCardOrFailsWhole) {
    const TeamLoadoutData lowered = NumberedLoadout(1).WithLevelsOffsetBy(-1);
    EXPECT_EQ(lowered, NumberedLoadout(0));
    // Only driver 1 is at level 0 here; the other seven could be lowered, yet that one card makes
    // the whole call throw.
    EXPECT_THROW(NumberedLoadout(0).WithLevelsOffsetBy(-1), base::Exception);
}

TEST(TeamLoadoutDataTest, DictionariesAndValidity) {
    TeamLoadoutData loadout = NumberedLoadout(0);
    const auto names = loadout.ToGUIDDictionary();
    // This order differs from the byte order: the drivers come last, so the brakes are at index 3
    // here but at index 5 in the message.
    const std::vector<std::string> order{"FrontWing", "RearWing", "Suspension", "Brakes",
                                         "Engine",    "Gearbox",  "Driver1",    "Driver2"};
    ASSERT_EQ(names.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(names[i].first, order[i]);
    EXPECT_EQ(names[3].second, loadout.m_brakesComponent.Guid);

    EXPECT_EQ(loadout.ToCardIdentifierDictionary().at(GuidNumber(3)), loadout.m_frontWingComponent);
    // The dictionary is keyed by GUID, so two cards sharing one can't both be entered, and the
    // call throws instead of dropping a card.
    loadout.m_gearboxComponent.Guid = loadout.m_engineComponent.Guid;
    EXPECT_THROW(loadout.ToCardIdentifierDictionary(), base::ArgumentException);

    EXPECT_TRUE(NumberedLoadout(0).IsValid());
    TeamLoadoutData missing = NumberedLoadout(0);
    // One missing GUID makes the loadout invalid, and ToByteArray throws the card's own error.
    // IsValid gives the same answer without an exception.
    missing.m_suspensionComponent.Guid.clear();
    EXPECT_FALSE(missing.IsValid());
    try {
        missing.ToByteArray();
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_STREQ(e.what(), "Can't serialize a card identifier with a null Guid");
    }
}

}  // namespace
