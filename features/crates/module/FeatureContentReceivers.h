#pragma once
// The latest content as the feature rows take it: every part goes first to the receivers the
// composition made (the feature flags, ...), then the simulation data, the cards, the crates, the league's divisions, the spin game's wheels, the season
// refresh configuration and the collection milestones to the rows of the running game that hold
// them.

#include "backend/persistence/GameContent.h"

#include <functional>
#include <memory>

namespace pitlune {

class FeatureContentReceivers final : public IGameContentReceivers {
public:
    explicit FeatureContentReceivers(std::shared_ptr<IGameContentReceivers> base);

    // Where the club divisions go after the base (the club rows' league, which this room does
    // not reach); none: the base only.
    using ClubDivisionsTaker = std::function<void(const decltype(R::clubLeagueDivisions)&)>;
    void SetClubDivisionsTaker(ClubDivisionsTaker taker) { m_clubDivisions = std::move(taker); }

    void SetFeatureFlagDatabase(const decltype(R::featureFlagsDatabase)& infos) override;
    void SetLocalisations(const decltype(R::localisations)& entries) override;
    void SetCardDefinitions(const decltype(R::carparts)& carParts, const decltype(R::drivers)& drivers,
                            const decltype(R::boosts)& boosts) override;
    void SetSimulationData(const decltype(R::trackData)& tracks, const decltype(R::gameRules)& rules,
                           const decltype(R::trackAILoadouts)& aiLoadouts) override;
    void SetSeries(const decltype(R::series)& series) override;
    void SetCrates(const decltype(R::crates)& crates) override;
    void UpdateLiveryData(const decltype(R::liveries)& liveries) override;
    void SetDivisionData(const decltype(R::divisions)& divisions) override;
    void SetClubDivisionData(const decltype(R::clubLeagueDivisions)& divisions) override;
    void SetSpinnerRewards(const decltype(R::spinners)& spinners) override;
    void SetBoostStats(const decltype(R::boostStats)& stats) override;
    void SetPitPassThemes(const decltype(R::pitPassThemeMetadata)& themes) override;
    void SetCollectionMilestones(const decltype(R::collectionPoints)& points,
                                 const decltype(R::collectionMilestones)& milestones) override;
    void SetDefaultLoadouts(const decltype(R::perSeasonDefaultLoadouts)& loadouts) override;
    void SetSeasonRefreshConfig(const decltype(R::seasonRefreshConfig)& config) override;

private:
    std::shared_ptr<IGameContentReceivers> m_base;
    ClubDivisionsTaker m_clubDivisions;
};

}  // namespace pitlune
