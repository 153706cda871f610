#pragma once
// "Player Stats": fetches the statistics of any player (id and region) through the player stats
// manager and shows every field of the answer as text. It only reads.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "wire/core/messages/PlayerStatsMessages.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct DebugPlayerStatsServices {
    // The player stats manager's fetch; the success hands the statistics over.
    std::function<void(const std::string& playerId, const std::string& region,
                       std::function<void(const std::shared_ptr<PlayerStatsDTO>&)> onSuccess)>
        fetchPlayerStats;
    std::function<std::string()> ownPlayerId;  // the save's id of the player
};

class DebugPlayerStats : public DebugSectionBehaviour {
public:
    DebugPlayerStats(DebugGui& gui, DebugPlayerStatsServices services);

    // "[" + the items joined with ", " + "]".
    template <typename Items, typename Text>
    static std::string ArrayToString(const Items& items, Text text) {
        std::string out = "[";
        bool first = true;
        for (const auto& item : items) {
            if (!first) out += ", ";
            out += text(item);
            first = false;
        }
        return out + "]";
    }

    std::optional<std::string> m_playerId;
    std::optional<std::string> m_region;

protected:
    void draw() override;

private:
    void DrawMedals(const PlayerStatsDTO& stats);
    void DrawScores(const PlayerStatsDTO& stats);

    DebugPlayerStatsServices m_services;
    std::shared_ptr<PlayerStatsDTO> m_playerStats;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
