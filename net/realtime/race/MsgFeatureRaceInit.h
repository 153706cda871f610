#pragma once
// The feature race's challenges, sent when the player's connection is found. Wire: the
// one-driver flag (1), the challenge count (1), then each challenge in its own byte form.
// Declared size 1 plus each challenge's size, one byte less than the encoding, as the race
// server declares it.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceChallengeBase.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace QZSimulation::FeatureRaces::Messages {

using QZSimulation::Messages::ByteArrayReader;
using QZSimulation::Messages::ByteWriter;
using QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeBase;

class MsgFeatureRaceInit final
    : public QZSimulation::Messages::QZTableMessage<MsgFeatureRaceInit, Quarn::Core::UDP::UDPReliableMessageBase,
                                               QZMessageTypes::FeatureRaceInit> {
public:
    static constexpr std::size_t k_maxChallenges = 255;  // the count is one byte

    bool IsOneDriverRace = false;
    std::vector<std::shared_ptr<RaceChallengeBase>> RaceChallenges;

    MsgFeatureRaceInit() = default;
    MsgFeatureRaceInit(bool isOneDriverRace, std::vector<std::shared_ptr<RaceChallengeBase>> raceChallenges)
        : IsOneDriverRace(isOneDriverRace), RaceChallenges(std::move(raceChallenges)) {}
    explicit MsgFeatureRaceInit(ByteArrayReader& reader) { Deserialize(reader); }

    // One byte less than the encoding, as the race server declares it.
    int32_t GetMessageSizeBytes() const override { return WireSize() - 1; }

    // At most the first 255 challenges go out, so the count byte always tells the truth; an
    // empty entry fails with NullReferenceException before anything is written. The read fails
    // on a kind the challenge reader does not know and on a payload cut short.
    static constexpr auto WireMembers() {
        namespace Wire = QZSimulation::Messages::Wire;
        return Wire::Members(Wire::Member<Wire::Bool>(&MsgFeatureRaceInit::IsOneDriverRace),
                             Wire::Member<Wire::Counted<Wire::SharedCoded>>(&MsgFeatureRaceInit::RaceChallenges));
    }
};

}  // namespace QZSimulation::FeatureRaces::Messages
