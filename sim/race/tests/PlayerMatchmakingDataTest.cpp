/*
 * Checks the wire format of PlayerMatchmakingData by writing records to bytes and reading them
 * back. Full and Loadout build the sample records, Write trims the buffer to what the writer
 * produced, and Read also demands that no byte is left over. A round trip alone would miss a
 * change made alike in writer and reader, so ByteLayout compares a message with literal bytes.
 * Other tests cover limits on text, flags and medals, and damaged or shortened input. Several use
 * fixed byte offsets, so a change to the layout or to Full means updating them together.
 */
#include "sim/race/PlayerMatchmakingData.h"

#include "base/Exceptions.h"
#include "base/Utf16.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using pitlune::ByteWriter;
using pitlune::CardIdentifier;
using pitlune::PlayerMatchmakingClub;
using pitlune::PlayerMatchmakingData;
using pitlune::PlayerMedalData;
using pitlune::PlayerMedalDataItem;
using pitlune::TeamLoadoutData;
using Quarn::Core::UDP::ByteArrayReader;

// Each of the eight slots gets its own guid and number, so two components swapped in writing or
// reading would break equality.
TeamLoadoutData Loadout() {
    TeamLoadoutData loadout;
    CardIdentifier* cards[] = {&loadout.m_driver1Component,    &loadout.m_driver2Component,
                               &loadout.m_frontWingComponent,  &loadout.m_rearWingComponent,
                               &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
                               &loadout.m_engineComponent,     &loadout.m_gearboxComponent};
    for (int i = 0; i < 8; ++i) {
        char guid[40];
        // For i = 0 this gives 00000001-1111-4222-8333-000000000028, as 40 is 28 in hex; the 36
        // characters and the terminator fit in the 40 bytes.
        std::snprintf(guid, sizeof guid, "%08x-1111-4222-8333-%012x", i + 1, 40 + i);
        *cards[i] = CardIdentifier(guid, i);
    }
    return loadout;
}

PlayerMedalDataItem Medal(int difficulty, int season, int tier) {
    PlayerMedalDataItem item;
    item.Difficulty = difficulty;
    item.SeasonId = season;
    item.MedalTier = tier;
    return item;
}

std::vector<uint8_t> Write(const PlayerMatchmakingData& data) {
    // The writer fills a buffer of fixed size, so it must be larger than any record used here; the
    // resize below drops the unused tail.
    std::vector<uint8_t> buffer(1024);
    ByteWriter writer(buffer);
    data.Serialize(writer);
    buffer.resize(static_cast<std::size_t>(writer.Count()));
    return buffer;
}

PlayerMatchmakingData Read(const std::vector<uint8_t>& bytes) {
    ByteArrayReader reader(bytes);
    PlayerMatchmakingData data = PlayerMatchmakingData::Deserialize(reader);
    // A reader that stops early would still return plausible data, so leftover bytes count as a
    // failure. EXPECT records it and lets the caller go on.
    EXPECT_EQ(reader.GetBytesLeft(), 0);
    return data;
}

PlayerMatchmakingData Full() {
    const PlayerMatchmakingClub club("Night Owls", base::Guid::Parse("a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5"), 1, 2,
                                     3, 4, 5, -7);
    // The empty middle entry makes the medal mask differ from a plain run of set bits.
    const PlayerMedalData medals({Medal(1, 2, 3), std::nullopt, Medal(250, 9, 1)});
    return PlayerMatchmakingData("Zoë Driver", 1234567890123, 321, club, Loadout(), medals, "frame_gold", 999,
                                 "pass-2024");
}

TEST(PlayerMatchmakingDataTest, RoundTripsEveryField) {
    const PlayerMatchmakingData data = Full();
    EXPECT_EQ(Read(Write(data)), data);

    // The medals are an empty list rather than nullopt, because a missing list reads back as an
    // empty one and the records would then compare unequal.
    PlayerMatchmakingData bare("", 0, 0, std::nullopt, Loadout(), PlayerMedalData(), "", 0, "");
    EXPECT_EQ(Read(Write(bare)), bare);
}

TEST(PlayerMatchmakingDataTest, ByteLayout) {
    const std::vector<uint8_t> bytes = Write(Full());
    std::size_t at = 0;
    // Each call moves the position on by n bytes, so the calls must follow the wire order, and
    // even fields that are not compared must be taken.
    const auto take = [&](std::size_t n) {
        std::vector<uint8_t> part(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
        at += n;
        return part;
    };
    // 1234567890123 is 0x11F71FB04CB, written low byte first in eight bytes.
    EXPECT_EQ(take(8), (std::vector<uint8_t>{0xCB, 0x04, 0xFB, 0x71, 0x1F, 0x01, 0x00, 0x00}));
    const std::string name = "Zoë Driver";
    EXPECT_EQ(take(1)[0], name.size());  // the UTF-8 byte count
    EXPECT_EQ(take(name.size()), std::vector<uint8_t>(name.begin(), name.end()));
    EXPECT_EQ(take(2), (std::vector<uint8_t>{0x41, 0x01}));  // 321
    EXPECT_EQ(take(1)[0], 1);                                 // club present
    // Club name length, the ten bytes of "Night Owls", the guid, then five numbers of one byte
    // each.
    take(1 + 10 + 16 + 5);
    EXPECT_EQ(take(4), (std::vector<uint8_t>{0xF9, 0xFF, 0xFF, 0xFF}));  // division -7
    EXPECT_EQ(take(2), (std::vector<uint8_t>{0xE7, 0x03}));              // 999
    // Eight components of 17 bytes each.
    EXPECT_EQ(take(136), Loadout().ToByteArray());
    take(1 + 10);                                     // frame id
    EXPECT_EQ(take(2), (std::vector<uint8_t>{5, 3}));  // mask 101, three entries
    // The empty entry is counted and has a clear mask bit, but writes no bytes of its own; the
    // other two take three bytes each.
    EXPECT_EQ(take(6), (std::vector<uint8_t>{1, 2, 3, 250, 9, 1}));
    EXPECT_EQ(take(1)[0], 9);  // "pass-2024"
    EXPECT_EQ(at + 9, bytes.size());
}

TEST(PlayerMatchmakingDataTest, NamesAreCutAt64CodeUnits) {
    const std::string seventy(70, 'n');
    PlayerMatchmakingData data(seventy, 1, 1, std::nullopt, Loadout(), std::nullopt, "", 1, "");
    // The cut happens on construction, before anything is written.
    EXPECT_EQ(data.Name, std::string(64, 'n'));
    EXPECT_EQ(Read(Write(data)).Name, std::string(64, 'n'));

    // Characters outside the basic plane count two code units each: 40 of them keep 32.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\U0001F3CE";
    const PlayerMatchmakingClub club(wide, base::Guid(), 0, 0, 0, 0, 0, 0);
    // 40 characters make 80 code units; the limit of 64 keeps 32 whole characters and splits no
    // surrogate pair.
    EXPECT_EQ(base::Utf16Length(club.Name), 64u);
    PlayerMatchmakingData withClub("x", 1, 1, club, Loadout(), std::nullopt, "", 1, "");
    EXPECT_EQ(Read(Write(withClub)).Club->Name, club.Name);
}

TEST(PlayerMatchmakingDataTest, WritingClampsFlagsWithoutChangingTheRecord) {
    struct Case {
        int32_t flags, written;
    };
    // The written range is 0 to 32767, the non-negative half of a signed 16-bit number. Both flag
    // counts get the same input, so both clamps are covered.
    for (const Case& c : {Case{40000, 32767}, Case{-5, 0}, Case{32767, 32767}, Case{12, 12}}) {
        const PlayerMatchmakingData data("p", 1, c.flags, std::nullopt, Loadout(), std::nullopt, "", c.flags, "");
        const PlayerMatchmakingData copy = data;
        const PlayerMatchmakingData read = Read(Write(data));
        EXPECT_EQ(read.FlagCount, c.written);
        EXPECT_EQ(read.HighestFlagCount, c.written);
        EXPECT_EQ(data, copy);  // the caller's record keeps its own values
    }
}

TEST(PlayerMatchmakingDataTest, MissingMedalsAndClubWriteTheEmptyForms) {
    const PlayerMatchmakingData data("p", 1, 1, std::nullopt, Loadout(), std::nullopt, "", 1, "");
    const std::vector<uint8_t> bytes = Write(data);
    // Index 12 follows the eight-byte number, the length and letter of "p", and the two-byte flag
    // count.
    EXPECT_EQ(bytes[8 + 2 + 2], 0);  // no club block
    const PlayerMatchmakingData read = Read(bytes);
    EXPECT_FALSE(read.Club.has_value());
    ASSERT_TRUE(read.PlayerMedalData.has_value());
    EXPECT_TRUE(read.PlayerMedalData->PlayerMedals.empty());
    EXPECT_FALSE(data.PlayerMedalData.has_value());  // the record is not filled in
}

TEST(PlayerMatchmakingDataTest, MedalListsBeyondEightEntriesKeepTheFirstEight) {
    std::vector<std::optional<PlayerMedalDataItem>> medals;
    // The medal mask is a single byte, with one bit for each of at most eight entries.
    for (int i = 0; i < 10; ++i) medals.emplace_back(Medal(i, i, i));
    const PlayerMatchmakingData data("p", 1, 1, std::nullopt, Loadout(), PlayerMedalData(medals), "", 1, "");
    const PlayerMatchmakingData read = Read(Write(data));
    ASSERT_EQ(read.PlayerMedalData->PlayerMedals.size(), 8u);
    EXPECT_EQ(read.PlayerMedalData->PlayerMedals[7], Medal(7, 7, 7));
}

TEST(PlayerMatchmakingDataTest, ReadingOldAndDamagedMessages) {
    // A sender without the medal block stops after the frame id.
    std::vector<uint8_t> bytes = Write(Full());
    // Takes off the mask, the count and two medals of three bytes, then the length byte and nine
    // characters of the pass id.
    const std::size_t frameEnd = bytes.size() - (2 + 6) - (1 + 9);
    bytes.resize(frameEnd);
    const PlayerMatchmakingData old = Read(bytes);
    EXPECT_TRUE(old.PlayerMedalData->PlayerMedals.empty());
    EXPECT_EQ(old.ActivatedPitPassId, "");

    // Every shorter cut of a full message, and counts pointing past the end, fail cleanly.
    const std::vector<uint8_t> full = Write(Full());
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        // This cut is the one shortened form that is accepted, as checked above; a cut inside or
        // right after the medal block must throw.
        if (cut == frameEnd) continue;
        const std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
        ByteArrayReader reader(part);
        EXPECT_THROW(PlayerMatchmakingData::Deserialize(reader), base::IndexOutOfRangeException) << cut;
    }
    std::vector<uint8_t> longName = full;
    // Byte 8 is the name's length. The whole message has 226 bytes, so 250 reaches past its end.
    longName[8] = 250;
    ByteArrayReader reader(longName);
    EXPECT_THROW(PlayerMatchmakingData::Deserialize(reader), base::IndexOutOfRangeException);
}

TEST(PlayerMatchmakingDataTest, MalformedTextReadsAsReplacementCharacters) {
    std::vector<uint8_t> bytes = Write(PlayerMatchmakingData("ab", 1, 1, std::nullopt, Loadout(), std::nullopt, "", 1, ""));
    // Overwrites the "a" after the length byte; 0xFF can't occur in valid UTF-8.
    bytes[8 + 1] = 0xFF;
    // The literal is split because the hex escape would otherwise take in the "b" as another
    // digit.
    EXPECT_EQ(Read(bytes).Name, "\xEF\xBF\xBD" "b");
}

TEST(PlayerMatchmakingDataTest, MessageSizeEstimate) {
    const PlayerMatchmakingData data = Full();
    // This comes to 11 + 9 + 136 + 14 = 170, while the same record writes 226 bytes, so the
    // estimate is not the length of the message.
    EXPECT_EQ(data.GetMessageSizeBytes(), static_cast<int32_t>(std::string("Zoë Driver").size() + 9 + 136 + 14));
}

}  // namespace
