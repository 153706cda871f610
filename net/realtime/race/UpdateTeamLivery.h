#pragma once
// A team's livery and its three colours, told to every player. Wire: team index (1), then the
// four GUIDs; 65 bytes.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireFormat.h"
#include "net/realtime/race/WireMembers.h"

#include <string_view>

namespace QZSimulation::Messages {

class UpdateTeamLivery final
    : public QZFixedMessage<UpdateTeamLivery, UDPReliableMessageBase, QZMessageTypes::UpdateTeamLivery> {
public:
    int32_t TeamIndex = 0;
    base::Guid Livery;
    base::Guid ColourPrimary;
    base::Guid ColourSecondary;
    base::Guid ColourTertiary;

    UpdateTeamLivery() = default;
    // An empty text is the empty GUID; any other text is parsed (base::FormatException when malformed).
    UpdateTeamLivery(int32_t teamIndex, std::string_view livery, std::string_view primary, std::string_view secondary,
                     std::string_view tertiary)
        : TeamIndex(teamIndex), Livery(GuidOrEmpty(livery)), ColourPrimary(GuidOrEmpty(primary)),
          ColourSecondary(GuidOrEmpty(secondary)), ColourTertiary(GuidOrEmpty(tertiary)) {}
    explicit UpdateTeamLivery(ByteArrayReader& reader) { Deserialize(reader); }

    bool HasLivery() const { return !Livery.IsEmpty(); }

    // The wire members, in wire order (65 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&UpdateTeamLivery::TeamIndex),
                             Wire::Member<Wire::Guid>(&UpdateTeamLivery::Livery),
                             Wire::Member<Wire::Guid>(&UpdateTeamLivery::ColourPrimary),
                             Wire::Member<Wire::Guid>(&UpdateTeamLivery::ColourSecondary),
                             Wire::Member<Wire::Guid>(&UpdateTeamLivery::ColourTertiary));
    }

    BASE_RECORD(UpdateTeamLivery, TeamIndex, Livery, ColourPrimary, ColourSecondary, ColourTertiary)

private:
    static base::Guid GuidOrEmpty(std::string_view text) { return text.empty() ? base::Guid() : base::Guid::Parse(text); }
};

}  // namespace QZSimulation::Messages
