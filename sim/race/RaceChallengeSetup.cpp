/*
 * Turns a challenge record into the challenge object a race keeps. The required card ids are first
 * compared with the player's two card ids to give a driver restriction. That restriction is then
 * either stored in the new challenge or used to decide that a loadout cannot do the challenge at
 * all.
 */
#include "sim/race/RaceChallengeSetup.h"

#include "sim/math/HMathf.h"

#include <algorithm>

namespace QZSimulation::FeatureRaces::RaceChallenges {

namespace {

std::optional<std::string> CardId(const pitlune::CardIdentifier& card) {
    if (card.Guid.empty()) return std::nullopt;
    return card.Guid;
}

}  // namespace

float RaceChallengeSetup::NormalisedProgress() const {
    // Guards the division: an amount of 0 or less gives 0. Progress 5 of 4 would be 1.25 and is
    // clamped to 1.
    if (Amount < 1) return 0.0f;
    return KilnEngineNetStandard::HMathf::Clamp01(static_cast<float>(Progress) / static_cast<float>(Amount));
}

RaceChallengeDriverRestriction RaceChallengeSetup::GetDriverRestrictions(
    const std::optional<std::string>& playerDriver1Guid, const std::optional<std::string>& playerDriver2Guid) const {
    // Without required drivers only the second card matters: when it is absent or empty, driver
    // index 1 is ruled out.
    if (!RequiredDrivers || RequiredDrivers->empty()) {
        const bool oneDriver = !playerDriver2Guid || playerDriver2Guid->empty();
        return oneDriver ? RaceChallengeDriverRestriction::Driver1 : RaceChallengeDriverRestriction::AnyDriver;
    }
    // Compares optionals, so an absent id equals an absent entry but not an empty string. With "a"
    // required and cards "b" and "a", only second is true and the result is Driver2.
    const auto names = [&](const std::optional<std::string>& id) {
        return std::ranges::any_of(*RequiredDrivers, [&](const std::optional<std::string>& required) {
            return required == id;
        });
    };
    const bool first = names(playerDriver1Guid);
    const bool second = names(playerDriver2Guid);
    if (first && second) return RaceChallengeDriverRestriction::AnyDriver;
    if (first) return RaceChallengeDriverRestriction::Driver1;
    if (second) return RaceChallengeDriverRestriction::Driver2;
    return RaceChallengeDriverRestriction::NoDriver;
}

std::shared_ptr<RaceChallengeBase> RaceChallengeSetup::GetSimChallengeInstance(
    const std::optional<std::string>& playerDriver1Guid, const std::optional<std::string>& playerDriver2Guid) const {
    const RaceChallengeDriverRestriction restriction = GetDriverRestrictions(playerDriver1Guid, playerDriver2Guid);
    // This kind ignores Target; team and driver index are packed into the one integer that
    // GetInstance accepts.
    const int32_t target = Type == RaceChallengeType::FinishAheadOfDriverX
                               ? RaceChallengeFinishAheadOfDriver::GetTeamAndDriverIndexValue(TargetTeam, TargetDriverIndex)
                               : Target;
    // The factory takes only kind, amount and target, so the rest must be set afterwards.
    auto challenge = RaceChallengeTypeExtensions::GetInstance(Type, Amount, target);
    challenge->SetDriverRestriction(restriction);
    challenge->SetProgress(Progress);
    challenge->SetIndex(Index);
    return challenge;
}

bool RaceChallengeSetup::IsChallengeBlocked(const pitlune::TeamLoadoutData& teamLoadoutData,
                                            bool isSingleDriverRace) const {
    const RaceChallengeDriverRestriction restriction =
        GetDriverRestrictions(CardId(teamLoadoutData.m_driver1Component), CardId(teamLoadoutData.m_driver2Component));
    // With a single driver, a challenge left to driver index 1 is as impossible as one left to
    // nobody.
    return restriction == RaceChallengeDriverRestriction::NoDriver ||
           (isSingleDriverRace && restriction == RaceChallengeDriverRestriction::Driver2);
}

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
