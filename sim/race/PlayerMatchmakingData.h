#pragma once
// What a race knows of each player for display, and of the rival shown to the opponent: name,
// social id, flags, club badge, loadout, medals, profile frame and season pass. It travels in
// the race-ready message in the byte form below (little-endian, no length prefix of its own):
//
//   social id (8) | name (short text) | flag count (2) | club present (1) | [club block] |
//   highest flag count (2) | loadout (136) | frame id (short text) | medal block |
//   season pass id (short text)
//
// A short text is one count byte and that many bytes of UTF-8: the first 64 UTF-16 code
// units of the text at most. Club block: name (short text), club id (16, the GUID's byte
// form), five icon and colour bytes, division index (4). Medal block: a mask byte (bit i set
// when entry i holds a medal), a count byte, then three bytes per medal.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "sim/race/TeamLoadoutData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

inline constexpr std::size_t k_maxMatchmakingNameLength = 64;  // UTF-16 code units

struct PlayerMatchmakingClub {
    std::string Name;
    base::Guid ClubId;
    uint8_t ForegroundIcon = 0;
    uint8_t ForegroundColor = 0;
    uint8_t BackgroundIcon = 0;
    uint8_t BackgroundColor = 0;
    uint8_t OutlineColor = 0;
    int32_t ClubDivisionIndex = 0;

    PlayerMatchmakingClub() = default;
    // The name is cut to its first 64 UTF-16 code units.
    PlayerMatchmakingClub(std::string_view name, base::Guid clubId, uint8_t foregroundIcon, uint8_t foregroundColor,
                          uint8_t backgroundIcon, uint8_t backgroundColor, uint8_t outlineColor,
                          int32_t clubDivisionIndex);

    void Serialize(ByteWriter& writer) const;
    static PlayerMatchmakingClub Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);

    bool operator==(const PlayerMatchmakingClub&) const = default;
};

struct PlayerMedalDataItem {
    int32_t Difficulty = 0;  // each of the three travels as one byte
    int32_t SeasonId = 0;
    int32_t MedalTier = 0;

    void Serialize(ByteWriter& writer) const;
    static PlayerMedalDataItem Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);

    bool operator==(const PlayerMedalDataItem&) const = default;
};

struct PlayerMedalData {
    static constexpr std::size_t k_maxMedals = 8;  // the mask byte has one bit per entry

    // An empty entry is a medal slot without a medal.
    std::vector<std::optional<PlayerMedalDataItem>> PlayerMedals;

    PlayerMedalData() = default;
    explicit PlayerMedalData(std::vector<std::optional<PlayerMedalDataItem>> playerMedalItems)
        : PlayerMedals(std::move(playerMedalItems)) {}

    // Writes the first 8 entries: the byte form has room for no more.
    void Serialize(ByteWriter& writer) const;
    // No bytes left reads as an empty list.
    static PlayerMedalData Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);

    bool operator==(const PlayerMedalData&) const = default;
};

struct PlayerMatchmakingData {
    std::string Name;
    int64_t SocialID = 0;
    int32_t FlagCount = 0;
    std::optional<PlayerMatchmakingClub> Club;
    TeamLoadoutData Loadout;
    std::optional<pitlune::PlayerMedalData> PlayerMedalData;
    std::string FrameId;
    int32_t HighestFlagCount = 0;
    std::string ActivatedPitPassId;

    PlayerMatchmakingData() = default;
    // The name is cut to its first 64 UTF-16 code units.
    PlayerMatchmakingData(std::string_view name, int64_t socialID, int32_t flagCount,
                          std::optional<PlayerMatchmakingClub> club, TeamLoadoutData loadout,
                          std::optional<pitlune::PlayerMedalData> playerMedalData, std::string frameId,
                          int32_t highestFlagCount, std::string activedPitPassId);

    // Writes the flag counts clamped to 0..32767 and a missing medal list as an empty one; the
    // record itself is left as it is.
    void Serialize(ByteWriter& writer) const;
    static PlayerMatchmakingData Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);
    // The size estimate of the race-ready message: the UTF-8 bytes of the name and the season
    // pass id, the loadout and 14; the club, frame id, medals and count bytes are not counted.
    int32_t GetMessageSizeBytes() const;

    bool operator==(const PlayerMatchmakingData&) const = default;
};

}  // namespace pitlune
