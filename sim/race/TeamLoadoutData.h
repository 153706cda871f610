#pragma once
// A team's loadout: two driver cards and six component cards. The component order here (brakes
// before engine and gearbox) is the wire order and differs from the order of CarStats.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/CardIdentifier.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pitlune {

struct TeamLoadoutData {
    static constexpr int32_t k_cardCount = 8;

    CardIdentifier m_driver1Component;
    CardIdentifier m_driver2Component;
    CardIdentifier m_frontWingComponent;
    CardIdentifier m_rearWingComponent;
    CardIdentifier m_suspensionComponent;
    CardIdentifier m_brakesComponent;
    CardIdentifier m_engineComponent;
    CardIdentifier m_gearboxComponent;

    // Every card's level moved by offset; the first card whose level would drop below 0 fails
    // the whole call.
    TeamLoadoutData WithLevelsOffsetBy(int32_t offset) const;
    std::array<CardIdentifier, k_cardCount> ToCardIdentifierArray() const;

    std::vector<uint8_t> ToByteArray() const;
    void Serialize(ByteWriter& writer) const;
    static TeamLoadoutData Deserialize(Quarn::Core::UDP::ByteArrayReader& reader);
    static constexpr int32_t GetMessageSizeBytes() { return k_cardCount * CardIdentifier::k_byteLength; }

    // Keyed by GUID text; a GUID that occurs twice fails with base::ArgumentException.
    std::unordered_map<std::string, CardIdentifier> ToCardIdentifierDictionary() const;
    // ("FrontWing", guid), ("RearWing", ...), ..., ("Driver1", ...), ("Driver2", ...), in this order.
    std::vector<std::pair<std::string, std::string>> ToGUIDDictionary() const;
    // No GUID is empty.
    bool IsValid() const;

    bool operator==(const TeamLoadoutData&) const = default;

    BASE_RECORD(TeamLoadoutData, m_driver1Component, m_driver2Component, m_frontWingComponent, m_rearWingComponent,
                m_suspensionComponent, m_brakesComponent, m_engineComponent, m_gearboxComponent)

private:
    template <typename Self, typename F>
    static void ForEachCard(Self& self, F&& f) {
        f(self.m_driver1Component);
        f(self.m_driver2Component);
        f(self.m_frontWingComponent);
        f(self.m_rearWingComponent);
        f(self.m_suspensionComponent);
        f(self.m_brakesComponent);
        f(self.m_engineComponent);
        f(self.m_gearboxComponent);
    }
};

}  // namespace pitlune
