// The boost table row (42 BoostStatsCache), over the neighbours `Game` gives it, and the
// --dump-wiring lines of it and of row 21, the player statistics (the progression's module
// registers that row).

#include "features/collection/module/CollectionModule.h"

#include "app/game/Game.h"
#include "features/collection/ICollectionServices.h"
#include "features/collection/cards/Card.h"
#include "features/progression/stats/PlayerStatsManager.h"
#include "foundation/logging/QZLogUtil.h"

#include <memory>

namespace pitlune::rows {

namespace {

// The process-wide boost effect tables, as the row holds them; the latest content fills them.
class BoostStatsCacheRow final : public IBoostEffects {
public:
    void Take(const std::shared_ptr<BoostStatsDTO>& stats) {
        if (!stats) return;
        m_effects.GetBoostStatsFromServer(stats);
        m_loaded = true;
    }
    bool Loaded() const { return m_loaded; }

private:
    BoostEffects m_effects;
    bool m_loaded = false;
};

BoostStatsCacheRow* BoostStats() { return dynamic_cast<BoostStatsCacheRow*>(Game::BoostStatsCache()); }

}  // namespace

void RegisterStatsRows(GameRowFactories& factories) {
    factories.Register<42>([](GameBuildContext&) { return std::make_shared<BoostStatsCacheRow>(); });
}

void TakeBoostStats(const std::shared_ptr<BoostStatsDTO>& stats) {
    if (BoostStatsCacheRow* row = BoostStats()) row->Take(stats);
}

std::vector<std::string> DescribeStatsRows() {
    std::vector<std::string> lines;
    if (auto* stats = dynamic_cast<PlayerStatsManager*>(Game::PlayerStatsManager())) {
        lines.push_back("player stats: " + (stats->CachedSkillPoints() ? std::to_string(*stats->CachedSkillPoints()) + " skill points"
                                                                       : std::string("none fetched")));
    }
    if (BoostStatsCacheRow* boosts = BoostStats()) {
        lines.push_back(std::string("boost stats: ") + (boosts->Loaded() ? "from the content" : "none yet"));
    }
    return lines;
}

}  // namespace pitlune::rows
