#pragma once
// The latest content's receivers of one module over those composed before it: every part goes
// to the earlier receivers first; a module overrides the parts its rows take and, after passing
// the part on, gives it to them. So each part reaches the modules in the table's order.

#include "backend/persistence/GameContent.h"

#include <memory>
#include <utility>

namespace pitlune::compose {

class PassingContentReceivers : public IGameContentReceivers {
public:
    explicit PassingContentReceivers(std::shared_ptr<IGameContentReceivers> base)
        : m_base(base ? std::move(base) : std::make_shared<IgnoringGameContentReceivers>()) {}

    void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)& infos) override { m_base->SetFeatureFlagDatabase(infos); }
    void SetLocalisations(const decltype(R::localisations)& entries) override { m_base->SetLocalisations(entries); }
    void SetCardDefinitions(const decltype(R::carparts)& carParts, const decltype(R::drivers)& drivers,
                            const decltype(R::boosts)& boosts) override {
        m_base->SetCardDefinitions(carParts, drivers, boosts);
    }
    void SetSimulationData(const decltype(R::trackData)& tracks, const decltype(R::gameRules)& rules,
                           const decltype(R::trackAILoadouts)& aiLoadouts) override {
        m_base->SetSimulationData(tracks, rules, aiLoadouts);
    }
    void SetSeries(const decltype(R::series)& series) override { m_base->SetSeries(series); }
    void SetCrates(const decltype(R::crates)& crates) override { m_base->SetCrates(crates); }
    void UpdateLiveryData(const decltype(R::liveries)& liveries) override { m_base->UpdateLiveryData(liveries); }
    void SetDivisionData(const decltype(R::divisions)& divisions) override { m_base->SetDivisionData(divisions); }
    void SetClubDivisionData(const decltype(R::clubLeagueDivisions)& divisions) override { m_base->SetClubDivisionData(divisions); }
    void SetSpinnerRewards(const decltype(R::spinners)& spinners) override { m_base->SetSpinnerRewards(spinners); }
    void SetBoostStats(const decltype(R::boostStats)& stats) override { m_base->SetBoostStats(stats); }
    void SetPitPassThemes(const decltype(R::pitPassThemeMetadata)& themes) override { m_base->SetPitPassThemes(themes); }
    void SetCollectionMilestones(const decltype(R::collectionPoints)& points,
                                 const decltype(R::collectionMilestones)& milestones) override {
        m_base->SetCollectionMilestones(points, milestones);
    }
    void SetDefaultLoadouts(const decltype(R::perSeasonDefaultLoadouts)& loadouts) override { m_base->SetDefaultLoadouts(loadouts); }
    void SetSeasonRefreshConfig(const decltype(R::seasonRefreshConfig)& config) override { m_base->SetSeasonRefreshConfig(config); }

private:
    std::shared_ptr<IGameContentReceivers> m_base;
};

// A module's wrapContent entry over its receivers' class.
template <class Receivers>
std::shared_ptr<IGameContentReceivers> PassContentOver(std::shared_ptr<IGameContentReceivers> base) {
    return std::make_shared<Receivers>(std::move(base));
}

}  // namespace pitlune::compose
