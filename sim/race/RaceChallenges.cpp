/*
 * Holds the shared behaviour of race challenges: progress, byte form, equality and the factory
 * that maps a kind to its class. Writing puts out six common bytes and then lets the kind add its
 * own; reading takes the same bytes in the same order, builds the object through the factory and
 * fills in the remaining fields. Cloning runs both in turn.
 */
#include "sim/race/RaceChallenges.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/math/HMathf.h"

#include <algorithm>
#include <array>
#include <typeinfo>

namespace QZSimulation::FeatureRaces::RaceChallenges {

using pitlune::ByteWriter;
using Quarn::Core::UDP::ByteArrayReader;

namespace {

// Only the low 8 bits travel: 300 goes out as 44, -1 as 255.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value); }

}  // namespace

float RaceChallengeBase::NormalisedProgress() const {
    if (m_amount < 1) return 0.0f;
    return KilnEngineNetStandard::HMathf::Clamp01(static_cast<float>(m_progress) / static_cast<float>(m_amount));
}

// The write order is the format: Deserialize reads index, kind, amount, progress, target and
// restriction in exactly this sequence. Changing one side alone would put values into the wrong
// fields.
void RaceChallengeBase::Serialize(ByteWriter& writer) const {
    writer.Write(LowByte(m_index));
    writer.Write(LowByte(static_cast<int32_t>(Type())));
    writer.Write(LowByte(m_amount));
    writer.Write(LowByte(m_progress));
    writer.Write(LowByte(m_target));
    writer.Write(LowByte(static_cast<int32_t>(m_driverRestriction)));
    InternalSerialize(writer);
}

std::shared_ptr<RaceChallengeBase> RaceChallengeBase::Deserialize(ByteArrayReader& reader) {
    const int32_t index = reader.ReadByte();
    const int32_t type = reader.ReadByte();
    const int32_t amount = reader.ReadByte();
    const int32_t progress = reader.ReadByte();
    const int32_t target = reader.ReadByte();
    const int32_t restriction = reader.ReadByte();
    // The common bytes are held in locals until here because the concrete class is known only from
    // the kind byte. A kind whose constructor takes no amount or target drops those bytes and
    // keeps the values its constructor sets.
    auto challenge = RaceChallengeTypeExtensions::GetInstance(static_cast<RaceChallengeType>(type), amount, target);
    // Must follow the six common reads, as the kind's own byte comes next in the payload.
    challenge->InternalDeserialize(reader);
    challenge->m_progress = progress;
    challenge->m_driverRestriction = static_cast<RaceChallengeDriverRestriction>(restriction);
    challenge->m_index = index;
    return challenge;
}

// Values outside 0 to 255 do not survive the copy: progress 300 comes back as 44. The buffer is
// far larger than the six common bytes plus a kind's own byte, and it must outlive the reader,
// which reads from it.
std::shared_ptr<RaceChallengeBase> RaceChallengeBase::GetClone() const {
    std::array<uint8_t, 256> buffer{};
    ByteWriter writer(buffer);
    Serialize(writer);
    ByteArrayReader reader(writer.Written());
    return Deserialize(reader);
}

// The kind is compared before InternalEquals is asked, so overrides see a challenge of the same
// kind.
bool RaceChallengeBase::Equals(const RaceChallengeBase* other) const {
    if (other == nullptr || other->Type() != Type() || !InternalEquals(*other)) return false;
    if (other == this) return true;
    // Progress beyond the amount makes no difference: with amount 3, progress 3 and 5 are equal,
    // while 2 and 3 are not.
    return std::min(m_progress, m_amount) == std::min(other->m_progress, other->m_amount) &&
           m_amount == other->m_amount && m_target == other->m_target;
}

bool RaceChallengeBase::operator==(const RaceChallengeBase& other) const {
    if (&other == this) return true;
    // Equals compares only the reported kind, so the exact class is checked here first.
    if (typeid(*this) != typeid(other)) return false;
    return Equals(&other);
}

// Each kind's writer and reader must handle the same number of bytes, or whatever follows in the
// buffer is read from the wrong place.
void RaceChallengeFinishInTopPlace::InternalSerialize(ByteWriter& writer) const { writer.Write(LowByte(m_minRank)); }

void RaceChallengeFinishInTopPlace::InternalDeserialize(ByteArrayReader& reader) { m_minRank = reader.ReadByte(); }

void RaceChallengeDontLosePositions::InternalSerialize(ByteWriter& writer) const {
    writer.Write(LowByte(m_placeDelta));
}

void RaceChallengeDontLosePositions::InternalDeserialize(ByteArrayReader& reader) { m_placeDelta = reader.ReadByte(); }

void RaceChallengeFinishAheadOfDriver::InternalSerialize(ByteWriter& writer) const {
    writer.Write(LowByte(_targetTeamAndDriverIndex));
}

void RaceChallengeFinishAheadOfDriver::InternalDeserialize(ByteArrayReader& reader) {
    _targetTeamAndDriverIndex = reader.ReadByte();
}

// Compares the team and driver index unpacked from the stored value, in addition to the common
// fields that Equals checks.
bool RaceChallengeFinishAheadOfDriver::InternalEquals(const RaceChallengeBase& other) const {
    const auto* ahead = dynamic_cast<const RaceChallengeFinishAheadOfDriver*>(&other);
    return ahead != nullptr && ahead->DriverTeam() == DriverTeam() && ahead->DriverIndex() == DriverIndex();
}

// Each kind receives only the number it uses: amount for overtakes, defences and lost places,
// target for the rank, the packed driver or the lap time. Podium, win, fastest lap and None take
// neither.
std::shared_ptr<RaceChallengeBase> RaceChallengeTypeExtensions::GetInstance(RaceChallengeType type, int32_t amount,
                                                                            int32_t target) {
    switch (type) {
        case RaceChallengeType::None: return std::make_shared<RaceChallengeNone>();
        case RaceChallengeType::FinishInTopXPlace: return std::make_shared<RaceChallengeFinishInTopPlace>(target);
        case RaceChallengeType::FinishOnThePodium: return std::make_shared<RaceChallengeFinishOnPodium>();
        case RaceChallengeType::PerformXOvertakes: return std::make_shared<RaceChallengePerformOvertakes>(amount);
        case RaceChallengeType::DontLosePositions: return std::make_shared<RaceChallengeDontLosePositions>(amount);
        case RaceChallengeType::PerformXDefenses: return std::make_shared<RaceChallengePerformDefenses>(amount);
        case RaceChallengeType::FinishAheadOfDriverX: return std::make_shared<RaceChallengeFinishAheadOfDriver>(target);
        case RaceChallengeType::WinRace: return std::make_shared<RaceChallengeWinRace>();
        case RaceChallengeType::AchieveFastestLap: return std::make_shared<RaceChallengeAchieveFastestLap>();
        case RaceChallengeType::AchieveLapTime: return std::make_shared<RaceChallengeAchieveLapTime>(target);
    }
    // Reached by a value outside the enum, such as 10 cast from a payload byte; callers therefore
    // never get a null challenge.
    throw base::Exception(base::Format("Unknown ObjectiveType: {0}", static_cast<int32_t>(type)));
}

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
