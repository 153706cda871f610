/*
 * Converts a team's loadout to and from arrays, bytes and maps, mostly by visiting its cards
 * through ForEachCard. That visiting order fixes both the array positions and the byte layout, so
 * changing it breaks agreement with whoever reads either.
 */
#include "sim/race/TeamLoadoutData.h"

#include "base/Exceptions.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

namespace pitlune {

TeamLoadoutData TeamLoadoutData::WithLevelsOffsetBy(int32_t offset) const {
    TeamLoadoutData moved = *this;
    // Only the copy's cards are replaced; this loadout keeps its levels.
    ForEachCard(moved, [&](CardIdentifier& card) { card = card.WithLevelOffsetBy(offset); });
    return moved;
}

std::array<CardIdentifier, TeamLoadoutData::k_cardCount> TeamLoadoutData::ToCardIdentifierArray() const {
    std::array<CardIdentifier, k_cardCount> cards;
    std::size_t i = 0;
    // The index is unchecked, so ForEachCard must visit no more than k_cardCount cards.
    ForEachCard(*this, [&](const CardIdentifier& card) { cards[i++] = card; });
    return cards;
}

std::vector<uint8_t> TeamLoadoutData::ToByteArray() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(GetMessageSizeBytes());
    ForEachCard(*this, [&](const CardIdentifier& card) {
        const auto cardBytes = card.ToByteArray();
        bytes.insert(bytes.end(), cardBytes.begin(), cardBytes.end());
    });
    return bytes;
}

void TeamLoadoutData::Serialize(ByteWriter& writer) const {
    ForEachCard(*this, [&](const CardIdentifier& card) { card.Serialize(writer); });
}

TeamLoadoutData TeamLoadoutData::Deserialize(Quarn::Core::UDP::ByteArrayReader& reader) {
    TeamLoadoutData loadout;
    // No count or slot tag is written between cards, so reads must follow the order Serialize
    // wrote them in.
    ForEachCard(loadout, [&](CardIdentifier& card) { card = CardIdentifier::Deserialize(reader); });
    return loadout;
}

std::unordered_map<std::string, CardIdentifier> TeamLoadoutData::ToCardIdentifierDictionary() const {
    std::unordered_map<std::string, CardIdentifier> cards;
    ForEachCard(*this, [&](const CardIdentifier& card) {
        // emplace refuses a key already present, so two slots sharing a GUID, even an empty one,
        // raise the exception.
        if (!cards.emplace(card.Guid, card).second) {
            throw base::ArgumentException("An item with the same key has already been added. Key: " + card.Guid);
        }
    });
    return cards;
}

std::vector<std::pair<std::string, std::string>> TeamLoadoutData::ToGUIDDictionary() const {
    // Keyed by slot name, so the same GUID may appear twice here without an error.
    return {
        {"FrontWing", m_frontWingComponent.Guid}, {"RearWing", m_rearWingComponent.Guid},
        {"Suspension", m_suspensionComponent.Guid}, {"Brakes", m_brakesComponent.Guid},
        {"Engine", m_engineComponent.Guid},         {"Gearbox", m_gearboxComponent.Guid},
        {"Driver1", m_driver1Component.Guid},       {"Driver2", m_driver2Component.Guid},
    };
}

bool TeamLoadoutData::IsValid() const {
    bool valid = true;
    // One empty GUID makes the result false for good. Duplicates are not looked for, so a loadout
    // that passes can still make ToCardIdentifierDictionary throw.
    ForEachCard(*this, [&](const CardIdentifier& card) { valid = valid && !card.Guid.empty(); });
    return valid;
}

}  // namespace pitlune
