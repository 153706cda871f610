#include "features/crates/module/FeatureContentReceivers.h"

#include "app/game/Game.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/compose/RowGroups.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeriesList.h"
#include "foundation/logging/QZLogUtil.h"
#include "features/store/spin/SpinnerState.h"
#include "race/live/ILiveRaceServices.h"

namespace pitlune {

FeatureContentReceivers::FeatureContentReceivers(std::shared_ptr<IGameContentReceivers> base)
    : m_base(base ? std::move(base) : std::make_shared<IgnoringGameContentReceivers>()) {}

void FeatureContentReceivers::SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)& infos) {
    m_base->SetFeatureFlagDatabase(infos);
}
void FeatureContentReceivers::SetLocalisations(const decltype(R::localisations)& entries) { m_base->SetLocalisations(entries); }

namespace {

// The card catalogue clamps its stats with the game's rules of the moment: the simulation data's
// default rules (the content's, or the baked ones while the content brings none). None while
// the simulation data row is missing: the card manager keeps its own.
std::shared_ptr<const GameRules> FeatureContentGameRules() {
    const ISimDataManager* simData = Game::SimDataManager();
    return simData != nullptr ? simData->DefaultGameRules() : nullptr;
}

}  // namespace

void FeatureContentReceivers::SetCardDefinitions(const decltype(R::carparts)& carParts, const decltype(R::drivers)& drivers,
                                                 const decltype(R::boosts)& boosts) {
    m_base->SetCardDefinitions(carParts, drivers, boosts);
    if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
        if (auto rules = FeatureContentGameRules()) cards->SetGameRules(std::move(rules));
        cards->SetCardDefinitions(carParts, drivers, boosts);
    }
}

void FeatureContentReceivers::SetSimulationData(const decltype(R::trackData)& tracks, const decltype(R::gameRules)& rules,
                                                const decltype(R::trackAILoadouts)& aiLoadouts) {
    m_base->SetSimulationData(tracks, rules, aiLoadouts);
    rows::TakeSimulationData(tracks, rules, aiLoadouts);
    // New rules re-clamp the catalogue the cards already hold.
    if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
        if (auto shared = FeatureContentGameRules()) cards->SetGameRules(std::move(shared));
    }
}
void FeatureContentReceivers::SetSeries(const decltype(R::series)& series) {
    m_base->SetSeries(series);
    // The series' entry fees, flags and tracks in force (the series screen and matchmaking read them).
    if (auto* list = dynamic_cast<SeriesList*>(Game::SeriesList())) list->SetDataFromServer(series);
}
void FeatureContentReceivers::SetCrates(const decltype(R::crates)& crates) {
    m_base->SetCrates(crates);
    if (auto* manager = dynamic_cast<CrateManager*>(Game::CrateManager())) manager->SetDataFromServer(crates);
}
void FeatureContentReceivers::UpdateLiveryData(const decltype(R::liveries)& liveries) { m_base->UpdateLiveryData(liveries); }

void FeatureContentReceivers::SetDivisionData(const decltype(R::divisions)& divisions) {
    m_base->SetDivisionData(divisions);
    auto* leagues = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager());
    if (leagues == nullptr) return;
    // The league knows thirteen divisions (0 to 12); a record of another index has no name, icon
    // or place on the ladder, and the profile's division indexes the list the league keeps.
    base::WireRecordArray<DivisionDataDTO> known{std::vector<std::shared_ptr<DivisionDataDTO>>{}};
    if (divisions) {
        for (const auto& record : *divisions) {
            if (record && record->index >= static_cast<int32_t>(Division::Beginner) && record->index <= static_cast<int32_t>(Division::Legend)) {
                known->push_back(record);
            } else if (record) {
                QZLogUtil::LogWarning("LeaderboardManager", "Content division with unknown index " + std::to_string(record->index) + " skipped.");
            }
        }
    }
    leagues->SetDivisionDataFromServer(known);
}

void FeatureContentReceivers::SetClubDivisionData(const decltype(R::clubLeagueDivisions)& divisions) {
    m_base->SetClubDivisionData(divisions);
    if (m_clubDivisions) m_clubDivisions(divisions);
}

void FeatureContentReceivers::SetSpinnerRewards(const decltype(R::spinners)& spinners) {
    m_base->SetSpinnerRewards(spinners);
    if (auto* spinner = dynamic_cast<store::SpinnerState*>(Game::SpinnerState())) spinner->GetRewardsFromContentLatest(spinners);
}

void FeatureContentReceivers::SetBoostStats(const decltype(R::boostStats)& stats) {
    m_base->SetBoostStats(stats);
    rows::TakeBoostStats(stats);
}
void FeatureContentReceivers::SetPitPassThemes(const decltype(R::pitPassThemeMetadata)& themes) {
    m_base->SetPitPassThemes(themes);
}
void FeatureContentReceivers::SetCollectionMilestones(const decltype(R::collectionPoints)& points,
                                                      const decltype(R::collectionMilestones)& milestones) {
    m_base->SetCollectionMilestones(points, milestones);
    rows::TakeCollectionMilestones(points, milestones);
}
void FeatureContentReceivers::SetDefaultLoadouts(const decltype(R::perSeasonDefaultLoadouts)& loadouts) {
    m_base->SetDefaultLoadouts(loadouts);
    rows::TakeDefaultLoadouts(loadouts);
}
void FeatureContentReceivers::SetSeasonRefreshConfig(const decltype(R::seasonRefreshConfig)& config) {
    m_base->SetSeasonRefreshConfig(config);
    rows::TakeSeasonRefreshConfig(config);
}

}  // namespace pitlune
