#pragma once
// A team loadout posted into the club chat: eight card identifiers (two drivers, then front
// wing, rear wing, suspension, brakes, engine, gearbox) and their text form, which travels as
// the Content of a Loadout chat message and which every client reads back:
//   a JSON array of eight {"Guid","Level"} objects without white space, each Guid the card's
//   16 GUID bytes in the mixed-endian layout in padded Base64 (24 characters), gzipped and
//   the gzip stream in padded Base64.
// Received text is outside input: at most 64 KiB of text is read and at most 64 KiB unpacked,
// so a small text that inflates hugely gives no model.

#include "sim/race/CardIdentifier.h"
#include "sim/race/TeamLoadoutData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quarn::Clubs::Chat {

using pitlune::CardIdentifier;

class ShareLoadoutMessageModel {
public:
    static constexpr std::size_t kCards = 8;
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;
    static constexpr std::size_t kMaxUnpackedBytes = 64 * 1024;

    struct CompactSerialisableCardIdentifier {
        std::string Guid;
        int32_t Level = 0;
    };

    ShareLoadoutMessageModel(CardIdentifier driver1, CardIdentifier driver2, CardIdentifier frontWing,
                             CardIdentifier rearWing, CardIdentifier suspension, CardIdentifier brakes,
                             CardIdentifier engine, CardIdentifier gearbox);

    // None for a loadout with an empty slot (a single-driver loadout has no shared form).
    static std::shared_ptr<ShareLoadoutMessageModel> MakeModel(const pitlune::TeamLoadoutData& loadout);

    // Fails with the GUID parser's FormatException for a card GUID that does not parse.
    static std::string SerialiseCompressed(const ShareLoadoutMessageModel& model);
    // None for text that is not the form above (see the header comment).
    static std::shared_ptr<ShareLoadoutMessageModel> DeserialiseCompressedModel(std::string_view text);

    static CompactSerialisableCardIdentifier MakeSerialisableCard(const CardIdentifier& card);
    static std::optional<CardIdentifier> MakeCardIdentifier(const CompactSerialisableCardIdentifier& card);
    static std::string SerialiseCompressedGuid(std::string_view guidText);
    // Lower-case 8-4-4-4-12 text; none when the text is not 16 bytes of Base64.
    static std::optional<std::string> DeserialiseCompressedGuid(std::string_view text);
    static std::string CompressString(std::string_view text);
    static std::optional<std::string> DecompressString(std::string_view text);

    const CardIdentifier& Driver1Card() const { return m_cards[0]; }
    const CardIdentifier& Driver2Card() const { return m_cards[1]; }
    const CardIdentifier& FrontWingCard() const { return m_cards[2]; }
    const CardIdentifier& RearWingCard() const { return m_cards[3]; }
    const CardIdentifier& SuspensionCard() const { return m_cards[4]; }
    const CardIdentifier& BrakesCard() const { return m_cards[5]; }
    const CardIdentifier& EngineCard() const { return m_cards[6]; }
    const CardIdentifier& GearboxCard() const { return m_cards[7]; }
    const std::array<CardIdentifier, kCards>& Cards() const { return m_cards; }

    bool Equals(const ShareLoadoutMessageModel* other) const;
    int32_t GetHashCode() const;

private:
    std::array<CardIdentifier, kCards> m_cards;
};

bool operator==(const std::shared_ptr<ShareLoadoutMessageModel>& a, const std::shared_ptr<ShareLoadoutMessageModel>& b);

}  // namespace Quarn::Clubs::Chat
