/*
 * Makes sprint race events, prizes and player data for the debug tools out of inputs handed in by
 * the caller: a random source, a clock, the player's profile, frames and crates. The running event
 * is the base; the not started and finished ones build it first and then move its dates. Missing
 * inputs fall back to fixed or local values, so a model can be built even from default inputs.
 */
#include "debug/meta/progression/SprintRaceFakes.h"

#include "base/Format.h"
#include "base/TimeSpan.h"

#include <map>

namespace pitlune {

// The upper bound is exclusive. An empty range returns the minimum without calling the source, and
// with no source the minimum is always the answer.
int32_t SprintRaceFakes::Random(int32_t minInclusive, int32_t maxExclusive) const {
    if (maxExclusive <= minInclusive) return minInclusive;
    return m_in.randomRange ? m_in.randomRange(minInclusive, maxExclusive) : minInclusive;
}

base::DateTime SprintRaceFakes::Now() const { return m_in.serverTime ? m_in.serverTime() : base::DateTime::UtcNow(); }

std::string SprintRaceFakes::GetRandomFrameId() const {
    const auto count = static_cast<int32_t>(m_in.profileFrames.size());
    // Fewer than two frames gives an empty id, which the fake participant then carries.
    if (count < 2) return {};
    return m_in.profileFrames[static_cast<size_t>(Random(0, count - 1))];
}

base::Guid SprintRaceFakes::GetRandomCrateGuid() const {
    std::map<int32_t, const FakeCrateSource*> firstOfType;
    for (const auto& crate : m_in.crates) {
        if (crate.IsAssetPack || crate.Type == 5 || crate.Type == 6 || crate.Type == -1) continue;
        // emplace ignores a key that is already there, so the first crate of each type stands for
        // the whole type: crates of types 1, 1 and 2 leave two candidates. The map also sorts by
        // type, so a given random index does not depend on the order in which types appear in the
        // input.
        firstOfType.emplace(crate.Type, &crate);
    }
    // With no usable crate the result is a default Guid; returning here also keeps the index below
    // off an empty list.
    if (firstOfType.empty()) return {};
    std::vector<const FakeCrateSource*> picks;
    for (const auto& [type, crate] : firstOfType) picks.push_back(crate);
    const FakeCrateSource* pick = picks[static_cast<size_t>(Random(0, static_cast<int32_t>(picks.size())))];
    // Crate ids arrive as text, and one that does not parse becomes a default Guid.
    return base::Guid::TryParse(pick->Guid).value_or(base::Guid());
}

// The order counts: MakeFakePendingPrizeModel picks by position, with three crates first and two
// soft currency rewards after them.
ObservableCollectionPtr<RewardData> SprintRaceFakes::MakeFakeRewards() const {
    auto rewards = std::make_shared<ObservableCollection<RewardData>>();
    for (int i = 0; i < 3; ++i)
        rewards->Add(std::make_shared<RewardData>(RewardData::Type::Crate, GetRandomCrateGuid().ToString(), 1));
    for (int i = 0; i < 2; ++i)
        rewards->Add(std::make_shared<RewardData>(RewardData::Type::SoftCurrency, GetRandomCrateGuid().ToString(), 50000));
    return rewards;
}

std::shared_ptr<SprintRacePrizeDefinitionModel> SprintRaceFakes::MakeFakePrizeDefinitionModel(int32_t series) const {
    // The required points grow by 25 per series: series 0 needs 200 and series 4 needs 300.
    return std::make_shared<SprintRacePrizeDefinitionModel>(series, -1, 200 + 25 * series, MakeFakeRewards());
}

ObservableCollectionPtr<SprintRacePrizeDefinitionModel> SprintRaceFakes::MakeFakePrizeDefinitionModels(
    int32_t amountOfSeries) const {
    auto models = std::make_shared<ObservableCollection<SprintRacePrizeDefinitionModel>>();
    // Series are numbered from 0, so an amount of 3 gives series 0, 1 and 2; zero or less gives an
    // empty list.
    for (int32_t s = 0; s < amountOfSeries; ++s) models->Add(MakeFakePrizeDefinitionModel(s));
    return models;
}

std::shared_ptr<SprintRaceModel> SprintRaceFakes::MakeFakeSprintRaceModel() const {
    // One clock reading serves both dates, so the start at 10 seconds and the end at 60 are
    // exactly 50 seconds apart.
    const base::DateTime now = Now();
    auto participants = std::make_shared<ObservableCollection<SprintRaceParticipantModel>>();
    // The fifth entry is never the player.
    const int32_t playerIndex = Random(0, k_numOfFakeParticipants - 1);
    for (int32_t i = 0; i < k_numOfFakeParticipants; ++i) {
        const int64_t points = Random(0, k_maxPoints);
        // The player's entry carries the real id, name, region and frame from the inputs, so it
        // can be matched to the account. The others get a new Guid, a name made from their index
        // and a random frame.
        if (i == playerIndex) {
            participants->Add(std::make_shared<SprintRaceParticipantModel>(
                m_in.playerId, base::Guid(), m_in.socialId, m_in.userName, m_in.region, m_in.frameId,
                m_in.premiumPitPassId, points, nullptr, LiveryInfo{}));
        } else {
            participants->Add(std::make_shared<SprintRaceParticipantModel>(
                m_in.newGuid ? m_in.newGuid() : base::Guid::NewGuid(), base::Guid(), std::string(),
                base::Format(k_participantNameTemplate, i), std::string(), GetRandomFrameId(), std::string(), points,
                nullptr, LiveryInfo{}));
        }
    }
    return std::make_shared<SprintRaceModel>(
        k_numOfFakeParticipants, base::Guid(), -1, now + base::TimeSpan::FromSeconds(10),
        now + base::TimeSpan::FromSeconds(60), "Fake Sprint Race Event", "Fake Sprint Race Event Description", -1,
        SprintRaceModel::State::Running, MakeFakePrizeDefinitionModels(m_in.seriesCount), std::move(participants));
}

std::shared_ptr<SprintRaceModel> SprintRaceFakes::MakeFakeNotStartedSprintRaceModel() const {
    auto model = MakeFakeSprintRaceModel();
    const base::DateTime now = Now();
    // The participants made for the running event are swapped for an empty list, and the dates
    // move to one and three days ahead.
    model->SetParticipantModels(std::make_shared<ObservableCollection<SprintRaceParticipantModel>>());
    model->SetEventStartDate(now + base::TimeSpan::FromDays(1));
    model->SetEventEndDate(now + base::TimeSpan::FromDays(3));
    return model;
}

std::shared_ptr<SprintRaceModel> SprintRaceFakes::MakeFakeFinishedSprintRaceModel() const {
    auto model = MakeFakeSprintRaceModel();
    const base::DateTime now = Now();
    // The dates move to three days and one day ago; the participants and their points stay, so
    // there is a final ranking to show.
    model->SetEventStartDate(now - base::TimeSpan::FromDays(3));
    model->SetEventEndDate(now - base::TimeSpan::FromDays(1));
    return model;
}

std::shared_ptr<SprintRacePendingPrizeModel> SprintRaceFakes::MakeFakePendingPrizeModel(int32_t place) const {
    auto prizes = std::make_shared<ObservableCollection<RewardData>>();
    if (place >= 1) {
        const auto rewards = MakeFakeRewards();
        // Place 1 takes the first reward and place 5 the last. A place outside 1 to 5 leaves the
        // prize list empty, while the model still carries that place.
        if (static_cast<size_t>(place) <= rewards->Count()) prizes->Add(rewards->Items()[static_cast<size_t>(place - 1)]);
    }
    return std::make_shared<SprintRacePendingPrizeModel>(base::Guid(), base::Guid(), base::Guid(), 300, place,
                                                         k_numOfFakeParticipants, std::move(prizes));
}

// Uses none of the inputs, so it is static: default ids, empty texts and the earliest date.
std::shared_ptr<SprintRacePlayerDataModel> SprintRaceFakes::MakeFakePlayerDataModel() {
    return std::make_shared<SprintRacePlayerDataModel>(base::Guid(), base::Guid(), base::Guid(), base::DateTime::MinValue,
                                                       std::string(), std::string(), std::string());
}

}  // namespace pitlune
