/*
 * Converts the matchmaking records to and from their byte form. Each Serialize and Deserialize
 * pair must visit the same fields in the same order and widths, since the bytes carry no tags to
 * recover by. The player record drives the walk and passes its reader or writer on to the club,
 * the loadout and the medals in turn. Constructors cut the names, while flag counts are clamped on
 * writing, so a record in memory can hold a count that its bytes do not.
 */
#include "sim/race/PlayerMatchmakingData.h"

#include "base/Utf16.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

#include <algorithm>

namespace pitlune {

using Quarn::Core::UDP::ByteArrayReader;

namespace {

// A flag count of 40000 is sent as 32767, although the two unsigned bytes could hold it.
constexpr int32_t kMaxFlagCount = 32767;

// The limit counts UTF-16 units, not bytes. A unit needs at most three bytes of UTF-8, so a cut
// name takes at most 192 bytes and its length fits one count byte.
std::string CutName(std::string_view name) {
    return std::string(base::TruncateToUtf16Length(name, k_maxMatchmakingNameLength));
}

// Frame and season pass ids arrive here uncut, unlike names that went through a constructor.
void WriteShortText(ByteWriter& writer, std::string_view text) { writer.Write(text, TextEncoding::UTF8); }

// A count byte and that many bytes of UTF-8; malformed bytes read as U+FFFD.
std::string ReadShortText(ByteArrayReader& reader) {
    const uint8_t length = reader.ReadByte();
    const std::vector<uint8_t> bytes = reader.ReadBytes(length);
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The text can come out longer than the count byte said, because U+FFFD takes three bytes of
    // UTF-8 where the malformed byte took one.
    return base::ToUtf8(base::ToUtf16(raw));
}

// Clamping comes before the cast: -1 is sent as 0, where the cast alone would make it 65535.
void WriteFlagCount(ByteWriter& writer, int32_t count) {
    writer.Write(static_cast<uint16_t>(std::clamp(count, 0, kMaxFlagCount)));
}

}  // namespace

// PlayerMatchmakingClub

PlayerMatchmakingClub::PlayerMatchmakingClub(std::string_view name, base::Guid clubId, uint8_t foregroundIcon,
                                             uint8_t foregroundColor, uint8_t backgroundIcon,
                                             uint8_t backgroundColor, uint8_t outlineColor,
                                             int32_t clubDivisionIndex)
    : Name(CutName(name)),
      ClubId(clubId),
      ForegroundIcon(foregroundIcon),
      ForegroundColor(foregroundColor),
      BackgroundIcon(backgroundIcon),
      BackgroundColor(backgroundColor),
      OutlineColor(outlineColor),
      ClubDivisionIndex(clubDivisionIndex) {}

void PlayerMatchmakingClub::Serialize(ByteWriter& writer) const {
    WriteShortText(writer, Name);
    writer.Write(ClubId);
    writer.Write(ForegroundIcon);
    writer.Write(ForegroundColor);
    writer.Write(BackgroundIcon);
    writer.Write(BackgroundColor);
    writer.Write(OutlineColor);
    // The width written follows the member's type, so retyping this field would break the
    // four-byte read in Deserialize.
    writer.Write(ClubDivisionIndex);
}

// Every field is read into a local in its own statement, because C++ does not fix the order in
// which constructor arguments are evaluated. Going through the constructor also cuts a received
// name.
PlayerMatchmakingClub PlayerMatchmakingClub::Deserialize(ByteArrayReader& reader) {
    const std::string name = ReadShortText(reader);
    const base::Guid clubId = base::Guid::FromByteArray(reader.ReadBytes(16));
    const uint8_t foregroundIcon = reader.ReadByte();
    const uint8_t foregroundColor = reader.ReadByte();
    const uint8_t backgroundIcon = reader.ReadByte();
    const uint8_t backgroundColor = reader.ReadByte();
    const uint8_t outlineColor = reader.ReadByte();
    const int32_t division = reader.ReadInt32();
    return PlayerMatchmakingClub(name, clubId, foregroundIcon, foregroundColor, backgroundIcon, backgroundColor,
                                 outlineColor, division);
}

// PlayerMedalDataItem

void PlayerMedalDataItem::Serialize(ByteWriter& writer) const {
    // The casts keep the low eight bits, so a value of 300 is read back as 44.
    writer.Write(static_cast<uint8_t>(Difficulty));
    writer.Write(static_cast<uint8_t>(SeasonId));
    writer.Write(static_cast<uint8_t>(MedalTier));
}

PlayerMedalDataItem PlayerMedalDataItem::Deserialize(ByteArrayReader& reader) {
    PlayerMedalDataItem item;
    item.Difficulty = reader.ReadByte();
    item.SeasonId = reader.ReadByte();
    item.MedalTier = reader.ReadByte();
    return item;
}

// PlayerMedalData

void PlayerMedalData::Serialize(ByteWriter& writer) const {
    const std::size_t count = std::min(PlayerMedals.size(), k_maxMedals);
    uint8_t mask = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // With medals in entries 0 and 2 and none in entry 1, the mask is 5, the count 3, and six
        // bytes of medals follow.
        if (PlayerMedals[i]) mask = static_cast<uint8_t>(mask | (1u << i));
    }
    writer.Write(mask);
    writer.Write(static_cast<uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        if (PlayerMedals[i]) PlayerMedals[i]->Serialize(writer);
    }
}

PlayerMedalData PlayerMedalData::Deserialize(ByteArrayReader& reader) {
    PlayerMedalData data;
    // An empty list from Serialize is still two zero bytes, so running out of bytes here means the
    // block was not sent at all.
    if (reader.GetBytesLeft() == 0) return data;
    const uint8_t mask = reader.ReadByte();
    const uint8_t count = reader.ReadByte();
    for (uint32_t i = 0; i < count; ++i) {
        // Entries beyond the mask's eight bits cannot hold a medal.
        if (i < k_maxMedals && ((mask >> i) & 1u) != 0) {
            data.PlayerMedals.emplace_back(PlayerMedalDataItem::Deserialize(reader));
        } else {
            // An empty slot takes no bytes but keeps its place, so later medals hold the index
            // they had at the sender.
            data.PlayerMedals.emplace_back(std::nullopt);
        }
    }
    return data;
}

// PlayerMatchmakingData

PlayerMatchmakingData::PlayerMatchmakingData(std::string_view name, int64_t socialID, int32_t flagCount,
                                             std::optional<PlayerMatchmakingClub> club, TeamLoadoutData loadout,
                                             std::optional<pitlune::PlayerMedalData> playerMedalData,
                                             std::string frameId, int32_t highestFlagCount,
                                             std::string activedPitPassId)
    : Name(CutName(name)),
      SocialID(socialID),
      FlagCount(flagCount),
      Club(std::move(club)),
      Loadout(std::move(loadout)),
      PlayerMedalData(std::move(playerMedalData)),
      FrameId(std::move(frameId)),
      HighestFlagCount(highestFlagCount),
      ActivatedPitPassId(std::move(activedPitPassId)) {}

void PlayerMatchmakingData::Serialize(ByteWriter& writer) const {
    writer.Write(SocialID);
    WriteShortText(writer, Name);
    WriteFlagCount(writer, FlagCount);
    writer.Write(static_cast<uint8_t>(Club ? 1 : 0));
    if (Club) Club->Serialize(writer);
    WriteFlagCount(writer, HighestFlagCount);
    Loadout.Serialize(writer);
    WriteShortText(writer, FrameId);
    if (PlayerMedalData) {
        PlayerMedalData->Serialize(writer);
    } else {
        // The mask and count are written even without a list; otherwise the reader would take the
        // season pass id's first bytes for them.
        pitlune::PlayerMedalData{}.Serialize(writer);
    }
    WriteShortText(writer, ActivatedPitPassId);
}

PlayerMatchmakingData PlayerMatchmakingData::Deserialize(ByteArrayReader& reader) {
    const int64_t socialId = reader.ReadInt64();
    const std::string name = ReadShortText(reader);
    // Values up to 65535 are accepted here, more than Serialize sends.
    const int32_t flagCount = reader.ReadUInt16();
    std::optional<PlayerMatchmakingClub> club;
    if (reader.ReadBool()) club = PlayerMatchmakingClub::Deserialize(reader);
    const int32_t highestFlagCount = reader.ReadUInt16();
    TeamLoadoutData loadout = TeamLoadoutData::Deserialize(reader);
    std::string frameId = ReadShortText(reader);
    // A sender without the medal block sends nothing after the frame id.
    const bool hasMedalBlock = reader.GetBytesLeft() > 0;
    // The list is always present after reading: a record sent without one comes back with an empty
    // list and compares unequal to the original.
    pitlune::PlayerMedalData medals = pitlune::PlayerMedalData::Deserialize(reader);
    // Whenever the medal block was there, the pass id must follow, if only as a zero count byte.
    std::string pitPassId = hasMedalBlock ? ReadShortText(reader) : std::string();
    return PlayerMatchmakingData(name, socialId, flagCount, std::move(club), std::move(loadout), std::move(medals),
                                 std::move(frameId), highestFlagCount, std::move(pitPassId));
}

// A name of 5 bytes and a pass id of 10 give 29 plus the loadout's size.
int32_t PlayerMatchmakingData::GetMessageSizeBytes() const {
    return static_cast<int32_t>(Name.size() + ActivatedPitPassId.size()) + TeamLoadoutData::GetMessageSizeBytes() +
           14;
}

}  // namespace pitlune
