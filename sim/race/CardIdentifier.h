#pragma once
// One card of a loadout: the card's GUID and its level. Carried through design documents, the
// race initialisation object and the race protocol (17 bytes: the level's low byte, then the
// GUID in its 16-byte form).

#include "base/Determinism.h"
#include "base/Record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {
class ByteWriter;
}
namespace Quarn::Core::UDP {
class ByteArrayReader;
}

namespace pitlune {

struct CardIdentifier {
    static constexpr int32_t k_byteLength = 17;

    std::string Guid;  // the card's GUID in text form; empty when absent
    int32_t Level = 0;

    CardIdentifier() = default;
    CardIdentifier(std::string guid, int32_t level) : Guid(std::move(guid)), Level(level) {}

    // The same card with level + offset; a level below 0 fails.
    CardIdentifier WithLevelOffsetBy(int32_t offset) const;

    // Fails for an empty GUID ("Can't serialize a card identifier with a null Guid") and with
    // the GUID parser's FormatException for one that does not parse.
    std::array<uint8_t, k_byteLength> ToByteArray() const;
    // The same 17 bytes; the GUID is parsed before anything is written.
    void Serialize(ByteWriter& writer) const;
    // The GUID reads back in lower case, 8-4-4-4-12.
    static CardIdentifier Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);

    // GUID texts compare ordinally.
    bool operator==(const CardIdentifier&) const = default;

    std::size_t Hash() const;

    BASE_RECORD(CardIdentifier, Guid, Level)
};

}  // namespace pitlune

template <>
struct std::hash<pitlune::CardIdentifier> {
    std::size_t operator()(const pitlune::CardIdentifier& card) const noexcept { return card.Hash(); }
};
