/*
 * Builds the welcome popup's pit pass from JSON text held in the library, and turns reward types
 * into names for display; the two functions do not depend on each other.
 */
#include "debug/meta/progression/FakePitPass.h"

#include "base/JsonWireReader.h"

#include <array>
#include <utility>

namespace pitlune {

std::shared_ptr<QZ::PitPass::PitPass> MakeFakePitPass(std::shared_ptr<const QZ::PitPass::PitPassEnvironment> env) {
    // The text is parsed again on each call, so callers never share a pass.
    const auto dto = base::ReadWire<QZ::PitPass::PitPassDTO>(FakePitPassText(), "fake-pit-pass.json");
    // A null environment is replaced by a default one, so the pass is always given an object.
    if (!env) env = std::make_shared<QZ::PitPass::PitPassEnvironment>();
    return std::make_shared<QZ::PitPass::PitPass>(*dto, std::move(env));
}

std::string RewardTypeName(RewardData::Type type) {
    using T = RewardData::Type;
    // The length is written out: a new pair needs 27 raised too, and removing one without lowering
    // it leaves an entry whose name is null.
    static constexpr std::array<std::pair<T, const char*>, 27> k_names{{
        {T::None, "None"}, {T::SoftCurrency, "SoftCurrency"}, {T::HardCurrency, "HardCurrency"},
        {T::Boost, "Boost"}, {T::Driver, "Driver"}, {T::CarPart, "CarPart"}, {T::Medal, "Medal"},
        {T::Crate, "Crate"}, {T::RateRewardFlag, "RateRewardFlag"}, {T::RacePoints, "RacePoints"},
        {T::DivisionChange, "DivisionChange"}, {T::CommonCards, "CommonCards"}, {T::RareCards, "RareCards"},
        {T::EpicCards, "EpicCards"}, {T::FreeSpinTicket, "FreeSpinTicket"}, {T::GoldSpinTicket, "GoldSpinTicket"},
        {T::Reputation, "Reputation"}, {T::Livery, "Livery"}, {T::DoubleCoinsPowerUp, "DoubleCoinsPowerUp"},
        {T::DoubleTrophiesPowerUp, "DoubleTrophiesPowerUp"}, {T::DoubleFlagsPowerUp, "DoubleFlagsPowerUp"},
        {T::DoubleReputationPowerUp, "DoubleReputationPowerUp"},
        {T::CrateTimeReductionPowerUp, "CrateTimeReductionPowerUp"}, {T::LegacyPoints, "LegacyPoints"},
        {T::PitPassTrophy, "PitPassTrophy"}, {T::ObjectivesCoins, "ObjectivesCoins"}, {T::None, "None"},
    }};
    for (const auto& [value, name] : k_names)
        if (value == type) return name;
    // A type the table lacks shows as its number, so a value of 99 would read "99".
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace pitlune
